// Where the preprocessor's findings go: its debug and console lines are lines of the progress
// window's log (platform::Ui()), and a run that cannot go on tells the user and stops, leaving the
// editor running.
#pragma once

#include <string>

// Appends a line to the progress log. Trailing line ends ("\n", "\r") and the spaces before a
// carriage return, which only served a console, are dropped.
void PreprocessLog(const std::string& line);
void PreprocessLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Stops a run: the text goes to the progress log and to the user in a message box (caption
// "Error", stop icon, OK).
void ReportPreprocessStop(const std::string& text);
