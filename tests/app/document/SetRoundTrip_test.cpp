// The round trip of a set through the document (support/SetRoundTrip.h) over the project's
// samples and over damaged and unusual variants of the car that the test makes from it: data
// files of a type the editor does not know, empty, cut, with values no writer gives, with NUL
// bytes, with lines after the record; model and actor files from different sets; a missing or a
// foreign materials file; bytes flipped all through each file. Whatever opens saves, opens again
// without a new message and settles by the second save. Documents of a set and another imported
// beside it, each edited or not, settle too.
#include "support/SetRoundTrip.h"

#include "app/document/WorldObject.h"

#include "support/TempDir.h"

#include "TriangleModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(TRELLIK_SOURCE_DIR) / "samples";

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

// The line of text that holds key, without its line end; empty when none does.
std::string LineWith(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t start = text.rfind('\n', at) + 1;
    const size_t end = text.find('\r', at);
    return text.substr(start, end - start);
}

// A changed copy of one file's bytes; nullopt removes the file.
using Change = std::function<std::optional<std::string>(const std::string&)>;

struct Variant
{
    const char* name;
    const char* ext; // the car's file it changes
    Change change;
    // The first save writes that file back byte for byte (what the editor cannot read is kept
    // whole; what it reads, it writes as it was).
    bool writtenBack = false;
};

class SetRoundTripTest : public ::testing::Test
{
protected:
    // The car's folder copied for one variant, the file of ext changed.
    fs::path CarVariant(const Variant& v)
    {
        const fs::path folder = m_dir / ("car-" + std::to_string(++m_variants));
        fs::copy(kSamples / "car", folder, fs::copy_options::recursive);
        const fs::path file = folder / (std::string("car.") + v.ext);
        const std::optional<std::string> bytes = v.change(roundtrip::ReadBytes(file));
        if (bytes)
            roundtrip::WriteBytes(file, *bytes);
        else
            fs::remove(file);
        return folder / "car.kdf";
    }

    // The round trip of each variant, each with an engine of its own.
    void CheckVariants(const std::vector<Variant>& variants, bool mustOpen)
    {
        for (const Variant& v : variants) {
            SCOPED_TRACE(v.name);
            const fs::path set = CarVariant(v);
            roundtrip::SetRoundTrip trip(m_dir / ("trip-" + std::to_string(m_variants)));
            ASSERT_TRUE(trip.Started());
            bool opened = false;
            EXPECT_EQ(trip.Check(set, &opened), "");
            if (mustOpen) {
                EXPECT_TRUE(opened) << "the set opens";
            }
            if (v.writtenBack && opened && !trip.SavedFolders().empty()) {
                const fs::path file = set.parent_path() / (std::string("car.") + v.ext);
                EXPECT_TRUE(roundtrip::ReadBytes(file) ==
                            roundtrip::ReadBytes(trip.SavedFolders().front() /
                                                 (std::string("car.") + v.ext)))
                    << "the first save wrote the ." << v.ext << " back as it was";
            }
        }
    }

    TempDir m_dir;
    int m_variants = 0;
};

// Bytes flipped at a spread of places: every 97th byte of the file, cycling through four ways of
// spoiling it, one variant per place up to count.
std::vector<Variant> Flips(const char* ext, int count, std::vector<std::string>& names)
{
    std::vector<Variant> variants;
    for (int i = 0; i < count; ++i) {
        names.push_back(std::string("byte flipped in the .") + ext + " #" + std::to_string(i));
        variants.push_back({names.back().c_str(), ext, [i](const std::string& bytes) {
                                std::string spoilt = bytes;
                                if (spoilt.empty())
                                    return std::optional<std::string>(spoilt);
                                const size_t at = (size_t(i) * 97u * 31u + 7u) % spoilt.size();
                                const uint8_t ways[4] = {0xFF, 0x00, 0x80, 0x01};
                                spoilt[at] = char(uint8_t(spoilt[at]) ^ ways[i % 4]);
                                if (i % 4 == 1)
                                    spoilt[at] = '\0';
                                return std::optional<std::string>(spoilt);
                            }});
    }
    return variants;
}

} // namespace

