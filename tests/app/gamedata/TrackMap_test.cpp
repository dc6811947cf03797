// Track maps: the map transform against plain maths (text for the default choices, the scales of
// a 200 x 100 track at 640 x 400), the map camera, a coloured patch drawn by the software renderer
// where the transform says, every way out leaving the track where it was, and quick mapping.
#include "app/gamedata/TrackMap.h"

#include "app/glue/GlueRenderFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

// The map transform by hand: rows of translation, scale and the rotation about X by 0xC004, for
// row vectors, in double.
struct Expected
{
    double m[4][3];
};

Expected PlainMapTransform(double xw, double zd, double cx, double cz, int w, int h)
{
    const double angle = 49156.0 / 65536.0 * 2 * M_PI;
    const double c = std::cos(angle), s = std::sin(angle);
    const double sx = w / xw, sz = h / zd;
    // T x S: rows (sx, 0, 0), (0, 0, 0), (0, 0, sz), (-cx sx, 0, -cz sz); then x R with R's rows
    // (1, 0, 0), (0, c, s), (0, -s, c).
    const double ts[4][3] = {{sx, 0, 0}, {0, 0, 0}, {0, 0, sz}, {-cx * sx, 0, -cz * sz}};
    Expected e{};
    for (int r = 0; r < 4; ++r) {
        e.m[r][0] = ts[r][0];
        e.m[r][1] = ts[r][1] * c - ts[r][2] * s;
        e.m[r][2] = ts[r][1] * s + ts[r][2] * c;
    }
    e.m[3][0] += w / 2;
    e.m[3][1] += h / 2;
    return e;
}

void ExpectTransform(const ts_matrix34& m, const Expected& e)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.m[r][c], e.m[r][c], 1e-4 * std::max(1.0, std::fabs(e.m[r][c])))
                << r << ", " << c;
}

// Where the transform puts a point: (column, row).
ts_vector2 MapPoint(const ts_matrix34& m, float x, float y, float z)
{
    ts_vector3 p = {{x, y, z}}, q;
    TsMatrix34ApplyP(&q, &p, &m);
    return ts_vector2{{q.v[0], q.v[1]}};
}

class MapTest : public GlueRenderTest
{
protected:
    void SetUp() override
    {
        GlueRenderTest::SetUp();
        scene = Actor("SCENE");
        Actor("B", scene);
        track = Actor("TRACK", scene);
        Actor("A", scene); // the track is not the first child
        output = (dir / "map.pix").string();
    }
    void TearDown() override
    {
        EXPECT_TRUE(Failures().empty()) << Failures().front();
        GlueRenderTest::TearDown();
    }

    // An unlit two-sided material of the colour, registered.
    ts_material* Colour(uint32_t rgb)
    {
        ts_material* m = TsMaterialAllocate("colour");
        m->colour = rgb;
        m->flags = TS_MATF_TWO_SIDED;
        TsMaterialAdd(m);
        return m;
    }

    // A level quad from (x0, z0) to (x1, z1) at height y, in the material, under the track.
    ts_actor* Level(float x0, float z0, float x1, float z1, float y, ts_material* material)
    {
        ts_model* m = Own(TsModelAllocate("level", 4, 2));
        m->flags = TS_MODF_UPDATEABLE;
        const float corners[4][2] = {{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}};
        for (int i = 0; i < 4; i++)
            m->vertices[i].p = ts_vector3{{corners[i][0], y, corners[i][1]}};
        const uint16_t faces[2][3] = {{0, 1, 3}, {0, 3, 2}};
        for (int f = 0; f < 2; f++) {
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = faces[f][k];
            m->faces[f].material = material;
        }
        TsModelAdd(m);
        return ModelActor("piece", m, track);
    }

    // The track is back in the scene with its own children only: its parent's first child after
    // a render, in its old place when the options were refused before anything was moved.
    void ExpectTrackBack(int children, bool moved = true)
    {
        EXPECT_EQ(track->parent, scene);
        if (moved)
            EXPECT_EQ(scene->children, track);
        else
            EXPECT_EQ(scene->children->next, track);
        int n = 0, siblings = 0;
        for (ts_actor* a = track->children; a != nullptr; a = a->next)
            ++n;
        for (ts_actor* a = scene->children; a != nullptr; a = a->next)
            ++siblings;
        EXPECT_EQ(n, children);
        EXPECT_EQ(siblings, 3);
    }

    ts_actor* scene = nullptr;
    ts_actor* track = nullptr;
    TempDir dir;
    std::string output;
};

} // namespace

// [SECTION] Transform and camera

