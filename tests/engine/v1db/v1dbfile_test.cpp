// Model and material files: the worked one-triangle file byte for byte, golden files of a model
// with UVs and face materials and of a material with every reference, both forms read alike, the
// documented losses, names found through hooks, the old chunks, and damaged input.
#include "cut_sweep.h"
#include "fake_renderer.h"

#include "support/ByteBuilder.h"
#include "support/TempDir.h"
#include "v1db/v1dbfile_chunks.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class ModelFile : public V1dbTest
{
protected:
    void TearDown() override
    {
        TsWriteModeSet(TS_FS_MODE_BINARY);
        V1dbTest::TearDown();
    }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        return m_dir.Write(name, bytes).string();
    }
    std::string Read(const std::string& name) const { return TempDir::Read(m_dir / name); }

    TempDir m_dir;
};

ts_model* Triangle(const char* name)
{
    ts_model* m = TsModelAllocate(name, 3, 1);
    m->vertices[1].p.v[0] = 1;
    m->vertices[2].p.v[1] = 1;
    m->faces[0].vertices[0] = 0;
    m->faces[0].vertices[1] = 1;
    m->faces[0].vertices[2] = 2;
    m->faces[0].smoothing = 1;
    m->flags = TS_MODF_UPDATEABLE;
    return m;
}

ByteBuilder& FileInfo(ByteBuilder& b, uint32_t type)
{
    return b.U32be(V1DB_CHUNK_FILE_INFO).U32be(8).U32be(type).U32be(2);
}

// The worked triangle file: 107 bytes.
std::string TriangleBytes()
{
    ByteBuilder b;
    FileInfo(b, FILE_TYPE_MODEL);
    b.U32be(54).U32be(6).U16be(0).CString("tri");
    b.U32be(23).U32be(40).U32be(3);
    b.F32be(0).F32be(0).F32be(0).F32be(1).F32be(0).F32be(0).F32be(0).F32be(1).F32be(0);
    b.U32be(53).U32be(13).U32be(1).U16be(0).U16be(1).U16be(2).U16be(1).U8(0);
    b.U32be(0).U32be(0);
    return b.Bytes();
}

TEST_F(ModelFile, WorkedTriangleIsWrittenByteForByte)
{
    ts_model* m = Triangle("tri");
    ASSERT_EQ(TsModelSave(PathOf("tri.dat").c_str(), m), 1u);
    std::string expected = TriangleBytes();
    ASSERT_EQ(expected.size(), 107u);
    EXPECT_EQ(Read("tri.dat"), expected);

    ts_model* back = TsModelLoad(PathOf("tri.dat").c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->identifier, "tri");
    EXPECT_EQ(back->flags, 0);
    ASSERT_EQ(back->nvertices, 3);
    ASSERT_EQ(back->nfaces, 1);
    EXPECT_EQ(back->vertices[1].p.v[0], 1.0f);
    EXPECT_EQ(back->faces[0].vertices[2], 2);
    EXPECT_EQ(back->faces[0].smoothing, 1);
}

