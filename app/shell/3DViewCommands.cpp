// C3DView: the context menus, the view's command table and the keyboard.
#include "app/shell/3DView.h"

#include "app/document/TrellikDoc.h"
#include "app/render/CameraMoves.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/GroovyMenu.h"
#include "app/shell/MainFrm.h"

#include <QAction>

#include <cstring>

namespace {

// The view's commands.
struct CommandEntry
{
    // The command id that OnCommand compares with the id it is given.
    uint32_t id;
    // A parameterless C3DView member that OnCommand calls on this view.
    void (C3DView::*handler)();
};

// Scanned in order by OnCommand, which returns false for an id not listed here. Every nonzero id
// that BuildContextMenu offers has an entry. kCmdViewNone has an entry but is not in the menu.
const CommandEntry kCommands[] = {
    {kCmdMaximise, &C3DView::OnMaximise},
    {kCmdMinimise, &C3DView::OnMinimise},
    {kCmdView3D, &C3DView::OnView3D},
    {kCmdViewTop, &C3DView::OnViewTop},
    {kCmdViewFront, &C3DView::OnViewFront},
    {kCmdViewRight, &C3DView::OnViewRight},
    {kCmdViewBottom, &C3DView::OnViewBottom},
    {kCmdViewBack, &C3DView::OnViewBack},
    {kCmdViewLeft, &C3DView::OnViewLeft},
    {kCmdViewNone, &C3DView::OnViewNone},
    {kCmdViewportSetup, &C3DView::OnViewportSetup},
    {kCmdTranslate, &C3DView::OnTranslate},
    {kCmdRotate, &C3DView::OnRotate},
    {kCmdScale, &C3DView::OnScale},
    {kCmdPick, &C3DView::OnPick},
    {kCmdManualMap, &C3DView::OnManualMap},
    {kCmdRoadMap, &C3DView::OnRoadMap},
    {kCmdEditMapping, &C3DView::OnEditMapping},
    {kCmdSmoothingGroups, &C3DView::OnSmoothingGroups},
};

// A view kind that names no camera.
constexpr uint32_t kViewKindNoCamera = 6;

} // namespace

// [SECTION] Context menus

std::vector<ViewMenuItem> C3DView::BuildContextMenu(uint32_t hit, uint32_t layout,
                                                    uint32_t viewKind)
{
    // Items are appended in display order, and ShowMenu turns each into an action or a separator.
    std::vector<ViewMenuItem> items;
    // A value-initialised item is pushed as the separator entry.
    auto separator = [&] { items.push_back(ViewMenuItem{}); };
    // An item with id 0 shows greyed, except "Cancel". Cancel also has id 0 but stays enabled, so
    // choosing it closes the menu and ShowMenu runs nothing.
    auto item = [&](const char* text, uint32_t id, bool checked = false) {
        items.push_back(
            ViewMenuItem{text, id, checked, id == 0 && std::strcmp(text, "Cancel") != 0});
    };
    // A click on a viewport's label offers the viewport commands; a click anywhere else offers the
    // editing tools.
    if ((hit & kViewportOnLabel) != 0) {
        // In the single layout only Minimise is live, otherwise only Maximise. The other one gets
        // id 0 and so shows greyed.
        const bool single = layout == kLayoutSingle;
        item("Maximise", single ? 0 : kCmdMaximise);
        item("Minimise", single ? kCmdMinimise : 0);
        separator();
        const struct
        {
            const char* text;
            uint32_t id;
            uint32_t kind;
        } kViews[] = {{"3D", kCmdView3D, kView3D},
                      {"Top", kCmdViewTop, kViewTop},
                      {"Front", kCmdViewFront, kViewFront},
                      {"Right", kCmdViewRight, kViewRight},
                      {"Bottom", kCmdViewBottom, kViewBottom},
                      {"Back", kCmdViewBack, kViewBack},
                      {"Left", kCmdViewLeft, kViewLeft}};
        // The item whose kind equals viewKind is ticked, so viewKind == kViewTop ticks only "Top".
        // A kind outside these seven, such as kViewKindNoCamera, ticks none.
        for (const auto& view : kViews)
            item(view.text, view.id, view.kind == viewKind);
        separator();
        item("Setup...", kCmdViewportSetup);
    } else {
        item("Translate", kCmdTranslate);
        item("Rotate", kCmdRotate);
        item("Scale", kCmdScale);
        item("Pick", kCmdPick);
        separator();
        item("Manual map", kCmdManualMap);
        item("Road map", kCmdRoadMap);
        item("Edit mapping", kCmdEditMapping);
        separator();
        item("Smoothing groups...", kCmdSmoothingGroups);
    }
    // Both menus end with a separator and an enabled Cancel.
    separator();
    item("Cancel", 0);
    return items;
}

