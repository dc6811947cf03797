// The application object and the splash window, offscreen: the splash takes the first key or
// button press anywhere for itself (it never reaches the window under it) and goes by itself
// after its time; the application starts and ends its modules in order, also when its window
// cannot be made; the command line's splash switch and file (one that does not open leaves the
// editor up and empty); the places of the module table the application fills; the Qt forms of
// the message box, the file dialog and the progress window.
#include "app/shell/Trellik.h"

#include "app/character/TrellikBodyDocument.h"
#include "app/dialogs/SelectionDialogRunners.h"
#include "app/document/DocumentManager.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/GlueState.h"
#include "app/render/DragState.h"
#include "app/render/RenderEngine.h"
#include "app/render/RenderEngineShared.h"
#include "app/shell/MainFrm.h"
#include "app/shell/ProgressDlg.h"
#include "app/shell/QtFileDialog.h"
#include "app/shell/QtMessageBox.h"
#include "app/shell/Splash.h"
#include "platform/Progress.h"
#include "platform/Ui.h"
#include "softrend.h"
#include "support/Arguments.h"
#include "support/TempDir.h"
#include "windev.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Start and stop records from the recording modules, cleared before each run they are checked
// against.
std::vector<std::string> g_calls;

// The modules as recording stand-ins.
std::vector<AppModule> RecordingModules()
{
    // Module "b" has null start and stop functions; the expected call lists show it is passed over
    // while "a" and "c" are still run.
    return {
        {"a", [] { g_calls.push_back("start a"); }, [] { g_calls.push_back("stop a"); }},
        {"b", nullptr, nullptr},
        {"c", [] { g_calls.push_back("start c"); }, [] { g_calls.push_back("stop c"); }},
    };
}

// A window that counts the presses it is given.
class PressCounter : public QWidget
{
public:
    // Presses that reach this window; the splash tests expect 0 while the splash takes them.
    int keys = 0;
    int buttons = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++buttons; }
};

// Processes events until the condition holds or a few seconds pass.
template <class F> bool WaitFor(F condition)
{
    // Waits up to 5 s in 10 ms steps; the condition is checked once more at the end, so it counts
    // as met even if it turns true at the deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < end)
        QTest::qWait(10);
    return condition();
}

