// The object and geometry operations (see the header).
#include "app/tools/GeometryOperations.h"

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
#include "app/tools/ObjectTransforms.h"
#include "app/tools/SceneEdits.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// [SECTION] Texts

constexpr unsigned kOkInformation = platform::kMbOkInformation;
constexpr unsigned kOkExclamation = platform::kMbOkExclamation;

constexpr const char* kDataTypeNotSupported = "Data type not yet supported.";
constexpr const char* kSorry = platform::kCaptionSorryDot;
constexpr const char* kNothingToDetach =
    "Nothing is selected.\nPlease select the appropriate vertices/faces and try again.";
constexpr const char* kDetachByVertexFailed =
    "Internal error whilst detaching selection by vertices.\nTsModelDetachByVertex(...) failed.";
constexpr const char* kDetachAllFaces = "You cannot detach ALL faces of a model.";
constexpr const char* kDetachByFaceFailed =
    "Internal error whilst detaching selection by faces.\nTsModelDetachByFace(...) failed.";
constexpr const char* kWarningBang = platform::kCaptionWarningBang;
constexpr const char* kErrorBang = platform::kCaptionErrorBang;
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

// Display names of the two marker actors. The markers are found again by their internal type
// (FindInternalActor), not by these names.
constexpr const char* kAxisStartMarkerName = "Axis start marker";
constexpr const char* kAxisEndMarkerName = "Axis end marker";

// [SECTION] Numbers

// Render styles of the auxiliary actors: edges, faces.
constexpr uint8_t kStyleEdges = 3;
constexpr uint8_t kStyleFaces = 4;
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
    AuxiliaryObject kind;
    // The stock model made for the row by CreateStockModel.
    int32_t stockKind;
    // Map scale handed to CreateStockModel: 1 for the point and the planes, kVolumeMapScale for
    // both cubic volumes.
    float mapScale;
    uint8_t style;
    // Internal type written into the new actor's identifier, with sub-index 0 and the row's name.
    uint32_t type;
    const char* name;
    bool announcesChange; // Hint::ObjectChanged, else the viewports are drawn again without a hint
};

// AddAuxiliaryObject looks a row up by kind, and a kind with no row adds nothing. The Y plane is
// the one row that redraws without announcing the object's change.
constexpr AuxiliaryRow kAuxiliaryRows[] = {
    {AuxiliaryObject::Point, kStockPoint, 1.0f, kStyleEdges, kAuxPointType, "Point", true},
    {AuxiliaryObject::ArbitraryPlane, kStockXPlane, 1.0f, kStyleFaces, kAuxArbitraryPlaneType,
     "Arbitry plane", true},
    {AuxiliaryObject::ArbitraryCubicVolume, kStockObjectHighlight, kVolumeMapScale, kStyleEdges,
     kAuxArbitraryCubicVolumeType, "Arbitry cubic volume", true},
    {AuxiliaryObject::AxisAlignedCubicVolume, kStockCubicVolume, kVolumeMapScale, kStyleFaces,
     kAuxAxisAlignedCubicVolumeType, "Axis aligned cubic volume", true},
    {AuxiliaryObject::XPlane, kStockXPlane, 1.0f, kStyleFaces, kAuxXPlaneType, "X plane", true},
    {AuxiliaryObject::YPlane, kStockYPlane, 1.0f, kStyleFaces, kAuxYPlaneType, "Y plane", false},
    {AuxiliaryObject::ZPlane, kStockZPlane, 1.0f, kStyleFaces, kAuxZPlaneType, "Z plane", true},
};

// [SECTION] Helpers

struct Counts
{
    uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
};

// Reads the engine's four selection counts in one call. Each call asks the engine again, so counts
// read before an edit do not follow it.
Counts SelectionCounts(RenderEngine& engine)
{
    Counts c;
    engine.GetSelectionCounts(&c.objects, &c.faces, &c.vertices, &c.edges);
    return c;
}

