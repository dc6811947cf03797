// CMainFrame: the window, its panes and bars, the status texts, the tool dialogs, the timer and the
// palette, the settings and project commands, the character commands, the document's file
// commands. The command table, its dispatch and the menus are in MainFrmCommands.cpp.
#include "app/shell/MainFrm.h"

#include "app/character/BodyCommands.h"
#include "app/character/TrellikBodyDocument.h"
#include "app/dialogs/256ColourPaletteDialog.h"
#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/GameTools.h"
#include "app/dialogs/GridDialog.h"
#include "app/dialogs/LightProperties.h"
#include "app/dialogs/ManualMappingDialog.h"
#include "app/dialogs/MaterialSelectionDialog.h"
#include "app/dialogs/ObjectRenameDialog.h"
#include "app/dialogs/PreferencesSheet.h"
#include "app/dialogs/RegistryBrowserSheet.h"
#include "app/dialogs/RoadMappingDialog.h"
#include "app/dialogs/SmoothingGroupsDialog.h"
#include "app/dialogs/ViewportSetup.h"
#include "app/dialogs/WorkingDirectoryDialog.h"
#include "app/document/DocumentManager.h"
#include "app/document/MaterialObject.h"
#include "app/document/RecentFileList.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/ViewportSetupValues.h"
#include "app/shell/3DView.h"
#include "app/shell/FrameOperations.h"
#include "app/shell/MView.h"
#include "app/shell/ProjectView.h"
#include "app/shell/Splash.h"
#include "app/shell/Trellik.h"
#include "app/tools/MappingOperations.h"
#include "platform/FileErrors.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <iterator>

namespace {

// [SECTION] Texts and sizes

constexpr const char* kNoObjectText = "Obj: (no object selected)";
// Shown in the material pane while the document has no current material; CurrentMaterialText
// returns it too, so the pane can tell when a material appears.
constexpr const char* kNoMaterialText = "Mat: (no material selected)";
// FormatStatus prints this after the prefix whenever the name it gets is null, e.g. "Obj: (NO
// IDENTIFIER)".
constexpr const char* kNoIdentifier = "(NO IDENTIFIER)";
constexpr const char* kOpenProjectTitle = "Open Project...";
constexpr const char* kSaveProjectAsTitle = "Save Project As...";
// Each project format takes the path through its single %s; Tell adds the file error line
// underneath after formatting.
constexpr const char* kProjectNotRead = "The project file could not be read:\n%s";
constexpr const char* kProjectNotWritten = "The project file could not be written:\n%s";
// SaveModified fills the %s with the changed objects' names, or else the file name, or else
// kUntitled.
constexpr const char* kSaveChanges = "Save changes to %s?";
// A save while an object is exploded would write the parts where the explode view put them.
constexpr const char* kSaveWhileExploding =
    "You are currently exploding an object.\nObjects should not be saved whilst in an exploded "
    "state.\nPlease close the 'Explode' dialog and try again.";
// The caption of the box SaveMustWait shows.
constexpr const char* kSaveWhileExplodingCaption = platform::kCaptionWarningDot;
// The name SaveModified offers when the document has no path and the manager reports no changed
// objects.
constexpr const char* kUntitled = "Untitled";
// Ends the window title after a file name, or makes up the whole title when there is no path
// (UpdateTitle).
constexpr const char* kAppName = "Trellik";

// The panes' sizes: project pane and 3D view side by side above the material pane.
constexpr int kProjectPaneWidth = 180;
// These are first sizes only: the splitters scale them to the window, and the stretch factors in
// OnCreateClient decide which pane takes any extra room.
constexpr int k3DViewWidth = 400;
constexpr int kUpperRowHeight = 400;
constexpr int kMaterialPaneHeight = 76;
// The project pane, the 3D view and the upper row never shrink below this when a splitter is
// dragged; the material pane sets its own minimum to 0 instead.
constexpr int kPaneMinimum = 32;

// Where the floating bars stand while hidden, before they are first shown (ShowFloatingBar).
constexpr QPoint kHiddenBarsAt(10, 10);

// The pause between two update passes while the window is idle.
constexpr int kUpdatePassMs = 200;

// The tool dialogs' closing codes, in the order of ToolDialog.
constexpr unsigned kToolDialogCodes[size_t(ToolDialog::Count)] = {167, 139, 119, 148, 155, 156,
                                                                  118, 235, 186, 262, 116, 312};

// The box shows below the formatted text what is given for below (the reason of a failed write).
void Tell(const char* format, const std::string& argument, const std::string& below = {})
{
    // snprintf cuts a text that is too long instead of overrunning the buffer; the reason line is
    // appended after formatting, so a % inside it is never read as a format.
    char text[1024];
    std::snprintf(text, sizeof text, format, argument.c_str());
    platform::Ui().messageBox->Show(text + below, std::string(), platform::kMbOkExclamation);
}

// The path the user chose, or "" when the dialog was cancelled.
std::string ChooseFile(platform::FileDialogMode mode, const char* title, const char* filter,
                       const char* extension, const std::string& initialName = std::string())
{
    // Only the first returned path is used; a cancelled dialog and an accepted one with no paths
    // both give "", which every caller takes as "do nothing".
    platform::FileDialogRequest request;
    request.mode = mode;
    // A null title becomes empty; the data-file commands in the Files section pass none.
    request.title = title != nullptr ? title : "";
    request.filter = filter;
    request.defaultExtension = extension;
    request.initialName = initialName;
    const platform::FileDialogResult result = platform::Ui().fileDialog->Show(request);
    if (!result.accepted || result.paths.empty())
        return std::string();
    return result.paths.front();
}

// Loads a named picture from the application's resources as a square icon; a null name (the
// text-only buttons) gives a null icon, so AddBarButton shows the text instead.
QIcon LoadIcon(const char* name, int size)
{
    if (name == nullptr)
        return QIcon();
    // A missing picture gives a null image and the button goes on without it.
    const QPixmap picture(QStringLiteral(":/trellik/icons/%1.xpm").arg(QLatin1String(name)));
    if (picture.isNull())
        return QIcon();
    // scaled(size, size) ignores aspect ratio: the axis buttons ask for 8×8 and most other tools
    // for 16×16.
    return QIcon(picture.scaled(size, size));
}

// Whether the document's save has to wait for the explode view to close (the user is told so).
bool SaveMustWait(const CMainFrame& frame)
{
    // The only thing that holds a save back is an open explode dialog; when none is kept, the save
    // goes ahead and no message appears.
    if (frame.GetToolDialog(ToolDialog::ExplodeView) == nullptr)
        return false;
    platform::Ui().messageBox->Show(kSaveWhileExploding, kSaveWhileExplodingCaption,
                                    platform::kMbOkInformation);
    // true tells the caller to drop its save; the user has already been told why.
    return true;
}

// The prefix is read as Latin-1 and the name as UTF-8, e.g. ("Mat: ", "Brick") gives "Mat: Brick".
QString FormatStatus(const char* prefix, const char* name)
{
    return QString::fromLatin1(prefix) + QString::fromUtf8(name != nullptr ? name : kNoIdentifier);
}

} // namespace

// Count and any larger kind map to 0, which is not in kToolDialogCodes, so the result can never
// match a dialog's closing code.
unsigned ToolDialogCode(ToolDialog kind)
{
    return size_t(kind) < size_t(ToolDialog::Count) ? kToolDialogCodes[size_t(kind)] : 0;
}

// [SECTION] Creation

