// The software renderer's edges and points: every numbered edge of a group once, hidden edges
// never, the pixelmap line's pixels between the end pixels, the depth test, colour along a line,
// and one pixel per prepared vertex where the projection puts it.
#include "softrend_draw.h"

#include <set>
#include <utility>

namespace softrend_test {
namespace {

class SoftEdgesTest : public SoftDrawTest
{
protected:
    // On an 8-bit screen: every write adds one to the pixel, through a blend table whose
    // entry (source, destination) is destination + 1.
    void CountWrites()
    {
        ts_pixelmap* table = Indexed(256, 256, [](int, int j) { return std::min(255, j + 1); });
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_BLEND_B, true);
        SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_OPACITY_F, 0.5f);
        SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_BLEND_O, Buffer(table));
    }
    int Sum() const
    {
        int n = 0;
        for (int j = 0; j < screen_->height; j++)
            for (int i = 0; i < screen_->width; i++)
                n += Pixel8(i, j);
        return n;
    }
};

TEST_F(SoftEdgesTest, EachNumberedEdgeIsDrawnOnceAndHiddenEdgesNever)
{
    ASSERT_NE(Start(16, 16, 8), nullptr);
    CountWrites();
    Mesh q;
    q.Quad(-0.75f, -0.75f, 0.75f, 0.75f, 0); // corners on pixels 2 and 14
    Draw(q.Build(), TS_TOKEN_LINE);
    // Four sides and the shared diagonal, 13 pixels each, each drawn once.
    EXPECT_EQ(Sum(), 5 * 13);
    EXPECT_EQ(Pixel8(8, 8), 1);  // on the diagonal
    EXPECT_EQ(Pixel8(8, 2), 1);  // on the top side
    EXPECT_EQ(Pixel8(14, 2), 2); // a corner: two sides
    EXPECT_EQ(Pixel8(2, 2), 3);  // two sides and the diagonal
    EXPECT_EQ(Pixel8(8, 9), 0);  // inside: edges draw no faces
    // The diagonal flagged as no edge on both faces.
    std::memset(screen_->pixels, 0, (size_t)screen_->row_bytes * screen_->height);
    std::memset(depth_->pixels, 0xFF, (size_t)depth_->row_bytes * depth_->height);
    q.faces[0].edges[2] = 0;
    q.faces[1].edges[0] = 0;
    Draw(q.Build(), TS_TOKEN_LINE);
    EXPECT_EQ(Sum(), 4 * 13);
    EXPECT_EQ(Pixel8(8, 8), 0);
    EXPECT_EQ(Pixel8(2, 2), 2);
}

TEST_F(SoftEdgesTest, EdgesAreNotCulled)
{
    ASSERT_NE(Start(16, 16, 8), nullptr);
    CountWrites();
    Mesh m;
    uint16_t a = m.Vertex(-0.75f, 0.75f, 0), b = m.Vertex(-0.75f, -0.75f, 0);
    uint16_t c = m.Vertex(0.75f, -0.75f, 0);
    m.Face(a, c, b); // faces away
    Draw(m.Build(), TS_TOKEN_LINE);
    EXPECT_EQ(Sum(), 3 * 13);
}

TEST_F(SoftEdgesTest, LinePixelsAreThePixelmapLineBetweenTheEndPixels)
{
    ASSERT_NE(Start(64, 64, 16), nullptr);
    Unlit();
    const float tris[][6] = {
        {-0.9f, -0.8f, 0.7f, -0.3f, 0.1f, 0.95f},
        {-0.2f, 0.6f, 0.83f, 0.61f, -0.5f, -0.37f},
        {0.05f, 0.05f, 0.11f, 0.9f, -0.93f, 0.12f},
    };
    for (const auto& t : tris) {
        std::memset(screen_->pixels, 0, (size_t)screen_->row_bytes * screen_->height);
        std::memset(depth_->pixels, 0xFF, (size_t)depth_->row_bytes * depth_->height);
        Mesh m;
        uint16_t a = m.Vertex(t[0], t[1], 0), b = m.Vertex(t[2], t[3], 0),
                 c = m.Vertex(t[4], t[5], 0);
        m.Face(a, b, c);
        Draw(m.Build(), TS_TOKEN_LINE);
        ts_pixelmap* expected = TsPixelmapAllocate(TS_PMT_RGB_565, 64, 64, NULL, 0);
        ASSERT_NE(expected, nullptr);
        std::memset(expected->pixels, 0, (size_t)expected->row_bytes * 64);
        auto px = [](float x) { return (int32_t)std::floor(32 * x + 32.5f); };
        auto py = [](float y) { return (int32_t)std::floor(-32 * y + 32.5f); };
        for (int k = 0; k < 3; k++) {
            int n = (k + 1) % 3;
            TsPixelmapLine(expected, px(t[2 * k]), py(t[2 * k + 1]), px(t[2 * n]), py(t[2 * n + 1]),
                           0xFFFF);
        }
        int differ = 0;
        for (int j = 0; j < 64; j++)
            for (int i = 0; i < 64; i++) {
                uint16_t e;
                std::memcpy(&e, (uint8_t*)expected->pixels + j * expected->row_bytes + 2 * i, 2);
                if ((e != 0) != (Pixel16(i, j) != 0))
                    differ++;
            }
        EXPECT_EQ(differ, 0) << t[0] << "," << t[1];
        TsPixelmapFree(expected);
    }
}

