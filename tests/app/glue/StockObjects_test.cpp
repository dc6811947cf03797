// Stock models against golden tables (each written out here from the shape's description, the half
// sizes as x, y, z), the stock materials (made once, registered, their maps and tables from the
// render engine, copies the caller owns), material and model copies, centring that keeps world
// positions, and the shade table's rows.
#include "app/glue/StockObjects.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/GlueState.h"

#include "GlueSceneFixture.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A golden stock model. Vertices: "x y z" triples separated by ";", where a letter is a half size
// (x, -x, ...) and a number is a co-ordinate. Faces: "a b c" triples separated by ";".
struct Golden
{
    // Kind number passed to CreateStockModel.
    int32_t kind;
    const char* identifier;
    // Flags the whole model must carry.
    uint16_t flags;
    const char* vertices;
    const char* faces;
    // Flags that every face of the model must carry.
    uint8_t faceFlags;
    // Stock material index of each face, -1 for none (empty: all none).
    std::vector<int> materials;
};

// Splits on each separator with getline, so a trailing separator adds no empty part; parts keep
// their spaces, which the stream reads in Positions and Triples skip.
std::vector<std::string> Split(const std::string& text, char by)
{
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string part;
    while (std::getline(s, part, by))
        out.push_back(part);
    return out;
}

// Turns one token into a co-ordinate: x, y or z give that half size, a minus before a letter
// negates it, and anything else goes to stof. With half (1, 2, 3), "-y" gives -2, while "-1" keeps
// its minus for stof because the character after it is a digit.
float Value(const std::string& token, const ts_vector3& half)
{
    std::string t = token;
    float sign = 1;
    if (!t.empty() && t[0] == '-' && t.size() > 1 && std::isalpha(uint8_t(t[1]))) {
        sign = -1;
        t = t.substr(1);
    }
    if (t == "x")
        return sign * half.v[0];
    if (t == "y")
        return sign * half.v[1];
    if (t == "z")
        return sign * half.v[2];
    return std::stof(t);
}

// Builds the expected positions from a golden vertex text, reading three tokens from each ';'
// part.
std::vector<ts_vector3> Positions(const char* text, const ts_vector3& half)
{
    std::vector<ts_vector3> out;
    for (const std::string& triple : Split(text, ';')) {
        std::stringstream s(triple);
        std::string a, b, c;
        s >> a >> b >> c;
        out.push_back(ts_vector3{{Value(a, half), Value(b, half), Value(c, half)}});
    }
    return out;
}

// Reads the expected face index triples, three integers from each ';' part.
std::vector<std::vector<int>> Triples(const char* text)
{
    std::vector<std::vector<int>> out;
    for (const std::string& triple : Split(text, ';')) {
        std::stringstream s(triple);
        int a, b, c;
        s >> a >> b >> c;
        out.push_back({a, b, c});
    }
    return out;
}