// Stores the hit viewport, the layout and that viewport's view kind in m_menuHit, m_menuLayout and
// m_menuViewKind. OnMaximise and AssignMenuViewKind read these later, after the chosen command is
// dispatched.
void C3DView::OnRButtonUp(uint32_t, QPoint point)
{
    if (m_engine == nullptr)
        return;
    // While manual mapping is open, right clicks show nothing; OnRButtonDown ignores the press
    // too.
    if (const CMainFrame* frame = GetParentFrame();
        frame != nullptr && frame->IsManualMappingOpen())
        return;
    const uint32_t state = RenderEngine::GetStateFlags();
    // Any fast drawing begun by a drag or held key ends before the menu is shown.
    EndFastDraw();
    m_menuHit = m_engine->HitTestViewport(point.x(), point.y());
    m_menuLayout = m_engine->GetViewportLayout();
    // The label bit is masked off so only the viewport bit is passed. The call fills
    // m_menuViewKind, and the returned camera is not kept.
    m_engine->GetViewportCamera(m_menuHit & ~kViewportOnLabel, &m_menuViewKind);
    // Cleared before the early returns, so a click that shows no menu leaves m_lastMenu empty.
    m_lastMenu.clear();
    // Under kStateLevelC a right click only redraws every viewport.
    if ((state & kStateLevelC) != 0) {
        RenderAll();
        return;
    }
    if ((state & (kStateToolModeA | kStateToolModeB)) != 0)
        return;
    ShowMenu(BuildContextMenu(m_menuHit, m_menuLayout, m_menuViewKind), point);
}

