// The second family of object operations (see the header).
#include "app/tools/ObjectOperations.h"

#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/TrackData.h"
#include "app/glue/ActorTreeCollapse.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/ModelTransforms.h"
#include "app/glue/SelectionSet.h"
#include "app/glue/StockObjects.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "app/tools/SceneEdits.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <algorithm>

namespace {

// [SECTION] Texts

constexpr unsigned kOkInformation = platform::kMbOkInformation;

constexpr const char* kErrorBang = platform::kCaptionErrorBang;
constexpr const char* kWarningBang = platform::kCaptionWarningBang;
constexpr const char* kNotice = "Notice";
constexpr const char* kNeedTwoFaces =
    "You must have exactly two faces selected to use this function.";
constexpr const char* kNeedTwoObjects =
    "This operation requires two or more objects to be selected.";
constexpr const char* kChildObjects =
    "One or more of the objects you have selected contains child objects.\nIf you wish to "
    "amalgamate such objects then they must first have their hierachies flattened.";
constexpr const char* kTooFewModels = "Not enough objects contained valid models.";
constexpr const char* kNoModelData = "Selected object contains no model data!";
constexpr const char* kNoModelInSelection = "Selected object does not contain a model!";
constexpr const char* kObjectHasNoModel = "Object contains no model!";
constexpr const char* kRepairFailed = "Failed to remove all errors from the model(s).";
constexpr const char* kRepaired = "Model(s) have been repaired.";
constexpr const char* kModelOk = "Model seemed OK.";

// [SECTION] Numbers

// The flip of a map co-ordinate is about the middle of the texture.
constexpr float kTextureMiddle = 0.5f;
// The option word the optimise passes get.
constexpr int kOptimiseOptions = 7;

// The actors a collapse of root frees: every descendant but the internal direct children of root
// and what hangs under them.
std::vector<const ts_actor*> ActorsCollapseFrees(const ts_actor* root)
{
    // The root is not collected itself; an internal direct child is skipped together with
    // everything below it, and every other child brings its subtree through CollectActorTree.
    std::vector<const ts_actor*> out;
    for (const ts_actor* child = root->children; child != nullptr; child = child->next)
        if (!IsInternalActor(child))
            CollectActorTree(child, out);
    return out;
}

// The distinct models of the actor tree, the editor's own helpers (and what hangs under them)
// left out.
void CollectUserModels(const ts_actor* actor, std::vector<const ts_model*>& models)
{
    // Models are compared by pointer, so a model shared by several actors of the tree is listed
    // once.
    if (actor->model != nullptr &&
        std::find(models.begin(), models.end(), actor->model) == models.end())
        models.push_back(actor->model);
    for (const ts_actor* child = actor->children; child != nullptr; child = child->next)
        if (!IsInternalActor(child))
            CollectUserModels(child, models);
}

std::vector<const ts_model*> ModelsOfTree(const ts_actor* root)
{
    std::vector<const ts_model*> models;
    CollectUserModels(root, models);
    return models;
}

} // namespace

// [SECTION] New object

namespace {

// The new object dialog's game records.
constexpr int kCarRecord = 1;
constexpr int kTrackRecord = 2;
// A new model's flags: no welding, the unprepared data kept, updateable.
constexpr uint32_t kNewModelFlags = TS_MODF_UPDATEABLE | TS_MODF_KEEP_ORIGINAL | TS_MODF_DONT_WELD;

} // namespace

CWorldObject* AddNewObject(CTrellikDoc& document, CWorldObject* parent,
                           const NewObjectValues& values)
{
    // An empty object is built from its identifier without an actor here; a model object first
    // gets an actor, and when that allocation fails null comes back before any object exists or
    // the document changes.
    CWorldObject* object = nullptr;
    if (values.kind == kNewEmptyObject) {
        object = new CWorldObject(parent, values.identifier.c_str());
    } else {
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        if (actor == nullptr)
            return nullptr;
        actor->model = values.chosenModel;
        if (values.chosenModel != nullptr)
            values.chosenModel->flags = kNewModelFlags;
        actor->identifier = TsResStrDup(actor, values.identifier.c_str());
        object = new CWorldObject(parent, actor);
        // Only data types 1 and 2 attach a record; the other entries of the list leave the object
        // without one.
        if (values.dataType == kCarRecord)
            object->SetDataObject(new CCarData);
        else if (values.dataType == kTrackRecord)
            object->SetDataObject(new CTrackData);
    }
    // With a parent the views are told of the addition; without one, AddWorldObject takes the
    // object into the document.
    if (parent != nullptr)
        document.UpdateAllViews(nullptr, Hint::WorldObjectAdded, object);
    else
        document.AddWorldObject(nullptr, object);
    return object;
}

