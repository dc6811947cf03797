// What every importer shares through engine/fmt/fmt.cpp: the file is opened through the engine's
// file system, and one that is not a regular file (a fifo, a folder) is refused at once and named
// as such, never waited on.
#include "fmt_fixture.h"

#include "support/FifoWatchdog.h"

namespace {

struct ImporterCase
{
    const char* name;
    const char* extension;
    bool (*load)(const char* path); // true when something was loaded (and freed again)
};

bool LoadBmp(const char* path)
{
    ts_pixelmap* pm = TsFmtBMPLoad(path, 0);
    if (pm != nullptr)
        TsPixelmapFree(pm);
    return pm != nullptr;
}

bool LoadTga(const char* path)
{
    ts_pixelmap* pm = TsFmtTGALoad(path, 0);
    if (pm != nullptr)
        TsPixelmapFree(pm);
    return pm != nullptr;
}

bool LoadGif(const char* path)
{
    ts_pixelmap* pm = TsFmtGIFLoad(path, 0);
    if (pm != nullptr)
        TsPixelmapFree(pm);
    return pm != nullptr;
}

bool LoadIff(const char* path)
{
    ts_pixelmap* pm = TsFmtIFFLoad(path, 0);
    if (pm != nullptr)
        TsPixelmapFree(pm);
    return pm != nullptr;
}

bool LoadAsc(const char* path)
{
    ts_model* models[4] = {};
    return TsFmtASCLoad(path, models, 4) != 0;
}

const ImporterCase kImporters[] = {
    {"BMP", ".bmp", LoadBmp}, {"TGA", ".tga", LoadTga}, {"GIF", ".gif", LoadGif},
    {"IFF", ".lbm", LoadIff}, {"ASCII scene", ".asc", LoadAsc},
};

} // namespace

TEST_F(FmtTest, EveryImporterRefusesAFifoOrAFolderByName)
{
    std::vector<std::filesystem::path> fifos;
    for (const ImporterCase& c : kImporters) {
        std::string why;
        fifos.push_back(m_dir / (std::string("fifo") + c.extension));
        ASSERT_TRUE(MakeFifo(fifos.back(), &why)) << why;
        std::filesystem::create_directories(m_dir / (std::string("folder") + c.extension));
    }
    FifoWatchdog watchdog(fifos);
    for (const ImporterCase& c : kImporters) {
        for (const char* kind : {"fifo", "folder"}) {
            SCOPED_TRACE(std::string(c.name) + " " + kind);
            const std::string path = PathOf(kind + std::string(c.extension));
            ClearReports();
            EXPECT_FALSE(c.load(path.c_str()));
            EXPECT_EQ(Warnings(),
                      std::vector<std::string>{"Warning: '" + path + "' is not a regular file"});
        }
    }
    EXPECT_FALSE(watchdog.Released()) << "an importer waited on a fifo";
}
