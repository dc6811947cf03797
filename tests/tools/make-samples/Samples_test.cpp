// The committed samples opened as the editor opens them: through the engine's loaders, textures
// and shade tables found by name beside the files, without a single report; every set holds what
// its README says, saves back to the same bytes, and its game data file reads into its record and
// writes back unchanged. The track is the set written as a Windows tool leaves one and is opened
// by the lower-case names its files use.
#include "tools/make-samples/Output.h"

#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataObject.h"
#include "platform/Paths.h"
#include "support/FixedClock.h"
#include "support/RecordingDiag.h"
#include "support/TempDir.h"
#include "tessera.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSamples = fs::path(TRELLIK_SOURCE_DIR) / "samples";

// [SECTION] The engine with the editor's way of finding textures

std::vector<std::string>& g_reports = RecordingDiag::reports;
fs::path g_textureFolder; // where the find hooks look

// An RGB TIFF as an RGB 565 pixelmap (the converted-texture path's conversion), or null.
ts_pixelmap* LoadTiff565(const fs::path& path, const char* name)
{
    TIFF* tiff = TIFFOpen(platform::ResolvePath(path.string()).c_str(), "r");
    if (tiff == nullptr)
        return nullptr;
    uint32_t w = 0, h = 0;
    uint16_t samplesPerPixel = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    ts_pixelmap* pm = nullptr;
    if (samplesPerPixel == 3 && w > 0 && h > 0 && w <= 4096 && h <= 4096 &&
        TIFFScanlineSize(tiff) == tmsize_t(w) * 3) {
        pm = TsPixelmapAllocate(TS_PMT_RGB_565, uint16_t(w), uint16_t(h), nullptr, 0);
        std::vector<uint8_t> row(size_t(w) * 3);
        for (uint32_t y = 0; y < h && pm != nullptr; ++y) {
            if (TIFFReadScanline(tiff, row.data(), y, 0) != 1) {
                TsPixelmapFree(pm);
                pm = nullptr;
                break;
            }
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* c = &row[size_t(x) * 3];
                const uint16_t p = uint16_t((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
                std::memcpy(static_cast<uint8_t*>(pm->pixels) + y * pm->row_bytes + x * 2, &p, 2);
            }
        }
    }
    TIFFClose(tiff);
    if (pm != nullptr)
        pm->identifier = TsResStrDup(pm, name);
    return pm;
}

// A texture named by a material: "<name>.pix" beside the files, else the TIFF
// "tiffrgb/<name>.tif", as the names are written (the resolver finds the files' own spelling).
// A name nothing answers is reported like an engine report.
void* FindMap(const char* name)
{
    ts_pixelmap* pm = TsPixelmapLoad((g_textureFolder / (std::string(name) + ".pix")).c_str());
    if (pm == nullptr)
        pm = LoadTiff565(g_textureFolder / "tiffrgb" / (std::string(name) + ".tif"), name);
    if (pm == nullptr)
        g_reports.push_back(std::string("no texture ") + name);
    return pm != nullptr ? TsMapAdd(pm) : nullptr;
}

// A shade table from the file named as the table is.
void* FindTable(const char* name)
{
    ts_pixelmap* pm = TsPixelmapLoad((g_textureFolder / name).c_str());
    if (pm == nullptr)
        g_reports.push_back(std::string("no shade table ") + name);
    return pm != nullptr ? TsTableAdd(pm) : nullptr;
}

class Samples : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
        TsMapFindHook(FindMap);
        TsTableFindHook(FindTable);
        CDataFile::SetClock(FixedClock);
    }
    void TearDown() override
    {
        CDataFile::SetClock(nullptr);
        TsEnd();
        TsDiagHandlerSet(nullptr);
        for (const std::string& r : g_reports)
            ADD_FAILURE() << "the engine reported: " << r;
    }

    // The set's folder, where the hooks then look for textures.
    static fs::path Set(const char* name)
    {
        g_textureFolder = kSamples / name;
        return g_textureFolder;
    }

    // Each file loads whole (the count it announces is the count read) and is registered.
    static std::vector<ts_material*> LoadMaterials(const fs::path& path)
    {
        uint16_t n = 0;
        EXPECT_EQ(TsMaterialFileCount(path.c_str(), &n), 0u) << path;
        std::vector<ts_material*> list(n);
        EXPECT_EQ(TsMaterialLoadMany(path.c_str(), list.data(), n), n) << path;
        TsMaterialAddMany(list.data(), n);
        return list;
    }
    static std::vector<ts_model*> LoadModels(const fs::path& path)
    {
        uint16_t n = 0;
        EXPECT_EQ(TsModelFileCount(path.c_str(), &n), 0u) << path;
        std::vector<ts_model*> list(n);
        EXPECT_EQ(TsModelLoadMany(path.c_str(), list.data(), n), n) << path;
        // Kept editable when registered, as the editor keeps the models it loads.
        for (ts_model* m : list)
            if (m != nullptr)
                m->flags |= TS_MODF_UPDATEABLE;
        TsModelAddMany(list.data(), n);
        return list;
    }
    static ts_actor* LoadActors(const fs::path& path)
    {
        uint16_t n = 0;
        EXPECT_EQ(TsActorFileCount(path.c_str(), &n), 0u) << path;
        EXPECT_EQ(n, 1) << path << ": one hierarchy";
        return TsActorLoad(path.c_str());
    }
};