CMainFrame::CMainFrame(CTrellikDoc* document, QWidget* parent, std::vector<FrameCommand> table)
    : QMainWindow(parent), m_table(std::move(table)), m_document(document)
{
    // Each followed copy starts equal to its text, so the first pane update keeps the "nothing
    // selected" texts unless the selection or material already differs.
    m_objectText = QString::fromLatin1(kNoObjectText);
    m_materialText = QString::fromLatin1(kNoMaterialText);
    m_followedObjectText = m_objectText;
    m_followedMaterialText = m_materialText;
    resize(1024, 768);
    // The manager is not set yet, so the title is only the application name with its [*] marker.
    UpdateTitle();
    // Keeps the title's [*] marker in step with the document's modified flag. The lambda captures
    // this, which is why the destructor removes the listener.
    if (m_document != nullptr)
        m_document->SetModifiedListener([this](int modified) { setWindowModified(modified != 0); });
    // Builds every pane, action and bar before the update timer below starts, so each timed pass
    // finds them made.
    OnCreate();
    // A material the game tools make current shows in the status bar of the frame they run in.
    SetMaterialStatusSetter([](QWidget* owner, CMaterialObject* material) {
        // qobject_cast gives null for an owner that is not a main frame, so the material text is
        // set only on frames.
        if (auto* frame = qobject_cast<CMainFrame*>(owner))
            frame->SetMaterialStatusText(material);
    });
    // The game tools, the mapping commands and the data page's editors choose in the material
    // selection dialog; the grid dialog's colour in the palette picker.
    CMaterialSelectionDialog::InstallAsMaterialChoice();
    C256ColourPaletteDialog::InstallAsPalettePicker();
    // The keys a text field types stay with it.
    qApp->installEventFilter(this);
    // The id is kept so timerEvent can tell this idle update pass from the timers SetTimer starts.
    m_updateTimer = startTimer(kUpdatePassMs);
}

CMainFrame::~CMainFrame()
{
    // Removed first because the listener's lambda captures this and would otherwise call into a
    // frame that is being destroyed.
    if (m_document != nullptr)
        m_document->SetModifiedListener(nullptr);
    // Undoes the constructor's application-wide filter so no later event reaches this frame.
    qApp->removeEventFilter(this);
    // The bars hide as the window goes: where they stand was kept as the window closed.
    for (QDockWidget* bar : {m_mappingBar, m_characterBar})
        if (bar != nullptr)
            disconnect(bar, nullptr, this, nullptr);
    // If the selection bar is visible, its place is stored before it is deleted
    // (DestroySelectionBar).
    DestroySelectionBar();
    // The 3D view goes first: it stops its device and leaves the document while the frame's
    // status texts it may set still exist.
    delete m_3dView;
    // Both pointers are cleared because the active view was the 3D view; anything that runs later
    // in the teardown, such as ActiveRenderEngine, then finds no view.
    m_3dView = nullptr;
    m_activeView = nullptr;
}

// Builds the window in a fixed order: the panes, the actions and menus, the status bar, the three
// bars, and then one UpdateCommandUI pass that sets the controls' first state. It always returns
// 0.
int CMainFrame::OnCreate()
{
    // The splash window shows while the rest of the window is made.
    CSplashWnd::ShowSplashScreen(this);
    OnCreateClient();
    CreateActionsAndMenus();
    CreateStatusBar();
    // The selection bar is made on demand by ShowSelectionBar. The tolerance starts at its default
    // here and lasts while the bar is destroyed and made again.
    m_selectionBar = nullptr;
    m_selectionTolerance = kDefaultSelectionTolerance;
    CreateToolsBar();
    CreateMappingBar();
    CreateCharacterBar();
    UpdateCommandUI();
    return 0;
}

// Without a document no panes or splitters are made; the method returns true either way.
bool CMainFrame::OnCreateClient()
{
    if (m_document == nullptr)
        return true;
    // The layout is an outer vertical splitter holding a horizontal one (project pane beside the
    // 3D view) above the material pane.
    m_outerSplitter = new QSplitter(Qt::Vertical, this);
    m_outerSplitter->setObjectName(QStringLiteral("outerSplitter"));
    setCentralWidget(m_outerSplitter);
    m_nestedSplitter = new QSplitter(Qt::Horizontal, m_outerSplitter);
    m_nestedSplitter->setObjectName(QStringLiteral("nestedSplitter"));
    m_nestedSplitter->setMinimumHeight(kPaneMinimum);
    m_outerSplitter->addWidget(m_nestedSplitter);

    m_projectView = new CProjectView(m_document);
    // Create gives the project pane the nested splitter as its parent before the pane is added to
    // it.
    m_projectView->Create(m_nestedSplitter);
    m_projectView->setMinimumWidth(kPaneMinimum);
    m_nestedSplitter->addWidget(m_projectView);
    m_3dView = new C3DView(m_document, m_nestedSplitter);
    m_3dView->setMinimumWidth(kPaneMinimum);
    m_nestedSplitter->addWidget(m_3dView);
    m_materialPane = new CMView(m_document, m_outerSplitter);
    // Unlike the other panes, the material pane can be dragged down to zero height.
    m_materialPane->setMinimumHeight(0);
    m_outerSplitter->addWidget(m_materialPane);
    // The material pane's one initial update runs here, after it is placed in the splitter.
    m_materialPane->OnInitialUpdate();

    // The project pane is as wide as its tabs and controls need at the user's font, and no
    // narrower than its laid-out width.
    m_nestedSplitter->setSizes(
        {std::max(kProjectPaneWidth, m_projectView->sizeHint().width()), k3DViewWidth});
    // The stretch factors send extra width to the 3D view and extra height to the upper row, so
    // the project and material panes keep their sizes. Only the material pane can be collapsed.
    // Example: a project pane whose sizeHint is 220 wide starts at max(180, 220) = 220.
    m_nestedSplitter->setStretchFactor(0, 0);
    m_nestedSplitter->setStretchFactor(1, 1);
    m_outerSplitter->setSizes({kUpperRowHeight, kMaterialPaneHeight});
    m_outerSplitter->setStretchFactor(0, 1);
    m_outerSplitter->setStretchFactor(1, 0);
    m_outerSplitter->setCollapsible(0, false);

    // The 3D view starts active and focused, so ActiveRenderEngine has an engine from the first
    // update onward.
    SetActiveView(m_3dView);
    m_3dView->setFocus();
    return true;
}

// The manager and the recent-file list come after construction; the title is redrawn because it
// shows the manager's path name.
void CMainFrame::SetDocumentManager(DocumentManager* manager, RecentFileList* recent)
{
    m_manager = manager;
    m_recent = recent;
    UpdateTitle();
}

// A cancelled or failed save ignores the event and keeps the window open. The floating bars'
// places are stored only when the window really closes.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    StoreFloatingBarPlaces();
    QMainWindow::closeEvent(event);
}

// [SECTION] Status bar and texts

void CMainFrame::CreateStatusBar()
{
    // Makes four permanent panes in a fixed order. The OnUpdate...Pane methods index m_panes
    // directly: 0 is the object, 1 the material, 2 the counts and 3 the action factor.
    QStatusBar* bar = statusBar();
    const uint32_t ids[4] = {kPaneObject, kPaneMaterial, kPaneCounts, kPaneActionFactor};
    const int widths[4] = {180, 180, 160, 140};
    for (int i = 0; i < 4; i++) {
        auto* pane = new QLabel(bar);
        // Each pane is named "pane" followed by its id in decimal.
        pane->setObjectName(QStringLiteral("pane%1").arg(ids[i]));
        pane->setMinimumWidth(widths[i]);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(pane);
        m_panes[i] = pane;
    }
}

