// What the 3D view's left button does (see the header).
#include "app/tools/ViewMouse.h"

#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/EditorPicking.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/SceneRender.h"
#include "app/glue/SelectionSet.h"
#include "app/render/ArcballState.h"
#include "app/render/DragState.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/ViewDrag.h"
#include "app/render/ViewInput.h"

#include <algorithm>

namespace {

constexpr uint32_t kTools = kStateTranslate | kStateRotate | kStateScale;
// Masks of DraggableActor: the internal type bits that forbid each tool.
constexpr uint32_t kDragMaskTranslate = 0x80;
constexpr uint32_t kDragMaskRotate = 0x40;
constexpr uint32_t kDragMaskScale = 0x100;
// A rotation works on objects: the press leaves object level alone of the levels.
constexpr uint32_t kOtherLevels =
    kStateLevelC | kStateFaceLevel | kStateVertexLevel | kStateEdgeLevel | kStateLevelM;

// Whether a drag of the actor would move a locked object: the actor's own object is locked, or an
// object below it is (a group or the scene's root carries its children along).
bool MovesLockedObject(const ts_actor* actor)
{
    const CWorldObject* node = CWorldObject::OfActor(actor);
    return node != nullptr && node->HoldsLockedObject();
}

// The object an actor belongs to: its own, else that of its nearest ancestor with one (an
// editor's helper actor has none of its own).
CWorldObject* HoldingObject(const ts_actor* actor)
{
    for (const ts_actor* a = actor; a != nullptr; a = a->parent)
        if (CWorldObject* object = CWorldObject::OfActor(a))
            return object;
    return nullptr;
}

// Whether an actor of the tree below and including actor draws model.
bool DrawsModel(const ts_actor* actor, const ts_model* model)
{
    if (actor == nullptr)
        return false;
    if (actor->model == model)
        return true;
    for (const ts_actor* child = actor->children; child != nullptr; child = child->next)
        if (DrawsModel(child, model))
            return true;
    return false;
}

bool IsPerspective(const ts_actor* camera)
{
    const auto* data = static_cast<const ts_camera*>(camera->type_data);
    return data != nullptr && data->type == TS_CAMERA_PERSPECTIVE;
}

bool IsObjectSelected(const RenderEngine& engine, ts_actor* actor)
{
    const SelectionSet* set = engine.GetSelection(kSelectionObjects);
    if (set == nullptr)
        return false;
    SelectionQuery query = {};
    query.flags = kFindForwards;
    query.value = actor;
    return FindInSelectionSet(set, &query) != 0;
}

// Adds the actor to the object selection, or takes it out (code: kSelectionObjects with
// kSelectionAdd or kSelectionRemove). Nothing when no set can be made.
void EditObjectSelection(RenderEngine& engine, uint32_t code, ts_actor* actor)
{
    SelectionSet* items = AllocSelectionSet(kSelectActors, 1);
    if (items == nullptr)
        return;
    SelectionItem item = {};
    item.value = actor;
    AddToSelectionSet(items, &item);
    engine.EditSelection(code, items);
    FreeSelectionSet(items);
}

// Takes hold of the root's objects for a whole-scene drag of its actor; false, holding nothing,
// when the root's placement has no inverse.
bool HoldScene(CWorldObject& root, SceneDrag& scene)
{
    ts_actor* actor = root.GetActor();
    SceneDrag held;
    held.rootTransform = actor->t;
    held.rootStart = PlacementOf(actor);
    held.rootNow = held.rootStart;
    // The objects are carried by the root's motion from where it stood, which needs an inverse.
    ts_matrix34 motion;
    if (!RootMotion(held.rootStart, held.rootNow, &motion))
        return false;
    for (CWorldObject* top : root.GetChildren()) {
        held.tops.emplace_back(top);
        SceneDragObject object;
        object.object = WorldObjectRef(top);
        // An object whose actor is not below the root's was never moved with it.
        if (HoldCarriedActor(top->GetActor(), actor, &object.carried))
            held.carried.push_back(object);
    }
    held.active = true;
    scene = std::move(held);
    return true;
}

// The press's choice of actor (see BeginObjectDrag); temporarySelection is set when the press
// made its own selection, and the scene held for a whole-scene drag.
ObjectDragStart ChooseDragActor(CTrellikDoc* document, RenderEngine& engine, uint32_t state,
                                uint32_t mouseFlags, ViewMouseDrag& drag)
{
    const DragState& mouse = TheDragState();
    // A locked object stays where it is, however the press reaches it.
    if (ScreenLabel* label = FindScreenLabelAt(mouse.viewportX, mouse.viewportY);
        label != nullptr && label->actor != nullptr) {
        if (MovesLockedObject(label->actor))
            return {};
        if (!IsObjectSelected(engine, label->actor)) {
            EditObjectSelection(engine, kSelectionObjects | kSelectionAdd, label->actor);
            drag.temporarySelection = true;
        }
        return {label->actor, DragChoice::Label};
    }

    ts_actor* actor = nullptr;
    if ((state & kStateTranslate) != 0)
        actor = DraggableActor(engine, kDragMaskTranslate);
    else if ((state & kStateRotate) != 0)
        actor = DraggableActor(engine, kDragMaskRotate);
    else if ((state & kStateScale) != 0)
        actor = DraggableActor(engine, kDragMaskScale);
    if (actor != nullptr)
        return {actor, DragChoice::Selected};

    if ((mouseFlags & kMouseControl) != 0) {
        uint32_t code = kSelectionObjects | kPickToggle;
        if ((mouseFlags & kMouseShift) != 0)
            code |= kPickSkipStyle3;
        if (engine.PickInViewport(code, mouse.hitViewport & ~kViewportOnLabel, mouse.viewportX,
                                  mouse.viewportY, -1, -1, nullptr) != 0) {
            const SelectionSet* set = engine.GetSelection(kSelectionObjects);
            if (set != nullptr && set->count == 1) {
                actor = static_cast<ts_actor*>(set->values[0]);
                // The pick has toggled it into the selection, where it stays.
                if (actor != nullptr && MovesLockedObject(actor))
                    return {};
                drag.temporarySelection = true;
                if (actor != nullptr)
                    return {actor, DragChoice::Picked};
            }
        }
    }

    CWorldObject* root = document != nullptr ? document->GetRootWorldObject() : nullptr;
    if (root == nullptr)
        return {};
    const bool wholeScene = root->GetChildren().size() > 1;
    if (root->GetChildren().size() == 1)
        root = root->GetChildren()[0];
    actor = root->GetActor();
    if (actor == nullptr || MovesLockedObject(actor))
        return {};
    if (wholeScene && !HoldScene(*root, drag.scene))
        return {};
    EditObjectSelection(engine, kSelectionObjects | kSelectionAdd, actor);
    engine.HighlightSelection(kSelectionObjects | kSelectionHighlightOn);
    drag.temporarySelection = true;
    return {actor, DragChoice::Scene};
}

// Records a drag step on the undo stack; the push carries it out (in compose mode the change
// composed before the actor's placement, in set mode the placement itself).
void PushTransformStep(ts_actor* actor, uint16_t flags, const ts_matrix34& change,
                       uint32_t group = 0)
{
    UndoRecord* record = AllocUndoRecord();
    if (record == nullptr)
        return;
    record->kind = kUndoTransformStep;
    record->actor = actor;
    record->flags = flags;
    record->newTransform = MatrixTransformOf(change);
    record->redo = nullptr;
    record->undo = nullptr;
    record->context = nullptr;
    record->group = group;
    PushUndoRecord(record);
}

// What the view does with a step: a translation or a rotation is recorded (the push carries it
// out). Whether the step changed something.
bool FinishDragStep(ts_actor* actor, const DragStep& step)
{
    switch (step.kind) {
    case DragStep::Kind::None:
        return false;
    case DragStep::Kind::Translation:
        PushTransformStep(actor, kUndoTranslation | kUndoComposeMode, step.change);
        return true;
    case DragStep::Kind::Rotation:
        PushTransformStep(actor, kUndoRotation | kUndoComposeMode, step.change);
        return true;
    case DragStep::Kind::Applied:
        return true;
    }
    return false;
}

// Runs the steps of the tools set in the word on the actor, in the order translation, scaling,
// rotation, handing each to finish with the undo operation of its tool.
template <class Finish>
void RunToolSteps(const RenderEngine& engine, uint32_t state, ts_actor* actor, ts_actor* camera,
                  const ts_pixelmap* buffer, int32_t x, int32_t y, int32_t dx, int32_t dy,
                  ViewMouseDrag& drag, ArcballState& arcball, const Finish& finish)
{
    const DragState& mouse = TheDragState();
    if ((state & kStateTranslate) != 0)
        finish(TranslateStep(actor, camera, buffer, mouse.viewportX, mouse.viewportY, state,
                             &drag.grabOffset),
               kUndoTranslation);
    if ((state & kStateScale) != 0)
        finish(ScaleStep(actor, dx, dy, state), kUndoScaling);
    if ((state & kStateRotate) != 0) {
        if ((state & kStateRotateFirst) == 0) {
            finish(RollingBallStep(actor, dx, dy, state), kUndoRotation);
        } else if (IsPerspective(camera)) {
            ArcballMouseAt(engine, arcball, x, y);
            finish(TrackballStep(actor, arcball, drag.arcballPosition), kUndoRotation);
        } else {
            finish(ParallelTurnStep(actor, camera, buffer, mouse.viewportX, mouse.viewportY,
                                    drag.rotateGrabPoint, drag.startMatrix),
                   kUndoRotation);
        }
    }
}

// Whether the root object's children are still those the whole-scene drag took hold of, with
// the actors it carries.
bool SceneStillHeld(const CTrellikDoc& document, const SceneDrag& scene)
{
    const std::vector<CWorldObject*>& children = document.GetRootWorldObject()->GetChildren();
    if (children.size() != scene.tops.size() ||
        !std::equal(children.begin(), children.end(), scene.tops.begin(),
                    [](const CWorldObject* child, const WorldObjectRef& top) {
                        return top.Is(child);
                    }))
        return false;
    return std::all_of(scene.carried.begin(), scene.carried.end(), [](const SceneDragObject& o) {
        const CWorldObject* object = o.object.Get();
        return object != nullptr && object->GetActor() == o.carried.actor;
    });
}

// One move of a whole-scene drag of the root's actor (see DragObjectMove).
DragMove DragSceneMove(CTrellikDoc* document, const RenderEngine& engine, uint32_t state,
                       ts_actor* root, ts_actor* camera, const ts_pixelmap* buffer, int32_t x,
                       int32_t y, int32_t dx, int32_t dy, ViewMouseDrag& drag,
                       ArcballState& arcball)
{
    DragMove move;
    SceneDrag& scene = drag.scene;
    if (document == nullptr || document->GetRootWorldObject()->GetActor() != root ||
        !SceneStillHeld(*document, scene))
        return move;
    for (const SceneDragObject& o : scene.carried)
        document->MarkObjectChanged(o.object.Get());
    move.drawFast = true;

    // The steps read and change the root as ever, standing where the drag has taken it so far.
    root->t = MatrixTransformOf(scene.rootNow);
    RunToolSteps(engine, state, root, camera, buffer, x, y, dx, dy, drag, arcball,
                 [&](const DragStep& step, uint16_t operation) {
                     if (step.kind == DragStep::Kind::None)
                         return;
                     ApplyDragStep(root, step);
                     scene.rootNow = PlacementOf(root);
                     ts_matrix34 motion;
                     if (!RootMotion(scene.rootStart, scene.rootNow, &motion))
                         return;
                     if (scene.undoGroup == 0)
                         scene.undoGroup = NewUndoGroup();
                     for (const SceneDragObject& o : scene.carried)
                         PushTransformStep(o.carried.actor, uint16_t(kUndoSetMode | operation),
                                           CarriedPlacement(o.carried, motion), scene.undoGroup);
                     move.redraw = true;
                 });
    root->t = scene.rootTransform;
    return move;
}

} // namespace

