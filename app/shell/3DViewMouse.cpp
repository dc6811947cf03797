// C3DView: the mouse. Picking (a point on release, or a dragged rectangle), the two pens, the
// object drags (translation and rotation recorded on the undo stack, scaling applied directly),
// vertex drags, fast drawing while dragging, and the trackball. The maths of the points and of
// each drag step are in app/render/ViewDrag.h; here the events choose what to do, the undo records
// are made and the viewports redrawn.
#include "app/shell/3DView.h"

#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/EditorPicking.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/SceneRender.h"
#include "app/glue/SelectionSet.h"
#include "app/render/EditLevel.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "app/render/ViewDrag.h"
#include "app/shell/MainFrm.h"

#include <QRubberBand>

#include <cstdlib>

namespace {

// A pick-mode drag becomes a rectangle once it is more than this many pixels wide or high.
constexpr int kRubberBandThreshold = 4;
// Masks of GetDraggableActor: the internal type bits that forbid each tool.
constexpr uint32_t kDragMaskTranslate = 0x80;
constexpr uint32_t kDragMaskRotate = 0x40;
constexpr uint32_t kDragMaskScale = 0x100;

// Records a drag step on the undo stack; the push carries the change out.
void PushTransformStep(ts_actor* actor, uint16_t flags, const ts_matrix34& change)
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
    PushUndoRecord(record);
}

// Whether a drag of the actor would move a locked object: the actor's own object is locked, or an
// object below it is (a group or the scene's root carries its children along).
bool MovesLockedObject(const ts_actor* actor)
{
    const auto* node = static_cast<const CWorldObject*>(actor->user);
    return CWorldObject::IsLive(node) && node->GetActor() == actor && node->HoldsLockedObject();
}

} // namespace

// [SECTION] Points

void C3DView::TrackMouse(ts_actor* world, ts_actor* camera, uint32_t kind, ts_pixelmap* buffer,
                         int32_t x, int32_t y)
{
    ::TrackMouse(*m_engine, world, camera, kind, buffer, x, y);
}

// [SECTION] Which actor moves

ts_actor* C3DView::GetDraggableActor(uint32_t mask)
{
    const SelectionSet* set = m_engine->GetSelection(kSelectionObjects);
    if (set == nullptr || set->count != 1)
        return nullptr;
    auto* actor = static_cast<ts_actor*>(set->values[0]);
    if (actor == nullptr)
        return nullptr;
    if (IsInternalActor(actor))
        return (GetInternalTypeCode(actor) & mask) == 0 ? actor : nullptr;
    auto* node = static_cast<CWorldObject*>(actor->user);
    if (!CWorldObject::IsLive(node) || node->GetActor() != actor || MovesLockedObject(actor))
        return nullptr;
    return actor;
}

bool C3DView::IsObjectSelected(ts_actor* actor) const
{
    const SelectionSet* set = m_engine->GetSelection(kSelectionObjects);
    if (set == nullptr)
        return false;
    SelectionQuery query = {};
    query.flags = kFindForwards;
    query.value = actor;
    return FindInSelectionSet(set, &query) != 0;
}

void C3DView::AddActorToSelection(ts_actor* actor)
{
    SelectionSet* items = AllocSelectionSet(kSelectActors, 1);
    if (items == nullptr)
        return;
    SelectionItem item = {};
    item.value = actor;
    AddToSelectionSet(items, &item);
    m_engine->EditSelection(kSelectionObjects | kSelectionAdd, items);
    FreeSelectionSet(items);
}

// [SECTION] Fast drawing

int C3DView::BeginFastDraw()
{
    return m_fastDraw.Begin(m_document != nullptr ? m_document->GetRootWorldObject() : nullptr,
                            RenderEngine::GetStateFlags());
}

int C3DView::EndFastDraw()
{
    return m_fastDraw.End(m_document != nullptr ? m_document->GetRootWorldObject() : nullptr,
                          RenderEngine::GetStateFlags());
}

// [SECTION] Button press

