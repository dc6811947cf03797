// C3DView: the mouse. Picking (a point on release, or a dragged rectangle), the two pens, the
// object drags (translation and rotation recorded on the undo stack, scaling applied directly),
// vertex drags, fast drawing while dragging, and the trackball.
//
// Points: window points are pixels of the widget (= of the back buffer); viewport points are
// pixels from the top-left corner of the viewport under them. A mouse point "at the depth of" a
// reference point is the point under the mouse that the camera sees at the same screen depth as
// the reference, found by carrying the viewport point back through the inverse projection.
#include "app/shell/3DView.h"

#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/ActorTransforms.h"
#include "app/glue/EditorPicking.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/RoadMapping.h"
#include "app/glue/SceneRender.h"
#include "app/glue/SelectionSet.h"
#include "app/glue/VectorUtilities.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "app/shell/MainFrm.h"

#include <QRubberBand>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A pick-mode drag becomes a rectangle once it is more than this many pixels wide or high.
constexpr int kRubberBandThreshold = 4;
// Masks of GetDraggableActor: the internal type bits that forbid each tool.
constexpr uint32_t kDragMaskTranslate = 0x80;
constexpr uint32_t kDragMaskRotate = 0x40;
constexpr uint32_t kDragMaskScale = 0x100;
// Internal type bits of markers: held on an axis, and named after their position.
constexpr uint32_t kMarkerOnXAxis = 0x200;
constexpr uint32_t kMarkerOnYAxis = 0x400;
constexpr uint32_t kMarkerOnZAxis = 0x800;
constexpr uint32_t kMarkerNamedByPosition = 0x20000;
constexpr uint32_t kMarkerNamedByPositionToo = 0x1;
// ApplyActorTransform mode words of the drags.
constexpr uint32_t kScaleMode = kTransformAboutCentre | 0x20 | kTransformPre;
constexpr uint32_t kTrackballMode = kTransformSet | kTransformLockRotation;
constexpr uint32_t kRollingBallMode = kTransformLockRotation | kTransformPre;
// Scale factors per move.
constexpr float kShrink = 0.95f;
constexpr float kGrow = 1.05f;
constexpr int kRollingBallRadius = 50;
// Degrees to engine angle units (truncated after multiplying).
constexpr float kDegreesToAngle = 182.0f;
constexpr uint8_t kStyleEdges = TS_RSTYLE_EDGES;
constexpr uint8_t kStyleBoundingEdges = 6;

ts_vector3 Add(const ts_vector3& a, const ts_vector3& b)
{
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2]}};
}

ts_vector3 Sub(const ts_vector3& a, const ts_vector3& b)
{
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]}};
}

ts_matrix34 MatrixOf(const ts_actor* actor)
{
    ts_matrix34 m;
    TsTransformToMatrix34(&m, &actor->t);
    return m;
}

ts_vector3 PositionOf(const ts_actor* actor)
{
    const ts_matrix34 m = MatrixOf(actor);
    return {{m.m[3][0], m.m[3][1], m.m[3][2]}};
}

ts_transform MatrixTransform(const ts_matrix34& m)
{
    ts_transform t = {};
    t.type = TS_TRANSFORM_MATRIX34;
    t.t.mat = m;
    return t;
}

void PushTransformStep(ts_actor* actor, uint16_t flags, const ts_matrix34& change)
{
    UndoRecord* record = AllocUndoRecord();
    if (record == nullptr)
        return;
    record->kind = kUndoTransformStep;
    record->actor = actor;
    record->flags = flags;
    record->newTransform = MatrixTransform(change);
    record->redo = nullptr;
    record->undo = nullptr;
    record->context = nullptr;
    PushUndoRecord(record);
}

