// C3DView: the 3D pane of the main window. It hosts the window device "DDRAW" (it is the device's
// surface) and owns the editor's one render engine, which it hands to the document; it draws the
// viewports, follows its size and the document's hints, and is where the user picks, drags and
// looks around with the mouse and the keyboard.
//
// The handlers keep the shape of the window messages they stand for: mouse handlers take the
// button flags (1 left, 2 right, 4 Shift, 8 Ctrl) and a point of the widget, key handlers a
// virtual key (kVk..., app/render/ViewInput.h). The Qt events map onto them; tests may call them
// directly. What they compute lives in the logic libraries without a window: the cameras' aims
// and key moves in app/render/CameraMoves.h, the mouse's points and every drag step in
// app/render/ViewDrag.h, the trackball in app/render/ArcballState.h, and what the left button
// does to the document (the actor a press drags, the marks and undo records of each move, the
// pens) in app/tools/ViewMouse.h; the view hands its events on and redraws.
//
// What the left button does is read afresh from the render engine's state flags word on every
// event: picking (a point, or a rectangle once the mouse has moved more than 4 pixels), the
// material and road-map pens, dragging one actor (translation and rotation go through the undo
// stack, scaling straight to the actor) or the selected vertices. The right button opens the
// viewport menu on a camera label and the tool menu elsewhere; their commands, and the same
// command ids routed by the main frame (C3DView::OnCommand), are the view's command table. The
// keyboard moves the active viewport's camera by steps of the action factor.
//
// Life cycle: the constructor registers with the document and creates the view (OnCreate: the
// device starts in the widget); the destructor stops the device (saving the render engine's
// settings), frees the render engine and takes it and the view away from the document. The
// document must outlive the view. Drawing is synchronous: every render presents at once, and a
// paint the window system asks for renders the viewports it covers.
//
// Fast drawing (a drag, a held key) is a way of drawing, never an edit: the view is its render
// engine's scene stand-in (SceneDrawStandIn), and the edges or boxes are on the actors only
// inside each render of the scene, whoever asks for it. Between renders every actor holds its own
// style, so a save or a copy made while a key is held writes what the user made.
#pragma once

#include "app/document/DocumentView.h"
#include "app/document/FastDraw.h"
#include "app/render/ArcballState.h"
#include "app/render/DragState.h"
#include "app/render/SceneDrawStandIn.h"
#include "app/render/ViewInput.h"
#include "app/shell/SurfaceWidget.h"
#include "app/tools/ViewMouse.h"
#include "tessera.h"

#include <QCursor>
#include <QPen>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CWorldObject;
class CTrellikDoc;
class QRubberBand;
class RenderEngine;

// The view's command ids.
inline constexpr uint32_t kCmdMinimise = 271;
inline constexpr uint32_t kCmdMaximise = 272;
inline constexpr uint32_t kCmdView3D = 273;
inline constexpr uint32_t kCmdViewTop = 274;
inline constexpr uint32_t kCmdViewFront = 276;
inline constexpr uint32_t kCmdViewNone = 277;
inline constexpr uint32_t kCmdViewportSetup = 278;
inline constexpr uint32_t kCmdViewRight = 283;
inline constexpr uint32_t kCmdViewBottom = 285;
inline constexpr uint32_t kCmdViewBack = 286;
inline constexpr uint32_t kCmdViewLeft = 287;
inline constexpr uint32_t kCmdManualMap = 324;
inline constexpr uint32_t kCmdRoadMap = 325;
inline constexpr uint32_t kCmdEditMapping = 326;
inline constexpr uint32_t kCmdSmoothingGroups = 327;
inline constexpr uint32_t kCmdTranslate = 328;
inline constexpr uint32_t kCmdRotate = 329;
inline constexpr uint32_t kCmdScale = 330;
inline constexpr uint32_t kCmdPick = 331;

// The application's accelerators that reach the view's commands (the main frame binds them).
struct ViewAccelerator
{
    int key;            // Qt::Key
    unsigned modifiers; // Qt::KeyboardModifiers
    uint32_t command;
};
extern const ViewAccelerator kViewAccelerators[3];

// One item of a context menu: a separator, or a text with its command id (0: does nothing).
struct ViewMenuItem
{
    std::string text; // empty for a separator
    uint32_t id = 0;
    bool checked = false;
    bool greyed = false;
    bool IsSeparator() const { return text.empty(); }
};

