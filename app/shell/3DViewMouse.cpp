// C3DView: the mouse. Picking (a point on release, or a dragged rectangle), the two pens, the
// object drags (translation and rotation recorded on the undo stack, scaling applied directly; a
// drag of the whole scene moves and records each of its objects instead of the root), vertex
// drags, fast drawing while dragging (a way of drawing only: the actors keep their own styles),
// and the trackball. What each event does, which actor a press drags, each drag step and the pens
// are app/tools/ViewMouse.h's (the maths of the points and steps app/render/ViewDrag.h's); here the
// events become their arguments, the points of the press and of the last move are kept, and the
// viewports are redrawn as those operations answer.
#include "app/shell/3DView.h"

#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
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
    return DraggableActor(*m_engine, mask);
}

// [SECTION] Fast drawing

int C3DView::BeginFastDraw()
{
    return m_fastDraw.Begin(m_document != nullptr ? m_document->GetRootWorldObject() : nullptr,
                            RenderEngine::GetStateFlags());
}

int C3DView::EndFastDraw()
{
    return m_fastDraw.End(RenderEngine::GetStateFlags());
}

void C3DView::DrawScene(const std::function<void()>& render)
{
    m_fastDraw.Draw(m_document != nullptr ? m_document->GetRootWorldObject() : nullptr, render);
}

// [SECTION] Button press

void C3DView::OnLButtonDown(uint32_t flags, QPoint point)
{
    if (m_engine == nullptr)
        return;
    ForgetLastDrag(m_mouseDrag);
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

    const LeftPress action = LeftPressAction(state, vertices);
    if (action == LeftPress::PickStart) {
        m_pickStartX = point.x();
        m_pickStartY = point.y();
        return;
    }
    TrackMouse(world, camera, kind, buffer, point.x(), point.y());
    switch (action) {
    case LeftPress::ObjectDrag:
        // The labels looked up are those of the viewport drawn last: the one under the point is
        // drawn again so they are its own.
        RenderActive();
        BeginObjectDrag(m_document, *m_engine, state, flags, camera, buffer, m_mouseDrag,
                        m_arcball);
        break;
    case LeftPress::VertexDrag:
        BeginVertexDrag(*m_engine, camera, buffer, point.x(), point.y(), m_mouseDrag);
        break;
    case LeftPress::None:
    case LeftPress::PickStart:
        break;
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

    const LeftMove action = LeftMoveAction(state, flags, drag.dragActor, vertices);
    if (action == LeftMove::Pick) {
        if ((flags & kMouseLeft) != 0 && !(frame != nullptr && frame->IsManualMappingOpen()) &&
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
    DragMove moved;
    if (action == LeftMove::ObjectDrag)
        moved = DragObjectMove(m_document, *m_engine, state, camera, buffer, point.x(), point.y(),
                               point.x() - m_lastX, point.y() - m_lastY, m_mouseDrag, m_arcball);
    else if (action == LeftMove::VertexDrag)
        moved = DragVerticesMove(m_document, *m_engine, camera, buffer, m_mouseDrag);
    if (moved.drawFast)
        BeginFastDraw();
    if (moved.redraw)
        RenderActive();
    m_lastX = point.x();
    m_lastY = point.y();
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

    switch (LeftReleaseAction(state)) {
    case LeftRelease::EndObjectDrag:
        EndObjectDrag(*m_engine, state, m_mouseDrag, m_arcball);
        RenderAll();
        break;
    case LeftRelease::MaterialPen:
        PickMaterialAt(press);
        break;
    case LeftRelease::RoadMapPen:
        if (MapRoadAt(m_document, *m_engine, press.x(), press.y(), m_roadMapPen))
            RenderAll();
        break;
    case LeftRelease::Pick:
        PickAt(press, flags);
        break;
    case LeftRelease::Redraw:
        RenderAll();
        break;
    }
}

void C3DView::PickMaterialAt(QPoint point)
{
    CMaterialObject* item = ::PickMaterialAt(m_document, *m_engine, point.x(), point.y());
    if (item == nullptr)
        return;
    if (CMainFrame* frame = GetParentFrame())
        frame->SetMaterialStatusText(item);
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
    ArcballMouseAt(*m_engine, m_arcball, x, y);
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