// Uses the same id order as CreateStatusBar; an unknown id or a pane not yet made gives an empty
// string.
QString CMainFrame::GetStatusPaneText(uint32_t pane) const
{
    const uint32_t ids[4] = {kPaneObject, kPaneMaterial, kPaneCounts, kPaneActionFactor};
    for (int i = 0; i < 4; i++)
        if (ids[i] == pane && m_panes[i] != nullptr)
            return m_panes[i]->text();
    return QString();
}

// A null object shows the "no object" text. The selection as it is now is remembered, so
// OnUpdateObjectPane keeps this text until the selection changes, even if the text names something
// other than the selection.
void CMainFrame::SetObjectStatusText(CWorldObject* object)
{
    m_objectText = object == nullptr ? QString::fromLatin1(kNoObjectText)
                                     : FormatStatus("Obj: ", object->GetIdentifier());
    // The text stands until the object selection changes from what it is now.
    m_followedObjectText = SelectedObjectText();
    OnUpdateObjectPane();
}

// The material counterpart of SetObjectStatusText: the text stands until the document's current
// material changes from what it is now.
void CMainFrame::SetMaterialStatusText(CMaterialObject* material)
{
    m_materialText = material == nullptr ? QString::fromLatin1(kNoMaterialText)
                                         : FormatStatus("Mat: ", material->GetName());
    m_followedMaterialText = CurrentMaterialText();
    OnUpdateMaterialPane();
}

// Prefers the active 3D view's engine and falls back to the document's. No document, no engine, no
// selection set, an empty set or null values all give the "no object" text.
QString CMainFrame::SelectedObjectText() const
{
    if (m_document == nullptr)
        return QString::fromLatin1(kNoObjectText);
    RenderEngine* engine = ActiveRenderEngine();
    if (engine == nullptr)
        engine = m_document->GetRenderEngine();
    const SelectionSet* set = engine != nullptr ? engine->GetSelection(kSelectionObjects) : nullptr;
    if (set == nullptr || set->count == 0 || set->values == nullptr)
        return QString::fromLatin1(kNoObjectText);
    // The object picked last; an actor of the editor's own (a marker, a joint) names the object
    // it hangs on.
    const auto* actor = static_cast<const ts_actor*>(set->values[set->count - 1]);
    if (actor == nullptr)
        return QString::fromLatin1(kNoObjectText);
    // Walks up the parent chain, e.g. a joint whose parent actor belongs to a world object shows
    // that object's identifier. If no ancestor belongs to one, the picked actor's own identifier
    // is shown.
    for (const ts_actor* a = actor; a != nullptr; a = a->parent)
        if (const CWorldObject* object = m_document->FindWorldObjectByActor(a))
            return FormatStatus("Obj: ", object->GetIdentifier());
    return FormatStatus("Obj: ", actor->identifier);
}

// The pane shows the material the document returns for -1. No document or no material gives the
// "no material" text.
QString CMainFrame::CurrentMaterialText() const
{
    const CMaterialObject* material =
        m_document != nullptr ? m_document->GetRecentMaterial(-1) : nullptr;
    return material == nullptr ? QString::fromLatin1(kNoMaterialText)
                               : FormatStatus("Mat: ", material->GetName());
}

// Six decimals on each axis, e.g. (1, 2.5, -3) gives "X:1.000000 Y:2.500000 Z:-3.000000". The text
// goes to the project pane's information line, not to the status bar.
void CMainFrame::SetCoordinateText(const ts_vector3& position)
{
    char text[256];
    std::snprintf(text, sizeof text, "X:%.6f Y:%.6f Z:%.6f", double(position.v[0]),
                  double(position.v[1]), double(position.v[2]));
    m_coordinateText = QString::fromLatin1(text);
    if (m_projectView != nullptr)
        m_projectView->SetInformationText(m_coordinateText);
}

// Stores the factor and redraws its pane at once.
void CMainFrame::SetActionFactor(float factor)
{
    m_actionFactor = factor;
    OnUpdateActionFactorPane();
}

// Only stores the counts; the counts pane shows them at its next update. The parameters put edges
// before vertices.
void CMainFrame::SetSelectionCounts(int objects, int faces, int edges, int vertices)
{
    m_objectCount = objects;
    m_faceCount = faces;
    m_edgeCount = edges;
    m_vertexCount = vertices;
}

void CMainFrame::OnUpdateObjectPane()
{
    // The pane follows the object selection: once the selection differs from what it was when
    // the text was last set, the text names what is selected now.
    const QString selected = SelectedObjectText();
    // Example: after SetObjectStatusText(A) while B is selected, the pane keeps showing A. Once
    // the user selects C, the selected text differs from the followed one and the pane switches to
    // C.
    if (selected != m_followedObjectText) {
        m_followedObjectText = selected;
        m_objectText = selected;
    }
    // Index 0 is the object pane (CreateStatusBar).
    if (m_panes[0] != nullptr)
        m_panes[0]->setText(m_objectText);
}

void CMainFrame::OnUpdateMaterialPane()
{
    // Likewise the material pane follows the document's current material.
    const QString current = CurrentMaterialText();
    if (current != m_followedMaterialText) {
        m_followedMaterialText = current;
        m_materialText = current;
    }
    if (m_panes[1] != nullptr)
        m_panes[1]->setText(m_materialText);
}

void CMainFrame::OnUpdateCountsPane()
{
    // Nothing else keeps the counters: they are read from the selection as the pane updates.
    RenderEngine* engine = ActiveRenderEngine();
    if (engine == nullptr && m_document != nullptr)
        engine = m_document->GetRenderEngine();
    // With no engine at all, the pane shows the counts last stored.
    if (engine != nullptr) {
        uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
        // The engine reports faces, vertices and edges in that order, and SetSelectionCounts takes
        // edges before vertices; the arguments are reordered to match.
        engine->GetSelectionCounts(&objects, &faces, &vertices, &edges);
        SetSelectionCounts(int(objects), int(faces), int(edges), int(vertices));
    }
    char text[96];
    // e.g. one cube selected could read "O:1 F:12 E:18 V:8".
    std::snprintf(text, sizeof text, "O:%i F:%i E:%i V:%i", m_objectCount, m_faceCount, m_edgeCount,
                  m_vertexCount);
    if (m_panes[2] != nullptr)
        m_panes[2]->setText(QString::fromLatin1(text));
}

void CMainFrame::OnUpdateActionFactorPane()
{
    char text[64];
    // Three decimals, e.g. 1.5 gives "Action Scaling : 1.500".
    std::snprintf(text, sizeof text, "Action Scaling : %.3f", double(m_actionFactor));
    if (m_panes[3] != nullptr)
        m_panes[3]->setText(QString::fromLatin1(text));
}

// [SECTION] Views

void CMainFrame::SetActiveView(DocumentView* view)
{
    // Only records the view; focus is not moved.
    m_activeView = view;
}

RenderEngine* CMainFrame::ActiveRenderEngine() const
{
    // Only an active C3DView has an engine. Any other view, or none, gives null, and callers then
    // fall back to the document's engine or stop.
    auto* view = dynamic_cast<C3DView*>(m_activeView);
    return view != nullptr ? view->GetRenderEngine() : nullptr;
}

