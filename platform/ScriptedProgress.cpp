/*
 * Keeps the state a headless progress window would show, logging each call first so calls made
 * while closed are recorded too.
 */
#include "platform/ScriptedProgress.h"

namespace platform {

namespace {

constexpr const char* kStartText = "Starting...";
constexpr int kStartHigh = 100;

} // namespace

void ScriptedProgress::Start(const std::string& title)
{
    m_calls.push_back("Start: " + title);
    m_open = true;
    m_title = title;
    m_low = 0;
    // Start resets the range to 0..100 with step 1, so a Step right after it moves the position
    // from 0 to 1.
    m_high = kStartHigh;
    m_step = 1;
    m_position = 0;
    m_text = kStartText;
}

void ScriptedProgress::SetRange(int low, int high, int step)
{
    m_calls.push_back("SetRange: " + std::to_string(low) + " " + std::to_string(high) + " " +
                      std::to_string(step));
    if (!m_open)
        return;
    m_low = low;
    m_high = high;
    m_step = step;
    // A new range puts the position at its low end: SetRange(10, 20, 5) and then one Step gives
    // 15.
    m_position = low;
}

void ScriptedProgress::SetText(const std::string& text)
{
    m_calls.push_back("SetText: " + text);
    if (m_open)
        m_text = text;
}

void ScriptedProgress::Step()
{
    m_calls.push_back("Step");
    if (m_open)
        m_position += m_step;
}

void ScriptedProgress::Log(const std::string& line)
{
    m_calls.push_back("Log: " + line);
    if (m_open)
        m_log.push_back(line);
}

void ScriptedProgress::Close()
{
    m_calls.push_back("Close");
    m_open = false;
}

bool ScriptedProgress::CheckCancel()
{
    m_calls.push_back("CheckCancel");
    // Closed or with nothing queued, it answers false and consumes no queued press.
    if (!m_open || m_cancelAnswers.empty())
        return false;
    const bool pressed = m_cancelAnswers.front();
    m_cancelAnswers.pop_front();
    return pressed;
}

} // namespace platform