// Each plane lists every triangle twice in opposite winding (0 3 2 against 2 3 0), one side with
// stock material 1 and the other with 2. Letter tables scale with the size; the inverted cuboid
// and object highlight use plain numbers, so both runs of the test expect the same positions for
// them.
const Golden kGolden[] = {
    {3,
     "POINT",
     0x80,
     "-x y z; x y z; -x -y z; x -y z; -x y -z; x y -z; -x -y -z; x -y -z",
     "0 7 2; 4 3 6; 2 5 7; 6 1 3",
     6,
     {0, 0, 0, 0}},
    {5,
     "X PLANE",
     0x80,
     "0 y -z; 0 -y -z; 0 -y z; 0 y z",
     "0 3 2; 1 0 2; 2 3 0; 1 2 0",
     0,
     {1, 1, 2, 2}},
    {6,
     "Y PLANE",
     0x80,
     "-x 0 -z; x 0 -z; x 0 z; -x 0 z",
     "0 3 2; 1 0 2; 2 3 0; 1 2 0",
     0,
     {1, 1, 2, 2}},
    {7,
     "Z PLANE",
     0x80,
     "x y 0; x -y 0; -x -y 0; -x y 0",
     "0 3 2; 1 0 2; 2 3 0; 1 2 0",
     0,
     {1, 1, 2, 2}},
    {8,
     "INVERTED CUBOID",
     0x80,
     "-1 1 1; 1 1 1; 1 -1 1; -1 -1 1; 1 1 1; 1 1 -1; 1 -1 -1; 1 -1 1; 1 1 -1; -1 1 -1; "
     "-1 -1 -1; 1 -1 -1; -1 1 -1; -1 1 1; -1 -1 1; -1 -1 -1; -1 1 -1; 1 1 -1; 1 1 1; -1 1 1; "
     "-1 -1 -1; 1 -1 -1; 1 -1 1; -1 -1 1",
     "0 1 3; 1 2 3; 4 5 7; 7 5 6; 8 9 11; 10 11 9; 12 13 15; 13 14 15; 16 17 19; 17 18 19; "
     "20 23 21; 21 23 22",
     0,
     {}},
    {9,
     "OBJECT HIGHLIGHT",
     0x80,
     "-0.5 0.5 -0.5; -0.5 0.5 -0.25; -0.5 0.5 0.25; -0.5 0.5 0.5; -0.25 0.5 0.5; 0.25 0.5 0.5; "
     "0.5 0.5 0.5; 0.5 0.5 0.25; 0.5 0.5 -0.25; 0.5 0.5 -0.5; 0.25 0.5 -0.5; -0.25 0.5 -0.5; "
     "-0.5 0.25 -0.5; -0.5 0.25 0.5; 0.5 0.25 0.5; 0.5 0.25 -0.5; -0.5 -0.25 -0.5; "
     "-0.5 -0.25 0.5; 0.5 -0.25 0.5; 0.5 -0.25 -0.5; -0.5 -0.5 -0.5; -0.5 -0.5 -0.25; "
     "-0.5 -0.5 0.25; -0.5 -0.5 0.5; -0.25 -0.5 0.5; 0.25 -0.5 0.5; 0.5 -0.5 0.5; "
     "0.5 -0.5 0.25; 0.5 -0.5 -0.25; 0.5 -0.5 -0.5; 0.25 -0.5 -0.5; -0.25 -0.5 -0.5",
     "1 11 0; 4 2 3; 7 5 6; 10 8 9; 12 11 0; 13 4 3; 5 14 6; 10 15 9; 31 16 20; 24 17 23; "
     "18 25 26; 19 30 29; 21 31 20; 24 22 23; 27 25 26; 30 28 29",
     1,
     {}},
    {11,
     "CUBIOD",
     0x80,
     "-x y -z; -x y z; x y z; x y -z; -x -y -z; -x -y z; x -y z; x -y -z",
     "1 3 0; 3 1 2; 7 5 4; 5 7 6; 0 5 1; 5 0 4; 1 6 2; 6 1 5; 2 7 3; 7 2 6; 3 4 0; 4 3 7",
     1,
     {}},
};

// Scene fixture with helpers that build palettes and collect world-space vertices for the tests
// below.
class StockObjectsTest : public GlueSceneTest
{
protected:
    // Builds a palette one pixel wide with one row per colour, entry i set at column 0, row i.
    ts_pixelmap* Palette(uint8_t type, const std::vector<uint32_t>& colours)
    {
        ts_pixelmap* pal = Own(TsPixelmapAllocate(type, 1, uint16_t(colours.size()), nullptr, 0));
        for (size_t i = 0; i < colours.size(); i++)
            TsPixelmapPixelSet(pal, 0, int32_t(i), colours[i]);
        return pal;
    }

    // Every vertex of every model below root, in root's space.
    static std::vector<ts_vector3> WorldVertices(ts_actor* root)
    {
        std::vector<ts_vector3> out;
        std::vector<ts_actor*> todo = {root};
        // Walks the tree depth first with an explicit stack, so the order depends only on the tree
        // and two lists taken before and after centring can be compared entry by entry.
        while (!todo.empty()) {
            ts_actor* a = todo.back();
            todo.pop_back();
            if (a->model != nullptr) {
                ts_matrix34 m;
                // The matrix from this actor to root turns its model co-ordinates into root's
                // space.
                TsActorToActorMatrix34(&m, a, root);
                for (int i = 0; i < a->model->nvertices; i++) {
                    ts_vector3 w;
                    TsMatrix34ApplyP(&w, &a->model->vertices[i].p, &m);
                    out.push_back(w);
                }
            }
            for (ts_actor* c = a->children; c != nullptr; c = c->next)
                todo.push_back(c);
        }
        return out;
    }
};

// Compares two vertex lists index by index with a 1e-5 tolerance per axis, since moving vertices
// and placements can round differently from the original values.
void ExpectNear(const std::vector<ts_vector3>& a, const std::vector<ts_vector3>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++)
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(a[i].v[k], b[i].v[k], 1e-5) << "vertex " << i << " axis " << k;
}

} // namespace

