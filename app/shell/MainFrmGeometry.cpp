// CMainFrame: the object and geometry operations. They reset and flip an object's placement,
// attach a game record, strip and apply materials, delete, detach, flip and build faces, align a
// model with a pair of axis markers, add the editor's auxiliary objects and switch the output
// device. Each works on what the document and its render engine hold at that moment; none records
// an undo step.
#include "app/shell/MainFrm.h"

#include "app/dialogs/DataTypeDialog.h"
#include "app/dialogs/ExplodeObjectDialog.h"
#include "app/dialogs/ModelAlignmentDialog.h"
#include "app/dialogs/ModelDialog.h"
#include "app/dialogs/GameTools.h"
#include "app/dialogs/TextInputDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/CharacterBoneData.h"
#include "app/gamedata/TrackData.h"
#include "app/glue/FlagSet.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/ModelCuts.h"
#include "app/glue/ModelDetach.h"
#include "app/glue/SelectionSet.h"
#include "app/glue/StockObjects.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "app/shell/FrameCommandHelpers.h"
#include "app/shell/FrameOperations.h"
#include "app/tools/ObjectTransforms.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using frame_helpers::EngineOf;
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
constexpr const char* kReplaceDataStart = "This object already has '";
constexpr const char* kReplaceDataEnd =
    "' data associated with it.\nDo you wish to continue and destroy this data?";
constexpr const char* kWarningBang = platform::kCaptionWarningBang;
constexpr const char* kDataTypeNotSupported = "Data type not yet supported.";
constexpr const char* kSorry = platform::kCaptionSorryDot;
constexpr const char* kPerformQuestion = "Are you sure you wish to perform this operation?";
constexpr const char* kRemoveMaterialsQuestion =
    "The object you have selected containes sub-objects\nDo you wish to remove materials from "
    "these as well?";
constexpr const char* kDeleteObjectsQuestion =
    "Are you sure you wish to delete the selected object(s)?";
constexpr const char* kDeleteObjectsCaption = "Delete objects...";
constexpr const char* kDeleteItemsQuestion = "Are you sure you wish to delete the selected items?";
constexpr const char* kNothingToDetach =
    "Nothing is selected.\nPlease select the appropriate vertices/faces and try again.";
constexpr const char* kDetachByVertexFailed =
    "Internal error whilst detaching selection by vertices.\nTsModelDetachByVertex(...) failed.";
constexpr const char* kDetachAllFaces = "You cannot detach ALL faces of a model.";
constexpr const char* kDetachByFaceFailed =
    "Internal error whilst detaching selection by faces.\nTsModelDetachByFace(...) failed.";
constexpr const char* kErrorBang = platform::kCaptionErrorBang;
constexpr const char* kFlipAllQuestion = "Flip all faces on all selected models?";
constexpr const char* kWarningDot = platform::kCaptionWarningDot;
constexpr const char* kNothingSelected = "Nothing selected.";
constexpr const char* kInvertModelQuestion =
    "No faces were selected.\nDo you wish to invert the entire model?";
constexpr const char* kInvertModelCaption = "Invert entire model?";
constexpr const char* kNoModelInObject = "The selected object does not contain a model.";
constexpr const char* kErrorDot = platform::kCaptionErrorDot;
constexpr const char* kNeedThreeVertices =
    "You must have exactly three vertices selected to perform this operation.";
constexpr const char* kInternalFace = "Cannot insert faces onto internal objects.";
constexpr const char* kError = platform::kCaptionError;
constexpr const char* kNoModelData = "The selected object contains no model data.";
constexpr const char* kMissingMarkers =
    "Missing axis markers...\nHave you created and positioned then correctly?";
constexpr const char* kMarkersNotPresent = "Marker(s) are not present on the selected object.";
constexpr const char* kWarning = platform::kCaptionWarning;

constexpr const char* kAxisStartMarkerName = "Axis start marker";
constexpr const char* kAxisEndMarkerName = "Axis end marker";

// [SECTION] Numbers

