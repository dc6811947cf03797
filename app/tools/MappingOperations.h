// The edits the texture mapping commands make before or after their dialogs, without the window:
// the material a mapping gives (the current one, else one the user chooses), that material given
// to the selected faces for the road and manual mappings, the edit mapping's start, and an
// object's model mapped whole. The main frame's mapping commands run the dialogs between these.
//
// Each marks the document changed when it changes a model; the redraws they send are the views'
// own (RefreshViews).
#pragma once

#include "app/tools/ObjectMapping.h"
#include "tessera.h"

#include <functional>

class CMaterialObject;
class CTrellikDoc;
class CWorldObject;
class RenderEngine;

// [SECTION] The material a mapping gives

// The user's answer when asked for a material: accepted false for Cancel; material null for OK
// without one.
struct MaterialChoice
{
    bool accepted = false;
    CMaterialObject* material = nullptr;
};

// How a command asks the user for a material and shows the one chosen as the current material;
// the window side fills it (the material selection dialog and the frame's status bar). An empty
// choose answers Cancel; an empty showCurrent shows nothing.
struct MaterialAsker
{
    std::function<MaterialChoice()> choose;
    std::function<void(CMaterialObject*)> showCurrent;
};

// The engine material of the document's current material when it has one; else that of the one
// the user chooses, which becomes the current material (CTrellikDoc::SelectMaterial) and is
// shown. Null, changing nothing, for Cancel or a choice without an engine material.
ts_material* MappingMaterial(CTrellikDoc& document, const MaterialAsker& asker);

// [SECTION] Edits

// The material flags the manual mapping sets while its view is open.
inline constexpr unsigned kManualMappingMaterialFlags = 0x0800 | 0x2000;

// The road mapping's start: the material to the selected faces, their vertices their own, the
// highlight off, a redraw (Hint::Redraw).
void GiveRoadMappingMaterial(CTrellikDoc& document, RenderEngine& engine, ts_material* material);
// The manual mapping's start: the material's kManualMappingMaterialFlags set and the material
// prepared again, the highlight off, the material to the selected faces, a redraw (Hint::Redraw),
// the faces' vertices their own. The flags that were set here (the view clears them when it goes).
unsigned GiveManualMappingMaterial(CTrellikDoc& document, RenderEngine& engine,
                                   ts_material* material);
// The edit mapping's start: the highlight off, a redraw (Hint::Redraw); no material changes.
void BeginEditMapping(CTrellikDoc& document, RenderEngine& engine);
// The model the object mapping maps: the object's, with its vertices. Without one the user is
// told kObjectHasNoModelText (caption kObjectHasNoModelCaption); null then.
ts_model* ObjectMappingModel(CWorldObject& object);
// Maps the whole model with the object mapping's choices (ApplyObjectMapping), then a redraw
// (Hint::Redraw).
void MapModelWhole(CTrellikDoc& document, ts_model* model, const ObjectMappingValues& values);
