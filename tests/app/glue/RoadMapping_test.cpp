// Road-segment texture mapping: strips of quads worked out by hand (both ways of splitting a quad),
// u across the road for both width modes, the 60.0 limit on v at the first and at a later quad
// with the messages shown, the refusals that change nothing, the four tables of the quad mode
// picked by the quad's lie and turned by the pen's quarter turns, and the highlight copy.
#include "app/glue/RoadMapping.h"

#include "MeshFixture.h"

#include "app/glue/SelectionSet.h"
#include "platform/ScriptedUi.h"

#include <cmath>
#include <limits>

namespace {

// How each quad of a strip is split into its two triangles.
enum class Split { FromLeft, FromRight };

class RoadMappingTest : public GlueMeshTest
{
protected:
    void SetUp() override
    {
        GlueMeshTest::SetUp();
        ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
    }

    // A flat strip along +z: rung k at z = sum of lengths before it, from L (x = 0) to R
    // (x = widths[k]); L_k is vertex 2k and R_k vertex 2k + 1. Faces 2k and 2k + 1 make quad k.
    ts_model* Strip(const std::vector<float>& lengths, const std::vector<float>& widths,
                    Split split)
    {
        std::vector<Vtx> verts;
        float z = 0;
        for (size_t k = 0; k < widths.size(); k++) {
            verts.push_back(Vtx{0, 0, z});
            verts.push_back(Vtx{widths[k], 0, z});
            if (k < lengths.size())
                z += lengths[k];
        }
        std::vector<Tri> faces;
        for (uint16_t k = 0; k < lengths.size(); k++) {
            const uint16_t L = uint16_t(2 * k), R = uint16_t(L + 1);
            const uint16_t L1 = uint16_t(L + 2), R1 = uint16_t(L + 3);
            if (split == Split::FromLeft) {
                faces.push_back(Tri{L, R, R1});
                faces.push_back(Tri{L, R1, L1});
            } else {
                faces.push_back(Tri{L, R, L1});
                faces.push_back(Tri{R, R1, L1});
            }
        }
        return Mesh("road", verts, faces);
    }

    // A face set of the model's faces in order (or of the faces listed), on an actor of its own.
    SelectionSet* Faces(ts_model* m, uint32_t kind = kSelectFaces, std::vector<uint16_t> list = {})
    {
        if (list.empty())
            for (uint16_t f = 0; f < m->nfaces; f++)
                list.push_back(f);
        ts_actor* a = ModelActor("road actor", m);
        SelectionSet* set = Own(AllocSelectionSet(kind, uint32_t(list.size())));
        std::vector<SelectionItem> items(list.size());
        for (size_t i = 0; i < list.size(); i++) {
            items[i].index = list[i];
            items[i].model = m;
            items[i].actor = a;
        }
        AddManyToSelectionSet(set, uint32_t(items.size()), items.data());
        return set;
    }

    static ts_vector2 Map(const ts_model* m, int v) { return m->vertices[v].map; }

    static void ExpectMap(const ts_model* m, int v, float u, float vv, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(Map(m, v).v[0], u, tolerance) << "u of vertex " << v;
        EXPECT_NEAR(Map(m, v).v[1], vv, tolerance) << "v of vertex " << v;
    }

    const std::vector<platform::MessageBoxCall>& Shown() { return ui.MessageBox().Calls(); }

    platform::ScriptedUi ui;
};

} // namespace

TEST_F(RoadMappingTest, AStraightStripOfFourQuadsByHand)
{
    for (Split split : {Split::FromLeft, Split::FromRight}) {
        for (uint32_t mode : {kRoadMapFixedWidth, kRoadMapScaledWidth}) {
            SCOPED_TRACE(testing::Message() << "split " << int(split) << ", mode " << mode);
            // Rungs 1.5 wide, quads 3 long: v grows by 3 x 0.5 / 1.5 = 1 per quad.
            ts_model* m = Strip({3, 3, 3, 3}, {1.5f, 1.5f, 1.5f, 1.5f, 1.5f}, split);
            SelectionSet* set = Faces(m);
            EXPECT_EQ(MapRoadSegment(set, mode, 0, 0, 2.0f, 0.5f), 1);
            for (int k = 0; k <= 4; k++) {
                ExpectMap(m, 2 * k, 0, float(k));
                ExpectMap(m, 2 * k + 1, 2, float(k));
            }
            EXPECT_EQ(m->nvertices, 10) << "no new vertices";
            EXPECT_TRUE(Shown().empty());
        }
    }
}

