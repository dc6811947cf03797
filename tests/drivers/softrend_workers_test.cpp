// The software renderer's rasterisation shared among worker threads by strips of rows: whatever
// the number of workers, the pixels, depths and drawn rectangle are those of one thread, for every
// kind of primitive and mode, through clipping, blending (which shows the order in which a pixel's
// primitives are drawn) and a job whose memory fills up and is flushed; the threads are made once
// and kept; the setting caps their number.
#include "softrend_draw.h"
#include "softrend_private.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace softrend_test {
namespace {

class SoftWorkersTest : public SoftDrawTest
{
protected:
    void TearDown() override
    {
        softrend::workers_force(0);
        softrend::job_arena_limit(0);
        softrend::workers_hold(false);
        SoftDrawTest::TearDown();
    }

    uint32_t seed_ = 1;
    float Random() // [0, 1)
    {
        seed_ = seed_ * 1664525u + 1013904223u;
        return (float)(seed_ >> 8) / 16777216.0f;
    }
    float Between(float a, float b) { return a + (b - a) * Random(); }
    uint32_t Colour()
    {
        return (uint32_t)(Random() * 16777216.0f) | (uint32_t)(Random() * 256) << 24;
    }

    // Triangles of every size in front of a perspective camera (c = 1): slivers, ones crossing
    // the screen's edges and the hither and yon planes, tall ones over many strips; a floor
    // receding past yon. Shared edges for the line draws.
    void Scene(Mesh* m, int count)
    {
        for (int t = 0; t < count; t++) {
            const float d = Between(0.8f, 24);
            const float cx = Between(-1.3f, 1.3f) * d, cy = Between(-1.3f, 1.3f) * d;
            const float size = d * (t % 13 == 0 ? Between(0.8f, 3) : Between(0.005f, 0.3f));
            uint16_t v[3];
            for (int k = 0; k < 3; k++) {
                float x = cx + size * Between(-1, 1), y = cy + size * Between(-1, 1);
                if (t % 9 == 0) // tall and thin
                    x = cx + 0.03f * size * Between(-1, 1);
                const float z = -(d + size * Between(-1, 1) * (t % 3 == 0 ? 1.0f : 0.05f));
                v[k] = m->Vertex(x, y, z < -0.3f ? z : -0.3f, Between(-2, 3), Between(-2, 3),
                                 Between(-1, 1), Between(-1, 1), 1, Colour());
            }
            // Every other face shares an edge with the one before.
            const uint16_t shared = t % 2 == 1 ? (uint16_t)(m->nedges - 1) : 0xFFFF;
            m->Face(v[0], v[1], v[2], Colour(), 0xFFFF, 0xFFFF, shared);
        }
        const uint16_t a = m->Vertex(-30, -2, -0.2f, 0, 0, 0, 1, 0, Colour());
        const uint16_t b = m->Vertex(30, -2, -0.2f, 8, 0, 0, 1, 0, Colour());
        const uint16_t c = m->Vertex(30, -2, -40, 8, 8, 0, 1, 0, Colour());
        const uint16_t e = m->Vertex(-30, -2, -40, 0, 8, 0, 1, 0, Colour());
        m->Face(a, b, c, Colour());
        m->Face(a, c, e, Colour());
    }

    // Triangles wholly in view, all within a few rows about the middle of the screen (slivers
    // among them), overlapping one another many times: the strips are cut among those rows.
    void FewRows(Mesh* m, int count)
    {
        for (int t = 0; t < count; t++) {
            const float d = Between(2, 15);
            const float cx = Between(-0.7f, 0.7f) * d, cy = Between(-0.06f, 0.06f) * d;
            const float w = d * Between(0.01f, 0.25f), h = d * Between(0.002f, 0.05f);
            uint16_t v[3];
            for (int k = 0; k < 3; k++)
                v[k] = m->Vertex(cx + w * Between(-1, 1), cy + h * Between(-1, 1),
                                 -(d + 0.2f * Between(-1, 1)), Between(-2, 3), Between(-2, 3),
                                 Between(-1, 1), Between(-1, 1), 1, Colour());
            const uint16_t shared = t % 2 == 1 ? (uint16_t)(m->nedges - 1) : 0xFFFF;
            m->Face(v[0], v[1], v[2], Colour(), 0xFFFF, 0xFFFF, shared);
        }
    }

