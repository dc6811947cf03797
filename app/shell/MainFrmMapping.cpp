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

// The three axis bits as one mask, so each axis handler can clear the whole constraint before
// setting its own bits and keep every other bit of the state word.
constexpr uint32_t kAxes = kStateAxisX | kStateAxisY | kStateAxisZ;

// One axis button: that axis alone, or none when it was on alone.
uint32_t ToggleSingleAxis(uint32_t flags, uint32_t axis)
{
    // Example: with X alone on and the X button pressed, alone is true, so all axis bits are
    // cleared and no axis is left; with X and Y on and the X button pressed, alone is false, so
    // the result is X only. A single-axis button thus turns a pair into that axis rather than off.
    const bool alone = (flags & kAxes) == axis;
    flags &= ~kAxes;
    if (!alone)
        flags |= axis;
    return flags;
}

void ChangeStateFlags(CMainFrame& frame, uint32_t flags)
{
    // The engine's word is written first and the tools bar is synced after, so the sync never runs
    // against the old flags.
    RenderEngine::SetStateFlags(flags);
    frame.SyncToolsBar();
}

// The nudge buttons each mode enables, in the order of kNudgeButtons.
struct NudgeRow
{
    uint32_t mode;
    // Indexed by position in kNudgeButtons, not by command id: reordering kNudgeButtons without
    // reordering every row here changes which buttons each mode enables.
    bool enabled[8];
};
// Slide and scale enable all eight nudge buttons, shear only the first four, and spin only the
// third and fourth.
constexpr NudgeRow kNudgeRows[] = {
    {kMapSlideMode, {true, true, true, true, true, true, true, true}},
    {kMapSpinMode, {false, false, true, true, false, false, false, false}},
    {kMapScaleMode, {true, true, true, true, true, true, true, true}},
    {kMapShearMode, {true, true, true, true, false, false, false, false}},
};

// Runs operation on the frame's open manual mapping dialog; false (and nothing done) while none
// is open.
bool ForwardToManualMapping(const CMainFrame& frame, void (CManualMappingDialog::*operation)())
{
    // qobject_cast gives null both when no manual mapping dialog is registered and when the
    // registered one is of another type; either way the command is dropped.
    auto* dialog =
        qobject_cast<CManualMappingDialog*>(frame.GetToolDialog(ToolDialog::ManualMapping));
    if (dialog == nullptr)
        return false;
    (dialog->*operation)();
    return true;
}

// A popup menu of the rows owned by the frame, at the bottom-left corner of the button (or of the
// frame when the button is not there); each item runs its command.
QMenu* PopupMenuUnder(CMainFrame& frame, QWidget* button, const MenuItemRow* rows, size_t count)
{
    // Parented to the frame and deleted on close, so the returned pointer is valid only until the
    // menu is dismissed; callers must not keep it.
    auto* menu = new QMenu(&frame);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (size_t i = 0; i < count; i++) {
        QAction* action = menu->addAction(QString::fromLatin1(rows[i].text));
        const uint32_t id = rows[i].command;
        // The frame is given as the connection's context, so the connection goes away with the
        // frame; the id is copied into the lambda because rows[i] is not captured.
        QObject::connect(action, &QAction::triggered, &frame, [&frame, id] { frame.OnCommand(id); });
    }
    // A null button means the bar has no such control, and a hidden one would map to a meaningless
    // screen point, so both fall back to the frame's top-left corner.
    const QPoint at = button != nullptr && button->isVisible()
                          ? button->mapToGlobal(QPoint(0, button->height()))
                          : frame.mapToGlobal(QPoint(0, 0));
    // popup does not wait: the function returns at once, and the chosen item's command runs later
    // from its triggered signal.
    menu->popup(at);
    return menu;
}

} // namespace

// The loop keeps going past a row whose mode matches when the button is not in kNudgeButtons. Any
// mode not in kNudgeRows, or any button not in kNudgeButtons, gives false, so EnableNudgeButtons
// disables all buttons for an unknown mode.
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

void CMainFrame::OnAxisXY()
{
    // Unlike the single-axis buttons, the pair buttons never toggle off: pressing XY while X and Y
    // are already on leaves them on.
    ChangeStateFlags(*this, (RenderEngine::GetStateFlags() & ~kAxes) | kStateAxisX | kStateAxisY);
}