// [SECTION] What every set must satisfy

// Every face has a material and every material of the set found its textures and tables; every
// model actor found its model.
void ExpectResolved(ts_actor* root)
{
    if (root->type == TS_ACTOR_MODEL) {
        ASSERT_NE(root->model, nullptr) << root->identifier;
        for (int f = 0; f < root->model->nfaces; ++f)
            ASSERT_NE(root->model->faces[f].material, nullptr)
                << root->model->identifier << " face " << f;
    }
    for (ts_actor* child = root->children; child != nullptr; child = child->next)
        ExpectResolved(child);
}

// How many of the materials are textured (a texture a file names but nothing finds is reported
// by the hooks); shaded: every texture is drawn through a shade table.
size_t Textured(const std::vector<ts_material*>& materials, bool shaded)
{
    size_t n = 0;
    for (const ts_material* m : materials) {
        if (m->colour_map == nullptr)
            continue;
        ++n;
        EXPECT_EQ(m->index_shade != nullptr, shaded) << m->identifier;
    }
    return n;
}

// The files of the set written again from what was loaded, as the editor saves an object, equal
// the sample's files.
void ExpectSavedAgain(const samples::FileSetNames& names, const samples::FileSetForms& forms,
                      ts_actor* root, CDataObject* record)
{
    TempDir dir;
    samples::Output out(dir.Path());
    samples::SetSummary summary;
    ASSERT_TRUE(samples::WriteFileSet(out, summary, names, forms, root, record)) << out.Error();
    ASSERT_EQ(summary.files.size(), 4u);
    for (const std::string& file : summary.files)
        EXPECT_TRUE(TempDir::Read(dir.Path() / file) == TempDir::Read(kSamples / file)) << file;
}

std::unique_ptr<CDataObject> ReadRecord(const fs::path& path)
{
    CDataFile file;
    EXPECT_TRUE(file.OpenRead(path.string())) << path;
    std::unique_ptr<CDataObject> record = file.ReadFile();
    file.Close();
    return record;
}

// [SECTION] Game data files

TEST_F(Samples, EveryDataFileReadsIntoItsRecordAndWritesBackUnchanged)
{
    struct Case
    {
        const char* file;
        const char* type;
    };
    static const Case kCases[] = {
        {"car/car.kdf", "Car"},
        {"track/TRACK.KDF", "Track"},
        {"ped/ped.kdf", "Ped"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<CDataObject> record = ReadRecord(kSamples / c.file);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetName(), c.type);
        CDataFile out;
        ASSERT_TRUE(out.OpenWriteText());
        EXPECT_EQ(out.WriteFile(record.get()), 1);
        EXPECT_TRUE(out.Close());
        EXPECT_TRUE(out.WrittenText() == TempDir::Read(kSamples / c.file));
    }
}

// [SECTION] The car

