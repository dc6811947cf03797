// CMainFrame: the command table, its dispatch, the actions and menus made from it, and the rule
// that keeps typing keys with a focused text field.
#include "app/shell/MainFrm.h"

#include "app/character/BodyCommands.h"
#include "app/document/RecentFileList.h"
#include "app/shell/3DView.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <filesystem>

namespace {

// [SECTION] Table helpers

CommandHandler Call(void (CMainFrame::*member)())
{
    return [member](CMainFrame& frame, const CommandArgs&) { (frame.*member)(); };
}

// A command of the active 3D view (the keys it has in the application's table).
CommandHandler ViewCommand(uint32_t id)
{
    return [id](CMainFrame& frame, const CommandArgs&) {
        if (C3DView* view = dynamic_cast<C3DView*>(frame.GetActiveView()))
            view->OnCommand(id);
    };
}

CommandHandler Nothing()
{
    return [](CMainFrame&, const CommandArgs&) {};
}

constexpr unsigned kNone = Qt::NoModifier;
constexpr unsigned kShift = Qt::ShiftModifier;
constexpr unsigned kCtrl = Qt::ControlModifier;

CommandKey Key(int key, unsigned modifiers = kNone)
{
    return CommandKey{key, modifiers};
}

// The application's keys of a 3D view command.
std::vector<CommandKey> ViewKeys(uint32_t id)
{
    std::vector<CommandKey> keys;
    for (const ViewAccelerator& accelerator : kViewAccelerators)
        if (accelerator.command == id)
            keys.push_back(Key(accelerator.key, accelerator.modifiers));
    return keys;
}

std::vector<FrameCommand> MakeCommandTable()
{
    using K = CommandKind;
    using M = MenuFamily;
    // One row per command; keep it so (a new command is one row).
    // clang-format off
    std::vector<FrameCommand> t = {
        // File
        {kCmdFileNew, K::Command, M::File, "&New", {Key(Qt::Key_F3, kCtrl)},
         Call(&CMainFrame::OnFileNew)},
        {kCmdFileOpen, K::Command, M::File, "&Open...",
         {Key(Qt::Key_F3), Key(Qt::Key_O, kCtrl)}, Call(&CMainFrame::OnFileOpen)},
        {kCmdFileSave, K::Command, M::File, "&Save", {Key(Qt::Key_F2)},
         Call(&CMainFrame::OnFileSave)},
        {kCmdFileSaveAs, K::Command, M::File, "Save &As...", {Key(Qt::Key_F2, kCtrl)},
         Call(&CMainFrame::OnFileSaveAs)},
        {kCmdOpenProject, K::Command, M::File, "Open &Project...", {},
         Call(&CMainFrame::OnOpenProject), true},
        {kCmdSaveProject, K::Command, M::File, "Save P&roject", {},
         Call(&CMainFrame::OnSaveProject)},
        {kCmdSaveProjectAs, K::Command, M::File, "Save Project As...", {},
         Call(&CMainFrame::OnSaveProjectAs)},
        {kCmdAppExit, K::Command, M::File, "E&xit", {}, Call(&CMainFrame::OnAppExit), true},

        // Edit
        {kCmdTranslateMode, K::Command, M::Edit, "&Translate", {Key(Qt::Key_T)},
         Call(&CMainFrame::OnTranslateMode)},
        {kCmdRotateMode, K::Command, M::Edit, "&Rotate", {Key(Qt::Key_R)},
         Call(&CMainFrame::OnRotateMode)},
        {kCmdScaleMode, K::Command, M::Edit, "&Scale", {Key(Qt::Key_S)},
         Call(&CMainFrame::OnScaleMode)},

        // View
        {kToolsBarId, K::Command, M::View, "&Tools bar", {},
         [](CMainFrame& f, const CommandArgs&) { f.ToggleControlBar(kToolsBarId); }, false,
         true},
        {kToolsBarId, K::Update, M::None, "", {},
         [](CMainFrame& f, const CommandArgs&) { f.UpdateControlBarCheck(kToolsBarId); }},
        {kCmdToggleSelectionBar, K::Command, M::View, "&Selection bar", {},
         Call(&CMainFrame::OnToggleSelectionBar)},
        {kCmdShowCharacterTools, K::Command, M::View, "&Character tools",
         {Key(Qt::Key_J, kCtrl)}, Call(&CMainFrame::OnShowCharacterTools)},
        {kCmdConfigureViewports, K::Command, M::View, "Configure &viewports...",
         {Key(Qt::Key_F9, kShift)}, Call(&CMainFrame::OnConfigureViewports), true},
        {kCmdResetCameras, K::Command, M::View, "&Reset cameras", {Key(Qt::Key_Space, kShift)},
         Call(&CMainFrame::OnResetCameras)},
        {kCmdMinimise, K::Command, M::View, "Restore &viewports", ViewKeys(kCmdMinimise),
         ViewCommand(kCmdMinimise)},
        {kCmdNextPane, K::Command, M::View, "Ne&xt pane", {Key(Qt::Key_F6)},
         Call(&CMainFrame::OnNextPane), true},
        {kCmdPrevPane, K::Command, M::View, "Pre&vious pane", {Key(Qt::Key_F6, kShift)},
         Call(&CMainFrame::OnPrevPane)},

        // Object
        {kCmdNewLight, K::Command, M::Object, "New &light",
         {Key(Qt::Key_0, kShift | Qt::AltModifier)}, Call(&CMainFrame::NewLight)},
        {kCmdRenameObject, K::Command, M::Object, "Re&name...", {Key(Qt::Key_G, kShift)},
         Call(&CMainFrame::OnRenameObject)},

        // Material
        {kCmdBrowseMaterialsKey, K::Command, M::Material, "&Browse materials...",
         {Key(Qt::Key_F8)}, Call(&CMainFrame::OnBrowseMaterials)},
        {kCmdBrowseMaterials, K::Command, M::None, "Browse materials", {},
         Call(&CMainFrame::OnBrowseMaterials)},

        // Mapping
        {kCmdEditSelectionMapping, K::Command, M::Mapping, "&Edit mapping", {Key(Qt::Key_F5)},
         Call(&CMainFrame::EditSelectionMapping)},
        {kCmdManualMap, K::Command, M::Mapping, "&Manual map", ViewKeys(kCmdManualMap),
         ViewCommand(kCmdManualMap)},
        {kCmdRoadMap, K::Command, M::Mapping, "&Road map", ViewKeys(kCmdRoadMap),
         ViewCommand(kCmdRoadMap)},

        // Tools
        {kCmdPreferences, K::Command, M::Tools, "&Preferences...", {Key(Qt::Key_P, kShift)},
         Call(&CMainFrame::OnPreferences)},
        {kCmdEngineRegistry, K::Command, M::Tools, "Engine &registry...",
         {Key(Qt::Key_R, kShift)}, Call(&CMainFrame::OnShowEngineRegistry)},
        {kCmdWorkingFolder, K::Command, M::Tools, "&Working folder...", {},
         Call(&CMainFrame::OnWorkingDirectory)},
        {kCmdGridDialog, K::Command, M::Tools, "&Grid...", {}, Call(&CMainFrame::OnGridDialog)},
        {kCmdStartRedrawTimer, K::Command, M::Tools, "Start re&draw timer", {},
         Call(&CMainFrame::OnStartRedrawTimer), true},
        {kCmdStopRedrawTimer, K::Command, M::Tools, "Stop redra&w timer", {},
         Call(&CMainFrame::OnStopRedrawTimer)},
        {kCmdSmoothingGroups2, K::Command, M::Tools, "S&moothing groups...", {},
         Call(&CMainFrame::OnSmoothingGroups2)},
        {kCmdFrameSmoothingGroups, K::Command, M::None, "Smoothing groups",
         {Key(Qt::Key_Z, kShift)}, Call(&CMainFrame::OnSmoothingGroups)},
        {kCmdToggleDefaultBody, K::Command, M::Tools, "&Biped on or off", {},
         Call(&CMainFrame::OnToggleDefaultBody), true},
        {kCmdImportSkeletonFile, K::Command, M::Tools, "&Import skeleton...",
         {Key(Qt::Key_K, kCtrl)}, Call(&CMainFrame::OnImportSkeletonFile)},
        {kCmdSaveSkeletonFile, K::Command, M::Tools, "Save s&keleton...", {},
         Call(&CMainFrame::OnSaveSkeletonFile)},
        {kCmdQuickSliceActiveBody, K::Command, M::Tools, "&Quick slice body", {},
         Call(&CMainFrame::OnQuickSliceBody)},
        {kCmdQuickExportActiveBody, K::Command, M::Tools, "Quick e&xport body...", {},
         Call(&CMainFrame::OnQuickExportBody)},

        // Help
        {kCmdAppAbout, K::Command, M::Help, "&About Trellik...", {Key(Qt::Key_F1, kCtrl)},
         Call(&CMainFrame::OnAppAbout)},

        // The status panes.
        {kPaneActionFactor, K::Update, M::None, "", {},
         Call(&CMainFrame::OnUpdateActionFactorPane)},
        {kPaneCounts, K::Update, M::None, "", {}, Call(&CMainFrame::OnUpdateCountsPane)},
        {kPaneObject, K::Update, M::None, "", {}, Call(&CMainFrame::OnUpdateObjectPane)},
        {kPaneMaterial, K::Update, M::None, "", {}, Call(&CMainFrame::OnUpdateMaterialPane)},

        // The Selection bar's spin.
        {kSelectionToleranceSpin, K::SpinDelta, M::None, "", {},
         [](CMainFrame& f, const CommandArgs& a) {
             f.OnSelectionToleranceSpin(a.position, a.delta);
         }},

        // The Character tools bar and the body's tool buttons.
        {kCmdBodyModeBit2, K::Command, M::None, "Body mode 2", {},
         Call(&CMainFrame::OnBodyModeBit2)},
        {kCmdBodyModeBit4, K::Command, M::None, "Body mode 4", {},
         Call(&CMainFrame::OnBodyModeBit4)},
        {kCmdBodyModeBit1, K::Command, M::None, "Body mode 1", {},
         Call(&CMainFrame::OnBodyModeBit1)},
        {kCmdBodyMirroring, K::Command, M::None, "Mirroring", {}, Nothing()},
        {kCmdOpenBodyFile, K::Command, M::None, "Open body", {},
         Call(&CMainFrame::OnOpenBodyFile)},
        {kCmdSaveBodyFile, K::Command, M::None, "Save body", {},
         Call(&CMainFrame::OnSaveBodyFile)},
        {kCmdExportActiveBody, K::Command, M::None, "Export body", {},
         Call(&CMainFrame::OnExportBody)},
        {kCmdSliceActiveBody, K::Command, M::None, "Slice body", {},
         Call(&CMainFrame::OnSliceBody)},
        {kBodyBoneCombo, K::ComboChange, M::None, "", {},
         [](CMainFrame& f, const CommandArgs& a) { f.OnSelectBodyBone(a.index); }},

        // Commands that do nothing.
        {32807, K::Command, M::None, "", {}, Nothing()},
        {32813, K::Command, M::None, "", {}, Nothing()},
        {32841, K::Command, M::None, "", {}, Nothing()},
        {33025, K::Command, M::None, "", {}, Nothing()},
    };
    // clang-format on
    return t;
}

// [SECTION] Typing keys

// Whether the widget is one the user types text or numbers into.
bool IsTextEntry(const QWidget* w)
{
    if (w == nullptr)
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return false;
}

// Whether a text field would take the key as typing (or moving through the form).
bool IsTypingKey(const QKeyEvent& event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Insert:
        return true;
    default:
        return !event.text().isEmpty() && event.text().at(0).isPrint();
    }
}

