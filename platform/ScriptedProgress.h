// The progress window of headless tests: records every call and keeps the state a window would
// show (open or not, range, position, text, log), with the rules of IProgress: everything but
// Start() does nothing while closed. CheckCancel() answers from a queue of presses the test
// gives (QueueCancel); with none queued, or while closed, it answers false.
#pragma once

#include "platform/Progress.h"

#include <deque>
#include <string>
#include <vector>

namespace platform {

class ScriptedProgress : public IProgress
{
public:
    void Start(const std::string& title) override;
    void SetRange(int low, int high, int step) override;
    void SetText(const std::string& text) override;
    void Step() override;
    void Log(const std::string& line) override;
    void Close() override;
    bool CheckCancel() override;

    // The answers of the next CheckCancel() calls while open, in order.
    void QueueCancel(bool pressed) { m_cancelAnswers.push_back(pressed); }

    // Every call in order, as "Start: <title>", "SetRange: <low> <high> <step>",
    // "SetText: <text>", "Step", "Log: <line>", "Close", "CheckCancel"; calls made while closed
    // included.
    const std::vector<std::string>& Calls() const { return m_calls; }

    bool IsOpen() const { return m_open; }
    const std::string& Title() const { return m_title; }
    const std::string& Text() const { return m_text; }
    int Low() const { return m_low; }
    int High() const { return m_high; }
    int Position() const { return m_position; }
    const std::vector<std::string>& LogLines() const { return m_log; }

private:
    std::vector<std::string> m_calls;
    bool m_open = false;
    std::string m_title;
    std::string m_text;
    int m_low = 0;
    int m_high = 100;
    int m_step = 1;
    int m_position = 0;
    std::vector<std::string> m_log;
    std::deque<bool> m_cancelAnswers;
};

} // namespace platform