// The settings folder of a test, for as long as it lives.
class ConfigFolder
{
public:
    // Points TRELLIK_CONFIG_HOME at the test's folder and records whether it was set before, so an
    // unset variable and an empty one are restored differently.
    explicit ConfigFolder(const std::filesystem::path& folder)
    {
        const char* old = std::getenv("TRELLIK_CONFIG_HOME");
        m_had = old != nullptr;
        m_old = old != nullptr ? old : "";
        setenv("TRELLIK_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigFolder()
    {
        if (m_had)
            setenv("TRELLIK_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("TRELLIK_CONFIG_HOME");
    }

private:
    bool m_had = false;
    std::string m_old;
};

// The window device and the renderer the 3D view starts, as the program registers them.
void RegisterDevices()
{
    // The static initializer runs the two registrations only once per process, however many tests
    // call this.
    static const bool registered = [] {
        WindowDeviceRegister();
        SoftRendererRegister();
        return true;
    }();
    (void)registered;
}

// The engine as the editor's first module starts and ends it, with the glue's and the render
// engine's shared state forgotten around it (each test runs the engine afresh).
void BeginEngine()
{
    // Shared state and glue state are reset before the engine begins; EndEngine resets them again
    // around its end, so no state from one test carries into the next.
    RenderEngine::ResetSharedState();
    ResetGlueState();
    RenderEngine::BeginTessera();
}

void EndEngine()
{
    ResetGlueState();
    RenderEngine::EndTessera();
    RenderEngine::ResetSharedState();
}

class FailingWindowApp : public CTrellikApp
{
public:
    using CTrellikApp::CTrellikApp;

protected:
    // Window creation always fails, which drives the application's start-failure path.
    bool CreateMainWindow() override { return false; }
};

} // namespace

// [SECTION] Splash window

TEST(SplashWindow, AKeyPressTakesItAwayAndNeverReachesTheWindow)
{
    Arguments args({"trellik"});
    // Built with the recording modules so module calls can be observed.
    CTrellikApp app(args.count, args.pointers.data(), RecordingModules());
    PressCounter frame;
    frame.resize(300, 200);
    frame.show();
    // The splash is enabled before it is shown; disabled, showing does nothing.
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&frame);
    ASSERT_NE(CSplashWnd::Instance(), nullptr);
    EXPECT_TRUE(CSplashWnd::Instance()->isVisible());
    // A QPointer turns null once the splash deletes itself, which WaitFor then observes.
    QPointer<CSplashWnd> splash = CSplashWnd::Instance();

    CSplashWnd::ShowSplashScreen(&frame);
    EXPECT_EQ(CSplashWnd::Instance(), splash) << "a second show does nothing";

    // Releases and moves leave it up.
    QTest::keyRelease(&frame, Qt::Key_A);
    QTest::mouseMove(&frame, QPoint(10, 10));
    QTest::mouseRelease(&frame, Qt::LeftButton);
    EXPECT_NE(CSplashWnd::Instance(), nullptr);

    // The key press closes the splash and is consumed by it; the frame's counter stays at 0.
    QTest::keyClick(&frame, Qt::Key_A);
    EXPECT_EQ(CSplashWnd::Instance(), nullptr);
    EXPECT_EQ(frame.keys, 0) << "the press was the splash's";
    EXPECT_TRUE(WaitFor([&] { return splash.isNull(); })) << "the window deletes itself";
    QTest::keyClick(&frame, Qt::Key_B);
    EXPECT_EQ(frame.keys, 1) << "later presses reach the window";
    // The enable switch is static, so it is turned off again before the next test.
    CSplashWnd::EnableSplashScreen(false);
}

TEST(SplashWindow, AClickOnlyTakesItAway)
{
    Arguments args({"trellik"});
    CTrellikApp app(args.count, args.pointers.data(), RecordingModules());
    PressCounter frame;
    frame.resize(300, 200);
    frame.show();
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&frame);
    QPointer<CSplashWnd> splash = CSplashWnd::Instance();
    ASSERT_NE(splash, nullptr);
    // Any button press dismisses, here the right one; the frame does not receive it.
    QTest::mouseClick(&frame, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(CSplashWnd::Instance(), nullptr);
    EXPECT_EQ(frame.buttons, 0);
    EXPECT_TRUE(WaitFor([&] { return splash.isNull(); })) << "the window deletes itself";
    QTest::mouseClick(&frame, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(frame.buttons, 1);
    CSplashWnd::EnableSplashScreen(false);
}

TEST(SplashWindow, GoesByItselfAndStaysAwayWhenDisabled)
{
    Arguments args({"trellik"});
    CTrellikApp app(args.count, args.pointers.data(), RecordingModules());
    // Disabled: showing does nothing, and PreTranslateAppMessage takes no key press.
    CSplashWnd::EnableSplashScreen(false);
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::Instance(), nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&press));

    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(nullptr);
    ASSERT_NE(CSplashWnd::Instance(), nullptr);
    // Shown with no parent window, the splash still takes the 480 x 270 size expected of its
    // picture.
    EXPECT_EQ(CSplashWnd::Instance()->size(), QSize(480, 270)) << "the picture's size";
    // The 5 s wait has to outlast kTimeoutMs for the splash to go by itself.
    EXPECT_TRUE(WaitFor([] { return CSplashWnd::Instance() == nullptr; }))
        << "gone after " << CSplashWnd::kTimeoutMs << " ms";
    CSplashWnd::EnableSplashScreen(false);
}

TEST(SplashWindow, WhichEventsTakeItAway)
{
    struct Case
    {
        QEvent::Type type;
        bool dismisses;
    };
    // Presses of any kind (key, mouse, double click, non-client area) dismiss the splash;
    // releases, moves, paints and timers do not.
    static const Case kCases[] = {
        {QEvent::KeyPress, true},
        {QEvent::MouseButtonPress, true},
        {QEvent::MouseButtonDblClick, true},
        {QEvent::NonClientAreaMouseButtonPress, true},
        {QEvent::KeyRelease, false},
        {QEvent::MouseButtonRelease, false},
        {QEvent::MouseMove, false},
        {QEvent::Paint, false},
        {QEvent::Timer, false},
    };
    for (const Case& c : kCases) {
        QEvent event(c.type);
        EXPECT_EQ(CSplashWnd::IsDismissingEvent(&event), c.dismisses) << int(c.type);
    }
}

// [SECTION] Application

