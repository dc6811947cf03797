// The questions a save of object sets asks: the name of a set (the save dialog of Object > Save
// object as, which File > Save also shows for an object without a set of its own), and whether
// files that exist may be replaced. Through the platform facades, so headless runs answer them.
#pragma once

#include <string>
#include <vector>

// When any of the paths names a file that exists, asks (question icon, Yes and No) whether to
// replace it, naming the first. True when nothing exists or the user agrees.
bool ConfirmReplaceFiles(const std::vector<std::string>& paths);

// The four files of the set of base name (the path without extension), in the order a save writes
// them.
std::vector<std::string> SetFilePaths(const std::string& baseName);

// A data file chosen in the save dialog of object sets (title: "" for the dialog's own), its set
// replaced only when the user agrees; "" when the user cancelled either question.
std::string ChooseSetPath(const std::string& title);
