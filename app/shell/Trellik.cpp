#include "app/shell/Trellik.h"

#include "app/character/TrellikBodyDocument.h"
#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/ModelSelectionDialog.h"
#include "app/dialogs/SelectionDialogRunners.h"
#include "app/document/CommandLine.h"
#include "app/document/DocumentManager.h"
#include "app/document/TrellikDoc.h"
#include "app/render/DragState.h"
#include "app/render/RenderEngine.h"
#include "app/render/ResourceFolder.h"
#include "app/shell/MainFrm.h"
#include "app/shell/Splash.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kResourceErrorCaption = platform::kCaptionErrorBang;
constexpr const char* kUnkeptSettingsCaption = platform::kCaptionWarning;
constexpr const char* kUnkeptSettingsLine = "Settings will not be kept this session.";

// "The settings file <path> is not a regular file." (or "cannot be read: <reason>.") and that
// the settings will not be kept.
std::string UnkeptSettingsMessage(const platform::FileError& error)
{
    const std::string reason = platform::FileErrorText(error.code);
    std::string text = "The settings file ";
    text.append(error.path);
    if (error.code == platform::kNotRegularFile)
        text.append(" ").append(reason);
    else if (reason.empty())
        text.append(" cannot be read");
    else
        text.append(" cannot be read: ").append(reason);
    text.append(".\n").append(kUnkeptSettingsLine);
    return text;
}

// The folder the program runs in; empty when it cannot be read.
std::string StartFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

void StartProgressModule()
{
    ClearDragActor();
    InitProgress();
}

} // namespace

std::vector<AppModule> ApplicationModules()
{
    std::vector<AppModule> modules = WithModuleFunctions(
        EditorModules(), kCharacterModuleName, &BeginBodyToolsModule, &EndBodyToolsModule);
    return WithModuleFunctions(std::move(modules), kProgressModuleName, &StartProgressModule,
                               &ExitProgress);
}

CTrellikApp::CTrellikApp(int& argc, char** argv, std::vector<AppModule> modules)
    : QApplication(argc, argv), m_modules(std::move(modules))
{
    setApplicationName(QStringLiteral("Trellik"));
    setWindowIcon(QIcon(QStringLiteral(":/trellik/trellik.png")));
    installEventFilter(this);
}

CTrellikApp::~CTrellikApp()
{
    removeEventFilter(this);
}

bool CTrellikApp::InitInstance()
{
    // Qt has taken its own options out of the arguments by now.
    std::vector<std::string> arguments;
    const QStringList all = QApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(all[i].toStdString());
    CommandLineInfo info = ParseCommandLine(arguments);
    for (const std::string& ignored : info.ignored)
        std::fprintf(stderr, "trellik: ignored on the command line: %s\n", ignored.c_str());
    // The file is named from the folder the program was started in, before the 3D view makes the
    // stored working folder current.
    AnchorCommandLineFile(info, StartFolder());
    CSplashWnd::EnableSplashScreen(info.showSplash);

    platform::SetUi({&m_messageBox, &m_fileDialog, &m_progress});
    if (!FindResources())
        return false;
    SetModelSelectionRunner(&CModelSelectionDialog::Run);
    // Looked at as the settings are first read (the engine's module reads them as it starts): what
    // is found now is what the run's one box names.
    m_settingsError = platform::SettingsStore::Unusable();
    StartModules(m_modules);
    m_modulesStarted = true;

    m_recent.Load();
    m_doc = std::make_unique<CTrellikDoc>();
    m_manager = std::make_unique<DocumentManager>(*m_doc, m_recent);
    if (!CreateMainWindow())
        return false;
    m_manager->ProcessCommandLine(info);
    m_frame->SetDocumentManager(m_manager.get(), &m_recent);
    m_frame->show();
    if (m_settingsError.code != 0) {
        // Told once the event loop runs: over the whole window, and nothing of the start waits.
        QTimer::singleShot(0, this, [this] { WarnOfUnkeptSettings(); });
    }
    return true;
}

void CTrellikApp::WarnOfUnkeptSettings()
{
    // The splash would stand over the box and take the first key meant for it.
    if (CSplashWnd* splash = CSplashWnd::Instance())
        splash->HideSplashScreen();
    platform::Ui().messageBox->Show(UnkeptSettingsMessage(m_settingsError), kUnkeptSettingsCaption,
                                    platform::kMbOkExclamation);
}

bool CTrellikApp::FindResources()
{
    const std::vector<std::string> tried = ResourceFolderCandidates();
    const std::string folder = FirstResourceFolder(tried);
    if (!folder.empty()) {
        SetResourceFolder(folder);
        return true;
    }
    // Without its grids and stock models the editor cannot draw: say where they were looked for,
    // on the terminal too, since a box may have no one to see it.
    const std::string text = MissingResourceFolderMessage(tried);
    std::fprintf(stderr, "trellik: %s\n", text.c_str());
    platform::Ui().messageBox->Show(text, kResourceErrorCaption,
                                    platform::kMbOkStop);
    return false;
}

int CTrellikApp::Run()
{
    int code = kStartFailureExitCode;
    // A start-up failure of the render engine has queued its quit already: the run ends here.
    if (InitInstance() && !RenderEngine::IsQuitPending())
        code = exec();
    const int exitCode = ExitInstance();
    return code != 0 ? code : exitCode;
}

bool CTrellikApp::CreateMainWindow()
{
    m_frame = std::make_unique<CMainFrame>(m_doc.get());
    m_frame->SetDocumentManager(m_manager.get(), &m_recent);
    return true;
}

int CTrellikApp::ExitInstance()
{
    if (CSplashWnd* splash = CSplashWnd::Instance())
        delete splash;
    // The windows go first (the 3D view keeps its settings and ends its render engine), then the
    // document, then the modules: the engine is ended after the last render engine.
    m_frame.reset();
    m_manager.reset();
    m_doc.reset();
    if (m_modulesStarted) {
        StopModules(m_modules);
        m_modulesStarted = false;
    }
    m_progress.Close();
    SetModelSelectionRunner({});
    platform::SetUi({});
    return 0;
}

bool CTrellikApp::PreTranslateMessage(QObject*, QEvent* event)
{
    return CSplashWnd::PreTranslateAppMessage(event);
}

bool CTrellikApp::eventFilter(QObject* watched, QEvent* event)
{
    if (PreTranslateMessage(watched, event))
        return true;
    return QApplication::eventFilter(watched, event);
}

void CTrellikApp::OnAppAbout()
{
    CAboutDlg dialog(m_frame.get());
    dialog.exec();
}