// A menu's mnemonic is an Alt key of the window as the table's keys are: the titles keep clear
// of every Alt+letter the editor binds (Q, T, P, G, S, I, Z, N, D, Y, J, B), else both would be
// ambiguous and neither would work.
QString MenuTitle(MenuFamily family)
{
    switch (family) {
    case MenuFamily::File:
        return QStringLiteral("&File");
    case MenuFamily::Edit:
        return QStringLiteral("&Edit");
    case MenuFamily::View:
        return QStringLiteral("&View");
    case MenuFamily::Object:
        return QStringLiteral("&Object");
    case MenuFamily::Material:
        return QStringLiteral("&Material");
    case MenuFamily::Mapping:
        return QStringLiteral("M&apping");
    case MenuFamily::Tools:
        return QStringLiteral("Too&ls");
    case MenuFamily::Help:
        return QStringLiteral("&Help");
    case MenuFamily::None:
        break;
    }
    return QString();
}

} // namespace

const std::vector<FrameCommand>& CMainFrame::CommandTable()
{
    static const std::vector<FrameCommand> table = MakeCommandTable();
    return table;
}

// [SECTION] Dispatch

const FrameCommand* CMainFrame::FindRow(uint32_t id, CommandKind kind) const
{
    for (const FrameCommand& row : m_table)
        if (row.id == id && row.kind == kind)
            return &row;
    return nullptr;
}

