// Where the preprocessor's findings go: its debug and console lines are lines of the progress
// window's log (platform::Ui()), what a run tells the user and goes on after is written into that
// log while the run's window is up, and a run that cannot go on tells the user and stops, leaving
// the editor running.
#pragma once

#include "platform/FileErrors.h"

#include <string>
#include <vector>

// Appends a line to the progress log. Trailing line ends ("\n", "\r") and the spaces before a
// carriage return, which only served a console, are dropped.
void PreprocessLog(const std::string& line);
void PreprocessLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Stops a run: the text goes to the progress log and to the user in a message box (caption
// "Error", stop icon, OK).
void ReportPreprocessStop(const std::string& text);

// Marks a run's progress window as up for the life of the object (the run keeps one while its
// window is open). Nested marks count as one.
class PreprocessLogShown
{
public:
    PreprocessLogShown();
    ~PreprocessLogShown();
    PreprocessLogShown(const PreprocessLogShown&) = delete;
    PreprocessLogShown& operator=(const PreprocessLogShown&) = delete;
};

// What a run tells the user and goes on after (the map transform, a warning). While a run's
// progress window is up the text goes into its log, line by line, and the run is not held up;
// otherwise it is shown in a message box with the caption and the type (buttons and icon) given,
// and OK is the answer.
void PreprocessNotice(const std::string& text, const std::string& caption, unsigned type);

// An output file a run could not save: its name as the run's message gives it, and the line with
// the system's reason below the message (FileErrors.h; empty when none was noted).
struct UnsavedOutput
{
    std::string name;
    std::string reason;
};

// Saves one output through write (true when it was saved); a failure adds name and the reason its
// write noted to *unsaved. The note is cleared first, so the reason is this save's own.
template <class Write>
void SavePreprocessOutput(const std::string& name, Write write, std::vector<UnsavedOutput>* unsaved)
{
    platform::ClearFileError();
    if (!write())
        unsaved->push_back({name, platform::LastFileErrorLine()});
}

// The stop text for the outputs a run could not save: "Could not save a, b." with the reason of
// each below it.
std::string UnsavedOutputsText(const std::vector<UnsavedOutput>& unsaved);
