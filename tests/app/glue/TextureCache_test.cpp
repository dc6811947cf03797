// The converted-texture cache: where it goes (never beside the sources), when it is fresh (times
// equal, older, newer to the nanosecond), a cache without source, compressed and plain caches,
// paths in any letter case, link files and their limits, the two loading wrappers with the
// transparency options, converting a whole root, and the small file operations.
#include "app/glue/TiffTexture.h"

#include "app/glue/MaterialLocate.h"

#include "GlueEngineFixture.h"
#include "TiffWriter.h"
#include "support/FifoWatchdog.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

uint32_t Pixel(ts_pixelmap* pm, int x, int y)
{
    return TsPixelmapPixelGet(pm, x - pm->origin_x, y - pm->origin_y);
}

// A 2 x 2 RGB image of one colour.
TiffSpec Rgb(uint8_t r, uint8_t g, uint8_t b)
{
    TiffSpec spec{.width = 2, .height = 2, .samples = 3};
    // MakePixels calls the lambda once per sample index s: 0 is red, 1 is green and any other
    // index is blue, so all four pixels share the one colour.
    spec.pixels = MakePixels(spec, [&](uint32_t, uint32_t, uint16_t s) {
        return s == 0 ? r : s == 1 ? g : b;
    });
    return spec;
}

// A 2 x 2 palette image of one index, with a colour map.
TiffSpec Indexed(uint8_t index)
{
    TiffSpec spec{.width = 2, .height = 2, .samples = 1, .photometric = PHOTOMETRIC_PALETTE};
    spec.pixels.assign(4, index);
    spec.red.assign(256, 0);
    spec.green.assign(256, 0);
    spec.blue.assign(256, 0);
    // Only the chosen entry gets a colour, red at the 16-bit maximum, and every other entry stays
    // black. Two such images differ only in the index their pixels hold, and that index is what
    // the tests read back.
    spec.red[index] = 0xFFFF;
    return spec;
}

