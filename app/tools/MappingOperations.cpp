// The texture mapping commands' edits (see the header).
#include "app/tools/MappingOperations.h"

#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

namespace {

// A missing item and an item without an engine material both give null, so callers test one
// pointer for either case.
ts_material* EngineMaterial(const CMaterialObject* item)
{
    return item != nullptr ? item->GetMaterial() : nullptr;
}

} // namespace

ts_material* MappingMaterial(CTrellikDoc& document, const MaterialAsker& asker)
{
    // The current material wins outright; the user is asked only when there is none or it has no
    // engine material.
    if (ts_material* current = EngineMaterial(document.GetRecentMaterial(-1)))
        return current;
    // An empty choose gives a default MaterialChoice, whose accepted is false, so it counts as
    // Cancel.
    const MaterialChoice choice = asker.choose ? asker.choose() : MaterialChoice{};
    ts_material* chosen = choice.accepted ? EngineMaterial(choice.material) : nullptr;
    // Cancel, OK without a material, or a material without an engine material all return here,
    // before the document's current material is touched.
    if (chosen == nullptr)
        return nullptr;
    // The material becomes current and is shown only once it is known to have an engine material.
    document.SelectMaterial(choice.material);
    if (asker.showCurrent)
        asker.showCurrent(choice.material);
    return chosen;
}

void GiveRoadMappingMaterial(CTrellikDoc& document, RenderEngine& engine, ts_material* material)
{
    SelectionSet* faces = engine.GetSelection(kSelectionFaces);
    // The material, the unwelding and the changed mark apply only when faces are selected; the
    // highlight and redraw below happen either way.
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
    // Only the bits the material lacked are returned, so the view clears just those later; a
    // material already holding 0x0800 gives back 0x2000.
    const unsigned setHere = kManualMappingMaterialFlags & ~material->flags;
    material->flags |= kManualMappingMaterialFlags;
    // The material is prepared again after its flags change and before it goes to the faces.
    TsMaterialUpdate(material, TS_MATU_ALL);
    SelectionSet* faces = engine.GetSelection(kSelectionFaces);
    engine.HighlightSelection(kSelectionFaces | kSelectionHighlightOff);
    if (faces != nullptr && faces->count > 0) {
        SetSelectionMaterial(faces, 0, 0, material);
        document.MarkModelChanged(faces->model);
    }
    document.RefreshViews(nullptr, Hint::Redraw);
    // Here the unwelding comes after the redraw, so the selection is tested again.
    if (faces != nullptr && faces->count > 0)
        UnweldSelectionSetFaces(faces);
    return setHere;
}

void BeginEditMapping(CTrellikDoc& document, RenderEngine& engine)
{
    engine.HighlightSelection(kSelectionFaces | kSelectionHighlightOff);
    document.RefreshViews(nullptr, Hint::Redraw);
}

ts_model* ObjectMappingModel(CWorldObject& object)
{
    // An object without an actor and a model without vertices are both treated as having no model.
    ts_model* model = object.GetActor() != nullptr ? object.GetActor()->model : nullptr;
    if (model == nullptr || model->vertices == nullptr) {
        platform::Ui().messageBox->Show(kObjectHasNoModelText, kObjectHasNoModelCaption,
                                        platform::kMbOkInformation);
        return nullptr;
    }
    return model;
}

void MapModelWhole(CTrellikDoc& document, ts_model* model, const ObjectMappingValues& values)
{
    // The model is marked changed only when ApplyObjectMapping reports a change; the redraw is
    // sent regardless.
    if (ApplyObjectMapping(model, values))
        document.MarkModelChanged(model);
    document.RefreshViews(nullptr, Hint::Redraw);
}