TEST_F(StockObjectsTest, BuiltKindsMatchTheirGoldenTables)
{
    const ts_vector3 size = {{2, 4, 6}};
    for (const Golden& g : kGolden) {
        // Each kind is built twice: with size (2, 4, 6), whose halves are (1, 2, 3), and with a
        // null size, which must give the unit shape with halves of 0.5.
        for (const ts_vector3* s : {&size, static_cast<const ts_vector3*>(nullptr)}) {
            SCOPED_TRACE(g.identifier + std::string(s != nullptr ? " sized" : " unit"));
            const ts_vector3 half = s != nullptr ? ts_vector3{{1, 2, 3}} : ts_vector3{{.5, .5, .5}};
            ts_model* m = Own(CreateStockModel(g.kind, nullptr, s, nullptr));
            ASSERT_NE(m, nullptr);
            EXPECT_STREQ(m->identifier, g.identifier);
            EXPECT_EQ(m->flags, g.flags);
            const std::vector<ts_vector3> want = Positions(g.vertices, half);
            ASSERT_EQ(m->nvertices, want.size());
            for (size_t i = 0; i < want.size(); i++) {
                for (int k = 0; k < 3; k++)
                    EXPECT_EQ(m->vertices[i].p.v[k], want[i].v[k]) << "vertex " << i;
                // Only u of each vertex's map co-ordinate is checked, and it must be zero.
                EXPECT_EQ(m->vertices[i].map.v[0], 0.0f);
            }
            const std::vector<std::vector<int>> faces = Triples(g.faces);
            ASSERT_EQ(m->nfaces, faces.size());
            for (size_t f = 0; f < faces.size(); f++) {
                for (int k = 0; k < 3; k++)
                    EXPECT_EQ(m->faces[f].vertices[k], faces[f][size_t(k)]) << "face " << f;
                EXPECT_EQ(m->faces[f].flags, g.faceFlags) << "face " << f;
                // An empty material list means no face has one; otherwise the entry is a stock
                // index, compared with the shared material GetStockMaterial gives for a second
                // argument of 1.
                const int stock = g.materials.empty() ? -1 : g.materials[f];
                EXPECT_EQ(m->faces[f].material,
                          stock < 0 ? nullptr : GetStockMaterial(uint32_t(stock), 1))
                    << "face " << f;
            }
            // TsModelRemove gives null here, which shows the stock model was never added to the
            // registry.
            EXPECT_FALSE(TsModelRemove(m) != nullptr) << "stock models are not registered";
        }
    }
}

TEST_F(StockObjectsTest, CubicVolumeIsATwoSidedGridCubeWithItsMapScaledByTheFirstFloat)
{
    // Eight cube corners followed by four repeats of corners 0, 4, 1 and 5, which get map
    // co-ordinates of their own in kMaps.
    const char* kVertices = "1 -1 -1; -1 -1 -1; -1 1 -1; 1 1 -1; 1 -1 1; -1 -1 1; -1 1 1; 1 1 1; "
                            "1 -1 -1; 1 -1 1; -1 -1 -1; -1 -1 1";
    const float kMaps[12][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 1}, {0, 1},
                                {0, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 1}, {1, 0}};
    const std::vector<std::vector<int>> kFaces = Triples(
        "0 3 1; 1 3 2; 3 7 2; 2 7 6; 6 7 4; 6 4 5; 0 5 4; 1 5 0; 9 7 8; 8 7 3; 11 2 6; 11 10 2");
    const ts_vector3 size = {{8, 8, 8}};
    // With the scale, both u and v are multiplied by its first float, so vertex 0's map (1, 0)
    // becomes (10, 0); the zero second and third entries do not shrink v.
    const float scale[3] = {10, 0, 0};
    for (const float* mapScale : {static_cast<const float*>(nullptr), scale}) {
        SCOPED_TRACE(mapScale != nullptr ? "scaled" : "as listed");
        ts_model* m = Own(CreateStockModel(kStockCubicVolume, nullptr, &size, mapScale));
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->identifier, "CUBIC VOLUME");
        EXPECT_EQ(m->flags, 0x81);
        // The table holds only numbers, so the expected positions are the corners of a cube of
        // half size 1, and the model must ignore the size (8, 8, 8).
        const std::vector<ts_vector3> want = Positions(kVertices, size);
        ASSERT_EQ(m->nvertices, 12);
        for (int i = 0; i < 12; i++)
            for (int k = 0; k < 3; k++) {
                EXPECT_EQ(m->vertices[i].p.v[k], want[size_t(i)].v[k]) << "size is ignored";
                if (k < 2) {
                    EXPECT_EQ(m->vertices[i].map.v[k],
                              kMaps[i][k] * (mapScale != nullptr ? 10.0f : 1.0f));
                }
            }
        // Faces 0 to 11 use the red grid; faces 12 to 23 repeat them with the first two vertices
        // swapped, reversing the winding, and use the yellow grid.
        ASSERT_EQ(m->nfaces, 24);
        for (int f = 0; f < 12; f++) {
            const ts_face& out = m->faces[f];
            const ts_face& in = m->faces[12 + f];
            EXPECT_EQ(out.vertices[0], kFaces[size_t(f)][0]);
            EXPECT_EQ(out.vertices[1], kFaces[size_t(f)][1]);
            EXPECT_EQ(out.vertices[2], kFaces[size_t(f)][2]);
            EXPECT_EQ(in.vertices[0], out.vertices[1]);
            EXPECT_EQ(in.vertices[1], out.vertices[0]);
            EXPECT_EQ(in.vertices[2], out.vertices[2]);
            EXPECT_EQ(out.material, GetStockMaterial(kStockRedGrid, 1));
            EXPECT_EQ(in.material, GetStockMaterial(kStockYellowGrid, 1));
        }
    }
}

