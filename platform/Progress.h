// The progress facade: a window that shows a long operation's state and a log of messages.
//
// Start() opens it (range 0..100, step 1, position 0, text "Starting..."); every other call does
// nothing while it is closed. The Qt form lives in the shell; NullProgress does nothing at all;
// tests use ScriptedProgress.
#pragma once

#include <string>

namespace platform {

class IProgress
{
public:
    virtual ~IProgress() = default;
    // Opens the window with the given title, or resets an open one (its log is kept).
    virtual void Start(const std::string& title) = 0;
    // Sets the range, the amount of one Step(), and the position to low.
    virtual void SetRange(int low, int high, int step) = 0;
    virtual void SetText(const std::string& text) = 0;
    // Moves the position on by the step.
    virtual void Step() = 0;
    // Adds a line at the end of the log.
    virtual void Log(const std::string& line) = 0;
    virtual void Close() = 0;
};

class NullProgress : public IProgress
{
public:
    void Start(const std::string&) override {}
    void SetRange(int, int, int) override {}
    void SetText(const std::string&) override {}
    void Step() override {}
    void Log(const std::string&) override {}
    void Close() override {}
};

} // namespace platform