TEST_F(Samples, CarLoadsWithTheExpectedContent)
{
    const fs::path car = Set("car");
    const std::vector<ts_material*> materials = LoadMaterials(car / "car.mat");
    const std::vector<ts_model*> models = LoadModels(car / "car.dat");
    ts_actor* root = LoadActors(car / "car.act");
    ASSERT_NE(root, nullptr);
    ExpectResolved(root);
    EXPECT_EQ(Textured(materials, true), 5u);

    EXPECT_EQ(materials.size(), 8u);
    EXPECT_EQ(models.size(), 8u);
    EXPECT_EQ(samples::CountActors(root), 10);
    int faces = 0;
    for (const ts_model* m : models)
        faces += m->nfaces;
    EXPECT_EQ(faces, 3348);
    EXPECT_EQ(TsMapCount("*"), 5u);   // the materials' textures
    EXPECT_EQ(TsTableCount("*"), 1u); // their shade table
    // Six textures (one only the record names), the shade table and the palette.
    EXPECT_EQ(platform::ListFolder(car.string(), "*.pix").size(), 6u);
    EXPECT_TRUE(fs::is_regular_file(car / "shade.tab"));
    EXPECT_TRUE(fs::is_regular_file(car / "car.pal"));

    // Binary forms throughout.
    for (const char* file : {"car.mat", "car.dat", "car.act"})
        EXPECT_NE(TempDir::Read(car / file).compare(0, 8, "*FILE_IN"), 0) << file;
}

TEST_F(Samples, CarTexturesAreIndexedOverOnePalette)
{
    const fs::path car = Set("car");
    ts_pixelmap* palette = TsPixelmapLoad((car / "car.pal").c_str());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->type, TS_PMT_RGBX_888);
    EXPECT_EQ(palette->width, 1);
    EXPECT_EQ(palette->height, 256);
    auto samePalette = [&](const ts_pixelmap* map) {
        if (map == nullptr || map->height != 256 || map->type != TS_PMT_RGBX_888)
            return false;
        for (int i = 0; i < 256; ++i)
            if (std::memcmp(static_cast<const uint8_t*>(map->pixels) + i * map->row_bytes,
                            static_cast<const uint8_t*>(palette->pixels) + i * palette->row_bytes,
                            3) != 0)
                return false;
        return true;
    };
    for (const char* name : {"livery", "tyre", "rim", "helmet", "glass", "glasscrk"}) {
        SCOPED_TRACE(name);
        ts_pixelmap* pm = TsPixelmapLoad((car / (std::string(name) + ".pix")).c_str());
        ASSERT_NE(pm, nullptr);
        EXPECT_STREQ(pm->identifier, name);
        EXPECT_EQ(pm->type, TS_PMT_INDEX_8);
        EXPECT_TRUE(samePalette(pm->map));
        // Index 0 stays free for transparency.
        for (int y = 0; y < pm->height; ++y)
            for (int x = 0; x < pm->width; ++x)
                ASSERT_NE(static_cast<const uint8_t*>(pm->pixels)[y * pm->row_bytes + x], 0);
    }
    ts_pixelmap* shade = TsPixelmapLoad((car / "shade.tab").c_str());
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->type, TS_PMT_INDEX_8);
    EXPECT_EQ(shade->width, 256);
    EXPECT_EQ(shade->height, 64);
    EXPECT_TRUE(samePalette(shade->map));
    // Row 0 is black; three quarters up each palette entry maps to itself.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(static_cast<const uint8_t*>(shade->pixels)[i], 0) << i;
        EXPECT_EQ(static_cast<const uint8_t*>(shade->pixels)[48 * shade->row_bytes + i], i) << i;
    }
}

