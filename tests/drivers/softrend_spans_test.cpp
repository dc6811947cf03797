// The software renderer's pixels, held fixed: random scenes drawn in every colouring mode, on both
// outputs and both depth formats, and their colour and depth buffers and drawn rectangle summed
// up as one fingerprint per mode. The fingerprints were taken from the renderer's per-pixel
// drawing; the span loops that replace it for speed must give the same pixels, bit for bit, with
// the processor's wide lanes and without them, on one thread and shared among workers.
//
// Each scene mixes what the span loops treat separately: large and tiny triangles, slivers,
// triangles crossing the screen's edges and the clip planes, surfaces tilted so that depth steps
// every pixel and surfaces nearly facing the eye, and a second draw of the same triangles with
// other colours, whose equal depths pass the test (less or equal) exactly where the first draw
// showed.
#include "softrend_draw.h"
#include "softrend_private.h"

#include <functional>

namespace softrend_test {
namespace {

class SoftSpansTest : public SoftDrawTest
{
protected:
    // A small generator of its own, so the scenes are the same with every standard library.
    uint32_t seed_ = 1;
    float Random() // [0, 1)
    {
        seed_ = seed_ * 1664525u + 1013904223u;
        return (float)(seed_ >> 8) / 16777216.0f;
    }
    float Between(float a, float b) { return a + (b - a) * Random(); }

    // Triangles in front of a perspective camera with c = 1: at distance d the screen spans
    // x, y in [-d, d].
    void Scene(Mesh* m)
    {
        for (int t = 0; t < 160; t++) {
            const float d = Between(1.5f, 24); // yon is 20: some reach past it
            const float cx = Between(-1.2f, 1.2f) * d, cy = Between(-1.2f, 1.2f) * d;
            // Mostly a few pixels to a third of the screen; some large, some slivers.
            float size = d * (t % 17 == 0 ? Between(1, 3) : Between(0.01f, 0.4f));
            const bool sliver = t % 11 == 0;
            uint16_t v[3];
            for (int k = 0; k < 3; k++) {
                float x = cx + size * Between(-1, 1), y = cy + size * Between(-1, 1);
                if (sliver)
                    y = cy + 0.02f * size * Between(-1, 1);
                // Tilt in depth: up to as deep as the triangle is wide.
                const float z = -(d + size * Between(-1, 1) * (t % 3 == 0 ? 1.0f : 0.05f));
                const float nx = Between(-1, 1), ny = Between(-1, 1);
                v[k] = m->Vertex(x, y, z < -0.5f ? z : -0.5f, Between(-2, 3), Between(-2, 3), nx,
                                 ny, 1, Colour());
            }
            m->Face(v[0], v[1], v[2], Colour());
        }
        // A floor receding from the eye to beyond yon, cut by the near and far planes.
        uint16_t a = m->Vertex(-30, -2, -0.2f, 0, 0, 0, 1, 0, Colour());
        uint16_t b = m->Vertex(30, -2, -0.2f, 8, 0, 0, 1, 0, Colour());
        uint16_t c = m->Vertex(30, -2, -40, 8, 8, 0, 1, 0, Colour());
        uint16_t e = m->Vertex(-30, -2, -40, 0, 8, 0, 1, 0, Colour());
        m->Face(a, b, c, Colour());
        m->Face(a, c, e, Colour());
    }
    uint32_t Colour()
    {
        // The top byte is the prelit index of 8-bit output.
        return (uint32_t)(Random() * 16777216.0f) | (uint32_t)(Random() * 256) << 24;
    }
    // Other colours for the second draw.
    void Recolour(Mesh* m)
    {
        for (uint32_t& c : m->face_colours)
            c = Colour();
        for (uint32_t& c : m->vertex_colours)
            c = Colour();
    }