void DeleteSelectedObject(CTrellikDoc& document, RenderEngine& engine)
{
    // Only the first object of the set is deleted, and the highlight and the set are cleared
    // before it so that no selection still names the freed actor.
    const SelectionSet* set = engine.GetSelection(kSelectionObjects);
    if (set == nullptr || set->count == 0 || set->values == nullptr)
        return;
    auto* actor = static_cast<ts_actor*>(set->values[0]);
    engine.HighlightSelection(kSelectionObjects | kSelectionHighlightOff);
    engine.EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    document.DeleteObjectOfActor(actor);
}

// [SECTION] Faces

void SwapSelectedDiagonal(CTrellikDoc& document, RenderEngine& engine)
{
    SelectionSet* set = engine.GetSelection(kSelectionFaces);
    if (set == nullptr)
        return;
    // A missing face set ends quietly; a set with any count other than two, or without a model, is
    // refused with a message and left as it is.
    if (set->count != 2 || set->model == nullptr) {
        TellUser(kNeedTwoFaces, kErrorBang, kOkInformation);
        return;
    }
    const CTrellikDoc::EditScope edited(document, {set->actor});
    // The set forgets its model and faces as it is cleared.
    ts_model* model = set->model;
    const uint16_t a = set->indices[0];
    const uint16_t b = set->indices[1];
    engine.EditSelection(kSelectionFaces | kSelectionClear, nullptr);
    // The swap happens only after the face selection is cleared and the empty selection announced,
    // so no face selection is left naming the faces being changed.
    AnnounceEmptySelection(document, kSelectFaces);
    SwapFaceDiagonal(model, a, b);
    TsModelUpdate(model, TS_MODU_ALL);
    document.UpdateAllViews(nullptr, Hint::Redraw);
}

void FlipTexturesVertically(CTrellikDoc& document, CWorldObject& object)
{
    ts_model* model = object.GetActor() != nullptr ? object.GetActor()->model : nullptr;
    if (model == nullptr)
        return;
    const CTrellikDoc::EditScope edited(document, {object.GetActor()});
    // The loop checks the vertex array on each pass, so a model without vertices is left
    // untouched; only the second map co-ordinate changes.
    for (uint32_t i = 0; model->vertices != nullptr && i < model->nvertices; i++) {
        float& v = model->vertices[i].map.v[1];
        // Mirrored about the middle this is 1 - v: 0.2 becomes 0.8, 0.5 stays 0.5, and 1.3 becomes
        // -0.3.
        v = -(v - kTextureMiddle) + kTextureMiddle;
    }
    // The vertices changed (their maps): the prepared form is built again.
    TsModelUpdate(model, TS_MODU_VERTICES);
    document.UpdateAllViews(nullptr, Hint::Redraw);
}

void SelectAllFaces(CTrellikDoc& document, CWorldObject& object)
{
    ts_actor* actor = object.GetActor();
    if (actor == nullptr)
        return;
    ts_model* model = actor->model;
    if (model == nullptr) {
        TellUser(kNoModelData, kErrorBang, kOkInformation);
        return;
    }
    // Without a render engine nothing is selected and no message is shown.
    if (document.GetRenderEngine() == nullptr)
        return;
    RenderEngine& engine = *document.GetRenderEngine();

    // The faces selected so far: their highlight copy written back, then cleared.
    SelectionSet* faces = engine.GetSelection(kSelectionFaces);
    if (faces != nullptr && faces->count > 0) {
        // The highlight copy is written back only when a highlight actor exists, and the old model
        // is prepared again only when the clear reports a change and the model was known.
        if (faces->highlightActor != nullptr)
            CommitSelectionFaces(faces, 0, faces->count);
        ts_model* previous = faces->model;
        if (engine.EditSelection(kSelectionFaces | kSelectionClear, nullptr) != 0 &&
            previous != nullptr)
            TsModelUpdate(previous, TS_MODU_ALL);
    }
    // The objects: an object set has no faces to write back and no model.
    engine.EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    AnnounceEmptySelection(document, kSelectActors);

    // The set is allocated for every face, even when there are none; then nothing is added or
    // highlighted, but the views still get the empty set through the hint.
    SelectionSet* all = AllocSelectionSet(kSelectFaces, model->nfaces);
    if (all == nullptr)
        return;
    if (model->nfaces > 0) {
        std::vector<SelectionItem> items(model->nfaces);
        // Each item names its face by index together with the model and actor, so the set covers
        // faces 0 to nfaces - 1 of this actor's model.
        for (uint16_t i = 0; i < model->nfaces; i++) {
            items[i] = SelectionItem{};
            items[i].index = i;
            items[i].model = model;
            items[i].actor = actor;
        }
        AddManyToSelectionSet(all, model->nfaces, items.data());
        engine.EditSelection(kSelectionFaces | kSelectionAdd, all);
        engine.HighlightSelection(kSelectionFaces | kSelectionHighlightOn);
    }
    CSelectionHint hint;
    hint.SetKind(kHintSetGiven);
    hint.SetSelectionSet(all, 0);
    document.UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
}

