// 3D Studio ASCII import: scenes written by the tests (several objects, lights and a camera to
// pass over, smoothing groups, mapping, materials by name), the line rules (order of indices,
// keywords in any case, CRLF, long lines and names), the model limit, and damaged files refused
// whole with nothing left behind.
#include "fmt_fixture.h"

#include "v1db/v1db_private.h"

#include <clocale>
#include <string>

namespace {

// Each test runs against a freshly started engine and ends by shutting it down; a test fails at
// teardown if any diagnostic failure was recorded, even when its own checks passed.
class AscImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
    }
    void TearDown() override
    {
        // The find hook is cleared before TsEnd so that a hook set by one test, pointing at a
        // material of the ended engine, does not reach the next test.
        TsMaterialFindHook(NULL);
        TsEnd();
        // The streamed message reads failures[0] only when the expectation fails, that is, when
        // the list is not empty.
        EXPECT_TRUE(FmtDiag::failures.empty()) << FmtDiag::failures[0];
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        return m_dir.Write(name, text).string();
    }
    // Matches a substring, so a check can name just the telling part of a message, such as "count
    // of a mesh" or the file name, without the whole text.
    static bool Warned(const std::string& text)
    {
        for (const std::string& w : FmtDiag::warnings)
            if (w.find(text) != std::string::npos)
                return true;
        return false;
    }

    TempDir m_dir;
};

// Two named objects and, after them, a mesh that takes the last name again; the scene's ambient
// colour, a light and a camera around them. The box's lines end in CRLF and some keywords are in
// another case.
const char* const kScene = "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n"
                           "\n"
                           "Named object: \"Box\"\n"
                           "Tri-mesh, Vertices: 4     Faces: 2\r\n"
                           "Mapped\r\n"
                           "Vertex list:\r\n"
                           "Vertex 0:  X: -1.5     Y: 0     Z: 2     U: 0     V: 0\r\n"
                           "Vertex 1:  X: 1.5     Y: 0     Z: 2     U: 1     V: 0\r\n"
                           "VERTEX 2:  X: 1.5     Y: 1e1     Z: 2     U: 1     V: 0.25\r\n"
                           "vertex 3:  X: -1.5     Y: 10     Z: 2     U: 0     V: 0.25\r\n"
                           "Face list:\r\n"
                           "Face 0:    A:0 B:1 C:2 AB:1 BC:0 CA:1\r\n"
                           "Material:\"red\"\r\n"
                           "Smoothing:  1, 3\r\n"
                           "Face 1:    A:0 B:2 C:3 AB:0 BC:1 CA:0\r\n"
                           "Material:\"blue\"\r\n"
                           "Smoothing:  17\r\n"
                           "\n"
                           "Direct light\n"
                           "Position:  X: 10 Y: 10 Z: 10\n"
                           "Light color: Red=1 Green=1 Blue=1\n"
                           "\n"
                           "Named object: \"Wedge\"\n"
                           "Tri-mesh, Vertices: 3 Faces: 1\n"
                           "Vertex list:\n"
                           "Vertex 0: X: 0 Y: 0 Z: 0\n"
                           "Vertex 1: X: 1 Y: 0 Z: 0\n"
                           "Vertex 2: X: 0 Y: 1 Z: 0\n"
                           "Face list:\n"
                           "Face 0: A:2 B:1 C:0 AB:1 BC:1 CA:1\n"
                           "Smoothing:  2, 0, 5\n"
                           "Tri-mesh, Vertices: 2 Faces: 0\n"
                           "\n"
                           "Named object: \"Camera01\"\n"
                           "Camera (50mm)\n"
                           "Target (0, 0, 0)\n"
                           "Bank angle: 0 degrees\n"
                           "Tri-mesh, Vertices: 0 Faces: 0\n";

