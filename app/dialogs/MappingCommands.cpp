// The main frame's texture mapping commands (see the header).
#include "app/dialogs/MappingCommands.h"

#include "app/dialogs/GameTools.h"
#include "app/dialogs/ManualMappingDialog.h"
#include "app/dialogs/ObjectMappingDialog.h"
#include "app/dialogs/RoadMappingDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/tools/MappingOperations.h"
#include "platform/Ui.h"

namespace {

// A null item and an item without an engine material both give null, so callers test a single
// pointer.
ts_material* EngineMaterial(CMaterialObject* item)
{
    return item != nullptr ? item->GetMaterial() : nullptr;
}

} // namespace

// GetRecentMaterial(-1) gives the current material, which is used only if it has an engine
// material. Otherwise the chooser runs. A cancel, or a choice without an engine material, gives
// null and leaves the selection unchanged. A usable choice becomes the selected material before it
// is returned.
CMaterialObject* MappingMaterial(QWidget* frame, CTrellikDoc& document)
{
    CMaterialObject* current = document.GetRecentMaterial(-1);
    if (EngineMaterial(current) != nullptr)
        return current;
    const MaterialChoice choice = ChooseMaterial(frame, document);
    if (!choice.accepted || EngineMaterial(choice.material) == nullptr)
        return nullptr;
    document.SelectMaterial(choice.material);
    ShowMaterialStatus(frame, choice.material);
    return choice.material;
}

void RoadMapSelection(QWidget* frame, CTrellikDoc& document)
{
    RenderEngine* engine = document.GetRenderEngine();
    if (engine == nullptr)
        return;
    // The engine is checked first, so the material chooser is never shown when there is nothing to
    // map onto.
    ts_material* material = EngineMaterial(MappingMaterial(frame, document));
    if (material == nullptr)
        return;
    GiveRoadMappingMaterial(document, *engine, material);
    CRoadMappingDialog dialog(&document, material, frame);
    RunModalDialog(dialog);
}

CManualMappingDialog* PrepareManualMapping(QWidget* frame, CTrellikDoc& document)
{
    RenderEngine* engine = document.GetRenderEngine();
    if (engine == nullptr)
        return nullptr;
    ts_material* material = EngineMaterial(MappingMaterial(frame, document));
    if (material == nullptr)
        return nullptr;
    // setHere holds the flags this call set, and only those are passed to the view to clear later.
    const unsigned setHere = GiveManualMappingMaterial(document, *engine, material);
    // The view is returned without Create; the caller connects it, keeps it and creates it.
    auto* view = new CManualMappingDialog(frame, engine, 1);
    view->SetMaterialFlagsToClear(material, setHere);
    view->SetDocument(&document);
    return view;
}

CManualMappingDialog* PrepareEditMapping(QWidget* frame, CTrellikDoc& document)
{
    RenderEngine* engine = document.GetRenderEngine();
    if (engine == nullptr)
        return nullptr;
    // Edit mapping needs no material; only the highlight and a redraw come before the view.
    engine->HighlightSelection(kSelectionFaces | kSelectionHighlightOff);
    document.RefreshViews(nullptr, Hint::Redraw);
    auto* view = new CManualMappingDialog(frame, engine, 0);
    view->SetDocument(&document);
    return view;
}

void FitObjectMapping(QWidget* frame, CTrellikDoc& document)
{
    CWorldObject* object = document.GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_model* model = object->GetActor()->model;
    if (model == nullptr || model->vertices == nullptr) {
        platform::Ui().messageBox->Show(kObjectHasNoModelText, kObjectHasNoModelCaption,
                                        platform::kMbOkInformation);
        return;
    }
    // The dialog runs modally, so the document can change meanwhile. The object must still be
    // live, and its actor must still hold the same model, before the captured model pointer is
    // used.
    CObjectMappingDialog dialog(frame);
    if (RunModalDialog(dialog) != QDialog::Accepted || !CWorldObject::IsLive(object) ||
        object->GetActor() == nullptr || object->GetActor()->model != model)
        return;
    MapModelWhole(document, model, dialog.Values());
}