// Cycles focus among the existing panes in the order project, 3D view, material. If the focus is
// in none of them, the first gets it. The double modulo keeps negative steps in range: with three
// panes at index 0, step -1 gives ((0 - 1) % 3 + 3) % 3 = 2, the material pane.
void CMainFrame::FocusPane(int step)
{
    std::vector<QWidget*> panes;
    for (QWidget* pane : {static_cast<QWidget*>(m_projectView), static_cast<QWidget*>(m_3dView),
                          static_cast<QWidget*>(m_materialPane)})
        if (pane != nullptr)
            panes.push_back(pane);
    if (panes.empty())
        return;
    const QWidget* focus = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < int(panes.size()); i++)
        if (focus != nullptr && (panes[i] == focus || panes[i]->isAncestorOf(focus)))
            at = i;
    const int n = int(panes.size());
    const int next = at < 0 ? 0 : ((at + step) % n + n) % n;
    panes[next]->setFocus(Qt::ShortcutFocusReason);
    // Only landing on the 3D view changes the active view; moving to another pane leaves the 3D
    // view's engine in use.
    if (panes[next] == m_3dView)
        SetActiveView(m_3dView);
}

void CMainFrame::OnNextPane()
{
    FocusPane(1);
}

void CMainFrame::OnPrevPane()
{
    FocusPane(-1);
}

// [SECTION] Bars

QWidget* CMainFrame::GetBarControl(const QWidget* bar, uint32_t id)
{
    // Finds controls by object name; AddBarButton and the other bar builders set that name to the
    // control's id in decimal.
    if (bar == nullptr)
        return nullptr;
    return bar->findChild<QWidget*>(QString::number(id));
}

void CMainFrame::EnableRoutedControl(QWidget* control, uint32_t id) const
{
    // As a command without a handler, a control whose id nothing routes is greyed.
    control->setEnabled(HasRow(id));
}

// Every bar button is made here. It is named by its id for GetBarControl, a click routes to
// OnCommand(id), and it is greyed when the command table has no row for it. With no picture the
// button shows its text, and the tip falls back to the text when none is given.
QWidget* CMainFrame::AddBarButton(QWidget* bar, uint32_t id, const char* icon, int size,
                                  const char* text, const char* tip)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::number(id));
    const QIcon picture = LoadIcon(icon, size);
    if (!picture.isNull()) {
        button->setIcon(picture);
        button->setIconSize(QSize(size, size));
    } else {
        button->setText(QString::fromLatin1(text));
    }
    button->setToolTip(QString::fromLatin1(tip != nullptr ? tip : text));
    connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
    EnableRoutedControl(button, id);
    return button;
}

void CMainFrame::CreateToolsBar()
{
    struct Button
    {
        uint32_t id;
        const char* icon;
        int size;
        const char* text;
        bool check;
    };
    // The order here is the order down the vertical bar. check marks the tools that stay lit, as
    // opposed to one-shot commands such as Open and Save. The axis buttons and the two-axes button
    // use 8-pixel pictures.
    static const Button kButtons[] = {
        {kToolPick, "IDI_PICK", 16, "Pick", true},
        {kCmdFileOpen, "IDI_OPEN", 16, "Open", false},
        {kCmdFileSave, "IDI_SAVE", 16, "Save", false},
        {kCmdImportDataFileButton, nullptr, 16, "Import", false},
        {kCmdNewObject, nullptr, 16, "New", false},
        {kToolTranslate, "IDI_TRANSLATE", 16, "Translate", true},
        {kToolRotate, "IDI_ROTATE", 16, "Rotate", true},
        {kToolScale, "IDI_SCALE", 16, "Scale", true},
        {kToolObjects, "IDI_OBJECT", 16, "Objects", true},
        {kToolFaces, "IDI_FACE", 16, "Faces", true},
        {kToolVertices, "IDI_VERTEX", 16, "Vertices", true},
        {kToolRoadMapPen, "IDI_QUAD_PAINT", 16, "Road-map pen", true},
        {kToolMaterialPen, "IDI_MATERIAL_PICK", 16, "Material pen", true},
        {kToolAxisX, "IDI_X", 8, "X axis", true},
        {kToolAxisY, "IDI_Y", 8, "Y axis", true},
        {kToolAxisZ, "IDI_Z", 8, "Z axis", true},
        {kCmdPlaneMenu, "IDI_MULTI", 8, "Two axes", false},
        {kToolActiveMaterial, nullptr, 16, "Material", false},
    };
    m_toolsBar = new QToolBar(QStringLiteral("Tools"), this);
    // Named by the bar's id, as GetBarControl and the other bars expect.
    m_toolsBar->setObjectName(QString::number(kToolsBarId));
    m_toolsBar->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
    m_toolsBar->setOrientation(Qt::Vertical);
    for (const Button& b : kButtons) {
        auto* button =
            static_cast<QToolButton*>(AddBarButton(m_toolsBar, b.id, b.icon, b.size, b.text));
        button->setCheckable(b.check);
        m_toolsBar->addWidget(button);
    }
    addToolBar(Qt::LeftToolBarArea, m_toolsBar);
}