// Packs 8-bit channels into 5-6-5 bits by dropping the low bits. For (10, 200, 30) that is 1 << 11
// | 50 << 5 | 3 = 0x0E43.
uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b)
{
    return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// Sets the access and modification times to the same seconds and nanoseconds, with the path taken
// from the current folder. The freshness tests compare at the nanosecond, so whole seconds would
// not be enough. A failed assertion here ends only this helper.
void SetTime(const fs::path& path, int64_t seconds, long nanoseconds)
{
    timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Every file below a folder, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    // A folder that does not exist gives an empty list rather than an iterator error.
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string());
    // Sorted so that comparisons with literal vectors do not depend on the order the directory is
    // walked in.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

// Points the user cache folder into the temporary directory and keeps the game root at m_dir/Game.
// Every cache a test writes therefore lands where the test can list and remove it.
class TextureCacheTest : public GlueEngineTest
{
protected:
    void SetUp() override
    {
        GlueEngineTest::SetUp();
        // The old value is kept, and unset is told apart from empty, so that TearDown can restore
        // exactly what was there.
        const char* old = std::getenv("XDG_CACHE_HOME");
        m_hadCacheHome = old != nullptr;
        m_oldCacheHome = old != nullptr ? old : "";
        // The overwrite flag is 1 so the redirect wins over any value already in the environment;
        // otherwise caches would go to the real user cache.
        setenv("XDG_CACHE_HOME", (m_dir / "cache").c_str(), 1);
        m_root = (m_dir / "Game").string();
        // Several tests change the current folder to try relative paths, so the folder is
        // remembered here for TearDown.
        m_previousFolder = fs::current_path();
    }

    void TearDown() override
    {
        // Restored first so that later tests do not start inside this test's temporary tree.
        fs::current_path(m_previousFolder);
        if (m_hadCacheHome)
            setenv("XDG_CACHE_HOME", m_oldCacheHome.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        GlueEngineTest::TearDown();
    }

    // Writes a TIFF at a path below the root, creating any folders it needs. The path is returned
    // so a test can later set its time, rewrite it or remove it.
    fs::path Source(const std::string& relative, const TiffSpec& spec)
    {
        const fs::path path = fs::path(m_root) / relative;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(WriteTiff(path.string(), spec));
        return path;
    }

    // Loads and frees, giving the status and the first pixel.
    std::pair<int, uint32_t> Load(const std::string& root, const char* name, uint32_t flags)
    {
        // Starts at -1 so that a status the loader never set shows up as a mismatch.
        int status = -1;
        ts_pixelmap* pm = LoadTexture(root.c_str(), name, nullptr, flags, &status);
        // A marker kept when no pixelmap comes back; tests compare against it to confirm nothing
        // was returned.
        uint32_t pixel = 0xDEADu;
        if (pm != nullptr) {
            // The identifier must be the name as it was asked for.
            EXPECT_STREQ(pm->identifier, name);
            pixel = Pixel(pm, 0, 0);
            TsPixelmapFree(pm);
        }
        return {status, pixel};
    }

    TempDir m_dir;
    std::string m_root;
    fs::path m_previousFolder;
    bool m_hadCacheHome = false;
    std::string m_oldCacheHome;
};

// The 16-bit form together with leave to write its cache; most cache tests load this way to
// produce a cache file.
static constexpr uint32_t k16Cached = kTextureSixteenBit | kTextureWriteCache;

// [SECTION] Where the cache goes and when it is fresh

TEST_F(TextureCacheTest, CachesInTheUserCacheFolderAndNeverBesideTheSources)
{
    Source("TIFFRGB/wall.TIF", Rgb(255, 0, 0));
    // The cache path is worked out without loading. It is the redirected cache home, then the
    // textures folder, then the root's canonical absolute path, then the form's folder, then the
    // name with a .PIX extension.
    const std::string cache = TextureCacheFile(m_root.c_str(), "wall", kTextureSixteenBit);
    EXPECT_EQ(cache, (m_dir / "cache/trellik/textures").string() +
                         fs::weakly_canonical(m_root).string() + "/PIX16/wall.PIX");

    // Red (255, 0, 0) in 5-6-5 is 31 << 11 = 0xF800.
    EXPECT_EQ(Load(m_root, "wall", k16Cached), std::make_pair(kTextureLoaded, uint32_t(0xF800)));
    ASSERT_TRUE(fs::exists(cache));
    // The leading two bytes mark compressed output, which is what the cache gets unless plain
    // output is asked for.
    const std::string bytes = ReadBytes(cache);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(uint8_t(bytes[0]), 0x1F) << "written compressed";
    EXPECT_EQ(uint8_t(bytes[1]), 0x8B);
    // Only the source is left below the root, so no cache was written beside it.
    EXPECT_EQ(FilesBelow(m_root), std::vector<std::string>{"TIFFRGB/wall.TIF"});

    // A name with neither a source nor a cache gives not found, even when writing caches is
    // allowed.
    EXPECT_EQ(Load(m_root, "none", k16Cached).first, kTextureNotFound);
}

TEST_F(TextureCacheTest, ACacheIsFreshWhenNotOlderThanItsSourceToTheNanosecond)
{
    // Each case converts one form from two images in turn. Whether the second load reconverted
    // shows in the pixel read back.
    struct Case
    {
        const char* name;
        uint32_t flags;
        const char* source;
        TiffSpec first, second;
        uint32_t firstPixel, secondPixel;
    };
    const Case kCases[] = {
        {"16-bit", kTextureSixteenBit, "TIFFRGB/wall.TIF", Rgb(255, 0, 0), Rgb(0, 0, 255), 0xF800,
         0x001F},
        {"palette", 0, "TIFFX/wall.TIF", Indexed(3), Indexed(9), 3, 9},
    };
    // The source's time is set equal to the cache's, or one nanosecond older or newer.
    struct Timing
    {
        const char* name;
        long sourceNanoseconds; // the cache's time is 1000 s + 500 ns
        bool reconverted;
    };
    static const Timing kTimings[] = {
        {"equal", 500, false}, {"older", 499, false}, {"newer by a nanosecond", 501, true}};
    for (const Case& c : kCases) {
        for (const Timing& t : kTimings) {
            SCOPED_TRACE(std::string(c.name) + ", " + t.name);
            // Each combination starts with no cache, so the first load converts and writes one.
            fs::remove_all(m_dir / "cache");
            const fs::path source = Source(c.source, c.first);
            const uint32_t flags = c.flags | kTextureWriteCache;
            ASSERT_EQ(Load(m_root, "wall", flags), std::make_pair(kTextureLoaded, c.firstPixel));
            const fs::path cache = TextureCacheFile(m_root.c_str(), "wall", c.flags);
            ASSERT_TRUE(fs::exists(cache));

            // The source is rewritten before any times are set. Writing it afterwards would give
            // it the current time and make it newer than the cache.
            Source(c.source, c.second);
            SetTime(cache, 1000, 500);
            SetTime(source, 1000, t.sourceNanoseconds);
            EXPECT_EQ(Load(m_root, "wall", flags),
                      std::make_pair(kTextureLoaded, t.reconverted ? c.secondPixel : c.firstPixel));
            struct stat st;
            ASSERT_EQ(stat(cache.c_str(), &st), 0);
            // A reconverted load rewrites the cache, which moves its time off 1000 s + 500 ns. A
            // fresh cache keeps the time set above.
            EXPECT_EQ(st.st_mtim.tv_sec == 1000 && st.st_mtim.tv_nsec == 500, !t.reconverted)
                << "a stale cache is written again, a fresh one is not";
            // Always converted with kTextureReconvert.
            EXPECT_EQ(Load(m_root, "wall", flags | kTextureReconvert).second, c.secondPixel);
        }
    }
}

// The first load, with writing allowed, leaves a cache behind; the source is then removed, so the
// cache alone must serve a load that may not write.
TEST_F(TextureCacheTest, ACacheWithoutSourceIsRead)
{
    const fs::path source = Source("TIFFRGB/wall.TIF", Rgb(0, 255, 0));
    ASSERT_EQ(Load(m_root, "wall", k16Cached).first, kTextureLoaded);
    fs::remove(source);
    // Green 255 is 63 << 5 = 0x07E0.
    EXPECT_EQ(Load(m_root, "wall", kTextureSixteenBit),
              std::make_pair(kTextureLoaded, uint32_t(0x07E0)));

    // A cache that does not read: status 3 with no source, converted again with one.
    const std::string cache = TextureCacheFile(m_root.c_str(), "wall", kTextureSixteenBit);
    // Replaces the cache with garbage. With no source, the load reports a cache failure rather
    // than not found.
    WriteBytes(cache, "not a pixelmap file");
    EXPECT_EQ(Load(m_root, "wall", kTextureSixteenBit).first, kTextureCacheFailed);
    Source("TIFFRGB/wall.TIF", Rgb(0, 0, 255));
    // The new source is dated far older than the damaged cache, yet the load below converts it: a
    // cache that cannot be read is replaced even when it is not stale.
    SetTime(source, 1, 0);
    EXPECT_EQ(Load(m_root, "wall", k16Cached), std::make_pair(kTextureLoaded, uint32_t(0x001F)));
    fs::remove(source);
    // With the source gone again, the blue pixel can only come from the cache that the previous
    // load wrote.
    EXPECT_EQ(Load(m_root, "wall", kTextureSixteenBit).second, 0x001Fu) << "written afresh";
}

TEST_F(TextureCacheTest, ACacheBesideTheSourcesIsStillReadWithoutSource)
{
    // Writes a 1 x 1 cache beside the sources, spelt pix16/WALL.pix, to show that such a cache is
    // found in any letter case. 0x1234 is simply a value to recognise.
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, 1, 1, nullptr, 0);
    TsPixelmapPixelSet(pm, 0, 0, 0x1234);
    fs::create_directories(fs::path(m_root) / "pix16");
    // TsPixelmapSave is expected to return 1 on success.
    ASSERT_EQ(TsPixelmapSave((fs::path(m_root) / "pix16/WALL.pix").c_str(), pm), 1u);
    TsPixelmapFree(pm);
    EXPECT_EQ(Load(m_root, "wall", kTextureSixteenBit),
              std::make_pair(kTextureLoaded, uint32_t(0x1234)));
    // The 8-bit RGB form never reads a cache; the palette form reads "PIX8".
    EXPECT_EQ(Load(m_root, "wall", 0).first, kTextureNotFound);
}

TEST_F(TextureCacheTest, CompressedAndPlainCachesReadTheSame)
{
    const fs::path source = Source("TIFFRGB/wall.TIF", Rgb(10, 200, 30));
    const std::string cache = TextureCacheFile(m_root.c_str(), "wall", kTextureSixteenBit);
    uint32_t pixels[2] = {};
    // The second write adds kTextureCachePlain, which the first-byte check below expects to leave
    // the cache uncompressed.
    const uint32_t writeFlags[2] = {k16Cached, k16Cached | kTextureCachePlain};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        fs::remove_all(m_dir / "cache");
        // Written again each round, because the round before removed it.
        Source("TIFFRGB/wall.TIF", Rgb(10, 200, 30));
        ASSERT_EQ(Load(m_root, "wall", writeFlags[i]).first, kTextureLoaded);
        EXPECT_EQ(uint8_t(ReadBytes(cache)[0]) == 0x1F, i == 0) << "compressed or plain";
        // With the source removed, the next load must read the cache rather than convert.
        fs::remove(source);
        const auto [status, pixel] = Load(m_root, "wall", kTextureSixteenBit);
        EXPECT_EQ(status, kTextureLoaded);
        pixels[i] = pixel;
    }
    EXPECT_EQ(pixels[0], pixels[1]);
    // Both caches must give the same 5-6-5 value, 0x0E43 for (10, 200, 30).
    EXPECT_EQ(pixels[0], Rgb565(10, 200, 30));
}

