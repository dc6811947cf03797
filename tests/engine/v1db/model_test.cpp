// Models: preparation (welding, smoothing groups, creases, material groups, edge numbering, the
// see-through and null-material flags, bad data), the in-place refresh, and the map generators.
#include "fake_renderer.h"

#include <cmath>
#include <map>

namespace {

using Model = V1dbTest;

// Corners of a cube of side 2 centred on the origin. Indices 0–3 make the z = 1 side and 4–7 the z
// = −1 side.
const float kCube[8][3] = {{-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},
                           {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
// Two triangles per side, twelve in all. Each side's pair shares its diagonal, so every side of
// every triangle is shared with exactly one other triangle.
const uint16_t kCubeFaces[12][3] = {{0, 1, 2}, {0, 2, 3}, {0, 4, 5}, {0, 5, 1},
                                    {1, 5, 6}, {1, 6, 2}, {2, 6, 7}, {2, 7, 3},
                                    {3, 7, 4}, {3, 4, 0}, {4, 7, 6}, {4, 6, 5}};

// Builds an updateable cube whose faces all carry the same smoothing group and material, so a test
// varies only those two inputs plus whatever it sets afterwards.
ts_model* Cube(const char* name, uint16_t smoothing, ts_material* mat = NULL)
{
    ts_model* m = TsModelAllocate(name, 8, 12);
    // Setting this keeps the source arrays through an update. The later test shows that with flags
    // 0, TsModelAdd frees them.
    m->flags = TS_MODF_UPDATEABLE;
    for (int i = 0; i < 8; i++)
        for (int k = 0; k < 3; k++)
            m->vertices[i].p.v[k] = kCube[i][k];
    for (int f = 0; f < 12; f++) {
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = kCubeFaces[f][k];
        m->faces[f].smoothing = smoothing;
        m->faces[f].material = mat;
    }
    return m;
}

// Reads the prepared block through the v11model layout. It is only meaningful after an update has
// built that block.
const v11model* Prepared(const ts_model* m)
{
    return (const v11model*)m->prepared;
}

// Sums vertices over every group, so a model vertex repeated in two groups counts twice.
uint32_t PreparedVertices(const ts_model* m)
{
    uint32_t n = 0;
    for (uint32_t g = 0; g < Prepared(m)->ngroups; g++)
        n += Prepared(m)->groups[g].nvertices;
    return n;
}

TEST_F(Model, AllocateSetsCountsNameAndZeroArrays)
{
    ts_model* m = TsModelAllocate("box", 4, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->identifier, "box");
    EXPECT_EQ(m->nvertices, 4);
    EXPECT_EQ(m->nfaces, 2);
    EXPECT_EQ(TsResClass(m), TS_MEMORY_MODEL);
    EXPECT_EQ(TsResClass(m->vertices), TS_MEMORY_VERTICES);
    EXPECT_EQ(m->faces[1].material, nullptr);
    // A model with no vertices and no faces gets null arrays rather than zero-length allocations.
    ts_model* empty = TsModelAllocate(NULL, 0, 0);
    EXPECT_EQ(empty->vertices, nullptr);
    EXPECT_EQ(empty->faces, nullptr);
    TsModelFree(m);
    TsModelFree(empty);
    // A negative vertex count returns null and records exactly one failure.
    EXPECT_EQ(TsModelAllocate("x", -1, 0), nullptr);
    EXPECT_EQ(Failures().size(), 1u);
}

TEST_F(Model, CubeWeldsBySmoothingGroups)
{
    struct Case
    {
        const char* name;
        uint16_t smoothing;
        uint16_t flags;
        ts_angle crease;
        uint32_t vertices;
    };
    // With no smoothing, each side keeps its own four corners: 6 × 4 = 24. At 16384 units a
    // quarter turn, 8192 is 45 degrees, under the 90 degrees between sides, so every cube edge
    // creases and the corners split to 24. 24576 is 135 degrees, so nothing creases and all 8 stay
    // welded.
    const Case cases[] = {
        {"no smoothing: four per side", 0, 0, 0, 24},
        {"one smoothing group: welded", 1, 0, 0, 8},
        {"not welded by position still merges a vertex's corners", 1, TS_MODF_DONT_WELD, 0, 8},
        {"crease flatter than the angle between sides", 1, TS_MODF_CREASE, 8192, 24},
        {"crease wider than the angle between sides", 1, TS_MODF_CREASE, 24576, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_model* m = Cube("cube", c.smoothing);
        m->flags |= c.flags;
        m->crease_angle = c.crease;
        TsModelUpdate(m, TS_MODU_ALL);
        ASSERT_NE(m->prepared, nullptr);
        EXPECT_EQ(Prepared(m)->ngroups, 1);
        EXPECT_EQ(PreparedVertices(m), c.vertices);
        const v11group& g = Prepared(m)->groups[0];
        EXPECT_EQ(g.nfaces, 12);
        for (uint32_t v = 0; v < g.nvertices; v++) {
            const ts_vector3& n = g.vertices[v].n;
            // Every prepared normal must be unit length, whether smoothed or flat.
            EXPECT_NEAR(n.v[0] * n.v[0] + n.v[1] * n.v[1] + n.v[2] * n.v[2], 1.0f, 1e-5f);
            // A welded corner's normal points away from the centre in every axis.
            const ts_vertex& s = m->vertices[g.vertex_user[v]];
            if (c.vertices == 8) {
                for (int k = 0; k < 3; k++)
                    EXPECT_GT(n.v[k] * s.p.v[k], 0.0f);
            }
            // vertex_user maps each prepared vertex back to its model vertex, and the prepared z
            // must equal that vertex's z.
            EXPECT_EQ(g.vertices[v].p.v[2], s.p.v[2]);
        }
        TsModelFree(m);
    }
    // No case may produce a warning.
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(Model, PlanesBoundsAndRadius)
{
    ts_model* m = Cube("cube", 1);
    // Moving vertex 6 to (3, 1, −1) stretches the bounds. The radius becomes sqrt(9 + 1 + 1) =
    // sqrt(11), which is the distance from the origin to the farthest vertex.
    m->vertices[6].p.v[0] = 3;
    TsModelUpdate(m, TS_MODU_ALL);
    EXPECT_FLOAT_EQ(m->bounds.max.v[0], 3);
    EXPECT_FLOAT_EQ(m->bounds.min.v[1], -1);
    EXPECT_FLOAT_EQ(m->radius, std::sqrt(11.0f));
    // Face 0 lies in z = 1 facing +z; its plane is clamped at 1.
    EXPECT_FLOAT_EQ(m->faces[0].eqn.v[2], 1.0f);
    EXPECT_FLOAT_EQ(m->faces[0].eqn.v[3], 1.0f);
    // Face 10 (4, 7, 6) faces -z: -1 is clamped to the float just above it.
    EXPECT_EQ(m->faces[10].eqn.v[2], -0.99999988f);
    // Supplied bounds are kept.
    m->flags |= TS_MODF_CUSTOM_BOUNDS;
    m->radius = 42;
    TsModelUpdate(m, TS_MODU_ALL);
    EXPECT_EQ(m->radius, 42);
}

TEST_F(Model, GroupsFollowMaterialOrderAndFlags)
{
    ts_material* a = TsMaterialAllocate("a");
    ts_material* b = TsMaterialAllocate("b");
    // Ordering by address makes the expected order independent of allocation order. Groups come
    // null first, then in ascending material pointer.
    ts_material* lo = a < b ? a : b;
    ts_material* hi = a < b ? b : a;
    ts_model* m = Cube("cube", 1);
    for (int f = 0; f < 12; f++)
        m->faces[f].material = f < 4 ? hi : (f < 10 ? lo : NULL);
    TsModelUpdate(m, TS_MODU_ALL);
    const v11model* pm = Prepared(m);
    ASSERT_EQ(pm->ngroups, 3);
    EXPECT_EQ(pm->groups[0].material, nullptr);
    EXPECT_EQ(pm->groups[1].material, lo);
    EXPECT_EQ(pm->groups[2].material, hi);
    EXPECT_EQ(pm->groups[0].nfaces, 2);
    EXPECT_EQ(pm->groups[1].nfaces, 6);
    EXPECT_EQ(pm->groups[2].nfaces, 4);
    // face_user maps a group's face back to its model face, so hi's first face is model face 0.
    EXPECT_EQ(pm->groups[2].face_user[0], 0);
    // Faces without a material set the null-material flag, while plain materials leave the
    // see-through flag clear.
    EXPECT_TRUE(m->flags & TS_MODF_NULL_MATERIAL);
    EXPECT_FALSE(m->flags & TS_MODF_USES_SEE_THROUGH);
    // Slices of one block, each area 32-byte aligned.
    const uint8_t* base = (const uint8_t*)pm;
    // The group array starts 32 bytes past the header. Each group's faces and vertices are
    // consecutive slices of shared arrays, in group order.
    EXPECT_EQ((const uint8_t*)pm->groups, base + 32);
    EXPECT_EQ(((const uint8_t*)pm->groups[0].faces - base) % 32, 0);
    EXPECT_EQ(((const uint8_t*)pm->groups[0].vertices - base) % 32, 0);
    EXPECT_EQ(pm->groups[1].faces, pm->groups[0].faces + 2);
    EXPECT_EQ(pm->groups[1].vertices, pm->groups[0].vertices + pm->groups[0].nvertices);
    // This holds only when the resource block is at least as large as the size recorded in the
    // header.
    EXPECT_EQ(pm->size, TsResSize(m->prepared) >= pm->size ? pm->size : 0u);
    // Face vertex indices are local to their group.
    for (uint32_t g = 0; g < pm->ngroups; g++)
        for (uint32_t f = 0; f < pm->groups[g].nfaces; f++)
            for (int k = 0; k < 3; k++)
                EXPECT_LT(pm->groups[g].faces[f].vertices[k], pm->groups[g].nvertices);

    // Every face with a material: the null-material flag goes again.
    for (int f = 10; f < 12; f++)
        m->faces[f].material = lo;
    // A faces-only update regroups the model. With no faceless material left, two groups remain
    // and the flag is cleared.
    TsModelUpdate(m, TS_MODU_FACES);
    EXPECT_FALSE(m->flags & TS_MODF_NULL_MATERIAL);
    EXPECT_EQ(Prepared(m)->ngroups, 2);
}

TEST_F(Model, SeeThroughMaterials)
{
    // Each extra list ends at a zero token, and only the first one holds an opacity token.
    ts_token_value opacity[] = {{TS_TOKEN_SMOOTH_B, {}}, {TS_TOKEN_OPACITY_X, {}}, {0, {}}};
    ts_token_value other[] = {{TS_TOKEN_SMOOTH_B, {}}, {0, {}}};
    struct Case
    {
        const char* name;
        uint8_t map_type; // 0xFF: no colour map
        bool blend_table;
        ts_token_value* extra;
        bool see_through;
    };
    const Case cases[] = {
        {"plain", 0xFF, false, NULL, false},
        {"indexed map", TS_PMT_INDEX_8, false, NULL, false},
        {"alpha map", TS_PMT_ALPHA_8, false, NULL, true},
        {"index-alpha map", TS_PMT_INDEXA_88, false, NULL, true},
        {"blend table", 0xFF, true, NULL, true},
        {"opacity in the extra list", 0xFF, false, opacity, true},
        {"other extra pairs", 0xFF, false, other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_material* mat = TsMaterialAllocate("m");
        // Alpha and index-alpha colour maps make the model see-through, but an 8-bit indexed map
        // does not.
        if (c.map_type != 0xFF)
            mat->colour_map = Pixelmap("map", c.map_type);
        if (c.blend_table)
            mat->index_blend = Pixelmap("blend");
        mat->extra_primitive = c.extra;
        ts_model* m = Cube("cube", 1, mat);
        TsModelUpdate(m, TS_MODU_ALL);
        EXPECT_EQ((m->flags & TS_MODF_USES_SEE_THROUGH) != 0, c.see_through);
        EXPECT_FALSE(m->flags & TS_MODF_NULL_MATERIAL);
        TsModelFree(m);
    }
}

// Edge numbers of a model's single group: per face, the three sides.
std::vector<std::array<int, 3>> Edges(const ts_model* m)
{
    std::vector<std::array<int, 3>> out;
    const v11group& g = Prepared(m)->groups[0];
    for (uint32_t f = 0; f < g.nfaces; f++)
        out.push_back({g.faces[f].edges[0], g.faces[f].edges[1], g.faces[f].edges[2]});
    return out;
}

// Builds a unit square in z = 0 from four corners, with triangles and per-face flags given by the
// caller, all in smoothing group 1.
ts_model* Quad(const char* name, const uint16_t (*faces)[3], int nfaces, const uint8_t* flags)
{
    ts_model* m = TsModelAllocate(name, 4, nfaces);
    m->flags = TS_MODF_UPDATEABLE;
    const float p[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; i++) {
        m->vertices[i].p.v[0] = p[i][0];
        m->vertices[i].p.v[1] = p[i][1];
    }
    for (int f = 0; f < nfaces; f++) {
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = faces[f][k];
        m->faces[f].smoothing = 1;
        m->faces[f].flags = flags[f];
    }
    return m;
}

TEST_F(Model, EdgeNumbering)
{
    {
        // Sides are taken in the order v0v1, v1v2, v2v0. Face 0's v2v0 and face 1's v0v1 are both
        // 0–2, so both get 3. Five distinct sides numbered from 1 make nedges 6, one past the
        // highest number.
        SCOPED_TRACE("a side shared by opposite-running faces gets one number");
        const uint16_t faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
        const uint8_t flags[2] = {0, 0};
        ts_model* m = Quad("quad", faces, 2, flags);
        TsModelUpdate(m, TS_MODU_ALL);
        EXPECT_EQ(Edges(m), (std::vector<std::array<int, 3>>{{1, 2, 3}, {3, 4, 5}}));
        EXPECT_EQ(Prepared(m)->groups[0].nedges, 6);
    }
    {
        // Hiding the shared side on both faces sets it to 0 on each. The remaining four sides are
        // numbered 1–4, so nedges is 5.
        SCOPED_TRACE("hidden sides get 0");
        const uint16_t faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
        const uint8_t flags[2] = {TS_FACEF_COULD_HIDE_V2V0, TS_FACEF_COULD_HIDE_V0V1};
        ts_model* m = Quad("quad", faces, 2, flags);
        TsModelUpdate(m, TS_MODU_ALL);
        EXPECT_EQ(Edges(m), (std::vector<std::array<int, 3>>{{1, 2, 0}, {0, 3, 4}}));
        EXPECT_EQ(Prepared(m)->groups[0].nedges, 5);
    }
    {
        // Both faces run from 0 to 1, so that side is not merged. That gives six sides numbered
        // 1–6 and nedges 7.
        SCOPED_TRACE("faces running the same way along a side get two numbers");
        const uint16_t faces[2][3] = {{0, 1, 2}, {0, 1, 3}};
        const uint8_t flags[2] = {0, 0};
        ts_model* m = Quad("quad", faces, 2, flags);
        TsModelUpdate(m, TS_MODU_ALL);
        std::vector<std::array<int, 3>> e = Edges(m);
        EXPECT_NE(e[0][0], e[1][0]);
        EXPECT_EQ(Prepared(m)->groups[0].nedges, 7);
    }
    {
        SCOPED_TRACE("a closed cube: every side shared once");
        ts_model* m = Cube("cube", 1);
        TsModelUpdate(m, TS_MODU_ALL);
        // Counts how many face sides carry each edge number.
        std::map<int, int> uses;
        for (const auto& f : Edges(m))
            for (int e : f)
                uses[e]++;
        EXPECT_EQ(Prepared(m)->groups[0].nedges, 19); // 18 edges of a triangulated cube
        for (const auto& [e, n] : uses)
            EXPECT_EQ(n, 2) << "edge " << e;
    }
}

// Index 8 is one past the last vertex and 500 is far out of range. Each bad face gives a warning,
// not a failure, and is dropped, leaving 10 of the 12 faces.
TEST_F(Model, InvalidVertexIndicesAreSkipped)
{
    ts_model* m = Cube("cube", 1);
    m->faces[3].vertices[2] = 8;
    m->faces[7].vertices[0] = 500;
    TsModelUpdate(m, TS_MODU_ALL);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"face references invalid vertex f=3 v=2",
                                                    "face references invalid vertex f=7 v=0"}));
    EXPECT_TRUE(Failures().empty());
    ASSERT_NE(m->prepared, nullptr);
    const v11group& g = Prepared(m)->groups[0];
    EXPECT_EQ(g.nfaces, 10);
    for (uint32_t f = 0; f < g.nfaces; f++) {
        EXPECT_NE(g.face_user[f], 3);
        EXPECT_NE(g.face_user[f], 7);
    }
}

TEST_F(Model, EmptyModelIsAWarningAndAnEmptyForm)
{
    ts_model* m = TsModelAllocate("empty", 0, 0);
    TsModelUpdate(m, TS_MODU_ALL);
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"TsModelUpdate: model has no faces or vertices (empty)"});
    EXPECT_TRUE(Failures().empty());
    ASSERT_NE(m->prepared, nullptr);
    EXPECT_EQ(Prepared(m)->ngroups, 0);
    // Vertices without faces also count as empty, and a null name prints as <NULL>.
    ts_model* unnamed = TsModelAllocate(NULL, 3, 0);
    TsModelUpdate(unnamed, TS_MODU_ALL);
    EXPECT_EQ(Warnings().back(), "TsModelUpdate: model has no faces or vertices (<NULL>)");
}

TEST_F(Model, WithoutUpdateableTheArraysGoAndTheFormStays)
{
    ts_model* m = Cube("cube", 1);
    m->flags = 0;
    // With flags cleared, adding the model builds the prepared form, then frees the source arrays
    // and zeroes their counts.
    TsModelAdd(m);
    EXPECT_EQ(m->vertices, nullptr);
    EXPECT_EQ(m->faces, nullptr);
    EXPECT_EQ(m->nvertices, 0);
    EXPECT_EQ(m->nfaces, 0);
    ASSERT_NE(m->prepared, nullptr);
    // This update has no source data left, so it warns once and keeps the existing one-group form.
    TsModelUpdate(m, TS_MODU_ALL);
    EXPECT_EQ(Warnings().size(), 1u);
    ASSERT_NE(m->prepared, nullptr);
    EXPECT_EQ(Prepared(m)->ngroups, 1) << "a second update keeps what it has";
    // 0x2 and 0x4 force updateable.
    ts_model* kept = Cube("kept", 1);
    kept->flags = TS_MODF_KEEP_ORIGINAL;
    TsModelUpdate(kept, TS_MODU_ALL);
    EXPECT_TRUE(kept->flags & TS_MODF_UPDATEABLE);
    EXPECT_NE(kept->vertices, nullptr);
    // Application-prepared models are left alone.
    ts_model* own = Cube("own", 1);
    // A pre-prepared model gets no prepared block from the update.
    own->flags |= TS_MODF_PREPREPARED;
    TsModelUpdate(own, TS_MODU_ALL);
    EXPECT_EQ(own->prepared, nullptr);
}

// The prepared vertices and faces keyed by their sources, for comparing two forms.
struct Snapshot
{
    // Keying by source indices lets two forms be compared even if their internal vertex or face
    // order differs.
    std::map<std::pair<int, int>, v11vertex> vertices; // (group, vertex_user) -> vertex
    std::map<std::pair<int, int>, uint32_t> vcolours;
    std::map<std::pair<int, int>, v11face> faces; // (group, face_user)
    std::map<std::pair<int, int>, uint32_t> fcolours;
};

// A model vertex appearing twice in one group keeps only its last copy, so the comparison suits
// welded forms.
Snapshot Snap(const ts_model* m)
{
    Snapshot s;
    const v11model* pm = Prepared(m);
    for (int g = 0; g < pm->ngroups; g++) {
        const v11group& grp = pm->groups[g];
        for (int v = 0; v < grp.nvertices; v++) {
            s.vertices[{g, grp.vertex_user[v]}] = grp.vertices[v];
            s.vcolours[{g, grp.vertex_user[v]}] = grp.vertex_colours[v];
        }
        for (int f = 0; f < grp.nfaces; f++) {
            s.faces[{g, grp.face_user[f]}] = grp.faces[f];
            s.fcolours[{g, grp.face_user[f]}] = grp.face_colours[f];
        }
    }
    return s;
}

// Positions, normals and planes are compared within 1e-5 to absorb rounding between a refresh and
// a rebuild. Map coordinates, colours and edge numbers must match exactly.
void ExpectSame(const Snapshot& a, const Snapshot& b)
{
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (const auto& [key, va] : a.vertices) {
        ASSERT_TRUE(b.vertices.count(key));
        const v11vertex& vb = b.vertices.at(key);
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR(va.p.v[k], vb.p.v[k], 1e-5f);
            EXPECT_NEAR(va.n.v[k], vb.n.v[k], 1e-5f);
        }
        EXPECT_EQ(va.map.v[0], vb.map.v[0]);
        EXPECT_EQ(va.map.v[1], vb.map.v[1]);
        EXPECT_EQ(a.vcolours.at(key), b.vcolours.at(key));
    }
    for (const auto& [key, fa] : a.faces) {
        ASSERT_TRUE(b.faces.count(key));
        const v11face& fb = b.faces.at(key);
        for (int k = 0; k < 4; k++)
            EXPECT_NEAR(fa.eqn.v[k], fb.eqn.v[k], 1e-5f);
        EXPECT_EQ(std::memcmp(fa.edges, fb.edges, sizeof fa.edges), 0);
        EXPECT_EQ(a.fcolours.at(key), b.fcolours.at(key));
    }
}