void CMainFrame::CreateMappingBar()
{
    // Made once, floating and hidden; OpenManualMapping shows it through ShowFloatingBar.
    m_mappingBar = new QDockWidget(QStringLiteral("Mapping tools..."), this);
    m_mappingBar->setObjectName(QString::number(kMappingBarId));
    m_mappingBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* body = new QWidget(m_mappingBar);
    auto* layout = new QVBoxLayout(body);

    // The nudges stand where their keypad keys do, the projection menu's button in the middle.
    struct Nudge
    {
        uint32_t id;
        const char* icon;
        const char* text;
        int row, column;
    };
    static const Nudge kNudges[] = {
        {kMapNudgeUpLeft, "IDI_UPLEFT", "Up left", 0, 0},
        {kMapNudgeUp, "IDI_UP", "Up", 0, 1},
        {kMapNudgeUpRight, "IDI_UPRIGHT", "Up right", 0, 2},
        {kMapNudgeLeft, "IDI_LEFT", "Left", 1, 0},
        {kMapProjectionMenu, nullptr, "P", 1, 1},
        {kMapNudgeRight, "IDI_RIGHT", "Right", 1, 2},
        {kMapNudgeDownLeft, "IDI_DOWNLEFT", "Down left", 2, 0},
        {kMapNudgeDown, "IDI_DOWN", "Down", 2, 1},
        {kMapNudgeDownRight, "IDI_DOWNRIGHT", "Down right", 2, 2},
    };
    auto* nudges = new QGridLayout;
    for (const Nudge& n : kNudges)
        nudges->addWidget(AddBarButton(body, n.id, n.icon, 8, n.text), n.row, n.column);
    layout->addLayout(nudges);
    auto* reset = new QHBoxLayout;
    reset->addWidget(AddBarButton(body, kMapResetMapping, nullptr, 8, "Reset"));
    reset->addWidget(AddBarButton(body, kMapDecreaseIncrement, nullptr, 8, "-", "Smaller steps"));
    reset->addWidget(AddBarButton(body, kMapIncreaseIncrement, nullptr, 8, "+", "Larger steps"));
    layout->addLayout(reset);

    // A QButtonGroup is exclusive by default, so exactly one mode stays lit once Slide is checked
    // below. The group ids are the command ids.
    auto* modes = new QButtonGroup(body);
    static const std::pair<uint32_t, const char*> kModes[] = {{kMapSlideMode, "Slide"},
                                                              {kMapSpinMode, "Spin"},
                                                              {kMapScaleMode, "Scale"},
                                                              {kMapShearMode, "Shear"}};
    for (const auto& [id, text] : kModes) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), body);
        radio->setObjectName(QString::number(id));
        modes->addButton(radio, int(id));
        // The structured binding is copied into the capture by name because a lambda cannot
        // capture a binding directly before C++20.
        connect(radio, &QRadioButton::clicked, this, [this, id = id] { OnCommand(id); });
        EnableRoutedControl(radio, id);
        layout->addWidget(radio);
    }
    if (auto* slide = modes->button(kMapSlideMode))
        slide->setChecked(true);

    struct Tool
    {
        uint32_t id;
        const char* icon;
        const char* text;
    };
    static const Tool kTools[] = {
        {kMapMirror, "IDI_MIRROR", "Mirror"},
        {kMapFlip, "IDI_FLIP", "Flip"},
        {kMapSnap, "IDI_SNAP", "Snap"},
        {kMapAlignVert, "IDI_ALIGN_VERT", "Align vertically"},
        {kMapAlignHoriz, "IDI_ALIGN_HORIZ", "Align horizontally"},
        {kMapCropKeepIn, "IDI_CROP_KEEP_IN", "Crop, keep inside"},
        {kMapCropKeepOut, "IDI_CROP_KEEP_OUT", "Crop, keep outside"},
        {kMapSpin90, "IDI_SPIN90", "Turn 90 degrees"},
        {kMapSpin90Anti, "IDI_SPIN90_ANTI", "Turn back 90 degrees"},
        {kMapMaxFit, "IDI_MAXFIT", "Fit"},
    };
    auto* tools = new QGridLayout;
    for (int at = 0; at < int(std::size(kTools)); at++) {
        const Tool& t = kTools[at];
        // Ten tools in rows of five, e.g. index 7 goes to row 7 / 5 = 1, column 7 % 5 = 2.
        tools->addWidget(AddBarButton(body, t.id, t.icon, 16, t.text), at / 5, at % 5);
    }
    layout->addLayout(tools);

    auto* live = new QCheckBox(QStringLiteral("Live update"), body);
    live->setObjectName(QString::number(kMapLiveUpdate));
    connect(live, &QCheckBox::clicked, this, [this] { OnCommand(kMapLiveUpdate); });
    EnableRoutedControl(live, kMapLiveUpdate);
    layout->addWidget(live);

    // The tiling spins: 1 to 100, at 1.
    static const std::pair<uint32_t, const char*> kSpins[] = {{kMapSpinUTiles, "U tiles"},
                                                              {kMapSpinVTiles, "V tiles"}};
    for (const auto& [id, text] : kSpins) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromLatin1(text), body));
        auto* spin = new QSpinBox(body);
        spin->setObjectName(QString::number(id));
        spin->setRange(1, 100);
        spin->setValue(1);
        // lastValue remembers the previous value so the notification carries a delta, e.g. going
        // from 3 to 5 sends previous 3 and delta 2. It starts at 1 to match setValue(1).
        spin->setProperty("lastValue", 1);
        connect(spin, &QSpinBox::valueChanged, this, [this, spin, id = id](int value) {
            const int previous = spin->property("lastValue").toInt();
            spin->setProperty("lastValue", value);
            OnNotify(id, CommandKind::SpinDelta, {previous, value - previous, -1});
        });
        EnableRoutedControl(spin, id);
        row->addWidget(spin);
        layout->addLayout(row);
    }
    layout->addStretch(1);
    m_mappingBar->setWidget(body);
    addDockWidget(Qt::LeftDockWidgetArea, m_mappingBar);
    m_mappingBar->setFloating(true);
    m_mappingBar->move(kHiddenBarsAt);
    m_mappingBar->hide();
    // Every hide records where the bar stood so it reopens there. The destructor disconnects this,
    // so the hiding during teardown does not overwrite the place closeEvent stored.
    connect(m_mappingBar, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            StoreFloatingBarPlace(m_mappingBar);
    });
}

void CMainFrame::CreateCharacterBar()
{
    m_characterBar = new QDockWidget(QStringLiteral("Character tools..."), this);
    m_characterBar->setObjectName(QString::number(kCharacterBarId));
    m_characterBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* body = new QWidget(m_characterBar);
    auto* layout = new QVBoxLayout(body);
    auto* files = new QHBoxLayout;
    // The three file buttons sit in one row; their tips are longer than their texts.
    files->addWidget(AddBarButton(body, kCmdOpenBodyFile, "IDI_BODY_LOAD", 16, "Open",
                                  "Open a body definition file..."));
    files->addWidget(AddBarButton(body, kCmdSaveBodyFile, "IDI_BODY_SAVE", 16, "Save",
                                  "Save the current body definition..."));
    files->addWidget(AddBarButton(body, kCmdSliceActiveBody, "IDI_BODY_MUNGE", 16, "Slice",
                                  "Slice 'n' dice the active body..."));
    layout->addLayout(files);

    // The three body modes, one at a time; none is lit until one is chosen (the mode word
    // starts cleared).
    auto* modes = new QHBoxLayout;
    auto* modeGroup = new QButtonGroup(body);
    // Exclusive: checking one mode unchecks the others. No button is checked at first.
    modeGroup->setExclusive(true);
    static const std::pair<uint32_t, const char*> kBodyModes[] = {
        {kCmdBodyModeBit1, "1"}, {kCmdBodyModeBit2, "2"}, {kCmdBodyModeBit4, "4"}};
    for (const auto& [id, text] : kBodyModes) {
        auto* button = static_cast<QToolButton*>(
            AddBarButton(body, id, nullptr, 16, text, (std::string("Body mode ") + text).c_str()));
        button->setCheckable(true);
        modeGroup->addButton(button);
        modes->addWidget(button);
    }
    layout->addLayout(modes);

    auto* bones = new QComboBox(body);
    bones->setObjectName(QString::number(kBodyBoneCombo));
    for (const char* label : kBodyComboLabels)
        bones->addItem(QString::fromLatin1(label));
    // Index -1 leaves no bone shown. activated fires only on a user's choice, so setting the index
    // in code sends no notification.
    bones->setCurrentIndex(-1);
    connect(bones, &QComboBox::activated, this, [this](int index) {
        OnNotify(kBodyBoneCombo, CommandKind::ComboChange, {0, 0, index});
    });
    EnableRoutedControl(bones, kBodyBoneCombo);
    layout->addWidget(bones);

    // The two push buttons route clicks to OnCommand in the same way as the tool buttons and are
    // greyed by the same rule.
    for (const auto& [id, text] :
         {std::pair<uint32_t, const char*>{kCmdBodyMirroring, "Mirroring"},
          std::pair<uint32_t, const char*>{kCmdExportActiveBody, "Export..."}}) {
        auto* button = new QPushButton(QString::fromLatin1(text), body);
        button->setObjectName(QString::number(id));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id = id] { OnCommand(id); });
        EnableRoutedControl(button, id);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    m_characterBar->setWidget(body);
    addDockWidget(Qt::LeftDockWidgetArea, m_characterBar);
    // Floating and hidden from the start, like the mapping bar; OnShowCharacterTools shows it.
    m_characterBar->setFloating(true);
    m_characterBar->move(kHiddenBarsAt);
    m_characterBar->hide();
    // Stores the place on every hide, as for the mapping bar.
    connect(m_characterBar, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            StoreFloatingBarPlace(m_characterBar);
    });
}