void CMainFrame::OnAxisXZ()
{
    ChangeStateFlags(*this, (RenderEngine::GetStateFlags() & ~kAxes) | kStateAxisX | kStateAxisZ);
}

void CMainFrame::OnAxisYZ()
{
    ChangeStateFlags(*this, (RenderEngine::GetStateFlags() & ~kAxes) | kStateAxisY | kStateAxisZ);
}

void CMainFrame::OnQuadPaintMode()
{
    uint32_t flags = RenderEngine::GetStateFlags();
    // Turning the road-map pen off clears only its own bit; pick mode and the selection levels
    // stay as they were.
    if ((flags & kStateRoadMapPen) != 0) {
        flags &= ~kStateRoadMapPen;
    } else {
        // Turning the pen on also turns pick mode on and clears all four selection levels.
        flags |= kStateRoadMapPen | kStatePickMode;
        flags &= ~(kStateObjectLevel | kStateFaceLevel | kStateVertexLevel | kStateEdgeLevel);
    }
    ChangeStateFlags(*this, flags);
}

void CMainFrame::OnMaterialPickMode()
{
    uint32_t flags = RenderEngine::GetStateFlags();
    if ((flags & kStateMaterialPen) != 0) {
        flags &= ~kStateMaterialPen;
    } else {
        // The material pen, unlike the road-map pen, leaves face level set and clears the other
        // three levels.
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

void CMainFrame::OnAxisMulti()
{
    // The popup is opened and the returned menu is dropped; it deletes itself when closed.
    OnPlaneMenu();
}

// [SECTION] Mapping tools bar

QMenu* CMainFrame::OnProjectionMenu()
{
    // No menu is made while the manual mapping dialog is closed, and null is returned.
    if (!IsManualMappingOpen())
        return nullptr;
    return PopupMenuUnder(*this, GetBarControl(m_mappingBar, kMapProjectionMenu),
                          kProjectionMenu, std::size(kProjectionMenu));
}

void CMainFrame::OnMappingSelect()
{
    OnProjectionMenu();
}

void CMainFrame::OnMappingMirror()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::Mirror);
}

void CMainFrame::OnMappingFlip()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::Flip);
}

void CMainFrame::OnMappingNudgeUp()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::NudgeUp);
}

void CMainFrame::OnMappingNudgeDown()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::NudgeDown);
}

void CMainFrame::OnMappingNudgeLeft()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::NudgeLeft);
}

void CMainFrame::OnMappingNudgeRight()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::NudgeRight);
}

void CMainFrame::OnMappingNudgeUpLeft()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::NudgeUpLeft);
}

void CMainFrame::OnMappingNudgeUpRight()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::NudgeUpRight);
}

void CMainFrame::OnMappingNudgeDownLeft()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::NudgeDownLeft);
}

void CMainFrame::OnMappingNudgeDownRight()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::NudgeDownRight);
}

void CMainFrame::OnMappingSlideMode()
{
    // The nudge buttons are enabled for the new mode only if the dialog took it; with no dialog
    // open, the bar keeps whatever set of buttons was enabled before.
    if (ForwardToManualMapping(*this, &CManualMappingDialog::SetSlideMode))
        EnableNudgeButtons(kMapSlideMode);
}

void CMainFrame::OnMappingSpinMode()
{
    if (ForwardToManualMapping(*this, &CManualMappingDialog::SetSpinMode))
        EnableNudgeButtons(kMapSpinMode);
}

void CMainFrame::OnMappingScaleMode()
{
    if (ForwardToManualMapping(*this, &CManualMappingDialog::SetScaleMode))
        EnableNudgeButtons(kMapScaleMode);
}

void CMainFrame::OnMappingShearMode()
{
    if (ForwardToManualMapping(*this, &CManualMappingDialog::SetShearMode))
        EnableNudgeButtons(kMapShearMode);
}

void CMainFrame::OnMappingReset()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ResetMapping);
}

void CMainFrame::OnMappingToggleLiveUpdate()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ToggleLiveUpdate);
}

void CMainFrame::OnMappingSnap()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::Snap);
}

void CMainFrame::OnMappingAlignHoriz()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::AlignHoriz);
}

void CMainFrame::OnMappingAlignVert()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::AlignVert);
}

void CMainFrame::OnMappingCropKeepIn()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::CropKeepIn);
}

void CMainFrame::OnMappingCropKeepOut()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::CropKeepOut);
}

