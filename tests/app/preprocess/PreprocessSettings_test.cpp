// Preprocess settings in a settings folder of the test's own: the defaults of an empty store, every
// field round-tripping at its exact width, values of the wrong width, lists with missing names or
// grown shorter, what the settings dialog shows and keeps (methods, flags, Reset), and the option
// dialogs' values: ranges, the map's rotation entries and zoom, and the name lists.
#include "app/preprocess/PreprocessOptionValues.h"
#include "app/preprocess/PreprocessSettings.h"

#include "app/glue/Registry.h"
#include "platform/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Points the settings store at a fresh temporary folder for each test, so no test sees another's
// values. The constructor saves the variable's old value and sets it to the folder; the destructor
// puts it back. Bytes and Kind read the store directly, below the settings code under test.
class PreprocessSettingsTest : public ::testing::Test
{
protected:
    PreprocessSettingsTest()
    {
        // getenv's pointer may be invalidated by the setenv below, so the old text is copied into
        // m_old first; m_had keeps "unset" apart from "set to empty".
        const char* old = std::getenv(kVariable);
        m_had = old != nullptr;
        m_old = old != nullptr ? old : "";
        // m_dir is a member, so it is fully built before this body runs and its path is valid
        // here. The other tests show the store lives in a "trellik" folder under it.
        setenv(kVariable, m_dir.Path().c_str(), 1);
    }
    ~PreprocessSettingsTest() override
    {
        // Restoring, or unsetting when there was no value before, keeps later tests in the process
        // from writing into a folder that TempDir has removed.
        if (m_had)
            setenv(kVariable, m_old.c_str(), 1);
        else
            unsetenv(kVariable);
    }

    // Returns the value's raw bytes, so tests can check how many bytes each field takes and their
    // order.
    static std::vector<uint8_t> Bytes(const char* name)
    {
        std::vector<uint8_t> bytes;
        platform::SettingsStore::ReadBinary(kRegistryKey, name, &bytes);
        return bytes;
    }
    // None is how the tests show that a value was never written.
    static platform::SettingKind Kind(const char* name)
    {
        return platform::SettingsStore::ValueKind(kRegistryKey, name);
    }

    TempDir m_dir;

private:
    static constexpr const char* kVariable = "TRELLIK_CONFIG_HOME";
    std::string m_old;
    bool m_had = false;
};

// Compares every field. Floats are compared by bit pattern, so a round trip must keep exact bits:
// 0.0f and -0.0f would differ, and a NaN would match itself.
void ExpectSame(const PreprocessSettings& a, const PreprocessSettings& b)
{
    EXPECT_EQ(a.method, b.method);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.trackFile, b.trackFile);
    EXPECT_EQ(a.extraFiles, b.extraFiles);
    EXPECT_EQ(a.regDir, b.regDir);
    EXPECT_EQ(a.gameTrackDir, b.gameTrackDir);
    EXPECT_EQ(a.outputFile, b.outputFile);
    EXPECT_EQ(a.defaultMaterial, b.defaultMaterial);
    EXPECT_EQ(a.columnsX, b.columnsX);
    EXPECT_EQ(a.columnsZ, b.columnsZ);
    EXPECT_EQ(std::bit_cast<uint32_t>(a.bufferSpace), std::bit_cast<uint32_t>(b.bufferSpace));
    EXPECT_EQ(a.maxDepth, b.maxDepth);
    EXPECT_EQ(a.maxFaces, b.maxFaces);
    EXPECT_EQ(std::bit_cast<uint32_t>(a.chopTolerance), std::bit_cast<uint32_t>(b.chopTolerance));
    EXPECT_EQ(std::bit_cast<uint32_t>(a.kerbMaxAspect), std::bit_cast<uint32_t>(b.kerbMaxAspect));
    EXPECT_EQ(std::bit_cast<uint32_t>(a.kerbMaxHeight), std::bit_cast<uint32_t>(b.kerbMaxHeight));
    EXPECT_EQ(a.kerbMaterial, b.kerbMaterial);
    EXPECT_EQ(a.smashMaterials, b.smashMaterials);
    EXPECT_EQ(a.mapIgnores, b.mapIgnores);
    EXPECT_EQ(a.mapRotation, b.mapRotation);
    EXPECT_EQ(std::bit_cast<uint32_t>(a.mapBuffer), std::bit_cast<uint32_t>(b.mapBuffer));
}