// Render styles of the auxiliary actors: edges, faces.
constexpr uint8_t kStyleEdges = 3;
constexpr uint8_t kStyleFaces = 4;
// The data type dialog's choices that make a record.
constexpr int kDataTypeCar = 0;
constexpr int kDataTypeTrack = 1;
constexpr int kDataTypeCharacterBone = 3;
// A new face's byte after its flags.
constexpr uint8_t kNewFaceMark = 255;
// The point marker is a quarter of its model's radius on each axis.
constexpr float kPointMarkerScale = 0.25f;
// The cubic volumes repeat their map ten times.
constexpr float kVolumeMapScale = 10.0f;
// The mapped cube: a planar map fitted along minus Z and plus Y.
constexpr int32_t kCubeMapAxis0 = TS_FITMAP_MINUS_Z;
constexpr int32_t kCubeMapAxis1 = TS_FITMAP_PLUS_Y;

// An auxiliary object of the add commands.
struct AuxiliaryRow
{
    uint32_t command;
    int32_t stockKind;
    float mapScale;
    uint8_t style;
    uint32_t type;
    const char* name;
    bool hint140; // else the viewports are drawn again without a hint
};

constexpr AuxiliaryRow kAuxiliaryRows[] = {
    {kCmdAddAxisPoint, kStockPoint, 1.0f, kStyleEdges, kAuxPointType, "Point", true},
    {kCmdAddArbitraryPlane, kStockXPlane, 1.0f, kStyleFaces, kAuxArbitraryPlaneType,
     "Arbitry plane", true},
    {kCmdAddArbitraryCubicVolume, kStockObjectHighlight, kVolumeMapScale, kStyleEdges,
     kAuxArbitraryCubicVolumeType, "Arbitry cubic volume", true},
    {kCmdAddAxisAlignedCubicVolume, kStockCubicVolume, kVolumeMapScale, kStyleFaces,
     kAuxAxisAlignedCubicVolumeType, "Axis aligned cubic volume", true},
    {kCmdAddXPlane, kStockXPlane, 1.0f, kStyleFaces, kAuxXPlaneType, "X plane", true},
    {kCmdAddYPlane, kStockYPlane, 1.0f, kStyleFaces, kAuxYPlaneType, "Y plane", false},
    {kCmdAddZPlane, kStockZPlane, 1.0f, kStyleFaces, kAuxZPlaneType, "Z plane", true},
};

// [SECTION] Helpers

// The engine's selection set of the kind, or null.
SelectionSet* Selection(CTrellikDoc* document, uint32_t kind)
{
    RenderEngine* engine = EngineOf(document);
    return engine != nullptr ? engine->GetSelection(kind) : nullptr;
}

struct Counts
{
    uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
};

Counts SelectionCounts(CTrellikDoc* document)
{
    Counts c;
    if (RenderEngine* engine = EngineOf(document))
        engine->GetSelectionCounts(&c.objects, &c.faces, &c.vertices, &c.edges);
    return c;
}

// The set's face or vertex indices, each once and within count (the model's faces or vertices),
// in set order.
std::vector<uint16_t> ValidIndices(const SelectionSet* set, uint32_t count)
{
    std::vector<uint16_t> out;
    if (set == nullptr || set->indices == nullptr)
        return out;
    // A flag per item, not a search of what was kept: a set may hold every face of a model.
    CFlagSet seen(count);
    for (uint32_t i = 0; i < set->count; i++) {
        const uint16_t index = set->indices[i];
        if (index < count && !seen.IsSet(index)) {
            seen.Set(index);
            out.push_back(index);
        }
    }
    return out;
}

// Hint 140 with the object, or 304 when the actor belongs to no object.
void AnnounceObjectChange(CTrellikDoc& document, const ts_actor* actor)
{
    if (CWorldObject* object = document.FindWorldObjectByActor(actor))
        document.UpdateAllViews(nullptr, Hint::ObjectChanged, object);
    else
        document.UpdateAllViews(nullptr, Hint::Redraw);
}

// A model actor on model with the render style and, when type is given, the internal identifier
// (type, sub-index, display name).
ts_actor* MakeAuxiliaryActor(ts_model* model, uint8_t style, uint32_t type, int32_t subIndex,
                             const char* name)
{
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    if (actor == nullptr)
        return nullptr;
    actor->model = model;
    actor->render_style = style;
    std::string identifier;
    MakeInternalIdentifier(identifier, type, subIndex, name);
    actor->identifier = TsResStrDup(actor, identifier.c_str());
    return actor;
}