TEST_F(AscImport, ImportsEveryMeshAsWritten)
{
    // Only "red" is registered, so face 0 resolves to it while face 1's "blue" stays unresolved.
    ts_material* red = TsMaterialAllocate("red");
    TsMaterialAdd(red);
    // Five slots for four meshes, so the untouched fifth slot proves the count.
    ts_model* models[5] = {};
    // The four meshes are Box, Wedge, the unnamed two-vertex mesh and the camera's empty mesh; the
    // ambient, light and camera lines produce none.
    ASSERT_EQ(TsFmtASCLoad(Write("scene.asc", kScene).c_str(), models, 5), 4u);
    EXPECT_TRUE(FmtDiag::warnings.empty()) << FmtDiag::warnings[0];

    ts_model* box = models[0];
    EXPECT_STREQ(box->identifier, "Box");
    ASSERT_EQ(box->nvertices, 4);
    ASSERT_EQ(box->nfaces, 2);
    EXPECT_EQ(box->vertices[0].p.v[0], -1.5f);
    // Written as "1e1" in the file, so exponent notation is read.
    EXPECT_EQ(box->vertices[2].p.v[1], 10.0f);
    EXPECT_EQ(box->vertices[2].p.v[2], 2.0f);
    EXPECT_EQ(box->vertices[2].map.v[0], 1.0f);
    EXPECT_EQ(box->vertices[3].map.v[1], 0.25f);
    const ts_face& f0 = box->faces[0];
    EXPECT_EQ(f0.vertices[0], 0);
    EXPECT_EQ(f0.vertices[1], 1);
    EXPECT_EQ(f0.vertices[2], 2);
    // AB:1 BC:0 CA:1 has only BC at 0, which gives the single V1V2 flag; face 1's AB:0 BC:1 CA:0
    // gives V0V1 and V2V0.
    EXPECT_EQ(f0.flags, TS_FACEF_COULD_HIDE_V1V2); // BC is 0: that edge is not drawn
    // Group n sets bit n-1: groups 1 and 3 give 0x1 | 0x4 = 0x5.
    EXPECT_EQ(f0.smoothing, 0x5);                  // groups 1 and 3
    EXPECT_EQ(f0.material, red);
    const ts_face& f1 = box->faces[1];
    EXPECT_EQ(f1.flags, TS_FACEF_COULD_HIDE_V0V1 | TS_FACEF_COULD_HIDE_V2V0);
    EXPECT_EQ(f1.smoothing, 0x1);    // group 17 wraps to bit 0
    EXPECT_EQ(f1.material, nullptr); // "blue" is not registered

    ts_model* wedge = models[1];
    EXPECT_STREQ(wedge->identifier, "Wedge");
    ASSERT_EQ(wedge->nfaces, 1);
    EXPECT_EQ(wedge->faces[0].vertices[0], 2);
    EXPECT_EQ(wedge->faces[0].flags, 0);
    // "2, 0, 5": group 2 sets bit 1, and the 5 after the 0 is never read.
    EXPECT_EQ(wedge->faces[0].smoothing, 0x2);    // the 0 stops the list
    // The wedge's vertex lines carry no U or V.
    EXPECT_EQ(wedge->vertices[1].map.v[0], 0.0f); // missing values are 0

    // A mesh without its own name line takes the last name again.
    EXPECT_STREQ(models[2]->identifier, "Wedge");
    EXPECT_EQ(models[2]->nvertices, 2);
    EXPECT_EQ(models[2]->nfaces, 0);
    // The camera's name line is an object name too: the empty mesh after it takes it.
    EXPECT_STREQ(models[3]->identifier, "Camera01");
    EXPECT_EQ(models[3]->nvertices, 0);
    EXPECT_EQ(models[4], nullptr);
    // Neither registered nor prepared.
    EXPECT_EQ(TsModelCount(NULL), 0u);
    EXPECT_EQ(box->prepared, nullptr);
}