    // Colour and depth bytes and the drawn rectangle after the mode is set up and the scene drawn
    // as `type`, twice over (the second time with other colours).
    std::vector<uint8_t> Picture(int threads, int bits, ts_token type,
                                 const std::function<void()>& mode, int count = 400,
                                 bool few_rows = false)
    {
        softrend::workers_force(threads);
        std::vector<uint8_t> out;
        EXPECT_NE(Start(160, 300, bits), nullptr);
        if (screen_ == NULL)
            return out;
        ts_matrix4 v2s = Perspective(1, 1, 20);
        SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
        SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
        mode();
        seed_ = 5;
        Mesh m;
        if (few_rows)
            FewRows(&m, count);
        else
            Scene(&m, count);
        Draw(m.Build(), type);
        for (uint32_t& c : m.face_colours)
            c = Colour();
        for (uint32_t& c : m.vertex_colours)
            c = Colour();
        Draw(m.Build(), type);
        for (const ts_pixelmap* pm : {(const ts_pixelmap*)screen_, (const ts_pixelmap*)depth_})
            for (int j = 0; j < pm->height; j++) {
                const uint8_t* row = (const uint8_t*)pm->pixels + (ptrdiff_t)j * pm->row_bytes;
                out.insert(out.end(), row,
                           row + (size_t)pm->width * (pm == screen_ ? bits / 8 : 2));
            }
        float rect[4];
        DrawnRectangle(rect, rect + 2);
        out.insert(out.end(), (const uint8_t*)rect, (const uint8_t*)(rect + 4));
        SoftDrawTest::TearDown();
        SoftDrawTest::SetUp();
        return out;
    }

    void Lit(bool smooth)
    {
        DirectLight(0, 0.3f, 0.5f, 1);
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_SMOOTH_B, smooth);
        SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0xC0A080);
    }
    void Textured()
    {
        Unlit();
        SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_COLOUR_MAP_O, Buffer(Rgb565(64, 32, [](int i, int j) {
                 return ((i * 37 + j * 11) & 0x3F) << 5 | (i & 31) << 11 | ((i ^ j) & 31);
             })));
    }
    // Blended over what is there: a pixel's value depends on the order of its primitives.
    void Blended()
    {
        Prelit(true);
        SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_BLEND_B, true);
        SetF(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_OPACITY_F, 0.6f);
    }

    // Picture(threads) equals the one-thread picture for each count of threads; with `shows`, the
    // one-thread picture has drawn pixels (out of its first `colour_bytes`, the colour buffer).
    void ExpectSameOnThreads(const std::function<std::vector<uint8_t>(int)>& picture,
                             std::initializer_list<int> counts, size_t colour_bytes = 0)
    {
        const std::vector<uint8_t> one = picture(1);
        if (colour_bytes != 0) {
            size_t drawn = 0;
            for (size_t k = 0; k < colour_bytes && k < one.size(); k++)
                drawn += one[k] != 0;
            EXPECT_GT(drawn, 1000u); // the scene shows
        }
        for (int threads : counts) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            EXPECT_TRUE(picture(threads) == one);
        }
    }
};