bool IsFinite(const ts_vector3& v)
{
    return std::isfinite(v.v[0]) && std::isfinite(v.v[1]) && std::isfinite(v.v[2]);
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

bool C3DView::MouseAtDepth(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer, int32_t vx,
                           int32_t vy, const ts_vector3& reference, ts_vector3* out)
{
    if (actor == nullptr || camera == nullptr || buffer == nullptr)
        return false;
    const float ox = buffer->origin_x, oy = buffer->origin_y;
    if (ox <= 0 || oy <= 0)
        return false;
    ts_matrix4 toScreen, fromScreen;
    if (TsActorToScreenMatrix4(&toScreen, actor, camera) == 0)
        return false;
    if (TsMatrix4Inverse(&fromScreen, &toScreen) == 0)
        return false;
    ts_vector4 s;
    TsMatrix4ApplyP(&s, &reference, &toScreen);
    const float nx = (float(vx) - ox) / ox;
    const float ny = (float(vy) - oy) / -oy;
    const ts_vector4 screen = {{nx * s.v[3], ny * s.v[3], s.v[2], s.v[3]}};
    ts_vector4 q;
    TsMatrix4Apply(&q, &screen, &fromScreen);
    *out = {{q.v[0], q.v[1], q.v[2]}};
    return IsFinite(*out);
}

bool C3DView::MouseAtActorOrigin(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer,
                                 int32_t vx, int32_t vy, ts_vector3* out)
{
    ts_vector3 local;
    if (!MouseAtDepth(actor, camera, buffer, vx, vy, ts_vector3{{0, 0, 0}}, &local))
        return false;
    const ts_matrix34 m = MatrixOf(actor);
    TsMatrix34ApplyP(out, &local, &m);
    return true;
}

void C3DView::TrackMouse(ts_actor* world, ts_actor* camera, uint32_t kind, ts_pixelmap* buffer,
                         int32_t x, int32_t y)
{
    DragState& drag = TheDragState();
    drag.previousX = drag.lastX;
    drag.previousY = drag.lastY;
    drag.deltaX = x - drag.previousX;
    drag.deltaY = y - drag.previousY;
    drag.lastX = x;
    drag.lastY = y;

    drag.hitViewport = m_engine->HitTestViewport(x, y);
    const uint32_t bit = drag.hitViewport & ~kViewportOnLabel;
    if (bit != 0 && bit != m_engine->GetActiveViewport()) {
        m_engine->SetActiveViewport(bit);
        // The point is read in the viewport it is in, through that viewport's camera.
        camera = m_engine->GetViewportCamera(bit, &kind);
        buffer = m_engine->GetViewportBuffer(bit);
    }

    int32_t vx = x, vy = y;
    m_engine->ToViewportPoint(&vx, &vy);
    drag.viewportX = vx;
    drag.viewportY = vy;

    // The mouse in the world: the viewport point on the screen plane, carried back into the
    // world actor's space and through its placement.
    if (world == nullptr || camera == nullptr || buffer == nullptr || buffer->origin_x <= 0 ||
        buffer->origin_y <= 0)
        return;
    ts_matrix4 toScreen, fromScreen;
    if (TsActorToScreenMatrix4(&toScreen, world, camera) == 0 ||
        TsMatrix4Inverse(&fromScreen, &toScreen) == 0)
        return;
    const ts_vector3 origin = {{0, 0, 0}};
    ts_vector4 s;
    TsMatrix4ApplyP(&s, &origin, &toScreen);
    const float ox = buffer->origin_x, oy = buffer->origin_y;
    const float nx = (float(vx) - ox) / ox, ny = (float(vy) - oy) / -oy;
    const ts_vector4 screen = {{nx * s.v[3], ny * s.v[3], 0, 1}};
    ts_vector4 q;
    TsMatrix4Apply(&q, &screen, &fromScreen);
    const ts_vector3 local = {{q.v[0], q.v[1], q.v[2]}};
    const ts_matrix34 m = MatrixOf(world);
    TsMatrix34ApplyP(&drag.mouseWorld, &local, &m);

    const auto* data = static_cast<const ts_camera*>(camera->type_data);
    if (data == nullptr)
        return;
    if (data->type == TS_CAMERA_PERSPECTIVE) {
        drag.mouseWorld = {{0, 0, 0}};
    } else if (data->type == TS_CAMERA_PARALLEL_PLAIN) {
        switch (kind) {
        case kViewRight:
        case kViewLeft:
            drag.mouseWorld.v[0] = 0;
            break;
        case kViewTop:
        case kViewBottom:
            drag.mouseWorld.v[1] = 0;
            break;
        case kViewFront:
        case kViewBack:
            drag.mouseWorld.v[2] = 0;
            break;
        default:
            break;
        }
    }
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
    const uint32_t flags = RenderEngine::GetStateFlags();
    CWorldObject* root = m_document != nullptr ? m_document->GetRootWorldObject() : nullptr;
    if (m_fastDrawActive != 0 || (flags & kStateDragNormal) != 0 || root == nullptr)
        return 0;
    m_fastDrawActive = 1;
    m_savedRenderStyle = root->GetRenderStyle();
    // Each object keeps its own style for the way back.
    m_savedStyles.clear();
    std::vector<CWorldObject*> pending = {root};
    while (!pending.empty()) {
        CWorldObject* node = pending.back();
        pending.pop_back();
        m_savedStyles.emplace_back(node, node->GetRenderStyle());
        for (CWorldObject* child : node->GetChildren())
            pending.push_back(child);
    }
    if ((flags & kStateDragWireframe) != 0) {
        root->SetRenderStyle(kStyleEdges);
        return 1;
    }
    if ((flags & kStateDragBoxes) != 0) {
        root->SetRenderStyle(kStyleBoundingEdges);
        return 1;
    }
    return 0;
}

int C3DView::EndFastDraw()
{
    const uint32_t flags = RenderEngine::GetStateFlags();
    CWorldObject* root = m_document != nullptr ? m_document->GetRootWorldObject() : nullptr;
    if (m_fastDrawActive == 0 || (flags & kStateDragNormal) != 0 || root == nullptr)
        return 0;
    m_fastDrawActive = 0;
    root->SetRenderStyle(uint8_t(m_savedRenderStyle));
    for (const auto& [node, style] : m_savedStyles)
        if (CWorldObject::IsLive(node) && node->GetActor() != nullptr && style >= 0)
            node->GetActor()->render_style = uint8_t(style);
    m_savedStyles.clear();
    return 1;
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
                    m_arcball.baseMatrix = MatrixOf(actor);
                    m_arcballPosition = PositionOf(actor);
                } else {
                    MouseAtActorOrigin(actor, camera, buffer, drag.viewportX, drag.viewportY,
                                       &m_rotateGrabPoint);
                    m_startMatrix = MatrixOf(actor);
                }
            }
        } else if ((state & kStateTranslate) != 0) {
            ts_vector3 mouse;
            if (MouseAtActorOrigin(actor, camera, buffer, drag.viewportX, drag.viewportY, &mouse))
                m_grabOffset = Sub(PositionOf(actor), mouse);
            else
                m_grabOffset = {{0, 0, 0}};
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
        const ts_vector3& first = set->model->vertices[set->indices[0]].p;
        ts_vector3 mouse;
        if (MouseAtDepth(set->actor, camera, buffer, vx, vy, first, &mouse))
            m_grabOffset = Sub(first, mouse);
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
            m_document->SetModifiedFlag(1);
        if ((state & kStateTranslate) != 0)
            DragTranslate(camera, buffer, state);
        if ((state & kStateScale) != 0)
            DragScale(point, state);
        if ((state & kStateRotate) != 0)
            DragRotate(camera, buffer, point, state);
    } else if ((state & kStateVertexLevel) != 0 && left && vertices != 0 &&
               (state & kStateTranslate) != 0) {
        if (m_document != nullptr)
            m_document->SetModifiedFlag(1);
        DragVertices(camera, buffer);
    }
    m_lastX = point.x();
    m_lastY = point.y();
}