// Only the tools bar is shown or hidden here. Other ids just get a check refresh, which
// UpdateControlBarCheck ignores as well.
void CMainFrame::ToggleControlBar(uint32_t barId)
{
    if (barId == kToolsBarId && m_toolsBar != nullptr)
        m_toolsBar->setHidden(!m_toolsBar->isHidden());
    UpdateControlBarCheck(barId);
}

void CMainFrame::UpdateControlBarCheck(uint32_t barId)
{
    if (barId != kToolsBarId || m_toolsBar == nullptr)
        return;
    // The menu action's check mirrors whether the tools bar is visible.
    if (QAction* action = GetCommandAction(barId))
        action->setChecked(!m_toolsBar->isHidden());
}

// Made on first show and reused while it exists; a second call only brings it to the front.
void CMainFrame::ShowSelectionBar()
{
    if (m_selectionBar != nullptr) {
        m_selectionBar->show();
        m_selectionBar->raise();
        m_selectionBar->activateWindow();
        return;
    }
    auto* bar = new QDockWidget(QStringLiteral("Selection"), this);
    bar->setObjectName(QString::number(kSelectionBarId));
    bar->setAllowedAreas(Qt::LeftDockWidgetArea);
    auto* body = new QWidget(bar);
    auto* layout = new QHBoxLayout(body);
    layout->addWidget(new QLabel(QStringLiteral("Tolerance:"), body));
    auto* spin = new QSpinBox(body);
    spin->setObjectName(QString::number(kSelectionToleranceSpin));
    spin->setRange(0, kSelectionToleranceMax);
    spin->setValue(m_selectionTolerance);
    // m_toleranceSpinValue tracks the spin's last value so OnNotify gets a delta, e.g. 4 to 7
    // sends previous 4 and delta 3.
    m_toleranceSpinValue = m_selectionTolerance;
    connect(spin, &QSpinBox::valueChanged, this, [this](int value) {
        const int previous = m_toleranceSpinValue;
        m_toleranceSpinValue = value;
        OnNotify(kSelectionToleranceSpin, CommandKind::SpinDelta, {previous, value - previous, -1});
    });
    EnableRoutedControl(spin, kSelectionToleranceSpin);
    layout->addWidget(spin);
    bar->setWidget(body);
    // Kept before ShowFloatingBar runs, so the frame already knows the bar while it is being
    // placed.
    m_selectionBar = bar;
    addDockWidget(Qt::LeftDockWidgetArea, bar);
    ShowFloatingBar(bar);
}

// Deletes the bar outright, unlike the mapping and character bars, which only hide. Its place is
// stored first if it is visible, and OnToggleSelectionBar builds a new bar next time.
void CMainFrame::DestroySelectionBar()
{
    if (m_selectionBar == nullptr)
        return;
    QDockWidget* bar = m_selectionBar;
    if (bar->isVisible())
        StoreFloatingBarPlace(bar);
    m_selectionBar = nullptr;
    removeDockWidget(bar);
    delete bar;
}

void CMainFrame::OnToggleSelectionBar()
{
    if (m_selectionBar != nullptr)
        DestroySelectionBar();
    else
        ShowSelectionBar();
}

// The new tolerance is position plus delta, e.g. 4 + 3 = 7, and every view is told it changed.
// Always returns 0.
int CMainFrame::OnSelectionToleranceSpin(int position, int delta)
{
    m_selectionTolerance = position + delta;
    if (m_document != nullptr)
        m_document->UpdateAllViews(nullptr, Hint::SelectionToleranceChanged);
    return 0;
}

// [SECTION] Tool dialogs

void CMainFrame::ToolDialogClosed(unsigned code)
{
    // Every closing redraws all viewports. Then each slot whose code matches is cleared, so the
    // next request makes a new dialog; a code that matches no slot only redraws.
    if (m_document != nullptr)
        if (RenderEngine* engine = m_document->GetRenderEngine())
            engine->RenderViews(kViewportsAll);
    for (size_t i = 0; i < size_t(ToolDialog::Count); i++)
        if (kToolDialogCodes[i] == code)
            m_toolDialogs[i] = nullptr;
}

// A kind past the end of the array gives null.
QDialog* CMainFrame::GetToolDialog(ToolDialog kind) const
{
    return size_t(kind) < m_toolDialogs.size() ? m_toolDialogs[size_t(kind)].data() : nullptr;
}

// A kind past the end of the array is ignored.
void CMainFrame::SetToolDialog(ToolDialog kind, QDialog* dialog)
{
    if (size_t(kind) < m_toolDialogs.size())
        m_toolDialogs[size_t(kind)] = dialog;
}

bool CMainFrame::IsManualMappingOpen() const
{
    return GetToolDialog(ToolDialog::ManualMapping) != nullptr;
}

// One browser at a time: an open one is brought to the front; otherwise a new one is made over the
// document's material root and kept under MaterialSelection.
void CMainFrame::OnBrowseMaterials()
{
    if (QDialog* open = GetToolDialog(ToolDialog::MaterialSelection)) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    if (m_document == nullptr)
        return;
    auto* browser =
        new CMaterialSelectionDialog(m_document->GetMaterialRoot(), m_document, this, this);
    browser->Create();
    SetToolDialog(ToolDialog::MaterialSelection, browser);
    browser->raise();
    browser->activateWindow();
}

// A light is always created first. An open properties dialog is passed in for reuse, and whatever
// ShowLightProperties returns becomes the kept dialog.
void CMainFrame::NewLight()
{
    if (m_document == nullptr)
        return;
    CLightObject* light = m_document->CreateLight(0);
    auto* open = qobject_cast<CLightProperties*>(GetToolDialog(ToolDialog::LightProperties));
    SetToolDialog(ToolDialog::LightProperties, ShowLightProperties(light, this, open));
}

void CMainFrame::OnRenameObject()
{
    RunObjectRename(m_document, this);
}

// [SECTION] Timer and palette

void CMainFrame::SetTimer(unsigned id, int milliseconds)
{
    // Starting an id kills its old timer first, so each id has at most one Qt timer. m_timers
    // pairs the frame's id with Qt's.
    KillTimer(id);
    m_timers.emplace_back(id, startTimer(milliseconds));
}

// Stops at the first match; an unknown id does nothing.
void CMainFrame::KillTimer(unsigned id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
        if (it->first == id) {
            killTimer(it->second);
            m_timers.erase(it);
            return;
        }
}

bool CMainFrame::IsTimerRunning(unsigned id) const
{
    for (const auto& [ours, qt] : m_timers)
        if (ours == id)
            return true;
    return false;
}

// The idle pass runs UpdateCommandUI. A timer started by SetTimer is passed to OnTimer under the
// frame's own id, and any other timer goes to the base class.
void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_updateTimer) {
        UpdateCommandUI();
        return;
    }
    for (const auto& [ours, qt] : m_timers)
        if (qt == event->timerId()) {
            OnTimer(ours);
            return;
        }
    QMainWindow::timerEvent(event);
}

// Only the redraw timer does any work; other ids are ignored.
void CMainFrame::OnTimer(unsigned id)
{
    if (id == kRedrawTimerId && m_document != nullptr)
        m_document->RefreshViews(nullptr, Hint::Redraw);
}

