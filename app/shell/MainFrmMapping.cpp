// CMainFrame: the axis constraint buttons and the two pens, which edit bits of the state flags
// word, the plane and projection menus, and the Mapping tools bar, whose controls drive the open
// manual mapping dialog (and do nothing while none is open).
#include "app/shell/MainFrm.h"

#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/FrameOperations.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>

#include <iterator>

namespace {

constexpr uint32_t kAxes = kStateAxisX | kStateAxisY | kStateAxisZ;

// One axis button: that axis alone, or none when it was on alone.
uint32_t ToggleSingleAxis(uint32_t flags, uint32_t axis)
{
    const bool alone = (flags & kAxes) == axis;
    flags &= ~kAxes;
    if (!alone)
        flags |= axis;
    return flags;
}

void ChangeStateFlags(CMainFrame& frame, uint32_t flags)
{
    RenderEngine::SetStateFlags(flags);
    frame.SyncToolsBar();
}

// The nudge buttons each mode enables, in the order of kNudgeButtons.
struct NudgeRow
{
    uint32_t mode;
    bool enabled[8];
};
constexpr NudgeRow kNudgeRows[] = {
    {kMapSlideMode, {true, true, true, true, true, true, true, true}},
    {kMapSpinMode, {false, false, true, true, false, false, false, false}},
    {kMapScaleMode, {true, true, true, true, true, true, true, true}},
    {kMapShearMode, {true, true, true, true, false, false, false, false}},
};

bool IsModeButton(uint32_t id)
{
    return id == kMapSlideMode || id == kMapSpinMode || id == kMapScaleMode ||
           id == kMapShearMode;
}

// A popup menu of the rows owned by the frame, at the bottom-left corner of the button (or of the
// frame when the button is not there); each item runs its command.
QMenu* PopupMenuUnder(CMainFrame& frame, QWidget* button, const MenuItemRow* rows, size_t count)
{
    auto* menu = new QMenu(&frame);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (size_t i = 0; i < count; i++) {
        QAction* action = menu->addAction(QString::fromLatin1(rows[i].text));
        const uint32_t id = rows[i].command;
        QObject::connect(action, &QAction::triggered, &frame, [&frame, id] { frame.OnCommand(id); });
    }
    const QPoint at = button != nullptr && button->isVisible()
                          ? button->mapToGlobal(QPoint(0, button->height()))
                          : frame.mapToGlobal(QPoint(0, 0));
    menu->popup(at);
    return menu;
}

} // namespace

bool NudgeButtonEnabled(uint32_t modeButton, uint32_t nudgeButton)
{
    for (const NudgeRow& row : kNudgeRows)
        if (row.mode == modeButton)
            for (size_t i = 0; i < std::size(kNudgeButtons); i++)
                if (kNudgeButtons[i] == nudgeButton)
                    return row.enabled[i];
    return false;
}

// [SECTION] Axis buttons and pens

void CMainFrame::OnAxisX()
{
    ChangeStateFlags(*this, ToggleSingleAxis(RenderEngine::GetStateFlags(), kStateAxisX));
}

void CMainFrame::OnAxisY()
{
    ChangeStateFlags(*this, ToggleSingleAxis(RenderEngine::GetStateFlags(), kStateAxisY));
}

void CMainFrame::OnAxisZ()
{
    ChangeStateFlags(*this, ToggleSingleAxis(RenderEngine::GetStateFlags(), kStateAxisZ));
}

void CMainFrame::OnAxesXY()
{
    ChangeStateFlags(*this, (RenderEngine::GetStateFlags() & ~kAxes) | kStateAxisX | kStateAxisY);
}

void CMainFrame::OnAxesXZ()
{
    ChangeStateFlags(*this, (RenderEngine::GetStateFlags() & ~kAxes) | kStateAxisX | kStateAxisZ);
}

void CMainFrame::OnAxesYZ()
{
    ChangeStateFlags(*this, (RenderEngine::GetStateFlags() & ~kAxes) | kStateAxisY | kStateAxisZ);
}

void CMainFrame::OnPen1()
{
    uint32_t flags = RenderEngine::GetStateFlags();
    if ((flags & kStateRoadMapPen) != 0) {
        flags &= ~kStateRoadMapPen;
    } else {
        flags |= kStateRoadMapPen | kStatePickMode;
        flags &= ~(kStateObjectLevel | kStateFaceLevel | kStateVertexLevel | kStateEdgeLevel);
    }
    ChangeStateFlags(*this, flags);
}

void CMainFrame::OnPen2()
{
    uint32_t flags = RenderEngine::GetStateFlags();
    if ((flags & kStateMaterialPen) != 0) {
        flags &= ~kStateMaterialPen;
    } else {
        flags |= kStateMaterialPen | kStatePickMode | kStateFaceLevel;
        flags &= ~(kStateObjectLevel | kStateVertexLevel | kStateEdgeLevel);
    }
    ChangeStateFlags(*this, flags);
}

QMenu* CMainFrame::OnPlaneMenu()
{
    return PopupMenuUnder(*this, GetBarControl(m_toolsBar, kCmdPlaneMenu), kPlaneMenu,
                          std::size(kPlaneMenu));
}

// [SECTION] Mapping tools bar

QMenu* CMainFrame::OnProjectionMenu()
{
    if (!IsManualMappingOpen())
        return nullptr;
    return PopupMenuUnder(*this, GetBarControl(m_mappingBar, kMapProjectionMenu),
                          kProjectionMenu, std::size(kProjectionMenu));
}

void CMainFrame::OnMappingBarCommand(uint32_t id)
{
    if (!IsManualMappingOpen())
        return;
    // TODO: each control's operation of the manual mapping dialog (mirror, flip, the nudges, the
    // modes, reset, live update, snap, the aligns, crops and turns, fit, the increment and the
    // twelve projections).
    if (IsModeButton(id))
        EnableNudgeButtons(id);
}

int CMainFrame::OnMappingTileSpin(uint32_t id, int position, int delta)
{
    if (!IsManualMappingOpen())
        return 0;
    // TODO: the manual mapping dialog's U or V tiles moved by delta.
    (void)id;
    (void)position;
    (void)delta;
    return 0;
}

void CMainFrame::SetMappingSpinPositions(int uTiles, int vTiles)
{
    const std::pair<uint32_t, int> kSpins[] = {{kMapSpinUTiles, uTiles & 0xFFFF},
                                               {kMapSpinVTiles, vTiles & 0xFFFF}};
    for (const auto& [id, value] : kSpins) {
        auto* spin = qobject_cast<QSpinBox*>(GetBarControl(m_mappingBar, id));
        if (spin == nullptr)
            continue;
        // The position set here is no change of the user's: nothing is notified.
        const QSignalBlocker quiet(spin);
        spin->setValue(value);
        spin->setProperty("lastValue", spin->value());
    }
}

void CMainFrame::EnableNudgeButtons(uint32_t modeButton)
{
    for (uint32_t id : kNudgeButtons)
        if (QWidget* button = GetBarControl(m_mappingBar, id))
            button->setEnabled(NudgeButtonEnabled(modeButton, id));
}