TEST(TrellikApp, ModulesStartAndEndInOrder)
{
    TempDir dir;
    // Settings go to a temporary folder for the length of the test.
    ConfigFolder config(dir / "config");
    RegisterDevices();
    g_calls.clear();
    {
        Arguments args({"trellik", "--nosplash"});
        CTrellikApp app(args.count, args.pointers.data(), RecordingModules());
        // The document and the 3D view need the engine: begin it as the editor's first module
        // would.
        BeginEngine();
        // With --nosplash the start disables the splash, so no splash window exists afterwards.
        ASSERT_TRUE(app.InitInstance());
        EXPECT_FALSE(CSplashWnd::IsSplashScreenEnabled());
        EXPECT_EQ(CSplashWnd::Instance(), nullptr);
        ASSERT_NE(app.GetMainFrame(), nullptr);
        EXPECT_TRUE(app.GetMainFrame()->isVisible());
        ASSERT_NE(app.GetDocument(), nullptr);
        // The data page's model selection is the model selection dialog while the editor runs.
        QString shown;
        // A zero-delay timer fires once the model selection's modal loop is running; it records
        // the dialog's object name and closes it, so RunModelSelection returns null.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = modal->objectName();
                modal->close();
            }
        });
        EXPECT_EQ(RunModelSelection(app.GetMainFrame()), nullptr);
        EXPECT_EQ(shown, "339");
        EXPECT_EQ(app.ExitInstance(), 0);
        EndEngine();
    }
    // Modules start a then c, and the stops also run a then c, in the same order rather than
    // reversed.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"start a", "start c", "stop a", "stop c"}));

    g_calls.clear();
    {
        Arguments args({"trellik"});
        FailingWindowApp app(args.count, args.pointers.data(), RecordingModules());
        BeginEngine();
        // The failing window makes InitInstance false, yet ExitInstance still stops every started
        // module.
        EXPECT_FALSE(app.InitInstance());
        app.ExitInstance();
        EndEngine();
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"start a", "start c", "stop a", "stop c"}))
        << "a failed start ends its modules all the same";
    // Once the application has ended, the platform message box is no longer the Qt one.
    EXPECT_EQ(dynamic_cast<QtMessageBox*>(platform::Ui().messageBox), nullptr)
        << "the headless forms are back after the end";
}

TEST(TrellikApp, WithoutItsResourcesTheEditorSaysWhereItLookedAndEndsInFailure)
{
    TempDir dir;
    ConfigFolder config(dir / "config");
    std::filesystem::create_directories(dir / "empty");
    // One folder exists but is empty, the other is missing; the error box must name both.
    const std::vector<std::string> tried = {(dir / "empty").string(), (dir / "missing").string()};
    TheRenderShared().resourceCandidates = tried;
    g_calls.clear();
    Arguments args({"trellik", "--nosplash"});
    CTrellikApp app(args.count, args.pointers.data(), RecordingModules());
    std::vector<std::string> boxes;
    // Every 5 ms the timer records the active message box as "title|text" and clicks Ok, so Run
    // never waits for input.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->windowTitle().toStdString() + "|" + box->text().toStdString());
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(5);
    EXPECT_EQ(app.Run(), kStartFailureExitCode);
    answer.stop();
    // Exactly one box is shown, the editor's own.
    ASSERT_EQ(boxes.size(), 1u) << "one box, not the engine's two";
    // rfind from position 0 is a starts-with check on the box's title.
    EXPECT_EQ(boxes[0].rfind("Error!|", 0), 0u) << boxes[0];
    for (const std::string& folder : tried)
        EXPECT_NE(boxes[0].find(folder), std::string::npos) << boxes[0];
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    // The resource check fails before any module starts, so no start calls were recorded.
    EXPECT_TRUE(g_calls.empty()) << "nothing was started";
    // The shared state holds the substituted resource candidates and is reset for later tests.
    RenderEngine::ResetSharedState();
}