TEST_F(Model, InPlaceRefreshEqualsRebuild)
{
    ts_model* m = Cube("cube", 1);
    // A turn about z keeps every face's normal off the clamped values of the rebuild.
    for (int i = 0; i < 8; i++) {
        float x = m->vertices[i].p.v[0], y = m->vertices[i].p.v[1];
        // 0.8 and 0.6 form a 3-4-5 rotation, which keeps lengths, so the cube keeps side 2.
        m->vertices[i].p.v[0] = 0.8f * x - 0.6f * y;
        m->vertices[i].p.v[1] = 0.6f * x + 0.8f * y;
    }
    TsModelUpdate(m, TS_MODU_ALL);
    // The block address is kept to show that later updates reuse it.
    const void* block = m->prepared;
    // Move the whole model, recolour and remap it.
    for (int i = 0; i < 8; i++) {
        m->vertices[i].p.v[0] += 5;
        m->vertices[i].p.v[2] -= 2;
        m->vertices[i].map.v[0] = 0.1f * i;
        m->vertices[i].red = (uint8_t)(10 * i);
    }
    m->faces[4].blue = 200;
    // Face index 3 lands in the top byte of the face colour and blue 200 in the low byte, which
    // gives 0x030000C8.
    m->faces[4].index = 3;
    // Only refresh bits are passed, so values are rewritten inside the existing block.
    TsModelUpdate(m, TS_MODU_VERTEX_POSITIONS | TS_MODU_VERTEX_COLOURS | TS_MODU_VERTEX_MAPPING |
                         TS_MODU_PRIMITIVE_COLOURS);
    EXPECT_EQ(m->prepared, block) << "refreshed in place";
    Snapshot refreshed = Snap(m);
    EXPECT_EQ(refreshed.fcolours.at({0, 4}), 0x030000C8u);
    // A full vertex rebuild then provides the reference for the refreshed values.
    TsModelUpdate(m, TS_MODU_VERTICES);
    EXPECT_EQ(m->prepared, block) << "the block is reused when big enough";
    ExpectSame(refreshed, Snap(m));
}