// [SECTION] What the button does

LeftPress LeftPressAction(uint32_t state, uint32_t selectedVertices)
{
    if ((state & kStatePickModes) != 0)
        return LeftPress::PickStart;
    if ((state & kStateObjectLevel) != 0)
        return LeftPress::ObjectDrag;
    if ((state & kStateTranslate) != 0 && (state & kStateVertexLevel) != 0 && selectedVertices != 0)
        return LeftPress::VertexDrag;
    return LeftPress::None;
}

void ForgetLastDrag(ViewMouseDrag& drag)
{
    TheDragState().dragActor = nullptr;
    drag.temporarySelection = false;
    drag.scene = SceneDrag{};
}

LeftMove LeftMoveAction(uint32_t state, uint32_t mouseFlags, const ts_actor* dragActor,
                        uint32_t selectedVertices)
{
    if ((state & kStatePickModes) != 0)
        return LeftMove::Pick;
    const bool left = (mouseFlags & kMouseLeft) != 0;
    if ((state & kStateObjectLevel) != 0 && left && dragActor != nullptr)
        return LeftMove::ObjectDrag;
    if ((state & kStateVertexLevel) != 0 && left && selectedVertices != 0 &&
        (state & kStateTranslate) != 0)
        return LeftMove::VertexDrag;
    return LeftMove::None;
}

