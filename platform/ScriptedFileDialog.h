// The file dialog of headless tests: answers from a queue and records every request.
//
// A dialog shown with no answer queued, or answered with several paths when it allows one, is
// reported through the unexpected-call handler (UnexpectedCall.h) and then cancelled.
#pragma once

#include "platform/FileDialog.h"
#include "platform/UnexpectedCall.h"

#include <deque>
#include <string>
#include <vector>

namespace platform {

struct FileDialogCall
{
    FileDialogRequest request;
    FileDialogResult result; // What Show() returned.
};

class ScriptedFileDialog : public IFileDialog
{
public:
    // The next dialog accepts these paths (one unless the request allows several).
    void QueueChoice(const std::vector<std::string>& paths) { m_answers.push_back({true, paths}); }
    void QueueChoice(const std::string& path) { QueueChoice(std::vector<std::string>{path}); }
    // The next dialog is cancelled.
    void QueueCancel() { m_answers.push_back({}); }
    FileDialogResult Show(const FileDialogRequest& request) override;

    const std::vector<FileDialogCall>& Calls() const { return m_calls; }
    size_t PendingAnswers() const { return m_answers.size(); }
    void SetUnexpectedCallHandler(UnexpectedCallHandler handler) { m_unexpected = handler; }

private:
    std::deque<FileDialogResult> m_answers;
    std::vector<FileDialogCall> m_calls;
    UnexpectedCallHandler m_unexpected;
};

} // namespace platform
