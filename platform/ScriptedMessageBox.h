// The message box of headless tests: answers from a queue and records every box shown.
//
// A box shown with no answer queued, or answered with a button it does not have, is reported
// through the unexpected-call handler (UnexpectedCall.h) and then answered as a headless run
// would (HeadlessMessageBoxAnswer).
#pragma once

#include "platform/MessageBox.h"
#include "platform/UnexpectedCall.h"

#include <deque>
#include <string>
#include <vector>

namespace platform {

struct MessageBoxCall
{
    std::string text;
    std::string caption;
    unsigned type = 0;
    int answer = 0; // What Show() returned.
};

class ScriptedMessageBox : public IMessageBox
{
public:
    // Adds the answer (a kId* code) for the next box shown.
    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    int Show(const std::string& text, const std::string& caption, unsigned type) override;

    const std::vector<MessageBoxCall>& Calls() const { return m_calls; }
    // Answers queued but not yet given: non-zero at the end of a test means a box was not shown.
    size_t PendingAnswers() const { return m_answers.size(); }
    // A handler for this object only; empty: the process-wide one.
    void SetUnexpectedCallHandler(UnexpectedCallHandler handler) { m_unexpected = handler; }

private:
    std::deque<int> m_answers;
    std::vector<MessageBoxCall> m_calls;
    UnexpectedCallHandler m_unexpected;
};

} // namespace platform