ts_actor* FindStartMarker(ts_actor* actor)
{
    return FindInternalActor(actor, kAxisStartMarkerType, kAnySubIndex);
}

ts_actor* FindEndMarker(ts_actor* actor)
{
    return FindInternalActor(actor, kAxisEndMarkerType, kAnySubIndex);
}

ts_vector3 PositionOf(const ts_actor* actor)
{
    ts_matrix34 m;
    TsTransformToMatrix34(&m, &actor->t);
    return ts_vector3{{m.m[3][0], m.m[3][1], m.m[3][2]}};
}

} // namespace

// [SECTION] Placement

void CMainFrame::OnResetObjectMatrix()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    if (Tell(kResetMatrixQuestion, kWarningDots, kYesNoQuestion) != platform::kIdYes)
        return;
    // The identity in the transform's own kind: a matrix written over a rotation kind would be
    // read back as a turn.
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    TsMatrix34ToTransform(&object->GetActor()->t, &identity);
    m_document->SetModifiedFlag();
    AimOrRedraw(*m_document);
}

void CMainFrame::OnResetObjectMatrixQuiet()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(1);
    // With nothing selected the scene's root is reset, unless that would move a locked object.
    if (object == nullptr) {
        object = m_document->GetRootWorldObject();
        if (object != nullptr && object->HoldsLockedObject())
            return;
    }
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    TsMatrix34ToTransform(&object->GetActor()->t, &identity);
    m_document->SetModifiedFlag();
    if ((RenderEngine::GetStateFlags() & kStateRoadMapPen) != 0)
        m_document->UpdateAllViews(nullptr, Hint::AimCameras);
}

void CMainFrame::OnFlip3dStudioAxis()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr)
        return;
    if (Tell(kPerformQuestion, kWarningDots, kYesNoQuestion) != platform::kIdYes)
        return;
    object->Flip3dStudioAxis();
    m_document->SetModifiedFlag();
    if ((RenderEngine::GetStateFlags() & kStateRoadMapPen) != 0)
        m_document->UpdateAllViews(nullptr, Hint::AimCameras);
}

// [SECTION] Object tools

void CMainFrame::OnExplodeObjectView()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr)
        return;
    if (GetToolDialog(ToolDialog::ExplodeView) != nullptr) {
        Tell(kAlreadyExploding, kSorryDots, kOkExclamation);
        return;
    }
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
    if (CDataObject* old = object->GetDataObject()) {
        const std::string text = kReplaceDataStart + old->GetName() + kReplaceDataEnd;
        if (Tell(text.c_str(), kWarningBang, kYesNoQuestion) != platform::kIdYes)
            return;
    }
    CDataTypeDialog dialog(this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    std::unique_ptr<CDataObject> record;
    switch (dialog.m_chosenType) {
    case kDataTypeCar:
        record = std::make_unique<CCarData>();
        break;
    case kDataTypeTrack:
        record = std::make_unique<CTrackData>();
        break;
    case kDataTypeCharacterBone:
        record = std::make_unique<CCharacterBoneData>();
        break;
    default:
        Tell(kDataTypeNotSupported, kSorry, kOkInformation);
        return;
    }
    // The object frees the record it replaces: the user was told it is destroyed.
    object->SetDataObject(record.release());
    m_document->SetModifiedFlag();
    m_document->UpdateAllViews(nullptr, Hint::ObjectChanged, object);
}

void CMainFrame::OnRemoveMaterials()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr)
        return;
    int recursive = 0;
    if (!object->GetChildren().empty()) {
        const int answer = Tell(kRemoveMaterialsQuestion, kWarningDots,
                                platform::kMbYesNoCancel | platform::kMbIconQuestion);
        if (answer == platform::kIdCancel)
            return;
        recursive = answer == platform::kIdYes ? 1 : 0;
    }
    object->RemoveMaterials(recursive);
    m_document->SetModifiedFlag();
    if (RenderEngine* engine = EngineOf(m_document))
        engine->RenderViews(kViewportsAll);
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
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    CModelDialog dialog(m_document, object, this);
    RunModalDialog(dialog);
}

