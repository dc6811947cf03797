// What a folder holds, for tests that check nothing in it changed: every entry below it by its
// path relative to the folder, with a regular file's bytes, a link's target ("link to ..."), or
// what else it is ("fifo", "socket", "device", "folder"). Nothing but a regular file is read, and
// no link is followed.
#pragma once

#include <filesystem>
#include <map>
#include <string>

std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);