// The set's face or vertex indices, each once and within count (the model's faces or vertices),
// in set order.
std::vector<uint16_t> ValidIndices(const SelectionSet* set, uint32_t count)
{
    std::vector<uint16_t> out;
    // A missing set or index array gives an empty list, which each caller takes as nothing to
    // remove, detach or build.
    if (set == nullptr || set->indices == nullptr)
        return out;
    // A flag per item, not a search of what was kept: a set may hold every face of a model.
    CFlagSet seen(count);
    // Example: indices {4, 2, 4, 9} with count 5 give {4, 2}. The second 4 is a repeat and 9 is
    // out of range.
    for (uint32_t i = 0; i < set->count; i++) {
        const uint16_t index = set->indices[i];
        if (index < count && !seen.IsSet(index)) {
            seen.Set(index);
            out.push_back(index);
        }
    }
    return out;
}

// Hint::ObjectChanged with the object, or Hint::Redraw when the actor belongs to no object (the
// object holding it above is marked).
void AnnounceObjectChange(CTrellikDoc& document, const ts_actor* actor)
{
    if (CWorldObject* object = document.FindWorldObjectByActor(actor)) {
        document.UpdateAllViews(nullptr, Hint::ObjectChanged, object);
        return;
    }
    // The actor is marked before the redraw, so the change is recorded although no object hint is
    // sent.
    document.MarkActorChanged(actor);
    document.RefreshViews(nullptr, Hint::Redraw);
}

// A model actor on model with the render style and, when type is given, the internal identifier
// (type, sub-index, display name).
ts_actor* MakeAuxiliaryActor(ts_model* model, uint8_t style, uint32_t type, int32_t subIndex,
                             const char* name)
{
    // A failed allocation returns null. AddAuxiliaryObject and AddMappedAuxiliaryCube then free
    // the model they made for the actor.
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    if (actor == nullptr)
        return nullptr;
    // The actor only points at the model; the caller adds the model to the engine (TsModelAdd).
    actor->model = model;
    actor->render_style = style;
    std::string identifier;
    MakeInternalIdentifier(identifier, type, subIndex, name);
    actor->identifier = TsResStrDup(actor, identifier.c_str());
    return actor;
}

ts_actor* FindStartMarker(ts_actor* actor)
{
    // kAnySubIndex lets a marker of any sub-index match; the markers made by
    // ShowVirtualAxisMarkers use 0.
    return FindInternalActor(actor, kAxisStartMarkerType, kAnySubIndex);
}

ts_actor* FindEndMarker(ts_actor* actor)
{
    return FindInternalActor(actor, kAxisEndMarkerType, kAnySubIndex);
}

ts_vector3 PositionOf(const ts_actor* actor)
{
    // Only the translation row of the actor's own transform is read. The position is therefore in
    // its parent's space, the object's actor that the markers hang under.
    ts_matrix34 m;
    TsTransformToMatrix34(&m, &actor->t);
    return ts_vector3{{m.m[3][0], m.m[3][1], m.m[3][2]}};
}

// The identity in the transform's own kind.
void ResetPlacement(ts_actor* actor)
{
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    TsMatrix34ToTransform(&actor->t, &identity);
}

void AimWhilePenAsks(CTrellikDoc& document)
{
    // The cameras are re-aimed only while the road map pen state is set. Otherwise nothing is
    // sent, and the caller's mark is all that records the change.
    if ((RenderEngine::GetStateFlags() & kStateRoadMapPen) != 0)
        document.UpdateAllViews(nullptr, Hint::AimCameras);
}

void RenderAllViews(CTrellikDoc& document)
{
    // Without a render engine nothing is drawn, but the caller's mark on the document still
    // stands.
    if (RenderEngine* engine = document.GetRenderEngine())
        engine->RenderViews(kViewportsAll);
}

} // namespace

// [SECTION] Placement

void ResetObjectMatrix(CTrellikDoc& document, CWorldObject& object)
{
    if (object.GetActor() == nullptr)
        return;
    // Unlike ResetObjectMatrixQuiet, this opens an edit scope and calls AimOrRedraw, rather than
    // aiming only while the pen asks.
    const CTrellikDoc::EditScope edited(document, {&object});
    ResetPlacement(object.GetActor());
    // Hint::AimCameras is a view's: the placement is marked here.
    document.MarkObjectChanged(&object);
    AimOrRedraw(document);
}

