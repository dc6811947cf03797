// The texture mapping commands' edits (see the header).
#include "app/tools/MappingOperations.h"

#include "app/document/TrellikDoc.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"

void GiveRoadMappingMaterial(CTrellikDoc& document, RenderEngine& engine, ts_material* material)
{
    SelectionSet* faces = engine.GetSelection(kSelectionFaces);
    if (faces != nullptr && faces->count > 0) {
        SetSelectionMaterial(faces, 0, 0, material);
        UnweldSelectionSetFaces(faces);
        document.MarkModelChanged(faces->model);
    }
    engine.HighlightSelection(kSelectionFaces | kSelectionHighlightOff);
    document.RefreshViews(nullptr, Hint::Redraw);
}

unsigned GiveManualMappingMaterial(CTrellikDoc& document, RenderEngine& engine,
                                   ts_material* material)
{
    const unsigned setHere = kManualMappingMaterialFlags & ~material->flags;
    material->flags |= kManualMappingMaterialFlags;
    TsMaterialUpdate(material, TS_MATU_ALL);
    SelectionSet* faces = engine.GetSelection(kSelectionFaces);
    engine.HighlightSelection(kSelectionFaces | kSelectionHighlightOff);
    if (faces != nullptr && faces->count > 0) {
        SetSelectionMaterial(faces, 0, 0, material);
        document.MarkModelChanged(faces->model);
    }
    document.RefreshViews(nullptr, Hint::Redraw);
    if (faces != nullptr && faces->count > 0)
        UnweldSelectionSetFaces(faces);
    return setHere;
}

void MapModelWhole(CTrellikDoc& document, ts_model* model, const ObjectMappingValues& values)
{
    if (ApplyObjectMapping(model, values))
        document.MarkModelChanged(model);
    document.RefreshViews(nullptr, Hint::Redraw);
}