void C3DView::ShowMenu(const std::vector<ViewMenuItem>& items, QPoint point)
{
    // Kept so the last menu shown can be read after this call.
    m_lastMenu = items;
    CGroovyMenu menu(this);
    for (const ViewMenuItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        // The command id is carried on the action and read back after Track.
        action->setData(item.id);
        action->setEnabled(!item.greyed);
        // Only the ticked item is made checkable, so no other item draws a check box.
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    const QAction* chosen = menu.Track(mapToGlobal(point));
    // A dismissed menu returns null, which counts as id 0, like Cancel. Id 0 runs nothing.
    const uint32_t id = chosen != nullptr ? chosen->data().toUInt() : 0;
    if (id != 0)
        OnCommand(id);
}

// [SECTION] Commands

bool C3DView::OnCommand(uint32_t id)
{
    // Returns true only when a handler ran.
    for (const CommandEntry& entry : kCommands)
        if (entry.id == id) {
            (this->*entry.handler)();
            return true;
        }
    return false;
}

void C3DView::OnMaximise()
{
    if (m_engine == nullptr)
        return;
    // Saves the layout and the view kind of each of the four viewports so OnMinimise can restore
    // them. Viewport bits 1, 2, 4 and 8 map to indexes 0 to 3.
    m_savedLayout = m_engine->GetViewportLayout();
    static const uint32_t kBits[4] = {kViewport1, kViewport2, kViewport4, kViewport8};
    for (int i = 0; i < 4; i++)
        m_engine->GetViewportCamera(kBits[i], &m_savedViewKinds[i]);
    m_engine->SetViewportLayout(kLayoutSingle);
    // The single viewport takes the view kind of the viewport whose label opened the menu.
    m_engine->AssignViewKind(kViewport1, m_menuViewKind);
    RenderAll();
}

void C3DView::OnMinimise()
{
    if (m_engine == nullptr)
        return;
    // Restores what the last OnMaximise saved: the layout first, then each viewport's kind.
    m_engine->SetViewportLayout(m_savedLayout);
    static const uint32_t kBits[4] = {kViewport1, kViewport2, kViewport4, kViewport8};
    for (int i = 0; i < 4; i++)
        m_engine->AssignViewKind(kBits[i], m_savedViewKinds[i]);
    RenderAll();
}

void C3DView::AssignMenuViewKind(uint32_t kind)
{
    if (m_engine == nullptr)
        return;
    // Acts on the viewport whose label opened the menu, not necessarily the active one.
    m_engine->AssignViewKind(m_menuHit & ~kViewportOnLabel, kind);
    RenderAll();
}

void C3DView::OnView3D()
{
    AssignMenuViewKind(kView3D);
}

void C3DView::OnViewTop()
{
    AssignMenuViewKind(kViewTop);
}

void C3DView::OnViewFront()
{
    AssignMenuViewKind(kViewFront);
}

void C3DView::OnViewRight()
{
    AssignMenuViewKind(kViewRight);
}

void C3DView::OnViewBottom()
{
    AssignMenuViewKind(kViewBottom);
}

void C3DView::OnViewBack()
{
    AssignMenuViewKind(kViewBack);
}

void C3DView::OnViewLeft()
{
    AssignMenuViewKind(kViewLeft);
}

void C3DView::OnViewNone()
{
    AssignMenuViewKind(kViewKindNoCamera);
}

void C3DView::OnViewportSetup()
{
    // This and the following commands are passed on to the parent frame and do nothing when there
    // is no frame.
    if (CMainFrame* frame = GetParentFrame())
        frame->OnConfigureViewports();
}

void C3DView::OnTranslate()
{
    if (CMainFrame* frame = GetParentFrame())
        frame->OnTranslateMode();
}

void C3DView::OnRotate()
{
    if (CMainFrame* frame = GetParentFrame())
        frame->OnRotateMode();
}

void C3DView::OnScale()
{
    if (CMainFrame* frame = GetParentFrame())
        frame->OnScaleMode();
}

void C3DView::OnPick()
{
    uint32_t flags = RenderEngine::GetStateFlags();
    // Sets pick mode at face level in the global flags and clears the other pick modes, both tool
    // modes and the other levels. After this, only this mode and level remain set among those
    // flags.
    flags |= kStatePickMode | kStateFaceLevel;
    flags &= ~(kStatePickModeB | kStatePickModeC | kStateToolModeA | kStateToolModeB |
               kStateObjectLevel | kStateVertexLevel | kStateEdgeLevel);
    RenderEngine::SetStateFlags(flags);
    // The tools bar is resynced because the flags changed underneath it.
    if (CMainFrame* frame = GetParentFrame())
        frame->SyncToolsBar();
}

void C3DView::OnManualMap()
{
    if (CMainFrame* frame = GetParentFrame())
        frame->ManualMapSelection();
}

void C3DView::OnRoadMap()
{
    if (CMainFrame* frame = GetParentFrame())
        frame->RoadMapSelection();
}

void C3DView::OnEditMapping()
{
    if (CMainFrame* frame = GetParentFrame())
        frame->EditSelectionMapping();
}

void C3DView::OnSmoothingGroups()
{
    if (CMainFrame* frame = GetParentFrame())
        frame->OnSmoothingGroups();
}

// [SECTION] Keys

int C3DView::VirtualKeyOf(int qtKey, unsigned qtModifiers)
{
    // Qt keys map to the view's own key codes, and 0 means a key the view ignores. The asterisk
    // and slash count only when they come from the keypad.
    const bool keypad = (qtModifiers & Qt::KeypadModifier) != 0;
    switch (qtKey) {
    case Qt::Key_A:
        return kVkA;
    case Qt::Key_Z:
        return kVkZ;
    case Qt::Key_Left:
        return kVkLeft;
    case Qt::Key_Right:
        return kVkRight;
    case Qt::Key_Up:
        return kVkUp;
    case Qt::Key_Down:
        return kVkDown;
    case Qt::Key_Home:
        return kVkHome;
    case Qt::Key_End:
        return kVkEnd;
    case Qt::Key_PageUp:
        return kVkPageUp;
    case Qt::Key_PageDown:
        return kVkPageDown;
    case Qt::Key_Asterisk:
        return keypad ? kVkMultiply : 0;
    case Qt::Key_Slash:
        return keypad ? kVkDivide : 0;
    default:
        // Keypad digits map by offset, so keypad Qt::Key_7 gives kVkNumpad0 + 7. Top-row digits
        // give 0.
        if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return kVkNumpad0 + (qtKey - Qt::Key_0);
        return 0;
    }
}

void C3DView::OnKeyDown(int key, int, uint32_t)
{
    if (m_engine == nullptr)
        return;
    // OnKeyUp resets this to 0, so the first press makes it 1 and the first auto-repeat makes it
    // 2.
    m_keyRepeatCount++;
    const uint32_t state = RenderEngine::GetStateFlags();
    const uint32_t active = m_engine->GetActiveViewport();
    // The active viewport must be one of the four viewport bits and must have a camera.
    if ((active & (kViewport1 | kViewport2 | kViewport4 | kViewport8)) == 0)
        return;
    if (m_engine->GetViewportCamera(active, nullptr) == nullptr)
        return;
    // Held keys draw fast from their first repeat.
    if (m_keyRepeatCount == 2)
        BeginFastDraw();
    const int k = NavigationKey(key);
    // Only A, Z and navigation keys act here. OnKeyUp treats other keys as possible action-factor
    // keys.
    if (k != kVkA && k != kVkZ && !IsNavigationKey(k))
        return;
    // With kStateLevelM set, navigation keys only redraw and do not move the camera. A and Z still
    // move it.
    if (IsNavigationKey(k) && (state & kStateLevelM) != 0) {
        RenderActive();
        return;
    }
    MoveCamera(k, state);
    RenderActive();
}

void C3DView::MoveCamera(int key, uint32_t)
{
    uint32_t kind = kViewNone;
    // The camera and its view kind are passed to ::MoveCamera together with the key and the
    // current m_actionFactor.
    ts_actor* camera = m_engine->GetViewportCamera(m_engine->GetActiveViewport(), &kind);
    ::MoveCamera(camera, kind, key, m_actionFactor);
}

void C3DView::OnKeyUp(int key, int, uint32_t)
{
    if (m_engine == nullptr)
        return;
    // The next press begins fast drawing only on its own first repeat.
    m_keyRepeatCount = 0;
    const bool restored = EndFastDraw() != 0;
    const int k = NavigationKey(key);
    // After fast drawing, a camera key redraws the active viewport. Without it, a navigation key
    // needs nothing because OnKeyDown already redrew, while A or Z redraws every viewport.
    if (IsNavigationKey(k) || k == kVkA || k == kVkZ) {
        if (restored) {
            RenderActive();
            return;
        }
        if (IsNavigationKey(k))
            return;
        RenderAll();
        return;
    }

    // A positive factor becomes the new action factor in the view, the frame and the document,
    // with no redraw. A result of 0 or less means the key chose none, and every viewport is
    // redrawn.
    const float factor = NextActionFactor(key, m_actionFactor);
    if (factor > 0) {
        m_actionFactor = factor;
        if (CMainFrame* frame = GetParentFrame())
            frame->SetActionFactor(m_actionFactor);
        if (m_document != nullptr)
            m_document->SetActionFactor(m_actionFactor);
        return;
    }
    RenderAll();
}