TEST_F(Samples, CarIsSetUpAsTheCarToolsLeaveIt)
{
    const fs::path car = Set("car");
    LoadMaterials(car / "car.mat");
    LoadModels(car / "car.dat");
    ts_actor* root = LoadActors(car / "car.act");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->identifier, "CAR.ACT");

    // Front wheels below pivots at their centres, themselves at the identity; rear wheels
    // placed at their centres; every wheel model centred on its own origin.
    struct Corner
    {
        const char* holder;
        const char* wheel;
        const char* model;
    };
    static const Corner kCorners[] = {
        {"FLPIVOT.ACT", "FLWHEEL.ACT", "FLWHEEL.DAT"},
        {"FRPIVOT.ACT", "FRWHEEL.ACT", "FRWHEEL.DAT"},
        {"RLWHEEL.ACT", "RLWHEEL.ACT", "RLWHEEL.DAT"},
        {"RRWHEEL.ACT", "RRWHEEL.ACT", "RRWHEEL.DAT"},
    };
    std::vector<std::string> children;
    for (ts_actor* c = root->children; c != nullptr; c = c->next)
        children.push_back(c->identifier);
    EXPECT_EQ(children,
              (std::vector<std::string>{"FLPIVOT.ACT", "FRPIVOT.ACT", "RLWHEEL.ACT", "RRWHEEL.ACT",
                                        "BONNET.ACT", "BUMPER.ACT", "DRIVER.ACT"}));
    for (const Corner& c : kCorners) {
        SCOPED_TRACE(c.wheel);
        ts_actor* holder = TsActorFindByPath(root, c.holder);
        ASSERT_NE(holder, nullptr);
        ts_actor* wheel =
            std::strcmp(c.holder, c.wheel) == 0 ? holder : TsActorFindByPath(holder, c.wheel);
        ASSERT_NE(wheel, nullptr);
        ASSERT_NE(wheel->model, nullptr);
        EXPECT_STREQ(wheel->model->identifier, c.model);
        ts_bounds3 box;
        TsActorToBounds(&box, wheel);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(box.min.v[k] + box.max.v[k], 0.0f, 1e-5f);
        if (holder != wheel) {
            EXPECT_EQ(holder->type, TS_ACTOR_NONE);
            ts_matrix34 m;
            TsActorToActorMatrix34(&m, wheel, holder);
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 3; ++k)
                    EXPECT_FLOAT_EQ(m.m[r][k], r == k ? 1.0f : 0.0f);
        }
        EXPECT_NEAR(holder->t.t.mat.m[3][1], box.max.v[1], 1e-5f) << "stands on the ground";
    }

    // The record's wheels are the pivots (steerable) and the rear wheels (driven), at the
    // holders' positions; the car actor comes first among the crush entries.
    std::unique_ptr<CDataObject> record = ReadRecord(car / "car.kdf");
    ASSERT_NE(record, nullptr);
    CDataObject* mechanics = nullptr;
    CDataObject* rootPart = nullptr;
    CDataObject* masterCrush = nullptr;
    ASSERT_EQ(record->GetMember("Mechanics data", kMemberValue, &mechanics, nullptr, nullptr), 1);
    ASSERT_EQ(mechanics->GetMember("Root part", kMemberValue, &rootPart, nullptr, nullptr), 1);
    ASSERT_EQ(record->GetMember("Master-crush data", kMemberValue, &masterCrush, nullptr, nullptr),
              1);
    int count = 0;
    rootPart->CreateListEntry(ListOperation::Count, "Wheels", &count);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        int index = i;
        CDataObject* entry = rootPart->CreateListEntry(ListOperation::Get, "Wheels", &index);
        ASSERT_NE(entry, nullptr);
        std::string actor;
        uint32_t steerable = 9, driven = 9;
        float position[3] = {};
        entry->GetMember("Actor", kMemberValue, &actor, nullptr, nullptr);
        entry->GetMember("Steerable flags", kMemberValue, &steerable, nullptr, nullptr);
        entry->GetMember("Driven flags", kMemberValue, &driven, nullptr, nullptr);
        entry->GetMember("Position", kMemberValue, position, nullptr, nullptr);
        EXPECT_EQ(actor, kCorners[i].holder);
        const bool pivot = i < 2;
        EXPECT_EQ(steerable, pivot ? 1u : 0u);
        EXPECT_EQ(driven, pivot ? 0u : 1u);
        ts_actor* holder = TsActorFindByPath(root, kCorners[i].holder);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(position[k], holder->t.t.mat.m[3][k]);
    }
    masterCrush->CreateListEntry(ListOperation::Count, "Crush data", &count);
    EXPECT_EQ(count, 4);
    int first = 0;
    CDataObject* crush = masterCrush->CreateListEntry(ListOperation::Get, "Crush data", &first);
    ASSERT_NE(crush, nullptr);
    std::string actor;
    crush->GetMember("Actor", kMemberValue, &actor, nullptr, nullptr);
    EXPECT_EQ(actor, "CAR.ACT");
}

TEST_F(Samples, CarSavedAgainEqualsItsFiles)
{
    const fs::path car = Set("car");
    LoadMaterials(car / "car.mat");
    LoadModels(car / "car.dat");
    ts_actor* root = LoadActors(car / "car.act");
    ASSERT_NE(root, nullptr);
    std::unique_ptr<CDataObject> record = ReadRecord(car / "car.kdf");
    ASSERT_NE(record, nullptr);
    ExpectSavedAgain({"car", "car", false}, samples::FileSetForms{}, root, record.get());
}

// [SECTION] The track, as a Windows tool leaves it

