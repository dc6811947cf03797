// The progress facade: a window that shows a long operation's state and a log of messages.
//
// Start() opens it (range 0..100, step 1, position 0, text "Starting..."); every other call does
// nothing while it is closed. The Qt form lives in the shell; NullProgress does nothing at all;
// tests use ScriptedProgress.
//
// Long operations reach the facade in force through the plain functions at the end of this file
// (StartProgress ... EndProgress), the interface the rest of the editor calls. At most one
// progress window exists at a time.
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
    // Whether the user asked to cancel since the last call: true once per press of Cancel (or
    // Escape), false while closed. Pressing Cancel stops nothing by itself: the operation asks.
    virtual bool CheckCancel() = 0;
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
    bool CheckCancel() override { return false; }
};

// The title of the progress window StartProgress opens.
inline constexpr const char* kProgressTitle = "Please wait...";

} // namespace platform

// [SECTION] The progress interface
// Plain functions over the facade in force (platform::Ui().progress). All of them do nothing while
// no progress window is open, except StartProgress.

// At start-up: no progress window is open (one left open is closed).
void InitProgress();
// At shut-down: closes a progress window still open.
void ExitProgress();
// Opens the progress window (titled kProgressTitle) when none is open; in every case then the
// range 0..100, step 1, position 0 and the text "Starting...". The log of an open window stays.
void StartProgress();
// The range, then the step, then the position at lower.
void SetProgressRange(int lower, int upper, int step);
void SetProgressText(const std::string& text);
// Advances the position by the step.
void StepProgress();
// Appends the text as the last line of the log.
void LogProgressMessage(const std::string& text);
// Closes the progress window.
void EndProgress();
