// CMainFrame: the second family of object commands: swapping a triangle pair's diagonal,
// flattening a hierarchy, flipping texture co-ordinates, amalgamating objects, optimising, fitting
// an object's mapping, selecting all faces, checking a model for degenerate faces and starting the
// track preprocessor. Each asks and runs its dialog, then calls the operation of
// app/tools/ObjectOperations.h (MappingOperations.h for the object mapping). The redraw timer's
// commands are with the timer, renaming with the property sheets (MainFrm.cpp).
#include "app/shell/MainFrm.h"

#include "app/dialogs/GameTools.h"
#include "app/dialogs/ObjectMappingDialog.h"
#include "app/dialogs/ObjectOptimisationResultsDialog.h"
#include "app/dialogs/ObjectOptimiseDialog.h"
#include "app/dialogs/PreprocessTrack.h"
#include "app/dialogs/TextInputDialog.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/render/RenderEngine.h"
#include "app/shell/FrameCommandHelpers.h"
#include "app/tools/MappingOperations.h"
#include "app/tools/ObjectOperations.h"
#include "platform/Ui.h"

#include <optional>
#include <string>
#include <vector>

using frame_helpers::EngineOf;
using frame_helpers::SelectedObjectWithActor;
using frame_helpers::Tell;

namespace {

constexpr const char* kErrorBang = platform::kCaptionErrorBang;
constexpr const char* kWarningBang = platform::kCaptionWarningBang;
constexpr const char* kPerformQuestion = "Are you sure you wish to perform this operation?";
constexpr const char* kDegenerateFound = "Degenerate face(s) found!\nRemove degenerate faces?";

} // namespace

// [SECTION] Faces

void CMainFrame::OnSwapDiagonal()
{
    if (RenderEngine* engine = EngineOf(m_document))
        SwapSelectedDiagonal(*m_document, *engine);
}

void CMainFrame::OnFlipTexturesVertically()
{
    if (CWorldObject* object = SelectedObjectWithActor(m_document))
        FlipTexturesVertically(*m_document, *object);
}

void CMainFrame::OnSelectAllFaces()
{
    if (CWorldObject* object = SelectedObjectWithActor(m_document))
        SelectAllFaces(*m_document, *object);
}

void CMainFrame::OnCheckObject()
{
    CWorldObject* object = SelectedObjectWithActor(m_document);
    if (object == nullptr || CheckObjectModel(*object) != ModelCheck::Degenerate)
        return;
    const bool remove = Tell(kDegenerateFound, kErrorBang,
                             platform::kMbYesNo | platform::kMbIconExclamation) == platform::kIdYes;
    RepairDegenerateFaces(*m_document, *object, remove);
}

// [SECTION] Hierarchies

void CMainFrame::OnFlattenHierarchy()
{
    CWorldObject* object = SelectedObjectWithActor(m_document);
    if (object == nullptr)
        return;
    const WorldObjectRef kept(object);
    if (Tell(kPerformQuestion, kWarningBang, platform::kMbYesNoQuestion) != platform::kIdYes)
        return;
    CTextInputDialog dialog(this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    object = kept.Get();
    if (object == nullptr)
        return;
    FlattenHierarchy(*m_document, *object, dialog.m_text.toStdString());
}

void CMainFrame::OnAmalgamateModels()
{
    RenderEngine* engine = EngineOf(m_document);
    if (engine == nullptr)
        return;
    const std::vector<ts_actor*> actors = AmalgamationActors(*engine);
    if (actors.empty())
        return;
    CTextInputDialog dialog(this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    AmalgamateModels(*m_document, *engine, actors, dialog.m_text.toStdString());
}

// [SECTION] Optimising and mapping

void CMainFrame::OnOptimiseObject()
{
    CWorldObject* object = SelectedObjectWithActor(m_document);
    if (object == nullptr)
        return;
    const WorldObjectRef kept(object);
    CObjectOptimiseDialog dialog(this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    object = kept.Get();
    if (object == nullptr)
        return;
    const std::optional<ObjectOptimisationResults> removed =
        OptimiseObject(*m_document, *object, dialog.m_values.scope);
    if (!removed)
        return;
    CObjectOptimisationResultsDialog results(this);
    results.m_values = *removed;
    RunModalDialog(results);
}

void CMainFrame::OnFitObjectMapping()
{
    CWorldObject* object = SelectedObjectWithActor(m_document);
    ts_model* model = object != nullptr ? ObjectMappingModel(*object) : nullptr;
    if (model == nullptr)
        return;
    const WorldObjectRef kept(object);
    CObjectMappingDialog dialog(this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog ran an event loop: the very object must still hold the model.
    object = kept.Get();
    if (object == nullptr || object->GetActor() == nullptr || object->GetActor()->model != model)
        return;
    MapModelWhole(*m_document, model, dialog.Values());
}

// [SECTION] Track preprocessor

void CMainFrame::OnPreprocessTrack()
{
    PreprocessTrack(this, m_document);
}