LeftRelease LeftReleaseAction(uint32_t state)
{
    if ((state & kStatePickModes) == 0) {
        if ((state & kStateObjectLevel) != 0)
            return LeftRelease::EndObjectDrag;
        if ((state & (kStateVertexLevel | kStateFaceLevel)) != 0)
            return LeftRelease::Redraw;
        if ((state & kStateMaterialPen) != 0)
            return LeftRelease::MaterialPen;
        return LeftRelease::Redraw;
    }
    if ((state & kStateRoadMapPen) != 0)
        return LeftRelease::RoadMapPen;
    // The material pen is a pick mode too (its button sets the pick bit).
    if ((state & kStateMaterialPen) != 0)
        return LeftRelease::MaterialPen;
    if ((state & kStatePickMode) != 0)
        return LeftRelease::Pick;
    return LeftRelease::Redraw;
}

// [SECTION] Object drags

ts_actor* DraggableActor(const RenderEngine& engine, uint32_t mask)
{
    const SelectionSet* set = engine.GetSelection(kSelectionObjects);
    if (set == nullptr || set->count != 1)
        return nullptr;
    auto* actor = static_cast<ts_actor*>(set->values[0]);
    if (actor == nullptr)
        return nullptr;
    if (IsInternalActor(actor))
        return (GetInternalTypeCode(actor) & mask) == 0 ? actor : nullptr;
    if (CWorldObject::OfActor(actor) == nullptr || MovesLockedObject(actor))
        return nullptr;
    return actor;
}