void CMainFrame::OnStartRedrawTimer()
{
    // The timer redraws a model: it needs one selected.
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr)
        return;
    // The same message covers no actor and an actor without a model; having nothing selected stops
    // without a message.
    if (object->GetActor() == nullptr || object->GetActor()->model == nullptr) {
        platform::Ui().messageBox->Show("Selected object contains no model data!",
                                        platform::kCaptionErrorBang, platform::kMbOkInformation);
        return;
    }
    SetTimer(kRedrawTimerId, kRedrawTimerMs);
}

void CMainFrame::OnStopRedrawTimer()
{
    KillTimer(kRedrawTimerId);
}

// Sets the engine's palette to itself again and redraws every viewport. Returns true whenever
// there is a document, even if it has no engine or no palette.
bool CMainFrame::OnQueryNewPalette()
{
    if (m_document == nullptr)
        return false;
    RenderEngine* engine = m_document->GetRenderEngine();
    if (engine != nullptr && engine->GetPalette() != nullptr) {
        engine->SetPalette(engine->GetPalette());
        engine->RenderViews(kViewportsAll);
    }
    return true;
}

void CMainFrame::OnPaletteChanged(QWidget* focus)
{
    // A change that came from this window or one of its children is skipped; any other change
    // reapplies the palette.
    if (focus == this || (focus != nullptr && isAncestorOf(focus)))
        return;
    OnQueryNewPalette();
}

// [SECTION] Settings, projects and cameras

void CMainFrame::OnPreferences()
{
    RunPreferences(m_document, this);
}

void CMainFrame::OnShowEngineRegistry()
{
    RunRegistryBrowser(m_document, this);
}

void CMainFrame::OnWorkingDirectory()
{
    RunWorkingDirectory(m_document, this);
}

// Modal; the dialog works on the document directly, and its result is not read here.
void CMainFrame::OnGridDialog()
{
    if (m_document == nullptr)
        return;
    CGridDialog dialog(m_document, this);
    dialog.exec();
}

// The file error is cleared before loading so the reason shown belongs to this load. The path is
// kept only on success, so a later Save Project writes to it.
void CMainFrame::OnOpenProject()
{
    if (m_document == nullptr)
        return;
    const std::string path = ChooseFile(platform::FileDialogMode::Open, kOpenProjectTitle,
                                        kProjectFileFilter, kProjectFileExtension);
    if (path.empty())
        return;
    platform::ClearFileError();
    if (!m_document->LoadProject(path)) {
        Tell(kProjectNotRead, path, platform::LastFileErrorLine());
        return;
    }
    m_projectPath = path;
}

void CMainFrame::OnSaveProject()
{
    if (m_document == nullptr)
        return;
    // Never a file of a fixed name in whatever folder is current.
    if (m_projectPath.empty()) {
        OnSaveProjectAs();
        return;
    }
    platform::ClearFileError();
    // A failed write keeps m_projectPath, so the next Save Project tries the same file.
    if (!m_document->StoreProject(m_projectPath))
        Tell(kProjectNotWritten, m_projectPath, platform::LastFileErrorLine());
}

// The current project path seeds the dialog. After a failed write the old path stays.
void CMainFrame::OnSaveProjectAs()
{
    if (m_document == nullptr)
        return;
    const std::string path = ChooseFile(platform::FileDialogMode::Save, kSaveProjectAsTitle,
                                        kProjectFileFilter, kProjectFileExtension, m_projectPath);
    if (path.empty())
        return;
    platform::ClearFileError();
    if (!m_document->StoreProject(path)) {
        Tell(kProjectNotWritten, path, platform::LastFileErrorLine());
        return;
    }
    m_projectPath = path;
}

void CMainFrame::OnResetCameras()
{
    if (m_document != nullptr)
        m_document->UpdateAllViews(nullptr, Hint::AimCameras);
}

// [SECTION] Forwarded commands

void CMainFrame::OnConfigureViewports()
{
    // Needs the active 3D view's engine and does not fall back to the document's. The values are
    // applied only when the dialog is accepted.
    RenderEngine* engine = ActiveRenderEngine();
    if (engine == nullptr)
        return;
    CViewportSetup dialog(this);
    dialog.SetValues(ReadViewportSetup(*engine));
    if (dialog.exec() == QDialog::Accepted)
        ApplyViewportSetup(engine, dialog.Values());
}

namespace {

// Makes a manual mapping view of the engine's face selection for the document (reset: the faces
// laid out afresh; the material's flags the view clears again when it goes), keeps it (it tells
// the frame when it closes), makes its window and shows the mapping tools bar.
void OpenManualMapping(CMainFrame& frame, RenderEngine& engine, CTrellikDoc& document, int reset,
                       ts_material* material = nullptr, unsigned flagsToClear = 0)
{
    // reset 1 lays the faces out afresh and reset 0 keeps their mapping.
    auto* view = new CManualMappingDialog(&frame, &engine, reset);
    view->SetMaterialFlagsToClear(material, flagsToClear);
    view->SetDocument(&document);
    // The frame is the connection's context object, so the slot stops with the frame and the
    // captured reference is never used after it.
    QObject::connect(view, &CManualMappingDialog::Closed, &frame,
                     [&frame](unsigned code) { frame.ToolDialogClosed(code); });
    // The tile counts the view shows reach the bar's spins.
    QObject::connect(view, &CManualMappingDialog::TileCountsChanged, &frame,
                     [&frame](int uTiles, int vTiles) {
                         frame.SetMappingSpinPositions(uTiles, vTiles);
                     });
    // Kept before Create, so the frame already counts the view as open while its window is made.
    frame.SetToolDialog(ToolDialog::ManualMapping, view);
    view->Create();
    frame.ShowFloatingBar(frame.GetMappingBar());
}

} // namespace

// Only one manual mapping view at a time. MappingMaterial may ask the user through the frame, and
// no material cancels. The flags GiveManualMappingMaterial reports setting are handed to the view
// to clear when it goes.
void CMainFrame::ManualMapSelection()
{
    if (IsManualMappingOpen() || m_document == nullptr)
        return;
    RenderEngine* engine = m_document->GetRenderEngine();
    if (engine == nullptr)
        return;
    ts_material* material = MappingMaterial(*m_document, FrameMaterialAsker(this, *m_document));
    if (material == nullptr)
        return;
    const unsigned setHere = GiveManualMappingMaterial(*m_document, *engine, material);
    OpenManualMapping(*this, *engine, *m_document, 1, material, setHere);
}

// Unlike manual mapping, this dialog is modal and has no one-at-a-time check.
void CMainFrame::RoadMapSelection()
{
    RenderEngine* engine = m_document != nullptr ? m_document->GetRenderEngine() : nullptr;
    if (engine == nullptr)
        return;
    ts_material* material = MappingMaterial(*m_document, FrameMaterialAsker(this, *m_document));
    if (material == nullptr)
        return;
    GiveRoadMappingMaterial(*m_document, *engine, material);
    CRoadMappingDialog dialog(m_document, material, this);
    RunModalDialog(dialog);
}

// Keeps the faces' current mapping (reset 0) and passes no material, so there are no flags to
// clear when the view closes.
void CMainFrame::EditSelectionMapping()
{
    if (IsManualMappingOpen() || m_document == nullptr)
        return;
    RenderEngine* engine = m_document->GetRenderEngine();
    if (engine == nullptr)
        return;
    BeginEditMapping(*m_document, *engine);
    OpenManualMapping(*this, *engine, *m_document, 0);
}