void ResetObjectMatrixQuiet(CTrellikDoc& document, CWorldObject& object)
{
    if (object.GetActor() == nullptr)
        return;
    // No edit scope is opened here, unlike ResetObjectMatrix.
    ResetPlacement(object.GetActor());
    document.MarkObjectChanged(&object);
    AimWhilePenAsks(document);
}

void FlipObject3dStudioAxis(CTrellikDoc& document, CWorldObject& object)
{
    object.Flip3dStudioAxis();
    // The object is marked before the optional re-aim, since no hint follows when the pen is off.
    document.MarkObjectChanged(&object);
    AimWhilePenAsks(document);
}

// [SECTION] Object

bool ChangeObjectDataType(CTrellikDoc& document, CWorldObject& object, int chosenType)
{
    // The record is held here until the type is known, so an unsupported choice leaves the
    // object's current record in place.
    std::unique_ptr<CDataObject> record;
    switch (chosenType) {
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
        TellUser(kDataTypeNotSupported, kSorry, kOkInformation);
        return false;
    }
    // The object frees the record it replaces: the user was told it is destroyed.
    object.SetDataObject(record.release());
    document.UpdateAllViews(nullptr, Hint::ObjectChanged, &object);
    return true;
}

void RemoveObjectMaterials(CTrellikDoc& document, CWorldObject& object, bool recursive)
{
    object.RemoveMaterials(recursive ? 1 : 0);
    // Drawn again without a hint: marked here.
    document.MarkObjectChanged(&object);
    RenderAllViews(document);
}

void CutByTestPlane(CTrellikDoc& document, CWorldObject& object)
{
    ts_actor* actor = object.GetActor();
    // Only a model can be cut.
    if (actor == nullptr || actor->model == nullptr)
        return;
    // Face, vertex and edge selections on the actor are released first, so no selection keeps
    // naming items of the model that the cut changes.
    const CTrellikDoc::EditScope edited(document, {actor});
    ReleaseSelections(document, {}, {actor}, {},
                      kSelectionFaces | kSelectionVertices | kSelectionEdges);
    PlaneCut cut = {};
    cut.type = kCutOnePlane;
    // unit is 0.5 / sqrt(0.75), about 0.577, which is 1/sqrt(3). The plane's normal is (1, 1, 1)
    // made unit length, with 0 as its fourth component.
    const float unit = 0.5f / std::sqrt(3.0f * 0.5f * 0.5f);
    cut.plane = ts_vector4{{unit, unit, unit, 0.0f}};
    CutActorModelByPlane(actor, 0, &cut);
    document.UpdateAllViews(nullptr, Hint::Redraw);
}

// [SECTION] Materials and faces

SelectionSet* MaterialTarget(RenderEngine& engine)
{
    const Counts counts = SelectionCounts(engine);
    // Faces win over objects. With any face selected the face set is the target, even when objects
    // are selected too. An empty or missing set gives null.
    SelectionSet* target = counts.faces > 0     ? engine.GetSelection(kSelectionFaces)
                           : counts.objects > 0 ? engine.GetSelection(kSelectionObjects)
                                                : nullptr;
    return target != nullptr && target->count > 0 ? target : nullptr;
}

void ApplyMaterialToSelection(CTrellikDoc& document, RenderEngine& engine, ts_material* material)
{
    // Read from the engine's counts just as MaterialTarget does, so it tells which kind of set
    // target is and which selected actors the scope records.
    const bool faces = SelectionCounts(engine).faces > 0;
    SelectionSet* target = MaterialTarget(engine);
    if (target == nullptr)
        return;
    const CTrellikDoc::EditScope edited(
        document, document.SelectedActors(faces ? kSelectionFaces : kSelectionObjects));
    SetSelectionMaterial(target, 0, target->count, material);
    // Only for a face target is the model rebuilt, and only when the set names one.
    if (faces && target->model != nullptr)
        TsModelUpdate(target->model, TS_MODU_ALL);
    document.UpdateAllViews(nullptr, Hint::Redraw);
}

