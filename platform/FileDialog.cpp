/*
 * Splits a filter string before its first "||" on "|", pairs the fields as label then patterns,
 * and splits each pattern field on ";", keeping only entries left with at least one non-empty
 * pattern.
 */
#include "platform/FileDialog.h"

namespace platform {

namespace {

// Empty fields are kept: "a||b" gives "a", "", "b"; a trailing separator adds an empty last part;
// an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(separator, pos);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

} // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter)
{
    const std::vector<std::string> fields = Split(filter.substr(0, filter.find("||")), '|');
    std::vector<FileFilter> entries;
    // An odd last field, a label without patterns, has no partner and is skipped.
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        FileFilter entry{fields[i], {}};
        for (const std::string& pattern : Split(fields[i + 1], ';'))
            if (!pattern.empty())
                entry.patterns.push_back(pattern);
        if (!entry.patterns.empty())
            entries.push_back(entry);
    }
    return entries;
}

} // namespace platform