void CMainFrame::OnCutByTestPlane()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(1);
    if (object == nullptr)
        object = m_document->GetRootWorldObject();
    ts_actor* actor = object != nullptr ? object->GetActor() : nullptr;
    // Only a model can be cut.
    if (actor == nullptr || actor->model == nullptr)
        return;
    ReleaseSelections(*m_document, {}, {actor}, {},
                      kSelectionFaces | kSelectionVertices | kSelectionEdges);
    PlaneCut cut = {};
    cut.type = kCutOnePlane;
    const float unit = 0.5f / std::sqrt(3.0f * 0.5f * 0.5f);
    cut.plane = ts_vector4{{unit, unit, unit, 0.0f}};
    if (!CutActorModelByPlane(actor, 0, &cut))
        m_document->SetModifiedFlag();
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
}

// [SECTION] Materials and faces

void CMainFrame::OnApplyMaterial(int)
{
    if (m_document == nullptr)
        return;
    const Counts counts = SelectionCounts(m_document);
    SelectionSet* target = counts.faces > 0     ? Selection(m_document, kSelectionFaces)
                           : counts.objects > 0 ? Selection(m_document, kSelectionObjects)
                                                : nullptr;
    if (target == nullptr || target->count == 0)
        return;
    const bool faces = counts.faces > 0;
    CMaterialObject* material = CurrentOrChosenMaterial(*this, *m_document);
    if (material == nullptr)
        return;
    // The chooser may have changed the selection meanwhile.
    if (target->count == 0)
        return;
    SetSelectionMaterial(target, 0, target->count, material->GetMaterial());
    if (faces && target->model != nullptr)
        TsModelUpdate(target->model, TS_MODU_ALL);
    m_document->SetModifiedFlag();
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
}

void CMainFrame::OnDeleteSelectedFaces(int)
{
    if (m_document == nullptr)
        return;
    if (Tell(kDeleteItemsQuestion, kWarningBang, kYesNoQuestion) != platform::kIdYes)
        return;
    SelectionSet* set = Selection(m_document, kSelectionFaces);
    if (set == nullptr || set->count == 0 || set->model == nullptr)
        return;
    ts_model* model = set->model;
    const std::vector<uint16_t> faces = ValidIndices(set, model->nfaces);
    AnnounceEmptySelection(*m_document, kSelectFaces);
    EngineOf(m_document)->EditSelection(kSelectionFaces | kSelectionClear, nullptr);
    // Edges of the faces that go name nothing afterwards.
    ReleaseSelections(*m_document, {model}, {}, {}, kSelectionEdges);
    if (!faces.empty())
        RemoveModelFaces(model, uint16_t(faces.size()), faces.data());
    TsModelUpdate(model, TS_MODU_ALL);
    m_document->SetModifiedFlag();
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
}