void DeleteSelectedFaces(CTrellikDoc& document, RenderEngine& engine)
{
    SelectionSet* set = engine.GetSelection(kSelectionFaces);
    if (set == nullptr || set->count == 0 || set->model == nullptr)
        return;
    const CTrellikDoc::EditScope edited(document, {set->actor});
    ts_model* model = set->model;
    // The indices are copied out before the selection is cleared below, since the clear changes
    // the set they come from.
    const std::vector<uint16_t> faces = ValidIndices(set, model->nfaces);
    AnnounceEmptySelection(document, kSelectFaces);
    engine.EditSelection(kSelectionFaces | kSelectionClear, nullptr);
    // Edges of the faces that go name nothing afterwards.
    ReleaseSelections(document, {model}, {}, {}, kSelectionEdges);
    // When no index is valid, no face is removed. The model is still updated and the views
    // redrawn.
    if (!faces.empty())
        RemoveModelFaces(model, uint16_t(faces.size()), faces.data());
    TsModelUpdate(model, TS_MODU_ALL);
    document.UpdateAllViews(nullptr, Hint::Redraw);
}

namespace {

// The set a detach works on: vertices at the vertex level, else faces; null unless it names items
// of a model actor.
SelectionSet* DetachSet(RenderEngine& engine)
{
    const bool byVertex = (RenderEngine::GetStateFlags() & kStateVertexLevel) != 0;
    SelectionSet* set = engine.GetSelection(byVertex ? kSelectionVertices : kSelectionFaces);
    // A set without an actor or a model cannot be detached from. CheckDetachSelection then shows
    // its message, and DetachSelection returns null.
    if (set == nullptr || set->count == 0 || set->actor == nullptr || set->model == nullptr)
        return nullptr;
    return set;
}

} // namespace

bool CheckDetachSelection(RenderEngine& engine)
{
    const Counts counts = SelectionCounts(engine);
    // Both the counts and the set of the current level are checked. A vertex selection at the face
    // level, or the reverse, still gives the message.
    if ((counts.faces == 0 && counts.vertices == 0) || DetachSet(engine) == nullptr) {
        TellUser(kNothingToDetach, kSorry, kOkInformation);
        return false;
    }
    return true;
}

CWorldObject* DetachSelection(CTrellikDoc& document, RenderEngine& engine, const std::string& name)
{
    // Read again here, matching what DetachSet used. It decides what the indices mean and which
    // detach call runs.
    const bool byVertex = (RenderEngine::GetStateFlags() & kStateVertexLevel) != 0;
    SelectionSet* set = DetachSet(engine);
    if (set == nullptr)
        return nullptr;
    ts_actor* source = set->actor;
    ts_model* model = set->model;
    const CTrellikDoc::EditScope edited(document, {source});

    ts_actor* detached = nullptr;
    if (byVertex) {
        // The vertex branch neither clears the face selection nor removes faces from the source
        // here, unlike the face branch.
        const std::vector<uint16_t> vertices = ValidIndices(set, model->nvertices);
        detached = vertices.empty() ? nullptr
                                    : TsModelDetachByVertex(source, uint16_t(vertices.size()),
                                                            vertices.data(), source, 1);
        if (detached == nullptr) {
            TellUser(kDetachByVertexFailed, kErrorBang, kOkExclamation);
            return nullptr;
        }
    } else {
        const std::vector<uint16_t> faces = ValidIndices(set, model->nfaces);
        // Example: a model of 12 faces with all 12 validly selected is refused. A selection of 11
        // may be detached, leaving one face.
        if (faces.size() >= model->nfaces) {
            TellUser(kDetachAllFaces, kWarningBang, kOkInformation);
            return nullptr;
        }
        // An empty list of valid faces is treated as a failed detach and gets the same message.
        detached = faces.empty() ? nullptr
                                 : TsModelDetachByFace(source, uint16_t(faces.size()), faces.data(),
                                                       source, 1);
        if (detached == nullptr) {
            TellUser(kDetachByFaceFailed, kErrorBang, kOkExclamation);
            return nullptr;
        }
        // The face selection is cleared and edge selections released before the detached faces
        // leave the source, so nothing names a removed face.
        engine.EditSelection(kSelectionFaces | kSelectionClear, nullptr);
        ReleaseSelections(document, {model}, {}, {}, kSelectionEdges);
        RemoveModelFaces(model, uint16_t(faces.size()), faces.data());
        TsModelUpdate(model, TS_MODU_ALL);
    }

    // The new model, when there is one, takes the name and is added to the engine. The new actor
    // takes the name either way.
    if (detached->model != nullptr) {
        detached->model->identifier =
            ReplaceOwnedString(detached->model, detached->model->identifier, name.c_str());
        TsModelAdd(detached->model);
    }
    detached->identifier = ReplaceOwnedString(detached, detached->identifier, name.c_str());
    auto* object = new CWorldObject(detached);
    // The new object goes under the source's object. When the source actor has no object of its
    // own, AddWorldObject is given null as the parent.
    document.AddWorldObject(document.FindWorldObjectByActor(source), object);
    AnnounceEmptySelection(document, kSelectFaces);
    document.UpdateAllViews(nullptr, Hint::Redraw);
    return object;
}

