// Object mapping: the dialog's type list turned into the engine's map types, and the mapping of
// a whole model compared with the engine's fitting and application called directly.
#include "app/tools/ObjectMapping.h"

#include "ToolsFixture.h"

using namespace tools_test;

namespace {

class ObjectMappingTest : public ToolsTest
{
protected:
    // Five vertices spanning x from -1 to 3, y from -2 to 2 and z from 0 to 4, so the fitted
    // bounds differ along every axis.
    static ts_model* Block()
    {
        return MakeModel({V(-1, -2, 0), V(3, -2, 0), V(3, 2, 1), V(-1, 2, 1), V(1, 0, 4)},
                         {{0, 1, 2}, {0, 2, 3}, {0, 4, 1}, {1, 4, 2}});
    }
};

} // namespace

TEST_F(ObjectMappingTest, TypesTurnIntoTheEnginesMapTypes)
{
    struct Case
    {
        int index;
        int32_t type;
    };
    // Indices 0 to 3 give plane, disc, cylinder and sphere, and any index outside the list, on
    // either side, gives -1.
    static const Case kCases[] = {{0, TS_APPLYMAP_PLANE},
                                  {1, TS_APPLYMAP_DISC},
                                  {2, TS_APPLYMAP_CYLINDER},
                                  {3, TS_APPLYMAP_SPHERE},
                                  {4, -1},
                                  {-1, -1}};
    for (const Case& c : kCases)
        EXPECT_EQ(EngineMapType(c.index), c.type) << c.index;
    // The disc choice must also yield the engine's numeric value 3.
    EXPECT_EQ(EngineMapType(kObjectMapDisc), 3);
}

TEST_F(ObjectMappingTest, AModelIsFittedAlongTheTwoAxesAndMapped)
{
    // Each case gives the type, axis0 and axis1. The twin block is fitted and mapped by calling
    // the engine directly, and ApplyObjectMapping must give the same map co-ordinates at every
    // vertex.
    const ObjectMappingValues kCases[] = {
        {kObjectMapPlane, 0, 1}, {kObjectMapDisc, 2, 4}, {kObjectMapSpherical, 5, 0}};
    for (const ObjectMappingValues& v : kCases) {
        SCOPED_TRACE(testing::Message() << v.type << " " << v.axis0 << " " << v.axis1);
        ts_model* twin = Block();
        ts_matrix34 transform;
        TsModelFitMap(twin, v.axis0, v.axis1, &transform);
        TsModelApplyMap(twin, EngineMapType(v.type), &transform);
        ts_model* model = Block();
        ASSERT_TRUE(ApplyObjectMapping(model, v));
        for (uint32_t i = 0; i < model->nvertices; ++i) {
            EXPECT_FLOAT_EQ(model->vertices[i].map.v[0], twin->vertices[i].map.v[0]) << i;
            EXPECT_FLOAT_EQ(model->vertices[i].map.v[1], twin->vertices[i].map.v[1]) << i;
        }
    }
    // The defaults: a plane fitted along x and y spreads the bounds over the texture once.
    ts_model* model = Block();
    ASSERT_TRUE(ApplyObjectMapping(model, ObjectMappingValues{}));
    // Vertex 0 lies at the smallest x (-1) and maps to 0. Vertex 2 lies at the largest x (3) and
    // maps to 1.
    EXPECT_FLOAT_EQ(model->vertices[0].map.v[0], 0.0f);
    EXPECT_FLOAT_EQ(model->vertices[2].map.v[0], 1.0f);
}

TEST_F(ObjectMappingTest, ChoicesOutsideTheListsOrNoModelMapNothing)
{
    ts_model* model = Block();
    // The type is 4, past the list, axis0 is 6, past the axes, and axis1 is -1. Each is refused,
    // and vertex 0's map co-ordinate stays at its initial 0.
    const ObjectMappingValues kBad[] = {{4, 0, 1}, {0, 6, 1}, {0, 0, -1}};
    for (const ObjectMappingValues& v : kBad)
        EXPECT_FALSE(ApplyObjectMapping(model, v));
    EXPECT_EQ(model->vertices[0].map.v[0], 0.0f);
    // A null model is refused before any choice is read.
    EXPECT_FALSE(ApplyObjectMapping(nullptr, ObjectMappingValues{}));
}
