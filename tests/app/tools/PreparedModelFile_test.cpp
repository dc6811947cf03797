// The prepared-model writer: a model whose prepared form the test lays out itself, against bytes
// written by hand; the file names it derives; a model prepared by the engine; and the failures,
// which write nothing and keep an old file.
#include "app/tools/PreparedModelFile.h"

#include "ToolsFixture.h"
#include "platform/WriteFault.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>

using namespace tools_test;

namespace {

class PreparedModelFileTest : public ToolsTest
{
protected:
    void TearDown() override
    {
        // The hand-made prepared form is the test's own, not the engine's.
        if (m_handMade != nullptr)
            m_handMade->prepared = nullptr;
        ToolsTest::TearDown();
    }

    // A model "ab" with a prepared form of one group, one face and one vertex.
    ts_model* HandMade()
    {
        // Corners 0, 1, 2 and edges 1, 2, 3 differ, so the expected bytes show that corners are
        // written before edges.
        m_face.vertices[0] = 0;
        m_face.vertices[1] = 1;
        m_face.vertices[2] = 2;
        m_face.edges[0] = 1;
        m_face.edges[1] = 2;
        m_face.edges[2] = 3;
        m_face.eqn = ts_vector4{{0.0f, 1.0f, 0.0f, 0.5f}};
        m_vertex.p = V(0.5f, 0, 0);
        m_vertex.map = ts_vector2{{1.0f, 0.25f}};
        m_vertex.n = V(0, 0, 1);
        m_group = v11group{};
        m_group.faces = &m_face;
        m_group.nfaces = 1;
        m_group.vertices = &m_vertex;
        m_group.nvertices = 1;
        m_prepared = v11model{};
        m_prepared.ngroups = 1;
        m_prepared.groups = &m_group;
        // The counts 3 and 1 given here come back in the file header as the 16-bit pair 1 then 3
        // (faces, then vertices).
        m_handMade = TsModelAllocate("ab", 3, 1);
        m_handMade->pivot = V(1, 0, 0);
        m_handMade->radius = 2.0f;
        m_handMade->bounds.min = V(-1, -1, -1);
        m_handMade->bounds.max = V(1, 1, 1);
        m_handMade->prepared = &m_prepared;
        return m_handMade;
    }

    static std::string Bytes(std::initializer_list<int> bytes)
    {
        // Each int is cut to one char, so values such as 0x80 and 0xBF end up as raw bytes in the
        // expected string.
        std::string s;
        for (int b : bytes)
            s.push_back(char(b));
        return s;
    }

    TempDir dir;

private:
    // These members are the storage that the hand-made prepared form points into, and they live as
    // long as the fixture.
    ts_model* m_handMade = nullptr;
    v11face m_face{};
    v11vertex m_vertex{};
    v11group m_group{};
    v11model m_prepared{};
};

} // namespace

TEST_F(PreparedModelFileTest, WritesThePreparedFormLittleEndian)
{
    ts_model* model = HandMade();
    const std::string path = (dir / "track.dat").string();
    // The message starts as "untouched" so the test can see that success clears it to "".
    std::string message = "untouched";
    EXPECT_EQ(SavePreparedModels(path, &model, 1, &message), PreparedModelsResult::Written);
    EXPECT_EQ(message, "");
    // The layout is a 32-bit model count, then a 32-bit name length (2) followed by the name and a
    // terminating 0. Next come pivot, radius and bounds as little-endian floats, where 1.0f is 00
    // 00 80 3F. Then come 16-bit face, vertex and group counts. Each group holds a 16-bit face
    // count with 28 bytes per face and a 16-bit vertex count with 32 bytes per vertex.
    const std::string expected =
        Bytes({1, 0, 0,    0,                                            // one model
               2, 0, 0,    0,    'a', 'b', 0,                            // "ab"
               0, 0, 0x80, 0x3F, 0,   0,   0,    0,    0, 0, 0,    0,    // pivot (1, 0, 0)
               0, 0, 0,    0x40,                                         // radius 2
               0, 0, 0x80, 0xBF, 0,   0,   0x80, 0xBF, 0, 0, 0x80, 0xBF, // bounds min
               0, 0, 0x80, 0x3F, 0,   0,   0x80, 0x3F, 0, 0, 0x80, 0x3F, // bounds max
               1, 0, 3,    0,                                            // 1 face, 3 vertices
               1, 0,                                                     // 1 group
               1, 0,                                                     // its faces
               0, 0, 1,    0,    2,   0,   1,    0,    2, 0, 3,    0,    // corners, edges
               0, 0, 0,    0,    0,   0,   0x80, 0x3F, 0, 0, 0,    0,
               0, 0, 0,    0x3F,                                           // plane (0, 1, 0, 0.5)
               1, 0,                                                       // its vertices
               0, 0, 0,    0x3F, 0,   0,   0,    0,    0, 0, 0,    0,      // position (0.5, 0, 0)
               0, 0, 0x80, 0x3F, 0,   0,   0x80, 0x3E,                     // map (1, 0.25)
               0, 0, 0,    0,    0,   0,   0,    0,    0, 0, 0x80, 0x3F}); // normal (0, 0, 1)
    EXPECT_EQ(TempDir::Read(dir / "TRACK.TAD"), expected);
    // Only the derived TRACK.TAD is written, and the given path itself is never created.
    EXPECT_FALSE(std::filesystem::exists(dir / "track.dat"));
}