ObjectDragStart BeginObjectDrag(CTrellikDoc* document, RenderEngine& engine, uint32_t state,
                                uint32_t mouseFlags, ts_actor* camera, const ts_pixelmap* buffer,
                                ViewMouseDrag& drag, ArcballState& arcball)
{
    const ObjectDragStart start = ChooseDragActor(document, engine, state, mouseFlags, drag);
    ts_actor* actor = start.actor;
    if (actor == nullptr)
        return start;
    DragState& mouse = TheDragState();
    mouse.dragActor = actor;

    if ((state & kStateRotate) != 0) {
        RenderEngine::SetStateFlags((state & ~kOtherLevels) | kStateObjectLevel);
        if ((state & kStateRotateFirst) != 0) {
            if (IsPerspective(camera)) {
                arcball.Init();
                arcball.Place(ts_quat{0, 0, 0, 1}, kArcballRadius);
                arcball.BeginDrag();
                arcball.baseMatrix = PlacementOf(actor);
                drag.arcballPosition = PositionOf(actor);
            } else {
                MouseAtActorOrigin(actor, camera, buffer, mouse.viewportX, mouse.viewportY,
                                   &drag.rotateGrabPoint);
                drag.startMatrix = PlacementOf(actor);
            }
        }
    } else if ((state & kStateTranslate) != 0) {
        drag.grabOffset = ActorGrabOffset(actor, camera, buffer, mouse.viewportX, mouse.viewportY);
    } else if ((state & kStateScale) != 0) {
        MouseAtActorOrigin(actor, camera, buffer, mouse.viewportX, mouse.viewportY,
                           &drag.scaleGrabPoint);
    }
    return start;
}

DragMove DragObjectMove(CTrellikDoc* document, RenderEngine& engine, uint32_t state,
                        ts_actor* camera, const ts_pixelmap* buffer, int32_t x, int32_t y,
                        int32_t dx, int32_t dy, ViewMouseDrag& drag, ArcballState& arcball)
{
    DragMove move;
    ts_actor* actor = TheDragState().dragActor;
    if (actor == nullptr || (state & kTools) == 0)
        return move;
    if (drag.scene.active)
        return DragSceneMove(document, engine, state, actor, camera, buffer, x, y, dx, dy, drag,
                             arcball);
    // A drag changes what the document saves (the editor's own markers aside): the frame asks
    // to save it before the document is cleared.
    if (document != nullptr && !IsInternalActor(actor))
        document->MarkActorChanged(actor);
    move.drawFast = true;
    RunToolSteps(
        engine, state, actor, camera, buffer, x, y, dx, dy, drag, arcball,
        [&](const DragStep& step, uint16_t) { move.redraw |= FinishDragStep(actor, step); });
    return move;
}

