// Finding the editor's own resource files. The build records where the installed data folder and
// the source tree's "res" are (TRELLIK_RES_FROM_PROGRAM, TRELLIK_INSTALLED_RES,
// TRELLIK_SOURCE_RES); everything else is read from the environment and the program's own path at
// run time.
#include "app/render/ResourceFolder.h"

#include "app/render/RenderEngineShared.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

#ifndef TRELLIK_RES_FROM_PROGRAM
#define TRELLIK_RES_FROM_PROGRAM ""
#endif
#ifndef TRELLIK_INSTALLED_RES
#define TRELLIK_INSTALLED_RES ""
#endif
#ifndef TRELLIK_SOURCE_RES
#define TRELLIK_SOURCE_RES ""
#endif

namespace {

// A file every resource folder of ours holds.
constexpr const char* kProbeFile = "YellGrid.pix";

// The folder the running program lies in; empty when its path cannot be read.
fs::path ProgramFolder()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

void AddCandidate(std::vector<std::string>& folders, const fs::path& folder)
{
    if (folder.empty())
        return;
    const std::string name = folder.lexically_normal().string();
    for (const std::string& known : folders)
        if (known == name)
            return;
    folders.push_back(name);
}

} // namespace

std::vector<std::string> ResourceFolderCandidates()
{
    if (!TheRenderShared().resourceCandidates.empty())
        return TheRenderShared().resourceCandidates;
    std::vector<std::string> folders;
    if (const char* named = std::getenv(kResourceFolderVariable);
        named != nullptr && *named != '\0')
        AddCandidate(folders, fs::absolute(named));
    const fs::path program = ProgramFolder();
    if (!program.empty()) {
        AddCandidate(folders, program / "res");
        if (*TRELLIK_RES_FROM_PROGRAM != '\0')
            AddCandidate(folders, program / TRELLIK_RES_FROM_PROGRAM);
    }
    AddCandidate(folders, TRELLIK_INSTALLED_RES);
    AddCandidate(folders, TRELLIK_SOURCE_RES);
    return folders;
}

std::string FirstResourceFolder(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        std::error_code error;
        if (fs::is_regular_file(fs::path(folder) / kProbeFile, error))
            return folder;
    }
    return std::string();
}

std::string FindResourceFolder()
{
    if (!TheRenderShared().resourceFolder.empty())
        return TheRenderShared().resourceFolder;
    return FirstResourceFolder(ResourceFolderCandidates());
}

void SetResourceFolder(const std::string& folder)
{
    TheRenderShared().resourceFolder = folder;
}

std::string MissingResourceFolderMessage(const std::vector<std::string>& tried)
{
    std::string text = "The editor's resource files (the grids, such as ";
    text += kProbeFile;
    text += ", and the stock models) were not found. Folders tried:\n";
    if (tried.empty())
        text += "    (none)\n";
    for (const std::string& folder : tried)
        text += "    " + folder + "\n";
    text += "Set ";
    text += kResourceFolderVariable;
    text += " to the folder that holds them.";
    return text;
}