TEST(TrellikApp, AFailedStartEndsTheRunWithAFailureCode)
{
    TempDir dir;
    ConfigFolder config(dir / "config");
    RegisterDevices();
    {
        Arguments args({"trellik", "--nosplash"});
        FailingWindowApp app(args.count, args.pointers.data(), RecordingModules());
        BeginEngine();
        EXPECT_EQ(app.Run(), kStartFailureExitCode);
        EndEngine();
    }
    {
        // A window device that does not start: the engine's failure is shown, and the run ends
        // without waiting for the user.
        Arguments args({"trellik", "--nosplash"});
        CTrellikApp app(args.count, args.pointers.data(), RecordingModules());
        BeginEngine();
        // Unknown device names make the window device fail to start.
        RenderEngine::SetDeviceSetups("NO_SUCH_DEVICE", "NO_SUCH_DEVICE");
        std::vector<std::string> boxes;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->text().toStdString());
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start(5);
        EXPECT_EQ(app.Run(), kStartFailureExitCode);
        answer.stop();
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes[0].find("Could not start Tessera device"), std::string::npos) << boxes[0];
        EndEngine();
    }
}

TEST(TrellikApp, ACommandLineFileThatDoesNotOpenLeavesTheEditorUpAndEmpty)
{
    TempDir dir;
    ConfigFolder config(dir / "config");
    const std::string missing = (dir / "missing.kdf").string();
    Arguments args({"trellik", "--nosplash", missing});
    RegisterDevices();
    // The editor's modules, with the engine's start and end forgetting the glue's state of the run.
    CTrellikApp app(args.count, args.pointers.data(),
                    WithModuleFunctions(ApplicationModules(), "engine", &BeginEngine, &EndEngine));
    // Every box the failed open shows is answered as it comes up.
    std::vector<std::string> boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->windowTitle().toStdString() + "|" + box->text().toStdString());
            // Clicks Ok when the box has one, otherwise No.
            box->button(box->standardButtons() & QMessageBox::Ok ? QMessageBox::Ok
                                                                 : QMessageBox::No)
                ->click();
        }
    });
    answer.start(5);
    // The failed open does not fail the start: the frame is visible, the world has no children,
    // and the document has no path.
    ASSERT_TRUE(app.InitInstance());
    answer.stop();
    EXPECT_TRUE(app.GetMainFrame()->isVisible());
    EXPECT_TRUE(app.GetDocument()->GetRootWorldObject()->GetChildren().empty());
    EXPECT_EQ(app.GetDocumentManager()->GetPathName(), "");
    ASSERT_FALSE(boxes.empty());
    // The last box names the missing path after the "Error loading data!" line.
    EXPECT_EQ(boxes.back(), "Error!|Error loading data!\nNo such file or folder: " + missing);

    // The progress interface reaches the progress window, which holds the main window off.
    StartProgress();
    EXPECT_FALSE(app.GetMainFrame()->isEnabled());
    EndProgress();
    EXPECT_TRUE(app.GetMainFrame()->isEnabled());
    // Left open, the window goes with the modules.
    StartProgress();
    app.ExitInstance();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<CProgressDlg*>(w), nullptr);
}

TEST(TrellikApp, TheApplicationFillsTheRigToolsAndProgressPlaces)
{
    // The application's table has as many entries as the editor's, with the character and progress
    // entries found by name.
    const std::vector<AppModule> modules = ApplicationModules();
    ASSERT_EQ(modules.size(), EditorModules().size());
    const AppModule* rig = nullptr;
    const AppModule* progress = nullptr;
    for (const AppModule& module : modules) {
        if (std::string(module.name) == kCharacterModuleName)
            rig = &module;
        if (std::string(module.name) == kProgressModuleName)
            progress = &module;
    }
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(rig->start, &BeginBodyToolsModule);
    EXPECT_EQ(rig->stop, &EndBodyToolsModule);
    EXPECT_EQ(progress->stop, &ExitProgress);
    // Its start also forgets the 3D view's dragged actor.
    ts_actor stale = {};
    TheDragState().dragActor = &stale;
    progress->start();
    EXPECT_EQ(TheDragState().dragActor, nullptr);
}

// [SECTION] Message box and file dialog