// Gives every field a value other than its default, chosen so each stored width shows. columnsX 3
// fits one byte, maxFaces 0x12345678 needs all four bytes in a known order, and mapRotation 270
// needs two. The extra files mix path styles and letter case to show they are kept as written.
PreprocessSettings Unusual()
{
    PreprocessSettings s;
    s.method = kPreprocessQuadtree;
    s.flags = kPreprocessWorrySmash | kPreprocessTidyKerbs;
    s.trackFile = "C:\\Race\\Docks\\DOCKS.KDF";
    s.extraFiles = {"/props/cones.dat", "/props/cones.ACT", "signs.Dat"};
    s.regDir = "/data/reg";
    s.gameTrackDir = "/data/race/docks";
    s.outputFile = "/out/docks.act";
    s.defaultMaterial = "tarmac";
    s.columnsX = 3;
    s.columnsZ = 64;
    s.bufferSpace = 2.5f;
    s.maxDepth = 6;
    s.maxFaces = 0x12345678;
    s.chopTolerance = 0.001f;
    s.kerbMaxAspect = 12.25f;
    s.kerbMaxHeight = -0.5f;
    s.kerbMaterial = "kerb";
    s.smashMaterials = {"glass", "fence"};
    s.mapIgnores = {"sky"};
    s.mapRotation = 270;
    s.mapBuffer = 0.125f;
    return s;
}

} // namespace

// [SECTION] Registry values

TEST_F(PreprocessSettingsTest, AnEmptyStoreGivesTheDefaultsAndCreatesNothing)
{
    PreprocessSettings s;
    LoadPreprocessSettings(&s);
    EXPECT_EQ(s.method, 1);
    // 0x0B is smoothing 0x01, generate map 0x08 and the 0x02 bit, which has no check in the
    // dialog.
    EXPECT_EQ(s.flags, 0x0B);
    EXPECT_EQ(s.columnsX, 16);
    EXPECT_EQ(s.columnsZ, 16);
    EXPECT_EQ(s.bufferSpace, 1.0f);
    EXPECT_EQ(s.maxDepth, 3);
    EXPECT_EQ(s.maxFaces, 128u);
    EXPECT_EQ(s.chopTolerance, 0.0f);
    EXPECT_EQ(s.kerbMaxAspect, 80.0f);
    EXPECT_EQ(s.kerbMaxHeight, 0.08f);
    EXPECT_EQ(s.mapRotation, 0);
    EXPECT_EQ(s.mapBuffer, 0.05f);
    for (const std::string* text : {&s.trackFile, &s.regDir, &s.gameTrackDir, &s.outputFile,
                                    &s.defaultMaterial, &s.kerbMaterial})
        EXPECT_TRUE(text->empty());
    EXPECT_TRUE(s.extraFiles.empty());
    EXPECT_TRUE(s.smashMaterials.empty());
    EXPECT_TRUE(s.mapIgnores.empty());
    // Loading from an empty store must not create the settings folder.
    EXPECT_FALSE(fs::exists(m_dir / "trellik"));
}

TEST_F(PreprocessSettingsTest, EveryFieldRoundTripsAtItsWidth)
{
    const PreprocessSettings saved = Unusual();
    ASSERT_TRUE(SavePreprocessSettings(saved));
    PreprocessSettings loaded;
    LoadPreprocessSettings(&loaded);
    // Every field comes back with the same value and, for floats, the same bits.
    ExpectSame(loaded, saved);

    struct Width
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Exact bytes of each binary value, low byte first. pp_flags 0x14 is worry smash 0x10 plus
    // tidy kerbs 0x04. The four bytes 00 00 20 40 are the float 2.5f (0x40200000). pp_mapRotation
    // 270 is 0x010E, stored as 0E 01.
    const Width widths[] = {
        {"pp_method", {2}},
        {"pp_flags", {0x14}},
        {"pp_nextras", {3}},
        {"pp_colXCols", {3}},
        {"pp_colZCols", {64}},
        {"pp_colBufferSpace", {0x00, 0x00, 0x20, 0x40}},
        {"pp_quadMDepth", {6}},
        {"pp_quadMFaces", {0x78, 0x56, 0x34, 0x12}},
        {"pp_kerbMaxAspect", {0x00, 0x00, 0x44, 0x41}},
        {"pp_kerbMaxHeight", {0x00, 0x00, 0x00, 0xBF}},
        {"pp_nsmashmats", {2}},
        {"pp_nmapIgnores", {1}},
        {"pp_mapRotation", {0x0E, 0x01}},
        {"pp_mapBuffer", {0x00, 0x00, 0x00, 0x3E}},
    };
    for (const Width& w : widths) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(Kind(w.name), platform::SettingKind::Binary);
        EXPECT_EQ(Bytes(w.name), w.bytes);
    }
    // Only the tolerance's four-byte width is checked, not its bytes.
    EXPECT_EQ(Bytes("pp_quadTollerance").size(), 4u);
    // pp_extra0 and pp_extra2 are the first and last of three extras, and pp_smashmat1 is the last
    // of two smash materials.
    for (const char* name :
         {"pp_track_file", "pp_extra0", "pp_extra2", "pp_reg_dir", "pp_game_track_dir", "pp_out",
          "pp_default_material", "pp_kerbMaterial", "pp_smashmat1", "pp_mapIgnore0"})
        EXPECT_EQ(Kind(name), platform::SettingKind::String) << name;
}