ModelCheck CheckObjectModel(CWorldObject& object)
{
    ts_model* model = object.GetActor() != nullptr ? object.GetActor()->model : nullptr;
    // Only the no-model and sound outcomes tell the user here; on Degenerate nothing is shown and
    // the caller decides what follows.
    if (model == nullptr) {
        TellUser(kObjectHasNoModel, "", platform::kMbOk);
        return ModelCheck::NoModel;
    }
    if (!ModelHasDegenerateFaces(model)) {
        TellUser(kModelOk, kNotice, platform::kMbOk);
        return ModelCheck::Sound;
    }
    return ModelCheck::Degenerate;
}

void RepairDegenerateFaces(CTrellikDoc& document, CWorldObject& object, bool remove)
{
    ts_model* model = object.GetActor() != nullptr ? object.GetActor()->model : nullptr;
    if (model == nullptr)
        return;
    const CTrellikDoc::EditScope edited(document, {object.GetActor()});
    // Without removal the model is only prepared again and redrawn; with it, the selections on its
    // faces, vertices and edges are released first, and the model is checked again so the message
    // tells whether any degenerate face is left.
    if (remove) {
        // The faces that go must leave no selection naming them.
        ReleaseSelections(document, {model}, {}, {},
                          kSelectionFaces | kSelectionVertices | kSelectionEdges);
        RemoveDegenerateFaces(model);
        document.MarkModelChanged(model);
        if (ModelHasDegenerateFaces(model))
            TellUser(kRepairFailed, kWarningBang, kOkInformation);
        else
            TellUser(kRepaired, kNotice, kOkInformation);
    }
    TsModelUpdate(model, TS_MODU_ALL);
    document.UpdateAllViews(nullptr, Hint::Redraw);
}

// [SECTION] Hierarchies

bool FlattenHierarchy(CTrellikDoc& document, CWorldObject& object, const std::string& name)
{
    ts_actor* actor = object.GetActor();
    if (actor == nullptr)
        return false;
    const CTrellikDoc::EditScope changed(document, {&object});
    // The children go and the model is replaced: nothing may keep naming them.
    const std::vector<const ts_actor*> going = ActorsCollapseFrees(actor);
    // The edited list adds the root to the actors that go, because its model is replaced even
    // though the actor itself stays.
    std::vector<const ts_actor*> edited = going;
    edited.push_back(actor);
    ReleaseSelections(document, {}, edited, going,
                      kSelectionObjects | kSelectionFaces | kSelectionVertices | kSelectionEdges);
    if (!CollapseActorTree(actor))
        return false; // the engine has told the user; the tree is as it was
    // The same name is given to the actor and, when it has one, to its collapsed model.
    actor->identifier = ReplaceOwnedString(actor, actor->identifier, name.c_str());
    if (actor->model != nullptr)
        actor->model->identifier =
            ReplaceOwnedString(actor->model, actor->model->identifier, name.c_str());
    // The object's children are rebuilt only when the actor's user pointer is this object; the
    // redraw follows either way.
    if (actor->user == &object) {
        object.RebuildChildren();
        document.UpdateAllViews(nullptr, Hint::HierarchyRebuilt);
    }
    document.UpdateAllViews(nullptr, Hint::Redraw);
    return true;
}

std::vector<ts_actor*> AmalgamationActors(RenderEngine& engine)
{
    SelectionSet* set = engine.GetSelection(kSelectionObjects);
    if (set == nullptr)
        return {};
    if (set->count < 2) {
        TellUser(kNeedTwoObjects, kErrorBang, kOkInformation);
        return {};
    }
    std::vector<ts_actor*> actors;
    for (uint32_t i = 0; i < set->count; i++) {
        // Null entries are skipped; a single non-internal child on any selected actor refuses the
        // whole operation.
        auto* actor = static_cast<ts_actor*>(set->values[i]);
        if (actor == nullptr)
            continue;
        // Only the editor's own helpers (markers, highlights) may hang under an object that is
        // merged away.
        for (const ts_actor* child = actor->children; child != nullptr; child = child->next)
            if (!IsInternalActor(child)) {
                TellUser(kChildObjects, kErrorBang, kOkInformation);
                return {};
            }
        // Actors without a model are dropped quietly: of three selected objects with one model
        // missing, two come back; with two selected and one missing, the call is refused with
        // kTooFewModels.
        if (actor->model != nullptr)
            actors.push_back(actor);
    }
    if (actors.size() < 2) {
        TellUser(kTooFewModels, kErrorBang, kOkInformation);
        return {};
    }
    return actors;
}