TEST_F(StockObjectsTest, LoadedAndUnknownKindsWithoutStartUpGiveNull)
{
    // Kinds 0, 1, 2 and 10 are the file-backed markers of the next test; no start-up has loaded
    // them here, so they give null like the unknown kinds.
    for (int32_t kind : {0, 1, 2, 10, 12, 13, -1, 1000})
        EXPECT_EQ(CreateStockModel(kind, nullptr, nullptr, nullptr), nullptr) << kind;
}

TEST_F(StockObjectsTest, LoadedKindsAreTheSharedStartUpModels)
{
    const std::string res = std::string(TRELLIK_SOURCE_DIR) + "/res";
    // Points the engine's path at res so InitTesseraLayer finds the stock model files; the setter
    // is expected to return 0.
    ASSERT_EQ(TsSystemConfigSetString(TS_TOKEN_TESSERA_PATH_STR, res.c_str()), 0u);
    ASSERT_EQ(InitTesseraLayer(), 1);
    const ts_vector3 size = {{3, 3, 3}};
    const float scale = 5;
    struct Case
    {
        int32_t kind;
        StockModelFile file;
    };
    const Case kCases[] = {{0, StockModelFile::Eagle},
                           {1, StockModelFile::LightBox},
                           {2, StockModelFile::Camera},
                           {10, StockModelFile::Sphere}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        // The shared model start-up stored in the glue state, indexed by the StockModelFile value.
        ts_model* shared = TheGlueState().stockModels[size_t(c.file)];
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(CreateStockModel(c.kind, nullptr, nullptr, nullptr), shared);
        // A size and a map scale change nothing for these kinds.
        EXPECT_EQ(CreateStockModel(c.kind, nullptr, &size, &scale), shared)
            << "returned as it is, never copied or sized";
    }
}

TEST_F(StockObjectsTest, PointMarkerChangesTheSharedRedMaterialForEveryUser)
{
    // Fetched first so the test can show that the same pointer is kept while its flags change.
    ts_material* red = GetStockMaterial(kStockRed, 1);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->flags & 0x4, 0x4u);
    EXPECT_NE(red->flags, 0x3800u);
    // Building the point marker rewrites the flags of the shared red material, so every face that
    // uses it sees the new value.
    Own(CreateStockModel(kStockPoint, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetStockMaterial(kStockRed, 1), red);
    EXPECT_EQ(red->flags, 0x3800u);
}

TEST_F(StockObjectsTest, StockMaterialsAreMadeOnceAndRegistered)
{
    struct Case
    {
        uint32_t index;
        const char* identifier;
        uint32_t colour;
        float ka, kd, ks, power;
    };
    // A fresh engine material supplies the default ka, kd, ks, power and flags that green, blue
    // and white keep; it is freed at the end.
    ts_material* defaults = TsMaterialAllocate("defaults");
    // Indices 6 and 7 share one identifier yet differ in colour.
    const Case kCases[] = {
        {0, "__INTERNAL_RED_STOCK_MATERIAL", 0xFF0000, 1.0f, 0.2f, 0.8f, 20.0f},
        {1, "__INTERNAL_GREEN_STOCK_MATERIAL", 0x00FF00, defaults->ka, defaults->kd, defaults->ks,
         defaults->power},
        {2, "__INTERNAL_BLUE_STOCK_MATERIAL", 0x0000FF, defaults->ka, defaults->kd, defaults->ks,
         defaults->power},
        {3, "__INTERNAL_WHITE_STOCK_MATERIAL", 0xFFFFFF, defaults->ka, defaults->kd, defaults->ks,
         defaults->power},
        {6, "__INTERNAL_HIGHLIGHT_STOCK_MATERIAL", 0x00C800, 0.2f, 0.7f, 0.1f, 20.0f},
        {7, "__INTERNAL_HIGHLIGHT_STOCK_MATERIAL", 0x00FF00, 0.2f, 0.7f, 0.1f, 20.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.index);
        ts_material* m = GetStockMaterial(c.index, 1);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(GetStockMaterial(c.index, 1), m) << "made once";
        EXPECT_STREQ(m->identifier, c.identifier);
        EXPECT_EQ(m->colour, c.colour);
        EXPECT_EQ(m->ka, c.ka);
        EXPECT_EQ(m->kd, c.kd);
        EXPECT_EQ(m->ks, c.ks);
        EXPECT_EQ(m->power, c.power);
        // Only the four plain colours are expected to hold the default flags with 0x4 added.
        if (c.index < 4) {
            EXPECT_EQ(m->flags, defaults->flags | 0x4);
        }
        // Each identifier is found in the registry, so the stock materials are registered on
        // creation.
        EXPECT_NE(TsMaterialFind(c.identifier), nullptr);
    }
    EXPECT_NE(GetStockMaterial(6, 1), GetStockMaterial(7, 1)) << "one name, two materials";
    // Index 8 is past the table and gives null both as a shared material and as a copy.
    EXPECT_EQ(GetStockMaterial(8, 1), nullptr);
    EXPECT_EQ(GetStockMaterial(8, 0), nullptr);
    TsMaterialFree(defaults);
}