TEST_F(ModelFile, TextFormMatchesTheLayoutAndReadsBack)
{
    TsWriteModeSet(TS_FS_MODE_TEXT);
    ts_model* m = Triangle("tri");
    ASSERT_EQ(TsModelSave(PathOf("tri.txt").c_str(), m), 1u);
    std::string text = Read("tri.txt");
    EXPECT_EQ(text.rfind("*FILE_INFO        3\r\n  struct    file_info\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("*VERTICES         13\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*FACES            7\r\n"), std::string::npos) << text;

    ts_model* back = TsModelLoad(PathOf("tri.txt").c_str());
    ASSERT_NE(back, nullptr);
    TsWriteModeSet(TS_FS_MODE_BINARY);
    ASSERT_EQ(TsModelSave(PathOf("again.dat").c_str(), back), 1u);
    EXPECT_EQ(Read("again.dat"), TriangleBytes());
}

// A square of two faces with UVs, the first face of material "red", the second of none, flags
// with kept and dropped bits, and a smoothing of 0.
struct Square
{
    ts_material* red;
    ts_model* model;
};

Square MakeSquare()
{
    Square s;
    s.red = TsMaterialAllocate("red");
    TsMaterialAdd(s.red);
    s.model = TsModelAllocate("sq", 4, 2);
    const float p[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; i++) {
        s.model->vertices[i].p.v[0] = p[i][0];
        s.model->vertices[i].p.v[1] = p[i][1];
        s.model->vertices[i].p.v[2] = 0.5f;
        s.model->vertices[i].map.v[0] = p[i][0] * 0.25f;
        s.model->vertices[i].map.v[1] = p[i][1] * 0.75f;
    }
    const uint16_t f[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int k = 0; k < 2; k++)
        for (int j = 0; j < 3; j++)
            s.model->faces[k].vertices[j] = f[k][j];
    s.model->faces[0].smoothing = 0;
    s.model->faces[1].smoothing = 6;
    s.model->faces[1].flags = 3;
    s.model->faces[0].material = s.red;
    s.model->flags = 0x1 | 0x10 | 0x80 | 0x100;
    return s;
}

std::string SquareBytes()
{
    ByteBuilder b;
    FileInfo(b, FILE_TYPE_MODEL);
    b.U32be(54).U32be(5).U16be(0x11).CString("sq");
    b.U32be(23).U32be(4 + 48).U32be(4);
    const float p[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (auto& v : p)
        b.F32be(v[0]).F32be(v[1]).F32be(0.5f);
    b.U32be(24).U32be(4 + 32).U32be(4);
    for (auto& v : p)
        b.F32be(v[0] * 0.25f).F32be(v[1] * 0.75f);
    b.U32be(53).U32be(4 + 18).U32be(2);
    b.U16be(0).U16be(1).U16be(2).U16be(0).U8(0);
    b.U16be(0).U16be(2).U16be(3).U16be(6).U8(3);
    b.U32be(22).U32be(4 + 4).U32be(1).CString("red");
    b.U32be(26).U32be(8 + 4).U32be(2).U32be(2).U16be(1).U16be(0);
    b.U32be(0).U32be(0);
    return b.Bytes();
}

TEST_F(ModelFile, GoldenModelWithUvsAndFaceMaterialsInBothForms)
{
    Square s = MakeSquare();
    ASSERT_EQ(TsModelSave(PathOf("sq.dat").c_str(), s.model), 1u);
    EXPECT_EQ(Read("sq.dat"), SquareBytes());

    TsWriteModeSet(TS_FS_MODE_TEXT);
    ASSERT_EQ(TsModelSave(PathOf("sq.txt").c_str(), s.model), 1u);
    TsWriteModeSet(TS_FS_MODE_BINARY);

    for (const char* name : {"sq.dat", "sq.txt"}) {
        SCOPED_TRACE(name);
        ts_model* back = TsModelLoad(PathOf(name).c_str());
        ASSERT_NE(back, nullptr);
        // Flags 0x80 and 0x100 are dropped; smoothing 0 reads back as 0xFFFF.
        EXPECT_EQ(back->flags, 0x11);
        EXPECT_EQ(back->faces[0].smoothing, 0xFFFF);
        EXPECT_EQ(back->faces[1].smoothing, 6);
        EXPECT_EQ(back->faces[1].flags, 3);
        EXPECT_EQ(back->faces[0].material, s.red);
        EXPECT_EQ(back->faces[1].material, nullptr);
        EXPECT_EQ(back->vertices[2].map.v[1], 0.75f);
        EXPECT_EQ(back->vertices[2].p.v[2], 0.5f);
        ASSERT_EQ(TsModelSave(PathOf("re.dat").c_str(), back), 1u);
        back->faces[0].smoothing = 0; // the one documented loss, undone for the comparison
        ASSERT_EQ(TsModelSave(PathOf("re.dat").c_str(), back), 1u);
        EXPECT_EQ(Read("re.dat"), SquareBytes());
    }
}

TEST_F(ModelFile, EmptyUvsAndMaterialsAreLeftOutAndSharedMaterialsListedOnce)
{
    ts_model* m = Triangle("tri");
    ts_material* blue = TsMaterialAllocate("blue");
    ts_model* two = TsModelAllocate("two", 3, 2);
    two->faces[0].material = blue;
    two->faces[1].material = blue;
    ts_model* models[2] = {m, two};
    ASSERT_EQ(TsModelSaveMany(PathOf("two.dat").c_str(), models, 2), 2u);
    std::string bytes = Read("two.dat");
    // The triangle's part holds no VERTEX_UV, MATERIAL_INDEX or FACE_MATERIAL.
    EXPECT_EQ(bytes.substr(0, 107 - 8), TriangleBytes().substr(0, 107 - 8));
    // The blue name appears once.
    EXPECT_EQ(bytes.find("blue"), bytes.rfind("blue"));

    // Not registered: the name finds nothing and the faces come back without material.
    ts_model* back[2] = {};
    ASSERT_EQ(TsModelLoadMany(PathOf("two.dat").c_str(), back, 2), 2u);
    EXPECT_EQ(back[1]->faces[0].material, nullptr);
    TsMaterialAdd(blue);
    ASSERT_EQ(TsModelLoadMany(PathOf("two.dat").c_str(), back, 2), 2u);
    EXPECT_EQ(back[1]->faces[0].material, blue);
    EXPECT_EQ(back[1]->faces[1].material, blue);
}

ts_material* g_hooked = NULL;
std::string g_asked;
void* FindHook(const char* name)
{
    g_asked = name;
    return g_hooked;
}

TEST_F(ModelFile, UnknownMaterialNamesGoThroughTheFindHook)
{
    Square s = MakeSquare();
    ASSERT_EQ(TsModelSave(PathOf("sq.dat").c_str(), s.model), 1u);
    TsMaterialRemove(s.red);
    g_hooked = TsMaterialAllocate("supplied");
    TsMaterialFindHook(FindHook);
    ts_model* back = TsModelLoad(PathOf("sq.dat").c_str());
    TsMaterialFindHook(NULL);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(g_asked, "red");
    EXPECT_EQ(back->faces[0].material, g_hooked);
}

TEST_F(ModelFile, LoadManyStopsAtMaxAndCountFindsEvery)
{
    ts_model* models[3] = {Triangle("a"), Triangle("b"), Triangle("c")};
    ASSERT_EQ(TsModelSaveMany(PathOf("three.dat").c_str(), models, 3), 3u);
    ts_model* back[2] = {};
    ASSERT_EQ(TsModelLoadMany(PathOf("three.dat").c_str(), back, 2), 2u);
    EXPECT_STREQ(back[0]->identifier, "a");
    EXPECT_STREQ(back[1]->identifier, "b");

    uint16_t count = 99;
    EXPECT_EQ(TsModelFileCount(PathOf("three.dat").c_str(), &count), 0u);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(TsModelFileCount(PathOf("three.dat").c_str(), NULL), 0u);
    count = 99;
    EXPECT_EQ(TsModelFileCount(PathOf("missing.dat").c_str(), &count), 0x1002u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(TsModelLoad(PathOf("missing.dat").c_str()), nullptr);

    // A NULL array saves every registered model.
    TsModelAdd(models[0]);
    TsModelAdd(models[1]);
    EXPECT_EQ(TsModelSaveMany(PathOf("reg.dat").c_str(), NULL, 0), 2u);
    EXPECT_EQ(TsModelFileCount(PathOf("reg.dat").c_str(), &count), 0u);
    EXPECT_EQ(count, 2);
}

// A model without its vertex or face array cannot be written: it is reported on the warning path
// (the editor goes on), nothing is written for it, and the save counts only what it wrote; a save
// that writes none of its models fails and keeps the old file.
TEST_F(ModelFile, ModelsWithoutArraysAreReportedAndNotCounted)
{
    const std::vector<std::string> kReport = {
        "half",
        "Model must have vertex and face information to save.",
        "This information may have neem stripped on addition to",
        "the registry. To prevent this, set the TS_MODF_UPDATEABLE",
        "flag before adding the model to the registry.",
    };
    ts_model* good = Triangle("tri");
    ts_model* half = TsModelAllocate("half", 3, 0); // vertices, no face array: as a cut file gives
    ts_model* bare = TsModelAllocate(NULL, 0, 0);
    ASSERT_NE(half->vertices, nullptr);
    ASSERT_EQ(half->faces, nullptr);

    struct Case
    {
        const char* what;
        std::vector<ts_model*> models;
        uint32_t written;
        uint16_t in_file; // models the file holds afterwards (the old file: 1)
    };
    const Case kCases[] = {
        {"only a model without faces", {half}, 0, 1},
        {"only a model without arrays or name", {bare}, 0, 1},
        {"between two whole ones", {good, half, good}, 2, 2},
        {"NULL entries are not counted", {good, NULL}, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The old file: one model.
        ASSERT_EQ(TsModelSave(PathOf("m.dat").c_str(), good), 1u);
        V1dbDiag::warnings.clear();
        EXPECT_EQ(TsModelSaveMany(PathOf("m.dat").c_str(), (ts_model**)c.models.data(),
                                  (uint16_t)c.models.size()),
                  c.written);
        EXPECT_TRUE(Failures().empty()) << Failures()[0];
        bool has_half = std::find(c.models.begin(), c.models.end(), half) != c.models.end();
        bool has_bare = std::find(c.models.begin(), c.models.end(), bare) != c.models.end();
        if (has_half)
            EXPECT_EQ(Warnings(), kReport);
        else if (has_bare)
            EXPECT_EQ(Warnings(), std::vector<std::string>(kReport.begin() + 1, kReport.end()));
        else
            EXPECT_TRUE(Warnings().empty());
        uint16_t count = 0;
        EXPECT_EQ(TsModelFileCount(PathOf("m.dat").c_str(), &count), 0u);
        EXPECT_EQ(count, c.in_file);
    }

    // Saving the registry counts what it wrote, too.
    TsModelAdd(good);
    TsModelAdd(half);
    V1dbDiag::warnings.clear();
    EXPECT_EQ(TsModelSaveMany(PathOf("reg.dat").c_str(), NULL, 0), 1u);
    EXPECT_EQ(Warnings(), kReport);
    TsModelRemove(half);
    TsModelRemove(good);
    TsModelFree(good);
    TsModelFree(half);
    TsModelFree(bare);
}

// The old chunks: OLD_FACES_1's smoothing numbers, and the OLD_MATERIAL_INDEX, OLD_VERTICES_UV,
// OLD_FACES, OLD_MODEL sequence with a PIVOT.
TEST_F(ModelFile, OldChunksAreRead)
{
    ts_material* a = TsMaterialAllocate("a");
    ts_material* b = TsMaterialAllocate("b");
    TsMaterialAdd(a);
    TsMaterialAdd(b);

    ByteBuilder f1;
    FileInfo(f1, FILE_TYPE_MODEL);
    f1.U32be(27).U32be(3).CString("o1");
    f1.U32be(23).U32be(4 + 36).U32be(3).Fill(36, 0);
    f1.U32be(25).U32be(4 + 24).U32be(3);
    f1.U16be(0).U16be(1).U16be(2).U8(0).U8(1);
    f1.U16be(0).U16be(1).U16be(2).U8(1).U8(0);
    f1.U16be(0).U16be(1).U16be(2).U8(18).U8(0);
    f1.U32be(0).U32be(0);
    ts_model* m = TsModelLoad(Write("o1.dat", f1.Bytes()).c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->identifier, "o1");
    ASSERT_EQ(m->nfaces, 3);
    EXPECT_EQ(m->faces[0].smoothing, 0xFFFF);
    EXPECT_EQ(m->faces[0].flags, 1);
    EXPECT_EQ(m->faces[1].smoothing, 1);
    EXPECT_EQ(m->faces[2].smoothing, 1 << 1); // (18 - 1) mod 16

    ByteBuilder o;
    FileInfo(o, FILE_TYPE_MODEL);
    o.U32be(9).U32be(4).CString("a").CString("b");
    o.U32be(11).U32be(40);
    o.F32be(1).F32be(2).F32be(3).F32be(0.5f).F32be(0.25f);
    o.F32be(4).F32be(5).F32be(6).F32be(0).F32be(1);
    o.U32be(12).U32be(24);
    o.U16be(0).U16be(1).U16be(0).U16be(1).U32be(0x10000);
    o.U16be(1).U16be(0).U16be(1).U16be(7).U32be(4);
    o.U32be(13).U32be(6).U16be(0x83).CString("old");
    o.U32be(21).U32be(12).F32be(1).F32be(0).F32be(-1);
    o.U32be(0).U32be(0);
    m = TsModelLoad(Write("old.dat", o.Bytes()).c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->identifier, "old");
    EXPECT_EQ(m->flags, 0x3);
    ASSERT_EQ(m->nvertices, 2);
    ASSERT_EQ(m->nfaces, 2);
    EXPECT_EQ(m->vertices[1].p.v[2], 6.0f);
    EXPECT_EQ(m->vertices[0].map.v[0], 0.5f);
    EXPECT_EQ(m->faces[0].material, b); // number 1 of a list with no null entry in front
    EXPECT_EQ(m->faces[0].smoothing, 0xFFFF);
    EXPECT_EQ(m->faces[1].material, nullptr);
    EXPECT_EQ(m->faces[1].smoothing, 4);
    EXPECT_EQ(m->pivot.v[2], -1.0f);
}

TEST_F(ModelFile, EntriesBeyondTheModelAreDroppedNotStored)
{
    // VERTEX_UV of 5 entries for 3 vertices; FACE_MATERIAL of 3 numbers for 1 face.
    ByteBuilder b;
    FileInfo(b, FILE_TYPE_MODEL);
    b.U32be(54).U32be(4).U16be(0).CString("x");
    b.U32be(23).U32be(4 + 36).U32be(3).Fill(36, 0);
    b.U32be(24).U32be(4 + 40).U32be(5);
    for (int i = 0; i < 5; i++)
        b.F32be(float(i)).F32be(1);
    b.U32be(53).U32be(13).U32be(1).U16be(0).U16be(1).U16be(2).U16be(1).U8(0);
    b.U32be(22).U32be(4 + 2).U32be(1).CString("q");
    b.U32be(26).U32be(8 + 6).U32be(3).U32be(2).U16be(1).U16be(1).U16be(9);
    b.U32be(0).U32be(0);
    ts_model* m = TsModelLoad(Write("over.dat", b.Bytes()).c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vertices[2].map.v[0], 2.0f);
    // Reported as warnings: a damaged file does not end the editor.
    EXPECT_TRUE(Failures().empty());
    bool uv = false, fm = false;
    for (const std::string& f : Warnings()) {
        uv |= f.find("Vertex UV: too many entries") != std::string::npos;
        fm |= f.find("Face Materials: too many entries") != std::string::npos;
    }
    EXPECT_TRUE(uv);
    EXPECT_TRUE(fm);
}

TEST_F(ModelFile, CountsTheChunkCannotHoldFailTheLoad)
{
    struct Case
    {
        const char* what;
        uint32_t id, length, count;
    };
    const Case cases[] = {
        {"vertices over the chunk", 23, 4 + 12, 2},
        {"vertices over 16 bits", 23, 0xFFFFFFF0u, 0x10000},
        {"faces over the chunk", 53, 4 + 9, 1000},
        {"material index over the chunk", 22, 4 + 1, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteBuilder b;
        FileInfo(b, FILE_TYPE_MODEL);
        b.U32be(54).U32be(4).U16be(0).CString("x");
        b.U32be(c.id).U32be(c.length).U32be(c.count).Fill(12, 0);
        b.U32be(0).U32be(0);
        EXPECT_EQ(TsModelLoad(Write("bad.dat", b.Bytes()).c_str()), nullptr);
    }
}

TEST_F(ModelFile, DamagedFilesNeverCrash)
{
    Square s = MakeSquare();
    ASSERT_EQ(TsModelSave(PathOf("sq.dat").c_str(), s.model), 1u);
    const std::string good = Read("sq.dat");
    for (size_t cut = 0; cut < good.size(); cut++) {
        ts_model* m = TsModelLoad(Write("cut.dat", good.substr(0, cut)).c_str());
        if (m != NULL)
            TsModelFree(m);
    }
    for (size_t i = 8; i < good.size(); i++) {
        for (uint8_t v : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x7F)}) {
            std::string bad = good;
            bad[i] = char(v);
            ts_model* m = TsModelLoad(Write("flip.dat", bad).c_str());
            if (m != NULL) {
                ASSERT_LE(m->nvertices, 0xFFFF);
                TsModelFree(m);
            }
        }
    }
    // Stack mismatches: VERTICES and FACE_MATERIAL with nothing open.
    ByteBuilder b;
    FileInfo(b, FILE_TYPE_MODEL);
    b.U32be(23).U32be(4).U32be(0);
    b.U32be(26).U32be(8).U32be(0).U32be(2);
    b.U32be(0).U32be(0);
    EXPECT_EQ(TsModelLoad(Write("stack.dat", b.Bytes()).c_str()), nullptr);
}

// Empty old chunks (a model of no faces, a material index of no names) are read, not refused;
// the stack takes no empty entries, so they travel with a count of their own.
TEST_F(ModelFile, EmptyOldChunksAreRead)
{
    ByteBuilder o;
    FileInfo(o, FILE_TYPE_MODEL);
    o.U32be(9).U32be(0);
    o.U32be(10).U32be(0);
    o.U32be(12).U32be(0);
    o.U32be(13).U32be(6).U16be(0).CString("empty");
    o.U32be(0).U32be(0);
    ts_model* m = TsModelLoad(Write("empty.dat", o.Bytes()).c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->identifier, "empty");
    EXPECT_EQ(m->nvertices, 0);
    EXPECT_EQ(m->nfaces, 0);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Whatever a damaged file makes the handlers build is freed with the load: the database anchor
// holds as much after a failed load (and after counting) as before it.
TEST_F(ModelFile, LoadsAndCountsLeaveNothingBehind)
{
    Square s = MakeSquare();
    ASSERT_EQ(TsModelSave(PathOf("sq.dat").c_str(), s.model), 1u);
    TsWriteModeSet(TS_FS_MODE_TEXT);
    ASSERT_EQ(TsModelSave(PathOf("sq.txt").c_str(), s.model), 1u);
    TsWriteModeSet(TS_FS_MODE_BINARY);
    size_t before = TsResSizeTotal(v1db.res);
    uint16_t count = 0;
    EXPECT_EQ(TsModelFileCount(PathOf("sq.dat").c_str(), &count), 0u);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(TsResSizeTotal(v1db.res), before);

    // A material index and a vertex array that nothing takes, then a cut file.
    ByteBuilder o;
    FileInfo(o, FILE_TYPE_MODEL);
    o.U32be(9).U32be(2).CString("a");
    o.U32be(10).U32be(12).F32be(1).F32be(2).F32be(3);
    o.U32be(0).U32be(0);
    o.U32be(54).U32be(4).U16be(0).CString("x");
    o.U32be(22).U32be(4 + 2).U32be(1).CString("q");
    o.U32be(0).U32be(0);
    std::vector<std::string> files = {Read("sq.dat"), Read("sq.txt"), o.Bytes()};
    for (const std::string& good : files) {
        for (size_t cut = 0; cut <= good.size(); cut++) {
            ts_model* m = TsModelLoad(Write("cut.dat", good.substr(0, cut)).c_str());
            if (m != NULL)
                TsModelFree(m);
            ASSERT_EQ(TsResSizeTotal(v1db.res), before) << "cut at " << cut;
        }
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// [SECTION] Materials

ts_material* FullMaterial(V1dbTest* t, const char* name)
{
    (void)t;
    ts_material* m = TsMaterialAllocate(name);
    m->colour = 0x102030;
    m->opacity = 200;
    m->ka = 0.25f;
    m->kd = 0.5f;
    m->ks = 0.75f;
    m->power = 20;
    m->flags = 0x80000005u;
    m->map_transform.m[0][0] = 2;
    m->map_transform.m[0][1] = 0;
    m->map_transform.m[1][0] = 0;
    m->map_transform.m[1][1] = 3;
    m->map_transform.m[2][0] = 0.5f;
    m->map_transform.m[2][1] = -0.5f;
    m->index_base = 10;
    m->index_range = 20;
    m->fog_min = 1;
    m->fog_max = 100;
    m->fog_colour = 0x405060;
    m->subdivide_tolerance = -3;
    return m;
}

std::string MaterialBytes()
{
    ByteBuilder b;
    FileInfo(b, FILE_TYPE_MATERIAL_OLD);
    // The header counts each 3-byte colour as 4 bytes: 68 + 4 for 66 + 4 written.
    b.U32be(60).U32be(68 + 4);
    b.U8(0x10).U8(0x20).U8(0x30).U8(200);
    b.F32be(0.25f).F32be(0.5f).F32be(0.75f).F32be(20).U32be(0x80000005u);
    b.F32be(2).F32be(0).F32be(0).F32be(3).F32be(0.5f).F32be(-0.5f);
    b.U8(10).U8(20).F32be(1).F32be(100).U8(0x40).U8(0x50).U8(0x60).U32be(0xFFFFFFFDu);
    b.CString("mat1");
    b.U32be(28).U32be(4).CString("col");
    b.U32be(31).U32be(6).CString("shade");
    b.U32be(30).U32be(6).CString("blend");
    b.U32be(32).U32be(5).CString("door");
    b.U32be(59).U32be(4).CString("fog");
    b.U32be(0).U32be(0);
    return b.Bytes();
}

TEST_F(ModelFile, GoldenMaterialWithEveryReferenceInBothForms)
{
    ts_material* m = FullMaterial(this, "mat1");
    ts_pixelmap* col = Pixelmap("col");
    ts_pixelmap* shade = Pixelmap("shade");
    ts_pixelmap* blend = Pixelmap("blend");
    ts_pixelmap* door = Pixelmap("door");
    ts_pixelmap* fog = Pixelmap("fog");
    m->colour_map = col;
    m->index_shade = shade;
    m->index_blend = blend;
    m->screendoor = door;
    m->index_fog = fog;
    ASSERT_EQ(TsMaterialSave(PathOf("m.dat").c_str(), m), 1u);
    EXPECT_EQ(Read("m.dat"), MaterialBytes());

    TsWriteModeSet(TS_FS_MODE_TEXT);
    ASSERT_EQ(TsMaterialSave(PathOf("m.txt").c_str(), m), 1u);
    TsWriteModeSet(TS_FS_MODE_BINARY);
    // MATERIAL goes by number in text, since its table name is MATERIAL_OLD's.
    EXPECT_NE(Read("m.txt").find("*0x0000003c "), std::string::npos);

    TsMapAdd(col);
    TsTableAdd(shade);
    TsTableAdd(blend);
    TsTableAdd(door);
    TsTableAdd(fog);
    for (const char* name : {"m.dat", "m.txt"}) {
        SCOPED_TRACE(name);
        ts_material* back = TsMaterialLoad(PathOf(name).c_str());
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->identifier, "mat1");
        EXPECT_EQ(back->colour, 0x102030u);
        EXPECT_EQ(back->fog_colour, 0x405060u);
        EXPECT_EQ(back->flags, 0x80000005u);
        EXPECT_EQ(back->subdivide_tolerance, -3);
        EXPECT_EQ(back->colour_map, col);
        EXPECT_EQ(back->index_shade, shade);
        EXPECT_EQ(back->index_blend, blend);
        EXPECT_EQ(back->screendoor, door);
        EXPECT_EQ(back->index_fog, fog);
        ASSERT_EQ(TsMaterialSave(PathOf("re.dat").c_str(), back), 1u);
        EXPECT_EQ(Read("re.dat"), MaterialBytes());
    }
}

TEST_F(ModelFile, MaterialsLoadManyCountAndOldMaterial)
{
    ts_material* mats[2] = {FullMaterial(this, "one"), FullMaterial(this, "two")};
    ASSERT_EQ(TsMaterialSaveMany(PathOf("two.mat").c_str(), mats, 2), 2u);
    uint16_t count = 0;
    EXPECT_EQ(TsMaterialFileCount(PathOf("two.mat").c_str(), &count), 0u);
    EXPECT_EQ(count, 2);
    ts_material* back[2] = {};
    ASSERT_EQ(TsMaterialLoadMany(PathOf("two.mat").c_str(), back, 2), 2u);
    EXPECT_STREQ(back[1]->identifier, "two");
    // Unknown map names leave the references NULL.
    EXPECT_EQ(back[0]->colour_map, nullptr);

    ByteBuilder b;
    FileInfo(b, FILE_TYPE_MATERIAL_OLD);
    b.U32be(4).U32be(0);
    b.U8(1).U8(2).U8(3).U8(255);
    b.F32be(0.1f).F32be(0.2f).F32be(0.3f).F32be(5).U16be(0x1234);
    b.F32be(1).F32be(0).F32be(0).F32be(1).F32be(0).F32be(0);
    b.U8(0).U8(63).CString("old");
    b.U32be(0).U32be(0);
    ts_material* old = TsMaterialLoad(Write("old.mat", b.Bytes()).c_str());
    ASSERT_NE(old, nullptr);
    EXPECT_STREQ(old->identifier, "old");
    EXPECT_EQ(old->colour, 0x010203u);
    EXPECT_EQ(old->flags, 0x1234u);
    EXPECT_EQ(old->index_range, 63);

    const std::string good = MaterialBytes();
    for (size_t cut = 0; cut < good.size(); cut++) {
        ts_material* m = TsMaterialLoad(Write("cut.mat", good.substr(0, cut)).c_str());
        if (m != NULL)
            TsMaterialFree(m);
    }
}

// [SECTION] Files cut short

std::string DescribeModel(const ts_model* m)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s flags %x v%d f%d;", m->identifier ? m->identifier : "-",
                  m->flags, m->nvertices, m->nfaces);
    std::string s = buf;
    for (int i = 0; i < m->nvertices; i++) {
        const ts_vertex& v = m->vertices[i];
        std::snprintf(buf, sizeof buf, " %g,%g,%g/%g,%g", v.p.v[0], v.p.v[1], v.p.v[2], v.map.v[0],
                      v.map.v[1]);
        s += buf;
    }
    for (int i = 0; i < m->nfaces; i++) {
        const ts_face& f = m->faces[i];
        std::snprintf(buf, sizeof buf, " %d,%d,%d s%x f%d %s", f.vertices[0], f.vertices[1],
                      f.vertices[2], f.smoothing, f.flags,
                      f.material && f.material->identifier ? f.material->identifier : "-");
        s += buf;
    }
    return s;
}

// A model file (with UVs, a face material and a pivot-free model of two faces) and a material
// file (with every map reference), each cut at every byte in both forms: no cut loads anything
// but the whole file's content, every cut that holds part of an object says the file was cut
// short, and no name is looked up by what is left of it.
TEST_F(ModelFile, FilesCutShortLoadNothing)
{
    Square s = MakeSquare();
    ts_material* m = FullMaterial(this, "mat1");
    ts_pixelmap* maps[5] = {Pixelmap("col"), Pixelmap("shade"), Pixelmap("blend"), Pixelmap("door"),
                            Pixelmap("fog")};
    m->colour_map = maps[0];
    m->index_shade = maps[1];
    m->index_blend = maps[2];
    m->screendoor = maps[3];
    m->index_fog = maps[4];
    for (int mode : {TS_FS_MODE_BINARY, TS_FS_MODE_TEXT}) {
        TsWriteModeSet(mode);
        ASSERT_EQ(TsModelSave(PathOf("sq" + std::to_string(mode)).c_str(), s.model), 1u);
        ASSERT_EQ(TsMaterialSave(PathOf("m" + std::to_string(mode)).c_str(), m), 1u);
    }
    TsWriteModeSet(TS_FS_MODE_BINARY);
    // Not registered: the face material is asked of the hook by name.
    TsMaterialRemove(s.red);

    cut_sweep::Loader model = [](const std::string& path) {
        ts_model* back = TsModelLoad(path.c_str());
        std::string d = back != NULL ? DescribeModel(back) : "";
        if (back != NULL)
            TsModelFree(back);
        return d;
    };
    cut_sweep::Loader material = [](const std::string& path) {
        ts_material* back = TsMaterialLoad(path.c_str());
        std::string d;
        if (back != NULL) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%s %06x %x %d", back->identifier, back->colour,
                          back->flags, back->subdivide_tolerance);
            d = buf;
            TsMaterialFree(back);
        }
        return d;
    };
    for (int mode : {TS_FS_MODE_BINARY, TS_FS_MODE_TEXT}) {
        SCOPED_TRACE(mode == TS_FS_MODE_TEXT ? "text" : "binary");
        bool text = mode == TS_FS_MODE_TEXT;
        cut_sweep::Run(Read("sq" + std::to_string(mode)), text, PathOf("cut.dat"), model, {"red"});
        cut_sweep::Run(Read("m" + std::to_string(mode)), text, PathOf("cut.mat"), material,
                       {"col", "shade", "blend", "door", "fog"});
    }
}

// The faults the cut files showed, one by one: a name cut before its terminator, a map reference
// cut in its name, an unknown chunk running past the end, an actor-less model without END.
TEST_F(ModelFile, TruncationsThatLookedWhole)
{
    ByteBuilder name;
    FileInfo(name, FILE_TYPE_MODEL);
    name.U32be(54).U32be(7).U16be(0).Text("cu");
    ByteBuilder skip;
    FileInfo(skip, FILE_TYPE_MODEL);
    skip.U32be(54).U32be(5).U16be(0).CString("sq");
    skip.U32be(23).U32be(4 + 12).U32be(1).F32be(1).F32be(2).F32be(3);
    skip.U32be(77).U32be(500).Fill(20, 0); // unknown, longer than what is left
    skip.U32be(53).U32be(13).U32be(1).U16be(0).U16be(0).U16be(0).U16be(1).U8(0);
    skip.U32be(0).U32be(0);
    ByteBuilder open;
    FileInfo(open, FILE_TYPE_MODEL);
    open.U32be(54).U32be(5).U16be(0).CString("sq");
    open.U32be(23).U32be(4 + 12).U32be(1).F32be(1).F32be(2).F32be(3);
    open.U32be(53).U32be(13).U32be(1).U16be(0).U16be(0).U16be(0).U16be(1).U8(0);
    for (const std::string& bytes : {name.Bytes(), skip.Bytes(), open.Bytes()}) {
        V1dbDiag::warnings.clear();
        std::string path = Write("short.dat", bytes);
        EXPECT_EQ(TsModelLoad(path.c_str()), nullptr);
        ASSERT_FALSE(Warnings().empty());
        EXPECT_EQ(Warnings().back(), "Unexpected end of file in '" + path + "'");
    }

    ByteBuilder ref;
    FileInfo(ref, FILE_TYPE_MATERIAL_OLD);
    ref.U32be(60).U32be(72).Fill(66, 0).CString("mat1");
    ref.U32be(28).U32be(4).Text("co");
    cut_sweep::asked.clear();
    v1db.reg_textures.find_failed = cut_sweep::Record;
    EXPECT_EQ(TsMaterialLoad(Write("short.mat", ref.Bytes()).c_str()), nullptr);
    v1db.reg_textures.find_failed = NULL;
    EXPECT_TRUE(cut_sweep::asked.empty());
}

// A file that fails after its first objects gives none of them: the load is all or nothing.
TEST_F(ModelFile, ADamagedFileGivesNoneOfItsModels)
{
    ts_model* models[3] = {Triangle("a"), Triangle("b"), Triangle("c")};
    ASSERT_EQ(TsModelSaveMany(PathOf("three.dat").c_str(), models, 3), 3u);
    std::string bytes = Read("three.dat");
    size_t before = TsResSizeTotal(v1db.res);
    ts_model* back[3] = {};
    EXPECT_EQ(TsModelLoadMany(Write("cut.dat", bytes.substr(0, bytes.size() - 3)).c_str(), back, 3),
              0u);
    EXPECT_EQ(back[0], nullptr);
    EXPECT_EQ(back[1], nullptr);
    EXPECT_EQ(TsResSizeTotal(v1db.res), before);
    uint16_t count = 9;
    EXPECT_EQ(TsModelFileCount(PathOf("cut.dat").c_str(), &count), 0u);
    EXPECT_EQ(count, 0);
    // Read up to two, the cut third is never reached.
    EXPECT_EQ(TsModelLoadMany(PathOf("cut.dat").c_str(), back, 2), 2u);
}

// Vertices and faces read from a binary file hold exactly the fields the file gives and zero in
// every other byte, whatever the saved model held there; the text form gives the same bytes. The
// counts cover single records, odd tails of the wide writers, and arrays longer than one read of
// the file; map coordinates and face materials are there or left out.
TEST_F(ModelFile, RecordsReadHoldTheSavedFieldsAndZeroElsewhere)
{
    ts_material* mats[2] = {TsMaterialAllocate("one"), TsMaterialAllocate("two")};
    for (ts_material* mat : mats)
        TsMaterialAdd(mat);
    struct Case
    {
        int nvertices, nfaces;
        bool uv, materials;
    };
    const Case kCases[] = {
        {1, 1, true, true}, {2, 2, true, false},        {3, 3, false, true},
        {4, 5, true, true}, {5, 4, false, false},       {7, 9, true, true},
        {8, 3, true, true}, {30001, 30001, true, true}, {30000, 29999, false, true}};
    uint32_t seed = 77;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Eighths below 1000 in size: written by the text form without loss.
    auto eighths = [&next]() { return (float)((int)(next() % 16001) - 8000) / 8.0f; };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nvertices) + " vertices, " + std::to_string(c.nfaces) +
                     " faces");
        ts_model* m = TsModelAllocate("bulk", c.nvertices, c.nfaces);
        std::vector<ts_vertex> vertices(c.nvertices);
        std::vector<ts_face> faces(c.nfaces);
        std::memset(vertices.data(), 0, vertices.size() * sizeof(ts_vertex));
        std::memset(faces.data(), 0, faces.size() * sizeof(ts_face));
        for (int i = 0; i < c.nvertices; i++) {
            ts_vertex& v = m->vertices[i];
            std::memset(&v, 0xA5, sizeof v); // nothing of this but the saved fields is read back
            for (int k = 0; k < 3; k++)
                v.p.v[k] = vertices[i].p.v[k] = eighths();
            for (int k = 0; k < 2; k++)
                v.map.v[k] = vertices[i].map.v[k] = c.uv ? eighths() : 0.0f;
        }
        for (int i = 0; i < c.nfaces; i++) {
            ts_face& f = m->faces[i];
            std::memset(&f, 0x5A, sizeof f);
            for (int k = 0; k < 3; k++)
                f.vertices[k] = faces[i].vertices[k] = (uint16_t)(next() % c.nvertices);
            f.smoothing = (uint16_t)(i % 5 == 0 ? 0 : next());
            faces[i].smoothing = f.smoothing == 0 ? 0xFFFF : f.smoothing;
            f.flags = faces[i].flags = (uint8_t)next();
            f.material = faces[i].material = c.materials && i % 3 != 0 ? mats[i % 2] : NULL;
        }
        for (int mode : {TS_FS_MODE_BINARY, TS_FS_MODE_TEXT}) {
            SCOPED_TRACE(mode == TS_FS_MODE_TEXT ? "text" : "binary");
            TsWriteModeSet(mode);
            ASSERT_EQ(TsModelSave(PathOf("bulk.dat").c_str(), m), 1u);
            ts_model* back = TsModelLoad(PathOf("bulk.dat").c_str());
            ASSERT_NE(back, nullptr);
            ASSERT_EQ(back->nvertices, c.nvertices);
            ASSERT_EQ(back->nfaces, c.nfaces);
            EXPECT_EQ(
                std::memcmp(back->vertices, vertices.data(), vertices.size() * sizeof(ts_vertex)),
                0);
            EXPECT_EQ(std::memcmp(back->faces, faces.data(), faces.size() * sizeof(ts_face)), 0);
            TsModelFree(back);
        }
        TsWriteModeSet(TS_FS_MODE_BINARY);
        TsModelFree(m);
    }
    EXPECT_TRUE(Warnings().empty());
}