TEST_F(Model, CustomNormalsAndPivot)
{
    ts_model* m = Cube("cube", 1);
    // With custom normals, the supplied normals are used as given. The pivot is subtracted from
    // every position, here x − 1.
    m->flags |= TS_MODF_CUSTOM_NORMALS;
    m->pivot = ts_vector3{{1, 2, 3}};
    for (int i = 0; i < 8; i++)
        m->vertices[i].normal = ts_vector3{{0, 0, 1}};
    TsModelUpdate(m, TS_MODU_ALL);
    const v11group& g = Prepared(m)->groups[0];
    for (uint32_t v = 0; v < g.nvertices; v++) {
        EXPECT_EQ(g.vertices[v].n.v[2], 1.0f);
        EXPECT_EQ(g.vertices[v].p.v[0], m->vertices[g.vertex_user[v]].p.v[0] - 1);
    }
    // g still refers to the same block, so this check relies on the normal refresh writing in
    // place. Prepared vertex 0 maps through vertex_user to the model vertex changed here.
    m->vertices[g.vertex_user[0]].normal = ts_vector3{{0, 1, 0}};
    TsModelUpdate(m, TS_MODU_VERTEX_NORMALS);
    EXPECT_EQ(g.vertices[0].n.v[1], 1.0f);
}