TEST_F(RoadMappingTest, ScaledWidthFollowsTheRungsAndTheMidpoints)
{
    // Rungs 1, 2 and 1 wide: the midpoints (0.5, 0), (1, 2), (0.5, 4) are sqrt(4.25) apart.
    ts_model* m = Strip({2, 2}, {1, 2, 1}, Split::FromLeft);
    EXPECT_EQ(MapRoadSegment(Faces(m), kRoadMapScaledWidth, 0, 0, 2.0f, 1.0f), 1);
    const float step = std::sqrt(4.25f);
    ExpectMap(m, 0, 0, 0);
    ExpectMap(m, 1, 2, 0);
    ExpectMap(m, 2, -1, step);
    ExpectMap(m, 3, 3, step);
    ExpectMap(m, 4, 0, 2 * step);
    ExpectMap(m, 5, 2, 2 * step);

    ts_model* fixed = Strip({2, 2}, {1, 2, 1}, Split::FromLeft);
    EXPECT_EQ(MapRoadSegment(Faces(fixed), kRoadMapFixedWidth, 0, 0, 1.0f, 1.0f), 1);
    ExpectMap(fixed, 2, 0, step);
    ExpectMap(fixed, 3, 1, step);
}

TEST_F(RoadMappingTest, AFirstQuadPastTheLimitWarnsOnceAndKeepsItsV)
{
    ts_model* m = Strip({70, 1, 1}, {1, 1, 1, 1}, Split::FromLeft);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_EQ(MapRoadSegment(Faces(m), kRoadMapFixedWidth, 0, 0, 1.0f, 1.0f), 1);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "Texture co-ordinate limit exceeded.");
    EXPECT_EQ(Shown()[0].caption, "Warning");
    EXPECT_EQ(Shown()[0].type, platform::kMbOk | platform::kMbIconInformation);
    ExpectMap(m, 2, 0, 70); // the first quad keeps its v
    // The second quad starts again on vertices of its own at the fractional part of 70.
    ASSERT_EQ(m->nvertices, 10);
    EXPECT_EQ(m->faces[2].vertices[0], 8);
    ExpectMap(m, 8, 0, 0);
    ExpectMap(m, 9, 1, 0);
    ExpectMap(m, 6, 0, 2);
}

TEST_F(RoadMappingTest, PassingTheLimitAtTheFifthQuadStartsItAgainOnNewVertices)
{
    // Quads 14.3 long: the fifth would run from 57.2 to 71.5.
    ts_model* m = Strip({14.3f, 14.3f, 14.3f, 14.3f, 14.3f, 14.3f},
                        {1, 1, 1, 1, 1, 1, 1}, Split::FromRight);
    EXPECT_EQ(MapRoadSegment(Faces(m), kRoadMapFixedWidth, 0, 0, 1.0f, 1.0f), 1);
    EXPECT_TRUE(Shown().empty());
    ASSERT_EQ(m->nvertices, 16) << "the rung between the fourth and fifth quads was split";
    ExpectMap(m, 8, 0, 57.2f, 1e-3f);
    ExpectMap(m, 9, 1, 57.2f, 1e-3f);
    // The fifth quad (faces 8 and 9) now uses the copies 14 (L4) and 15 (R4).
    EXPECT_EQ(m->faces[8].vertices[0], 14);
    EXPECT_EQ(m->faces[8].vertices[2], 10);
    ExpectMap(m, 14, 0, 0.2f, 1e-3f);
    ExpectMap(m, 15, 1, 0.2f, 1e-3f);
    ExpectMap(m, 10, 0, 14.5f, 1e-3f);
    ExpectMap(m, 12, 0, 28.8f, 1e-3f);
    for (int v = 0; v < m->nvertices; v++)
        EXPECT_LE(Map(m, v).v[1], kRoadMapVLimit);
}

TEST_F(RoadMappingTest, AQuadTooLongEvenFromZeroShowsTheProblem)
{
    ts_model* m = Strip({10, 70}, {1, 1, 1}, Split::FromLeft);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_EQ(MapRoadSegment(Faces(m), kRoadMapFixedWidth, 0, 0, 1.0f, 1.0f), 1);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].caption, "Problem.");
    EXPECT_EQ(Shown()[0].text.rfind("Because of the large size of a road segment", 0), 0u);
    EXPECT_EQ(Shown()[0].type, platform::kMbOk | platform::kMbIconInformation);
    ExpectMap(m, 2, 0, 10); // the first quad's end stays
    ExpectMap(m, 6, 0, 0);  // the second starts again at 0 on its own vertices
    ExpectMap(m, 4, 0, 70); // and is accepted past the limit
}