TEST_F(PreprocessSettingsTest, SettingsNotSetAreStoredAsEmptyStrings)
{
    PreprocessSettings s;
    ASSERT_TRUE(SavePreprocessSettings(s));
    for (const char* name : {"pp_track_file", "pp_reg_dir", "pp_game_track_dir", "pp_out",
                             "pp_default_material", "pp_kerbMaterial"}) {
        SCOPED_TRACE(name);
        // Starting from "x" shows that the read really replaced the text with an empty string.
        std::string text = "x";
        ASSERT_TRUE(platform::SettingsStore::ReadString(kRegistryKey, name, &text));
        EXPECT_EQ(text, "");
    }
    // An empty list still stores its count, as one zero byte.
    EXPECT_EQ(Bytes("pp_nextras"), std::vector<uint8_t>{0});
    // Loading over non-default values shows that each stored value replaces the field, rather than
    // leaving it unchanged.
    PreprocessSettings loaded = Unusual();
    LoadPreprocessSettings(&loaded);
    ExpectSame(loaded, s);
}

// Each write has a width other than its field's: four bytes for a one-byte field, an eight-byte
// double for a four-byte float, two bytes for a four-byte count, and four bytes for a one-byte
// list count. Each field keeps its default.
TEST_F(PreprocessSettingsTest, AValueOfAnotherWidthKeepsTheDefault)
{
    const uint32_t word = 9;
    const double wide = 0.5;
    ASSERT_EQ(WriteRegistryBinary("pp_colXCols", &word, 4), 1);
    ASSERT_EQ(WriteRegistryBinary("pp_mapBuffer", &wide, 8), 1);
    ASSERT_EQ(WriteRegistryBinary("pp_quadMFaces", &word, 2), 1);
    ASSERT_EQ(WriteRegistryBinary("pp_nmapIgnores", &word, 4), 1);
    PreprocessSettings s;
    LoadPreprocessSettings(&s);
    EXPECT_EQ(s.columnsX, 16);
    EXPECT_EQ(s.mapBuffer, 0.05f);
    EXPECT_EQ(s.maxFaces, 128u);
    EXPECT_TRUE(s.mapIgnores.empty());
}

TEST_F(PreprocessSettingsTest, ListsFollowTheirCounts)
{
    // Three names counted, the middle one missing: it reads empty.
    const uint8_t three = 3;
    // Only the first three names are read. pp_smashmat3 is beyond the count and is ignored.
    ASSERT_EQ(WriteRegistryBinary("pp_nsmashmats", &three, 1), 1);
    ASSERT_EQ(WriteRegistryString("pp_smashmat0", "glass"), 1);
    ASSERT_EQ(WriteRegistryString("pp_smashmat2", "fence"), 1);
    ASSERT_EQ(WriteRegistryString("pp_smashmat3", "beyond the count"), 1);
    PreprocessSettings s;
    LoadPreprocessSettings(&s);
    EXPECT_EQ(s.smashMaterials, (std::vector<std::string>{"glass", "", "fence"}));

    // A shorter list leaves the names beyond it in the store, unread.
    s.smashMaterials = {"wall"};
    ASSERT_TRUE(SavePreprocessSettings(s));
    PreprocessSettings again;
    LoadPreprocessSettings(&again);
    EXPECT_EQ(again.smashMaterials, std::vector<std::string>{"wall"});
    // pp_smashmat2 is still in the store, but the saved count of 1 keeps it from being read.
    EXPECT_EQ(Kind("pp_smashmat2"), platform::SettingKind::String);
}

