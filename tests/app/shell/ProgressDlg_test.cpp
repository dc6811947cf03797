// The progress window and the progress interface over its Qt form: the percentage, the window's
// one-at-a-time life, the log, the cancel flag, the owner disabled while it is up, and calls made
// while no window is up.
#include "app/shell/ProgressDlg.h"

#include "app/dialogs/DialogFields.h"
#include "app/shell/QtProgress.h"
#include "platform/Progress.h"
#include "platform/Ui.h"
#include "support/qt/OffscreenApplication.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test gets a fresh offscreen application and a UI whose progress facade is this fixture's
// QtProgress, so the free progress calls (StartProgress, StepProgress and the rest) reach the
// window the tests inspect.
class ProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application is built here rather than with the fixture, and before InitProgress, so
        // the Qt objects the progress makes have an application; the optional lets TearDown
        // destroy it at a chosen point.
        m_app.emplace();
        m_previous = platform::Ui();
        // Only the progress facade is swapped: the previous message box and file dialog are kept,
        // and the previous set was saved first so TearDown can restore it whole.
        platform::SetUi({m_previous.messageBox, m_previous.fileDialog, &progress});
        InitProgress();
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the progress is shut down and the UI restored while the
        // application still exists, and the application goes last.
        ExitProgress();
        platform::SetUi(m_previous);
        m_app.reset();
    }

    CProgressDlg* Window() const { return progress.GetDialog(); }

    // The top-level progress windows that exist.
    static int ProgressWindows()
    {
        int n = 0;
        // The bool from the cast adds 1 for each progress window and 0 for any other top-level
        // widget, so a window that is only hidden still counts.
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<CProgressDlg*>(w) != nullptr;
        return n;
    }

    QtProgress progress;

private:
    std::optional<OffscreenApplication> m_app;
    platform::UiFacades m_previous;
};

} // namespace

TEST(ProgressPercent, FollowsTheRangeAndWrapsPastTheEnd)
{
    struct Case
    {
        int lower, upper, position, percent;
    };
    // Each row is lower, upper, position and the expected percent. Percentages are truncated (2 of
    // 3 gives 66, not 67); a position past the upper end wraps (4 in 0..3 gives 33, 200 in 0..100
    // gives 0) while one exactly at the end gives 100; a zero-width or inverted range gives 100
    // and a position below the lower end gives 0.
    const Case kCases[] = {
        {0, 100, 0, 0}, {0, 100, 100, 100}, {0, 100, 42, 42},  {0, 3, 1, 33},      {0, 3, 2, 66},
        {0, 3, 3, 100}, {0, 3, 4, 33},      {0, 100, 150, 50}, {0, 100, 200, 0},   {10, 20, 15, 50},
        {5, 5, 5, 100}, {9, 2, 3, 100},     {10, 20, 3, 0},    {-100, 100, 0, 50},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper << " at " << c.position);
        EXPECT_EQ(CProgressDlg::Percent(c.lower, c.upper, c.position), c.percent);
    }
    // Extreme ranges do not overflow.
    EXPECT_EQ(CProgressDlg::Percent(INT32_MIN, INT32_MAX, INT32_MAX), 100);
    // The width here, 2^32 - 1, does not fit in an int; 0 lies about halfway from INT32_MIN, so 50
    // is expected.
    EXPECT_EQ(CProgressDlg::Percent(INT32_MIN, INT32_MAX, 0), 50);
}

TEST_F(ProgressTest, ThreeStepsOfThreeFillTheBarAndAFourthWraps)
{
    StartProgress();
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Please wait..."));
    EXPECT_EQ(Window()->GetStatusText(), QStringLiteral("Starting..."));
    EXPECT_EQ(Window()->GetPercentText(), QStringLiteral("0%"));
    // With range 0..3 and step 1, positions 1, 2 and 3 show 33, 66 and 100, and position 4 wraps
    // to 33 as in the table.
    SetProgressRange(0, 3, 1);
    const char* kShown[] = {"33%", "66%", "100%", "33%"};
    for (const char* shown : kShown) {
        StepProgress();
        EXPECT_EQ(Window()->GetPercentText().toStdString(), shown);
    }
    // The step and the position come from the range call.
    SetProgressRange(10, 20, 5);
    // The range call puts the position back at the lower end, 10; one step of 5 then reaches 15,
    // half of 10..20.
    EXPECT_EQ(Window()->GetPos(), 10);
    EXPECT_EQ(Window()->GetStep(), 5);
    EXPECT_EQ(Window()->GetPercentText(), QStringLiteral("0%"));
    StepProgress();
    EXPECT_EQ(Window()->GetPercentText(), QStringLiteral("50%"));
    // A range without width shows a full bar.
    SetProgressRange(7, 7, 1);
    // A 7..7 range has no width, so the bar shows 100 both before and after a step.
    EXPECT_EQ(Window()->GetPercentText(), QStringLiteral("100%"));
    StepProgress();
    EXPECT_EQ(Window()->GetPercentText(), QStringLiteral("100%"));
}

TEST_F(ProgressTest, WithoutAWindowEveryCallButStartDoesNothing)
{
    // With no window up these calls must neither fail nor make a window, CheckCancel reports no
    // cancel, and a second EndProgress is harmless.
    SetProgressText("text");
    StepProgress();
    SetProgressRange(0, 10, 1);
    LogProgressMessage("line");
    EXPECT_FALSE(progress.CheckCancel());
    EndProgress();
    EndProgress();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(ProgressWindows(), 0);

    // Start then End must delete the window, which ProgressWindows checks among all top-level
    // widgets; the later StepProgress must not reach the deleted window.
    StartProgress();
    EndProgress();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(ProgressWindows(), 0) << "the window is deleted, not only hidden";
    StepProgress();
}