bool FlipFaceSelection(CTrellikDoc& document, RenderEngine& engine, FaceFlipHint hint)
{
    SelectionSet* set = engine.GetSelection(kSelectionFaces);
    if (set == nullptr || set->model == nullptr)
        return false;
    const CTrellikDoc::EditScope edited(document, {set->actor});
    // An empty face set still updates the model, sends the hint and returns true.
    for (uint32_t i = 0; i < set->count; i++)
        FlipModelFace(set->model, set->indices[i]);
    TsModelUpdate(set->model, TS_MODU_ALL);
    // hint chooses between an object change, through AnnounceObjectChange, and a plain redraw.
    if (hint == FaceFlipHint::Object)
        AnnounceObjectChange(document, set->actor);
    else
        document.UpdateAllViews(nullptr, Hint::Redraw);
    return true;
}

void FlipModelsOfObjectSelection(CTrellikDoc& document, RenderEngine& engine)
{
    SelectionSet* set = engine.GetSelection(kSelectionObjects);
    if (set == nullptr)
        return;
    const CTrellikDoc::EditScope edited(document, document.SelectedActors(kSelectionObjects));
    // A model two selected objects share turns once, not back again.
    std::vector<ts_model*> models;
    for (uint32_t i = 0; i < set->count; i++) {
        // values holds the selected actors. ModelOf gives null for an actor without a model, and
        // that actor is skipped.
        ts_model* model = ModelOf(static_cast<ts_actor*>(set->values[i]));
        if (model != nullptr && std::find(models.begin(), models.end(), model) == models.end())
            models.push_back(model);
    }
    for (ts_model* model : models) {
        FlipModelFaces(model);
        TsModelUpdate(model, TS_MODU_ALL);
    }
    document.UpdateAllViews(nullptr, Hint::Redraw);
}

bool FlipObjectModel(CTrellikDoc& document, CWorldObject& object)
{
    ts_model* model = ModelOf(object.GetActor());
    if (model == nullptr) {
        TellUser(kNoModelInObject, kErrorDot, kOkInformation);
        return false;
    }
    FlipModelFaces(model);
    TsModelUpdate(model, TS_MODU_ALL);
    document.UpdateAllViews(nullptr, Hint::ObjectChanged, &object);
    return true;
}

