// The column method's face checks: materials for faces without one, kerbs, stretched and
// degenerate textures, faces judged where their actors place them, ampersand subtrees left alone,
// and the final check.
#include "app/preprocess/Preproc.h"

#include "PreprocessFixture.h"

#include <array>

using namespace preprocess_test;

namespace {

class FaceChecksTest : public PreprocessTest
{
protected:
    // A material with a 64 by 64 colour map; flags 0x20 (tested) unless told otherwise.
    ts_material* Textured(const char* name, uint32_t flags = 0x20)
    {
        // The flags are assigned, not ORed, so an untested material passes 0 and ends with no
        // flags at all.
        ts_material* m = TsMaterialAllocate(name);
        m->colour_map = TsPixelmapAllocate(TS_PMT_INDEX_8, 64, 64, nullptr, 0);
        m->flags = flags;
        return m;
    }
};

// The kerb height defaults to 0.08, above the 0.05 rise of kKerb.
ColumnParams Params(float aspect, float height = 0.08f, ts_material* kerb = nullptr)
{
    ColumnParams p;
    p.kerbMaxAspect = aspect;
    p.kerbMaxHeight = height;
    p.kerbMaterial = kerb;
    return p;
}

// A model of separate triangles, each given by its three points.
ts_model* Triangles(const std::vector<std::array<ts_vector3, 3>>& tris, ts_material* material)
{
    // Vertices are never shared: face f uses its own vertices 3f to 3f + 2, so every face's
    // corners are independent.
    std::vector<ts_vector3> p;
    std::vector<Tri> t;
    for (const auto& tri : tris) {
        const uint16_t base = uint16_t(p.size());
        p.insert(p.end(), tri.begin(), tri.end());
        t.push_back({base, uint16_t(base + 1), uint16_t(base + 2)});
    }
    return MakeModel(p, t, "faces", material);
}

// The expected log positions are the centre of each face's bounding box to one decimal; for kPlain
// this is (0.5 0.0 0.5).
const std::array<ts_vector3, 3> kPlain = {V(0, 0, 0), V(0, 0, 1), V(1, 0, 0)};
// All three points lie on the x axis, so this face has zero area.
const std::array<ts_vector3, 3> kDegenerate = {V(0, 0, 0), V(0.0005f, 0, 0), V(1, 0, 0)};
// The short edge rises 0.05 in y against a 5-long edge, a ratio of 100 against the aspect of 80.
// The 1-long variant below has a ratio of 20 and is not greyed.
const std::array<ts_vector3, 3> kKerb = {V(0, 0, 0), V(0, 0.05f, 0), V(5, 0, 0)};

} // namespace

TEST_F(FaceChecksTest, FacesWithoutMaterialGetTheDefaultAndTheFirstIsReported)
{
    ts_material* fallback = TsMaterialAllocate("fallback");
    ts_material* parentPaint = TsMaterialAllocate("parent paint");
    ts_actor* root = Actor("root");
    // One face without material, then a model with three, then faces that inherit one.
    ts_model* one = Triangles({{V(0, 0, 0), V(1, 0, 1), V(1, 0, 0)}}, nullptr);
    ts_model* three = Triangles({kPlain, kPlain, kPlain}, nullptr);
    // Its parent actor carries a material, so its face keeps a null material rather than the
    // fallback.
    ts_model* inheriting = Triangles({kPlain}, nullptr);
    Actor("one", root, TS_ACTOR_MODEL, one);
    ts_actor* painted = Actor("painted", root);
    painted->material = parentPaint;
    Actor("inheriting", painted, TS_ACTOR_MODEL, inheriting);
    Actor("three", root, TS_ACTOR_MODEL, three);
    ColumnCheckState state;
    state.defaultMaterial = fallback;
    // The fallback is set on each face lacking any material. Only the first such face of a model
    // is warned about, and the rest are reported as a count.
    ReportMissingMaterials(root, state);
    EXPECT_TRUE(state.noMaterialFound);
    EXPECT_EQ(one->faces[0].material, fallback);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(three->faces[f].material, fallback);
    EXPECT_EQ(inheriting->faces[0].material, nullptr); // resolved through its parent
    // The newest child comes first: "three", then "one".
    const std::vector<std::string> expected = {
        "Warning: no material on face at (0.5 0.0 0.5).",
        "Number of other faces with no material on the same model: 2",
        "Warning: no material on face at (0.5 0.0 0.5).",
    };
    EXPECT_EQ(Log(), expected);
}

