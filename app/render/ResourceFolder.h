// Where the editor's own resource files (the grids and the stock models) are found, wherever the
// program was built, installed or started. The folders are searched in this order, and the first
// that holds the resources is used:
//   1. the folder named by the environment variable TRELLIK_RES_DIR (for development);
//   2. "res" beside the program;
//   3. the installed data folder ("share/trellik/res") of the prefix the program lies in, so an
//      install into any prefix finds its own;
//   4. the installed data folder of the prefix the build was configured for;
//   5. the source tree's "res", as it was when the build was configured.
// Only a relative TRELLIK_RES_DIR depends on the current folder.
#pragma once

#include <string>
#include <vector>

// The environment variable that names the resource folder before any other.
inline constexpr const char* kResourceFolderVariable = "TRELLIK_RES_DIR";

// The folders searched, in order, each named once. A place that cannot be named (the variable
// unset or empty, the program's path unreadable, a folder the build did not record) is left out.
std::vector<std::string> ResourceFolderCandidates();

// The first of the folders that holds the editor's resources; empty when none does.
std::string FirstResourceFolder(const std::vector<std::string>& folders);

// The folder of the editor's own resource files: the one set with SetResourceFolder, else the
// first of ResourceFolderCandidates() that holds them; empty when none does.
std::string FindResourceFolder();

// The folder FindResourceFolder gives from now on (until the render engine's shared state is
// reset); empty searches again. The editor sets the folder it found when it started, so that a
// relative TRELLIK_RES_DIR still names that folder once the working folder has changed.
void SetResourceFolder(const std::string& folder);

// What the user is told when no folder holds the resources: every folder tried, one a line, and
// the variable that names one.
std::string MissingResourceFolderMessage(const std::vector<std::string>& tried);
