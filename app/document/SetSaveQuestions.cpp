// The questions a save of object sets asks (see the header).
#include "app/document/SetSaveQuestions.h"

#include "app/document/WorldObject.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kReplaceQuestion = "%s already exists.\nDo you want to replace it?";
constexpr const char* kDataFileFilter = "Korvane Data Files (*.kdf)|*.kdf||";
constexpr const char* kDataFileExtension = "kdf";
// The four extensions of a set, in the order SetFilePaths returns its files.
constexpr const char* kSetExtensions[] = {".mat", ".dat", ".act", ".kdf"};

} // namespace

bool ConfirmReplaceFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        std::error_code error;
        // A path whose existence cannot be checked counts as absent. Only the first existing file
        // is named, and the single answer covers all the files; only Yes gives true.
        if (!std::filesystem::exists(platform::ResolvePath(path), error))
            continue;
        return platform::Ui().messageBox->Show(platform::FormatC(kReplaceQuestion, path.c_str()),
                                               std::string(), platform::kMbYesNoQuestion) ==
               platform::kIdYes;
    }
    return true;
}

std::vector<std::string> SetFilePaths(const std::string& baseName)
{
    // Example: the base name "scene" gives "scene.mat", "scene.dat", "scene.act" and "scene.kdf".
    std::vector<std::string> files;
    for (const char* extension : kSetExtensions)
        files.push_back(baseName + extension);
    return files;
}

std::string ChooseSetPath(const std::string& title)
{
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogMode::Save;
    request.title = title;
    request.filter = kDataFileFilter;
    request.defaultExtension = kDataFileExtension;
    // The whole set is written: the question of replacing it is asked below, for all four files.
    request.confirmOverwrite = false;
    const platform::FileDialogResult result = platform::Ui().fileDialog->Show(request);
    // A cancelled dialog, or one that returns no path or an empty first path, yields an empty
    // string.
    if (!result.accepted || result.paths.empty() || result.paths.front().empty())
        return std::string();
    const std::string path = result.paths.front();
    // The replace question covers every file sharing the chosen file's base name, not only the
    // chosen file.
    if (!ConfirmReplaceFiles(SetFilePaths(FileSetBaseName(path))))
        return std::string();
    return path;
}
