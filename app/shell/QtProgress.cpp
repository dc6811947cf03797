/*
 * Drives one CProgressDlg through the platform progress calls. Start makes and shows the window
 * when none is up, then resets it to range 0..100, step 1, position 0 with a starting status line;
 * the other calls forward to the window while it exists. m_dialog is a QPointer, so a window
 * deleted while events were pumped reads as null, and later calls do nothing.
 */
#include "app/shell/QtProgress.h"

#include "app/shell/ProgressDlg.h"

namespace {

constexpr const char* kStartText = "Starting...";
constexpr int kStartUpper = 100;

} // namespace

QtProgress::~QtProgress()
{
    Close();
}

void QtProgress::Start(const std::string& title)
{
    if (m_dialog == nullptr) {
        auto* dialog = new CProgressDlg(0);
        m_dialog = dialog;
        // A failed Create leaves no window; the pointer is cleared before the delete.
        if (!dialog->Create(nullptr)) {
            m_dialog = nullptr;
            delete dialog;
            return;
        }
        // Our title in place of the window's own caption, when one is given.
        if (!title.empty())
            dialog->setWindowTitle(QString::fromStdString(title));
    }
    m_dialog->SetRange(0, kStartUpper);
    m_dialog->SetStep(1);
    m_dialog->SetPos(0);
    // The window may have gone while pending events ran.
    if (m_dialog != nullptr)
        m_dialog->SetStatusText(QString::fromLatin1(kStartText));
}

void QtProgress::SetRange(int low, int high, int step)
{
    if (m_dialog == nullptr)
        return;
    m_dialog->SetRange(low, high);
    m_dialog->SetStep(step);
    m_dialog->SetPos(low);
}

void QtProgress::SetText(const std::string& text)
{
    if (m_dialog != nullptr)
        m_dialog->SetStatusText(QString::fromStdString(text));
}

void QtProgress::Step()
{
    if (m_dialog != nullptr)
        m_dialog->StepIt();
}

void QtProgress::Log(const std::string& line)
{
    if (m_dialog != nullptr)
        m_dialog->AddLogLine(QString::fromStdString(line));
}

void QtProgress::Close()
{
    if (m_dialog == nullptr)
        return;
    CProgressDlg* dialog = m_dialog;
    // The pointer is cleared first, so calls made while DestroyWindow runs find no window.
    m_dialog = nullptr;
    dialog->DestroyWindow();
    delete dialog;
}

bool QtProgress::CheckCancel()
{
    return m_dialog != nullptr && m_dialog->CheckCancel();
}
