// CMainFrame: the object and geometry commands. Each asks its questions and runs its dialog, then
// calls the operation of app/tools/GeometryOperations.h with what was chosen; the explode view,
// the model dialog and the device switch are the frame's own.
#include "app/shell/MainFrm.h"

#include "app/dialogs/DataTypeDialog.h"
#include "app/dialogs/ExplodeObjectDialog.h"
#include "app/dialogs/GameTools.h"
#include "app/dialogs/ModelAlignmentDialog.h"
#include "app/dialogs/ModelDialog.h"
#include "app/dialogs/TextInputDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/DataObject.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/FrameCommandHelpers.h"
#include "app/shell/FrameOperations.h"
#include "app/tools/GeometryOperations.h"
#include "platform/Ui.h"

#include <string>

using frame_helpers::EngineOf;
using frame_helpers::SelectedObjectWithActor;
using frame_helpers::Tell;

namespace {

// [SECTION] Texts

constexpr unsigned kYesNoQuestion = platform::kMbYesNoQuestion;
constexpr unsigned kOkInformation = platform::kMbOkInformation;
constexpr unsigned kOkExclamation = platform::kMbOkExclamation;

constexpr const char* kResetMatrixQuestion =
    "Are you sure you wish to reset the matrix for this object?";
constexpr const char* kWarningDots = platform::kCaptionWarningDots;
constexpr const char* kAlreadyExploding = "Object already being exploded.";
constexpr const char* kSorryDots = platform::kCaptionSorryDots;
// The data-type warning is built around the current data object's name, so a data object named
// Door gives "This object already has 'Door' data associated with it." followed by the question.
constexpr const char* kReplaceDataStart = "This object already has '";
constexpr const char* kReplaceDataEnd =
    "' data associated with it.\nDo you wish to continue and destroy this data?";
constexpr const char* kWarningBang = platform::kCaptionWarningBang;
constexpr const char* kPerformQuestion = "Are you sure you wish to perform this operation?";
constexpr const char* kRemoveMaterialsQuestion =
    "The object you have selected containes sub-objects\nDo you wish to remove materials from "
    "these as well?";
constexpr const char* kDeleteObjectsQuestion =
    "Are you sure you wish to delete the selected object(s)?";
constexpr const char* kDeleteObjectsCaption = "Delete objects...";
constexpr const char* kDeleteItemsQuestion = "Are you sure you wish to delete the selected items?";
constexpr const char* kErrorBang = platform::kCaptionErrorBang;
constexpr const char* kFlipAllQuestion = "Flip all faces on all selected models?";
constexpr const char* kWarningDot = platform::kCaptionWarningDot;
constexpr const char* kNothingSelected = "Nothing selected.";
constexpr const char* kInvertModelQuestion =
    "No faces were selected.\nDo you wish to invert the entire model?";
constexpr const char* kInvertModelCaption = "Invert entire model?";

// The auxiliary object of each add command.
struct AuxiliaryCommand
{
    // Compared with the command identifier that OnAddAuxiliaryObject receives.
    uint32_t command;
    // The auxiliary shape passed to AddAuxiliaryObject when this row's command matches.
    AuxiliaryObject kind;
};

// OnAddAuxiliaryObject searches this table in order. A command not listed here does nothing, and
// if a command appeared twice only its first row would ever be used.
constexpr AuxiliaryCommand kAuxiliaryCommands[] = {
    {kCmdAddAxisPoint, AuxiliaryObject::Point},
    {kCmdAddArbitraryPlane, AuxiliaryObject::ArbitraryPlane},
    {kCmdAddArbitraryCubicVolume, AuxiliaryObject::ArbitraryCubicVolume},
    {kCmdAddAxisAlignedCubicVolume, AuxiliaryObject::AxisAlignedCubicVolume},
    {kCmdAddXPlane, AuxiliaryObject::XPlane},
    {kCmdAddYPlane, AuxiliaryObject::YPlane},
    {kCmdAddZPlane, AuxiliaryObject::ZPlane},
};

// Returns the face count the engine reports for the current selection and, when objects is given,
// writes the selected object count through it. The vertex and edge counts are read but dropped.
uint32_t SelectedFaceCount(RenderEngine& engine, uint32_t* objects = nullptr)
{
    uint32_t o = 0, faces = 0, vertices = 0, edges = 0;
    engine.GetSelectionCounts(&o, &faces, &vertices, &edges);
    // Callers that need only the face count pass nothing, and then no object count is written.
    if (objects != nullptr)
        *objects = o;
    return faces;
}

} // namespace