// Each case is a whole file for one model; its check runs on that model, which is then freed.
TEST_F(AscImport, LineRules)
{
    struct Case
    {
        const char* what;
        std::string text;
        void (*check)(ts_model* m);
    };
    const std::string long_name(80, 'n');
    const Case cases[] = {
        {"a mesh without a name line has no identifier",
         "Tri-mesh, Vertices: 1 Faces: 0\nVertex 0: X: 1 Y: 2 Z: 3\n",
         [](ts_model* m) {
             EXPECT_EQ(m->identifier, nullptr);
             EXPECT_EQ(m->vertices[0].p.v[2], 3.0f);
         }},
        {"vertices out of order are passed over",
         "Tri-mesh, Vertices: 3 Faces: 0\nVertex 0: X: 1\nVertex 2: X: 3\nVertex 1: X: 2\n"
         "Vertex 5: X: 9\n",
         [](ts_model* m) {
             // Vertices are taken only in sequence: after 0, "Vertex 2" is not the expected 1 and
             // is passed over, "Vertex 1" is read, and "Vertex 5" comes when 2 is expected, so
             // vertex 2 keeps x = 0.
             EXPECT_EQ(m->vertices[1].p.v[0], 2.0f);
             EXPECT_EQ(m->vertices[2].p.v[0], 0.0f);
         }},
        {"faces out of order and beyond the count are passed over",
         "Tri-mesh, Vertices: 3 Faces: 1\nFace 1: A:0 B:1 C:2 AB:1 BC:1 CA:1\n"
         "Face 0: A:1 B:2 C:0 AB:0 BC:1 CA:1\nFace 1: A:0 B:1 C:2 AB:1 BC:1 CA:1\n",
         [](ts_model* m) {
             // The leading "Face 1" is not the expected 0 and is skipped; "Face 0" gives A:1 and,
             // with AB:0, the V0V1 flag; the last line is past the face count.
             EXPECT_EQ(m->faces[0].vertices[0], 1);
             EXPECT_EQ(m->faces[0].flags, TS_FACEF_COULD_HIDE_V0V1);
         }},
        {"smoothing and material before any face change nothing",
         "Tri-mesh, Vertices: 3 Faces: 1\nSmoothing: 4\nMaterial:\"x\"\n"
         "Face 0: A:0 B:1 C:2 AB:1 BC:1 CA:1\n",
         [](ts_model* m) { EXPECT_EQ(m->faces[0].smoothing, 0); }},
        {"a name longer than 64 characters is cut",
         "Named object: \"" + long_name + "\"\nTri-mesh, Vertices: 0 Faces: 0\n",
         [](ts_model* m) { EXPECT_EQ(std::string(m->identifier), std::string(64, 'n')); }},
        {"the rest of a line over 511 characters is passed over",
         "Tri-mesh, Vertices: 1 Faces: 0\nVertex 0: X: 1" + std::string(600, ' ') +
             "Y: 7\nVertex 0: X: 5\n",
         [](ts_model* m) {
             // The line is cut at 511 characters, so "Y: 7" is lost; the following repeat of
             // vertex 0 is not the expected index, so x stays 1.
             EXPECT_EQ(m->vertices[0].p.v[0], 1.0f);
             EXPECT_EQ(m->vertices[0].p.v[1], 0.0f);
         }},
        {"lines before the first mesh are passed over",
         "Vertex 0: X: 4\nFace 0: A:9 B:9 C:9\nTri-mesh, Vertices: 1 Faces: 0\n",
         [](ts_model* m) { EXPECT_EQ(m->vertices[0].p.v[0], 0.0f); }},
        {"a last line without a line end", "Tri-mesh, Vertices: 1 Faces: 0\r\nVertex 0: X: 6",
         [](ts_model* m) { EXPECT_EQ(m->vertices[0].p.v[0], 6.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ts_model* m = NULL;
        // A single slot and a count of 1 for every case, whatever the text holds.
        ASSERT_EQ(TsFmtASCLoad(Write("rule.asc", c.text).c_str(), &m, 1), 1u);
        c.check(m);
        TsModelFree(m);
        // None of these line rules is worth a warning.
        EXPECT_TRUE(FmtDiag::warnings.empty());
    }
}

// Two named meshes, but room for only one.
TEST_F(AscImport, StopsAtMax)
{
    const std::string two = "Named object: \"a\"\nTri-mesh, Vertices: 1 Faces: 0\n"
                            "Named object: \"b\"\nTri-mesh, Vertices: 1 Faces: 0\n";
    // The resource total is taken first, so the check after freeing shows that stopping at the
    // limit left nothing of mesh "b" allocated.
    size_t before = TsResSizeTotal(v1db.res);
    ts_model* models[2] = {};
    ASSERT_EQ(TsFmtASCLoad(Write("two.asc", two).c_str(), models, 1), 1u);
    EXPECT_STREQ(models[0]->identifier, "a");
    // The slot past max is never written.
    EXPECT_EQ(models[1], nullptr);
    TsModelFree(models[0]);
    EXPECT_EQ(TsResSizeTotal(v1db.res), before);
    // A max of 0 gives 0 models.
    EXPECT_EQ(TsFmtASCLoad(Write("two.asc", two).c_str(), models, 0), 0u);
}

// Numbers are read in the C locale whatever the process's locale is.
TEST_F(AscImport, DecimalCommaLocaleChangesNothing)
{
    // Copied at once, because the string setlocale returns may be overwritten by the next
    // setlocale call.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* comma = NULL;
    // Locale names differ between systems, so several spellings are tried and the first one
    // accepted is kept.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) != NULL) {
            comma = name;
            break;
        }
    }
    if (comma == NULL)
        GTEST_SKIP() << "no de_DE locale installed";
    ts_model* m = NULL;
    uint32_t n = TsFmtASCLoad(
        Write("de.asc", "Tri-mesh, Vertices: 1 Faces: 0\nVertex 0: X: 1.5 Y: -0.25 Z: 2\n").c_str(),
        &m, 1);
    // The locale is restored before any ASSERT, so a failing check cannot leave later tests
    // running with a decimal comma.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_EQ(n, 1u);
    // Under de_DE a locale-following parse would stop at the '.', giving 1 and -0.
    EXPECT_EQ(m->vertices[0].p.v[0], 1.5f);
    EXPECT_EQ(m->vertices[0].p.v[1], -0.25f);
}

// Globals, because the hook is a plain function pointer with no user data to carry them.
ts_material* g_supplied;
std::string g_asked;

void* MaterialHook(const char* name)
{
    g_asked = name;
    return g_supplied;
}

TEST_F(AscImport, UnknownMaterialsGoThroughTheFindHook)
{
    g_supplied = TsMaterialAllocate("supplied");
    TsMaterialFindHook(MaterialHook);
    ts_model* m = NULL;
    // With one slot only Box is loaded; "red" is not registered in this test either, so the hook
    // is asked twice and g_asked keeps the last name, face 1's "blue".
    ASSERT_EQ(TsFmtASCLoad(Write("scene.asc", kScene).c_str(), &m, 1), 1u);
    EXPECT_EQ(g_asked, "blue");
    EXPECT_EQ(m->faces[1].material, g_supplied);
}

TEST_F(AscImport, DamagedFilesAreRefusedWhole)
{
    // A valid mesh comes first, so each refusal must also undo a model that was already built:
    // models[0] stays null and the resource total returns to its start.
    const std::string good_mesh = "Named object: \"ok\"\nTri-mesh, Vertices: 3 Faces: 1\n"
                                  "Face 0: A:0 B:1 C:2 AB:1 BC:1 CA:1\n";
    struct Case
    {
        const char* what;
        std::string tail;
        const char* warning;
    };
    const Case cases[] = {
        {"vertex count over 16 bits", "Tri-mesh, Vertices: 65536 Faces: 0\n", "count of a mesh"},
        {"negative face count", "Tri-mesh, Vertices: 3 Faces: -1\n", "count of a mesh"},
        {"counts missing", "Tri-mesh, Vertices: lots\n", "count of a mesh"},
        {"face beyond the vertices",
         "Tri-mesh, Vertices: 3 Faces: 1\nFace 0: A:0 B:1 C:3 AB:1 BC:1 CA:1\n", "Bad face"},
        {"negative face vertex",
         "Tri-mesh, Vertices: 3 Faces: 1\nFace 0: A:-1 B:1 C:2 AB:1 BC:1 CA:1\n", "Bad face"},
        {"face without its third vertex", "Tri-mesh, Vertices: 3 Faces: 1\nFace 0: A:0 B:1\n",
         "Bad face"},
    };
    size_t before = TsResSizeTotal(v1db.res);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FmtDiag::warnings.clear();
        ts_model* models[3] = {};
        EXPECT_EQ(TsFmtASCLoad(Write("bad.asc", good_mesh + c.tail).c_str(), models, 3), 0u);
        EXPECT_TRUE(Warned(c.warning));
        // The warning also names the file.
        EXPECT_TRUE(Warned("bad.asc"));
        EXPECT_EQ(models[0], nullptr);
        EXPECT_EQ(TsResSizeTotal(v1db.res), before);
    }

    FmtDiag::warnings.clear();
    ts_model* m = NULL;
    std::string missing = (m_dir / "none.asc").string();
    EXPECT_EQ(TsFmtASCLoad(missing.c_str(), &m, 1), 0u);
    // Exactly one warning for an unopenable file, with the fixed open text.
    ASSERT_EQ(FmtDiag::warnings.size(), 1u);
    EXPECT_EQ(FmtDiag::warnings[0], "Warning: Could not open '" + missing + "' for reading");
}

// Cut and altered copies of the scene: each load gives models or refuses, never crashes, and
// leaves nothing behind once its models are freed.
TEST_F(AscImport, CorruptSweep)
{
    const std::string good = kScene;
    size_t before = TsResSizeTotal(v1db.res);
    // A failing ASSERT inside the lambda returns only from that attempt, so the sweep goes on and
    // reports each load that leaked.
    auto attempt = [&](const std::string& text) {
        ts_model* models[5] = {};
        uint32_t n = TsFmtASCLoad(Write("sweep.asc", text).c_str(), models, 5);
        for (uint32_t i = 0; i < n; i++)
            TsModelFree(models[i]);
        // Compared after freeing whatever the load returned, so a partial failure that kept
        // allocations shows here.
        ASSERT_EQ(TsResSizeTotal(v1db.res), before);
    };
    // Every prefix of the scene, from the empty file to one byte short.
    for (size_t cut = 0; cut < good.size(); cut++)
        attempt(good.substr(0, cut));
    for (size_t i = 0; i < good.size(); i++)
        for (char v : {'9', '-', '\0', '"'}) {
            std::string bad = good;
            bad[i] = v;
            attempt(bad);
        }
}

} // namespace