void CMainFrame::OnDetachSelection(int)
{
    if (m_document == nullptr)
        return;
    const Counts counts = SelectionCounts(m_document);
    if (counts.faces == 0 && counts.vertices == 0) {
        Tell(kNothingToDetach, kSorry, kOkInformation);
        return;
    }
    const bool byVertex = (RenderEngine::GetStateFlags() & kStateVertexLevel) != 0;
    SelectionSet* set = Selection(m_document, byVertex ? kSelectionVertices : kSelectionFaces);
    if (set == nullptr || set->count == 0 || set->actor == nullptr || set->model == nullptr) {
        Tell(kNothingToDetach, kSorry, kOkInformation);
        return;
    }
    CTextInputDialog dialog(this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    const std::string name = dialog.m_text.toStdString();
    // The dialog ran its own event loop: the selection is read afresh.
    if (set->count == 0 || set->actor == nullptr || set->model == nullptr)
        return;
    ts_actor* source = set->actor;
    ts_model* model = set->model;

    ts_actor* detached = nullptr;
    if (byVertex) {
        const std::vector<uint16_t> vertices = ValidIndices(set, model->nvertices);
        detached = vertices.empty() ? nullptr
                                    : TsModelDetachByVertex(source, uint16_t(vertices.size()),
                                                            vertices.data(), source, 1);
        if (detached == nullptr) {
            Tell(kDetachByVertexFailed, kErrorBang, kOkExclamation);
            return;
        }
    } else {
        const std::vector<uint16_t> faces = ValidIndices(set, model->nfaces);
        if (faces.size() >= model->nfaces) {
            Tell(kDetachAllFaces, kWarningBang, kOkInformation);
            return;
        }
        detached = faces.empty() ? nullptr
                                 : TsModelDetachByFace(source, uint16_t(faces.size()),
                                                       faces.data(), source, 1);
        if (detached == nullptr) {
            Tell(kDetachByFaceFailed, kErrorBang, kOkExclamation);
            return;
        }
        EngineOf(m_document)->EditSelection(kSelectionFaces | kSelectionClear, nullptr);
        ReleaseSelections(*m_document, {model}, {}, {}, kSelectionEdges);
        RemoveModelFaces(model, uint16_t(faces.size()), faces.data());
        TsModelUpdate(model, TS_MODU_ALL);
    }

    if (detached->model != nullptr) {
        detached->model->identifier =
            ReplaceOwnedString(detached->model, detached->model->identifier, name.c_str());
        TsModelAdd(detached->model);
    }
    detached->identifier = ReplaceOwnedString(detached, detached->identifier, name.c_str());
    auto* object = new CWorldObject(detached);
    m_document->AddWorldObject(m_document->FindWorldObjectByActor(source), object);
    m_document->SetModifiedFlag();
    AnnounceEmptySelection(*m_document, kSelectFaces);
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
}

void CMainFrame::OnCleanFaces(int) {}

void CMainFrame::OnFlipFacesOfSelection()
{
    if (m_document == nullptr)
        return;
    const Counts counts = SelectionCounts(m_document);
    if (counts.faces > 0) {
        SelectionSet* set = Selection(m_document, kSelectionFaces);
        if (set == nullptr || set->model == nullptr)
            return;
        for (uint32_t i = 0; i < set->count; i++)
            FlipModelFace(set->model, set->indices[i]);
        TsModelUpdate(set->model, TS_MODU_ALL);
        m_document->SetModifiedFlag();
        m_document->UpdateAllViews(nullptr, Hint::Redraw);
        return;
    }
    if (counts.objects == 0)
        return;
    if (Tell(kFlipAllQuestion, kWarningDot, kYesNoQuestion) != platform::kIdYes)
        return;
    SelectionSet* set = Selection(m_document, kSelectionObjects);
    if (set == nullptr)
        return;
    // A model two selected objects share turns once, not back again.
    std::vector<ts_model*> models;
    for (uint32_t i = 0; i < set->count; i++) {
        ts_model* model = ModelOf(static_cast<ts_actor*>(set->values[i]));
        if (model != nullptr && std::find(models.begin(), models.end(), model) == models.end())
            models.push_back(model);
    }
    for (ts_model* model : models) {
        FlipModelFaces(model);
        TsModelUpdate(model, TS_MODU_ALL);
    }
    if (!models.empty())
        m_document->SetModifiedFlag();
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
}

void CMainFrame::OnFlipSelectedFaces()
{
    if (m_document == nullptr)
        return;
    const Counts counts = SelectionCounts(m_document);
    if (counts.faces == 0) {
        CWorldObject* object = m_document->GetSelectedWorldObject(0);
        if (object == nullptr) {
            Tell(kNothingSelected, kErrorBang, kOkInformation);
            return;
        }
        if (Tell(kInvertModelQuestion, kInvertModelCaption, kYesNoQuestion) != platform::kIdYes)
            return;
        ts_model* model = ModelOf(object->GetActor());
        if (model == nullptr) {
            Tell(kNoModelInObject, kErrorDot, kOkInformation);
            return;
        }
        FlipModelFaces(model);
        TsModelUpdate(model, TS_MODU_ALL);
        m_document->SetModifiedFlag();
        m_document->UpdateAllViews(nullptr, Hint::ObjectChanged, object);
        return;
    }
    SelectionSet* set = Selection(m_document, kSelectionFaces);
    if (set == nullptr || set->model == nullptr)
        return;
    for (uint32_t i = 0; i < set->count; i++)
        FlipModelFace(set->model, set->indices[i]);
    TsModelUpdate(set->model, TS_MODU_ALL);
    m_document->SetModifiedFlag();
    AnnounceObjectChange(*m_document, set->actor);
}

void CMainFrame::OnBuildFaceFromVertices()
{
    if (m_document == nullptr)
        return;
    const Counts counts = SelectionCounts(m_document);
    SelectionSet* set = Selection(m_document, kSelectionVertices);
    if (counts.vertices != 3 || set == nullptr || set->count != 3 || set->model == nullptr) {
        Tell(kNeedThreeVertices, kErrorDot, kOkInformation);
        return;
    }
    if (IsInternalActor(set->actor)) {
        Tell(kInternalFace, kError, kOkInformation);
        return;
    }
    // Three different vertices of the model, or no face: an index the model no longer has would
    // be saved as it stands.
    const std::vector<uint16_t> corners = ValidIndices(set, set->model->nvertices);
    if (corners.size() != 3) {
        Tell(kNeedThreeVertices, kErrorDot, kOkInformation);
        return;
    }
    ts_face face = {};
    for (int k = 0; k < 3; k++)
        face.vertices[k] = corners[k];
    face._reserved[0] = kNewFaceMark;
    const int32_t at = AppendModelFace(set->model, &face);
    if (at < 0)
        return;
    // The append copies the named fields only.
    set->model->faces[at]._reserved[0] = kNewFaceMark;
    TsModelUpdate(set->model, TS_MODU_ALL);
    m_document->SetModifiedFlag();
    AnnounceObjectChange(*m_document, set->actor);
}

// [SECTION] Axis markers

void CMainFrame::OnAlignWithVirtualAxis()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_actor* actor = object->GetActor();
    if (actor->model == nullptr) {
        Tell(kNoModelData, kErrorDot, kOkInformation);
        return;
    }
    ts_actor* start = FindStartMarker(actor);
    ts_actor* end = FindEndMarker(actor);
    if (start == nullptr || end == nullptr) {
        Tell(kMissingMarkers, kErrorDot, kOkInformation);
        return;
    }
    CModelAlignmentDialog dialog(this);
    const bool turn = RunModalDialog(dialog) == QDialog::Accepted;
    // The dialog ran an event loop: what it works on is looked up again.
    if (!CWorldObject::IsLive(object) || object->GetActor() != actor || actor->model == nullptr)
        return;
    start = FindStartMarker(actor);
    end = FindEndMarker(actor);
    if (turn && start != nullptr && end != nullptr) {
        const ts_vector3 from = PositionOf(start);
        const ts_vector3 to = PositionOf(end);
        const ts_vector3 axis{{to.v[0] - from.v[0], to.v[1] - from.v[1], to.v[2] - from.v[2]}};
        const ts_vector3 direction = ModelAlignmentDirection(dialog.m_choice);
        RotateModelOntoVector(actor->model, &from, &axis, &from, &direction);
        TsModelUpdate(actor->model, TS_MODU_ALL);
        m_document->SetModifiedFlag();
    }
    // Whatever the answer, the markers have done their work.
    RemoveInternalActor(*m_document, start);
    RemoveInternalActor(*m_document, end);
    m_document->UpdateAllViews(nullptr, Hint::ObjectChanged, object);
}