TEST_F(Samples, TrackOpensByTheLowerCaseNamesItsFilesUse)
{
    const fs::path track = Set("track");
    // On disk every name is upper case; nothing of that spelling is asked for below.
    for (const char* disk : {"TRACK.MAT", "TRACK.DAT", "TRACK.ACT", "TRACK.KDF", "ASPHALT.PIX",
                             "MATERIAL", "MODELS", "PIXELMAP/TIFFRGB/ASPHALT.TIF"})
        EXPECT_TRUE(fs::exists(track / disk)) << disk;
    EXPECT_FALSE(fs::exists(track / "track.act"));
    EXPECT_FALSE(fs::exists(track / "asphalt.pix"));

    const std::vector<ts_material*> materials = LoadMaterials(track / "track.mat");
    const std::vector<ts_model*> models = LoadModels(track / "track.dat");
    ts_actor* root = LoadActors(track / "track.act");
    ASSERT_NE(root, nullptr);
    ExpectResolved(root);
    EXPECT_EQ(Textured(materials, false), 9u);
    EXPECT_EQ(materials.size(), 9u);
    EXPECT_EQ(models.size(), 45u);
    EXPECT_EQ(samples::CountActors(root), 108);
    EXPECT_EQ(TsMapCount("*"), 9u);
    for (const ts_material* m : materials)
        EXPECT_EQ(m->colour_map != nullptr ? m->colour_map->type : -1, TS_PMT_RGB_565)
            << m->identifier;

    // The shared resources, by the folder names the preprocessor gives, and the accessories.
    const std::vector<ts_material*> props = LoadMaterials(track / "material" / "props.mat");
    const std::vector<ts_model*> propModels = LoadModels(track / "models" / "props.dat");
    EXPECT_EQ(props.size(), 3u);
    EXPECT_EQ(propModels.size(), 2u);
    ts_actor* accessories = LoadActors(track / "props.act");
    ASSERT_NE(accessories, nullptr);
    ExpectResolved(accessories);
    EXPECT_EQ(accessories->identifier, nullptr);
    int placed = 0;
    for (ts_actor* a = accessories->children; a != nullptr; a = a->next, ++placed)
        EXPECT_TRUE(std::strcmp(a->identifier, "&01cone") == 0 ||
                    std::strcmp(a->identifier, "&02tyres") == 0)
            << a->identifier;
    EXPECT_EQ(placed, 10);

    int drawn = samples::CountDrawnFaces(root) + samples::CountDrawnFaces(accessories);
    EXPECT_EQ(drawn, 30796);
    const std::vector<std::string> tiffs =
        platform::ListFolder((track / "pixelmap" / "tiffrgb").string(), "*.tif");
    EXPECT_EQ(tiffs.size(), 10u);
}

TEST_F(Samples, TrackTextFilesEndTheirLinesWithCrlf)
{
    const fs::path track = Set("track");
    for (const char* file :
         {"TRACK.MAT", "TRACK.ACT", "TRACK.KDF", "PROPS.ACT", "MATERIAL/PROPS.MAT"}) {
        SCOPED_TRACE(file);
        const std::string text = TempDir::Read(track / file);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        size_t lines = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare line feed at byte " << i;
                ++lines;
            }
        EXPECT_GT(lines, 10u);
    }
    // The models are binary.
    EXPECT_NE(TempDir::Read(track / "TRACK.DAT").compare(0, 8, "*FILE_IN"), 0);
}

TEST_F(Samples, TrackRecordPathsUseBackSlashesAndResolve)
{
    const fs::path track = Set("track");
    const std::string text = TempDir::Read(track / "TRACK.KDF");
    const std::string path = "models\\props.dat";
    EXPECT_NE(text.find(path), std::string::npos);
    const std::string resolved = platform::ResolvePath((track / path).string());
    EXPECT_TRUE(fs::is_regular_file(resolved)) << resolved;
    EXPECT_EQ(fs::path(resolved).filename(), "PROPS.DAT");
}