TEST_F(SetRoundTripTest, TheSamplesSettleAtTheirFirstSave)
{
    for (const char* set : {"car/car.kdf", "track/TRACK.KDF", "ped/ped.kdf"}) {
        SCOPED_TRACE(set);
        const fs::path folder = m_dir / fs::path(set).parent_path();
        fs::copy(kSamples / fs::path(set).parent_path(), folder, fs::copy_options::recursive);
        roundtrip::SetRoundTrip trip(m_dir /
                                     (std::string("trip-") + fs::path(set).stem().string()));
        ASSERT_TRUE(trip.Started());
        bool opened = false;
        EXPECT_EQ(trip.Check(m_dir / set, &opened), "");
        EXPECT_TRUE(opened);
        EXPECT_TRUE(trip.Ui().MessageBox().Calls().empty()) << "the samples open without a word";
    }
}

TEST_F(SetRoundTripTest, DocumentsOfSeveralObjectsSettleAtTheirFirstSave)
{
    for (const char* set : {"track", "car", "ped"})
        fs::copy(kSamples / set, m_dir / set, fs::copy_options::recursive);
    struct Case
    {
        const char* first;
        const char* imported;
    };
    const Case kCases[] = {{"track/TRACK.KDF", "car/car.kdf"}, {"car/car.kdf", "ped/ped.kdf"}};
    int trips = 0;
    for (const Case& c : kCases)
        for (bool editFirst : {false, true})
            for (bool editImported : {false, true}) {
                SCOPED_TRACE(std::string(c.first) + " with " + c.imported +
                             (editFirst ? ", first edited" : "") +
                             (editImported ? ", imported edited" : ""));
                roundtrip::SetRoundTrip trip(m_dir / ("several-" + std::to_string(++trips)));
                ASSERT_TRUE(trip.Started());
                EXPECT_EQ(
                    trip.CheckSeveral(m_dir / c.first, m_dir / c.imported, editFirst, editImported),
                    "");
                EXPECT_TRUE(trip.Ui().MessageBox().Calls().empty()) << "nothing told";
                EXPECT_TRUE(trip.Ui().FileDialog().Calls().empty()) << "nothing asked for";
            }
}

TEST_F(SetRoundTripTest, DataFilesTheEditorCannotReadAreKeptWhole)
{
    const std::string car = roundtrip::ReadBytes(kSamples / "car" / "car.kdf");
    const std::string identifier = LineWith(car, "// File Type Identifier");
    const std::string vector = LineWith(car, "// Centre of mass");
    const std::string name = LineWith(car, "// Identifier");
    ASSERT_FALSE(identifier.empty());
    ASSERT_FALSE(vector.empty());
    ASSERT_FALSE(name.empty());
    const auto with = [](std::string what, std::string line) {
        return [what, line](const std::string& bytes) {
            return std::optional<std::string>(Replaced(bytes, what, line));
        };
    };
    std::vector<Variant> variants = {
        {"a type with a typo", "kdf", with(identifier, "Carr" + identifier.substr(4))},
        {"random bytes", "kdf",
         [](const std::string&) {
             std::string bytes;
             uint32_t x = 12345;
             for (int i = 0; i < 300; ++i) {
                 x = x * 1103515245u + 12345u;
                 bytes += char(x >> 23);
             }
             return std::optional<std::string>(bytes);
         }},
        {"empty", "kdf", [](const std::string&) { return std::optional<std::string>(""); }},
        {"cut in half", "kdf",
         [](const std::string& b) {
             return std::optional<std::string>(b.substr(0, b.size() / 2));
         }},
        {"not a number in a vector", "kdf", with(vector, "nan     ,0.337500,-0.052500 // x")},
        {"beyond the float range", "kdf", with(vector, "1e39,0.337500,-0.052500 // x")},
        {"a text starting with a NUL byte", "kdf",
         with(name, std::string("\0", 1) + name.substr(1))},
        {"a kept line of one NUL byte", "kdf",
         with("START OF MECHANICS STUFF", std::string("\0\r\nSTART OF MECHANICS STUFF", 27))},
        {"a line after the record", "kdf",
         [](const std::string& b) { return std::optional<std::string>(b + "12 // extra\r\n"); }},
        {"no record", "kdf",
         [](const std::string&) {
             return std::optional<std::string>("NONE                        // File Type "
                                               "Identifier\r\n");
         }},
        {"line feeds alone", "kdf",
         [](const std::string& b) {
             std::string lf;
             for (char c : b)
                 if (c != '\r')
                     lf += c;
             return std::optional<std::string>(lf);
         }},
        {"no line end at the end", "kdf",
         [](const std::string& b) {
             return std::optional<std::string>(b.substr(0, b.size() - 2));
         }},
    };
    // The car's data file was written by the editor on the date its saves carry: what it reads is
    // written back as it was, and what it cannot read is kept whole. Written anew: the line ends
    // of the last two, the missing record of "no record", and the empty line a car file has
    // before lines kept in its preamble.
    for (Variant& v : variants)
        v.writtenBack = std::strcmp(v.name, "no record") != 0 &&
                        std::strcmp(v.name, "line feeds alone") != 0 &&
                        std::strcmp(v.name, "no line end at the end") != 0 &&
                        std::strcmp(v.name, "a kept line of one NUL byte") != 0;
    CheckVariants(variants, true);
}