// Every failure returns null before the selection is cleared or any object deleted: duplicate,
// merge and actor allocation failures free what was built so far.
ts_actor* AmalgamateModels(CTrellikDoc& document, RenderEngine& engine,
                           const std::vector<ts_actor*>& actors, const std::string& name)
{
    // A dialog may have run an event loop: the objects must still be those selected.
    for (ts_actor* actor : actors)
        if (document.FindWorldObjectByActor(actor) == nullptr || actor->model == nullptr)
            return nullptr;
    const CTrellikDoc::EditScope edited(document,
                                        std::vector<const ts_actor*>(actors.begin(), actors.end()));

    // Each model joins in the space the new object is placed in, so nothing moves.
    ts_actor* space = document.GetRootWorldObject()->GetActor();
    std::vector<ts_model*> placed;
    for (ts_actor* actor : actors) {
        ts_model* copy = DuplicateModel(actor->model);
        if (copy == nullptr) {
            for (ts_model* done : placed)
                TsModelFree(done);
            return nullptr;
        }
        ts_matrix34 m;
        // The matrix takes each actor's vertices into the root object's space, where the merged
        // model is placed.
        TsActorToActorMatrix34(&m, actor, space);
        TransformModelVertices(copy, &m);
        placed.push_back(copy);
    }
    ts_model* merged = MergeModels(uint32_t(placed.size()), placed.data());
    // The placed copies are freed whether or not the merge succeeded.
    for (ts_model* copy : placed)
        TsModelFree(copy);
    // Too many faces or vertices for one model (the engine has said so): nothing is deleted.
    if (merged == nullptr)
        return nullptr;
    ts_actor* joined = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    if (joined == nullptr) {
        TsModelFree(merged);
        return nullptr;
    }

    // The object selection is cleared only once the new actor exists and before the originals are
    // deleted, so it never names a freed actor.
    engine.EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    joined->identifier = TsResStrDup(joined, name.c_str());
    joined->model = merged;
    merged->identifier = ReplaceOwnedString(merged, merged->identifier, name.c_str());
    for (ts_actor* actor : actors)
        document.DeleteObjectOfActor(actor);
    // The joined actor is added as a new object and the hierarchy views are rebuilt afterwards.
    document.AddActorObject(joined);
    document.UpdateAllViews(nullptr, Hint::HierarchyRebuilt);
    return joined;
}

// [SECTION] Optimising

std::optional<ObjectOptimisationResults> OptimiseObject(CTrellikDoc& document, CWorldObject& object,
                                                        int scope)
{
    ts_actor* actor = object.GetActor();
    if (actor == nullptr)
        return std::nullopt;
    const CTrellikDoc::EditScope edited(document, {actor});
    ObjectOptimisationResults removed;
    // Single scope refuses with a message when the actor has no model; tree scope never reads the
    // root's model here.
    if (scope == kOptimiseSingleObject) {
        ts_model* model = actor->model;
        if (model == nullptr) {
            TellUser(kNoModelInSelection, kErrorBang, kOkInformation);
            return std::nullopt;
        }
        const int faces = model->nfaces, vertices = model->nvertices;
        // Welding renumbers the vertices and drops faces: no selection may name them.
        ReleaseSelections(document, {model}, {}, {},
                          kSelectionFaces | kSelectionVertices | kSelectionEdges);
        OptimiseModel(model);
        TsModelUpdate(model, TS_MODU_ALL);
        // Removed counts are before minus after: 120 faces before and 96 after give facesRemoved
        // 24.
        removed.facesRemoved = faces - model->nfaces;
        removed.verticesRemoved = vertices - model->nvertices;
    } else {
        uint32_t models = 0, faces = 0, vertices = 0;
        // Counts are taken over the tree before the selections are released and again after the
        // models are prepared.
        CountActorTreeGeometry(actor, &models, &faces, &vertices);
        // ModelsOfTree leaves out the editor's helper models, so only selections on user models
        // are released.
        ReleaseSelections(document, ModelsOfTree(actor), {}, {},
                          kSelectionFaces | kSelectionVertices | kSelectionEdges);
        // The optimise passes get the fixed option word kOptimiseOptions, and every model of the
        // tree is then prepared again in full.
        OptimiseActorTree(actor, kOptimiseOptions);
        UpdateActorTreeModels(actor, TS_MODU_ALL);
        uint32_t modelsAfter = 0, facesAfter = 0, verticesAfter = 0;
        CountActorTreeGeometry(actor, &modelsAfter, &facesAfter, &verticesAfter);
        // The unsigned totals are turned into int before subtracting, so a tree that grew gives a
        // negative number instead of a wrapped one.
        removed.facesRemoved = int(faces) - int(facesAfter);
        removed.verticesRemoved = int(vertices) - int(verticesAfter);
    }
    document.UpdateAllViews(nullptr, Hint::Redraw);
    return removed;
}
