// The preprocessor's map stage: the bounds it frames (ignored materials, placements, models left
// alone), the view's shape for each aspect and rotation, a marker quad drawn where the shown
// transform says for each of the four rotations, ignored faces still drawn, accessories drawn and
// given back, and the ways the stage skips or fails.
#include "app/preprocess/TrackMapImage.h"

#include "PreprocessRenderFixture.h"
#include "support/TempDir.h"

#include <cfloat>
#include <cstring>
#include <filesystem>

using namespace preprocess_test;

namespace {

constexpr uint32_t kRed = 0xF800, kBlue = 0x001F, kGreen = 0x07E0;

ts_bounds3 Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    ts_bounds3 b;
    b.min = V(x0, y0, z0);
    b.max = V(x1, y1, z1);
    return b;
}

// Reads "Map transform:\n\n%f, %f, %f\n..." back into a matrix.
ts_matrix34 ParseTransform(const std::string& text)
{
    ts_matrix34 m{};
    const char* p = std::strchr(text.c_str(), '\n');
    for (int r = 0; r < 4 && p != nullptr; ++r)
        for (int c = 0; c < 3; ++c) {
            while (*p != '\0' && (*p == '\n' || *p == ',' || *p == ' '))
                ++p;
            char* end = nullptr;
            m.m[r][c] = std::strtof(p, &end);
            p = end;
        }
    return m;
}

class MapStageTest : public PreprocessRenderTest
{
protected:
    MapImageRequest Request(ts_actor* track)
    {
        MapImageRequest r;
        r.track = track;
        r.path = (dir / "track_map.pix").string();
        return r;
    }

    TempDir dir;
};

} // namespace

// [SECTION] Bounds and view

TEST_F(MapStageTest, BoundsLeaveOutIgnoredFacesAndFollowPlacements)
{
    ts_material* grass = TsMaterialAllocate("grass");
    ts_material* sky = TsMaterialAllocate("sky");
    ts_actor* track = Actor("track");
    // The track's own model: a road of no material and a huge sky dome face.
    ts_model* own = MakeModel(
        {V(0, 0, 0), V(10, 0, 0), V(0, 0, 4), V(-500, 90, -500), V(500, 90, -500), V(0, 90, 500)},
        {{0, 1, 2}, {3, 4, 5}}, "own");
    own->faces[1].material = sky;
    track->model = own;
    track->type = TS_ACTOR_MODEL;
    // A child moved by (100, 0, 0) holding a grass triangle, and a grandchild model actor without
    // a model of its own, moved up by 2: it stands for its parent's model.
    ts_actor* field =
        Actor("field", track, TS_ACTOR_MODEL,
              MakeModel({V(0, 0, 0), V(1, 0, 0), V(0, 0, 1)}, {{0, 1, 2}}, "field", grass));
    field->t.t.mat.m[3][0] = 100;
    ts_actor* copy = Actor("copy", field, TS_ACTOR_MODEL);
    copy->t.t.mat.m[3][1] = 2;
    // A model wholly of the ignored material adds nothing (its empty box must not spread).
    ts_actor* dome =
        Actor("dome", track, TS_ACTOR_MODEL,
              MakeModel({V(0, 0, 0), V(1, 0, 0), V(0, 0, 1)}, {{0, 1, 2}}, "dome", sky));
    dome->t.t.mat.m[3][2] = -3;
    own->bounds = Box(1, 2, 3, 4, 5, 6);

    ts_material* ignore[] = {nullptr, sky};
    ts_bounds3 b;
    ComputeMapBounds(&b, track, ignore, 2);
    const ts_bounds3 expected = Box(0, 0, 0, 101, 2, 4);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(b.min.v[k], expected.min.v[k]) << k;
        EXPECT_FLOAT_EQ(b.max.v[k], expected.max.v[k]) << k;
    }
    // Models are left as they were.
    EXPECT_EQ(own->bounds.min.v[0], 1.0f);
    EXPECT_EQ(own->bounds.max.v[2], 6.0f);

    // Nothing ignored: the sky counts.
    ComputeMapBounds(&b, track, nullptr, 0);
    EXPECT_FLOAT_EQ(b.min.v[0], -500);
    EXPECT_FLOAT_EQ(b.max.v[1], 90);

    // Everything ignored, or nothing at all: the empty box.
    ts_material* all[] = {sky, grass};
    ts_actor* bare = Actor("bare");
    Actor("field", bare, TS_ACTOR_MODEL, field->model);
    ComputeMapBounds(&b, bare, all, 2);
    EXPECT_EQ(b.min.v[0], FLT_MAX);
    EXPECT_EQ(b.max.v[0], -FLT_MAX);
}

