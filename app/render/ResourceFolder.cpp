// Finding the editor's own resource files from the program's folder: beside the program when it is
// installed, or in the source tree above a build folder while it is developed.
#include "app/render/RenderEngineShared.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// How many folders above the program's own are searched (build/<config>/tests/program).
constexpr int kFoldersUp = 4;
// A file every resource folder of ours holds.
constexpr const char* kProbeFile = "YellGrid.pix";

} // namespace

std::string FindResourceFolder()
{
    if (!TheRenderShared().resourceFolder.empty())
        return TheRenderShared().resourceFolder;
    std::error_code error;
    fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (error || folder.empty())
        return std::string();
    for (int up = 0; up <= kFoldersUp && !folder.empty(); up++) {
        const fs::path candidate = folder / "res";
        if (fs::is_regular_file(candidate / kProbeFile, error))
            return candidate.string();
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return std::string();
}
