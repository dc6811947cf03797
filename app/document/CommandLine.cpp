/*
 * Turns the program's arguments into a CommandLineInfo and can then tie a relative file to the
 * start folder. Arguments are read in order: "--nosplash" clears the splash flag, other dash
 * arguments are set aside, the first non-empty other argument becomes the file and the rest are
 * set aside. After "--", every argument counts as a file.
 */
#include "app/document/CommandLine.h"

#include <algorithm>
#include <filesystem>

CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLineInfo info;
    bool onlyFiles = false;
    for (const std::string& argument : arguments) {
        if (!onlyFiles && argument == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && argument == "--nosplash") {
            info.showSplash = false;
        } else if (!onlyFiles && argument.size() > 1 && argument[0] == '-') {
            info.ignored.push_back(argument);
        } else if (info.file.empty() && !argument.empty()) {
            info.file = argument;
        } else {
            info.ignored.push_back(argument);
        }
    }
    return info;
}

void AnchorCommandLineFile(CommandLineInfo& info, const std::string& startFolder)
{
    if (info.file.empty() || startFolder.empty())
        return;
    std::string slashed = info.file;
    // The slashed copy is only for the test; the joined path is built from the file as given.
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (std::filesystem::path(slashed).is_absolute())
        return;
    info.file = (std::filesystem::path(startFolder) / info.file).string();
}
