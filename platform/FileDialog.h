// The file-dialog facade: choosing files to open or a name to save under.
//
// Requests carry the filter string as Windows dialogs take it ("Text (*.x)|*.x|All (*.*)|*.*||":
// label and patterns alternate, patterns of one entry separated by ";", the list ends with "||").
// ParseFileFilter() splits it for a dialog that needs the entries. The Qt form lives in the shell;
// tests use ScriptedFileDialog.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class FileDialogMode { Open, Save };

// Members have initialisers so that designated initialisers may leave any of them out.
struct FileDialogRequest
{
    FileDialogMode mode = FileDialogMode::Open;
    std::string title{};            // Empty: the dialog's usual title ("Open" / "Save As").
    std::string filter{};           // "Label (*.x)|*.x||"; empty: every file.
    std::string defaultExtension{}; // Without the dot ("mat"), added to a typed name without one.
    std::string initialName{};      // The name (or path) the dialog starts with.
    bool severalFiles = false;      // Open only: the user may choose more than one file.
    bool confirmOverwrite = true;   // Save only: the dialog asks before an existing file is
                                    // chosen (false: the caller asks itself).
};

struct FileDialogResult
{
    bool accepted = false;          // False: the user cancelled; paths is then empty.
    std::vector<std::string> paths; // Full paths; one unless several files were allowed.
};

struct FileFilter
{
    std::string label;                 // "Text (*.x)"
    std::vector<std::string> patterns; // {"*.x"}
};

// Splits a filter string into its entries. Parsing stops at the end mark "||" or the end of the
// string; an entry without patterns, or a trailing label alone, is dropped.
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

class IFileDialog
{
public:
    virtual ~IFileDialog() = default;
    // Shows the dialog and waits for the user's choice.
    virtual FileDialogResult Show(const FileDialogRequest& request) = 0;
};

} // namespace platform