class C3DView : public SurfaceWidget, public DocumentView, public SceneDrawStandIn
{
    Q_OBJECT

public:
    // The cursor images of the tools, as the application keeps them.
    static constexpr int kRotateCursor = 372;
    static constexpr int kScaleCursor = 373;
    static constexpr int kTranslateCursor = 374;
    static constexpr int kPickCursor = 375;

    // Registers with the document and creates the view (OnCreate) at the widget's size.
    explicit C3DView(CTrellikDoc* document, QWidget* parent = nullptr);
    // PostNcDestroy: stops the device (the settings are saved), frees the render engine and
    // takes it and the view away from the document.
    ~C3DView() override;

    CTrellikDoc* GetDocument() const { return m_document; }
    RenderEngine* GetRenderEngine() const { return m_engine.get(); }
    // The render engine of the view made last (null when it has gone).
    static RenderEngine* GetModuleRenderEngine();
    // The main window the view sits in, or null.
    CMainFrame* GetParentFrame() const;

    // [SECTION] Creation, drawing and hints
    // Starts the device in the widget, records the screen depth (warning when it is not 16
    // bits), gives the render engine the document's world, loads the cursors, copies the frame's
    // selection tolerance and hands the render engine and the action factor to the document.
    // Returns 0 (a device that does not start is reported by the render engine, which asks the
    // application to end).
    int OnCreate();
    // Renders every viewport.
    void OnDraw();
    // Renders the viewports whose rectangles meet the rectangle to repaint (all when none does).
    void OnPaint(const QRect& rect);
    // The render engine takes the new size for its screen and buffers.
    void OnSize(int width, int height);
    // While the user drags the window's edge: nothing (the size comes with OnSize).
    void OnSizing() {}
    // The window is going: the device stops (the settings are saved). The destructor calls it.
    void PostNcDestroy();
    // Losing the mouse or the focus changes nothing of the view's own.
    void OnCaptureChanged() {}
    void OnKillFocus() {}
    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object) override;
    // Sets the cursor of the tool in force (pick, translate, rotate, scale, in that order of
    // precedence): 1, or 0 when no tool's bit is set (the cursor is then left as it was).
    int UpdateCursor();
    // The cursor for the pointer over the view: the tool's, else the ordinary arrow. 1 when the
    // tool's cursor was set.
    int OnSetCursor();
    // The viewport bits whose rectangles meet rect (0 when none does).
    uint32_t ViewportBitsInRect(const QRect& rect) const;

    // [SECTION] Mouse
    void OnLButtonDown(uint32_t flags, QPoint point);
    void OnMouseMove(uint32_t flags, QPoint point);
    void OnLButtonUp(uint32_t flags, QPoint point);
    void OnRButtonDown(uint32_t flags, QPoint point);
    void OnRButtonUp(uint32_t flags, QPoint point);
    // Updates the drag state with the window point (and the active viewport, the viewport point
    // and the mouse's world position).
    void TrackMouse(ts_actor* world, ts_actor* camera, uint32_t kind, ts_pixelmap* buffer,
                    int32_t x, int32_t y);
    // The one selected object's actor when it may be dragged by the tool of mask (0x80
    // translation, 0x40 rotation, 0x100 scaling), else null. An object that is locked, or holds a
    // locked object, is never dragged.
    ts_actor* GetDraggableActor(uint32_t mask);
    // Fast drawing while dragging or holding a key: the object tree drawn as edges or boxes
    // (FastDraw). The actors keep their own styles throughout: the stand-in style is in force
    // only inside each render of the scene (DrawScene). BeginFastDraw: 1 when it chose edges or
    // boxes; EndFastDraw: 1 when it ended a fast drawing (the views are to be drawn again).
    int BeginFastDraw();
    int EndFastDraw();
    // The render engine's scene renders: each one with the fast-drawing style in force around it.
    void DrawScene(const std::function<void()>& render) override;
    // Whether a rectangle pick is being dragged out.
    bool IsRubberBanding() const { return m_rubberBanding; }

    // [SECTION] Arcball
    // The view's trackball (ArcballState); ArcballMouse takes a window point and gives the ball
    // the point in the active viewport.
    void ArcballInit();
    void ArcballPlace(const ts_quat& centre, float radius);
    void ArcballMouse(int32_t x, int32_t y);
    void ArcballBeginDrag();
    void ArcballEndDrag();
    // translation: added to the result's translation row (null: none).
    void ArcballUpdate(const ts_vector3* translation);
    static ts_quat MouseOnSphere(const ts_quat& point, const ts_quat& centre, float radius);
    static ts_quat QuatFromBallPoints(const ts_quat& from, const ts_quat& to);
    const ArcballState& GetArcball() const { return m_arcball; }

    // [SECTION] Menus, commands and keys
    // The items of the context menu for a hit (viewport bit, plus kViewportOnLabel on a camera
    // label), the layout and the hit viewport's view kind: the viewport menu on a label, else
    // the tool menu.
    static std::vector<ViewMenuItem> BuildContextMenu(uint32_t hit, uint32_t layout,
                                                      uint32_t viewKind);
    // The items of the menu the last right-button release opened (empty when it opened none).
    const std::vector<ViewMenuItem>& GetLastMenu() const { return m_lastMenu; }
    // Carries out a command of the view's table; false for an id it does not know.
    bool OnCommand(uint32_t id);
    void OnMaximise();
    void OnMinimise();
    void OnView3D();
    void OnViewTop();
    void OnViewFront();
    void OnViewRight();
    void OnViewBottom();
    void OnViewBack();
    void OnViewLeft();
    void OnViewNone();
    void OnViewportSetup();
    void OnTranslate();
    void OnRotate();
    void OnScale();
    void OnPick();
    void OnManualMap();
    void OnRoadMap();
    void OnEditMapping();
    void OnSmoothingGroups();
    void OnKeyDown(int key, int repeat, uint32_t flags);
    void OnKeyUp(int key, int repeat, uint32_t flags);
    // The virtual key of a Qt key event (0 for keys the view does not know).
    static int VirtualKeyOf(int qtKey, unsigned qtModifiers);

    // [SECTION] State read by tests and tools
    float GetActionFactor() const { return m_actionFactor; }
    float GetSelectionTolerance() const { return m_selectionTolerance; }
    int GetKeyRepeatCount() const { return m_keyRepeatCount; }
    uint8_t GetRoadMapRotation() const { return m_roadMapPen.rotation; }
    uint32_t GetMenuHit() const { return m_menuHit; }
    uint32_t GetMenuLayout() const { return m_menuLayout; }
    uint32_t GetMenuViewKind() const { return m_menuViewKind; }
    bool IsFastDrawActive() const { return m_fastDraw.IsActive(); }
    // The cursor image of a kind (kRotateCursor ... kPickCursor).
    const QCursor& GetToolCursor(int kind) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void Present(const WindowSurfaceFrame& frame) override;