bool BuildFaceFromVertices(CTrellikDoc& document, RenderEngine& engine)
{
    const Counts counts = SelectionCounts(engine);
    SelectionSet* set = engine.GetSelection(kSelectionVertices);
    // The engine's count and the set itself must both show exactly three vertices.
    if (counts.vertices != 3 || set == nullptr || set->count != 3 || set->model == nullptr) {
        TellUser(kNeedThreeVertices, kErrorDot, kOkInformation);
        return false;
    }
    if (IsInternalActor(set->actor)) {
        TellUser(kInternalFace, kError, kOkInformation);
        return false;
    }
    // Three different vertices of the model, or no face: an index the model no longer has would
    // be saved as it stands.
    const std::vector<uint16_t> corners = ValidIndices(set, set->model->nvertices);
    if (corners.size() != 3) {
        TellUser(kNeedThreeVertices, kErrorDot, kOkInformation);
        return false;
    }
    // The face's corners follow the order in which the set holds the vertices.
    ts_face face = {};
    for (int k = 0; k < 3; k++)
        face.vertices[k] = corners[k];
    face._reserved[0] = kNewFaceMark;
    const int32_t at = AppendModelFace(set->model, &face);
    // A negative index means no face was appended. Nothing is updated or announced, and false is
    // returned without a message.
    if (at < 0)
        return false;
    // The append copies the named fields only.
    set->model->faces[at]._reserved[0] = kNewFaceMark;
    TsModelUpdate(set->model, TS_MODU_ALL);
    AnnounceObjectChange(document, set->actor);
    return true;
}

// [SECTION] Axis markers

bool CheckAlignWithVirtualAxis(CWorldObject& object)
{
    ts_actor* actor = object.GetActor();
    if (actor == nullptr)
        return false;
    // Checked in order: actor, model, then both markers. The first that fails gives its message,
    // except a missing actor, which gives none.
    if (actor->model == nullptr) {
        TellUser(kNoModelData, kErrorDot, kOkInformation);
        return false;
    }
    if (FindStartMarker(actor) == nullptr || FindEndMarker(actor) == nullptr) {
        TellUser(kMissingMarkers, kErrorDot, kOkInformation);
        return false;
    }
    return true;
}

void AlignWithVirtualAxis(CTrellikDoc& document, CWorldObject& object, bool turn, int choice)
{
    ts_actor* actor = object.GetActor();
    if (actor == nullptr || actor->model == nullptr)
        return;
    ts_actor* start = FindStartMarker(actor);
    ts_actor* end = FindEndMarker(actor);
    // Without turn, or with a marker missing, the model stays as it is; the markers are still
    // removed below.
    if (turn && start != nullptr && end != nullptr) {
        const ts_vector3 from = PositionOf(start);
        const ts_vector3 to = PositionOf(end);
        // The axis runs from start to end. Example: start (1, 0, 0) and end (1, 2, 0) give (0, 2,
        // 0).
        const ts_vector3 axis{{to.v[0] - from.v[0], to.v[1] - from.v[1], to.v[2] - from.v[2]}};
        const ts_vector3 direction = ModelAlignmentDirection(choice);
        RotateModelOntoVector(actor->model, &from, &axis, &from, &direction);
        TsModelUpdate(actor->model, TS_MODU_ALL);
        document.MarkModelChanged(actor->model);
    }
    // Whatever the answer, the markers have done their work. They are the editor's own, so only
    // a turn of the model is a change to save (marked above).
    RemoveInternalActor(document, start);
    RemoveInternalActor(document, end);
    document.RefreshViews(nullptr, Hint::ObjectChanged, &object);
}

void ShowVirtualAxisMarkers(CTrellikDoc& document, CWorldObject& object)
{
    ts_actor* actor = object.GetActor();
    if (actor == nullptr)
        return;
    // Markers already there are removed first, so showing them twice leaves one pair.
    RemoveInternalActor(document, FindStartMarker(actor));
    RemoveInternalActor(document, FindEndMarker(actor));

    const ts_vector3 unit{{1.0f, 1.0f, 1.0f}};
    // Both markers share this one point model, added to the engine once.
    ts_model* model = CreateStockModel(kStockPoint, nullptr, &unit, nullptr);
    if (model == nullptr)
        return;
    TsModelAdd(model);
    // End is made before start. A marker whose actor cannot be made is skipped, and the other is
    // still added.
    ts_actor* end =
        MakeAuxiliaryActor(model, kStyleEdges, kAxisEndMarkerType, 0, kAxisEndMarkerName);
    ts_actor* start =
        MakeAuxiliaryActor(model, kStyleEdges, kAxisStartMarkerType, 0, kAxisStartMarkerName);
    if (start != nullptr)
        TsActorAdd(actor, start);
    if (end != nullptr)
        TsActorAdd(actor, end);
    // Markers are the editor's own actors: no file of the set holds them.
    document.RefreshViews(nullptr, Hint::ObjectChanged, &object);
}