TEST_F(SetRoundTripTest, ModelsAndActorsOfDifferentSetsKeepWhatTheSetHolds)
{
    const fs::path props = kSamples / "track";
    const std::vector<Variant> variants = {
        {"the props' models under the car's actors", "dat",
         [&](const std::string&) {
             return std::optional<std::string>(
                 roundtrip::ReadBytes(props / "MODELS" / "PROPS.DAT"));
         }},
        {"the props' actors over the car's models", "act",
         [&](const std::string&) {
             return std::optional<std::string>(roundtrip::ReadBytes(props / "PROPS.ACT"));
         }},
        {"no materials file", "mat",
         [](const std::string&) { return std::optional<std::string>(); }},
        {"the props' materials file", "mat",
         [&](const std::string&) {
             return std::optional<std::string>(
                 roundtrip::ReadBytes(props / "MATERIAL" / "PROPS.MAT"));
         }},
    };
    CheckVariants(variants, true);
}

TEST_F(SetRoundTripTest, DamagedFilesNeverSaveWhatDoesNotOpen)
{
    std::vector<std::string> names;
    names.reserve(64);
    std::vector<Variant> variants;
    for (const char* ext : {"mat", "dat", "act", "kdf"}) {
        const std::vector<Variant> flips = Flips(ext, 8, names);
        variants.insert(variants.end(), flips.begin(), flips.end());
    }
    for (const char* ext : {"mat", "dat", "act"}) {
        names.push_back(std::string("the .") + ext + " cut in half");
        variants.push_back({names.back().c_str(), ext, [](const std::string& b) {
                                return std::optional<std::string>(b.substr(0, b.size() / 2));
                            }});
    }
    CheckVariants(variants, false);
}

namespace {

// The one-face crate: a crate model whose one face is painted and a wheel below it without a
// material, each a triangle, saved as folder/crate.{mat,dat,act,kdf} by the editor's own save.
void WriteCrate(const fs::path& folder, const fs::path& scratch)
{
    roundtrip::SetRoundTrip engine(scratch);
    ASSERT_TRUE(engine.Started());
    fs::create_directories(folder);
    ts_material* paint = TsMaterialAllocate("paint");
    TsMaterialAdd(paint);
    ts_actor* crate = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    crate->identifier = TsResStrDup(crate, "crate");
    crate->model = TriangleModel("crate", paint);
    ts_actor* wheel = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    wheel->identifier = TsResStrDup(wheel, "wheel");
    wheel->model = TriangleModel("wheel", nullptr);
    TsActorAdd(crate, wheel);
    CWorldObject object(crate);
    ASSERT_EQ(object.SaveObjectAs((folder / "crate.kdf").string().c_str()), 1);
}

// Where the models file's first chunk of id (a big-endian word after the file's header) starts.
size_t ChunkAt(const std::string& dat, uint8_t id)
{
    std::string header(3, '\0');
    header += char(id);
    const size_t at = dat.find(header, 16);
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? 0 : at;
}

} // namespace