void CMainFrame::OnShowVirtualAxisMarkers()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_actor* actor = object->GetActor();
    RemoveInternalActor(*m_document, FindStartMarker(actor));
    RemoveInternalActor(*m_document, FindEndMarker(actor));

    const ts_vector3 unit{{1.0f, 1.0f, 1.0f}};
    ts_model* model = CreateStockModel(kStockPoint, nullptr, &unit, nullptr);
    if (model == nullptr)
        return;
    TsModelAdd(model);
    ts_actor* end = MakeAuxiliaryActor(model, kStyleEdges, kAxisEndMarkerType, 0,
                                       kAxisEndMarkerName);
    ts_actor* start = MakeAuxiliaryActor(model, kStyleEdges, kAxisStartMarkerType, 0,
                                         kAxisStartMarkerName);
    if (start != nullptr)
        TsActorAdd(actor, start);
    if (end != nullptr)
        TsActorAdd(actor, end);
    m_document->UpdateAllViews(nullptr, Hint::ObjectChanged, object);
}

void CMainFrame::OnRemoveVirtualAxisMarkers()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_actor* start = FindStartMarker(object->GetActor());
    ts_actor* end = FindEndMarker(object->GetActor());
    if (start == nullptr || end == nullptr)
        Tell(kMarkersNotPresent, kWarning, kOkInformation);
    RemoveInternalActor(*m_document, start);
    RemoveInternalActor(*m_document, end);
    m_document->UpdateAllViews(nullptr, Hint::ObjectChanged, object);
}