bool CMainFrame::HasRow(uint32_t id) const
{
    for (const FrameCommand& row : m_table)
        if (row.id == id)
            return true;
    return false;
}

bool CMainFrame::OnCommand(uint32_t id)
{
    return OnNotify(id, CommandKind::Command, CommandArgs{});
}

bool CMainFrame::OnNotify(uint32_t id, CommandKind kind, const CommandArgs& args)
{
    const FrameCommand* row = FindRow(id, kind);
    if (row == nullptr || !row->handler)
        return false;
    // A copy: a handler may be what replaces the table's rows (a test's).
    const CommandHandler handler = row->handler;
    handler(*this, args);
    UpdateCommandUI();
    return true;
}

void CMainFrame::UpdateCommandUI()
{
    for (const FrameCommand& row : m_table)
        if (row.kind == CommandKind::Update && row.handler)
            row.handler(*this, CommandArgs{});
}

QAction* CMainFrame::GetCommandAction(uint32_t id) const
{
    for (const auto& [rowId, action] : m_actions)
        if (rowId == id)
            return action;
    return nullptr;
}

// [SECTION] Actions and menus

void CMainFrame::CreateActionsAndMenus()
{
    static const MenuFamily kFamilies[] = {
        MenuFamily::File,     MenuFamily::Edit,    MenuFamily::View,  MenuFamily::Object,
        MenuFamily::Material, MenuFamily::Mapping, MenuFamily::Tools, MenuFamily::Help};
    std::vector<std::pair<MenuFamily, QMenu*>> menus;
    for (MenuFamily family : kFamilies) {
        QMenu* menu = menuBar()->addMenu(MenuTitle(family));
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        menus.emplace_back(family, menu);
        m_menus.push_back(menu);
        if (family == MenuFamily::File)
            m_fileMenu = menu;
    }
    for (const FrameCommand& row : m_table) {
        if (row.kind != CommandKind::Command || GetCommandAction(row.id) != nullptr)
            continue;
        auto* action = new QAction(QString::fromLatin1(row.text), this);
        action->setObjectName(QStringLiteral("command%1").arg(row.id));
        QList<QKeySequence> keys;
        for (const CommandKey& key : row.keys)
            keys.push_back(QKeySequence(
                QKeyCombination(Qt::KeyboardModifiers(key.modifiers), Qt::Key(key.key))));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(row.checkable);
        const uint32_t id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        // Window-wide: the keys work whether or not the action is in a menu.
        addAction(action);
        m_actions.emplace_back(id, action);
        for (auto& [family, menu] : menus)
            if (family == row.menu) {
                if (row.separatorBefore && !menu->isEmpty())
                    menu->addSeparator();
                menu->addAction(action);
            }
    }
    for (auto& [family, menu] : menus)
        menu->menuAction()->setVisible(!menu->isEmpty());
    if (m_fileMenu != nullptr)
        connect(m_fileMenu, &QMenu::aboutToShow, this, [this] { RebuildRecentFiles(); });
}