    static uint64_t Fnv(uint64_t h, const void* p, size_t n)
    {
        for (size_t k = 0; k < n; k++)
            h = (h ^ ((const uint8_t*)p)[k]) * 0x100000001B3ull;
        return h;
    }
    static uint64_t Fingerprint(const ts_pixelmap* pm, uint64_t h)
    {
        const size_t bytes = pm->type == TS_PMT_INDEX_8 ? 1 : pm->type == TS_PMT_DEPTH_32 ? 4 : 2;
        for (int j = 0; j < pm->height; j++)
            h = Fnv(h, (const uint8_t*)pm->pixels + (ptrdiff_t)j * pm->row_bytes,
                    (size_t)pm->width * bytes);
        return h;
    }

    // A terrain of shared edges for the edge drawing: a grid of quads from beside the eye, through
    // the hither plane and past the screen's sides, to beyond yon, rising and falling so that its
    // normals and depths vary; then a few faces again over edges already drawn, which draw none.
    void Terrain(Mesh* m)
    {
        const int kColumns = 14, kRows = 12;
        const uint16_t first = (uint16_t)m->vertices.size();
        for (int r = 0; r <= kRows; r++)
            for (int c = 0; c <= kColumns; c++) {
                const float x = -14 + 2.0f * (float)c + Between(-0.4f, 0.4f);
                const float z = 0.6f - 2.0f * (float)r * (float)r / 6.0f;
                const float y = -2 + Between(-0.8f, 0.8f);
                m->Vertex(x, y, z, (float)c, (float)r, Between(-0.5f, 0.5f), 1,
                          Between(-0.5f, 0.5f), Colour());
            }
        const uint16_t firstFace = (uint16_t)m->faces.size();
        // Edge numbers: across (row r, column c), down (row r, column c) and diagonal per quad.
        std::vector<uint16_t> across((kRows + 1) * kColumns), down(kRows * (kColumns + 1));
        for (uint16_t& e : across)
            e = m->nedges++;
        for (uint16_t& e : down)
            e = m->nedges++;
        for (int r = 0; r < kRows; r++)
            for (int c = 0; c < kColumns; c++) {
                auto at = [&](int rr, int cc) {
                    return (uint16_t)(first + rr * (kColumns + 1) + cc);
                };
                const uint16_t diag = m->nedges++;
                m->Face(at(r, c), at(r + 1, c), at(r + 1, c + 1), Colour(),
                        down[r * (kColumns + 1) + c], across[(r + 1) * kColumns + c], diag);
                m->Face(at(r, c), at(r + 1, c + 1), at(r, c + 1), Colour(), diag,
                        down[r * (kColumns + 1) + c + 1], across[r * kColumns + c]);
            }
        for (int k = 0; k < 20; k++) {
            const v11face f = m->faces[firstFace + 7 * k];
            m->Face(f.vertices[0], f.vertices[1], f.vertices[2], Colour(), f.edges[0], f.edges[1],
                    f.edges[2]);
        }
    }

    // Sets the mode up, draws the scene twice and sums up colour, depth and drawn rectangle; as
    // lines, the scene's faces and a terrain.
    uint64_t Run(int bits, bool depth32, const std::function<void()>& mode,
                 ts_token type = TS_TOKEN_TRIANGLE)
    {
        EXPECT_NE(Start(203, 117, bits), nullptr);
        if (screen_ == NULL)
            return 0;
        ts_pixelmap* depth = depth_;
        if (depth32) {
            depth = TsPixelmapAllocate(TS_PMT_DEPTH_32, 203, 117, NULL, 0);
            std::memset(depth->pixels, 0xFF, (size_t)depth->row_bytes * depth->height);
            SetP(TS_TOKEN_OUTPUT, 0, TS_TOKEN_DEPTH_BUFFER_O, depth);
        }
        ts_matrix4 v2s = Perspective(1, 1, 20);
        SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
        SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
        mode();
        seed_ = 7;
        Mesh m;
        Scene(&m);
        if (type == TS_TOKEN_LINE)
            Terrain(&m);
        Draw(m.Build(), type);
        Recolour(&m);
        Draw(m.Build(), type);
        float min[2], max[2];
        DrawnRectangle(min, max);
        uint64_t h = Fingerprint(screen_, 0xCBF29CE484222325ull);
        h = Fingerprint(depth, h);
        h = Fnv(h, min, sizeof min);
        h = Fnv(h, max, sizeof max);
        if (depth32)
            TsPixelmapFree(depth);
        return h;
    }

