/*
 * Answers each box from the front of the queue, falling back to the headless answer for its type,
 * and records each box with its answer.
 */
#include "platform/ScriptedMessageBox.h"

namespace platform {

int ScriptedMessageBox::Show(const std::string& text, const std::string& caption, unsigned type)
{
    const std::string what = "message box '" + caption + "': " + text;
    int answer = HeadlessMessageBoxAnswer(type);
    if (m_answers.empty()) {
        ReportUnexpectedCall(m_unexpected, what + " (no answer queued)");
    } else if (!IsMessageBoxAnswer(type, m_answers.front())) {
        ReportUnexpectedCall(m_unexpected, what + " (queued answer " +
                                               std::to_string(m_answers.front()) +
                                               " is not one of its buttons)");
        // The refused answer is still consumed, so the answers queued after it stay matched to the
        // boxes after it.
        m_answers.pop_front();
    } else {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    m_calls.push_back({text, caption, type, answer});
    return answer;
}

} // namespace platform