void C3DView::OnLButtonDown(uint32_t flags, QPoint point)
{
    if (m_engine == nullptr)
        return;
    DragState& drag = TheDragState();
    // A press starts afresh: an actor of an earlier drag may be gone by now.
    drag.dragActor = nullptr;
    m_temporarySelection = 0;
    m_engine->SetActiveViewportAt(point.x(), point.y());
    uint32_t vertices = 0;
    m_engine->GetSelectionCounts(nullptr, nullptr, &vertices, nullptr);
    ts_actor* world = m_engine->GetWorld();
    const uint32_t state = RenderEngine::GetStateFlags();
    const uint32_t active = m_engine->GetActiveViewport();
    uint32_t kind = kViewNone;
    ts_actor* camera = m_engine->GetViewportCamera(active, &kind);
    ts_pixelmap* buffer = m_engine->GetViewportBuffer(active);
    if (camera == nullptr)
        return;
    m_lastX = m_pressX = point.x();
    m_lastY = m_pressY = point.y();

    if ((state & kStatePickModes) != 0) {
        m_pickStartX = point.x();
        m_pickStartY = point.y();
        return;
    }
    TrackMouse(world, camera, kind, buffer, point.x(), point.y());

    if ((state & kStateObjectLevel) != 0) {
        // 1. A label under the point names its actor. The labels are those of the viewport
        // drawn last: the one under the point is drawn again so they are its own.
        ts_actor* actor = nullptr;
        RenderActive();
        if (ScreenLabel* label = FindScreenLabelAt(drag.viewportX, drag.viewportY);
            label != nullptr && label->actor != nullptr) {
            // A locked object stays where it is, however the press reaches it.
            if (MovesLockedObject(label->actor))
                return;
            actor = label->actor;
            if (!IsObjectSelected(actor)) {
                AddActorToSelection(actor);
                m_temporarySelection = 1;
            }
        }
        // 2. The selected object, when the tool may move it.
        if (actor == nullptr) {
            if ((state & kStateTranslate) != 0)
                actor = GetDraggableActor(kDragMaskTranslate);
            else if ((state & kStateRotate) != 0)
                actor = GetDraggableActor(kDragMaskRotate);
            else if ((state & kStateScale) != 0)
                actor = GetDraggableActor(kDragMaskScale);
        }
        // 3. With Ctrl, what is under the point.
        if (actor == nullptr && (flags & kMouseControl) != 0) {
            uint32_t code = kSelectionObjects | kPickToggle;
            if ((flags & kMouseShift) != 0)
                code |= kPickSkipStyle3;
            if (m_engine->PickInViewport(code, drag.hitViewport & ~kViewportOnLabel, drag.viewportX,
                                         drag.viewportY, -1, -1, nullptr) != 0) {
                const SelectionSet* set = m_engine->GetSelection(kSelectionObjects);
                if (set != nullptr && set->count == 1) {
                    actor = static_cast<ts_actor*>(set->values[0]);
                    if (actor != nullptr && MovesLockedObject(actor))
                        return;
                    m_temporarySelection = 1;
                }
            }
        }
        // 4. Else the whole scene (or its one object).
        if (actor == nullptr) {
            CWorldObject* root = m_document != nullptr ? m_document->GetRootWorldObject() : nullptr;
            if (root == nullptr)
                return;
            if (root->GetChildren().size() == 1)
                root = root->GetChildren()[0];
            actor = root->GetActor();
            if (actor == nullptr || MovesLockedObject(actor))
                return;
            AddActorToSelection(actor);
            m_engine->HighlightSelection(kSelectionObjects | kSelectionHighlightOn);
            m_temporarySelection = 1;
        }
        drag.dragActor = actor;

        if ((state & kStateRotate) != 0) {
            // Rotation works on objects.
            uint32_t f = state & ~(kStateLevelC | kStateFaceLevel | kStateVertexLevel |
                                   kStateEdgeLevel | kStateLevelM);
            f |= kStateObjectLevel;
            RenderEngine::SetStateFlags(f);
            if ((state & kStateRotateFirst) != 0) {
                const auto* data = static_cast<const ts_camera*>(camera->type_data);
                if (data != nullptr && data->type == TS_CAMERA_PERSPECTIVE) {
                    ArcballInit();
                    ArcballPlace(ts_quat{0, 0, 0, 1}, kArcballRadius);
                    ArcballBeginDrag();
                    m_arcball.baseMatrix = PlacementOf(actor);
                    m_arcballPosition = PositionOf(actor);
                } else {
                    MouseAtActorOrigin(actor, camera, buffer, drag.viewportX, drag.viewportY,
                                       &m_rotateGrabPoint);
                    m_startMatrix = PlacementOf(actor);
                }
            }
        } else if ((state & kStateTranslate) != 0) {
            m_grabOffset = ActorGrabOffset(actor, camera, buffer, drag.viewportX, drag.viewportY);
        } else if ((state & kStateScale) != 0) {
            MouseAtActorOrigin(actor, camera, buffer, drag.viewportX, drag.viewportY,
                               &m_scaleGrabPoint);
        }
        return;
    }

    if ((state & kStateTranslate) != 0 && (state & kStateVertexLevel) != 0 && vertices != 0) {
        const SelectionSet* set = m_engine->GetSelection(kSelectionVertices);
        if (set == nullptr || set->count == 0 || set->model == nullptr || set->actor == nullptr ||
            set->indices[0] >= set->model->nvertices)
            return;
        int32_t vx = point.x(), vy = point.y();
        if (m_engine->ToViewportPoint(&vx, &vy) == 0)
            return;
        GrabSelectedVertices(set, camera, buffer, vx, vy, &m_grabOffset);
    }
}