TEST(QtMessageBox, ButtonsIconsAndAnswers)
{
    Arguments args({"trellik"});
    QApplication app(args.count, args.pointers.data());
    struct Case
    {
        unsigned type;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton escape;
    };
    // Each type maps to its Qt buttons, icon and escape button; the escape button is the last of
    // Cancel, No or Abort, or Ok when it stands alone.
    const Case kCases[] = {
        {platform::kMbOk, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
        {platform::kMbOk | platform::kMbIconExclamation, QMessageBox::Ok, QMessageBox::Warning,
         QMessageBox::Ok},
        {platform::kMbYesNo | platform::kMbIconQuestion, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question, QMessageBox::No},
        {platform::kMbYesNoCancel | platform::kMbIconInformation,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Information,
         QMessageBox::Cancel},
        {platform::kMbOkCancel | platform::kMbIconStop, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Critical, QMessageBox::Cancel},
        {platform::kMbRetryCancel, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::NoIcon,
         QMessageBox::Cancel},
        {platform::kMbAbortRetryIgnore,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::NoIcon,
         QMessageBox::Abort},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        QMessageBox box;
        ConfigureMessageBox(box, "text", "", c.type);
        EXPECT_EQ(box.standardButtons(), c.buttons);
        EXPECT_EQ(box.icon(), c.icon);
        // An empty caption leaves the application's name as the window title.
        EXPECT_EQ(box.windowTitle(), QApplication::applicationName());
        EXPECT_EQ(box.standardButton(box.escapeButton()), c.escape);
    }
    EXPECT_EQ(MessageBoxAnswer(platform::kMbYesNo, QMessageBox::Yes), platform::kIdYes);
    // For a Yes/No box, NoButton reads as No, and for an Ok box any answer reads as Ok.
    EXPECT_EQ(MessageBoxAnswer(platform::kMbYesNo, QMessageBox::NoButton), platform::kIdNo);
    EXPECT_EQ(MessageBoxAnswer(platform::kMbOk, QMessageBox::Cancel), platform::kIdOk);

    QtMessageBox form;
    // The zero-delay timer runs inside Show's modal loop, checks the caption it was given, and
    // clicks Yes.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Error!"));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(form.Show("Save?", "Error!", platform::kMbYesNo | platform::kMbIconQuestion),
              platform::kIdYes);
}

TEST(QtFileDialog, FiltersAndAChosenFile)
{
    Arguments args({"trellik"});
    QApplication app(args.count, args.pointers.data());
    // Filters are "description|patterns" pairs ending in "||". A description that already names
    // its patterns is kept as it is; otherwise the semicolon-separated patterns are appended in
    // parentheses, joined by spaces. An empty string gives no filters.
    EXPECT_EQ(QtNameFilters("Tessera Model Files (*.dat)|*.dat||"),
              QStringList{QStringLiteral("Tessera Model Files (*.dat)")});
    EXPECT_EQ(QtNameFilters("Models|*.dat;*.DAT|All|*.*||"),
              (QStringList{QStringLiteral("Models (*.dat *.DAT)"), QStringLiteral("All (*.*)")}));
    EXPECT_TRUE(QtNameFilters("").isEmpty());

    TempDir dir;
    // The file exists, so the ExistingFile mode set by default can accept it.
    const std::string wanted = dir.Write("car.kdf", "x").string();
    platform::FileDialogRequest request;
    request.title = "Please locate the model : 'car'...";
    request.filter = "Data Files (*.kdf)|*.kdf||";
    request.defaultExtension = "kdf";
    request.initialName = wanted;
    QFileDialog configured;
    ConfigureFileDialog(configured, request);
    EXPECT_EQ(configured.windowTitle(), QString::fromStdString(request.title));
    EXPECT_EQ(configured.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(configured.defaultSuffix(), QStringLiteral("kdf"));

    // A save dialog asks before a file is replaced unless its caller asks itself.
    for (const bool confirm : {true, false}) {
        platform::FileDialogRequest save;
        save.mode = platform::FileDialogMode::Save;
        save.confirmOverwrite = confirm;
        QFileDialog saving;
        ConfigureFileDialog(saving, save);
        // DontConfirmOverwrite is set exactly when the caller turns confirmOverwrite off.
        EXPECT_EQ(saving.testOption(QFileDialog::DontConfirmOverwrite), !confirm);
        EXPECT_EQ(saving.acceptMode(), QFileDialog::AcceptSave);
    }

    QtFileDialog form;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Accepting through the slot returns the preselected initial file as the only path.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const platform::FileDialogResult chosen = form.Show(request);
    ASSERT_TRUE(chosen.accepted);
    ASSERT_EQ(chosen.paths.size(), 1u);
    EXPECT_EQ(chosen.paths[0], wanted);

    // A rejected dialog returns neither acceptance nor paths.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    const platform::FileDialogResult cancelled = form.Show(request);
    EXPECT_FALSE(cancelled.accepted);
    EXPECT_TRUE(cancelled.paths.empty());
}