    void Texture565()
    {
        SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_COLOUR_MAP_O, Buffer(Rgb565(64, 32, [](int i, int j) {
                 return ((i * 37 + j * 11) & 0x3F) << 5 | (i & 31) << 11 | ((i ^ j) & 31);
             })));
    }
    void Texture8()
    {
        ts_pixelmap* map = Indexed(32, 64, [](int i, int j) { return (i * 7 + j * 3) & 0xFF; });
        Palette(map, 256, [](int i) { return (uint32_t)(i * 0x010305) & 0xFFFFFF; });
        SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_COLOUR_MAP_O, Buffer(map));
    }
    void Lit(bool smooth)
    {
        DirectLight(0, 0.3f, 0.5f, 1);
        DirectLight(1, -1, 0.2f, 0.4f, 0x8040C0);
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_SMOOTH_B, smooth);
        SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0xC0A080);
    }
};

struct Case
{
    const char* name;
    int bits;     // of the colour buffer
    bool depth32; // a DEPTH_32 buffer, else DEPTH_16
    std::function<void()> mode;
    uint64_t fingerprint;
};

TEST_F(SoftSpansTest, EveryModeDrawsTheSamePixelsAsThePerPixelPath)
{
    auto texel565 = [this]() {
        Unlit();
        Texture565();
    };
    const Case cases[] = {
        {"flat prelit", 16, false, [&]() { Prelit(false); }, 0x70d61e36a0b112d7},
        {"Gouraud prelit", 16, false, [&]() { Prelit(true); }, 0x12ddefa4091b3a4},
        {"surface colour", 16, false,
         [&]() {
             Unlit();
             SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0x3060C0);
         },
         0x61069883a58e0e85},
        {"lit flat", 16, false, [&]() { Lit(false); }, 0xdeb883f870d06a6f},
        {"lit smooth", 16, false, [&]() { Lit(true); }, 0xf068ab011b7b1d45},
        {"565 texels as they are", 16, false, texel565, 0x19c5bd1c30fb11a1},
        {"565 texels, perspective", 16, false,
         [&]() {
             texel565();
             SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_PERSPECTIVE_B, true);
         },
         0xf06ae3d53ef0af9f},
        {"565 texels lit smooth", 16, false,
         [&]() {
             Lit(true);
             Texture565();
         },
         0x2940e42458af19dc},
        {"565 texels lit flat, perspective", 16, false,
         [&]() {
             Lit(false);
             Texture565();
             SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_PERSPECTIVE_B, true);
         },
         0x73bd226b476a1182},
        {"8-bit texels, transparent 0", 16, false,
         [&]() {
             Unlit();
             Texture8();
             SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_ZTRANSPARENCY_B, true);
         },
         0x605c08e13c312274},
        {"shade table into 565", 16, false,
         [&]() {
             Lit(true);
             Texture8();
             SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_SHADE_O,
                  Buffer(
                      Rgb565(256, 16, [](int i, int j) { return (i * 97 + j * 2111) & 0xFFFF; })));
             SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_PERSPECTIVE_B, true);
         },
         0x4e6e659e7ac3c814},
        {"fog", 16, false,
         [&]() {
             Prelit(true);
             SetT(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_T, TS_TOKEN_LINEAR);
             SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_MIN_F, 3);
             SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_MAX_F, 15);
             SetU(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_RGB, 0x808080);
         },
         0xd5931b483814f35d},
        {"blend", 16, false,
         [&]() {
             Prelit(false);
             Texture565();
             SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_BLEND_B, true);
             SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_OPACITY_F, 0.4f);
         },
         0x4b87d4beea2f81ec},
        {"flat prelit, 32-bit depth", 16, true, [&]() { Prelit(false); }, 0x9518d5bc08adec72},
        {"Gouraud prelit, 32-bit depth", 16, true, [&]() { Prelit(true); }, 0xe58d270a29e541fd},
        {"565 texels, 32-bit depth", 16, true, texel565, 0xecee148c848e95c0},
        {"8-bit ramp", 8, false, [&]() { Lit(true); }, 0x47f3f2f3d444788a},
        {"8-bit prelit index", 8, false, [&]() { Prelit(true); }, 0x51ee29caa4952a43},
        {"8-bit texel index", 8, false,
         [&]() {
             Unlit();
             Texture8();
         },
         0xd3a4c64079714d9a},
    };
    // With the 256-bit lanes where the processor has them, and with the 128-bit lanes only; on
    // one thread, and shared among 2 and 8 workers.
    for (int threads : {1, 2, 8}) {
        softrend::workers_force(threads);
        for (bool wide : {true, false}) {
            softrend::wide_lanes_allow(wide);
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (wide ? "" : ", 128-bit lanes") + ", " +
                             std::to_string(threads) + " threads");
                const uint64_t h = Run(c.bits, c.depth32, c.mode);
                EXPECT_EQ(h, c.fingerprint) << std::hex << "0x" << h;
                TearDown();
                SetUp();
            }
        }
    }
    softrend::wide_lanes_allow(true);
    softrend::workers_force(0);
}