TEST_F(StockObjectsTest, GridAndHighlightMaterialsTakeTheRenderEnginesTablesAndRegisteredMaps)
{
    // The shade table and palette are handed over through the fixture's queries before any grid
    // material is made, because a stock material is built once and keeps what it got then.
    ts_pixelmap* shade = Own(TsPixelmapAllocate(TS_PMT_RGB_565, 256, 32, nullptr, 0));
    ts_pixelmap* palette = Palette(TS_PMT_RGBX_888, {0, 0xFFFFFF});
    ts_pixelmap* red = Own(TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, nullptr, 0));
    // Registered under "RedGrid" so the red grid material picks it up by name; nothing is
    // registered as "YellowGrid".
    red->identifier = "RedGrid";
    TsMapAdd(red);
    queries.shadeTable = shade;
    queries.palette = palette;
    bool hookCalled = false;
    // Only a captureless lambda converts to a function pointer, so the flag is reached through a
    // static pointer instead of a capture.
    static bool* s_hook = &hookCalled;
    // The hook only records that it was called and finds nothing.
    TsMapFindHook([](const char*) -> void* {
        *s_hook = true;
        return nullptr;
    });

    ts_material* redGrid = GetStockMaterial(kStockRedGrid, 1);
    ts_material* yellowGrid = GetStockMaterial(kStockYellowGrid, 1);
    ts_material* highlight = GetStockMaterial(kStockHighlight, 1);
    ts_material* box = GetStockMaterial(kStockObjectBox, 1);
    EXPECT_EQ(redGrid->colour_map, red);
    EXPECT_EQ(yellowGrid->colour_map, nullptr) << "no \"YellowGrid\" map is registered";
    EXPECT_FALSE(hookCalled) << "the registry's find hook is not asked";
    EXPECT_EQ(redGrid->index_shade, shade);
    // Both grids share one set of flags, while the highlight and box materials take the palette as
    // their colour map and clear the index range, blend and user fields.
    EXPECT_EQ(redGrid->flags, 0x25u);
    EXPECT_EQ(yellowGrid->flags, 0x25u);
    for (ts_material* m : {highlight, box}) {
        EXPECT_EQ(m->index_shade, shade);
        EXPECT_EQ(m->colour_map, palette);
        EXPECT_EQ(m->index_base, 0);
        EXPECT_EQ(m->index_range, 0);
        EXPECT_EQ(m->index_blend, nullptr);
        EXPECT_EQ(m->user, nullptr);
    }
    EXPECT_EQ(highlight->flags, 0x2005u);
    EXPECT_EQ(box->flags, 0x3004u);

    // On an 8-bit screen there is no shade table, and the materials have none.
    TheGlueState().stockMaterials[kStockHighlight] = nullptr; // made again
    // With no shade table answered, the remade highlight material has none either.
    queries.shadeTable = nullptr;
    EXPECT_EQ(GetStockMaterial(kStockHighlight, 1)->index_shade, nullptr);
    // The hook and the map are removed so later tests start without them.
    TsMapFindHook(nullptr);
    TsMapRemove(red);
}

TEST_F(StockObjectsTest, UnsharedCopiesAreEngineMaterialsTheCallerFrees)
{
    ts_material* stock = GetStockMaterial(kStockRed, 1);
    // A second argument of 0 gives a new copy on each call instead of the shared material.
    ts_material* a = GetStockMaterial(kStockRed, 0);
    ts_material* b = GetStockMaterial(kStockRed, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, stock);
    EXPECT_NE(a, b);
    EXPECT_STREQ(a->identifier, stock->identifier);
    // The copy's identifier is its own string, allocated as a child resource of the copy.
    EXPECT_NE(a->identifier, stock->identifier);
    EXPECT_TRUE(TsResIsChild(a, a->identifier));
    EXPECT_EQ(a->colour, 0xFF0000u);
    EXPECT_EQ(a->flags, stock->flags);
    // Removing an unregistered material gives null.
    EXPECT_EQ(TsMaterialRemove(a), nullptr) << "copies are not registered";
    TsMaterialFree(a);
    TsMaterialFree(b);
}