// Reuses the open dialog or makes and keeps a new one; either way it then refreshes from the
// current selection.
void CMainFrame::OnSmoothingGroups()
{
    if (m_document == nullptr)
        return;
    auto* dialog =
        qobject_cast<CSmoothingGroupsDialog*>(GetToolDialog(ToolDialog::SmoothingGroups));
    if (dialog == nullptr) {
        dialog = new CSmoothingGroupsDialog(m_document, this, this);
        connect(dialog, &CSmoothingGroupsDialog::Closed, this,
                [this](unsigned code) { ToolDialogClosed(code); });
        SetToolDialog(ToolDialog::SmoothingGroups, dialog);
        dialog->Create();
    } else {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
    dialog->RefreshFromSelection();
}

// [SECTION] Character tools
// Each hands the document to the character command of its id.

namespace {

// The body adapter lives only while the command runs; without a document nothing runs.
void RunBodyCommand(CTrellikDoc* document, void (*command)(BodyDocument&))
{
    if (document == nullptr)
        return;
    TrellikBodyDocument body(*document);
    command(body);
}

} // namespace

void CMainFrame::OnToggleDefaultBody()
{
    RunBodyCommand(m_document, &ToggleDefaultBody);
}

void CMainFrame::OnSaveSkeletonFile()
{
    RunBodyCommand(m_document, &SaveSkeletonFile);
}

void CMainFrame::OnImportSkeletonFile()
{
    RunBodyCommand(m_document, &ImportSkeletonFile);
}

void CMainFrame::OnQuickSliceBody()
{
    RunBodyCommand(m_document, &QuickSliceActiveBody);
}

void CMainFrame::OnQuickExportBody()
{
    RunBodyCommand(m_document, &QuickExportActiveBody);
}

void CMainFrame::OnOpenBodyFile()
{
    RunBodyCommand(m_document, &OpenBodyFile);
}

void CMainFrame::OnSaveBodyFile()
{
    RunBodyCommand(m_document, &SaveBodyFile);
}

void CMainFrame::OnExportBody()
{
    RunBodyCommand(m_document, &ExportActiveBody);
}

void CMainFrame::OnSliceBody()
{
    RunBodyCommand(m_document, &SliceActiveBody);
}

// The combo's index is passed as given, -1 included.
void CMainFrame::OnSelectBodyBone(int index)
{
    if (m_document == nullptr)
        return;
    TrellikBodyDocument body(*m_document);
    SelectBodyBoneFromCombo(body, index);
}

// The mode commands do not take the document.
void CMainFrame::OnBodyModeBit1()
{
    SetBodyModeBit1();
}

void CMainFrame::OnBodyModeBit2()
{
    SetBodyModeBit2();
}

void CMainFrame::OnBodyModeBit4()
{
    SetBodyModeBit4();
}

// Shows the character bar where its place was last stored, or where it was first put.
void CMainFrame::OnShowCharacterTools()
{
    ShowFloatingBar(m_characterBar);
}

// [SECTION] Files

void CMainFrame::UpdateTitle()
{
    // "[*]" is where the window shows that the document has unsaved changes.
    const std::string path = m_manager != nullptr ? m_manager->GetPathName() : std::string();
    // With no path the title is "Trellik[*]"; with a path such as levels/dock.dat it is
    // "dock.dat[*] - Trellik".
    if (path.empty())
        setWindowTitle(QString::fromLatin1(kAppName) + QStringLiteral("[*]"));
    else
        setWindowTitle(QString::fromStdString(std::filesystem::path(path).filename().string()) +
                       QStringLiteral("[*] - ") + QString::fromLatin1(kAppName));
    // Qt shows the [*] only while the window is marked modified.
    setWindowModified(m_document != nullptr && m_document->IsModified());
}

// Returns true when the caller may drop the edits: nothing is modified, the user said No, or a
// save left the document unmodified. Cancel, no manager, an open explode view, a cancelled file
// name or a failed save all return false.
bool CMainFrame::SaveModified()
{
    if (m_document == nullptr || !m_document->IsModified())
        return true;
    const std::string path = m_manager != nullptr ? m_manager->GetPathName() : std::string();
    // The objects that hold edits, by name.
    std::string names = m_manager != nullptr ? m_manager->ChangedObjectsText() : std::string();
    // When the manager names no changed objects, the prompt names the file, or kUntitled if there
    // is no path.
    if (names.empty())
        names =
            path.empty() ? std::string(kUntitled) : std::filesystem::path(path).filename().string();
    char text[1024];
    std::snprintf(text, sizeof text, kSaveChanges, names.c_str());
    const int answer = platform::Ui().messageBox->Show(
        text, std::string(), platform::kMbYesNoCancel | platform::kMbIconExclamation);
    if (answer == platform::kIdNo)
        return true;
    // Any answer other than Yes or No is taken as Cancel.
    if (answer != platform::kIdYes || m_manager == nullptr || SaveMustWait(*this))
        return false;
    bool saved = false;
    if (path.empty()) {
        const std::string chosen = ChooseFile(platform::FileDialogMode::Save, nullptr,
                                              kDataFileFilter, kDataFileExtension);
        saved = !chosen.empty() && m_manager->SaveDocumentAs(chosen);
    } else {
        saved = m_manager->SaveDocument();
    }
    UpdateTitle();
    // What was not written (a failure, a name not given) keeps the window and its edits.
    return saved && !m_document->IsModified();
}

// A refused or failed save prompt keeps the current document.
void CMainFrame::OnFileNew()
{
    if (m_manager == nullptr || !SaveModified())
        return;
    m_manager->NewDocument();
    UpdateTitle();
}

// The file is chosen before the save prompt, so cancelling the chooser never asks about saving.
void CMainFrame::OnFileOpen()
{
    if (m_manager == nullptr)
        return;
    const std::string path =
        ChooseFile(platform::FileDialogMode::Open, nullptr, kDataFileFilter, kDataFileExtension);
    if (path.empty() || !SaveModified())
        return;
    m_manager->OpenDocument(path);
    UpdateTitle();
}

// With no path the save goes through Save As, which checks the explode view again.
void CMainFrame::OnFileSave()
{
    if (m_manager == nullptr || SaveMustWait(*this))
        return;
    if (m_manager->GetPathName().empty()) {
        OnFileSaveAs();
        return;
    }
    m_manager->SaveDocument();
    UpdateTitle();
}

// The current path seeds the dialog; a cancel leaves everything as it was.
void CMainFrame::OnFileSaveAs()
{
    if (m_manager == nullptr || SaveMustWait(*this))
        return;
    const std::string path = ChooseFile(platform::FileDialogMode::Save, nullptr, kDataFileFilter,
                                        kDataFileExtension, m_manager->GetPathName());
    if (path.empty())
        return;
    m_manager->SaveDocumentAs(path);
    UpdateTitle();
}

// The save prompt runs before the recent file replaces the document.
void CMainFrame::OnOpenRecentFile(size_t index)
{
    if (m_manager == nullptr || !SaveModified())
        return;
    m_manager->OpenRecentFile(index);
    UpdateTitle();
}

// When the running application is a CTrellikApp, its own about handler is used; otherwise a local
// about box is shown modally.
void CMainFrame::OnAppAbout()
{
    if (auto* app = qobject_cast<CTrellikApp*>(QCoreApplication::instance())) {
        app->OnAppAbout();
        return;
    }
    CAboutDlg dialog(this);
    dialog.exec();
}

// close() goes through closeEvent, so the save prompt and the storing of bar places apply to Exit
// too.
void CMainFrame::OnAppExit()
{
    close();
}
