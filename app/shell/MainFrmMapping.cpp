// CMainFrame: the axis constraint buttons and the two pens, which edit bits of the state flags
// word, the plane and projection menus, and the Mapping tools bar, whose controls drive the open
// manual mapping dialog (and do nothing while none is open).
#include "app/shell/MainFrm.h"

#include "app/dialogs/ManualMappingDialog.h"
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

// The manual mapping dialog's operation of each control of the bar and of each projection.
using MappingOperation = void (CManualMappingDialog::*)();
struct MappingRow
{
    uint32_t id;
    MappingOperation operation;
};
constexpr MappingRow kMappingRows[] = {
    {kMapMirror, &CManualMappingDialog::Mirror},
    {kMapFlip, &CManualMappingDialog::Flip},
    {kMapNudgeUp, &CManualMappingDialog::NudgeUp},
    {kMapNudgeDown, &CManualMappingDialog::NudgeDown},
    {kMapNudgeRight, &CManualMappingDialog::NudgeRight},
    {kMapNudgeLeft, &CManualMappingDialog::NudgeLeft},
    {kMapNudgeUpRight, &CManualMappingDialog::NudgeUpRight},
    {kMapNudgeUpLeft, &CManualMappingDialog::NudgeUpLeft},
    {kMapNudgeDownRight, &CManualMappingDialog::NudgeDownRight},
    {kMapNudgeDownLeft, &CManualMappingDialog::NudgeDownLeft},
    {kMapSlideMode, &CManualMappingDialog::SetSlideMode},
    {kMapSpinMode, &CManualMappingDialog::SetSpinMode},
    {kMapScaleMode, &CManualMappingDialog::SetScaleMode},
    {kMapShearMode, &CManualMappingDialog::SetShearMode},
    {kMapResetMapping, &CManualMappingDialog::ResetMapping},
    {kMapLiveUpdate, &CManualMappingDialog::ToggleLiveUpdate},
    {kMapSnap, &CManualMappingDialog::Snap},
    {kMapAlignHoriz, &CManualMappingDialog::AlignHoriz},
    {kMapAlignVert, &CManualMappingDialog::AlignVert},
    {kMapCropKeepIn, &CManualMappingDialog::CropKeepIn},
    {kMapCropKeepOut, &CManualMappingDialog::CropKeepOut},
    {kMapSpin90, &CManualMappingDialog::Spin90},
    {kMapSpin90Anti, &CManualMappingDialog::Spin90Anti},
    {kMapMaxFit, &CManualMappingDialog::MaxFit},
    {kMapDecreaseIncrement, &CManualMappingDialog::DecreaseIncrement},
    {kMapIncreaseIncrement, &CManualMappingDialog::IncreaseIncrement},
    {kMapUnused1307, &CManualMappingDialog::UnusedCommand1307},
    {kMapUnused1308, &CManualMappingDialog::UnusedCommand1308},
    {kMapUnusedPS, &CManualMappingDialog::UnusedCommandPS},
    {kProjectXY, &CManualMappingDialog::ProjectFromXY},
    {kProjectXZ, &CManualMappingDialog::ProjectFromXZ},
    {kProjectYZ, &CManualMappingDialog::ProjectFromYZ},
    {kProjectNegXNegY, &CManualMappingDialog::ProjectFromNegXNegY},
    {kProjectNegXNegZ, &CManualMappingDialog::ProjectFromNegXNegZ},
    {kProjectNegYNegZ, &CManualMappingDialog::ProjectFromNegYNegZ},
    {kProjectXNegY, &CManualMappingDialog::ProjectFromXNegY},
    {kProjectXNegZ, &CManualMappingDialog::ProjectFromXNegZ},
    {kProjectYNegZ, &CManualMappingDialog::ProjectFromYNegZ},
    {kProjectNegXY, &CManualMappingDialog::ProjectFromNegXY},
    {kProjectNegXZ, &CManualMappingDialog::ProjectFromNegXZ},
    {kProjectNegYZ, &CManualMappingDialog::ProjectFromNegYZ},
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
    auto* dialog =
        qobject_cast<CManualMappingDialog*>(GetToolDialog(ToolDialog::ManualMapping));
    if (dialog == nullptr)
        return;
    for (const MappingRow& row : kMappingRows)
        if (row.id == id) {
            (dialog->*row.operation)();
            break;
        }
    if (IsModeButton(id))
        EnableNudgeButtons(id);
}

int CMainFrame::OnMappingTileSpin(uint32_t id, int position, int delta)
{
    auto* dialog =
        qobject_cast<CManualMappingDialog*>(GetToolDialog(ToolDialog::ManualMapping));
    if (dialog == nullptr)
        return 0;
    const int result = id == kMapSpinUTiles ? dialog->SpinUTiles(delta)
                                            : dialog->SpinVTiles(delta);
    if (result != 0) {
        // Refused: the spin stands where it stood.
        if (auto* spin = qobject_cast<QSpinBox*>(GetBarControl(m_mappingBar, id))) {
            const QSignalBlocker quiet(spin);
            spin->setValue(position);
            spin->setProperty("lastValue", spin->value());
        }
    }
    return result;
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