void C3DView::OnRButtonDown(uint32_t, QPoint point)
{
    if (m_engine == nullptr)
        return;
    if (const CMainFrame* frame = GetParentFrame();
        frame != nullptr && frame->IsManualMappingOpen())
        return;
    m_engine->SetActiveViewportAt(point.x(), point.y());
    m_lastX = m_pressX = point.x();
    m_lastY = m_pressY = point.y();
}

// [SECTION] Mouse move

void C3DView::OnMouseMove(uint32_t flags, QPoint point)
{
    if (m_engine == nullptr)
        return;
    CMainFrame* frame = GetParentFrame();
    if (frame != nullptr && frame->GetActiveView() != this)
        frame->SetActiveView(this);
    if (m_engine->Is3DfxActive())
        RenderAll();

    ts_actor* world = m_engine->GetWorld();
    const uint32_t state = RenderEngine::GetStateFlags();
    const uint32_t active = m_engine->GetActiveViewport();
    uint32_t kind = kViewNone;
    ts_actor* camera = m_engine->GetViewportCamera(active, &kind);
    if (camera == nullptr)
        return;
    ts_pixelmap* buffer = m_engine->GetViewportBuffer(active);
    uint32_t vertices = 0;
    m_engine->GetSelectionCounts(nullptr, nullptr, &vertices, nullptr);
    TrackMouse(world, camera, kind, buffer, point.x(), point.y());
    // The drags work in the viewport under the point.
    camera = m_engine->GetViewportCamera(m_engine->GetActiveViewport(), &kind);
    buffer = m_engine->GetViewportBuffer(m_engine->GetActiveViewport());
    DragState& drag = TheDragState();
    if (frame != nullptr)
        frame->SetCoordinateText(drag.mouseWorld);

    const bool left = (flags & kMouseLeft) != 0;
    if ((state & kStatePickModes) != 0) {
        if (left && !(frame != nullptr && frame->IsManualMappingOpen()) &&
            (std::abs(point.x() - m_pickStartX) > kRubberBandThreshold ||
             std::abs(point.y() - m_pickStartY) > kRubberBandThreshold)) {
            // The rectangle follows the mouse until the release picks inside it.
            m_rubberBanding = true;
            m_rubberBand->setGeometry(QRect(QPoint(m_pressX, m_pressY), point).normalized());
            m_rubberBand->show();
        }
        m_lastX = point.x();
        m_lastY = point.y();
        return;
    }

    if (camera == nullptr) {
        m_lastX = point.x();
        m_lastY = point.y();
        return;
    }
    if ((state & kStateObjectLevel) != 0 && left && drag.dragActor != nullptr) {
        // A drag changes what the document saves (the editor's own markers aside): the frame
        // asks to save it before the document is cleared.
        if ((state & (kStateTranslate | kStateScale | kStateRotate)) != 0 &&
            m_document != nullptr && !IsInternalActor(drag.dragActor))
            m_document->MarkActorChanged(drag.dragActor);
        if ((state & kStateTranslate) != 0)
            DragTranslate(camera, buffer, state);
        if ((state & kStateScale) != 0)
            DragScale(point, state);
        if ((state & kStateRotate) != 0)
            DragRotate(camera, buffer, point, state);
    } else if ((state & kStateVertexLevel) != 0 && left && vertices != 0 &&
               (state & kStateTranslate) != 0) {
        if (m_document != nullptr) {
            // The vertices moved are those of the vertex selection's model.
            const SelectionSet* set = m_engine->GetSelection(kSelectionVertices);
            if (set != nullptr && set->model != nullptr)
                m_document->MarkModelChanged(set->model);
            else
                m_document->SetModifiedFlag(1);
        }
        DragVertices(camera, buffer);
    }
    m_lastX = point.x();
    m_lastY = point.y();
}

