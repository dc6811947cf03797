// The road mapping dialog's values: the mode, width and scale they map with (compared with the
// road mapping called directly on a twin strip), values out of range that map nothing, and a
// selection the road mapping refuses.
#include "app/tools/RoadMappingValues.h"

#include "ToolsFixture.h"

#include "app/glue/RoadMapping.h"

#include <cmath>

using namespace tools_test;

namespace {

class RoadMappingValuesTest : public ToolsTest
{
protected:
    // A strip of two quads along +z whose rungs narrow from 2 to 1.
    ts_actor* Strip()
    {
        // Vertices pair up into rungs at z = 0, 3 and 5, of widths 2, 1.5 and 1; the four
        // triangles make two quads between them.
        ts_model* m =
            MakeModel({V(0, 0, 0), V(2, 0, 0), V(0, 0, 3), V(1.5f, 0, 3), V(0, 0, 5), V(1, 0, 5)},
                      {{0, 1, 3}, {0, 3, 2}, {2, 3, 5}, {2, 5, 4}});
        return ModelActor(m);
    }

    // Copies each vertex's map coordinate, so that results can be compared after the model
    // changes.
    static std::vector<ts_vector2> Maps(const ts_model* m)
    {
        std::vector<ts_vector2> maps;
        for (uint32_t v = 0; v < m->nvertices; ++v)
            maps.push_back(m->vertices[v].map);
        return maps;
    }

    static void ExpectSame(const std::vector<ts_vector2>& a, const std::vector<ts_vector2>& b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            // The vertex index is streamed into any failure message.
            EXPECT_FLOAT_EQ(a[i].v[0], b[i].v[0]) << i;
            EXPECT_FLOAT_EQ(a[i].v[1], b[i].v[1]) << i;
        }
    }
};

} // namespace

// The cases show the width passed down equals the lane count (3 gives 3.0, 4 gives 4.0). The scale
// also follows the lanes unless kRoadScaleToLength is chosen, in which case it is scaleLength
// (2.5).
TEST_F(RoadMappingValuesTest, ValuesMapWithTheirModeLanesAndScale)
{
    struct Case
    {
        const char* name;
        RoadMappingValues values;
        uint32_t mode;
        float width, scale;
    };
    RoadMappingValues fixed;
    fixed.widthType = kRoadFixedWidth;
    fixed.lanes = 3;
    RoadMappingValues specific;
    specific.scaleChoice = kRoadScaleToLength;
    specific.scaleLength = 2.5;
    specific.lanes = 4;
    RoadMappingValues inverted;
    inverted.invertLength = 1;
    inverted.invertWidth = 1;
    const Case kCases[] = {
        {"defaults", RoadMappingValues{}, 7, 1.0f, 1.0f},
        {"fixed width, 3 lanes", fixed, 6, 3.0f, 3.0f},
        {"to a specific length", specific, 7, 4.0f, 2.5f},
        {"the invert boxes change nothing", inverted, 7, 1.0f, 1.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoadMappingMode(c.values), c.mode);
        EXPECT_EQ(RoadMappingScale(c.values), c.scale);
        ts_actor* twin = Strip();
        // The twin is mapped by calling MapRoadSegment directly with the expected mode, width and
        // scale; the dialog path must then produce identical map coordinates.
        ASSERT_EQ(MapRoadSegment(FaceSet(twin), c.mode, 0, 0, c.width, c.scale), 1);
        ts_actor* road = Strip();
        EXPECT_EQ(ApplyRoadMapping(FaceSet(road), c.values), RoadMappingResult::Mapped);
        ExpectSame(Maps(road->model), Maps(twin->model));
    }
}

// Lanes must lie in 1..100 and the scale in 0.01..1000, with both ends accepted; NaN fails the
// scale check.
TEST_F(RoadMappingValuesTest, AValueOutOfRangeMapsNothing)
{
    struct Case
    {
        const char* name;
        int lanes;
        double scale;
        RoadMappingResult result;
    };
    static const Case kCases[] = {
        {"no lanes", 0, 1.0, RoadMappingResult::LanesOutOfRange},
        {"101 lanes", 101, 1.0, RoadMappingResult::LanesOutOfRange},
        {"scale below 0.01", 1, 0.009, RoadMappingResult::ScaleOutOfRange},
        {"scale above 1000", 1, 1000.5, RoadMappingResult::ScaleOutOfRange},
        {"scale not a number", 1, std::nan(""), RoadMappingResult::ScaleOutOfRange},
        {"the most lanes", 100, 1.0, RoadMappingResult::Mapped},
        {"the lowest scale", 1, 0.01, RoadMappingResult::Mapped},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RoadMappingValues values;
        values.lanes = c.lanes;
        values.scaleLength = c.scale;
        values.scaleChoice = kRoadScaleToLength; // short enough for the v limit
        ts_actor* road = Strip();
        const std::vector<ts_vector2> before = Maps(road->model);
        EXPECT_EQ(ApplyRoadMapping(FaceSet(road), values), c.result);
        // A refused value must leave every map coordinate as it was.
        if (c.result != RoadMappingResult::Mapped)
            ExpectSame(Maps(road->model), before);
    }
    // The lanes are checked first, even when the scale is not used.
    RoadMappingValues both;
    both.lanes = 0;
    both.scaleLength = 0;
    EXPECT_EQ(CheckRoadMappingValues(both), RoadMappingResult::LanesOutOfRange);
    EXPECT_EQ(RoadMappingResultText(RoadMappingResult::LanesOutOfRange),
              "Please enter an integer between 1 and 100.");
    EXPECT_EQ(RoadMappingResultText(RoadMappingResult::ScaleOutOfRange),
              "Please enter a number between 0.01 and 1000.");
}

TEST_F(RoadMappingValuesTest, ASelectionTheRoadMappingRefusesIsReported)
{
    ts_actor* road = Strip();
    const std::vector<ts_vector2> before = Maps(road->model);
    // A selection of only three of the strip's four faces is refused, and so is a null face set.
    EXPECT_EQ(ApplyRoadMapping(FaceSet(road, {0, 1, 2}), RoadMappingValues{}),
              RoadMappingResult::NotMapped);
    EXPECT_EQ(ApplyRoadMapping(nullptr, RoadMappingValues{}), RoadMappingResult::NotMapped);
    ExpectSame(Maps(road->model), before);
    EXPECT_NE(RoadMappingResultText(RoadMappingResult::NotMapped), "");
    // Only success has empty text, so the dialog can show the text whenever it is non-empty.
    EXPECT_EQ(RoadMappingResultText(RoadMappingResult::Mapped), "");
}