TEST(MapTransform, DefaultsPutACentredTrackInTheMiddle)
{
    ts_matrix34 m;
    BuildMapTransform(&m, 200, 100, 0, 0, 640, 480);
    ExpectTransform(m, PlainMapTransform(200, 100, 0, 0, 640, 480));
    const std::string text = FormatMapTransform(m);
    EXPECT_EQ(text.rfind("Map transform:\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n320.000000, 240.000000, "), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

TEST(MapTransform, ScalesTheTrackToTheImage)
{
    // 200 wide in x and 100 deep in z at 640 x 400, off the origin.
    ts_matrix34 m;
    BuildMapTransform(&m, 200, 100, 30, -20, 640, 400);
    ExpectTransform(m, PlainMapTransform(200, 100, 30, -20, 640, 400));
    const std::string text = FormatMapTransform(m);
    EXPECT_EQ(text.substr(0, 55), "Map transform:\n\n3.200000, 0.000000, 0.000000\n0.000000, ")
        << text;
    EXPECT_NE(text.find("\n0.000000, 4.000000, 0.001534\n"), std::string::npos) << text;
    // Corners of the track land on the corners of the image; heights vanish.
    const ts_vector2 low = MapPoint(m, -70, 55, -70);
    const ts_vector2 high = MapPoint(m, 130, -8, 30);
    EXPECT_NEAR(low.v[0], 0, 1e-3);
    EXPECT_NEAR(low.v[1], 0, 1e-3);
    EXPECT_NEAR(high.v[0], 640, 1e-3);
    EXPECT_NEAR(high.v[1], 400, 1e-3);
}

TEST(MapTransform, TextIsInTheCLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    ts_matrix34 m;
    BuildMapTransform(&m, 200, 100, 0, 0, 640, 480);
    const std::string text = FormatMapTransform(m);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(text.find("320.000000, 240.000000"), std::string::npos) << text;
}

TEST(MapTransform, AQuarterTurnTurnsTheMap)
{
    // Turned about Y by a quarter: world +X runs down the image instead of across it.
    ts_matrix34 m;
    BuildMapTransform(&m, 100, 100, 0, 0, 400, 400, 16384);
    const ts_vector2 p = MapPoint(m, 50, 0, 0);
    EXPECT_NEAR(std::fabs(p.v[1] - 200), 200, 0.1);
    EXPECT_NEAR(p.v[0], 200, 0.1);
}

TEST(MapOptionsTest, ResolutionsAndDefaults)
{
    struct Case
    {
        int choice;
        bool valid;
        int width;
        int height;
    };
    const Case cases[] = {{0, true, 640, 480},
                          {1, true, 640, 400},
                          {2, true, 320, 200},
                          {3, false, 0, 0},
                          {-1, false, 0, 0}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        ASSERT_EQ(MapResolutionOf(c.choice, &w, &h), c.valid) << c.choice;
        if (c.valid) {
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
        }
    }
    const MapOptions options;
    EXPECT_EQ(options.resolutionChoice, 0);
    EXPECT_EQ(options.depthChoice, 0);
    EXPECT_EQ(options.rotationChoice, 0);
    EXPECT_EQ(options.outputFileName, "map.pix");
}

TEST_F(MapTest, CameraLooksStraightDownFromAboveTheCentre)
{
    ts_actor* camera = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CAMERA, nullptr));
    SetMapCamera(camera, 200, 100, 30, -20);
    const ts_camera* data = static_cast<const ts_camera*>(camera->type_data);
    EXPECT_EQ(data->type, TS_CAMERA_PARALLEL);
    EXPECT_FLOAT_EQ(data->hither_z, 0.01f);
    EXPECT_FLOAT_EQ(data->yon_z, 400.0f);
    EXPECT_FLOAT_EQ(data->width, 200.0f);
    EXPECT_FLOAT_EQ(data->height, 100.0f);
    ts_matrix34 rotation;
    TsMatrix34RotateX(&rotation, 0xC004);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(camera->t.t.mat.m[r][c], rotation.m[r][c]);
    EXPECT_EQ(camera->t.t.mat.m[3][0], 30.0f);
    EXPECT_EQ(camera->t.t.mat.m[3][1], 100.0f);
    EXPECT_EQ(camera->t.t.mat.m[3][2], -20.0f);
    // It looks down its -Z axis: its +Z axis points up, leaning by 0.022 degrees.
    EXPECT_NEAR(camera->t.t.mat.m[2][1], 1.0f, 1e-6);
    EXPECT_NEAR(camera->t.t.mat.m[2][2], std::sin(0.022 * M_PI / 180), 1e-5);
}

// [SECTION] The map

TEST_F(MapTest, APatchLandsOnThePixelTheTransformPredicts)
{
    Level(-100, -50, 100, 50, 0, Colour(0x0000FF));
    Level(40, 10, 60, 20, 1, Colour(0xFF0000));
    MapOptions options;
    options.resolutionChoice = 1;
    options.outputFileName = output;
    ts_matrix34 m;
    ASSERT_EQ(GenerateTrackMapImage(track, options, &m), TrackMapResult::Saved);
    ExpectTrackBack(2);

    ts_pixelmap* image = Own(TsPixelmapLoad(output.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, TS_PMT_RGB_565);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 400);
    const uint32_t red = 0xF800, blue = 0x001F;
    struct Probe
    {
        float x;
        float z;
        uint32_t colour;
    };
    const Probe probes[] = {{50, 15, red},  {41, 11, red},    {59, 19, red},  {39, 15, blue},
                            {50, 21, blue}, {-50, -25, blue}, {90, -45, blue}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.z);
        const ts_vector2 at = MapPoint(m, p.x, 1, p.z);
        EXPECT_EQ(Pixel(image, int(at.v[0]), int(at.v[1])), p.colour);
    }
    // The patch's middle is where the scale says.
    const ts_vector2 middle = MapPoint(m, 50, 1, 15);
    EXPECT_NEAR(middle.v[0], 320 + 50 * 3.2, 0.01);
    EXPECT_NEAR(middle.v[1], 200 + 15 * 4.0, 0.01);
}