TEST_F(StockObjectsTest, CopyMaterialPropertiesCopiesTheListedFieldsOnly)
{
    ts_material* src = TsMaterialAllocate("source");
    ts_material* dst = TsMaterialAllocate("target");
    ts_pixelmap* map = Own(TsPixelmapAllocate(TS_PMT_INDEX_8, 2, 2, nullptr, 0));
    int user = 0;
    src->flags = 0x1234;
    src->ka = 0.5f;
    src->kd = 0.25f;
    src->ks = 0.125f;
    src->power = 7;
    src->colour = 0x123456;
    src->index_base = 10;
    src->index_range = 20;
    src->index_shade = map;
    src->index_blend = map;
    src->colour_map = map;
    TsMatrix23Translate(&src->map_transform, 3, 4);
    src->user = &user;
    src->opacity = 17;
    src->fog_min = 9;
    src->subdivide_tolerance = 33;
    // Recorded before the copy to show that opacity is left as it was.
    const uint8_t opacity = dst->opacity;
    EXPECT_EQ(CopyMaterialProperties(dst, src), dst);
    EXPECT_EQ(dst->flags, 0x1234u);
    // The four floats are compared as one sum; each is an exact binary fraction, so 0.5 + 0.25 +
    // 0.125 + 7 is exactly 7.875.
    EXPECT_EQ(dst->ka + dst->kd + dst->ks + dst->power, 0.5f + 0.25f + 0.125f + 7);
    EXPECT_EQ(dst->colour, 0x123456u);
    EXPECT_EQ(dst->index_base + dst->index_range, 30);
    EXPECT_EQ(dst->index_shade, map);
    EXPECT_EQ(dst->index_blend, map);
    EXPECT_EQ(dst->colour_map, map);
    // Translation (3, 4) sits in the bottom row of the 2x3 matrix, so m[2][1] holding 4 shows the
    // transform was copied.
    EXPECT_EQ(dst->map_transform.m[2][1], 4.0f);
    EXPECT_EQ(dst->user, &user);
    EXPECT_EQ(dst->opacity, opacity);
    // Fog and subdivide tolerance are outside the copied set and keep the target's values.
    EXPECT_NE(dst->fog_min, 9.0f);
    EXPECT_NE(dst->subdivide_tolerance, 33);
    // The name is copied into a new string owned by the target, not shared with the source.
    EXPECT_STREQ(dst->identifier, "source");
    EXPECT_TRUE(TsResIsChild(dst, dst->identifier));

    // A null source identifier leaves the target with a null identifier.
    src->identifier = nullptr;
    CopyMaterialProperties(dst, src);
    EXPECT_EQ(dst->identifier, nullptr);
    // A null target or a null source gives null.
    EXPECT_EQ(CopyMaterialProperties(nullptr, src), nullptr);
    EXPECT_EQ(CopyMaterialProperties(dst, nullptr), nullptr);
    TsMaterialFree(src);
    TsMaterialFree(dst);
}

TEST_F(StockObjectsTest, DuplicateModelIsAnIndependentCopy)
{
    ts_model* src = Own(CreateStockModel(kStockCuboid, nullptr, nullptr, nullptr));
    // Sets fields to values a fresh stock cuboid does not hold, so the copy can only match them by
    // copying.
    src->pivot = ts_vector3{{1, 2, 3}};
    src->crease_angle = 99;
    src->radius = 5;
    src->bounds.max = ts_vector3{{4, 5, 6}};
    src->vertices[3].map = ts_vector2{{0.25f, 0.75f}};
    src->vertices[3].normal = ts_vector3{{0, 0, 1}};
    src->faces[2].smoothing = 8;
    ts_model* copy = Own(DuplicateModel(src));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->identifier, "CUBIOD");
    EXPECT_NE(copy->identifier, src->identifier);
    EXPECT_EQ(copy->nvertices, src->nvertices);
    EXPECT_EQ(copy->nfaces, src->nfaces);
    EXPECT_EQ(copy->flags, src->flags);
    EXPECT_EQ(copy->pivot.v[2], 3.0f);
    EXPECT_EQ(copy->crease_angle, 99);
    EXPECT_EQ(copy->radius, 5.0f);
    EXPECT_EQ(copy->bounds.max.v[1], 5.0f);
    EXPECT_EQ(copy->vertices[3].map.v[1], 0.75f);
    // Normals stay zero in the copy, while map co-ordinates and face smoothing are carried over,
    // and the prepared pointer starts null.
    EXPECT_EQ(copy->vertices[3].normal.v[2], 0.0f) << "normals are not copied";
    EXPECT_EQ(copy->faces[2].smoothing, 8);
    EXPECT_EQ(copy->prepared, nullptr);
    // Writing into the copy leaves the source unchanged, so the vertex and face arrays are
    // separate.
    copy->vertices[0].p.v[0] = 100;
    copy->faces[0].vertices[0] = 7;
    EXPECT_NE(src->vertices[0].p.v[0], 100.0f);
    EXPECT_NE(src->faces[0].vertices[0], 7);

    // Failures are cleared first so the check sees only the report from the null call, and again
    // after so that report is not left for later checks.
    GlueDiag::failures.clear();
    EXPECT_EQ(DuplicateModel(nullptr), nullptr);
    EXPECT_FALSE(Failures().empty()) << "a null model is a caller error";
    GlueDiag::failures.clear();
}

