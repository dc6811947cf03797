// The ped export's file copy: whole files, empty files, replacing, and what it refuses.
#include "app/tools/PedExport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// [SECTION] File copy

TEST(CopyFileBytes, CopiesWholeFilesAndRefusesWhatItCannotDo)
{
    TempDir dir;
    std::string big(3 * 64 * 1024 + 17, '\0');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = char(i * 31 + 5);
    WriteFile(dir / "big.bin", big);
    WriteFile(dir / "empty.bin", "");
    WriteFile(dir / "old.bin", "old contents");

    EXPECT_TRUE(CopyFileBytes((dir / "big.bin").string(), (dir / "copy.bin").string()));
    EXPECT_EQ(ReadFile(dir / "copy.bin"), big);
    EXPECT_TRUE(CopyFileBytes((dir / "empty.bin").string(), (dir / "copy0.bin").string()));
    EXPECT_TRUE(fs::exists(dir / "copy0.bin"));
    EXPECT_EQ(fs::file_size(dir / "copy0.bin"), 0u);
    // Over an existing file: replaced whole.
    EXPECT_TRUE(CopyFileBytes((dir / "empty.bin").string(), (dir / "old.bin").string()));
    EXPECT_EQ(ReadFile(dir / "old.bin"), "");

    struct Case
    {
        const char* name;
        std::string source;
        std::string destination;
    };
    const Case kCases[] = {
        {"no source", "", (dir / "x.bin").string()},
        {"no destination", (dir / "big.bin").string(), ""},
        {"missing source", (dir / "none.bin").string(), (dir / "y.bin").string()},
        {"destination folder missing", (dir / "big.bin").string(),
         (dir / "nowhere" / "z.bin").string()},
        {"destination is a folder", (dir / "big.bin").string(), dir.Path().string()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CopyFileBytes(c.source, c.destination));
    }
    EXPECT_FALSE(fs::exists(dir / "y.bin"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    // Nothing half-written is left beside the targets.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().extension(), ".bin") << entry.path();
}