TEST_F(PreprocessSettingsTest, APathLongerThanTheOldBufferReadsWhole)
{
    PreprocessSettings s;
    // The path is 611 characters long, and loading must return all of it.
    s.trackFile = "/" + std::string(600, 'a') + "/track.kdf";
    ASSERT_TRUE(SavePreprocessSettings(s));
    PreprocessSettings loaded;
    LoadPreprocessSettings(&loaded);
    EXPECT_EQ(loaded.trackFile, s.trackFile);
}

// Each option dialog's save writes its own values and nothing else. In particular, neither writes
// the method.
TEST_F(PreprocessSettingsTest, MethodOptionsWriteOnlyTheirValues)
{
    PreprocessSettings s = Unusual();
    ASSERT_TRUE(SaveColumnOptionSettings(s));
    EXPECT_EQ(Bytes("pp_colXCols"), std::vector<uint8_t>{3});
    EXPECT_EQ(Bytes("pp_colZCols"), std::vector<uint8_t>{64});
    EXPECT_EQ(Bytes("pp_colBufferSpace").size(), 4u);
    // The column save has not touched the quadtree values.
    EXPECT_EQ(Kind("pp_quadMDepth"), platform::SettingKind::None);
    ASSERT_TRUE(SaveQuadtreeOptionSettings(s));
    EXPECT_EQ(Bytes("pp_quadMDepth"), std::vector<uint8_t>{6});
    EXPECT_EQ(Bytes("pp_quadMFaces").size(), 4u);
    // The tolerance goes with the dialog's OK alone.
    EXPECT_EQ(Kind("pp_quadTollerance"), platform::SettingKind::None);
    EXPECT_EQ(Kind("pp_method"), platform::SettingKind::None);
}

TEST_F(PreprocessSettingsTest, AStoreThatCannotBeWrittenIsReported)
{
    // The settings folder is a file: nothing can be written below it.
    std::ofstream(m_dir / "trellik") << "not a folder";
    EXPECT_FALSE(SavePreprocessSettings(Unusual()));
    EXPECT_FALSE(SaveColumnOptionSettings(Unusual()));
}

// [SECTION] What the settings dialog shows and keeps

TEST(PreprocessDialogValues, MethodsAndEntries)
{
    struct Case
    {
        uint8_t method;
        int index;    // shown
        uint8_t kept; // after OK without a change
    };
    static const Case kCases[] = {
        {kPreprocessColumns, kMethodIndexStandard, kPreprocessColumns},
        {kPreprocessQuadtree, kMethodIndexQuadtree, kPreprocessQuadtree},
        {kPreprocessNoMethod, kMethodIndexNone, kPreprocessNoMethod},
        // Another method leaves the entry as it was (Standard) and OK then stores method 1.
        {7, kMethodIndexStandard, kPreprocessColumns},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.method));
        PreprocessSettings s;
        s.method = c.method;
        PreprocessDialogValues v;
        SettingsToDialogValues(s, &v);
        EXPECT_EQ(v.methodIndex, c.index);
        DialogValuesToSettings(v, &s);
        EXPECT_EQ(s.method, c.kept);
    }
    // An index that is no entry leaves the method.
    PreprocessSettings s;
    s.method = kPreprocessQuadtree;
    PreprocessDialogValues v;
    // 5 is past the last method entry.
    v.methodIndex = 5;
    DialogValuesToSettings(v, &s);
    EXPECT_EQ(s.method, kPreprocessQuadtree);
}

TEST(PreprocessDialogValues, FlagsAreRebuiltFromTheChecksAlone)
{
    PreprocessSettings s;
    // Setting every bit shows which ones survive a pass through the dialog.
    s.flags = 0xFF;
    PreprocessDialogValues v;
    SettingsToDialogValues(s, &v);
    EXPECT_TRUE(v.generateMap && v.worrySmash && v.smoothing && v.tidyKerbs);
    DialogValuesToSettings(v, &s);
    // 0x1D is 0x01 | 0x04 | 0x08 | 0x10, one bit for each check.
    EXPECT_EQ(s.flags, 0x1D) << "0x02 and the bits without a check are cleared";

    struct Check
    {
        bool PreprocessDialogValues::*check;
        uint8_t flag;
    };
    static const Check kChecks[] = {{&PreprocessDialogValues::smoothing, 0x01},
                                    {&PreprocessDialogValues::tidyKerbs, 0x04},
                                    {&PreprocessDialogValues::generateMap, 0x08},
                                    {&PreprocessDialogValues::worrySmash, 0x10}};
    // Each check on its own gives just its bit, even though s.flags still holds earlier bits. The
    // flags are replaced, not added to.
    for (const Check& c : kChecks) {
        PreprocessDialogValues one;
        one.*c.check = true;
        DialogValuesToSettings(one, &s);
        EXPECT_EQ(s.flags, c.flag);
    }
}

