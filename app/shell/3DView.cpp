// C3DView: creation, drawing, the document's hints, cursors, and the Qt events mapped onto the
// view's handlers. The mouse paths are in 3DViewMouse.cpp, the menus, commands and keys in
// 3DViewCommands.cpp.
#include "app/shell/3DView.h"

#include "app/document/BackgroundObject.h"
#include "app/document/PaletteObject.h"
#include "app/document/ScreenDepth.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/CameraMoves.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/MainFrm.h"
#include "platform/Ui.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QRubberBand>

namespace {

// The render engine of the view created most recently. OnCreate sets it, and PostNcDestroy clears
// it only while it still points at this view's engine, so a view going away never clears a later
// view's engine.
RenderEngine* g_moduleEngine = nullptr;

constexpr const char* kDepthWarning =
    "This program is designed to run in 16-bit screen modes.\nContinuing may cause strange "
    "things to happen.....";
constexpr const char* kDepthWarningCaption = platform::kCaptionWarning;
constexpr int kExpectedScreenDepth = 16;

// A cursor of ours, from the program's resources, with its hot spot.
QCursor LoadCursor(int id, int hotX, int hotY)
{
    // The resource path is built from the id: kTranslateCursor (374) loads
    // ":/trellik/cursor374.xpm". A missing image gives the arrow cursor instead of an empty
    // cursor.
    const QPixmap picture(QStringLiteral(":/trellik/cursor%1.xpm").arg(id));
    if (picture.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(picture, hotX, hotY);
}

// The bits per pixel of a screen pixelmap.
int DepthOf(const ts_pixelmap* screen)
{
    // A null screen, or a type past the end of pmTypeInfo, counts as 16 bits, so no depth warning
    // is shown for a screen whose depth cannot be read.
    if (screen == nullptr || screen->type >= TS_PMT_MAX)
        return kExpectedScreenDepth;
    return pmTypeInfo[screen->type].bits;
}

} // namespace

// F5 reaches two different commands, told apart by Ctrl or Shift; F7 takes no modifier.
const ViewAccelerator kViewAccelerators[3] = {
    {Qt::Key_F7, Qt::NoModifier, kCmdMinimise},
    {Qt::Key_F5, Qt::ControlModifier, kCmdManualMap},
    {Qt::Key_F5, Qt::ShiftModifier, kCmdRoadMap},
};

// [SECTION] Construction

C3DView::C3DView(CTrellikDoc* document, QWidget* parent)
    : SurfaceWidget(parent), m_document(document)
{
    // Strong focus lets key presses reach OnKeyDown after a click or Tab, so the keyboard can move
    // the active camera.
    setFocusPolicy(Qt::StrongFocus);
    // Every move shows the mouse position, not only drags.
    setMouseTracking(true);
    // The band is a Qt child of the view, so the view's destruction deletes it; mouseMoveEvent
    // sizes it and mouseReleaseEvent hides it.
    m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    if (m_document != nullptr)
        m_document->AddView(this);
    // OnCreate runs after AddView, so StartDevice already gets a document that lists this view.
    OnCreate();
}

C3DView::~C3DView()
{
    // PostNcDestroy runs first, so the engine is stopped and taken from the document before the
    // view leaves the frame and the document.
    PostNcDestroy();
    // The frame must not keep this view as its active view after it is gone.
    if (CMainFrame* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr);
    if (m_document != nullptr)
        m_document->RemoveView(this);
}

void C3DView::PostNcDestroy()
{
    // Fast drawing is ended while the engine still exists.
    EndFastDraw();
    if (m_engine != nullptr) {
        m_engine->StopDevice();
        // The document's engine is cleared only when it is this view's engine; an engine handed
        // over by another view stays.
        if (m_document != nullptr && m_document->GetRenderEngine() == m_engine.get())
            m_document->SetRenderEngine(nullptr);
        if (g_moduleEngine == m_engine.get())
            g_moduleEngine = nullptr;
        m_engine->SetSceneDrawStandIn(nullptr);
        // With m_engine null, RenderAll, OnPaint, OnSize and OnUpdate do nothing, and a second
        // PostNcDestroy skips the engine steps.
        m_engine.reset();
    }
    ClearDragActor();
}

RenderEngine* C3DView::GetModuleRenderEngine()
{
    return g_moduleEngine;
}

CMainFrame* C3DView::GetParentFrame() const
{
    // window() is the top-level widget; qobject_cast gives null when that is not a CMainFrame.
    return qobject_cast<CMainFrame*>(window());
}

int C3DView::OnCreate()
{
    // The render engine; the device starts in this widget at its size.
    m_engine = std::make_unique<RenderEngine>();
    g_moduleEngine = m_engine.get();
    // Fast drawing draws through the view: the engine's renders of the scene come here.
    m_engine->SetSceneDrawStandIn(this);
    const int width = QWidget::width(), height = QWidget::height();
    // The same width and height then seed the client and last sizes below.
    m_engine->StartDevice(static_cast<WindowSurface*>(this), width, height, m_document);

    // The depth of the screen the device gives (only a 16-bit screen is what the editor's
    // pictures are made for).
    if (const ts_pixelmap* screen = m_engine->GetScreen(); screen != nullptr) {
        const int depth = DepthOf(screen);
        // DepthOf falls back to 16 when the screen's type is unknown.
        SetScreenColourDepth(depth);
        if (depth != kExpectedScreenDepth)
            platform::Ui().messageBox->Show(kDepthWarning, kDepthWarningCaption,
                                            platform::kMbOkInformation);
    }

    m_clientWidth = m_lastWidth = width;
    m_clientHeight = m_lastHeight = height;
    m_fastDraw.Forget();
    if (m_document != nullptr)
        m_engine->SetWorld(m_document->GetWorldActor());
    // The frame may be null; the selection tolerance then falls back to
    // kDefaultSelectionTolerance.
    CMainFrame* frame = GetParentFrame();
    if (frame != nullptr)
        frame->SetActionFactor(m_actionFactor);

    // Every tool cursor has its hot spot at (15, 15).
    m_translateCursor = LoadCursor(kTranslateCursor, 15, 15);
    m_rotateCursor = LoadCursor(kRotateCursor, 15, 15);
    m_scaleCursor = LoadCursor(kScaleCursor, 15, 15);
    m_pickCursor = LoadCursor(kPickCursor, 15, 15);
    m_pen = QPen(Qt::white, 1, Qt::SolidLine);

    m_selectionTolerance =
        float(frame != nullptr ? frame->GetSelectionTolerance() : kDefaultSelectionTolerance);
    if (m_document != nullptr) {
        // The engine is handed to the document only after the world, the cursors and the tolerance
        // are set.
        m_document->SetRenderEngine(m_engine.get());
        m_document->SetActionFactor(m_actionFactor);
    }
    return 0;
}

// [SECTION] Drawing

void C3DView::OnDraw()
{
    RenderAll();
}

void C3DView::RenderAll()
{
    if (m_engine != nullptr)
        m_engine->RenderViews(kViewportsAll);
}

void C3DView::RenderActive()
{
    if (m_engine != nullptr)
        m_engine->RenderViews(m_engine->GetActiveViewport());
}

uint32_t C3DView::ViewportBitsInRect(const QRect& rect) const
{
    if (m_engine == nullptr)
        return 0;
    // Index bit 0 picks the right column and bit 1 the bottom row: with 200x150 buffers, i = 3
    // (kViewport8) covers (200, 150, 200, 150), the bottom-right quarter.
    static const uint32_t kBits[4] = {kViewport1, kViewport2, kViewport4, kViewport8};
    uint32_t bits = 0;
    for (int i = 0; i < 4; i++) {
        const ts_pixelmap* buffer = m_engine->GetViewportBuffer(kBits[i]);
        // A viewport without a buffer is never reported.
        if (buffer == nullptr)
            continue;
        // The rectangles of the four-quarter layout, by the buffer's size.
        const int w = buffer->width, h = buffer->height;
        const QRect area((i & 1) != 0 ? w : 0, (i & 2) != 0 ? h : 0, w, h);
        if (area.intersects(rect))
            bits |= kBits[i];
    }
    return bits;
}

void C3DView::OnPaint(const QRect& rect)
{
    if (m_engine != nullptr)
        m_engine->RenderViews(ViewportBitsInRect(rect));
}

void C3DView::OnSize(int width, int height)
{
    // The client and last sizes are always kept equal, so Resize gets the same size twice.
    m_clientWidth = m_lastWidth = width;
    m_clientHeight = m_lastHeight = height;
    if (m_engine != nullptr)
        m_engine->Resize(m_clientWidth, m_clientHeight, m_lastWidth, m_lastHeight);
}

void C3DView::Present(const WindowSurfaceFrame& frame)
{
    // Every presented frame is kept, whether or not a repaint is then asked for.
    TakeFrame(frame);
    // A frame presented while painting is painted by that paint.
    if (!m_painting) {
        m_presentPending = true;
        update();
    }
}

void C3DView::paintEvent(QPaintEvent* event)
{
    // The window system asks for the picture (an expose, a grab): the viewports under the
    // rectangle are rendered again. A paint that only follows a present shows that frame.
    m_painting = true;
    // Only a paint the window system asks for renders; a paint after a present shows the taken
    // frame.
    if (!m_presentPending)
        OnPaint(event->rect());
    m_presentPending = false;
    m_painting = false;
    // The base class draws the frame taken in Present.
    SurfaceWidget::paintEvent(event);
}

void C3DView::resizeEvent(QResizeEvent* event)
{
    // The base class runs first; OnSize may then render and present, and the flag is cleared so
    // the next paint renders.
    SurfaceWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
    // The resize presented a cleared screen: the paint that follows renders the viewports.
    m_presentPending = false;
}

// [SECTION] Hints

void C3DView::OnUpdate(DocumentView*, Hint hint, const HintObject& object)
{
    // Without an engine every hint is ignored.
    if (m_engine == nullptr)
        return;
    switch (hint) {
    // These hints drop the dragged actor without rendering.
    case Hint::WorldObjectRemoved:
    case Hint::HierarchyRebuilt:
        // The dragged actor may be on its way out with the object.
        ClearDragActor();
        break;
    case Hint::SelectionChanged:
        ClearDragActor();
        RenderAll();
        break;
    case Hint::MaterialChanged:
    case Hint::WorldObjectAdded:
    case Hint::ObjectChanged:
    case Hint::Redraw:
    case Hint::GameDataChanged:
        RenderAll();
        break;
    case Hint::PaletteApplied:
        // The hint object may hold another type or a null palette; the views are then only
        // rendered again.
        if (auto* const* palette = std::get_if<CPaletteObject*>(&object);
            palette != nullptr && *palette != nullptr)
            m_engine->SetPaletteObject((*palette)->GetPalette(), (*palette)->GetFileName());
        RenderAll();
        break;
    case Hint::BackgroundApplied: {
        // A hint without a background object passes null to SetBackground.
        ts_pixelmap* pixelmap = nullptr;
        if (auto* const* background = std::get_if<CBackgroundObject*>(&object);
            background != nullptr && *background != nullptr)
            pixelmap = (*background)->GetPixelmap();
        m_engine->SetBackground(pixelmap);
        RenderAll();
        break;
    }
    case Hint::SelectionToleranceChanged: {
        const CMainFrame* frame = GetParentFrame();
        m_selectionTolerance =
            float(frame != nullptr ? frame->GetSelectionTolerance() : kDefaultSelectionTolerance);
        break;
    }
    case Hint::AimCameras: {
        // Cameras are aimed only when the object count and the selection set are both non-empty
        // and the first selected value belongs to a world object; otherwise nothing is rendered.
        uint32_t objects = 0;
        m_engine->GetSelectionCounts(&objects, nullptr, nullptr, nullptr);
        const SelectionSet* set = m_engine->GetSelection(kSelectionObjects);
        if (objects == 0 || set == nullptr || set->count == 0)
            break;
        if (CWorldObject::OfActor(static_cast<const ts_actor*>(set->values[0])) == nullptr)
            break;
        AimCamerasAtSelection();
        RenderAll();
        break;
    }
    case Hint::PickModeChanged: {
        const CMainFrame* frame = GetParentFrame();
        // The cursor is changed only for the frame's active view.
        if (frame != nullptr && frame->GetActiveView() == this)
            UpdateCursor();
        break;
    }
    default:
        break;
    }
}

void C3DView::AimCamerasAtSelection()
{
    // AimCameras has already checked that the set is non-null and non-empty; nothing here checks
    // it again.
    const SelectionSet* set = m_engine->GetSelection(kSelectionObjects);
    AimCamerasAt(*m_engine, static_cast<ts_actor*>(set->values[0]));
}

// [SECTION] Cursors

const QCursor& C3DView::GetToolCursor(int kind) const
{
    // Any unknown kind gives the pick cursor.
    switch (kind) {
    case kRotateCursor:
        return m_rotateCursor;
    case kScaleCursor:
        return m_scaleCursor;
    case kTranslateCursor:
        return m_translateCursor;
    default:
        return m_pickCursor;
    }
}

int C3DView::UpdateCursor()
{
    // The flags are read afresh on every call; the first tool bit found, in the order below, wins.
    const uint32_t flags = RenderEngine::GetStateFlags();
    if ((flags & kStatePickModes) != 0)
        setCursor(m_pickCursor);
    else if ((flags & kStateTranslate) != 0)
        setCursor(m_translateCursor);
    else if ((flags & kStateRotate) != 0)
        setCursor(m_rotateCursor);
    else if ((flags & kStateScale) != 0)
        setCursor(m_scaleCursor);
    else
        return 0;
    return 1;
}

int C3DView::OnSetCursor()
{
    if (UpdateCursor() != 0)
        return 1;
    // With no tool bit set, the widget falls back to the cursor it inherits.
    unsetCursor();
    return 0;
}

void C3DView::enterEvent(QEnterEvent* event)
{
    SurfaceWidget::enterEvent(event);
    OnSetCursor();
}

// [SECTION] Qt events

uint32_t C3DView::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Only the left and right buttons, Shift and Ctrl are mapped (1, 2, 4, 8); the middle button
    // and Alt are dropped.
    uint32_t flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= kMouseLeft;
    if (buttons & Qt::RightButton)
        flags |= kMouseRight;
    if (modifiers & Qt::ShiftModifier)
        flags |= kMouseShift;
    if (modifiers & Qt::ControlModifier)
        flags |= kMouseControl;
    return flags;
}

