// The edits the texture mapping commands make before or after their dialogs, without the window:
// the chosen material given to the selected faces for the road and manual mappings, and an
// object's model mapped whole. The commands (app/dialogs/MappingCommands) choose the material and
// run the dialogs.
//
// Each marks the document changed when it changes a model; the redraws they send are the views'
// own (RefreshViews).
#pragma once

#include "app/tools/ObjectMapping.h"
#include "tessera.h"

class CTrellikDoc;
class RenderEngine;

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
// Maps the whole model with the object mapping's choices (ApplyObjectMapping), then a redraw
// (Hint::Redraw).
void MapModelWhole(CTrellikDoc& document, ts_model* model, const ObjectMappingValues& values);
