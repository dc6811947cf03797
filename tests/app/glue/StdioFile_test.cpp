// C streams over paths written as on Windows.
#include "app/glue/StdioFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Checks that OpenStdioFile finds a file stored with slashes and other letter case from a path
// written with backslashes in any case. It accepts a text-mode letter in the mode for reading and
// for writing. It gives null for a missing file, a null path or a null mode.
TEST(StdioFile, OpensPathsInAnyLetterCaseAndSeparator)
{
    TempDir dir;
    dir.Write("Palette/DEFAULT.ACT", "abc");
    const std::string path = dir.Path().string() + "\\palette\\default.act";
    FILE* f = OpenStdioFile(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 3u);
    EXPECT_STREQ(buffer, "abc");
    std::fclose(f);

    FILE* text = OpenStdioFile(path.c_str(), "rt");
    ASSERT_NE(text, nullptr) << "text mode asked as on Windows";
    std::fclose(text);

    FILE* written = OpenStdioFile((dir.Path().string() + "\\PALETTE\\new.lnk").c_str(), "wt");
    ASSERT_NE(written, nullptr);
    // Backslashes in the written text stay as they are; only the path is translated.
    std::fputs("TIFFRGB\\wall.TIF", written);
    std::fclose(written);
    EXPECT_EQ(TempDir::Read(dir / "Palette/new.lnk"), "TIFFRGB\\wall.TIF");

    EXPECT_EQ(OpenStdioFile((dir.Path().string() + "/none").c_str(), "rb"), nullptr);
    EXPECT_EQ(OpenStdioFile(nullptr, "rb"), nullptr);
    EXPECT_EQ(OpenStdioFile(path.c_str(), nullptr), nullptr);
}