TEST(PreprocessDialogValues, ResetThenOkEmptiesThePathsAndKeepsTheChecks)
{
    PreprocessSettings s = Unusual();
    s.method = kPreprocessColumns;
    s.flags = kPreprocessGenerateMap | kPreprocessSmoothing;
    PreprocessDialogValues v;
    SettingsToDialogValues(s, &v);
    EXPECT_EQ(v.extraFiles, s.extraFiles);
    EXPECT_EQ(v.outputFile, "/out/docks.act");
    // Reset sets the method entry to Quadtree and empties the paths, but leaves the checks as they
    // were.
    ResetDialogValues(&v);
    DialogValuesToSettings(v, &s);
    EXPECT_EQ(s.method, kPreprocessQuadtree);
    EXPECT_EQ(s.flags, kPreprocessGenerateMap | kPreprocessSmoothing);
    EXPECT_TRUE(s.trackFile.empty() && s.regDir.empty() && s.gameTrackDir.empty() &&
                s.outputFile.empty() && s.defaultMaterial.empty() && s.extraFiles.empty());
    // What the dialog does not show is left alone.
    EXPECT_EQ(s.smashMaterials, Unusual().smashMaterials);
    EXPECT_EQ(s.kerbMaterial, "kerb");
}

// [SECTION] Option dialogs' values