// A model that opened without its faces or its vertices (one byte of the crate's models file
// changed) opens with one warning and is saved back as it was read: the round trip settles and
// the set keeps the model.
TEST_F(SetRoundTripTest, ModelsWithoutFacesOrVerticesAreWrittenBackAsRead)
{
    const fs::path made = m_dir / "crate";
    WriteCrate(made, m_dir / "maker");
    const std::string dat = roundtrip::ReadBytes(made / "crate.dat");
    ASSERT_EQ(dat.size(), 238u);
    struct Case
    {
        const char* name;
        uint8_t chunk;
    };
    const Case kCases[] = {{"no face chunk", 0x35}, {"no vertex chunk", 0x17}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_dir / (std::string("damaged-") + c.name);
        fs::copy(made, folder);
        // The chunk gets an id no model file uses, so it is skipped when read.
        const size_t at = ChunkAt(dat, c.chunk);
        std::string damaged = dat;
        damaged[at + 3] = char(c.chunk | 0x40);
        roundtrip::WriteBytes(folder / "crate.dat", damaged);
        roundtrip::SetRoundTrip trip(m_dir / (std::string("trip-") + c.name));
        ASSERT_TRUE(trip.Started());
        bool opened = false;
        EXPECT_EQ(trip.Check(folder / "crate.kdf", &opened), "");
        ASSERT_TRUE(opened);
        const auto& calls = trip.Ui().MessageBox().Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().text,
                  "Warning: TsModelUpdate: model has no faces or vertices (wheel)");
        ASSERT_FALSE(trip.SavedFolders().empty());
        // What was read, written again: the file less the chunk that was skipped (the faces'
        // smoothing 0 comes back in the form it reads as, which is what the size leaves out).
        const size_t length = 8 + (uint8_t(dat[at + 6]) << 8 | uint8_t(dat[at + 7]));
        EXPECT_EQ(roundtrip::ReadBytes(trip.SavedFolders().front() / "crate.dat").size(),
                  dat.size() - length)
            << "the models file keeps the wheel";
        for (const auto& call : calls)
            EXPECT_EQ(call.text, calls.front().text) << "each open warns once, and nothing else";
    }
}

// A model that opened with neither faces nor vertices may be one whose arrays the registry let go:
// its file is not written over with an empty model. File > Save names the model and fails, and
// the set's files keep their bytes, with nothing left beside them.
TEST_F(SetRoundTripTest, AModelWithNeitherFacesNorVerticesFailsTheSaveAndChangesNothing)
{
    const fs::path folder = m_dir / "crate";
    WriteCrate(folder, m_dir / "maker");
    std::string dat = roundtrip::ReadBytes(folder / "crate.dat");
    for (uint8_t chunk : {0x17, 0x35}) // the wheel's vertices, then its faces
        dat[ChunkAt(dat, chunk) + 3] = char(chunk | 0x40);
    roundtrip::WriteBytes(folder / "crate.dat", dat);
    const roundtrip::SetFiles before = roundtrip::SetBytes(folder, "crate");
    ASSERT_EQ(before.size(), 4u);

    roundtrip::SetRoundTrip trip(m_dir / "trip");
    ASSERT_TRUE(trip.Started());
    const std::string path = (folder / "crate.kdf").string();
    ASSERT_TRUE(trip.Document().OnOpenDocument(path.c_str()));
    const size_t opened = trip.Ui().MessageBox().Calls().size();
    EXPECT_FALSE(trip.Document().OnSaveDocument(path.c_str()));
    std::vector<std::string> shown;
    const auto& calls = trip.Ui().MessageBox().Calls();
    for (size_t i = opened; i < calls.size(); ++i)
        shown.push_back(calls[i].text);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Warning: wheel");
    EXPECT_EQ(shown[1], "Warning: Model must have vertex and face information to save.");
    EXPECT_EQ(shown.back(), "Error saving models!");
    EXPECT_TRUE(roundtrip::SetBytes(folder, "crate") == before) << "a file of the set changed";
    EXPECT_EQ(TempDir::Names(folder),
              (std::vector<std::string>{"crate.act", "crate.dat", "crate.kdf", "crate.mat"}))
        << "a file was left beside the set";
}