TEST_F(Model, ZeroNormalBecomesUnitX)
{
    // Two coincident faces running opposite ways: their normals cancel at every corner.
    ts_model* m = TsModelAllocate("flat", 3, 2);
    m->flags = TS_MODF_UPDATEABLE;
    m->vertices[1].p.v[0] = 1;
    m->vertices[2].p.v[1] = 1;
    // Face 1 reverses face 0's winding, so the face normals summed at each corner come to zero.
    const uint16_t faces[2][3] = {{0, 1, 2}, {0, 2, 1}};
    for (int f = 0; f < 2; f++) {
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = faces[f][k];
        m->faces[f].smoothing = 1;
    }
    TsModelUpdate(m, TS_MODU_ALL);
    const v11group& g = Prepared(m)->groups[0];
    // Smoothing group 1 welds both faces' corners down to three vertices.
    ASSERT_EQ(g.nvertices, 3);
    for (uint32_t v = 0; v < 3; v++) {
        EXPECT_EQ(g.vertices[v].n.v[0], 1.0f);
        EXPECT_EQ(g.vertices[v].n.v[1], 0.0f);
    }
}

TEST_F(Model, AMaterialOverTheGroupLimitsIsDealtOverSeveralGroups)
{
    // A strip of 44,000 triangles has more than 65,535 edges in one material.
    const int nf = 44000;
    ts_model* m = TsModelAllocate("strip", nf + 2, nf);
    m->flags = TS_MODF_UPDATEABLE;
    for (int i = 0; i < nf + 2; i++) {
        // x advances every second vertex and y alternates between 0 and 1, making a zigzag strip.
        // z cycles through three heights, so neighbouring faces are not coplanar.
        m->vertices[i].p.v[0] = (float)(i / 2);
        m->vertices[i].p.v[1] = (float)(i % 2);
        m->vertices[i].p.v[2] = 0.25f * (float)(i % 3);
    }
    for (int f = 0; f < nf; f++) {
        m->faces[f].vertices[0] = (uint16_t)f;
        // Odd faces swap their last two corners, so every triangle runs the same way round and
        // each shared side runs opposite ways. Indices reach 44,001, within uint16_t.
        m->faces[f].vertices[1] = (uint16_t)(f + 1 + (f & 1));
        m->faces[f].vertices[2] = (uint16_t)(f + 2 - (f & 1));
        m->faces[f].smoothing = 1;
    }
    TsModelUpdate(m, TS_MODU_ALL);
    EXPECT_TRUE(Warnings().empty());
    ASSERT_NE(m->prepared, nullptr);
    const v11model* pm = Prepared(m);
    // One material cannot fit in a single group, so its faces must be dealt across several.
    ASSERT_GT(pm->ngroups, 1);
    // Every face once, in face order; each group's corners and edges within its own counts; a
    // vertex on the border of two groups is in both, with the same smoothed normal.
    std::map<uint16_t, std::vector<ts_vector3>> normals; // by model vertex
    int next = 0;
    for (int g = 0; g < pm->ngroups; g++) {
        const v11group& grp = pm->groups[g];
        EXPECT_EQ(grp.material, nullptr);
        for (int f = 0; f < grp.nfaces; f++) {
            // Across consecutive groups, faces must appear once each and in model order.
            EXPECT_EQ(grp.face_user[f], next++);
            for (int k = 0; k < 3; k++) {
                ASSERT_LT(grp.faces[f].vertices[k], grp.nvertices);
                EXPECT_LT(grp.faces[f].edges[k], grp.nedges);
                // Each group-local corner must map back through vertex_user to the model vertex of
                // the same corner.
                EXPECT_EQ(grp.vertex_user[grp.faces[f].vertices[k]],
                          m->faces[grp.face_user[f]].vertices[k]);
            }
        }
        for (int v = 0; v < grp.nvertices; v++)
            normals[grp.vertex_user[v]].push_back(grp.vertices[v].n);
    }
    EXPECT_EQ(next, nf);
    int shared = 0;
    for (const auto& [vertex, list] : normals) {
        // Counts model vertices present in more than one group, and at least one vertex must sit
        // on a border.
        shared += list.size() > 1;
        for (const ts_vector3& n : list)
            for (int k = 0; k < 3; k++)
                EXPECT_EQ(n.v[k], list[0].v[k]) << "vertex " << vertex;
    }
    EXPECT_GT(shared, 0);

    // Moving the vertices refreshes the split groups as a rebuild would make them.
    for (int i = 0; i < nf + 2; i++)
        m->vertices[i].p.v[2] += 0.1f * (float)(i % 5);
    TsModelUpdate(m, TS_MODU_VERTEX_POSITIONS);
    Snapshot refreshed = Snap(m);
    TsModelUpdate(m, TS_MODU_VERTICES);
    ExpectSame(refreshed, Snap(m));

    // Split over two materials it fits two groups.
    ts_material* a = TsMaterialAllocate("a");
    // Material a takes half the faces, 22,000. Each material's strip then has 2 × 22,000 + 1 =
    // 44,001 sides and fits one group.
    for (int f = 0; f < nf / 2; f++)
        m->faces[f].material = a;
    TsModelUpdate(m, TS_MODU_ALL);
    ASSERT_NE(m->prepared, nullptr);
    EXPECT_EQ(Prepared(m)->ngroups, 2);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(Model, ApplyMap)
{
    ts_model* m = TsModelAllocate("pts", 4, 0);
    // One point each at the top, the bottom, +x and −z.
    const float p[4][3] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}};
    for (int i = 0; i < 4; i++)
        for (int k = 0; k < 3; k++)
            m->vertices[i].p.v[k] = p[i][k];
    // On the sphere, v runs from 0 at the bottom pole to 1 at the top. u is 0 at +x and 0.25 at
    // −z.
    TsModelApplyMap(m, TS_APPLYMAP_SPHERE, NULL);
    EXPECT_FLOAT_EQ(m->vertices[0].map.v[1], 1.0f);
    EXPECT_FLOAT_EQ(m->vertices[1].map.v[1], 0.0f);
    EXPECT_FLOAT_EQ(m->vertices[2].map.v[0], 0.0f);
    EXPECT_FLOAT_EQ(m->vertices[3].map.v[0], 0.25f); // a quarter turn: 16384 units
    // The plane map sends vertex 2, at x = 1 and y = 0, to (1, 0.5).
    TsModelApplyMap(m, TS_APPLYMAP_PLANE, NULL);
    EXPECT_FLOAT_EQ(m->vertices[2].map.v[0], 1.0f);
    EXPECT_FLOAT_EQ(m->vertices[2].map.v[1], 0.5f);
    ts_matrix34 scale;
    TsMatrix34Identity(&scale);
    scale.m[0][0] = 0;
    // Zeroing the x scale makes vertex 2 map as a point with x = 0 would, giving u 0.5.
    TsModelApplyMap(m, TS_APPLYMAP_PLANE, &scale);
    EXPECT_FLOAT_EQ(m->vertices[2].map.v[0], 0.5f);
    TsModelApplyMap(m, TS_APPLYMAP_DISC, NULL);
    EXPECT_FLOAT_EQ(m->vertices[0].map.v[1], 1.0f);
    // NONE resets the map coordinates to zero.
    TsModelApplyMap(m, TS_APPLYMAP_NONE, NULL);
    EXPECT_EQ(m->vertices[0].map.v[1], 0.0f);
    EXPECT_TRUE(Failures().empty());
    // 5 is not a mapping type and records one failure.
    TsModelApplyMap(m, 5, NULL);
    EXPECT_EQ(Failures().size(), 1u);
}

