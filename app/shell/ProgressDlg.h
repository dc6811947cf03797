// CProgressDlg: the modeless window of a long operation: a status line, a bar with its percentage
// and a "Message log:" list whose lines stay in the order added. While it is up its owner (the main
// window, and with it the tool dialogs it owns) is disabled; it is enabled again when the window
// goes. It is a window of its own (no parent), so disabling the owner leaves it usable.
//
// Moving the bar (SetPos, StepIt, OffsetPos) and asking for a cancel (CheckCancel) first lets
// pending window events run, at most every kPumpIntervalMs, so the screen keeps painting while the
// operation runs on the user-interface thread. An event that ends the progress meanwhile (and so
// deletes the window) leaves the call to return at once: the position before it, or no cancel.
// Cancel, Escape and closing the window only raise the cancel flag, which CheckCancel reads and
// clears; the window stays until DestroyWindow. Enter does nothing.
//
// The percentage is (position - lower) * 100 / (upper - lower), shown as "42%"; past 100 it
// wraps (a fourth step of 0..3 shows 33%), a range whose upper end is not above its lower end
// shows 100% and a position below the range 0%.
//
// Controls carry the numbers of the original window as object names: "status1005",
// "percent1004", "bar1003", "log2066", "cancel2".
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// The controls by id (their object names are the id after the kind, as above).
enum ProgressControl : int {
    kProgressStatus = 1005,
    kProgressPercent = 1004,
    kProgressBar = 1003,
    kProgressLog = 2066,
};

class CProgressDlg : public QDialog
{
    Q_OBJECT

public:
    // The caption string used when none is given: "Please wait...".
    static constexpr unsigned kDefaultCaptionId = 182;
    // The shortest time between two rounds of pending events.
    static constexpr int kPumpIntervalMs = 30;

    // captionId 0 takes kDefaultCaptionId. The window is made by Create.
    explicit CProgressDlg(unsigned captionId = 0);
    // Enables the owner again when this window disabled it.
    ~CProgressDlg() override;

    // Shows the window, disabling its owner: the window of parent, or the application's main
    // window when parent is null. Range 0..100, step 10 and position 0 until set. True when shown.
    bool Create(QWidget* parent = nullptr);
    // Enables the owner again (when this window disabled it) and hides the window. True.
    bool DestroyWindow();

    void SetRange(int lower, int upper);
    void SetStep(int step);
    // Each returns the position before the call.
    int SetPos(int position);
    int StepIt();
    int OffsetPos(int delta);
    // Whether Cancel (or Escape) was pressed since the last call; the flag is cleared.
    bool CheckCancel();
    void SetStatusText(const QString& text);
    void AddLogLine(const QString& text);

    // The percentage the bar shows for position in lower..upper (the rules above).
    static int Percent(int lower, int upper, int position);

    // [SECTION] What the window shows
    int GetPos() const { return m_position; }
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }
    int GetStep() const { return m_step; }
    QString GetPercentText() const;
    QString GetStatusText() const;
    QStringList GetLogLines() const;
    bool IsOwnerDisabled() const { return m_ownerDisabled; }
    QWidget* GetOwner() const { return m_owner; }

protected:
    // Enter: nothing. Cancel: the flag only.
    void OnOK() {}
    void OnCancel() { m_cancelled = true; }
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Lets pending events run, unless they ran less than kPumpIntervalMs ago. False when this
    // window was deleted meanwhile: the caller returns at once, touching nothing of it.
    bool PumpMessages();
    // The bar and the percentage after the position moved to position.
    void ShowPosition(int position);
    // The owner a window of parent would have.
    static QWidget* SafeOwner(QWidget* parent);

    QProgressBar* m_bar = nullptr;
    QListWidget* m_log = nullptr;
    unsigned m_captionId;
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 10;
    bool m_cancelled = false;
    bool m_ownerDisabled = false;

    // Ours.
    int m_position = 0;
    QLabel* m_status = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_cancel = nullptr;
    QPointer<QWidget> m_owner;
    QElapsedTimer m_lastPump;
};