TEST_F(Samples, TrackTiffsHoldTheSameTexturesAsItsPixelmaps)
{
    const fs::path track = Set("track");
    const std::vector<std::string> pixelmaps = platform::ListFolder(track.string(), "*.pix");
    EXPECT_EQ(pixelmaps.size(), 10u);
    for (const std::string& file : pixelmaps) {
        SCOPED_TRACE(file);
        ts_pixelmap* pix = TsPixelmapLoad((track / file).c_str());
        ASSERT_NE(pix, nullptr);
        const std::string name = platform::BaseName(file);
        ts_pixelmap* tiff =
            LoadTiff565(track / "pixelmap" / "tiffrgb" / (name + ".tif"), pix->identifier);
        ASSERT_NE(tiff, nullptr);
        ASSERT_EQ(pix->type, TS_PMT_RGB_565);
        ASSERT_EQ(tiff->width, pix->width);
        ASSERT_EQ(tiff->height, pix->height);
        for (int y = 0; y < pix->height; ++y)
            ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(pix->pixels) + y * pix->row_bytes,
                                  static_cast<uint8_t*>(tiff->pixels) + y * tiff->row_bytes,
                                  size_t(pix->width) * 2),
                      0)
                << "row " << y;
    }
}

TEST_F(Samples, TrackSavedAgainEqualsItsFiles)
{
    const fs::path track = Set("track");
    LoadMaterials(track / "track.mat");
    LoadModels(track / "track.dat");
    ts_actor* root = LoadActors(track / "track.act");
    ASSERT_NE(root, nullptr);
    std::unique_ptr<CDataObject> record = ReadRecord(track / "track.kdf");
    ASSERT_NE(record, nullptr);
    samples::FileSetForms forms;
    forms.materials = TS_FS_MODE_TEXT;
    forms.actors = TS_FS_MODE_TEXT;
    ExpectSavedAgain({"track", "TRACK", true}, forms, root, record.get());
}

// [SECTION] The ped

TEST_F(Samples, PedLoadsAndFitsTheDefaultBiped)
{
    const fs::path ped = Set("ped");
    const std::vector<ts_material*> materials = LoadMaterials(ped / "ped.mat");
    const std::vector<ts_model*> models = LoadModels(ped / "ped.dat");
    ts_actor* root = LoadActors(ped / "ped.act");
    ASSERT_NE(root, nullptr);
    ExpectResolved(root);
    EXPECT_EQ(Textured(materials, false), 1u);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]->nfaces, 2952);
    EXPECT_EQ(samples::CountActors(root), 1);
    for (const char* file : {"ped.mat", "ped.dat", "ped.act"})
        EXPECT_EQ(TempDir::Read(ped / file).compare(0, 8, "*FILE_IN"), 0) << file;

    // The joints of the character tools' default biped all lie within the figure, next to its
    // surface.
    static const float kJoints[][3] = {
        {0, 5, 0}, {-1, 5, 0}, {1, 5, 0},  {-2, 3, 0}, {-2, 1, 0}, {2, 3, 0},  {2, 1, 0},
        {0, 6, 0}, {0, 8, 0},  {-2, 8, 0}, {-3, 6, 0}, {-3, 5, 0}, {2, 8, 0},  {3, 6, 0},
        {3, 5, 0}, {0, 9, 0},  {0, 10, 0}, {-4, 4, 0}, {4, 4, 0},  {-3, 1, 0}, {3, 1, 0},
    };
    const ts_model* figure = models[0];
    for (const auto& joint : kJoints) {
        SCOPED_TRACE(::testing::Message() << joint[0] << "," << joint[1] << "," << joint[2]);
        float nearest = 1e30f;
        for (int v = 0; v < figure->nvertices; ++v) {
            const float* p = figure->vertices[v].p.v;
            const float d = std::sqrt((p[0] - joint[0]) * (p[0] - joint[0]) +
                                      (p[1] - joint[1]) * (p[1] - joint[1]) +
                                      (p[2] - joint[2]) * (p[2] - joint[2]));
            nearest = std::min(nearest, d);
        }
        EXPECT_LT(nearest, 1.0f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(joint[k], figure->bounds.min.v[k]);
            EXPECT_LE(joint[k], figure->bounds.max.v[k]);
        }
    }
}

TEST_F(Samples, PedSavedAgainEqualsItsFiles)
{
    const fs::path ped = Set("ped");
    LoadMaterials(ped / "ped.mat");
    LoadModels(ped / "ped.dat");
    ts_actor* root = LoadActors(ped / "ped.act");
    ASSERT_NE(root, nullptr);
    std::unique_ptr<CDataObject> record = ReadRecord(ped / "ped.kdf");
    ASSERT_NE(record, nullptr);
    samples::FileSetForms forms;
    forms.materials = TS_FS_MODE_TEXT;
    forms.models = TS_FS_MODE_TEXT;
    forms.actors = TS_FS_MODE_TEXT;
    ExpectSavedAgain({"ped", "ped", false}, forms, root, record.get());
}

} // namespace