TEST_F(ProgressTest, TwoStartsKeepOneWindowAndItsLogInTheOrderAdded)
{
    StartProgress();
    CProgressDlg* first = Window();
    SetProgressRange(0, 4, 2);
    StepProgress();
    SetProgressText("Cutting columns");
    for (const char* line : {"zeta", "alpha", "mid"})
        LogProgressMessage(line);
    // A second start while the window is up reuses it and resets the text, range 0..100, step 1
    // and position 0, but the log stays and grows.
    StartProgress();
    EXPECT_EQ(Window(), first);
    EXPECT_EQ(ProgressWindows(), 1);
    EXPECT_EQ(Window()->GetStatusText(), QStringLiteral("Starting..."));
    EXPECT_EQ(Window()->GetLower(), 0);
    EXPECT_EQ(Window()->GetUpper(), 100);
    EXPECT_EQ(Window()->GetStep(), 1);
    EXPECT_EQ(Window()->GetPos(), 0);
    LogProgressMessage("last");
    // The log keeps the order of the calls, not sorted order: "zeta" stays before "alpha".
    EXPECT_EQ(Window()->GetLogLines(),
              (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("mid"),
                           QStringLiteral("last")}));
}

TEST_F(ProgressTest, EscapeAndCancelRaiseTheFlagOnceAndEnterDoesNothing)
{
    StartProgress();
    CProgressDlg* window = Window();
    EXPECT_FALSE(progress.CheckCancel());
    // Escape raises the cancel flag without closing; CheckCancel returns the flag and clears it,
    // so a second call after one press is false.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible()) << "the window stays until the operation ends";
    EXPECT_TRUE(progress.CheckCancel());
    EXPECT_FALSE(progress.CheckCancel()) << "once per press";

    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Enter);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(progress.CheckCancel()) << "Enter is no cancel";

    // The button is found by its object name, "cancel" followed by the kCancelButton number.
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cancel%1").arg(kCancelButton));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("&Cancel"));
    cancel->click();
    EXPECT_TRUE(progress.CheckCancel());
    // The flag from the click was read just above, so the true after this comes from the close
    // request, which acts like the cancel button and leaves the window up.
    window->close();
    EXPECT_TRUE(window->isVisible()) << "closing the window only asks to cancel";
    EXPECT_TRUE(progress.CheckCancel());
    EXPECT_FALSE(progress.CheckCancel());
}

TEST_F(ProgressTest, TheMainWindowAndItsToolDialogsAreDisabledWhileTheWindowIsUp)
{
    QMainWindow main;
    main.show();
    // The tool dialog is a child of the main window, so disabling the main window disables it too;
    // the progress window has no parent, which keeps it enabled while its owner is off.
    auto* tool = new QDialog(&main);
    tool->show();
    ASSERT_TRUE(main.isEnabled());
    StartProgress();
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetOwner(), &main);
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(tool->isEnabled());
    EXPECT_TRUE(Window()->isEnabled());
    EXPECT_EQ(Window()->parentWidget(), nullptr);
    // A second start disables nothing twice: one end enables all again.
    StartProgress();
    EndProgress();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(tool->isEnabled());

    // An owner that was disabled already stays so.
    main.setEnabled(false);
    // The window records that it did not disable the owner itself, so its end leaves the owner
    // disabled.
    StartProgress();
    EXPECT_FALSE(Window()->IsOwnerDisabled());
    EndProgress();
    EXPECT_FALSE(main.isEnabled());
}

TEST_F(ProgressTest, MovingTheBarLetsPendingEventsRunAtMostEveryThirtyMilliseconds)
{
    StartProgress();
    SetProgressRange(0, 1000, 1);
    // Waiting past the interval first lets the next step run pending events, so the zero-delay
    // timer fires inside StepProgress.
    QTest::qWait(CProgressDlg::kPumpIntervalMs + 10);
    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    StepProgress();
    EXPECT_EQ(ran, 1) << "a step runs what is pending";
    QTimer::singleShot(0, [&] { ++ran; });
    // Within the interval the next steps leave events for later.
    StepProgress();
    StepProgress();
    // Both steps fall within the interval after the last pump; the qWait below runs the event loop
    // itself, which fires the second timer.
    EXPECT_EQ(ran, 1);
    QTest::qWait(CProgressDlg::kPumpIntervalMs + 10);
    EXPECT_EQ(ran, 2);
}

TEST_F(ProgressTest, TheWindowCanGoWhileItsOwnCallLetsEventsRun)
{
    using Call = void (*)();
    // Captureless lambdas convert to plain function pointers; each entry is a progress call that
    // can run pending events.
    const Call kCalls[] = {[] { StepProgress(); }, [] { SetProgressRange(0, 10, 1); },
                           [] { StartProgress(); },
                           [] { (void)platform::Ui().progress->CheckCancel(); }};
    for (Call call : kCalls) {
        StartProgress();
        // Waiting past the pump interval lets the call run pending events, so the queued
        // EndProgress runs inside the call and deletes the window under it.
        QTest::qWait(CProgressDlg::kPumpIntervalMs + 10);
        // An event the call's pump runs ends the progress under it.
        QTimer::singleShot(0, [] { EndProgress(); });
        call();
        // Once the window is gone, every later call must act as with no window up.
        EXPECT_EQ(Window(), nullptr);
        StepProgress();
        SetProgressText("after");
        LogProgressMessage("after");
        EXPECT_FALSE(progress.CheckCancel());
        EndProgress();
    }
}
