// The Qt form of the progress facade (platform/Progress.h): at most one CProgressDlg, made by
// Start when none is up (titled with the title given, without a parent) and deleted by Close.
// Every other call does nothing while no window is up. Installed by the application with
// platform::SetUi.
#pragma once

#include "app/shell/ProgressDlg.h"
#include "platform/Progress.h"

#include <QPointer>

class QtProgress : public platform::IProgress
{
public:
    QtProgress() = default;
    ~QtProgress() override;
    QtProgress(const QtProgress&) = delete;
    QtProgress& operator=(const QtProgress&) = delete;

    void Start(const std::string& title) override;
    void SetRange(int low, int high, int step) override;
    void SetText(const std::string& text) override;
    void Step() override;
    void Log(const std::string& line) override;
    void Close() override;
    bool CheckCancel() override;

    // The window up, or null.
    CProgressDlg* GetDialog() const { return m_dialog; }

private:
    QPointer<CProgressDlg> m_dialog;
};