TEST_F(StockObjectsTest, CopyModelContentsMakesTheTargetACopyInPlace)
{
    ts_model* src = Own(CreateStockModel(kStockCuboid, nullptr, nullptr, nullptr));
    // The target either already has the source's 8 vertices and 12 faces or only 3 and 1, so the
    // copy has to work both with and without resizing.
    for (bool sameCounts : {true, false}) {
        SCOPED_TRACE(sameCounts ? "same counts" : "other counts");
        ts_model* dst = Own(sameCounts ? DuplicateModel(src) : TsModelAllocate("old", 3, 1));
        // Poisons a vertex so a copy that skipped the vertex array would show.
        dst->vertices[0].p = ts_vector3{{9, 9, 9}};
        EXPECT_EQ(CopyModelContents(dst, src), dst);
        EXPECT_STREQ(dst->identifier, "CUBIOD");
        ASSERT_EQ(dst->nvertices, 8);
        ASSERT_EQ(dst->nfaces, 12);
        for (int i = 0; i < 8; i++)
            for (int k = 0; k < 3; k++)
                EXPECT_EQ(dst->vertices[i].p.v[k], src->vertices[i].p.v[k]);
        for (int f = 0; f < 12; f++)
            EXPECT_EQ(dst->faces[f].vertices[1], src->faces[f].vertices[1]);
        // After any resizing, the arrays are still engine resources of the face and vertex
        // classes.
        EXPECT_EQ(TsResClass(dst->faces), TS_MEMORY_FACES);
        EXPECT_EQ(TsResClass(dst->vertices), TS_MEMORY_VERTICES);
    }
}

