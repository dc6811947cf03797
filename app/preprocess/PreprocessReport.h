// Where the preprocessor's findings go: its debug and console lines are lines of the progress
// window's log (platform::Ui()), what a run tells the user and goes on after is written into that
// log while the run's window is up, and a run that cannot go on tells the user and stops, leaving
// the editor running.
#pragma once

#include <string>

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