void CMainFrame::RebuildRecentFiles()
{
    for (QAction* action : m_recentActions) {
        m_fileMenu->removeAction(action);
        delete action;
    }
    m_recentActions.clear();
    if (m_recent == nullptr || m_recent->Files().empty())
        return;
    QAction* exit = GetCommandAction(kCmdAppExit);
    const std::vector<std::string>& files = m_recent->Files();
    for (size_t i = 0; i < files.size(); i++) {
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(
            QString::fromStdString(std::filesystem::path(files[i]).filename().string()));
        auto* action = new QAction(text, this);
        action->setObjectName(QStringLiteral("command%1").arg(kCmdFileMru1 + i));
        action->setToolTip(QString::fromStdString(files[i]));
        connect(action, &QAction::triggered, this, [this, i] { OnOpenRecentFile(i); });
        m_fileMenu->insertAction(exit, action);
        m_recentActions.push_back(action);
    }
    QAction* separator = new QAction(this);
    separator->setSeparator(true);
    m_fileMenu->insertAction(exit, separator);
    m_recentActions.push_back(separator);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A shortcut is only tried when the focused widget does not want the key: a text field or a
    // spin box keeps whatever it types.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsTextEntry(QApplication::focusWidget()) && IsTypingKey(*key)) {
            key->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