TEST_F(PreparedModelFileTest, TheFileNameIsTheModelFilesUpperCasedWithTad)
{
    struct Case
    {
        const char* name;
        const char* given;
        const char* file;
    };
    // Only the last path part is upper-cased, and its first ".DAT" becomes ".TAD", so "a.dat.dat"
    // gives "A.TAD.DAT". Back-slashes become slashes. A last part with no ".DAT" gives "", even
    // when a folder name holds one.
    static const Case kCases[] = {
        {"plain", "road.dat", "ROAD.TAD"},
        {"the folder keeps its case", "Some/Dir/Track.Dat", "Some/Dir/TRACK.TAD"},
        {"back-slashes", "Some\\Dir\\track.DAT", "Some/Dir/TRACK.TAD"},
        {"the first .DAT", "a.dat.dat", "A.TAD.DAT"},
        {"no .DAT", "road.pix", ""},
        {"a .DAT only in the folder", "x.dat/road", ""},
        {"from the root", "/road.dat", "/ROAD.TAD"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(PreparedModelFileName(c.given), c.file) << c.name;
}

TEST_F(PreparedModelFileTest, AModelPreparedByTheEngineIsWrittenWhole)
{
    ts_model* model =
        MakeModel({V(0, 0, 0), V(1, 0, 0), V(0, 0, 1), V(1, 0, 1)}, {{0, 2, 1}, {1, 2, 3}}, "q");
    ASSERT_NE(model->prepared, nullptr);
    const auto* prepared = static_cast<const v11model*>(model->prepared);
    // Bytes for one model of name "q": count 4, name length 4, "q" plus its 0 byte 2, pivot 12,
    // radius 4, bounds 24 and three 16-bit counts, plus per group 2 + 28 per face + 2 + 32 per
    // vertex.
    size_t expected = 4 + 4 + 2 + 12 + 4 + 24 + 2 + 2 + 2;
    for (uint16_t g = 0; g < prepared->ngroups; ++g)
        expected += 2 + 28 * prepared->groups[g].nfaces + 2 + 32 * prepared->groups[g].nvertices;
    ts_model* models[] = {model, model};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodePreparedModels(models, 2, &bytes, nullptr));
    // Both entries share one 4-byte count, so the size is 4 plus twice the per-model bytes, and
    // the count's low byte is 2.
    EXPECT_EQ(bytes.size(), 4 + 2 * (expected - 4));
    EXPECT_EQ(bytes[0], 2);
}

TEST_F(PreparedModelFileTest, FailuresWriteNothingAndKeepAnOldFile)
{
    const std::filesystem::path old = dir.Write("ROAD.TAD", "old contents");
    ts_model* unprepared = TsModelAllocate("bare", 3, 1);
    ts_model* models[] = {HandMade(), unprepared};
    std::string message;
    // The index starts at 99 so the test can see the encoder set it to 1, the position of the
    // unprepared model.
    uint32_t failed = 99;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(EncodePreparedModels(models, 2, &bytes, &failed));
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(SavePreparedModels((dir / "road.dat").string(), models, 2, &message),
              PreparedModelsResult::NotPrepared);
    EXPECT_NE(message.find("bare"), std::string::npos) << message;
    EXPECT_EQ(TempDir::Read(old), "old contents");

    // A path with no ".DAT" has no file name to derive, and the result says so before anything is
    // written.
    EXPECT_EQ(SavePreparedModels((dir / "road.pix").string(), models, 1, &message),
              PreparedModelsResult::NoModelName);
    const std::string missing = (dir / "missing" / "ROAD.TAD").string();
    EXPECT_EQ(SavePreparedModels((dir / "missing" / "road.dat").string(), models, 1, &message),
              PreparedModelsResult::WriteFailed);
    EXPECT_EQ(message, "Could not write \"" + missing + "\".\nNo such file or folder: " + missing);
    // A write into a folder that does not exist fails without creating the folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    // The disk refuses the bytes of the old file's replacement: its reason, and the old file stays.
    platform::FailWriteOnce(old.string(), 1, EIO);
    EXPECT_EQ(SavePreparedModels((dir / "ROAD.dat").string(), models, 1, &message),
              PreparedModelsResult::WriteFailed);
    platform::ClearWriteFault();
    EXPECT_EQ(message,
              "Could not write \"" + old.string() + "\".\nInput/output error: " + old.string());
    EXPECT_EQ(TempDir::Read(old), "old contents");
    // One entry remains, the old ROAD.TAD, so the failed replacement leaves no other file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}
