// The three scripted facades together, installed as the facades in force for the life of the
// object and replaced by those in force before when it goes. A test fixture holds one:
//
//   platform::ScriptedUi ui;
//   ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
//   ui.MessageBox().QueueAnswer(platform::kIdYes);
#pragma once

#include "platform/ScriptedFileDialog.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/ScriptedProgress.h"
#include "platform/Ui.h"

namespace platform {

class ScriptedUi
{
public:
    ScriptedUi() : m_previous(Ui()) { SetUi({&m_messageBox, &m_fileDialog, &m_progress}); }
    ~ScriptedUi() { SetUi(m_previous); }
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    ScriptedMessageBox& MessageBox() { return m_messageBox; }
    ScriptedFileDialog& FileDialog() { return m_fileDialog; }
    ScriptedProgress& Progress() { return m_progress; }

    // Sets the unexpected-call handler of the message box and the file dialog.
    void SetUnexpectedCallHandler(const UnexpectedCallHandler& handler)
    {
        m_messageBox.SetUnexpectedCallHandler(handler);
        m_fileDialog.SetUnexpectedCallHandler(handler);
    }

private:
    UiFacades m_previous;
    ScriptedMessageBox m_messageBox;
    ScriptedFileDialog m_fileDialog;
    ScriptedProgress m_progress;
};

} // namespace platform