TEST_F(TextureCacheTest, ThePaletteFormYieldsToANewerRgbSource)
{
    // Only the palette form's cache is left, and an RGB source newer than it.
    const fs::path indexed = Source("TIFFX/wall.TIF", Indexed(5));
    // Writes the palette form's cache from an image of index 5. The palette source is then
    // removed, so only that cache and, later, the RGB source remain.
    ASSERT_EQ(Load(m_root, "wall", kTextureWriteCache).first, kTextureLoaded);
    fs::remove(indexed);
    const fs::path cache = TextureCacheFile(m_root.c_str(), "wall", 0);
    // A default palette of 256 three-byte entries, all black except entry 7, which holds red 250.
    std::string act(768, '\0');
    act[3 * 7] = char(250); // entry 7 red
    m_dir.Write("Game/PALETTE/DEFAULT.ACT", act);
    const fs::path rgb = Source("TIFFRGB/wall.TIF", Rgb(255, 0, 0));
    // The cache sits at exactly 1000 s; the RGB source is then set equal to it and then one
    // nanosecond newer.
    SetTime(cache, 1000, 0);

    SetTime(rgb, 1000, 0);
    EXPECT_EQ(Load(m_root, "wall", 0), std::make_pair(kTextureLoaded, 5u)) << "not newer";
    SetTime(rgb, 1000, 1);
    // Red (255, 0, 0) is nearest entry 7 (250, 0, 0): a distance of 5 against 255 for the black
    // entries. The newer source is therefore quantised to 7.
    EXPECT_EQ(Load(m_root, "wall", 0), std::make_pair(kTextureLoaded, 7u)) << "quantised";
}