// [SECTION] Placement

void CMainFrame::OnResetObjectMatrix()
{
    // A null result ends the command before any question is asked.
    CWorldObject* object = SelectedObjectWithActor(m_document);
    if (object == nullptr)
        return;
    // Anything but an explicit Yes, closing the box included, leaves the matrix as it is.
    if (Tell(kResetMatrixQuestion, kWarningDots, kYesNoQuestion) != platform::kIdYes)
        return;
    ResetObjectMatrix(*m_document, *object);
}

void CMainFrame::OnResetObjectMatrixQuiet()
{
    if (m_document == nullptr)
        return;
    // Unlike the asking version, this passes 1 where the other commands pass 0, and it shows no
    // confirmation.
    CWorldObject* object = m_document->GetSelectedWorldObject(1);
    // With nothing selected the scene's root is reset, unless that would move a locked object.
    if (object == nullptr) {
        object = m_document->GetRootWorldObject();
        if (object != nullptr && object->HoldsLockedObject())
            return;
    }
    // An object without an actor is left alone, whether it came from the selection or from the
    // root.
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ResetObjectMatrixQuiet(*m_document, *object);
}

void CMainFrame::OnFlip3dStudioAxis()
{
    if (m_document == nullptr)
        return;
    // Only a selected object is required here; no actor is checked before the question.
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr)
        return;
    if (Tell(kPerformQuestion, kWarningDots, kYesNoQuestion) != platform::kIdYes)
        return;
    FlipObject3dStudioAxis(*m_document, *object);
}

// [SECTION] Object tools

void CMainFrame::OnExplodeObjectView()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr)
        return;
    // Only one explode view may be open at a time. A second request is refused with a notice, and
    // the open view is not replaced.
    if (GetToolDialog(ToolDialog::ExplodeView) != nullptr) {
        Tell(kAlreadyExploding, kSorryDots, kOkExclamation);
        return;
    }
    // The view is modeless and created on the heap. Its Closed signal passes its exit code to
    // ToolDialogClosed, and it fills the ExplodeView slot before Create is called.
    auto* view = new CExplodeObjectDialog(object, m_document, this);
    connect(view, &CExplodeObjectDialog::Closed, this,
            [this](unsigned code) { ToolDialogClosed(code); });
    SetToolDialog(ToolDialog::ExplodeView, view);
    view->Create();
}

void CMainFrame::OnChangeObjectDataType()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr)
        return;
    // Taken before any dialog runs, so the later lookup through kept can tell whether the object
    // still exists.
    const WorldObjectRef kept(object);
    // Only an object that already carries data gets the warning; without a data object the type
    // dialog opens straight away.
    if (CDataObject* old = object->GetDataObject()) {
        const std::string text = kReplaceDataStart + old->GetName() + kReplaceDataEnd;
        if (Tell(text.c_str(), kWarningBang, kYesNoQuestion) != platform::kIdYes)
            return;
    }
    CDataTypeDialog dialog(this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog ran an event loop: the object may have gone with it.
    object = kept.Get();
    if (object == nullptr)
        return;
    // The chosen type is read only after Accepted, so a cancelled dialog never changes the data
    // type.
    ChangeObjectDataType(*m_document, *object, dialog.m_chosenType);
}