private:
    void AimCamerasAtSelection();
    void RenderActive();
    void RenderAll();
    void PickRectangle(QPoint from, QPoint to);
    // The material pen; the item it made current is shown in the status bar.
    void PickMaterialAt(QPoint point);
    void PickAt(QPoint point, uint32_t flags);
    void ShowMenu(const std::vector<ViewMenuItem>& items, QPoint point);
    void AssignMenuViewKind(uint32_t kind);
    void MoveCamera(int key, uint32_t state);
    static uint32_t MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

    // Fields in the order the editor has always kept them.
    RoadMapPen m_roadMapPen;
    std::unique_ptr<RenderEngine> m_engine;
    QCursor m_translateCursor;
    QCursor m_rotateCursor;
    QCursor m_scaleCursor;
    QCursor m_pickCursor;
    int32_t m_lastWidth = 0;
    int32_t m_lastHeight = 0;
    int32_t m_clientWidth = 0;
    int32_t m_clientHeight = 0;
    float m_actionFactor = 1.0f;
    QPen m_pen;
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    // The grab of a left-button drag (and the temporary-selection flag kept with it).
    ViewMouseDrag m_mouseDrag;
    int32_t m_keyRepeatCount = 0;
    FastDraw m_fastDraw;
    float m_selectionTolerance = 0.0f;
    ArcballState m_arcball;
    int32_t m_pickStartX = 0;
    int32_t m_pickStartY = 0;
    uint32_t m_menuHit = 0;
    uint32_t m_menuLayout = 0;
    uint32_t m_menuViewKind = 0;
    uint32_t m_savedLayout = 1;
    uint32_t m_savedViewKinds[4] = {2, 3, 1, 4};

    // Ours.
    CTrellikDoc* m_document = nullptr;
    QRubberBand* m_rubberBand = nullptr;
    bool m_rubberBanding = false;
    std::vector<ViewMenuItem> m_lastMenu;
    bool m_painting = false;
    bool m_presentPending = false;
};