void CMainFrame::OnMappingSpin90()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::Spin90);
}

void CMainFrame::OnMappingSpin90Anti()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::Spin90Anti);
}

void CMainFrame::OnMappingMaxFit()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::MaxFit);
}

void CMainFrame::OnMappingIncreaseIncrement()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::IncreaseIncrement);
}

void CMainFrame::OnMappingDecreaseIncrement()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::DecreaseIncrement);
}

void CMainFrame::OnMappingCommand1307()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::UnusedCommand1307);
}

void CMainFrame::OnMappingCommand1308()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::UnusedCommand1308);
}

void CMainFrame::OnMappingCommand1693()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::UnusedCommandPS);
}

// [SECTION] Projections

void CMainFrame::OnMappingProjectFromXY()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromXY);
}

void CMainFrame::OnMappingProjectFromXZ()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromXZ);
}

void CMainFrame::OnMappingProjectFromYZ()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromYZ);
}

void CMainFrame::OnMappingProjectFromXNegY()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromXNegY);
}

void CMainFrame::OnMappingProjectFromXNegZ()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromXNegZ);
}

void CMainFrame::OnMappingProjectFromYNegZ()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromYNegZ);
}

void CMainFrame::OnMappingProjectFromNegXY()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromNegXY);
}

void CMainFrame::OnMappingProjectFromNegXZ()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromNegXZ);
}

void CMainFrame::OnMappingProjectFromNegYZ()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromNegYZ);
}

void CMainFrame::OnMappingProjectFromNegXNegY()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromNegXNegY);
}

void CMainFrame::OnMappingProjectFromNegXNegZ()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromNegXNegZ);
}

void CMainFrame::OnMappingProjectFromNegYNegZ()
{
    ForwardToManualMapping(*this, &CManualMappingDialog::ProjectFromNegYNegZ);
}

// [SECTION] Tile spins

int CMainFrame::OnMappingTileSpin(uint32_t id, int position, int delta)
{
    auto* dialog =
        qobject_cast<CManualMappingDialog*>(GetToolDialog(ToolDialog::ManualMapping));
    if (dialog == nullptr)
        return 0;
    // Any id other than kMapSpinUTiles goes to the V spin.
    const int result = id == kMapSpinUTiles ? dialog->SpinUTiles(delta)
                                            : dialog->SpinVTiles(delta);
    // A nonzero result from the dialog is read as a refusal, and the control is put back to
    // position.
    if (result != 0) {
        // Refused: the spin stands where it stood.
        if (auto* spin = qobject_cast<QSpinBox*>(GetBarControl(m_mappingBar, id))) {
            // valueChanged is blocked while the value is reset, so restoring it does not start
            // another spin; the blocker lifts when it leaves scope.
            const QSignalBlocker quiet(spin);
            spin->setValue(position);
            // "lastValue" is read back from the spin after setValue, so it holds the value the
            // spin actually shows after any clamping to its range.
            spin->setProperty("lastValue", spin->value());
        }
    }
    // With no dialog open this returns 0, the same as an accepted spin, and the control is left
    // where the user moved it.
    return result;
}

int CMainFrame::OnMappingSpinUTiles(int position, int delta)
{
    return OnMappingTileSpin(kMapSpinUTiles, position, delta);
}

int CMainFrame::OnMappingSpinVTiles(int position, int delta)
{
    return OnMappingTileSpin(kMapSpinVTiles, position, delta);
}

void CMainFrame::SetMappingSpinPositions(int uTiles, int vTiles)
{
    // Only the low 16 bits of each count are shown: for example, 0x10003 puts 3 in the spin.
    const std::pair<uint32_t, int> kSpins[] = {{kMapSpinUTiles, uTiles & 0xFFFF},
                                               {kMapSpinVTiles, vTiles & 0xFFFF}};
    for (const auto& [id, value] : kSpins) {
        auto* spin = qobject_cast<QSpinBox*>(GetBarControl(m_mappingBar, id));
        // A spin missing from the mapping bar is skipped, and the other one is still set.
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
    // Buttons the mapping bar does not hold are skipped. Each one it does hold is set from the
    // table, so buttons a mode does not list are disabled as well as enabled.
    for (uint32_t id : kNudgeButtons)
        if (QWidget* button = GetBarControl(m_mappingBar, id))
            button->setEnabled(NudgeButtonEnabled(modeButton, id));
}