TEST_F(TextureCacheTest, TheDefaultPaletteIsNeededToQuantise)
{
    Source("TIFFRGB/wall.TIF", Rgb(255, 0, 0));
    // This root has no PALETTE/DEFAULT.ACT, so the 8-bit RGB form, which quantises, fails with the
    // palette status.
    EXPECT_EQ(Load(m_root, "wall", 0).first, kTexturePaletteFailed);
    int status = -1;
    ts_pixelmap* palette = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, nullptr, 0);
    // Only entry 2 is red, so a red source quantises to index 2 with this palette from the caller.
    TsPixelmapPixelSet(palette, 0, 2, 0xFF0000);
    // The caller's palette is used in place of the default one, and kTextureAttachPalette hangs it
    // on the result.
    ts_pixelmap* pm = LoadTexture(m_root.c_str(), "wall", palette, kTextureAttachPalette, &status);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(Pixel(pm, 0, 0), 2u);
    EXPECT_EQ(pm->map, palette) << "the caller's palette, not a copy";
    // The palette belongs to the caller and is freed separately, after the pixelmap that points to
    // it.
    TsPixelmapFree(pm);
    TsPixelmapFree(palette);
}

// [SECTION] Paths

TEST_F(TextureCacheTest, PathsLoadInAnyLetterCase)
{
    // The source is stored in lower-case folders under an upper-case name, and it is loaded by a
    // path spelt differently in every part.
    Source("game/tiffrgb/WALL.TIF", Rgb(0, 0, 255));
    const std::string spelt = m_root + "/GAME/TiffRGB/Wall.tif";
    ts_pixelmap* pm = LoadTextureFromPath(spelt.c_str());
    ASSERT_NE(pm, nullptr);
    EXPECT_STREQ(pm->identifier, "Wall") << "the name as the path spells it";
    // A path under TIFFRGB gives the 16-bit form, as the 5-6-5 type shows.
    EXPECT_EQ(pm->type, TS_PMT_RGB_565);
    EXPECT_EQ(Pixel(pm, 0, 0), 0x001Fu);
    TsPixelmapFree(pm);
    // The cache is keyed by the root and the name as the path spells them, not as they are on
    // disk.
    EXPECT_TRUE(
        fs::exists(TextureCacheFile((m_root + "/GAME/").c_str(), "Wall", kTextureSixteenBit)));

    // Relative paths, with back-slashes; the root is what comes before "tiffrgb".
    fs::current_path(m_root);
    // Back-slashes, mixed letter case and a missing extension are all accepted.
    for (const char* relative : {"Game\\Tiffrgb\\Wall.TIF", "game/TIFFRGB/wall"}) {
        SCOPED_TRACE(relative);
        pm = LoadTextureFromPath(relative);
        ASSERT_NE(pm, nullptr);
        TsPixelmapFree(pm);
    }
    // A path made only of the source folder: the current folder is the root.
    fs::current_path(fs::path(m_root) / "game");
    // From inside "game" the path starts at the source folder itself, so the current folder serves
    // as the root.
    pm = LoadTextureFromPath("TiffRgb\\wall.tif");
    ASSERT_NE(pm, nullptr);
    TsPixelmapFree(pm);
    // A null path gives null.
    EXPECT_EQ(LoadTextureFromPath(nullptr), nullptr);
}

