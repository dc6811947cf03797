// The smash step no command reaches: the smash faces taken out of a track into "SMASH" with their
// own vertices, the warning when every face goes, and the faces taken out of a subdivided track's
// leaves by material name, with the box for a leaf left empty.
#include "app/preprocess/SmashFaces.h"

#include "PreprocessFixture.h"

using namespace preprocess_test;

namespace {

class SmashFacesTest : public PreprocessTest
{
};

std::vector<ts_material*> FaceMaterials(const ts_model* m)
{
    std::vector<ts_material*> out;
    for (uint32_t f = 0; f < m->nfaces; ++f)
        out.push_back(m->faces[f].material);
    return out;
}

} // namespace

TEST_F(SmashFacesTest, SmashFacesMoveIntoAModelOfTheirOwn)
{
    ts_material* road = TsMaterialAllocate("road");
    ts_material* glass = TsMaterialAllocate("glass");
    ts_material* fence = TsMaterialAllocate("fence");
    // A strip of four faces: road, glass, road, fence, and a glass face naming a missing vertex.
    ts_model* track = MakeModel(
        {V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(0, 0, 1), V(1, 0, 1), V(2, 0, 1), V(3, 0, 0)},
        {{0, 3, 1}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}, {2, 5, 9}}, "track", road);
    track->faces[1].material = glass;
    track->faces[3].material = fence;
    track->faces[4].material = glass;
    track->faces[1].smoothing = 7;
    ts_material* list[] = {glass, nullptr, fence};

    ts_model* smash = SeparateSmashFaces(track, list, 3);
    ASSERT_NE(smash, nullptr);
    EXPECT_STREQ(smash->identifier, "SMASH");
    EXPECT_EQ(smash->flags, TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD);
    ASSERT_EQ(smash->nfaces, 2);
    EXPECT_EQ(FaceMaterials(smash), (std::vector<ts_material*>{glass, fence}));
    EXPECT_EQ(smash->faces[0].smoothing, 7);
    // Vertices 1, 3, 4 then 2, 5: renumbered in the order the faces first use them.
    ASSERT_EQ(smash->nvertices, 5);
    const uint16_t expected[2][3] = {{0, 1, 2}, {3, 2, 4}};
    for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(smash->faces[f].vertices[k], expected[f][k]);
    EXPECT_EQ(smash->vertices[4].p.v[0], 2.0f);
    EXPECT_EQ(smash->vertices[4].p.v[2], 1.0f);
    // The track keeps the rest in order, the broken glass face included.
    EXPECT_EQ(FaceMaterials(track), (std::vector<ts_material*>{road, road, glass}));
    EXPECT_TRUE(warnings.empty());
    TsModelFree(smash);

    // Nothing smashable left to move.
    EXPECT_EQ(SeparateSmashFaces(track, list, 1), nullptr);
    EXPECT_EQ(track->nfaces, 3);
    TsModelFree(track);
}

TEST_F(SmashFacesTest, AnEntirelySmashableTrackIsWarnedAbout)
{
    ts_material* glass = TsMaterialAllocate("glass");
    ts_model* track = GridModel(1, 1, 1.0f, 0, 0, 0, "track", glass);
    ts_model* smash = SeparateSmashFaces(track, &glass, 1);
    ASSERT_NE(smash, nullptr);
    EXPECT_EQ(smash->nfaces, 2);
    EXPECT_EQ(track->nfaces, 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("An entirely smashable track sir?  Really sir?  Hmmmm....."),
              std::string::npos)
        << warnings[0];
    TsModelFree(smash);
    TsModelFree(track);
}

TEST_F(SmashFacesTest, LeavesLoseTheirSmashFacesByName)
{
    ts_material* road = TsMaterialAllocate("road");
    ts_material* glass = TsMaterialAllocate("glass");
    // Another material of the same name counts too: faces are matched by identifier.
    ts_material* glassCopy = TsMaterialAllocate("glass");
    ts_model* track = GridModel(4, 4, 1.0f, 0, 0, 0, "track", road);
    TsModelAdd(track);
    // The quarter x < 2, z < 2 all glass; one face of the far quarter glass too.
    for (uint32_t f = 0; f < track->nfaces; ++f) {
        float x = 0, z = 0;
        for (uint16_t v : track->faces[f].vertices) {
            x += track->vertices[v].p.v[0] / 3;
            z += track->vertices[v].p.v[2] / 3;
        }
        if (x < 2 && z < 2)
            track->faces[f].material = glassCopy;
    }
    track->faces[track->nfaces - 1].material = glass;
    SubdivisionTree* tree = SubdivideTrack(track, {kSubdivideQuadtree, 0.001f, 8, 1});
    ASSERT_NE(tree, nullptr);
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    RemoveSmashFacesFromLeaves(tree, &glass, 1);
    ASSERT_EQ(Ui().MessageBox().Calls().size(), 1u);
    EXPECT_EQ(Ui().MessageBox().Calls()[0].text, "Error - completely smashable world chunk!");
    EXPECT_EQ(Ui().MessageBox().Calls()[0].caption, "Error!");
    std::vector<uint16_t> counts;
    EnumerateLeaves(
        tree,
        [](SubdivisionNode* node, void* arg) -> uint32_t {
            static_cast<std::vector<uint16_t>*>(arg)->push_back(node->model->nfaces);
            return 0;
        },
        &counts);
    EXPECT_EQ(counts, (std::vector<uint16_t>{0, 8, 8, 7}));
    FreeSubdivisionTree(tree);
}