TEST_F(SoftEdgesTest, EdgesAreDepthTestedAndWinTiesWithTheirFaces)
{
    ASSERT_NE(Start(16, 16, 16), nullptr);
    Unlit();
    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0x0000FF);
    Mesh near_face;
    near_face.Quad(-1, -1, 0, 1, 0.5f); // the left half, nearer
    Draw(near_face.Build());
    Mesh far_face;
    far_face.Quad(-0.75f, -0.75f, 0.75f, 0.75f, 0);
    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0x00FF00);
    Draw(far_face.Build());
    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0xFFFFFF);
    Draw(far_face.Build(), TS_TOKEN_LINE);
    EXPECT_EQ(Pixel16(2, 2), 0x001F);  // behind the near face: hidden
    EXPECT_EQ(Pixel16(14, 2), 0xFFFF); // over its own face: drawn
    EXPECT_EQ(Pixel16(12, 8), 0x07E0); // the face inside
    EXPECT_EQ(Depth(14, 8), 0x8000);   // lines write depth
}

TEST_F(SoftEdgesTest, SmoothEdgesInterpolateTheirColoursAndFlatOnesKeepTheFirst)
{
    ASSERT_NE(Start(64, 8, 16), nullptr);
    SetT(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_SOURCE_T, TS_TOKEN_GEOMETRY);
    SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth);
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_SMOOTH_B, smooth);
        std::memset(screen_->pixels, 0, (size_t)screen_->row_bytes * screen_->height);
        std::memset(depth_->pixels, 0xFF, (size_t)depth_->row_bytes * depth_->height);
        Mesh m;
        uint16_t a = m.Vertex(-0.9f, 0, 0, 0, 0, 0, 0, 1, 0xFF0000);
        uint16_t b = m.Vertex(0.9f, 0, 0, 0, 0, 0, 0, 1, 0x0000FF);
        uint16_t c = m.Vertex(0.9f, 0.5f, 0, 0, 0, 0, 0, 1, 0x0000FF);
        m.Face(a, b, c, 0x00FF00, 0xFFFF, 0, 0); // only the side a-b is an edge
        Draw(m.Build(), TS_TOKEN_LINE);
        int row = (int)std::floor(4.5f);
        int near_a[3], mid[3], near_b[3];
        Channels(Pixel16(4, row), near_a);
        Channels(Pixel16(32, row), mid);
        Channels(Pixel16(59, row), near_b);
        if (smooth) {
            EXPECT_GT(near_a[0], 230);
            EXPECT_LT(near_a[2], 25);
            EXPECT_NEAR(mid[0], 128, 12);
            EXPECT_NEAR(mid[2], 128, 12);
            EXPECT_GT(near_b[2], 230);
        } else {
            // Flat prelit: the face colour along the whole edge.
            EXPECT_EQ(Pixel16(4, row), 0x07E0);
            EXPECT_EQ(Pixel16(59, row), 0x07E0);
        }
    }
}

TEST_F(SoftEdgesTest, PointsDrawOnePixelWhereTheVertexProjects)
{
    // The worked example: 320 x 240, field of view 8190, hither 1, yon 10, view point
    // (1, 0.5, -5) is in pixel (237, 91) with depth 0xE38D.
    ASSERT_NE(Start(320, 240, 16), nullptr);
    Unlit();
    ts_matrix4 v2s = Perspective(2.4148684f, 1, 10);
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
    rd_->stateDefault(r_, TS_STATE_BOUNDS);
    Mesh m;
    m.Vertex(1, 0.5f, -5);
    m.Vertex(1, 0.5f, -11); // beyond yon
    m.Vertex(40, 0.5f, -5); // beyond the right side
    m.Vertex(1, 0.5f, 5);   // behind the camera
    Draw(m.Build(), TS_TOKEN_POINT);
    int drawn = 0;
    for (int j = 0; j < 240; j++)
        for (int i = 0; i < 320; i++)
            if (Pixel16(i, j) != 0)
                drawn++;
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(Pixel16(237, 91), 0xFFFF);
    EXPECT_EQ(Depth(237, 91), 0xE38D);
    float min[2], max[2];
    DrawnRectangle(min, max);
    EXPECT_EQ(min[0], 237);
    EXPECT_EQ(min[1], 91);
    EXPECT_EQ(max[0], 237);
    EXPECT_EQ(max[1], 91);
}

TEST_F(SoftEdgesTest, PointsAreOnePerPreparedVertexAndDepthTested)
{
    ASSERT_NE(Start(16, 16, 8), nullptr);
    CountWrites();
    Mesh q;
    q.Quad(-0.75f, -0.75f, 0.75f, 0.75f, 0);
    q.Vertex(0, 0, 0); // a vertex no face uses is still a point
    Draw(q.Build(), TS_TOKEN_POINT);
    EXPECT_EQ(Sum(), 5);
    EXPECT_EQ(Pixel8(2, 2), 1);
    EXPECT_EQ(Pixel8(14, 14), 1);
    EXPECT_EQ(Pixel8(8, 8), 1);
    // A nearer face hides them.
    std::memset(screen_->pixels, 0, (size_t)screen_->row_bytes * screen_->height);
    SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_BLEND_B, false);
    Mesh cover;
    cover.Quad(-1, -1, 1, 1, 0.5f);
    Draw(cover.Build());
    CountWrites();
    std::memset(screen_->pixels, 0, (size_t)screen_->row_bytes * screen_->height);
    Draw(q.Build(), TS_TOKEN_POINT);
    EXPECT_EQ(Sum(), 0);
}

} // namespace
} // namespace softrend_test