// Faces drawn as their edges: the fingerprints were taken when every edge was clipped and each of
// its pixels went through the per-pixel fragment with all its attributes; edges between vertices
// inside the clip volume now take their ends from the projection and skip the attributes of
// pixels hidden by depth.
TEST_F(SoftSpansTest, EdgesDrawTheSamePixelsAsClippedPerPixelLines)
{
    const Case cases[] = {
        {"flat prelit", 16, false, [&]() { Prelit(false); }, 0xb63bdebf6300d254},
        {"Gouraud prelit", 16, false, [&]() { Prelit(true); }, 0xc128b60fa44e5f7c},
        {"lit flat", 16, false, [&]() { Lit(false); }, 0x927b015f00f16130},
        {"lit smooth", 16, false, [&]() { Lit(true); }, 0xc7134f108d7f0ccf},
        {"surface colour", 16, false,
         [&]() {
             Unlit();
             SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0x3060C0);
         },
         0x35017b8aa362b1fb},
        {"fog", 16, false,
         [&]() {
             Lit(true);
             SetT(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_T, TS_TOKEN_LINEAR);
             SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_MIN_F, 3);
             SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_MAX_F, 15);
             SetU(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_FOG_RGB, 0x808080);
         },
         0x76b91c86040565cc},
        {"blend", 16, false,
         [&]() {
             Prelit(true);
             SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_BLEND_B, true);
             SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_OPACITY_F, 0.4f);
         },
         0x26e06ecfc6d49a78},
        {"lit smooth, 32-bit depth", 16, true, [&]() { Lit(true); }, 0xb470de1664e05026},
        {"8-bit ramp", 8, false, [&]() { Lit(true); }, 0x6488baed1f2e0cb8},
        {"8-bit prelit index", 8, false, [&]() { Prelit(true); }, 0xa42237744113b774},
    };
    for (int threads : {1, 2, 8}) {
        softrend::workers_force(threads);
        for (bool wide : {true, false}) {
            softrend::wide_lanes_allow(wide);
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (wide ? "" : ", 128-bit lanes") + ", " +
                             std::to_string(threads) + " threads");
                const uint64_t h = Run(c.bits, c.depth32, c.mode, TS_TOKEN_LINE);
                EXPECT_EQ(h, c.fingerprint) << std::hex << "0x" << h;
                TearDown();
                SetUp();
            }
        }
    }
    softrend::wide_lanes_allow(true);
    softrend::workers_force(0);
}

