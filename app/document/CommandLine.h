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
