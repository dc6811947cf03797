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
#include "app/tools/ObjectMapping.h"
#include "platform/Ui.h"

namespace {

ts_material* EngineMaterial(CMaterialObject* item)
{
    return item != nullptr ? item->GetMaterial() : nullptr;
}

} // namespace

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
    ts_material* material = EngineMaterial(MappingMaterial(frame, document));
    if (material == nullptr)
        return;
    SelectionSet* faces = engine->GetSelection(kSelectionFaces);
    if (faces != nullptr && faces->count > 0) {
        SetSelectionMaterial(faces, 0, 0, material);
        UnweldSelectionSetFaces(faces);
        document.SetModifiedFlag(1);
    }
    engine->HighlightSelection(kSelectionFaces | kSelectionHighlightOff);
    document.UpdateAllViews(nullptr, Hint::Redraw);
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
    const unsigned setHere = kManualMappingMaterialFlags & ~material->flags;
    material->flags |= kManualMappingMaterialFlags;
    TsMaterialUpdate(material, TS_MATU_ALL);
    SelectionSet* faces = engine->GetSelection(kSelectionFaces);
    engine->HighlightSelection(kSelectionFaces | kSelectionHighlightOff);
    if (faces != nullptr && faces->count > 0) {
        SetSelectionMaterial(faces, 0, 0, material);
        document.SetModifiedFlag(1);
    }
    document.UpdateAllViews(nullptr, Hint::Redraw);
    if (faces != nullptr && faces->count > 0)
        UnweldSelectionSetFaces(faces);
    auto* view = new CManualMappingDialog(frame, engine, 1);
    view->SetMaterialFlagsToClear(material, setHere);
    return view;
}

CManualMappingDialog* PrepareEditMapping(QWidget* frame, CTrellikDoc& document)
{
    RenderEngine* engine = document.GetRenderEngine();
    if (engine == nullptr)
        return nullptr;
    engine->HighlightSelection(kSelectionFaces | kSelectionHighlightOff);
    document.UpdateAllViews(nullptr, Hint::Redraw);
    return new CManualMappingDialog(frame, engine, 0);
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
    CObjectMappingDialog dialog(frame);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    if (ApplyObjectMapping(model, dialog.Values()))
        document.SetModifiedFlag(1);
    document.UpdateAllViews(nullptr, Hint::Redraw);
}