void C3DView::FinishDragStep(ts_actor* actor, const DragStep& step)
{
    switch (step.kind) {
    case DragStep::Kind::None:
        return;
    case DragStep::Kind::Translation:
        PushTransformStep(actor, kUndoTranslation | kUndoComposeMode, step.change);
        break;
    case DragStep::Kind::Rotation:
        PushTransformStep(actor, kUndoRotation | kUndoComposeMode, step.change);
        break;
    case DragStep::Kind::Applied:
        break;
    }
    RenderActive();
}

void C3DView::DragTranslate(ts_actor* camera, ts_pixelmap* buffer, uint32_t state)
{
    BeginFastDraw();
    const DragState& drag = TheDragState();
    FinishDragStep(drag.dragActor, TranslateStep(drag.dragActor, camera, buffer, drag.viewportX,
                                                 drag.viewportY, state, &m_grabOffset));
}

void C3DView::DragScale(QPoint point, uint32_t state)
{
    BeginFastDraw();
    ts_actor* actor = TheDragState().dragActor;
    FinishDragStep(actor, ScaleStep(actor, point.x() - m_lastX, point.y() - m_lastY, state));
}

void C3DView::DragRotate(ts_actor* camera, ts_pixelmap* buffer, QPoint point, uint32_t state)
{
    BeginFastDraw();
    const DragState& drag = TheDragState();
    ts_actor* actor = drag.dragActor;
    if ((state & kStateRotateFirst) == 0) {
        FinishDragStep(actor,
                       RollingBallStep(actor, point.x() - m_lastX, point.y() - m_lastY, state));
        return;
    }
    const auto* data = static_cast<const ts_camera*>(camera->type_data);
    if (data != nullptr && data->type == TS_CAMERA_PERSPECTIVE) {
        ArcballMouse(point.x(), point.y());
        FinishDragStep(actor, TrackballStep(actor, m_arcball, m_arcballPosition));
    } else {
        FinishDragStep(actor, ParallelTurnStep(actor, camera, buffer, drag.viewportX,
                                               drag.viewportY, m_rotateGrabPoint, m_startMatrix));
    }
}

void C3DView::DragVertices(ts_actor* camera, ts_pixelmap* buffer)
{
    BeginFastDraw();
    const DragState& drag = TheDragState();
    const SelectionSet* set = m_engine->GetSelection(kSelectionVertices);
    FinishDragStep(nullptr, MoveSelectedVertices(set, camera, buffer, drag.viewportX,
                                                 drag.viewportY, m_grabOffset));
}