TEST_F(SoftWorkersTest, EveryKindOfPrimitiveDrawsTheSamePixelsOnAnyNumberOfThreads)
{
    const struct
    {
        const char* name;
        int bits;
        ts_token type;
        std::function<void()> mode;
    } cases[] = {
        {"Gouraud prelit", 16, TS_TOKEN_TRIANGLE, [&]() { Prelit(true); }},
        {"flat prelit", 16, TS_TOKEN_TRIANGLE, [&]() { Prelit(false); }},
        {"lit smooth", 16, TS_TOKEN_TRIANGLE, [&]() { Lit(true); }},
        {"textured", 16, TS_TOKEN_TRIANGLE, [&]() { Textured(); }},
        {"blended", 16, TS_TOKEN_TRIANGLE, [&]() { Blended(); }},
        {"8-bit lit flat", 8, TS_TOKEN_TRIANGLE, [&]() { Lit(false); }},
        {"edges", 16, TS_TOKEN_LINE, [&]() { Prelit(true); }},
        {"blended edges", 16, TS_TOKEN_LINE, [&]() { Blended(); }},
        {"points", 16, TS_TOKEN_POINT, [&]() { Lit(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameOnThreads([&](int threads) { return Picture(threads, c.bits, c.type, c.mode); },
                            {2, 3, 8, 13}, (size_t)160 * 300 * (size_t)c.bits / 8);
    }
}

// Bands the workers leave alone are drawn by the calling thread at the end of each job, one after
// another: the same pixels.
TEST_F(SoftWorkersTest, BandsTheCallingThreadTakesOverDrawTheSamePixels)
{
    const struct
    {
        const char* name;
        ts_token type;
        std::function<void()> mode;
    } cases[] = {
        {"blended", TS_TOKEN_TRIANGLE, [&]() { Blended(); }},
        {"lit smooth", TS_TOKEN_TRIANGLE, [&]() { Lit(true); }},
        {"textured", TS_TOKEN_TRIANGLE, [&]() { Textured(); }},
        {"edges", TS_TOKEN_LINE, [&]() { Prelit(true); }},
        {"points", TS_TOKEN_POINT, [&]() { Lit(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameOnThreads(
            [&](int threads) {
                softrend::workers_hold(threads > 1);
                return Picture(threads, 16, c.type, c.mode);
            },
            {2, 5, 8});
        softrend::workers_hold(false);
    }
}

// A large draw whose faces lie within a few rows has its strips cut among those rows (down to a
// few rows each, a face going to many bands): the same pixels.
TEST_F(SoftWorkersTest, ADrawOverAFewRowsDrawsTheSamePixelsOnItsFinerStrips)
{
    const struct
    {
        const char* name;
        ts_token type;
        std::function<void()> mode;
    } cases[] = {
        {"blended", TS_TOKEN_TRIANGLE, [&]() { Blended(); }},
        {"textured", TS_TOKEN_TRIANGLE, [&]() { Textured(); }},
        {"blended edges", TS_TOKEN_LINE, [&]() { Blended(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameOnThreads(
            [&](int threads) { return Picture(threads, 16, c.type, c.mode, 6000, true); },
            {2, 3, 8, 13}, (size_t)160 * 300 * 2);
    }
}

// A draw of many vertices has them projected by every thread out of work, in parts: the same
// pixels (the parts' ends fall inside the groups of four vertices projected together).
TEST_F(SoftWorkersTest, ALargeDrawProjectsItsVerticesOnEveryThread)
{
    const std::function<void()> modes[] = {[&]() { Prelit(true); }, [&]() { Lit(true); }};
    for (const auto& mode : modes) {
        const std::vector<uint8_t> one = Picture(1, 16, TS_TOKEN_TRIANGLE, mode, 7000);
        for (int threads : {3, 8})
            EXPECT_TRUE(Picture(threads, 16, TS_TOKEN_TRIANGLE, mode, 7000) == one);
    }
}

// A job whose arena fills up is flushed (everything handed over drawn, the arena emptied) and goes
// on with the group's set-up copied again: the pixels are still those of one thread. Edges whose
// parts do not fit are drawn by the calling thread, after everything handed over before them.
TEST_F(SoftWorkersTest, AJobThatFillsItsMemoryIsFlushedAndGoesOn)
{
    const struct
    {
        ts_token type;
        std::function<void()> mode;
    } cases[] = {
        {TS_TOKEN_TRIANGLE, [&]() { Blended(); }},
        {TS_TOKEN_TRIANGLE, [&]() { Textured(); }},
        {TS_TOKEN_LINE, [&]() { Blended(); }},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> one = Picture(1, 16, c.type, c.mode, 3000);
        softrend::job_arena_limit(4096); // a group's copy, and a few hundred faces per band
        const uint32_t flushes = softrend::job_epoch();
        EXPECT_TRUE(Picture(4, 16, c.type, c.mode, 3000) == one);
        EXPECT_GT(softrend::job_epoch(), flushes + 3);
        softrend::job_arena_limit(0);
    }
}

// Draws of lines into the same buffers go on in one job from draw to draw, while the state changes
// between them, until another kind of draw or the flush: the pixels, the depths and the drawn
// rectangle the renderer answers after each draw (before its pixels need be drawn) are those of
// one thread, also with the calling thread drawing every band.
TEST_F(SoftWorkersTest, DrawsOfLinesOneAfterAnotherDrawTheSamePixelsAndRectangles)
{
    auto picture = [&](int threads) {
        softrend::workers_force(threads);
        std::vector<uint8_t> out;
        EXPECT_NE(Start(200, 150, 16), nullptr);
        if (screen_ == NULL)
            return out;
        ts_matrix4 v2s = Perspective(1, 1, 20);
        SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
        SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
        Prelit(true);
        seed_ = 9;
        Mesh scene, few, small;
        Scene(&scene, 700);
        FewRows(&few, 900);
        Scene(&small, 12);
        // Each built once: a model may not change while the renderer may still be drawing it.
        const v11model* scene_model = scene.Build();
        const v11model* few_model = few.Build();
        const v11model* small_model = small.Build();
        auto rectangle = [&]() {
            float rect[4];
            DrawnRectangle(rect, rect + 2);
            out.insert(out.end(), (const uint8_t*)rect, (const uint8_t*)(rect + 4));
        };
        auto reset = [&]() { rd_->stateDefault(r_, TS_STATE_BOUNDS); };
        reset();
        Render(scene_model, TS_TOKEN_LINE);
        rectangle();
        reset();
        ts_matrix34 moved;
        TsMatrix34Translate(&moved, 0.4f, -0.2f, 0);
        SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_MODEL_TO_VIEW_M34_F, &moved);
        Render(few_model, TS_TOKEN_LINE);
        rectangle();
        Blended();
        Render(scene_model, TS_TOKEN_LINE);
        rectangle();
        Render(small_model, TS_TOKEN_TRIANGLE); // ends the job
        Render(few_model, TS_TOKEN_LINE);
        rectangle();
        Flush();
        for (const ts_pixelmap* pm : {(const ts_pixelmap*)screen_, (const ts_pixelmap*)depth_})
            for (int j = 0; j < pm->height; j++) {
                const uint8_t* row = (const uint8_t*)pm->pixels + (ptrdiff_t)j * pm->row_bytes;
                out.insert(out.end(), row, row + (size_t)pm->width * 2);
            }
        SoftDrawTest::TearDown();
        SoftDrawTest::SetUp();
        return out;
    };
    ExpectSameOnThreads(picture, {2, 3, 8, 13}, 4 * 4 * sizeof(float) + (size_t)200 * 150 * 2);
    softrend::workers_hold(true);
    ExpectSameOnThreads(picture, {5});
    softrend::workers_hold(false);
}

// A span's draws keep their projected vertices until it ends; what a span leaves for the next
// frames is trimmed when it is far more than the span itself used.
TEST_F(SoftWorkersTest, ASpansScratchIsKeptButNotGrownWithoutEnd)
{
    softrend::workers_force(4);
    ASSERT_NE(Start(160, 120, 16), nullptr);
    ts_matrix4 v2s = Perspective(1, 1, 20);
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
    Prelit(true);
    Mesh large, small;
    Scene(&large, 20000);
    Scene(&small, 300);
    const v11model* large_model = large.Build();
    const v11model* small_model = small.Build();
    const softrend::renderer* rr = (const softrend::renderer*)r_;
    auto kept = [&]() {
        size_t n = 0;
        for (const softrend::shared_group& sg : rr->shared)
            n += sg.projected.capacity();
        return n;
    };
    for (int k = 0; k < 3; k++)
        Render(large_model, TS_TOKEN_LINE);
    Flush();
    EXPECT_GE(kept(), 3 * (size_t)large_model->groups[0].nvertices); // kept for the next frame
    Render(small_model, TS_TOKEN_LINE);
    Render(small_model, TS_TOKEN_LINE);
    Flush();
    EXPECT_LE(kept(), 2 * 2 * (size_t)small_model->groups[0].nvertices + 65536);
}

// The threads of the tasks in this process.
size_t ThreadCount()
{
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

TEST_F(SoftWorkersTest, ThreadsAreMadeOnceAndKept)
{
    ASSERT_NE(Start(64, 64, 16), nullptr);
    ts_matrix4 v2s = Perspective(1, 1, 20);
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
    Prelit(true);
    Mesh m;
    Scene(&m, 50);
    softrend::workers_force(5);
    Draw(m.Build());
    const size_t threads = ThreadCount();
    for (int k = 0; k < 20; k++)
        Draw(m.Build());
    EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(SoftWorkersTest, TheSettingCapsTheThreadsAndSmallDrawsStayOnTheCallingThread)
{
    if (std::getenv("TRELLIK_RENDER_THREADS") != NULL)
        GTEST_SKIP() << "TRELLIK_RENDER_THREADS overrides the setting";
    const size_t large = 100000;
    SoftRendererThreadsSet(0);
    const int all = softrend::workers_for(large); // one per processor
    EXPECT_GE(all, 1);
    EXPECT_LE(all, softrend::kMaxWorkers);
    EXPECT_EQ(softrend::workers_for(10), 1);
    SoftRendererThreadsSet(1);
    EXPECT_EQ(softrend::workers_for(large), 1);
    SoftRendererThreadsSet(2);
    EXPECT_EQ(SoftRendererThreadsQuery(), 2u);
    EXPECT_EQ(softrend::workers_for(large), std::min(2, all));
    SoftRendererThreadsSet(100000);
    EXPECT_EQ(softrend::workers_for(large), all);
    SoftRendererThreadsSet(0);
}

} // namespace
} // namespace softrend_test