TEST(MapView, ShapeFollowsTheImageAndTheRotation)
{
    struct Case
    {
        const char* name;
        ts_bounds3 box;
        float buffer;
        uint16_t rotation;
        float width, depth, cx, cz;
    };
    const Case cases[] = {
        {"square to the image: both sides as they are", Box(0, 0, 0, 40, 9, 30), 0, 0, 40, 30, 20,
         15},
        {"wide: the depth grows", Box(0, 0, 0, 80, 0, 30), 0, 0, 80, 60, 40, 15},
        {"tall: the width grows", Box(-10, 0, -10, 10, 0, 50), 0, 0, 80, 60, 0, 20},
        {"a buffer on each side", Box(0, 0, 0, 40, 0, 30), 0.25f, 0, 60, 45, 20, 15},
        {"a quarter turn swaps width and depth", Box(0, 0, 0, 30, 0, 40), 0, 90, 40, 30, 15, 20},
        {"three quarters likewise", Box(0, 0, 0, 30, 0, 40), 0, 270, 40, 30, 15, 20},
        {"a half turn keeps the box", Box(0, 0, 0, 30, 0, 40), 0, 180, 160.0f / 3, 40, 15, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapView v;
        ASSERT_TRUE(ComputeMapView(c.box, c.buffer, c.rotation, &v));
        EXPECT_FLOAT_EQ(v.width, c.width);
        EXPECT_FLOAT_EQ(v.depth, c.depth);
        EXPECT_FLOAT_EQ(v.centreX, c.cx);
        EXPECT_FLOAT_EQ(v.centreZ, c.cz);
    }
    MapView v;
    ts_bounds3 empty = Box(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
    EXPECT_FALSE(ComputeMapView(empty, 0.05f, 0, &v));
    EXPECT_FALSE(ComputeMapView(Box(0, 0, 5, 10, 0, 5), 0.05f, 0, &v)) << "no depth";
    EXPECT_FALSE(ComputeMapView(Box(0, 0, 0, 10, 0, 10), -0.5f, 0, &v)) << "buffer eats it";
}

// [SECTION] The image

TEST_F(MapStageTest, AMarkerLandsWhereTheTransformSaysAtEveryRotation)
{
    ts_actor* track = Actor("track");
    Actor("ground", track, TS_ACTOR_MODEL,
          LevelQuad(-100, -60, 100, 60, 0, Colour("blue", 0x0000FF), "ground"));
    ts_actor* marker =
        Actor("marker", track, TS_ACTOR_MODEL, LevelQuad(-4, -4, 4, 4, 1, Colour("red", 0xFF0000)));
    marker->t.t.mat.m[3][0] = 60;
    marker->t.t.mat.m[3][2] = 25;
    for (uint16_t rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        Ui().MessageBox().QueueAnswer(platform::kIdOk);
        MapImageRequest request = Request(track);
        request.rotation = rotation;
        std::string why;
        ts_matrix34 m;
        ASSERT_EQ(GenerateMapImage(request, &why, &m), MapImageResult::Saved) << why;
        EXPECT_EQ(track->parent, nullptr);

        // The box shows the transform it used, row by row.
        const auto& call = Ui().MessageBox().Calls().back();
        EXPECT_EQ(call.caption, "Info...");
        EXPECT_EQ(call.type, platform::kMbOk | platform::kMbIconInformation);
        EXPECT_EQ(call.text.rfind("Map transform:\n\n", 0), 0u);
        const ts_matrix34 shown = ParseTransform(call.text);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(shown.m[r][c], m.m[r][c], 1e-5 * std::max(1.0f, std::fabs(m.m[r][c])));

        ts_pixelmap* image = TsPixelmapLoad(request.path.c_str());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->type, TS_PMT_RGB_565);
        EXPECT_EQ(image->width, 640);
        EXPECT_EQ(image->height, 480);
        const ts_vector2 at = MapPixel(shown, 60, 1, 25);
        EXPECT_EQ(Pixel(image, int(at.v[0]), int(at.v[1])), kRed);
        // Each corner of the marker lies 8 units from the middle: the scale is right.
        for (float dx : {-3.5f, 3.5f})
            for (float dz : {-3.5f, 3.5f}) {
                const ts_vector2 corner = MapPixel(shown, 60 + dx, 1, 25 + dz);
                EXPECT_EQ(Pixel(image, int(corner.v[0]), int(corner.v[1])), kRed);
            }
        const ts_vector2 ground = MapPixel(shown, -50, 0, -30);
        EXPECT_EQ(Pixel(image, int(ground.v[0]), int(ground.v[1])), kBlue);
        // The angle is the rotation times 182 units: a quarter turn is 16380, not 16384.
        const double angle = double(uint16_t(rotation * 182)) / 65536.0 * 2 * M_PI;
        const double scale = std::hypot(m.m[0][0], m.m[2][0]);
        EXPECT_NEAR(m.m[0][0] / scale, std::cos(angle), 1e-5);
        TsPixelmapFree(image);
    }
}

TEST_F(MapStageTest, IgnoredFacesAreDrawnButFrameNothing)
{
    ts_material* grass = Colour("grass", 0x00FF00);
    ts_actor* track = Actor("track");
    Actor("field", track, TS_ACTOR_MODEL, LevelQuad(-1000, -1000, 1000, 1000, -1, grass, "field"));
    Actor("road", track, TS_ACTOR_MODEL,
          LevelQuad(0, 0, 40, 30, 0, Colour("road", 0x0000FF), "road"));
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    MapImageRequest request = Request(track);
    request.ignore = {grass};
    request.buffer = 0;
    std::string why;
    ts_matrix34 m;
    ASSERT_EQ(GenerateMapImage(request, &why, &m), MapImageResult::Saved) << why;
    // With no buffer the road fills the image exactly; the field shows nowhere else.
    const ts_vector2 low = MapPixel(m, 0, 0, 0), high = MapPixel(m, 40, 0, 30);
    EXPECT_NEAR(std::min(low.v[0], high.v[0]), 0, 1e-3);
    EXPECT_NEAR(std::max(low.v[0], high.v[0]), 640, 1e-3);
    EXPECT_NEAR(std::min(low.v[1], high.v[1]), 0, 0.2);
    EXPECT_NEAR(std::max(low.v[1], high.v[1]), 480, 0.2);

    // Framed on the road alone, a wider view shows the ignored field round it.
    request.buffer = 0.5f;
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    ASSERT_EQ(GenerateMapImage(request, &why, &m), MapImageResult::Saved) << why;
    ts_pixelmap* image = TsPixelmapLoad(request.path.c_str());
    ASSERT_NE(image, nullptr);
    const ts_vector2 outside = MapPixel(m, -10, -1, -10);
    EXPECT_EQ(Pixel(image, int(outside.v[0]), int(outside.v[1])), kGreen);
    TsPixelmapFree(image);
}

TEST_F(MapStageTest, AccessoriesAreDrawnAndGivenBack)
{
    ts_actor* track = Actor("track");
    Actor("road", track, TS_ACTOR_MODEL,
          LevelQuad(0, 0, 40, 30, 0, Colour("road", 0x0000FF), "road"));
    ts_actor* accessories = Actor(nullptr);
    Actor("&01cone", accessories, TS_ACTOR_MODEL,
          LevelQuad(30, 20, 50, 40, 1, Colour("cone", 0xFF0000), "cone"));
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    MapImageRequest request = Request(track);
    request.accessories = accessories;
    std::string why;
    ts_matrix34 m;
    ASSERT_EQ(GenerateMapImage(request, &why, &m), MapImageResult::Saved) << why;
    EXPECT_EQ(accessories->parent, nullptr);
    EXPECT_EQ(track->children->next, nullptr) << "only the road is left under the track";
    ts_pixelmap* image = TsPixelmapLoad(request.path.c_str());
    ASSERT_NE(image, nullptr);
    // The cone widened the view and is drawn.
    const ts_vector2 cone = MapPixel(m, 48, 1, 38);
    EXPECT_EQ(Pixel(image, int(cone.v[0]), int(cone.v[1])), kRed);
    TsPixelmapFree(image);
}

TEST_F(MapStageTest, SkipsAndFailures)
{
    ts_actor* track = Actor("track");
    std::string why;
    // Nothing to frame: a log line, and the run goes on.
    EXPECT_EQ(GenerateMapImage(Request(track), &why), MapImageResult::Skipped);
    EXPECT_TRUE(Logged("The track has no width or no depth seen from above, so no map can be "
                       "drawn."));
    // A folder that does not exist: the image cannot be written.
    Actor("road", track, TS_ACTOR_MODEL,
          LevelQuad(0, 0, 40, 30, 0, Colour("road", 0x0000FF), "road"));
    MapImageRequest request = Request(track);
    request.path = (dir / "missing" / "track_map.pix").string();
    EXPECT_EQ(GenerateMapImage(request, &why), MapImageResult::Failed);
    EXPECT_EQ(why, "Error whilst writing image file.\nNo such file or folder: " + request.path);
    EXPECT_TRUE(Logged("Error whilst writing image file."));
    EXPECT_TRUE(Ui().MessageBox().Calls().empty()) << "no transform is shown for a lost image";
    EXPECT_EQ(track->parent, nullptr);
    EXPECT_EQ(track->children->next, nullptr);
}

TEST_F(PreprocessTest, TheMapNeedsARenderer)
{
    ts_actor* track = Actor("track");
    MapImageRequest request;
    request.track = track;
    request.path = "unused.pix";
    std::string why;
    EXPECT_EQ(GenerateMapImage(request, &why), MapImageResult::Skipped);
    EXPECT_TRUE(Logged("The map cannot be drawn: no renderer is running."));
}