TEST_F(TextureCacheTest, CachesNeverLeaveTheCacheFolder)
{
    // One name climbs out through many back-slashed levels and the other is absolute. For both the
    // cache path comes back empty, so no cache file can be named.
    for (const char* name : {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\escape", "/tmp/escape"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TextureCacheFile(m_root.c_str(), name, kTextureSixteenBit), "");
    }
    // A name that climbs, but not out of the cache folder, is cached inside it.
    Source("../escape.TIF", Rgb(1, 2, 3));
    // The source written just above lies one level over the root, in the temporary folder itself.
    // This empty TIFFRGB folder lets the climbing name start from root/TIFFRGB, and
    // root/TIFFRGB/../../escape reaches that source.
    fs::create_directories(fs::path(m_root) / "TIFFRGB");
    EXPECT_EQ(Load(m_root, "..\\..\\escape", k16Cached).first, kTextureLoaded);
    const std::vector<std::string> cached = FilesBelow(m_dir / "cache/trellik/textures");
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(fs::path(cached[0]).filename(), "escape.PIX");
    // The two files are escape.TIF and its cache; the empty TIFFRGB folder does not count, since
    // only regular files are listed.
    EXPECT_EQ(FilesBelow(m_dir.Path()).size(), 2u) << "the source and its cache, nothing else";
}

// [SECTION] Links

class TextureLinkTest : public TextureCacheTest
{
protected:
    // Adds a data folder under the root, holding one shared green source that the track folders
    // link to.
    void SetUp() override
    {
        TextureCacheTest::SetUp();
        m_data = fs::path(m_root) / "Data";
        fs::create_directories(m_data / "Shared/TIFFRGB");
        EXPECT_TRUE(WriteTiff((m_data / "Shared/TIFFRGB/brick.TIF").string(), Rgb(0, 255, 0)));
    }

    // Writes a link file and returns the track folder for use as a root. The link file is a small
    // text file named like the track's TIFFRGB/wall.TIF, and its contents are a path to the real
    // source.
    std::string Track(const std::string& name, const std::string& link)
    {
        // The temporary folder's Write takes paths relative to itself, hence the conversion.
        m_dir.Write(fs::relative(m_data / name / "TIFFRGB/wall.TIF", m_dir.Path()).string(), link);
        return (m_data / name).string();
    }

    fs::path m_data;
};

TEST_F(TextureLinkTest, ALinkedSourceIsReadAndItsCacheSharedByTheLinksTarget)
{
    // Two tracks link to the same file, with different separators and letter case.
    const std::string one = Track("Track1", "Shared\\TIFFRGB\\brick.TIF");
    const std::string two = Track("Track2", "shared/tiffrgb/BRICK.TIF");
    const std::vector<std::string> before = FilesBelow(m_data);

    EXPECT_EQ(Load(one, "wall", k16Cached), std::make_pair(kTextureLoaded, uint32_t(0x07E0)));
    // The shared cache expected: the canonical data folder followed by the target's folder and
    // name, with nothing from the track.
    const fs::path shared = (m_dir / "cache/trellik/textures").string() +
                            fs::weakly_canonical(m_data).string() + "/Shared/PIX16/brick.PIX";
    ASSERT_TRUE(fs::exists(shared)) << "keyed by the link's target";
    // No cache is written under the track's own key.
    EXPECT_FALSE(fs::exists(TextureCacheFile(one.c_str(), "wall", kTextureSixteenBit)));
    EXPECT_EQ(FilesBelow(m_data), before) << "no link file written";

    // The second track's link finds the cache fresh and reads it.
    SetTime(shared, 2000000000, 0);
    EXPECT_EQ(Load(two, "wall", k16Cached).first, kTextureLoaded);
    struct stat st;
    ASSERT_EQ(stat(shared.c_str(), &st), 0);
    // The unchanged time shows the cache was read, not written again.
    EXPECT_EQ(st.st_mtim.tv_sec, 2000000000) << "not written again";
}

TEST_F(TextureLinkTest, LinksAreNotFollowedOutOfTheDataFolder)
{
    // A real image outside the data folder, which the escaping links point at.
    EXPECT_TRUE(WriteTiff((m_dir / "outside.TIF").string(), Rgb(255, 0, 0)));
    struct Case
    {
        const char* name;
        const char* line;
    };
    // Each link line is written into the same track's link file in turn, replacing the one before.
    static const Case kCases[] = {
        {"climbing out", "..\\..\\outside.TIF"},
        {"a drive", "C:\\outside.TIF"},
        {"absolute", "/outside.TIF"}, // taken below the data folder, where it is not
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string track = Track("Track1", c.line);
        EXPECT_EQ(Load(track, "wall", k16Cached).first, kTextureNotFound);
    }
    // A link file with no data folder above it.
    m_dir.Write("Loose/TIFFRGB/wall.TIF", "Shared\\TIFFRGB\\brick.TIF");
    // The Loose folder has no data folder above it, so the link it holds is not followed.
    EXPECT_EQ(Load((m_dir / "Loose").string(), "wall", k16Cached).first, kTextureNotFound);
    // Climbing inside the data folder is fine.
    const std::string track = Track("Track1", "Track1\\..\\Shared\\TIFFRGB\\brick.TIF");
    // The path passes into Track1 and back out, ending inside the data folder.
    EXPECT_EQ(Load(track, "wall", k16Cached).first, kTextureLoaded);
}

TEST_F(TextureLinkTest, ALinkedCacheBesideTheSourcesIsFollowed)
{
    // A cache beside the shared sources rather than in the user cache folder.
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, 1, 1, nullptr, 0);
    TsPixelmapPixelSet(pm, 0, 0, 0x4321);
    fs::create_directories(m_data / "Shared/PIX16");
    ASSERT_EQ(TsPixelmapSave((m_data / "Shared/PIX16/brick.PIX").c_str(), pm), 1u);
    TsPixelmapFree(pm);
    // The track's PIX16/wall.PIX is itself a link. It ends in a carriage return and line feed,
    // which must not become part of the path.
    m_dir.Write(fs::relative(m_data / "Track1/PIX16/wall.PIX", m_dir.Path()).string(),
                "Shared\\PIX16\\brick.PIX\r\n");
    EXPECT_EQ(Load((m_data / "Track1").string(), "wall", kTextureSixteenBit),
              std::make_pair(kTextureLoaded, uint32_t(0x4321)));
}

