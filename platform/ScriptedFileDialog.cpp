/*
 * Answers each dialog from the front of the queue and records every request with what was
 * returned.
 */
#include "platform/ScriptedFileDialog.h"

namespace platform {

FileDialogResult ScriptedFileDialog::Show(const FileDialogRequest& request)
{
    const std::string what = std::string(request.mode == FileDialogMode::Open ? "open" : "save") +
                             " dialog '" + request.title + "' (" + request.filter + ")";
    // Default-constructed, so a cancelled result is what a reported call returns.
    FileDialogResult result;
    if (m_answers.empty()) {
        ReportUnexpectedCall(m_unexpected, what + ": no answer queued");
    } else {
        const FileDialogResult& queued = m_answers.front();
        const bool several = request.mode == FileDialogMode::Open && request.severalFiles;
        // An accepted answer needs a path, and more than one only for an open dialog allowing
        // several; otherwise it is reported and consumed, and the cancelled result returned.
        if (queued.accepted && (queued.paths.empty() || (queued.paths.size() > 1 && !several)))
            ReportUnexpectedCall(m_unexpected, what + ": queued answer has " +
                                                   std::to_string(queued.paths.size()) + " paths");
        else
            result = queued;
        m_answers.pop_front();
    }
    m_calls.push_back({request, result});
    return result;
}

} // namespace platform