void C3DView::RenameMarker(ts_actor* actor)
{
    const uint32_t code = GetInternalTypeCode(actor);
    if ((code & kMarkerNamedByPosition) == 0 || (code & kMarkerNamedByPositionToo) == 0)
        return;
    const ts_vector3 position = PositionOf(actor);
    char name[128];
    std::snprintf(name, sizeof name, "X %.3f, Y %.3f, Z %.3f", double(position.v[0]),
                  double(position.v[1]), double(position.v[2]));
    std::string identifier;
    MakeInternalIdentifier(identifier, code, int32_t(GetInternalSubIndex(actor)), name);
    if (actor->identifier != nullptr)
        TsResFree(actor->identifier);
    actor->identifier = TsResStrDup(actor, identifier.c_str());
}

void C3DView::DragTranslate(ts_actor* camera, ts_pixelmap* buffer, uint32_t state)
{
    BeginFastDraw();
    DragState& drag = TheDragState();
    ts_actor* actor = drag.dragActor;
    ts_vector3 v;
    if (!MouseAtActorOrigin(actor, camera, buffer, drag.viewportX, drag.viewportY, &v))
        return;
    const ts_matrix34 placement = MatrixOf(actor);
    const ts_vector3 position = {{placement.m[3][0], placement.m[3][1], placement.m[3][2]}};
    ts_vector3& g = m_grabOffset;

    if (IsInternalActor(actor)) {
        const uint32_t code = GetInternalTypeCode(actor);
        if ((code & kMarkerOnXAxis) != 0)
            v.v[1] = v.v[2] = g.v[1] = g.v[2] = 0;
        if ((code & kMarkerOnYAxis) != 0)
            v.v[0] = v.v[2] = g.v[0] = g.v[2] = 0;
        if ((code & kMarkerOnZAxis) != 0)
            v.v[0] = v.v[1] = g.v[0] = g.v[1] = 0;
        RenameMarker(actor);
    }

    // Axis locks: the first row that matches holds the other components where they are.
    const bool x = (state & kStateAxisX) != 0, y = (state & kStateAxisY) != 0,
               z = (state & kStateAxisZ) != 0;
    auto hold = [&](int k) { v.v[k] = position.v[k] - g.v[k]; };
    if (x && y) {
        hold(2);
    } else if (x && z) {
        hold(1);
    } else if (y && z) {
        hold(0);
    } else if (x) {
        hold(1);
        hold(2);
    } else if (y) {
        hold(0);
        hold(2);
    } else if (z) {
        hold(0);
        hold(1);
    }

    // The step composes before the placement, in the actor's own axes: the move in the parent's
    // axes is carried back through the placement's linear part so the actor lands where the
    // mouse is also when it is turned or scaled.
    ts_vector3 move = Sub(Add(v, g), position);
    ts_matrix34 linear = placement, inverse;
    linear.m[3][0] = linear.m[3][1] = linear.m[3][2] = 0;
    if (TsMatrix34Inverse(&inverse, &linear) != 0) {
        ts_vector3 local;
        TsMatrix34ApplyV(&local, &move, &inverse);
        move = local;
    }
    ts_matrix34 step;
    TsMatrix34Identity(&step);
    step.m[3][0] = move.v[0];
    step.m[3][1] = move.v[1];
    step.m[3][2] = move.v[2];
    PushTransformStep(actor, kUndoTranslation | kUndoComposeMode, step);
    RenderActive();
}