// [SECTION] Button release

void C3DView::OnLButtonUp(uint32_t flags, QPoint point)
{
    if (m_engine == nullptr)
        return;
    CMainFrame* frame = GetParentFrame();
    if (frame != nullptr && frame->IsManualMappingOpen())
        return;
    m_engine->SetActiveViewportAt(point.x(), point.y());
    const uint32_t active = m_engine->GetActiveViewport();
    const uint32_t state = RenderEngine::GetStateFlags();
    if (m_engine->GetViewportCamera(active, nullptr) == nullptr)
        return;
    EndFastDraw();
    const QPoint press(m_pressX, m_pressY);

    if ((state & kStatePickModes) == 0) {
        if ((state & kStateObjectLevel) != 0) {
            if ((state & kStateRotate) != 0 && (state & kStateTranslate) == 0 &&
                (state & kStateRotateFirst) != 0)
                ArcballEndDrag();
            ts_actor* actor = TheDragState().dragActor;
            if (m_temporarySelection != 0 && actor != nullptr) {
                SelectionSet* items = AllocSelectionSet(kSelectActors, 1);
                if (items != nullptr) {
                    SelectionItem item = {};
                    item.value = actor;
                    AddToSelectionSet(items, &item);
                    m_engine->EditSelection(kSelectionObjects | kSelectionRemove, items);
                    FreeSelectionSet(items);
                }
                m_temporarySelection = 0;
            }
            RenderAll();
        } else if ((state & (kStateVertexLevel | kStateFaceLevel)) != 0) {
            RenderAll();
        } else if ((state & kStateMaterialPen) != 0) {
            PickMaterialAt(press);
        } else {
            RenderAll();
        }
        return;
    }

    if ((state & kStateRoadMapPen) != 0) {
        RoadMapAt(press);
        return;
    }
    // The material pen is a pick mode too (its button sets the pick bit).
    if ((state & kStateMaterialPen) != 0) {
        PickMaterialAt(press);
        return;
    }
    if ((state & kStatePickMode) != 0) {
        PickAt(press, flags);
        return;
    }
    RenderAll();
}

void C3DView::PickMaterialAt(QPoint point)
{
    m_engine->SetActiveViewportAt(point.x(), point.y());
    int32_t vx = point.x(), vy = point.y();
    if (m_engine->ToViewportPoint(&vx, &vy) == 0)
        return;
    ts_material* material = m_engine->PickItemAt(m_engine->GetActiveViewport(), vx, vy);
    if (material == nullptr || material->user == nullptr || m_document == nullptr)
        return;
    // Only a live item of the document's material tree becomes current.
    CMaterialObject* item = CMaterialObject::FromUser(material->user);
    if (item == nullptr || m_document->SelectMaterial(item) == 0)
        return;
    if (CMainFrame* frame = GetParentFrame())
        frame->SetMaterialStatusText(item);
}

void C3DView::RoadMapAt(QPoint point)
{
    m_engine->SetActiveViewportAt(point.x(), point.y());
    const uint32_t active = m_engine->GetActiveViewport();
    ts_actor* camera = m_engine->GetViewportCamera(active, nullptr);
    ts_pixelmap* buffer = m_engine->GetViewportBuffer(active);
    int32_t vx = point.x(), vy = point.y();
    if (camera == nullptr || buffer == nullptr || m_engine->ToViewportPoint(&vx, &vy) == 0)
        return;
    FreePickResults();
    const PickResult* picked =
        PickScene(kPickEdges, m_engine->GetWorld(), camera, buffer, vx, vy, 0, 0);
    CMaterialObject* material = m_document != nullptr ? m_document->GetRecentMaterial(-1) : nullptr;
    uint32_t adjacent = 0;
    if (picked != nullptr && picked->model != nullptr && picked->actor != nullptr &&
        picked->face < picked->model->nfaces && material != nullptr &&
        FindAdjacentFace(picked->model, uint16_t(picked->face), uint8_t(picked->edge), &adjacent) ==
            0) {
        if (MapRoadFacePair(picked->actor, picked->model, uint16_t(picked->face),
                            uint16_t(adjacent), material->GetMaterial(), &m_roadMapModel,
                            &m_roadMapFaceA, &m_roadMapFaceB, &m_roadMapRotation)) {
            if (m_document != nullptr)
                m_document->MarkModelChanged(picked->model);
            RenderAll();
        }
    }
    FreePickResults();
}

