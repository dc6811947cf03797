// The stock model files of res/: small shapes of our own, built here and saved by the engine.
//
// The test checks that the committed files hold exactly the shapes built below. To make the files
// again after changing a shape, run this test with TRELLIK_WRITE_STOCK_MODELS set to a folder
// (for example the res/ folder of the source tree); the files are written there first.
#include "app/glue/EngineLayer.h"

#include "GlueEngineFixture.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Shape
{
    std::vector<ts_vector3> vertices;
    std::vector<std::array<uint16_t, 3>> faces;
};

void AddBox(Shape* s, float x0, float y0, float z0, float x1, float y1, float z1)
{
    const uint16_t b = uint16_t(s->vertices.size());
    for (int i = 0; i < 8; i++)
        s->vertices.push_back({{(i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0}});
    // Two triangles per side, wound counter-clockwise seen from outside.
    static const uint16_t kSides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                          {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : kSides) {
        s->faces.push_back({uint16_t(b + q[0]), uint16_t(b + q[1]), uint16_t(b + q[2])});
        s->faces.push_back({uint16_t(b + q[0]), uint16_t(b + q[2]), uint16_t(b + q[3])});
    }
}

// A bird seen from above, nose towards -z, with a fin: the marker of an actor without a model.
Shape Eagle()
{
    Shape s;
    s.vertices = {
        {{0, 0, -1}}, {{-1, 0, 0.5f}}, {{0, 0, 0.25f}}, {{1, 0, 0.5f}}, {{0, 0.3f, 0.4f}}};
    s.faces = {{0, 1, 2}, {0, 2, 3}, {0, 2, 1}, {0, 3, 2}, {0, 4, 2}, {0, 2, 4}};
    return s;
}

// A small cube: the marker of a light.
Shape LightBox()
{
    Shape s;
    AddBox(&s, -0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f);
    return s;
}

// A box with a lens opening towards -z: the marker of a camera.
Shape Camera()
{
    Shape s;
    AddBox(&s, -0.3f, -0.2f, -0.1f, 0.3f, 0.2f, 0.5f);
    const uint16_t apex = uint16_t(s.vertices.size());
    s.vertices.push_back({{0, 0, -0.1f}});
    s.vertices.push_back({{-0.25f, -0.2f, -0.5f}});
    s.vertices.push_back({{0.25f, -0.2f, -0.5f}});
    s.vertices.push_back({{0.25f, 0.2f, -0.5f}});
    s.vertices.push_back({{-0.25f, 0.2f, -0.5f}});
    for (uint16_t i = 0; i < 4; i++)
        s.faces.push_back({apex, uint16_t(apex + 1 + (i + 1) % 4), uint16_t(apex + 1 + i)});
    return s;
}

// A unit sphere: an icosahedron with each triangle cut in four.
Shape Sphere()
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<ts_vector3> v = {{{-1, t, 0}}, {{1, t, 0}}, {{-1, -t, 0}}, {{1, -t, 0}},
                                 {{0, -1, t}}, {{0, 1, t}}, {{0, -1, -t}}, {{0, 1, -t}},
                                 {{t, 0, -1}}, {{t, 0, 1}}, {{-t, 0, -1}}, {{-t, 0, 1}}};
    const std::vector<std::array<uint16_t, 3>> ico = {
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
    auto middle = [&](uint16_t a, uint16_t b) {
        const auto key = std::minmax(a, b);
        auto it = middles.find(key);
        if (it != middles.end())
            return it->second;
        ts_vector3 m;
        for (int i = 0; i < 3; i++)
            m.v[i] = (v[a].v[i] + v[b].v[i]) / 2;
        v.push_back(m);
        return middles[key] = uint16_t(v.size() - 1);
    };
    Shape s;
    for (const auto& f : ico) {
        const uint16_t ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
        s.faces.push_back({f[0], ab, ca});
        s.faces.push_back({f[1], bc, ab});
        s.faces.push_back({f[2], ca, bc});
        s.faces.push_back({ab, bc, ca});
    }
    for (ts_vector3& p : v) {
        const float length = std::sqrt(p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2]);
        for (float& c : p.v)
            c /= length;
    }
    s.vertices = v;
    return s;
}

struct StockFile
{
    const char* file;
    const char* identifier;
    std::function<Shape()> build;
};

const StockFile kStockFiles[] = {
    {"eagle3.dat", "eagle3", Eagle},
    {"lightbox.dat", "lightbox", LightBox},
    {"camera.dat", "camera", Camera},
    {"TrellikSphere.dat", "TrellikSphere", Sphere},
};

ts_model* MakeModel(const StockFile& f)
{
    const Shape shape = f.build();
    ts_model* m =
        TsModelAllocate(f.identifier, int32_t(shape.vertices.size()), int32_t(shape.faces.size()));
    for (size_t i = 0; i < shape.vertices.size(); i++)
        m->vertices[i].p = shape.vertices[i];
    for (size_t i = 0; i < shape.faces.size(); i++) {
        for (int c = 0; c < 3; c++)
            m->faces[i].vertices[c] = shape.faces[i][c];
        m->faces[i].smoothing = 1;
    }
    m->flags = TS_MODF_UPDATEABLE;
    return m;
}

} // namespace

using StockModelFilesTest = GlueEngineTest;

TEST_F(StockModelFilesTest, CommittedFilesHoldTheBuiltShapes)
{
    if (const char* out = std::getenv("TRELLIK_WRITE_STOCK_MODELS")) {
        TsWriteModeSet(TS_FS_MODE_BINARY);
        for (const StockFile& f : kStockFiles) {
            ts_model* m = MakeModel(f);
            ASSERT_EQ(TsModelSave((std::string(out) + "/" + f.file).c_str(), m), 1u) << f.file;
            TsModelFree(m);
        }
    }
    for (const StockFile& f : kStockFiles) {
        SCOPED_TRACE(f.file);
        ts_model* built = MakeModel(f);
        ts_model* read = TsModelLoad((std::string(TRELLIK_SOURCE_DIR) + "/res/" + f.file).c_str());
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->identifier, f.identifier);
        ASSERT_EQ(read->nvertices, built->nvertices);
        ASSERT_EQ(read->nfaces, built->nfaces);
        for (uint32_t i = 0; i < built->nvertices; i++)
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(read->vertices[i].p.v[c], built->vertices[i].p.v[c]) << i;
        for (uint32_t i = 0; i < built->nfaces; i++)
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(read->faces[i].vertices[c], built->faces[i].vertices[c]) << i;
        TsModelFree(read);
        TsModelFree(built);
    }
    EXPECT_TRUE(Warnings().empty());
}
