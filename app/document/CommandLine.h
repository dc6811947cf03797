// The editor's command line: [--nosplash] [file]. The file, when given, is opened at start-up
// (any file of an object's set); --nosplash keeps the splash window away.
#pragma once

#include <string>
#include <vector>

struct CommandLineInfo
{
    bool showSplash = true;
    std::string file;                 // empty: start with an empty document
    std::vector<std::string> ignored; // options not known and files after the first
};

// The arguments after the program's name.
CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);

// Makes a relative file absolute from startFolder, the folder the program was started in, so that
// a folder made current later (the stored working folder) cannot change which file it names. A
// file named with "\" counts as absolute when it starts with one, as files made on Windows name
// them. An absolute file, an empty file or an empty startFolder leaves the file as it is.
void AnchorCommandLineFile(CommandLineInfo& info, const std::string& startFolder);
