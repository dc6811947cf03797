// Cutting models by planes: an actor's model replaced by its front part with the old model still
// registered and untouched, cuts by lists of planes (every vertex in front of every plane, the
// areas, nothing left, nothing cut), a triangle cut by more planes than its corners allow, and the
// caller errors.
#include "app/glue/ModelCuts.h"

#include "MeshFixture.h"

#include "app/glue/RegistryQueries.h"
#include "support/ModelArea.h"

#include <cmath>

namespace {

class ModelCutsTest : public GlueMeshTest
{
protected:
    // A unit cube of 12 faces centred on the origin.
    ts_model* Cube()
    {
        std::vector<Vtx> v;
        // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z, so vertex 0 is (-0.5, -0.5, -0.5)
        // and vertex 7 is (0.5, 0.5, 0.5).
        for (int i = 0; i < 8; i++)
            v.push_back(Vtx{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
        return Mesh("cube", v,
                    {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                     {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}});
    }

    static ts_vector4 Plane(float x, float y, float z, float d)
    {
        // Only the normal is scaled to unit length and d is kept as given, so d is the plane's
        // offset from the origin: Plane(1, 0, 0, -1) keeps the points with x >= 1.
        const float len = std::sqrt(x * x + y * y + z * z);
        return ts_vector4{{x / len, y / len, z / len, d}};
    }

    static float Distance(const ts_vector4& p, const ts_vector3& v)
    {
        // Signed distance of v from the plane, positive on the side a cut keeps; the checks allow
        // -1e-5 for rounding at vertices the cut creates.
        return p.v[0] * v.v[0] + p.v[1] * v.v[1] + p.v[2] * v.v[2] + p.v[3];
    }

    static PlaneCut List(const std::vector<ts_vector4>& planes)
    {
        PlaneCut cut{};
        cut.type = kCutPlaneList;
        // The cut only points into the vector's storage, so the vector must outlive every use of
        // the returned cut.
        cut.planes = planes.data();
        cut.count = uint8_t(planes.size());
        return cut;
    }
};

} // namespace

TEST_F(ModelCutsTest, AnActorsModelBecomesItsFrontPart)
{
    ts_model* cube = Cube();
    TsModelAdd(cube);
    ts_actor* a = ModelActor("box", cube);
    // Corner 7 is the vertex farthest in front of the plane; its position is saved to show that
    // the old model's vertices do not move.
    const ts_vector3 corner = Pos(cube, 7);
    PlaneCut cut{};
    cut.type = kCutOnePlane;
    cut.plane = Plane(1, 1, 1, 0); // the editor's test plane
    // False means the actor now holds a new model; a call that cuts nothing gives true, as the
    // next test shows.
    EXPECT_FALSE(CutActorModelByPlane(a, 0, &cut));
    ASSERT_NE(a->model, cube);
    Own(a->model);
    EXPECT_TRUE(IsModelRegistered(a->model));
    EXPECT_STREQ(a->model->identifier, "NODE");
    for (int f = 0; f < a->model->nfaces; f++)
        for (uint16_t v : a->model->faces[f].vertices)
            EXPECT_GE(Distance(cut.plane, a->model->vertices[v].p), -1e-5f);
    // Reflection through the centre maps the cube onto itself and swaps the two sides of a plane
    // through the origin, so each side has 3 of the 6 units of surface. Getting exactly 3 also
    // shows that no face is added to close the cut.
    EXPECT_NEAR(ModelArea(a->model), ModelArea(cube) / 2, 1e-4)
        << "the plane halves the cube's surface";
    EXPECT_TRUE(IsModelRegistered(cube)) << "the old model stays registered";
    EXPECT_EQ(cube->nfaces, 12);
    ExpectNear(Pos(cube, 7), corner, 0.0f);
}

TEST_F(ModelCutsTest, KindsOtherThanOnePlaneCutNothing)
{
    ts_model* cube = Cube();
    ts_actor* a = ModelActor("box", cube);
    PlaneCut other{};
    other.type = 3;
    EXPECT_TRUE(CutActorModelByPlane(a, 0, &other));
    EXPECT_EQ(a->model, cube);
    std::vector<ts_vector4> planes = {Plane(1, 0, 0, 0)};
    PlaneCut list = List(planes);
    EXPECT_TRUE(CutActorModelByPlane(a, 0, &list));
    // The list kind is refused here and recorded as a failure, not just ignored.
    EXPECT_EQ(Failures().size(), 1u) << "a list cannot cut an actor's model";
    GlueDiag::failures.clear();
    EXPECT_EQ(a->model, cube);
    PlaneCut high{};
    high.type = 0x10 | kCutOnePlane; // only the low four bits count
    high.plane = Plane(0, 1, 0, 0);
    EXPECT_FALSE(CutActorModelByPlane(a, 0, &high));
    Own(a->model);
}

TEST_F(ModelCutsTest, AListKeepsWhatIsInFrontOfEveryPlane)
{
    struct Case
    {
        const char* name;
        std::vector<ts_vector4> planes;
        // Clipped faces are split into triangles, so the face count is left unchecked when the
        // planes really cut.
        int nfaces; // -1: some, checked by area
        double area;
    };
    // Octant: the part kept is the cube of side 0.5 in the corner, and only its 3 outer faces are
    // surface, 3 x 0.25 = 0.75. Slab: z runs from -0.25 to 0.25, so each of the 4 side faces keeps
    // 1 x 0.5, which is 2.0, and the top and bottom are cut away.
    const Case kCases[] = {
        {"no planes: a copy", {}, 12, 6.0},
        {"all in front", {Plane(0, 1, 0, 5), Plane(1, 0, 0, 5)}, 12, 6.0},
        {"half spaces that miss the model", {Plane(1, 0, 0, -1)}, 0, 0.0},
        {"two that exclude each other", {Plane(1, 0, 0, -0.1f), Plane(-1, 0, 0, -0.1f)}, 0, 0.0},
        {"the positive octant", {Plane(1, 0, 0, 0), Plane(0, 1, 0, 0), Plane(0, 0, 1, 0)}, -1,
         0.75},
        {"a slab", {Plane(0, 0, 1, 0.25f), Plane(0, 0, -1, 0.25f)}, -1, 2.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_model* cube = Cube();
        const PlaneCut cut = List(c.planes);
        ts_model* result = Own(SplitModelByPlanes(cube, &cut));
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result->identifier, "NODE");
        // A split model is not registered, unlike the model the actor cut registers.
        EXPECT_FALSE(IsModelRegistered(result));
        if (c.nfaces >= 0) {
            EXPECT_EQ(result->nfaces, c.nfaces);
        }
        EXPECT_NEAR(ModelArea(result), c.area, 1e-4);
        for (int f = 0; f < result->nfaces; f++)
            for (uint16_t v : result->faces[f].vertices)
                for (const ts_vector4& p : c.planes)
                    EXPECT_GE(Distance(p, result->vertices[v].p), -1e-5f);
        // The source cube is left at its 12 faces after every case.
        EXPECT_EQ(cube->nfaces, 12);
    }
}

TEST_F(ModelCutsTest, ATriangleCutPastEightCornersIsRefused)
{
    // Each plane clips one corner of the polygon left: one corner more per cut.
    ts_model* tri = Mesh("tri", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}});
    // Clip corners A, B and C (a hexagon), then two corners of the hexagon (eight corners).
    std::vector<ts_vector4> planes = {Plane(1, 1, 0, -0.70710678f), Plane(-1, 0, 0, 9),
                                      Plane(0, -1, 0, 9), Plane(-1, 1, 0, 6.0104076f),
                                      Plane(1, -1, 0, 6.0104076f)};
    PlaneCut five = List(planes);
    ts_model* kept = Own(SplitModelByPlanes(tri, &five));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->nfaces, 6) << "eight corners, a fan of six faces";

    planes.push_back(Plane(-1, -2, 0, 8.3632529f)); // one more corner: nine
    PlaneCut six = List(planes);
    // Nine corners exceed the limit, so the whole split gives null instead of a partly cut model,
    // with a warning that names the 8-corner limit.
    EXPECT_EQ(SplitModelByPlanes(tri, &six), nullptr);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("8 corners"), std::string::npos);
}

TEST_F(ModelCutsTest, CallerErrorsGiveNull)
{
    ts_model* cube = Cube();
    PlaneCut one{};
    one.type = kCutOnePlane;
    one.plane = Plane(1, 0, 0, 0);
    PlaneCut noPlanes{};
    noPlanes.type = kCutPlaneList;
    noPlanes.count = 2;
    struct Case
    {
        const char* name;
        ts_model* model;
        const PlaneCut* cut;
    };
    // SplitModelByPlanes accepts only plane lists. The one-plane kind, which CutActorModelByPlane
    // takes, is a caller error here, and so is a list with a count of 2 but a null planes pointer.
    const Case kCases[] = {
        {"one plane", cube, &one},
        {"a list without its planes", cube, &noPlanes},
        {"no model", nullptr, &one},
        {"no cut", cube, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Failures are cleared before each case so that each case must record its own.
        GlueDiag::failures.clear();
        EXPECT_EQ(SplitModelByPlanes(c.model, c.cut), nullptr);
        EXPECT_FALSE(Failures().empty());
    }
    GlueDiag::failures.clear();
}
