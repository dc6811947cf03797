// The working folder command's step after its dialog: the folder the user typed becomes the
// document's working folder (and the process's current folder).
#pragma once

#include <string>

class CTrellikDoc;

inline constexpr const char* kWorkingFolderError = "Error setting working directory!";

// An empty text (or a null document) changes nothing and returns 1. Otherwise
// CTrellikDoc::SetWorkingFolder; when that fails, "Error setting working directory!" in a plain
// message box captioned with the application's name, the working folder stays as it was, and the
// result is 0.
int ApplyWorkingFolder(CTrellikDoc* doc, const std::string& newFolder);