// The map coordinates and face materials are read with the vertices and faces only when their
// chunks follow them as written; otherwise their own handlers read them, with the same results.
TEST_F(ModelFile, ChunksThatCompleteTheRecordsReadAlikeWhereverTheyAre)
{
    ts_material* q = TsMaterialAllocate("q");
    TsMaterialAdd(q);
    auto start = [](ByteBuilder& b) {
        FileInfo(b, FILE_TYPE_MODEL);
        b.U32be(54).U32be(4).U16be(0).CString("x");
    };
    auto vertices = [](ByteBuilder& b) {
        b.U32be(V1DB_CHUNK_VERTICES).U32be(4 + 36).U32be(3);
        for (int i = 0; i < 9; i++)
            b.F32be((float)i);
    };
    auto uvs = [](ByteBuilder& b, int n) {
        b.U32be(V1DB_CHUNK_VERTEX_UV).U32be(4 + 8 * n).U32be(n);
        for (int i = 0; i < n; i++)
            b.F32be(0.5f + i).F32be(-0.5f - i);
    };
    auto faces = [](ByteBuilder& b) {
        b.U32be(V1DB_CHUNK_FACES).U32be(4 + 27).U32be(3);
        for (int i = 0; i < 3; i++)
            b.U16be(0).U16be(1).U16be(2).U16be(1).U8(0);
    };
    auto index = [](ByteBuilder& b) {
        b.U32be(V1DB_CHUNK_MATERIAL_INDEX).U32be(4 + 2).U32be(1).CString("q");
    };
    auto numbers = [](ByteBuilder& b, std::vector<uint16_t> n) {
        b.U32be(V1DB_CHUNK_FACE_MATERIAL).U32be(8 + 2 * (uint32_t)n.size());
        b.U32be((uint32_t)n.size()).U32be(2);
        for (uint16_t v : n)
            b.U16be(v);
    };
    auto pivot = [](ByteBuilder& b) { b.U32be(V1DB_CHUNK_PIVOT).U32be(12).Fill(12, 0); };
    struct Case
    {
        const char* what;
        std::string bytes;
        int uvs; // vertices with map coordinates
        std::vector<ts_material*> materials;
    };
    std::vector<Case> cases;
    {
        ByteBuilder b;
        start(b), vertices(b), uvs(b, 3), faces(b), index(b), numbers(b, {1, 7, 0});
        b.U32be(0).U32be(0);
        cases.push_back({"following, a number beyond the index", b.Bytes(), 3, {q, NULL, NULL}});
    }
    {
        ByteBuilder b;
        start(b), vertices(b), uvs(b, 2), faces(b), index(b), numbers(b, {1, 1});
        b.U32be(0).U32be(0);
        cases.push_back({"fewer entries than records", b.Bytes(), 2, {q, q, NULL}});
    }
    {
        ByteBuilder b;
        start(b), vertices(b), pivot(b), uvs(b, 3), faces(b), pivot(b), index(b);
        numbers(b, {1, 1, 1}), b.U32be(0).U32be(0);
        cases.push_back({"another chunk between", b.Bytes(), 3, {q, q, q}});
    }
    {
        ByteBuilder b;
        start(b), vertices(b), faces(b), b.U32be(0).U32be(0);
        cases.push_back({"neither", b.Bytes(), 0, {NULL, NULL, NULL}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ts_model* m = TsModelLoad(Write("parts.dat", c.bytes).c_str());
        ASSERT_NE(m, nullptr);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(m->vertices[i].p.v[1], (float)(3 * i + 1));
            EXPECT_EQ(m->vertices[i].map.v[0], i < c.uvs ? 0.5f + i : 0.0f);
            EXPECT_EQ(m->vertices[i].map.v[1], i < c.uvs ? -0.5f - i : 0.0f);
            EXPECT_EQ(m->faces[i].material, c.materials[i]);
            EXPECT_EQ(m->faces[i].vertices[2], 2);
        }
        TsModelFree(m);
        EXPECT_TRUE(Warnings().empty());
    }

    // Cut inside the face materials, the file is reported as a block cut short.
    ByteBuilder b;
    start(b), vertices(b), uvs(b, 3), faces(b), index(b), numbers(b, {1, 1, 1});
    std::string cut = b.Bytes();
    cut.resize(cut.size() - 3);
    V1dbDiag::warnings.clear();
    const std::string path = Write("cut.dat", cut);
    EXPECT_EQ(TsModelLoad(path.c_str()), nullptr);
    const std::vector<std::string> expected = {"DfBlockReadBinary: block too long: 3",
                                               "Unexpected end of file in '" + path + "'"};
    EXPECT_EQ(Warnings(), expected);
}

} // namespace