bool EndObjectDrag(RenderEngine& engine, uint32_t state, ViewMouseDrag& drag, ArcballState& arcball)
{
    if ((state & kStateRotate) != 0 && (state & kStateTranslate) == 0 &&
        (state & kStateRotateFirst) != 0)
        arcball.EndDrag();
    ts_actor* actor = TheDragState().dragActor;
    if (!drag.temporarySelection || actor == nullptr)
        return false;
    EditObjectSelection(engine, kSelectionObjects | kSelectionRemove, actor);
    drag.temporarySelection = false;
    return true;
}

// [SECTION] Vertex drags

bool BeginVertexDrag(RenderEngine& engine, ts_actor* camera, const ts_pixelmap* buffer, int32_t x,
                     int32_t y, ViewMouseDrag& drag)
{
    const SelectionSet* set = engine.GetSelection(kSelectionVertices);
    if (set == nullptr || set->count == 0 || set->model == nullptr || set->actor == nullptr ||
        set->indices[0] >= set->model->nvertices)
        return false;
    int32_t vx = x, vy = y;
    if (engine.ToViewportPoint(&vx, &vy) == 0)
        return false;
    GrabSelectedVertices(set, camera, buffer, vx, vy, &drag.grabOffset);
    return true;
}

DragMove DragVerticesMove(CTrellikDoc* document, RenderEngine& engine, ts_actor* camera,
                          const ts_pixelmap* buffer, const ViewMouseDrag& drag)
{
    const SelectionSet* set = engine.GetSelection(kSelectionVertices);
    if (document != nullptr) {
        // The vertices moved are those of the vertex selection's model.
        if (set != nullptr && set->model != nullptr)
            document->MarkModelChanged(set->model);
        else
            document->SetModifiedFlag(1);
    }
    const DragState& mouse = TheDragState();
    DragMove move;
    move.drawFast = true;
    move.redraw = FinishDragStep(nullptr, MoveSelectedVertices(set, camera, buffer, mouse.viewportX,
                                                               mouse.viewportY, drag.grabOffset));
    return move;
}

// [SECTION] Pens

bool MapRoadAt(CTrellikDoc* document, RenderEngine& engine, int32_t x, int32_t y, RoadMapPen& pen)
{
    engine.SetActiveViewportAt(x, y);
    const uint32_t active = engine.GetActiveViewport();
    ts_actor* camera = engine.GetViewportCamera(active, nullptr);
    ts_pixelmap* buffer = engine.GetViewportBuffer(active);
    int32_t vx = x, vy = y;
    if (camera == nullptr || buffer == nullptr || engine.ToViewportPoint(&vx, &vy) == 0)
        return false;
    FreePickResults();
    const PickResult* picked =
        PickScene(kPickEdges, engine.GetWorld(), camera, buffer, vx, vy, 0, 0);
    CMaterialObject* material = document != nullptr ? document->GetRecentMaterial(-1) : nullptr;
    uint32_t adjacent = 0;
    bool mapped = false;
    // The pen's memory is of the very object it mapped in: a model at the same address drawn by
    // none of that object's actors is another model.
    if (const CWorldObject* object = pen.object.Get();
        pen.model != nullptr && (object == nullptr || !DrawsModel(object->GetActor(), pen.model)))
        pen.model = nullptr;
    if (picked != nullptr && picked->model != nullptr && picked->actor != nullptr &&
        picked->face < picked->model->nfaces && material != nullptr &&
        FindAdjacentFace(picked->model, uint16_t(picked->face), uint8_t(picked->edge), &adjacent) ==
            0 &&
        MapRoadFacePair(picked->actor, picked->model, uint16_t(picked->face), uint16_t(adjacent),
                        material->GetMaterial(), &pen.model, &pen.faceA, &pen.faceB,
                        &pen.rotation)) {
        document->MarkModelChanged(picked->model);
        pen.object = WorldObjectRef(HoldingObject(picked->actor));
        mapped = true;
    }
    FreePickResults();
    return mapped;
}

CMaterialObject* PickMaterialAt(CTrellikDoc* document, RenderEngine& engine, int32_t x, int32_t y)
{
    engine.SetActiveViewportAt(x, y);
    int32_t vx = x, vy = y;
    if (engine.ToViewportPoint(&vx, &vy) == 0)
        return nullptr;
    ts_material* material = engine.PickItemAt(engine.GetActiveViewport(), vx, vy);
    if (material == nullptr || material->user == nullptr || document == nullptr)
        return nullptr;
    // Only a live item of the document's material tree becomes current.
    CMaterialObject* item = CMaterialObject::FromUser(material->user);
    if (item == nullptr || document->SelectMaterial(item) == 0)
        return nullptr;
    return item;
}
