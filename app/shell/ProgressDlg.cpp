/*
 * Shows a modeless progress window with a status line, a percent label, a bar, a message log and a
 * Cancel button, for a long operation that runs on the GUI thread. Create disables the owner
 * window and shows the dialog. DestroyWindow, which the destructor also runs, re-enables the owner
 * only if Create disabled it, then hides the dialog. SetPos, StepIt, OffsetPos and CheckCancel
 * first pump pending events, at most once per kPumpIntervalMs, so the window repaints and Cancel
 * can be pressed. If that pumping deletes the dialog, they return at once without touching it.
 */
#include "app/shell/ProgressDlg.h"

#include "app/dialogs/DialogFields.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kDefaultCaption = "Please wait...";
constexpr const char* kStartPercent = " 0 %";
constexpr int kFullPercent = 100;

// The window's caption strings by id.
QString LoadCaption(unsigned id)
{
    // Only the default id has text, so any other id gives the window an empty title.
    if (id == CProgressDlg::kDefaultCaptionId)
        return QString::fromLatin1(kDefaultCaption);
    return QString();
}

} // namespace

// A captionId of 0 falls back to the default caption's id.
CProgressDlg::CProgressDlg(unsigned captionId)
    : QDialog(nullptr), m_captionId(captionId != 0 ? captionId : kDefaultCaptionId)
{
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status%1").arg(kProgressStatus));
    m_percent = new QLabel(QString::fromLatin1(kStartPercent), this);
    m_percent->setObjectName(QStringLiteral("percent%1").arg(kProgressPercent));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("bar%1").arg(kProgressBar));
    m_bar->setTextVisible(false);
    auto* group = new QGroupBox(QStringLiteral("Message log:"), this);
    m_log = new QListWidget(group);
    m_log->setObjectName(QStringLiteral("log%1").arg(kProgressLog));
    m_log->setSelectionMode(QAbstractItemView::NoSelection);
    m_log->setSortingEnabled(false);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_log);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel%1").arg(kCancelButton));
    // Enter must not reach Cancel through the default-button rule.
    m_cancel->setAutoDefault(false);
    m_cancel->setDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_percent);
    layout->addWidget(m_bar);
    layout->addWidget(group, 1);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    resize(408, 302);
}

CProgressDlg::~CProgressDlg()
{
    DestroyWindow();
}

QWidget* CProgressDlg::SafeOwner(QWidget* parent)
{
    // With a parent, its top-level window is the owner. Without one, the owner is the first
    // visible main window among the application's top-level widgets, or null if there is none.
    if (parent != nullptr)
        return parent->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) != nullptr && w->isVisible())
            return w;
    return nullptr;
}

bool CProgressDlg::Create(QWidget* parent)
{
    m_owner = SafeOwner(parent);
    // Only an owner that was enabled is disabled and marked, so DestroyWindow never enables a
    // window this dialog did not disable.
    if (m_owner != nullptr && m_owner->isEnabled()) {
        m_owner->setEnabled(false);
        m_ownerDisabled = true;
    }
    setWindowTitle(LoadCaption(m_captionId));
    // The max keeps the bar's range valid when upper is below lower: the bar then spans the single
    // value lower.
    m_bar->setRange(m_lower, std::max(m_lower, m_upper));
    m_position = m_lower;
    ShowPosition(m_lower);
    show();
    return true;
}

bool CProgressDlg::DestroyWindow()
{
    if (m_ownerDisabled) {
        if (m_owner != nullptr)
            m_owner->setEnabled(true);
        m_ownerDisabled = false;
    }
    hide();
    return true;
}

// [SECTION] Range and position

void CProgressDlg::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_bar->setRange(lower, std::max(lower, upper));
}

void CProgressDlg::SetStep(int step)
{
    m_step = step;
}

int CProgressDlg::SetPos(int position)
{
    const int previous = m_position;
    // If the pump deleted the dialog, no member is touched and the old position is returned.
    if (!PumpMessages())
        return previous;
    m_position = position;
    ShowPosition(position);
    return previous;
}