TEST_F(FaceChecksTest, KerbsTexturesAndDegenerateFaces)
{
    struct Case
    {
        const char* name;
        float aspect;
        std::vector<std::array<ts_vector3, 3>> faces;
        const char* material; // "tested", "untested", "plain", "none"
        uint32_t facesLeft;
        uint32_t deleted;
        int kerbed; // faces given the kerb material
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"kerb greyed",
         80,
         {kKerb, kPlain},
         "plain",
         2,
         0,
         1,
         {"Note: greyed thin face at (2.5 0.0 0.0)."}},
        {"two kerbs",
         80,
         {kKerb, kKerb, kPlain},
         "plain",
         3,
         0,
         2,
         {"Note: greyed thin face at (2.5 0.0 0.0).",
          "Concerning other faces on the same model: notes: 1, warnings 0."}},
        {"aspect 0 turns kerbs off, the texture is still tested",
         0,
         {kKerb, kDegenerate},
         "tested",
         1,
         1,
         0,
         {}},
        {"a short edge in the wrong proportion is no kerb",
         80,
         {{V(0, 0, 0), V(0, 0.05f, 0), V(1, 0, 0)}},
         "plain",
         1,
         0,
         0,
         {}},
        {"a flat short edge is no kerb",
         80,
         {{V(0, 0, 0), V(0.05f, 0, 0), V(5, 0, 1)}},
         "plain",
         1,
         0,
         0,
         {}},
        {"degenerate on an untested material kept", 0, {kDegenerate}, "untested", 1, 0, 0, {}},
        {"degenerate on a material without a map kept", 0, {kDegenerate}, "plain", 1, 0, 0, {}},
        {"degenerate without material kept", 0, {kDegenerate}, "none", 1, 0, 0, {}},
        {"two degenerate neighbours deleted",
         0,
         {kPlain, kDegenerate, kDegenerate, kPlain},
         "tested",
         2,
         2,
         0,
         {}},
        {"a stretched texture warns and stays",
         0,
         {{V(0, 0, 0), V(0, 0, 0.01f), V(0.01f, 0, 0)}},
         "stretched",
         1,
         0,
         0,
         {"Warning: highly compressed texture on face at (0.0 0.0 0.0)."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log collects across cases, so only the lines added by this case are compared.
        const size_t logBefore = Log().size();
        // Each case gets its own kerb material, so the count below sees only this case's faces.
        ts_material* kerb = TsMaterialAllocate("kerb");
        ts_material* material = nullptr;
        if (std::string(c.material) == "tested" || std::string(c.material) == "stretched")
            material = Textured("tested");
        else if (std::string(c.material) == "untested")
            material = Textured("untested", 0);
        else if (std::string(c.material) == "plain")
            material = TsMaterialAllocate("plain");
        ts_model* m = Triangles(c.faces, material);
        if (std::string(c.material) == "stretched")
            for (uint32_t v = 0; v < m->nvertices; ++v)
                m->vertices[v].map = ts_vector2{{m->vertices[v].p.v[0] * 1000, 0}};
        // Corner 0 of the last face is taken before checking. In the two-neighbour case, the
        // survivor in last place must still be the original last face, showing that faces were
        // moved down rather than cut off.
        const uint16_t lastCorner = m->faces[m->nfaces - 1].vertices[0];
        ts_actor* root = Actor("root");
        Actor("model", root, TS_ACTOR_MODEL, m);
        ColumnCheckState state;
        CheckTrackFaces(root, Params(c.aspect, 0.08f, kerb), state);
        EXPECT_EQ(m->nfaces, c.facesLeft);
        EXPECT_EQ(state.degenerateFaces, c.deleted);
        int kerbed = 0;
        for (uint32_t f = 0; f < m->nfaces; ++f)
            kerbed += m->faces[f].material == kerb;
        EXPECT_EQ(kerbed, c.kerbed);
        if (c.deleted == 2) { // the faces after the deleted ones moved down
            EXPECT_EQ(m->faces[m->nfaces - 1].vertices[0], lastCorner);
        }
        const std::vector<std::string> log(Log().begin() + std::ptrdiff_t(logBefore), Log().end());
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(FaceChecksTest, AmpersandSubtreesAreLeftAlone)
{
    ts_material* tested = Textured("tested");
    ts_material* kerb = TsMaterialAllocate("kerb");
    ts_actor* root = Actor("root");
    // An actor whose name starts with '&' is skipped with its whole subtree, and so is a model
    // actor named that way. Here no kerb is greyed, no face deleted and nothing logged.
    ts_actor* special = Actor("&01sign", root);
    ts_model* below = Triangles({kKerb, kDegenerate}, tested);
    Actor("below", special, TS_ACTOR_MODEL, below);
    ts_model* own = Triangles({kDegenerate}, tested);
    Actor("&02own", root, TS_ACTOR_MODEL, own);
    ColumnCheckState state;
    CheckTrackFaces(root, Params(80, 0.08f, kerb), state);
    EXPECT_EQ(below->nfaces, 2u);
    EXPECT_EQ(below->faces[0].material, tested);
    EXPECT_EQ(own->nfaces, 1u);
    EXPECT_EQ(state.degenerateFaces, 0u);
    EXPECT_TRUE(Log().empty());
}

TEST_F(FaceChecksTest, FacesAreJudgedAndReportedWhereTheirActorsPlaceThem)
{
    // A kerb lying flat in its model, stood up by its actor's turn, in a group moved along x.
    ts_material* kerb = TsMaterialAllocate("kerb");
    ts_actor* root = Actor("root");
    ts_actor* group = Actor("group", root);
    group->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Translate(&group->t.t.mat, 10, 0, 0);
    // In its model the face lies flat in y = 0 with its 0.05 edge along −z, so on its own it would
    // not count as a kerb.
    ts_model* m = Triangles({{V(0, 0, 0), V(0, 0, -0.05f), V(5, 0, 0)}}, nullptr);
    ts_actor* turned = Actor("turned", group, TS_ACTOR_MODEL, m);
    turned->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Identity(&turned->t.t.mat);
    // These four entries swap y and z with one sign flipped, a quarter turn about x that stands
    // the short edge upright. The group's move of 10 along x shifts the box centre from 2.5 to
    // 12.5.
    turned->t.t.mat.m[1][1] = 0;
    turned->t.t.mat.m[1][2] = 1;
    turned->t.t.mat.m[2][1] = -1;
    turned->t.t.mat.m[2][2] = 0;

    ColumnCheckState state;
    // A fallback is needed because ReportMissingMaterials runs first and gives the face a
    // material; CheckTrackFaces then replaces it with the kerb.
    state.defaultMaterial = TsMaterialAllocate("fallback");
    ReportMissingMaterials(root, state);
    CheckTrackFaces(root, Params(80, 0.08f, kerb), state);
    EXPECT_EQ(m->faces[0].material, kerb) << "upright where it stands";
    const std::vector<std::string> expected = {"Warning: no material on face at (12.5 0.0 0.0).",
                                               "Note: greyed thin face at (12.5 0.0 0.0)."};
    EXPECT_EQ(Log(), expected);
}

TEST_F(FaceChecksTest, TheFinalCheckReportsEveryFaceStillWithoutMaterial)
{
    ts_actor* root = Actor("root");
    ts_model* m = Triangles({kPlain, {V(2, 1, 2), V(2, 1, 3), V(4, 1, 2)}}, nullptr);
    Actor("model", root, TS_ACTOR_MODEL, m);
    // Unlike ReportMissingMaterials, this final check logs every face still without a material,
    // with no per-model count. The second face's bounds give (3.0 1.0 2.5).
    CheckFaceMaterials(root);
    const std::vector<std::string> expected = {"BUG: still no material on face at (0.5 0.0 0.5).",
                                               "BUG: still no material on face at (3.0 1.0 2.5)."};
    EXPECT_EQ(Log(), expected);
}