void CMainFrame::OnRemoveMaterials()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr)
        return;
    // Without children there is nothing to ask, and recursive stays false.
    bool recursive = false;
    if (!object->GetChildren().empty()) {
        const int answer = Tell(kRemoveMaterialsQuestion, kWarningDots,
                                platform::kMbYesNoCancel | platform::kMbIconQuestion);
        // Cancel does nothing, Yes passes recursive true, and No passes false so only this object
        // is handled.
        if (answer == platform::kIdCancel)
            return;
        recursive = answer == platform::kIdYes;
    }
    RemoveObjectMaterials(*m_document, *object, recursive);
}

void CMainFrame::OnDeleteObjects()
{
    if (m_document == nullptr || m_document->GetSelectedWorldObject(0) == nullptr)
        return;
    // The question stays; deleting the selected object is the Delete command's.
    Tell(kDeleteObjectsQuestion, kDeleteObjectsCaption, kYesNoQuestion);
}

void CMainFrame::OnModifyGeometry()
{
    CWorldObject* object = SelectedObjectWithActor(m_document);
    if (object == nullptr)
        return;
    // The model dialog runs modally, and nothing is done here after it returns, whatever its
    // result.
    CModelDialog dialog(m_document, object, this);
    RunModalDialog(dialog);
}

void CMainFrame::OnCutByTestPlane()
{
    if (m_document == nullptr)
        return;
    // With no selection the cut falls back to the scene's root. Unlike the quiet reset, the root's
    // locked state is not checked here.
    CWorldObject* object = m_document->GetSelectedWorldObject(1);
    if (object == nullptr)
        object = m_document->GetRootWorldObject();
    if (object != nullptr)
        CutByTestPlane(*m_document, *object);
}

// [SECTION] Materials and faces

void CMainFrame::OnApplyMaterial(int)
{
    RenderEngine* engine = EngineOf(m_document);
    // The material chooser is reached only when the engine has a material target, so it is never
    // shown with nothing to apply to.
    if (engine == nullptr || MaterialTarget(*engine) == nullptr)
        return;
    // Either the current material or one chosen through the frame; null ends the command.
    CMaterialObject* material = CurrentOrChosenMaterial(*this, *m_document);
    if (material == nullptr)
        return;
    // The chooser may have changed the selection meanwhile: the operation reads it afresh.
    ApplyMaterialToSelection(*m_document, *engine, material->GetMaterial());
}

void CMainFrame::OnDeleteSelectedFaces(int)
{
    RenderEngine* engine = EngineOf(m_document);
    if (engine == nullptr)
        return;
    // The question comes before any face is touched, and only Yes deletes.
    if (Tell(kDeleteItemsQuestion, kWarningBang, kYesNoQuestion) != platform::kIdYes)
        return;
    DeleteSelectedFaces(*m_document, *engine);
}

void CMainFrame::OnDetachSelection(int)
{
    RenderEngine* engine = EngineOf(m_document);
    // CheckDetachSelection must pass before the name dialog is shown, so a selection it rejects
    // never asks for text.
    if (engine == nullptr || !CheckDetachSelection(*engine))
        return;
    CTextInputDialog dialog(this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog ran its own event loop: the operation reads the selection afresh.
    DetachSelection(*m_document, *engine, dialog.m_text.toStdString());
}

void CMainFrame::OnCleanFaces(int) {}

void CMainFrame::OnFlipFacesOfSelection()
{
    RenderEngine* engine = EngineOf(m_document);
    if (engine == nullptr)
        return;
    uint32_t objects = 0;
    // Selected faces are flipped at once with the Redraw hint and no question. For example, three
    // selected faces are flipped and the objects count is not consulted.
    if (SelectedFaceCount(*engine, &objects) > 0) {
        FlipFaceSelection(*m_document, *engine, FaceFlipHint::Redraw);
        return;
    }
    // With no faces and no objects there is nothing to flip, so no question is shown.
    if (objects == 0)
        return;
    if (Tell(kFlipAllQuestion, kWarningDot, kYesNoQuestion) != platform::kIdYes)
        return;
    // Reached with objects but no faces: the models of all selected objects are flipped only after
    // Yes.
    FlipModelsOfObjectSelection(*m_document, *engine);
}

void CMainFrame::OnFlipSelectedFaces()
{
    RenderEngine* engine = EngineOf(m_document);
    if (engine == nullptr)
        return;
    // Unlike OnFlipFacesOfSelection, faces are flipped with the Object hint. Without faces, the
    // command falls back to the single selected object.
    if (SelectedFaceCount(*engine) > 0) {
        FlipFaceSelection(*m_document, *engine, FaceFlipHint::Object);
        return;
    }
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr) {
        // Here an empty selection is reported to the user rather than ignored.
        Tell(kNothingSelected, kErrorBang, kOkInformation);
        return;
    }
    if (Tell(kInvertModelQuestion, kInvertModelCaption, kYesNoQuestion) != platform::kIdYes)
        return;
    // The whole model of that one object is inverted, not every selected object.
    FlipObjectModel(*m_document, *object);
}