TEST_F(MapTest, EveryWayOutLeavesTheTrackInItsParent)
{
    Level(-100, -50, 100, 50, 0, Colour(0x00FF00));
    struct Case
    {
        const char* name;
        int resolution;
        int depth;
        bool badPath;
        TrackMapResult result;
        bool moved;
    };
    const Case cases[] = {
        {"8bit", 0, 1, false, TrackMapResult::EightBit, false},
        {"a resolution past the list", 3, 0, false, TrackMapResult::UnsupportedResolution, false},
        {"no resolution", -1, 0, false, TrackMapResult::UnsupportedResolution, false},
        {"a folder that does not exist", 2, 0, true, TrackMapResult::WriteFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapOptions options;
        options.resolutionChoice = c.resolution;
        options.depthChoice = c.depth;
        options.outputFileName = c.badPath ? (dir / "missing" / "map.pix").string() : output;
        ts_matrix34 m;
        EXPECT_EQ(GenerateTrackMapImage(track, options, &m), c.result);
        EXPECT_FALSE(std::filesystem::exists(output));
        ExpectTrackBack(1, c.moved);
        EXPECT_NE(TrackMapResultText(c.result), nullptr);
    }
    EXPECT_STREQ(TrackMapResultText(TrackMapResult::EightBit), "8bit maps not supported yet");
    EXPECT_STREQ(TrackMapResultText(TrackMapResult::UnsupportedResolution),
                 "Unsupported resolution.");
    EXPECT_STREQ(TrackMapResultText(TrackMapResult::WriteFailed),
                 "Error whilst writing image file.");
}

TEST_F(MapTest, ATrackWithoutExtentIsRefusedBeforeDrawing)
{
    MapOptions options;
    options.outputFileName = output;
    ts_matrix34 m;
    // Nothing to frame at all.
    EXPECT_EQ(GenerateTrackMapImage(track, options, &m), TrackMapResult::NoExtent);
    ExpectTrackBack(0);
    // A strip with no depth in z.
    Level(-10, 5, 10, 5, 0, Colour(0xFFFFFF));
    EXPECT_EQ(GenerateTrackMapImage(track, options, &m), TrackMapResult::NoExtent);
    ExpectTrackBack(1);
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(MapTest, ATrackWithoutParentStaysWithoutOne)
{
    TsActorRemove(track);
    Level(-1, -1, 1, 1, 0, Colour(0xFFFFFF));
    MapOptions options;
    options.outputFileName = output;
    ts_matrix34 m;
    EXPECT_EQ(GenerateTrackMapImage(track, options, &m), TrackMapResult::Saved);
    EXPECT_EQ(track->parent, nullptr);
    TsActorFree(track);
}

TEST_F(GlueSceneTest, MapNeedsARenderer)
{
    ts_actor* scene = Actor("SCENE");
    ts_actor* track = Actor("TRACK", scene);
    Actor("A", scene);
    MapOptions options;
    ts_matrix34 m;
    EXPECT_EQ(GenerateTrackMapImage(track, options, &m), TrackMapResult::NoRenderer);
    EXPECT_EQ(track->parent, scene);
    EXPECT_EQ(scene->children->next, track) << "not even its place among its siblings changes";
}

// [SECTION] Quick mapping

TEST_F(MapTest, QuickMapFitsThePlaneMapToXAndZTimesAThousand)
{
    ts_material* material = Colour(0xFFFFFF);
    ts_actor* piece = Level(2, -1, 6, 3, 0.5f, nullptr);
    ts_matrix34 fit;
    QuickMapTransform(piece->model, &fit);
    const ts_vector2 far = MapPoint(fit, 6, 0.5f, 3);
    EXPECT_FLOAT_EQ(far.v[0], 1000);
    EXPECT_FLOAT_EQ(far.v[1], 1000);

    QuickMapActor(piece, material);
    EXPECT_EQ(piece->material, material);
    const ts_vertex* v = piece->model->vertices;
    // Corners (2, -1), (6, -1), (2, 3), (6, 3): u and v are (1000 t + 1) / 2 for t = -1 or 1.
    EXPECT_FLOAT_EQ(v[0].map.v[0], -499.5f);
    EXPECT_FLOAT_EQ(v[0].map.v[1], -499.5f);
    EXPECT_FLOAT_EQ(v[1].map.v[0], 500.5f);
    EXPECT_FLOAT_EQ(v[1].map.v[1], -499.5f);
    EXPECT_FLOAT_EQ(v[3].map.v[0], 500.5f);
    EXPECT_FLOAT_EQ(v[3].map.v[1], 500.5f);
}