// [SECTION] The wrappers

TEST_F(TextureCacheTest, LoadingByNameTakesTheSixteenBitFormWhenThereIsOne)
{
    TiffSpec spec = Rgb(0, 0, 0);
    // Samples are stored interleaved, so index 3 is the red sample of pixel (1, 0).
    spec.pixels[3] = 255; // pixel (1, 0) red, the others black
    Source("TIFFRGB/wall.TIF", spec);
    // A default palette with entry 4 red, which the palette form needs.
    std::string act(768, '\0');
    act[3 * 4] = char(255);
    m_dir.Write("Game/PALETTE/DEFAULT.ACT", act);
    // floor exists only as a palette image and wall only as RGB, so each name exercises one form.
    Source("TIFFX/floor.TIF", Indexed(6));
    // LoadTextureByName takes the current folder as the root.
    fs::current_path(m_root);

    ts_pixelmap* wall = LoadTextureByName("wall");
    ASSERT_NE(wall, nullptr);
    // wall has an RGB source, so the 16-bit form is used.
    EXPECT_EQ(wall->type, TS_PMT_RGB_565);
    EXPECT_EQ(Pixel(wall, 0, 0), 0u) << "transparency allowed: black stays";
    TsPixelmapFree(wall);
    ts_pixelmap* floor = LoadTextureByName("floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->type, TS_PMT_INDEX_8);
    EXPECT_EQ(Pixel(floor, 0, 0), 6u);
    TsPixelmapFree(floor);

    // From here on, black pixels in the 16-bit form are replaced with 0xFF8040.
    SetTransparencyOptions(0, 0xFF8040);
    wall = LoadTextureByName("wall");
    ASSERT_NE(wall, nullptr);
    // Packs the colour as 5-6-5 with green's lowest bit cleared. 0x40 >> 3 is 0x08, 0x80 << 3
    // masked is 0x400 and 0xFF << 8 masked is 0xF800, giving 0xFC08.
    const uint32_t replaced = (0x40u >> 3) | ((0x80u << 3) & 0x7C0) | ((0xFFu << 8) & 0xF800);
    EXPECT_EQ(Pixel(wall, 0, 0), replaced);
    // The red pixel is not black and keeps its colour.
    EXPECT_EQ(Pixel(wall, 1, 0), 0xF800u);
    TsPixelmapFree(wall);
    EXPECT_EQ(LoadTextureByName("none"), nullptr);
    EXPECT_EQ(LoadTextureByName(nullptr), nullptr);

    // A name with a folder in front is looked for below that folder, whatever folder is current.
    fs::current_path(fs::path(m_root).parent_path());
    // The current folder is now the root's parent, so only the folder written in the name can lead
    // to the source.
    floor = LoadTextureByName((fs::path(m_root) / "floor").string().c_str());
    ASSERT_NE(floor, nullptr);
    // The identifier leaves out the leading folder.
    EXPECT_STREQ(floor->identifier, "floor");
    TsPixelmapFree(floor);
}

TEST_F(TextureCacheTest, ATextureThatIsThereButCannotBeReadIsNamed)
{
    // Bytes that exist at the source path but do not form a readable image.
    std::string damaged = "II*\0";
    damaged += std::string(60, '\xA5');
    m_dir.Write("Game/TIFFRGB/wall.TIF", damaged);
    fs::current_path(m_root);
    EXPECT_EQ(LoadTextureByName("wall"), nullptr);
    // Exactly one warning is given, naming the texture in quotes.
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("'wall'"), std::string::npos) << Warnings()[0];
    // A texture that is simply not there is not worth a word: the caller asks for it.
    EXPECT_EQ(LoadTextureByName("none"), nullptr);
    // Still one warning: the missing texture added none.
    EXPECT_EQ(Warnings().size(), 1u);
}