TEST_F(Model, FitMapMapsBoundsOntoTheUnitSquare)
{
    ts_model* m = TsModelAllocate("flat", 2, 0);
    // Flat bounds in z = 5: x spans 2 to 6 and y spans −4 to 4.
    m->bounds.min = ts_vector3{{2, -4, 5}};
    m->bounds.max = ts_vector3{{6, 4, 5}};
    ts_matrix34 t;
    // The returned pointer is the caller's matrix.
    EXPECT_EQ(TsModelFitMap(m, TS_FITMAP_PLUS_X, TS_FITMAP_MINUS_Y, &t), &t);
    const float corners[2][3] = {{2, -4, 5}, {6, 4, 5}};
    // +X maps x from 2–6 onto −1 to 1, and −Y maps y from −4–4 onto 1 to −1. The flat z collapses
    // to 0.
    const float expected[2][3] = {{-1, 1, 0}, {1, -1, 0}};
    for (int i = 0; i < 2; i++) {
        ts_vector3 in = {{corners[i][0], corners[i][1], corners[i][2]}}, out;
        TsMatrix34ApplyP(&out, &in, &t);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(out.v[k], expected[i][k], 1e-6f) << i << "," << k;
    }
    // Axis value 6 records one failure.
    TsModelFitMap(m, 6, 0, &t);
    EXPECT_EQ(Failures().size(), 1u);
}

} // namespace