// [SECTION] Auxiliary objects

void CMainFrame::OnAddAuxiliaryObject(uint32_t command)
{
    const AuxiliaryRow* row = nullptr;
    for (const AuxiliaryRow& r : kAuxiliaryRows)
        if (r.command == command)
            row = &r;
    if (row == nullptr || m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_actor* parent = object->GetActor();

    ts_vector3 size{{1.0f, 1.0f, 1.0f}};
    if (row->command == kCmdAddAxisPoint && parent->model != nullptr) {
        const float s = parent->model->radius * kPointMarkerScale;
        size = ts_vector3{{s, s, s}};
    }
    const float mapScale = row->mapScale;
    ts_model* model = CreateStockModel(row->stockKind, nullptr, &size, &mapScale);
    if (model == nullptr)
        return;
    ts_actor* actor = MakeAuxiliaryActor(model, row->style, row->type, 0, row->name);
    if (actor == nullptr) {
        TsModelFree(model);
        return;
    }
    TsModelAdd(model);
    TsActorAdd(parent, actor);
    if (row->hint140) {
        m_document->UpdateAllViews(nullptr, Hint::ObjectChanged, object);
    } else if (RenderEngine* engine = EngineOf(m_document)) {
        engine->RenderViews(kViewportsAll);
    }
}

void CMainFrame::OnAddMappedAuxiliaryCube()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    // The cube is drawn in the current material: one is chosen when there is none.
    CMaterialObject* material = CurrentOrChosenMaterial(*this, *m_document);
    if (material == nullptr || !CWorldObject::IsLive(object))
        return;
    ts_actor* parent = object->GetActor();

    const ts_vector3 unit{{1.0f, 1.0f, 1.0f}};
    const float mapScale = 1.0f;
    ts_model* model = CreateStockModel(kStockInvertedCuboid, nullptr, &unit, &mapScale);
    if (model == nullptr)
        return;
    ts_actor* cube = MakeAuxiliaryActor(model, kStyleFaces, 0, -1, nullptr);
    if (cube == nullptr) {
        TsModelFree(model);
        return;
    }
    parent->material = material->GetMaterial();
    cube->material = material->GetMaterial();
    ts_matrix34 fit;
    TsModelFitMap(model, kCubeMapAxis0, kCubeMapAxis1, &fit);
    TsModelApplyMap(model, TS_APPLYMAP_PLANE, &fit);
    TsModelAdd(model);
    TsActorAdd(parent, cube);
    m_document->SetModifiedFlag();

    RenderEngine* engine = EngineOf(m_document);
    if (engine == nullptr)
        return;
    engine->RenderViews(kViewportsAll);
    engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    SelectionSet* set = AllocSelectionSet(kSelectActors, 1);
    if (set == nullptr)
        return;
    SelectionItem item = {};
    item.value = cube;
    item.actor = cube;
    AddToSelectionSet(set, &item);
    engine->EditSelection(kSelectionObjects | kSelectionAdd, set);
    engine->HighlightSelection(kSelectionObjects | kSelectionHighlightOn);
    // The views hear of the object selection the cube replaced.
    CSelectionHint hint;
    hint.SetKind(kHintSetGiven);
    hint.SetSelectionSet(set, 0); // the hint frees it
    m_document->UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
}

// [SECTION] Device

void CMainFrame::OnToggleDevice()
{
    RenderEngine* engine = EngineOf(m_document);
    if (engine == nullptr)
        return;
    if (engine->Is3DfxActive())
        engine->RestartWindowDevice();
    else
        engine->Start3DfxDevice();
}