// A source, a default palette or a cache that is a fifo or a folder is refused unread: a source
// is named as no regular file, and nothing waits on a fifo.
TEST_F(TextureCacheTest, WhatIsNoRegularFileIsRefusedAndASourceNamed)
{
    // Each case puts something that is not a regular file where the source should be.
    struct Case
    {
        const char* name;
        const char* source; // below the root
        bool fifo;
    };
    static const Case kCases[] = {
        {"an RGB source as a fifo", "TIFFRGB/wall.TIF", true},
        {"an RGB source as a folder", "TIFFRGB/wall.TIF", false},
        {"a palette source as a fifo", "TIFFX/wall.TIF", true},
    };
    fs::create_directories(m_root);
    fs::current_path(m_root);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path source = fs::path(m_root) / c.source;
        fs::create_directories(source.parent_path());
        std::string why;
        if (c.fifo)
            ASSERT_TRUE(MakeFifo(source, &why)) << why;
        else
            fs::create_directory(source);
        // The watchdog is given the fifo. Per the message below, a released watchdog means a load
        // waited on it.
        FifoWatchdog watchdog({source});
        // Counted from here, since earlier rounds leave warnings of their own.
        const size_t before = Warnings().size();
        EXPECT_EQ(LoadTextureByName("wall"), nullptr);
        ASSERT_EQ(Warnings().size(), before + 1);
        // Named as it was found, from the current folder.
        EXPECT_EQ(Warnings().back(), std::string("Warning: The TIFF texture './") + c.source +
                                         "' is not a regular file");
        // The path loader refuses the same source too.
        EXPECT_EQ(LoadTextureFromPath(source.string().c_str()), nullptr);
        EXPECT_FALSE(watchdog.Released()) << "the load waited on the fifo";
        // Removes the fifo or the empty folder so the next case starts clean.
        fs::remove(source);
    }

    // The default palette an RGB source is quantised with, and a cache the load would read.
    Source("TIFFRGB/wall.TIF", Rgb(0, 0, 0));
    // The real source just written leaves only the default palette in the way of the quantised
    // form.
    const fs::path palette = fs::path(m_root) / "PALETTE" / "DEFAULT.ACT";
    fs::create_directories(palette.parent_path());
    std::string why;
    ASSERT_TRUE(MakeFifo(palette, &why)) << why;
    // A cache path for a name that has no source; a fifo placed there is what the load would read.
    const fs::path cache = TextureCacheFile(m_root.c_str(), "old", kTextureSixteenBit);
    ASSERT_FALSE(cache.empty());
    fs::create_directories(cache.parent_path());
    ASSERT_TRUE(MakeFifo(cache, &why)) << why;
    FifoWatchdog watchdog({palette, cache});
    int status = -1;
    // The default palette file is a fifo, so loading it gives null with the palette status.
    EXPECT_EQ(LoadDefaultPalette(m_root.c_str(), 0, &status), nullptr);
    EXPECT_EQ(status, kTexturePaletteFailed);
    // The marker pixel confirms that no pixelmap came back.
    EXPECT_EQ(Load(m_root, "wall", 0), std::make_pair(kTexturePaletteFailed, uint32_t(0xDEAD)));
    // With no source, the fifo cache is the only candidate, and it fails as a cache.
    EXPECT_EQ(Load(m_root, "old", kTextureSixteenBit).first, kTextureCacheFailed);
    EXPECT_FALSE(watchdog.Released()) << "the load waited on a fifo";
}