void RemoveVirtualAxisMarkers(CTrellikDoc& document, CWorldObject& object)
{
    ts_actor* actor = object.GetActor();
    if (actor == nullptr)
        return;
    ts_actor* start = FindStartMarker(actor);
    ts_actor* end = FindEndMarker(actor);
    // A missing marker is reported, but the one that is there is removed all the same.
    if (start == nullptr || end == nullptr)
        TellUser(kMarkersNotPresent, kWarning, kOkInformation);
    RemoveInternalActor(document, start);
    RemoveInternalActor(document, end);
    document.RefreshViews(nullptr, Hint::ObjectChanged, &object);
}

// [SECTION] Auxiliary objects

void AddAuxiliaryObject(CTrellikDoc& document, CWorldObject& object, AuxiliaryObject kind)
{
    const AuxiliaryRow* row = nullptr;
    // A later row of the same kind would win; each kind has one row in the table.
    for (const AuxiliaryRow& r : kAuxiliaryRows)
        if (r.kind == kind)
            row = &r;
    ts_actor* parent = object.GetActor();
    if (row == nullptr || parent == nullptr)
        return;

    ts_vector3 size{{1.0f, 1.0f, 1.0f}};
    // Example: a parent model of radius 8 gives a point marker of 2 on each axis. Other kinds, and
    // a parent without a model, use 1.
    if (row->kind == AuxiliaryObject::Point && parent->model != nullptr) {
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
    // The model joins the engine only once its actor exists. That is why the failure path above
    // frees a model the engine never had.
    TsModelAdd(model);
    TsActorAdd(parent, actor);
    // An auxiliary object is an editor-internal actor that no file of the set holds.
    if (row->announcesChange)
        document.RefreshViews(nullptr, Hint::ObjectChanged, &object);
    else
        RenderAllViews(document);
}

void AddMappedAuxiliaryCube(CTrellikDoc& document, CWorldObject& object, CMaterialObject& material)
{
    ts_actor* parent = object.GetActor();
    if (parent == nullptr)
        return;
    const ts_vector3 unit{{1.0f, 1.0f, 1.0f}};
    const float mapScale = 1.0f;
    ts_model* model = CreateStockModel(kStockInvertedCuboid, nullptr, &unit, &mapScale);
    if (model == nullptr)
        return;
    // The cube is made with type 0, sub-index -1 and no name, unlike the rows of kAuxiliaryRows.
    ts_actor* cube = MakeAuxiliaryActor(model, kStyleFaces, 0, -1, nullptr);
    if (cube == nullptr) {
        TsModelFree(model);
        return;
    }
    // Both the parent and the cube take the material, so the object's own material changes too.
    parent->material = material.GetMaterial();
    cube->material = material.GetMaterial();
    ts_matrix34 fit;
    // The map is fitted along the two cube axes and applied as a plane map before the model joins
    // the engine.
    TsModelFitMap(model, kCubeMapAxis0, kCubeMapAxis1, &fit);
    TsModelApplyMap(model, TS_APPLYMAP_PLANE, &fit);
    TsModelAdd(model);
    TsActorAdd(parent, cube);
    // The object's own material changed and no hint follows: marked here.
    document.MarkObjectChanged(&object);

    RenderEngine* engine = document.GetRenderEngine();
    // Without an engine the cube is added and marked but neither drawn nor selected.
    if (engine == nullptr)
        return;
    engine->RenderViews(kViewportsAll);
    // The object selection is cleared and replaced by the cube alone, which is then highlighted.
    engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    SelectionSet* set = AllocSelectionSet(kSelectActors, 1);
    // When the set cannot be allocated, the object selection stays cleared and the views get no
    // selection hint.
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
    document.UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
}