TEST(PreprocessOptionValues, WholeNumbersAreReadWithinTheirRange)
{
    struct Case
    {
        const char* text;
        bool read;
        unsigned value;
    };
    // Accepted text: a plain decimal in 1 to 64, with spaces allowed around it. Refused text:
    // signs, fractions, inner spaces, blank text, anything out of range, and numbers too large for
    // an unsigned.
    static const Case kCases[] = {
        {"12", true, 12},  {" 64 ", true, 64},
        {"1", true, 1},    {"0", false, 0},
        {"65", false, 0},  {"300", false, 0},
        {"-1", false, 0},  {"+3", false, 0},
        {"1.5", false, 0}, {"", false, 0},
        {"  ", false, 0},  {"abc", false, 0},
        {"6 4", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // 77 is a marker: a refused read must leave the output unchanged.
        unsigned v = 77;
        EXPECT_EQ(ReadDialogUnsigned(c.text, 1, 64, &v), c.read);
        EXPECT_EQ(v, c.read ? c.value : 77u);
    }
    EXPECT_EQ(IntegerRangeText(1, 64), "Please enter an integer between 1 and 64.");
}

TEST(PreprocessOptionValues, OutOfRangeValuesAreRefusedNotCut)
{
    struct Case
    {
        const char* name;
        ColumnsOptionValues columns;
        QuadtreeOptionValues quadtree;
        const char* refusal;
    };
    // Column values are {x columns, z columns, buffer space}, and quadtree values are {max faces,
    // max depth, tolerance}. The ranges are 1 to 64 columns, depth 1 to 8 and faces 1 to 65535;
    // the first two cases test both ends of each range.
    static const Case kCases[] = {
        {"in range", {1, 64, 0}, {65535, 8, 0}, ""},
        {"300 columns", {300, 16, 0}, {128, 3, 0}, "Please enter an integer between 1 and 64."},
        {"no columns", {16, 0, 0}, {128, 3, 0}, "Please enter an integer between 1 and 64."},
        {"depth 9", {16, 16, 0}, {128, 9, 0}, "Please enter an integer between 1 and 8."},
        {"depth 0", {16, 16, 0}, {128, 0, 0}, "Please enter an integer between 1 and 8."},
        {"no faces", {16, 16, 0}, {0, 3, 0}, "Please enter an integer between 1 and 65535."},
        {"65,536 faces",
         {16, 16, 0},
         {65536, 3, 0},
         "Please enter an integer between 1 and 65535."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string columns = CheckColumnsOptions(c.columns);
        const std::string quadtree = CheckQuadtreeOptions(c.quadtree);
        // Each check returns an empty string when its values are fine, or else the message to
        // show. The column message is taken first.
        EXPECT_EQ(columns.empty() ? quadtree : columns, c.refusal);
    }
    PreprocessSettings s;
    // Values already checked are stored as they are, without being cut down to a range.
    StoreColumnsOptions({64, 1, 3.5f}, &s);
    EXPECT_EQ(s.columnsX, 64);
    EXPECT_EQ(s.columnsZ, 1);
    EXPECT_EQ(s.bufferSpace, 3.5f);
    StoreQuadtreeOptions({65535, 8, 0.25f}, &s);
    EXPECT_EQ(s.maxFaces, 65535u);
    EXPECT_EQ(s.maxDepth, 8);
    EXPECT_EQ(s.chopTolerance, 0.25f);
}

TEST(PreprocessOptionValues, MapRotationAndZoom)
{
    struct Case
    {
        uint16_t rotation;
        int index;
    };
    // Only 0, 90, 180 and 270 have entries, at indices 0 to 3. Any other rotation shows entry 0,
    // so 45 and 360 are stored back as 0.
    static const Case kCases[] = {{0, 0}, {90, 1}, {180, 2}, {270, 3}, {45, 0}, {360, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rotation);
        PreprocessSettings s;
        s.mapRotation = c.rotation;
        MapOptionValues v = MapOptionsOf(s);
        EXPECT_EQ(v.rotationIndex, c.index);
        StoreMapOptions(v, &s);
        EXPECT_EQ(s.mapRotation, c.rotation == 45 || c.rotation == 360 ? 0 : c.rotation);
    }
    // An index outside 0 to 3 gives rotation 0.
    EXPECT_EQ(MapRotationOfIndex(-1), 0);
    EXPECT_EQ(MapRotationOfIndex(4), 0);

    PreprocessSettings s;
    // The zoom shows the map buffer times 100: the default 0.05 shows as 5, and 12.5 is stored as
    // 0.125.
    EXPECT_EQ(MapOptionsOf(s).zoomPercent, 5.0f);
    MapOptionValues v;
    v.zoomPercent = 5;
    StoreMapOptions(v, &s);
    EXPECT_EQ(s.mapBuffer, 0.05f);
    v.zoomPercent = 12.5f;
    StoreMapOptions(v, &s);
    EXPECT_EQ(s.mapBuffer, 0.125f);
}

TEST(PreprocessOptionValues, KerbMaterialEmptyMeansNone)
{
    PreprocessSettings s;
    s.kerbMaterial = "kerb";
    KerbOptionValues v = KerbOptionsOf(s);
    EXPECT_EQ(v.aspectLimit, 80.0f);
    EXPECT_EQ(v.heightLimit, 0.08f);
    EXPECT_EQ(v.material, "kerb");
    // An empty name means no kerb material. It is stored as empty, along with the other kerb
    // values.
    v.material.clear();
    v.aspectLimit = 10;
    StoreKerbOptions(v, &s);
    EXPECT_TRUE(s.kerbMaterial.empty());
    EXPECT_EQ(s.kerbMaxAspect, 10.0f);
}

TEST(PreprocessOptionValues, NameListsAddAndRemove)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> names;
        int selected;
        int removed;
        std::vector<std::string> left;
    };
    // Removing takes the selected name when the selection is in range, and otherwise the last
    // name. It returns the removed index, or -1 when the list is empty.
    const Case cases[] = {
        {"the selected one", {"a", "b", "c"}, 1, 1, {"a", "c"}},
        {"the first", {"a", "b", "c"}, 0, 0, {"b", "c"}},
        {"none selected: the last", {"a", "b", "c"}, -1, 2, {"a", "b"}},
        {"a stale selection: the last", {"a", "b"}, 7, 1, {"a"}},
        {"an empty list stays", {}, -1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names = c.names;
        EXPECT_EQ(RemoveListName(&names, c.selected), c.removed);
        EXPECT_EQ(names, c.left);
    }

    std::vector<std::string> full;
    // A list holds at most 255 names, the largest count that fits in a one-byte count like
    // pp_nsmashmats. The 255th name is added, and the next one is refused, leaving the list
    // unchanged.
    for (int i = 0; i < 254; ++i)
        ASSERT_TRUE(AddListName(&full, "m"));
    EXPECT_TRUE(AddListName(&full, "last"));
    EXPECT_FALSE(AddListName(&full, "one too many"));
    EXPECT_EQ(full.size(), 255u);
    EXPECT_EQ(full.back(), "last");
}
