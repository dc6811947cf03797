// The game tools' edits of a car and a track, without the window: the wheels and the car record of
// Set up car and Set up wheels, and the quick mapping of a track. The commands (app/dialogs/
// GameTools) run their dialogs and choose a material, then call these.
//
// Refusals are told to the user (platform::Ui()); edits tell the views through the document, which
// marks it changed.
#pragma once

#include "app/gamedata/VrakkTools.h"
#include "tessera.h"

class CTrellikDoc;
class CWorldObject;

// Sets up the four wheels of the object's car actor at the corners (centred, placed, pivoted and
// named) and rebuilds the object's children; Hint::ObjectChanged and Hint::HierarchyRebuilt.
// Refused with CheckWheelCorners's reason (caption "Error!"); false then.
bool SetUpCarWheels(CTrellikDoc& document, CWorldObject& object, const WheelCorners& corners);

// Gives the object a new car record filled from its actor and its children's actors. The record is
// the object's (and the document changed) even when the crush entry cannot be made ("Failed to
// create crush entry!"); otherwise the advice to save and rip follows, then Hint::ObjectChanged and
// Hint::HierarchyRebuilt. Refused ("Object already has data associated with it.") over a record.
bool SetUpCarRecord(CTrellikDoc& document, CWorldObject& object);

// Maps the object's track model with the material (QuickMapActor); Hint::Redraw.
void QuickMapObject(CTrellikDoc& document, CWorldObject& object, ts_material* material);