void C3DView::DragScale(QPoint point, uint32_t state)
{
    BeginFastDraw();
    ts_actor* actor = TheDragState().dragActor;
    if (IsInternalActor(actor))
        RenameMarker(actor);
    const float f = point.x() < m_lastX || point.y() > m_lastY ? kShrink : kGrow;
    const bool x = (state & kStateAxisX) != 0, y = (state & kStateAxisY) != 0,
               z = (state & kStateAxisZ) != 0;
    float sx = f, sy = f, sz = f;
    if (x && y)
        sz = 1;
    else if (x && z)
        sy = 1;
    else if (y && z)
        sx = 1;
    else if (x)
        sy = sz = 1;
    else if (y)
        sx = sz = 1;
    else if (z)
        sx = sy = 1;
    ts_matrix34 scale;
    TsMatrix34Scale(&scale, sx, sy, sz);
    const ts_transform t = MatrixTransform(scale);
    ApplyActorTransform(actor, kScaleMode, &t);
    RenderActive();
}

void C3DView::DragRotate(ts_actor* camera, ts_pixelmap* buffer, QPoint point, uint32_t state)
{
    BeginFastDraw();
    DragState& drag = TheDragState();
    ts_actor* actor = drag.dragActor;
    const int dx = point.x() - m_lastX, dy = point.y() - m_lastY;
    const auto* data = static_cast<const ts_camera*>(camera->type_data);

    if ((state & kStateRotateFirst) != 0) {
        if (data != nullptr && data->type == TS_CAMERA_PERSPECTIVE) {
            ArcballMouse(point.x(), point.y());
            ArcballUpdate(nullptr);
            // The actor turns where it stands.
            ts_matrix34 result = m_arcball.resultMatrix;
            for (int k = 0; k < 3; k++)
                result.m[3][k] = m_arcballPosition.v[k];
            const ts_transform t = MatrixTransform(result);
            ApplyActorTransform(actor, kTrackballMode, &t);
        } else {
            ts_vector3 mouse;
            if (!MouseAtActorOrigin(actor, camera, buffer, drag.viewportX, drag.viewportY, &mouse))
                return;
            const ts_vector3 position = PositionOf(actor);
            const ts_vector3 from = Sub(m_rotateGrabPoint, position);
            const ts_vector3 to = Sub(mouse, position);
            const float degrees = AngleBetweenVectors(&from, &to);
            actor->t = MatrixTransform(m_startMatrix);
            ts_matrix34 turn;
            const ts_vector3 axis = {{0, 1, 0}};
            TsMatrix34Rotate(&turn, ts_angle(int32_t(degrees * kDegreesToAngle)), &axis);
            PushTransformStep(actor, kUndoRotation | kUndoComposeMode, turn);
        }
        RenderActive();
        return;
    }

    ts_matrix34 r;
    TsMatrix34RollingBall(&r, dx, -dy, kRollingBallRadius);
    const bool x = (state & kStateAxisX) != 0, y = (state & kStateAxisY) != 0,
               z = (state & kStateAxisZ) != 0;
    if ((x && y) || (x && z) || (y && z))
        return;
    if (x || y || z) {
        ts_euler euler = {};
        euler.order = TS_EULER_XYZ_S;
        TsMatrix34ToEuler(&euler, &r);
        if (x)
            TsMatrix34RotateX(&r, euler.a);
        else if (y)
            TsMatrix34RotateY(&r, euler.b);
        else
            TsMatrix34RotateZ(&r, euler.c);
    }
    if (actor->model != nullptr) {
        PushTransformStep(actor, kUndoRotation | kUndoComposeMode, r);
    } else {
        const ts_transform t = MatrixTransform(r);
        ApplyActorTransform(actor, kRollingBallMode, &t);
    }
    RenderActive();
}