int CProgressDlg::StepIt()
{
    const int previous = m_position;
    if (!PumpMessages())
        return previous;
    // The sum is taken in 64 bits so previous plus step cannot overflow. For example, with range
    // 0..100, position 95 and step 10, next is 105: the position wraps to 5, and ShowPosition(105)
    // shows 5 % through Percent.
    const int64_t next = int64_t(previous) + m_step;
    // Past the upper end the bar starts over from the lower end.
    if (next > m_upper && m_upper > m_lower)
        m_position = int(m_lower + (next - m_lower) % (int64_t(m_upper) - m_lower));
    else
        m_position = int(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX));
    ShowPosition(int(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
    return previous;
}

int CProgressDlg::OffsetPos(int delta)
{
    const int previous = m_position;
    if (!PumpMessages())
        return previous;
    m_position = int(std::clamp<int64_t>(int64_t(previous) + delta, INT32_MIN, INT32_MAX));
    ShowPosition(m_position);
    return previous;
}

int CProgressDlg::Percent(int lower, int upper, int position)
{
    // An empty or inverted range counts as complete.
    if (upper <= lower)
        return kFullPercent;
    const int64_t dividend = int64_t(position) - lower;
    if (dividend < 0)
        return 0;
    const int64_t percent = dividend * kFullPercent / (int64_t(upper) - lower);
    // Exactly at upper gives 100, and beyond it the value wraps: with range 0..200 and position
    // 250 the quotient is 125, shown as 25.
    return int(percent == kFullPercent ? percent : percent % kFullPercent);
}

void CProgressDlg::ShowPosition(int position)
{
    // The bar shows the stored position clamped to the range, not the argument. With an empty
    // range it shows full.
    if (m_upper > m_lower)
        m_bar->setValue(std::clamp(m_position, m_lower, m_upper));
    else
        m_bar->setValue(m_bar->maximum());
    char text[16];
    std::snprintf(text, sizeof text, "%d%c", Percent(m_lower, m_upper, position), '%');
    const QString shown = QString::fromLatin1(text);
    // setText runs only when the text actually changes.
    if (m_percent->text() != shown)
        m_percent->setText(shown);
}

QString CProgressDlg::GetPercentText() const
{
    return m_percent->text();
}

// [SECTION] Status, log and cancel

void CProgressDlg::SetStatusText(const QString& text)
{
    m_status->setText(text);
}

QString CProgressDlg::GetStatusText() const
{
    return m_status->text();
}

void CProgressDlg::AddLogLine(const QString& text)
{
    m_log->addItem(text);
    m_log->scrollToBottom();
}

QStringList CProgressDlg::GetLogLines() const
{
    QStringList lines;
    for (int i = 0; i < m_log->count(); ++i)
        lines.push_back(m_log->item(i)->text());
    return lines;
}

bool CProgressDlg::CheckCancel()
{
    if (!PumpMessages())
        return false;
    // The flag is cleared as it is read, so each cancellation is reported once.
    const bool cancelled = m_cancelled;
    m_cancelled = false;
    return cancelled;
}

bool CProgressDlg::PumpMessages()
{
    // Within kPumpIntervalMs of the last full pump, no events are processed and true is returned.
    if (m_lastPump.isValid() && m_lastPump.elapsed() < kPumpIntervalMs)
        return true;
    // What runs may end the progress and delete this window.
    const QPointer<CProgressDlg> self(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The QPointer turns null if processing events deleted the dialog, and this must then not be
    // used.
    if (self.isNull())
        return false;
    m_lastPump.start();
    return true;
}

void CProgressDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter, Return and Escape are accepted here, so QDialog's own key handling, which rejects the
    // dialog on Escape, never runs for them.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        event->accept();
        return;
    case Qt::Key_Escape:
        OnCancel();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    // The window goes only with the operation (DestroyWindow).
    OnCancel();
    // Ignoring the event keeps the window shown, so a close request only cancels.
    event->ignore();
}