TEST_F(TextureCacheTest, TransparencyColourTable)
{
    struct Case
    {
        const char* name;
        uint8_t type;
        uint32_t colour;
        uint32_t expect; // what a pixel of 0 becomes
    };
    // With the 5-6-5 packing the wrapper test uses, 0x000100 and 0x000001 both pack to 0, so black
    // stays 0. White packs to 0xFFDF, because green's lowest bit is cleared. An RGB 555 pixelmap
    // is left alone.
    static const Case kCases[] = {
        {"start colour 0x000100: no change", TS_PMT_RGB_565, 0x000100, 0},
        {"0x000001: no change", TS_PMT_RGB_565, 0x000001, 0},
        {"white", TS_PMT_RGB_565, 0xFFFFFF, 0xFFDF}, // green's lowest bit stays clear
        {"only RGB 565 is touched", TS_PMT_RGB_555, 0xFFFFFF, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A 3 x 2 pixelmap whose one set pixel is (1, 1); the corners are where the replacement is
        // looked for.
        ts_pixelmap* pm = TsPixelmapAllocate(c.type, 3, 2, nullptr, 0);
        TsPixelmapPixelSet(pm, 1, 1, 0x0841);
        ApplyTransparencyColour(pm, c.colour);
        EXPECT_EQ(Pixel(pm, 0, 0), c.expect);
        EXPECT_EQ(Pixel(pm, 2, 1), c.expect);
        EXPECT_EQ(Pixel(pm, 1, 1), 0x0841u) << "other pixels stay";
        TsPixelmapFree(pm);
    }
    // A null pixelmap must be accepted; returning from the call is the check.
    ApplyTransparencyColour(nullptr, 0xFFFFFF);
}

TEST_F(TextureCacheTest, ConvertsAWholeRootUntilTheFirstFailure)
{
    // Palette images a and b, RGB images A and c. A shares its name with a in another letter case
    // and is skipped, and notes.txt is not a TIFF.
    Source("TIFFX/a.TIF", Indexed(1));
    Source("TIFFX/b.tif", Indexed(2));
    Source("TIFFRGB/A.TIF", Rgb(1, 1, 1)); // done already as "a"
    Source("TIFFRGB/c.TIF", Rgb(255, 0, 0));
    m_dir.Write("Game/TIFFRGB/notes.txt", "x");
    std::string act(768, '\0');
    // A default palette must exist for the RGB image c to be quantised; its colours play no part
    // here.
    m_dir.Write("Game/PALETTE/DEFAULT.ACT", act);

    int status = -1;
    ConvertAllTextures(m_root.c_str(), nullptr, 0, &status);
    EXPECT_EQ(status, kTextureLoaded);
    // The name "x" serves only to find the palette form's cache folder.
    const fs::path cache = fs::path(TextureCacheFile(m_root.c_str(), "x", 0)).parent_path();
    EXPECT_EQ(FilesBelow(cache), (std::vector<std::string>{"a.PIX", "b.PIX", "c.PIX"}));

    // A damaged source stops the walk there ("d" before "e").
    fs::remove_all(m_dir / "cache");
    m_dir.Write("Game/TIFFRGB/d.TIF", "not a TIFF");
    Source("TIFFRGB/e.TIF", Rgb(0, 0, 255));
    // Only the TIFFRGB folder is converted in the 16-bit form.
    ConvertAllTextures(m_root.c_str(), nullptr, kTextureSixteenBit, &status);
    EXPECT_EQ(status, kTextureTiffFailed);
    const fs::path cache16 =
        fs::path(TextureCacheFile(m_root.c_str(), "x", kTextureSixteenBit)).parent_path();
    // A and c convert, d fails, and e after it is never reached. This matches alphabetical order
    // without regard to letter case.
    EXPECT_EQ(FilesBelow(cache16), (std::vector<std::string>{"A.PIX", "c.PIX"}));
}

TEST_F(TextureCacheTest, CopiesAUsedTiffIntoTheCacheFolder)
{
    // Stored as Wall.TIF, asked for as wall.
    m_dir.Write("Game/TIFFRGB/Wall.TIF", "tiff bytes");
    fs::current_path(m_root);
    EXPECT_EQ(CopyTiffToUsedFolder("wall"), 1);
    // The copy is named as asked, with a .tif extension.
    EXPECT_EQ(TempDir::Read(m_dir / "cache/trellik/textures/__used_tiffs/wall.tif"), "tiff bytes");
    // Names that are missing, climb, hold a back-slash, are empty, are "..", or look like a drive
    // are all refused.
    for (const char* bad : {"none", "../Wall", "a\\b", "", "..", "C:x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(CopyTiffToUsedFolder(bad), 0);
    }
    EXPECT_EQ(CopyTiffToUsedFolder(nullptr), 0);
}

// [SECTION] Small file operations

TEST_F(TextureCacheTest, SmallFileOperations)
{
    // Two files that should be listed, plus hidden, longer-extension, extensionless and folder
    // entries that should be skipped.
    m_dir.Write("List/b.TIF", "");
    m_dir.Write("List/a.tif", "");
    m_dir.Write("List/.hidden.tif", "");
    m_dir.Write("List/long.tiff", "");
    m_dir.Write("List/noext", "");
    fs::create_directories(m_dir / "List/dir.tif");
    std::vector<std::string> seen;
    // Records each name it is passed; returning 0 lets the walk go on.
    auto collect = [](const char* name, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(name);
        return 0;
    };
    // The folder is asked for as LIST, so its name is matched in any letter case.
    EXPECT_EQ(ForEachFileInFolder((m_dir / "LIST").c_str(), collect, &seen), 0);
    // Only the two visible regular files ending in .tif, in any case, are reported, a.tif first.
    EXPECT_EQ(seen, (std::vector<std::string>{"a.tif", "b.TIF"}));
    auto stop = [](const char*, void*) { return 7; };
    // A non-zero return from the callback ends the walk and is passed back.
    EXPECT_EQ(ForEachFileInFolder((m_dir / "List").c_str(), stop, nullptr), 7);
    // A missing folder gives 0 and makes no calls.
    EXPECT_EQ(ForEachFileInFolder((m_dir / "none").c_str(), stop, nullptr), 0);

    // A back-slash and a different letter case in the path are tolerated.
    EXPECT_EQ(FileExists((m_dir / "list\\A.TIF").c_str()), 1);
    EXPECT_EQ(FileExists((m_dir / "list/c.tif").c_str()), 0);
    SetTime(m_dir / "List/a.tif", 1234, 5678);
    // The time is given in nanoseconds: 1234 s and 5678 ns give 1234 * 10^9 + 5678 =
    // 1234000005678.
    EXPECT_EQ(FileModifiedTime((m_dir / "LIST/a.tif").c_str()), 1234000005678LL);
    // A missing file gives 0.
    EXPECT_EQ(FileModifiedTime((m_dir / "List/c.tif").c_str()), 0);
    // The parent is spelt list but exists as List, and the new folders are made below List.
    EXPECT_EQ(MakeFolder((m_dir / "list/New/Deeper").c_str()), 1);
    EXPECT_TRUE(fs::is_directory(m_dir / "List/New/Deeper"));
    // A file in the middle of the path makes creation fail with 0.
    EXPECT_EQ(MakeFolder((m_dir / "List/a.tif/x").c_str()), 0);
    EXPECT_EQ(CompareNoCase("Wall.TIF", "wall.tif"), 0);
    EXPECT_LT(CompareNoCase("a", "B"), 0);
    // Only the first 7 characters are compared, TIFFRGB against tiffrgb, and they are equal.
    EXPECT_EQ(CompareNoCaseN("TIFFRGB\\x", "tiffrgb/y", 7), 0);
    // The eighth characters are a back-slash and a slash, and they compare unequal.
    EXPECT_NE(CompareNoCaseN("TIFFRGB\\x", "tiffrgb/y", 8), 0);
}