void C3DView::PickAt(QPoint point, uint32_t flags)
{
    const uint32_t kind =
        SelectionKindOfLevel(RenderEngine::GetStateFlags(), kPickAtLevels, kPickAtNoLevel);
    uint32_t code = kind | ((flags & kMouseControl) != 0 ? kPickCycle : kPickToggle);
    m_engine->HighlightSelection(kind | kSelectionHighlightOn);
    m_engine->SetActiveViewportAt(point.x(), point.y());
    int32_t vx = point.x(), vy = point.y();
    if (m_engine->ToViewportPoint(&vx, &vy) == 0)
        return;
    if ((flags & kMouseShift) != 0)
        code |= kPickSkipStyle3;
    CSelectionHint hint;
    if (m_engine->PickInViewport(code | kPickFillHint, m_engine->GetActiveViewport(), vx, vy, -1,
                                 -1, &hint) != 0 &&
        hint.GetKind() != kHintNothingPicked) {
        if (m_document != nullptr)
            m_document->UpdateAllViews(this, Hint::SelectionChanged, &hint);
        RenderAll();
    }
}

void C3DView::PickRectangle(QPoint from, QPoint to)
{
    if (m_engine == nullptr)
        return;
    const uint32_t state = RenderEngine::GetStateFlags();
    const uint32_t active = m_engine->GetActiveViewport();
    int32_t x1 = from.x(), y1 = from.y(), x2 = to.x(), y2 = to.y();
    m_engine->ToViewportPoint(&x1, &y1);
    m_engine->ToViewportPoint(&x2, &y2);
    m_engine->ClampToViewport(active, &x1, &y1);
    m_engine->ClampToViewport(active, &x2, &y2);
    const uint32_t kind = SelectionKindOfLevel(state, kPickRectangleLevels);
    if (kind == 0)
        return;
    CSelectionHint hint;
    if (m_engine->PickInViewport(kind | kPickFillHint | kSelectionAdd, active, x1, y1, x2, y2,
                                 &hint) != 0 &&
        hint.GetKind() != kHintNothingPicked) {
        if (m_document != nullptr)
            m_document->UpdateAllViews(this, Hint::SelectionChanged, &hint);
        RenderAll();
    }
}

// [SECTION] Arcball

void C3DView::ArcballInit()
{
    m_arcball.Init();
}

void C3DView::ArcballPlace(const ts_quat& centre, float radius)
{
    m_arcball.Place(centre, radius);
}

void C3DView::ArcballMouse(int32_t x, int32_t y)
{
    int32_t vx = x, vy = y;
    m_engine->ToViewportPoint(&vx, &vy);
    m_arcball.Mouse(vx, vy, m_engine->GetViewportBuffer(m_engine->GetActiveViewport()));
}

void C3DView::ArcballBeginDrag()
{
    m_arcball.BeginDrag();
}

void C3DView::ArcballEndDrag()
{
    m_arcball.EndDrag();
}

ts_quat C3DView::MouseOnSphere(const ts_quat& point, const ts_quat& centre, float radius)
{
    return ArcballState::MouseOnSphere(point, centre, radius);
}

ts_quat C3DView::QuatFromBallPoints(const ts_quat& from, const ts_quat& to)
{
    return ArcballState::QuatFromBallPoints(from, to);
}

void C3DView::ArcballUpdate(const ts_vector3* translation)
{
    m_arcball.Update(translation);
}