// Small triangles are walked as blocks where the 256-bit lanes are taken: thousands of them, of
// every shape up to a little more than a block, tilted in depth, across the screen's edges and up
// to the hither plane, drawn twice as Run does, give the pixels, depths and drawn rectangle of
// the spans.
TEST_F(SoftSpansTest, SmallTrianglesDrawnAsBlocksMatchTheirSpans)
{
    const int kWidth = 203, kHeight = 117;
    auto draw = [&](bool blocks, const std::function<void()>& mode, std::vector<uint8_t>* out) {
        softrend::blocks_allow(blocks);
        ASSERT_NE(Start(kWidth, kHeight, 16), nullptr);
        ts_matrix4 v2s = Perspective(1, 1, 20);
        SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
        SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
        mode();
        seed_ = 11;
        Mesh m;
        for (int t = 0; t < 6000; t++) {
            const float d = t % 7 == 0 ? Between(1.0f, 1.2f) : Between(1.5f, 19);
            // Pixels to view units at distance d (x, y) and the triangle's size in pixels.
            const float px = d / (kWidth / 2), py = d / (kHeight / 2);
            const float cx = Between(-1.1f, 1.1f) * d, cy = Between(-1.1f, 1.1f) * d;
            const float size = t % 5 == 0 ? Between(0.3f, 3) : Between(2, 19);
            const float tilt = t % 3 == 0 ? 0.5f : 0.01f;
            uint16_t v[3];
            for (int k = 0; k < 3; k++) {
                float x = cx + size * px * Between(-0.5f, 0.5f);
                float y = cy + size * py * Between(-0.5f, 0.5f);
                if (t % 11 == 0) // a sliver
                    y = cy + 0.05f * size * py * Between(-1, 1);
                const float z = -(d + size * px * tilt * Between(-1, 1));
                v[k] = m.Vertex(x, y, z, 0, 0, Between(-1, 1), Between(-1, 1), 1, Colour());
            }
            m.Face(v[0], v[1], v[2], Colour());
        }
        Draw(m.Build());
        Recolour(&m);
        Draw(m.Build());
        out->clear();
        for (const ts_pixelmap* pm : {(const ts_pixelmap*)screen_, (const ts_pixelmap*)depth_})
            for (int j = 0; j < pm->height; j++) {
                const uint8_t* row = (const uint8_t*)pm->pixels + (ptrdiff_t)j * pm->row_bytes;
                out->insert(out->end(), row, row + (size_t)pm->width * 2);
            }
        float rect[4];
        DrawnRectangle(rect, rect + 2);
        out->insert(out->end(), (const uint8_t*)rect, (const uint8_t*)(rect + 4));
        TearDown();
        SetUp();
    };
    const struct
    {
        const char* name;
        std::function<void()> mode;
    } modes[] = {
        {"Gouraud prelit", [&]() { Prelit(true); }},
        {"flat prelit", [&]() { Prelit(false); }},
        {"lit smooth", [&]() { Lit(true); }},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        std::vector<uint8_t> blocks, spans;
        draw(true, mode.mode, &blocks);
        draw(false, mode.mode, &spans);
        ASSERT_EQ(blocks.size(), spans.size());
        size_t drawn = 0;
        for (size_t k = 0; k < (size_t)kWidth * kHeight * 2; k++)
            drawn += blocks[k] != 0;
        EXPECT_GT(drawn, (size_t)kWidth * kHeight); // most of the screen
        size_t differ = 0;
        for (size_t k = 0; k < blocks.size(); k++)
            differ += blocks[k] != spans[k];
        EXPECT_EQ(differ, 0u);
    }
    softrend::blocks_allow(true);
}

} // namespace
} // namespace softrend_test