void C3DView::mousePressEvent(QMouseEvent* event)
{
    // buttons() holds every button down after the press, while button() names the one that caused
    // it.
    const uint32_t flags = MouseFlags(event->buttons(), event->modifiers());
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(flags, point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(flags, point);
    else
        SurfaceWidget::mousePressEvent(event);
}

void C3DView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_rubberBanding) {
        // The band follows the mouse until the button is released; nothing else happens.
        m_rubberBand->setGeometry(QRect(QPoint(m_pressX, m_pressY), point).normalized());
        return;
    }
    OnSetCursor();
    OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), point);
}

void C3DView::mouseReleaseEvent(QMouseEvent* event)
{
    // On a release, buttons() no longer holds the released button, so a left release carries no
    // kMouseLeft.
    const uint32_t flags = MouseFlags(event->buttons(), event->modifiers());
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (m_rubberBanding) {
            // The band takes the release: the rectangle is picked, not the point.
            m_rubberBanding = false;
            m_rubberBand->hide();
            // The rectangle goes from the press point to the release point; the release point then
            // becomes the last mouse position.
            PickRectangle(QPoint(m_pressX, m_pressY), point);
            m_lastX = point.x();
            m_lastY = point.y();
            return;
        }
        OnLButtonUp(flags, point);
    } else if (event->button() == Qt::RightButton) {
        OnRButtonUp(flags, point);
    } else {
        SurfaceWidget::mouseReleaseEvent(event);
    }
}

void C3DView::keyPressEvent(QKeyEvent* event)
{
    const int key = VirtualKeyOf(event->key(), unsigned(event->modifiers()));
    // The repeat count is always 1; each auto-repeated press calls OnKeyDown again. An unknown key
    // reaches OnKeyDown as 0 before the base class gets the event.
    OnKeyDown(key, 1, MouseFlags(Qt::NoButton, event->modifiers()));
    if (key == 0)
        SurfaceWidget::keyPressEvent(event);
}

void C3DView::keyReleaseEvent(QKeyEvent* event)
{
    // A held key repeats as presses; its one release comes when it is let go.
    if (event->isAutoRepeat())
        return;
    const int key = VirtualKeyOf(event->key(), unsigned(event->modifiers()));
    OnKeyUp(key, 1, MouseFlags(Qt::NoButton, event->modifiers()));
    if (key == 0)
        SurfaceWidget::keyReleaseEvent(event);
}