TEST_F(StockObjectsTest, CentringChangesNothingWithoutAModelWithFaces)
{
    ts_actor* bare = Actor("bare");
    // An actor with an offset and no model must come through centring untouched.
    bare->t.t.mat.m[3][0] = 4;
    CentreActorModel(bare);
    EXPECT_EQ(bare->t.t.mat.m[3][0], 4.0f);

    ts_actor* empty = Actor("empty");
    // Vertices but no faces: centring must leave the vertices, this actor's placement and its
    // child's placement alone, and report no warning.
    ts_model* noFaces = Own(TsModelAllocate("nofaces", 3, 0));
    noFaces->vertices[1].p = ts_vector3{{8, 8, 8}};
    empty->model = noFaces;
    ts_actor* child = Actor("child", empty);
    child->t.t.mat.m[3][1] = 2;
    CentreActorTreeModels(empty);
    EXPECT_EQ(noFaces->vertices[1].p.v[0], 8.0f);
    EXPECT_EQ(empty->t.t.mat.m[3][0], 0.0f);
    EXPECT_EQ(child->t.t.mat.m[3][1], 2.0f);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(StockObjectsTest, CentringKeepsEveryModelInItsWorldPlace)
{
    const ts_vector3 size = {{2, 2, 2}};
    ts_actor* world = Actor("world");
    ts_actor* root = Actor("root", world);
    root->type = TS_ACTOR_MODEL;
    // Size 2 gives halves of 1, so the cuboid spans -1 to 1 in x; moved by 10 it spans 9 to 11.
    root->model = Own(CreateStockModel(kStockCuboid, nullptr, &size, nullptr));
    for (int i = 0; i < root->model->nvertices; i++)
        root->model->vertices[i].p.v[0] += 10; // bounds centre (10, 0, 0)
    // A rotation and a translation make the root's placement more than a plain shift, so centring
    // has to carry the move through it to keep world positions.
    TsMatrix34RotateZ(&root->t.t.mat, 8192);
    TsMatrix34PostTranslate(&root->t.t.mat, 1, 2, 3);

    ts_actor* child = Actor("child", root);
    child->type = TS_ACTOR_MODEL;
    // An identity placement forces centring to change the placement type so it can hold the move.
    child->t.type = TS_TRANSFORM_IDENTITY;
    child->model = Own(CreateStockModel(kStockCuboid, nullptr, &size, nullptr));
    for (int i = 0; i < child->model->nvertices; i++)
        child->model->vertices[i].p.v[1] -= 6;
    ts_actor* grandchild = Actor("grandchild", child);
    grandchild->type = TS_ACTOR_MODEL;
    // The highlight shape is built from plain numbers around the origin, below a child whose
    // placement changes.
    grandchild->model = Own(CreateStockModel(kStockObjectHighlight, nullptr, nullptr, nullptr));
    for (ts_actor* a : {root, child, grandchild})
        TsModelAdd(a->model);

    // World positions are collected from the actor above root, so a change in root's own placement
    // counts.
    const std::vector<ts_vector3> before = WorldVertices(world);
    CentreActorTreeModels(root);
    ExpectNear(WorldVertices(world), before);
    // A bounds minimum of 9 in x is the extent before centring; vertex 0 moved by -10, from 9 to
    // -1.
    EXPECT_NEAR(root->model->bounds.min.v[0], 9, 1e-6) << "bounds refreshed before the move";
    EXPECT_NEAR(root->model->vertices[0].p.v[0], -1, 1e-6);
    EXPECT_EQ(child->t.type, TS_TRANSFORM_TRANSLATION) << "an identity placement can hold a move";
}

TEST_F(StockObjectsTest, ShadeTableRampsEachPaletteColourFromBlackToWhite)
{
    const std::vector<uint32_t> colours = {0x000000, 0xFFFFFF, 0x808080, 0xFF8040, 0x10F0C8};
    auto pack = [](uint32_t r, uint32_t g, uint32_t b) {
        // Packs 8-bit channels into RGB 565: blue's top five bits in bits 0 to 4, green's top six
        // in 5 to 10, red's top five in 11 to 15. For 0xFF8040, red 255 gives 0xF800, green 128
        // gives 0x400 and blue 64 gives 0x8, so the result is 0xFC08.
        return ((b >> 3) & 0x1F) | ((g << 3) & 0x7E0) | ((r << 8) & 0xF800);
    };
    for (uint8_t type : {uint8_t(TS_PMT_RGBX_888), uint8_t(TS_PMT_RGBA_8888)}) {
        SCOPED_TRACE(int(type));
        std::vector<uint32_t> withAlpha;
        // RGBA entries get full alpha; the expected rows are the same for both types, so alpha
        // must not reach the table.
        for (uint32_t c : colours)
            withAlpha.push_back(type == TS_PMT_RGBA_8888 ? (c | 0xFF000000u) : c);
        ts_pixelmap* table = Own(MakeShadeTable(Palette(type, withAlpha), 32));
        ASSERT_NE(table, nullptr);
        EXPECT_STREQ(table->identifier, "Shade Table");
        EXPECT_EQ(table->type, TS_PMT_RGB_565);
        // One column per palette entry and one row per requested shade.
        EXPECT_EQ(table->width, colours.size());
        EXPECT_EQ(table->height, 32);
        for (size_t i = 0; i < colours.size(); i++) {
            const uint32_t r = colours[i] >> 16, g = (colours[i] >> 8) & 0xFF,
                           b = colours[i] & 0xFF;
            auto at = [&](int row) { return TsPixelmapPixelGet(table, int32_t(i), row); };
            // Rows whose factors are exact: t = 0, 0.375 (half the ramp up), 0.75 (the colour
            // itself), 0.875 (half way to white) and 31/32 (seven eighths of the way).
            EXPECT_EQ(at(0), 0u);
            // Row 12 halves each channel with integer division, so 0xFF8040 expects (127, 64, 32).
            EXPECT_EQ(at(12), pack(r / 2, g / 2, b / 2));
            EXPECT_EQ(at(24), pack(r, g, b));
            // Moves a channel by fraction f from its value towards 255, truncating; blue 64 at 0.5
            // gives 159, while red 255 stays 255.
            auto towards = [](uint32_t c, double f) { return uint32_t((1 - f) * c + f * 255); };
            EXPECT_EQ(at(28), pack(towards(r, 0.5), towards(g, 0.5), towards(b, 0.5)));
            EXPECT_EQ(at(31), pack(towards(r, 0.875), towards(g, 0.875), towards(b, 0.875)));
        }
    }
}

TEST_F(StockObjectsTest, ShadeTableNeedsAPaletteOfThirtyTwoBitEntries)
{
    // A null palette, 16-bit or 24-bit entries, and zero rows each give null.
    EXPECT_EQ(MakeShadeTable(nullptr, 32), nullptr);
    EXPECT_EQ(MakeShadeTable(Palette(TS_PMT_RGB_565, {0xFFFF, 0}), 32), nullptr);
    EXPECT_EQ(MakeShadeTable(Palette(TS_PMT_RGB_888, {0xFFFFFF}), 32), nullptr);
    EXPECT_EQ(MakeShadeTable(Palette(TS_PMT_RGBX_888, {0xFFFFFF}), 0), nullptr);
}
