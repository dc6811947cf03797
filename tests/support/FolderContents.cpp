/*
 * Walks the folder recursively and maps each entry's relative path, with forward slashes, to a
 * regular file's bytes, a link's target, or a word for its kind.
 */
#include "support/FolderContents.h"

#include "support/TempDir.h"

namespace fs = std::filesystem;

std::map<std::string, std::string> FolderContents(const fs::path& folder)
{
    std::map<std::string, std::string> all;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        // operator[] makes the entry before the switch fills it, so every entry the walk meets
        // gets a key.
        std::string& what = all[e.path().lexically_relative(folder).generic_string()];
        // symlink_status, not status: a link is reported as a link, never as what it points to.
        switch (e.symlink_status().type()) {
        case fs::file_type::regular:
            what = TempDir::Read(e.path());
            break;
        case fs::file_type::symlink:
            what = "link to " + fs::read_symlink(e.path()).string();
            break;
        case fs::file_type::fifo:
            what = "fifo";
            break;
        case fs::file_type::socket:
            what = "socket";
            break;
        case fs::file_type::character:
        case fs::file_type::block:
            what = "device";
            break;
        case fs::file_type::directory:
            what = "folder";
            break;
        default:
            what = "something else";
            break;
        }
    }
    return all;
}