void C3DView::DragVertices(ts_actor* camera, ts_pixelmap* buffer)
{
    BeginFastDraw();
    const SelectionSet* set = m_engine->GetSelection(kSelectionVertices);
    if (set == nullptr || set->count == 0 || set->actor == nullptr || set->model == nullptr)
        return;
    ts_model* model = set->model;
    if (set->indices[0] >= model->nvertices || model->vertices == nullptr)
        return;
    const DragState& drag = TheDragState();
    const ts_vector3 first = model->vertices[set->indices[0]].p;
    ts_vector3 target;
    if (!MouseAtDepth(set->actor, camera, buffer, drag.viewportX, drag.viewportY, first, &target))
        return;
    const ts_vector3 d = Sub(Add(target, m_grabOffset), first);
    for (uint32_t i = 0; i < set->count; i++)
        if (set->indices[i] < model->nvertices) {
            ts_vector3& p = model->vertices[set->indices[i]].p;
            p = Add(p, d);
        }
    TsModelUpdate(model, TS_MODU_VERTICES);
    RenderActive();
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
        ts_model* model = picked->model;
        const uint16_t faces[2] = {uint16_t(picked->face), uint16_t(adjacent)};
        SelectionSet* set = AllocSelectionSet(kSelectFaces, 2);
        if (set != nullptr) {
            for (uint16_t face : faces) {
                SelectionItem item = {};
                item.index = face;
                item.model = model;
                item.actor = picked->actor;
                AddToSelectionSet(set, &item);
            }
            UnweldSelectedFaces(model, 2, faces);
            // The same two faces of the same model turn a quarter further.
            if (model == m_roadMapModel &&
                ((faces[0] == m_roadMapFaceA && faces[1] == m_roadMapFaceB) ||
                 (faces[0] == m_roadMapFaceB && faces[1] == m_roadMapFaceA)))
                m_roadMapRotation = uint8_t((m_roadMapRotation + 1) % 4);
            m_roadMapFaceA = faces[0];
            m_roadMapFaceB = faces[1];
            m_roadMapModel = model;
            MapRoadSegment(set, kRoadMapQuad, 0, 0, ts_scalar(m_roadMapRotation), 0);
            for (uint16_t face : faces)
                if (face < model->nfaces)
                    model->faces[face].material = material->GetMaterial();
            TsModelUpdate(model, TS_MODU_VERTICES | TS_MODU_FACES);
            if (m_document != nullptr)
                m_document->SetModifiedFlag(1);
            RenderAll();
            FreeSelectionSet(set);
        }
    }
    FreePickResults();
}

void C3DView::PickAt(QPoint point, uint32_t flags)
{
    const uint32_t state = RenderEngine::GetStateFlags();
    uint32_t kind = kSelectionFaces;
    if ((state & kStateObjectLevel) != 0)
        kind = kSelectionObjects;
    else if ((state & kStateFaceLevel) != 0)
        kind = kSelectionFaces;
    else if ((state & kStateVertexLevel) != 0)
        kind = kSelectionVertices;
    else if ((state & kStateEdgeLevel) != 0)
        kind = kSelectionEdges;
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
    uint32_t kind = 0;
    if ((state & kStateFaceLevel) != 0)
        kind = kSelectionFaces;
    else if ((state & kStateVertexLevel) != 0)
        kind = kSelectionVertices;
    else if ((state & kStateObjectLevel) != 0)
        kind = kSelectionObjects;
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
