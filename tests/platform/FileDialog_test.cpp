/*
 * Checks that ParseFileFilter turns a bar-separated filter string into label and pattern-list
 * entries, comparing each parsed entry's label and patterns with the expected ones.
 */
#include "platform/FileDialog.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(FileDialog, ParsesFilterStrings)
{
    struct Case
    {
        const char* name;
        const char* filter;
        std::vector<FileFilter> entries;
    };
    // Labels and patterns alternate between bars and patterns split at semicolons without empty
    // ones; a double bar ends the list, and a label with no patterns yields no entry.
    const Case kCases[] = {
        {"one entry", "Text (*.x)|*.x||", {{"Text (*.x)", {"*.x"}}}},
        {"several entries",
         "TIFF Files (*.tif)|*.tif|Tessera Material Files (*.mat)|*.mat||",
         {{"TIFF Files (*.tif)", {"*.tif"}}, {"Tessera Material Files (*.mat)", {"*.mat"}}}},
        {"several patterns",
         "Images|*.tif;*.pix;|All|*.*||",
         {{"Images", {"*.tif", "*.pix"}}, {"All", {"*.*"}}}},
        {"no end mark", "Text|*.x", {{"Text", {"*.x"}}}},
        {"text after the end mark ignored", "Text|*.x||Junk|*.j", {{"Text", {"*.x"}}}},
        {"label alone dropped", "Text|*.x|Lonely", {{"Text", {"*.x"}}}},
        {"entry without patterns dropped", "Empty||", {}},
        {"empty", "", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<FileFilter> entries = ParseFileFilter(c.filter);
        // ASSERT rather than EXPECT, so that the index loop below never reads past the shorter
        // vector.
        ASSERT_EQ(entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); i++) {
            EXPECT_EQ(entries[i].label, c.entries[i].label);
            EXPECT_EQ(entries[i].patterns, c.entries[i].patterns);
        }
    }
}