void CMainFrame::OnBuildFaceFromVertices()
{
    // Runs only when the document has an engine, with no question asked.
    if (RenderEngine* engine = EngineOf(m_document))
        BuildFaceFromVertices(*m_document, *engine);
}

// [SECTION] Axis markers

void CMainFrame::OnAlignWithVirtualAxis()
{
    CWorldObject* object = SelectedObjectWithActor(m_document);
    if (object == nullptr || !CheckAlignWithVirtualAxis(*object))
        return;
    // The actor is remembered so the command stops if, after the dialog, the object has a
    // different actor.
    ts_actor* actor = object->GetActor();
    const WorldObjectRef kept(object);
    CModelAlignmentDialog dialog(this);
    // Cancelling does not end the command: AlignWithVirtualAxis still runs with turn false, and
    // m_choice is read either way.
    const bool turn = RunModalDialog(dialog) == QDialog::Accepted;
    // The dialog ran an event loop: what it works on must still be there.
    object = kept.Get();
    if (object == nullptr || object->GetActor() != actor)
        return;
    AlignWithVirtualAxis(*m_document, *object, turn, dialog.m_choice);
}

void CMainFrame::OnShowVirtualAxisMarkers()
{
    // Showing and removing the markers both need an object with an actor and ask nothing.
    if (CWorldObject* object = SelectedObjectWithActor(m_document))
        ShowVirtualAxisMarkers(*m_document, *object);
}

void CMainFrame::OnRemoveVirtualAxisMarkers()
{
    if (CWorldObject* object = SelectedObjectWithActor(m_document))
        RemoveVirtualAxisMarkers(*m_document, *object);
}

// [SECTION] Auxiliary objects

void CMainFrame::OnAddAuxiliaryObject(uint32_t command)
{
    // The first matching row decides. A matching command still does nothing when no object with an
    // actor is selected.
    for (const AuxiliaryCommand& row : kAuxiliaryCommands) {
        if (row.command != command)
            continue;
        if (CWorldObject* object = SelectedObjectWithActor(m_document))
            AddAuxiliaryObject(*m_document, *object, row.kind);
        // Returning here stops the search after the first match, whether or not anything was
        // added.
        return;
    }
}

void CMainFrame::OnAddMappedAuxiliaryCube()
{
    CWorldObject* object = SelectedObjectWithActor(m_document);
    if (object == nullptr)
        return;
    const WorldObjectRef kept(object);
    // The cube is drawn in the current material: one is chosen when there is none.
    CMaterialObject* material = CurrentOrChosenMaterial(*this, *m_document);
    // The chooser may run its own event loop, so the object is looked up again and its actor
    // checked before the cube is added.
    object = kept.Get();
    if (material == nullptr || object == nullptr || object->GetActor() == nullptr)
        return;
    // The cube is added under the selected object and uses the chosen material.
    AddMappedAuxiliaryCube(*m_document, *object, *material);
}

// [SECTION] Device

void CMainFrame::OnToggleDevice()
{
    RenderEngine* engine = EngineOf(m_document);
    if (engine == nullptr)
        return;
    // The engine switches between its two devices. When it reports that device active, it restarts
    // the window device; otherwise it starts that device.
    if (engine->Is3DfxActive())
        engine->RestartWindowDevice();
    else
        engine->Start3DfxDevice();
}