TEST_F(RoadMappingTest, WhatDoesNotFitChangesNothing)
{
    ts_model* m = Strip({2, 2, 2}, {1, 1, 1, 1}, Split::FromLeft);
    struct Case
    {
        const char* name;
        std::vector<uint16_t> faces;
        uint32_t mode;
        float uWidth, vScale;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case kCases[] = {
        {"odd count", {0, 1, 2, 3, 4}, kRoadMapFixedWidth, 1, 1},
        {"one quad", {0, 1}, kRoadMapScaledWidth, 1, 1},
        {"another mode", {0, 1, 2, 3}, 5, 1, 1},
        {"quad mode with four items", {0, 1, 2, 3}, kRoadMapQuad, 0, 0},
        {"a scale that is not a number", {0, 1, 2, 3}, kRoadMapFixedWidth, 1, nan},
        {"two faces of different quads", {0, 3}, kRoadMapQuad, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapRoadSegment(Faces(m, kSelectFaces, c.faces), c.mode, 0, 0, c.uWidth,
                                 c.vScale),
                  0);
        for (int v = 0; v < m->nvertices; v++)
            ExpectMap(m, v, 0, 0, 0);
    }
    // A first rung of no width.
    ts_model* pinched = Strip({2, 2}, {0, 1, 1}, Split::FromLeft);
    EXPECT_EQ(MapRoadSegment(Faces(pinched), kRoadMapFixedWidth, 0, 0, 1, 1), 0);
    for (int v = 0; v < pinched->nvertices; v++)
        ExpectMap(pinched, v, 0, 0, 0);
    EXPECT_TRUE(Shown().empty());

    GlueDiag::failures.clear();
    SelectionSet* vertices = Own(AllocSelectionSet(kSelectVertices, 4));
    EXPECT_EQ(MapRoadSegment(vertices, kRoadMapFixedWidth, 0, 0, 1, 1), 0);
    EXPECT_EQ(Failures().size(), 1u) << "a vertex set is a caller error";
    GlueDiag::failures.clear();
}

TEST_F(RoadMappingTest, TheQuadModeTablesFollowTheQuadsLie)
{
    // Faces a = (A0, A1, A2) and b = (B0, A2, A1) over vertices A0, A1, A2, B0.
    struct Case
    {
        const char* name;
        Vtx a1, a2, b0; // A0 at the origin
        int table;      // 1 to 4
    };
    const Case kCases[] = {
        {"up, B0 behind, A2 beyond the middle", {-1, 0, 0.5f}, {1, 0, 1.5f}, {0, 0, 2}, 1},
        {"up, B0 behind, A2 short of it", {-1, 0, 1.5f}, {1, 0, 0.5f}, {0, 0, 2}, 2},
        {"up, B0 in front, B2 beyond", {1, 0, -0.5f}, {-1, 0, -1.5f}, {0, 0, -2}, 3},
        {"up, B0 in front, B2 short", {1, 0, -1.5f}, {-1, 0, -0.5f}, {0, 0, -2}, 4},
        {"wall, B0 above, B2 below the middle", {0, 0.5f, 1}, {0, 1.5f, -1}, {0, 2, 0}, 3},
        {"wall, B0 above, B2 over it", {0, 1.5f, 1}, {0, 0.5f, -1}, {0, 2, 0}, 4},
        {"wall, B0 below, A2 over the middle", {0, -1.5f, -1}, {0, -0.5f, 1}, {0, -2, 0}, 2},
        {"wall, B0 below, A2 under it", {0, -0.5f, -1}, {0, -1.5f, 1}, {0, -2, 0}, 1},
    };
    // (u, v) of A0, A1, A2 and B0 in each table.
    const float kTables[4][4][2] = {{{1, 0}, {0, 0}, {1, 1}, {0, 1}},
                                    {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
                                    {{0, 1}, {1, 1}, {0, 0}, {1, 0}},
                                    {{1, 1}, {1, 0}, {0, 1}, {0, 0}}};
    for (const Case& c : kCases) {
        for (int turns : {0, 1, 2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << c.name << ", turned " << turns);
            ts_model* m = Mesh("quad", {{0, 0, 0}, c.a1, c.a2, c.b0}, {{0, 1, 2}, {3, 2, 1}});
            EXPECT_EQ(MapRoadSegment(Faces(m), kRoadMapQuad, 0, 0, float(turns), 0), 1);
            const int table = (c.table - 1 + turns) % 4;
            for (int v = 0; v < 4; v++)
                ExpectMap(m, v, kTables[table][v][0], kTables[table][v][1], 0);
        }
    }
}

TEST_F(RoadMappingTest, AHighlightCopyTakesTheMapping)
{
    ts_model* m = Strip({3, 3}, {1.5f, 1.5f, 1.5f}, Split::FromLeft);
    SelectionSet* set = Faces(m, kSelectFaces | kSelectionKeepSecond);
    ASSERT_NE(set->highlightModel, nullptr);
    EXPECT_EQ(MapRoadSegment(set, kRoadMapFixedWidth, 0, 0, 1.0f, 0.5f), 1);
    const ts_model* copy = set->highlightModel;
    for (uint32_t i = 0; i < set->count; i++)
        for (int k = 0; k < 3; k++) {
            const int v = m->faces[set->indices[i]].vertices[k];
            ExpectMap(copy, int(3 * i) + k, Map(m, v).v[0], Map(m, v).v[1], 0);
        }
    EXPECT_NE(copy->prepared, nullptr);
}
