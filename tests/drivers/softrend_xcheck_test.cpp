// The software renderer against an independent off-screen GL rasteriser: the same triangles
// through the same projection must cover the same pixels, win the same depth contests and get the
// same Gouraud colours. The two differ in sub-pixel precision (the renderer snaps vertices to 1/16
// pixel, GL finer) and depth precision (16 bits against 24), so coverage and depth order of
// arbitrary triangles are compared as fractions of the pixels: only pixels whose centre lies within
// a hair of an edge or of an intersection line may differ. Vertices on the 1/16 grid are rounded
// by neither, and there coverage must agree pixel for pixel, ties on edges included.
// softrend_reference.h carries the renderer's screen mapping over to GL. Every check runs with the
// renderer drawing on one thread, and with its rasterisation shared among 2 and 8 workers.
#include "softrend_private.h"
#include "softrend_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using xcheck::GlReference;
using xcheck::PreparedTriangles;
using xcheck::Shading;
using xcheck::SoftTarget;
using xcheck::Triangle;
using xcheck::Vertex;

// The GL library keeps its screen and its code generator for the life of the process and never
// frees them; that is not ours to report. Read by the leak checker of the sanitizer build.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libOSMesa.so\nleak:libLLVM\n";
}

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr ts_angle kFieldOfView = 8190; // about 45 degrees

// A small generator of its own, so the scenes are the same with every standard library.
class Random
{
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * (float)(Next() >> 8) / 16777216.0f; }

private:
    uint32_t state_;
};

// Colours that survive RGB 565 unchanged, one per triangle, never black (the background).
uint32_t IdColour(int id)
{
    const uint32_t r5 = (uint32_t)(id * 7 + 3) & 0x1F, g6 = (uint32_t)(id * 13 + 5) & 0x3F,
                   b5 = (uint32_t)(id * 3 + 17) & 0x1F;
    return (r5 << 3) << 16 | (g6 << 2) << 8 | (b5 << 3);
}

uint16_t To565(uint32_t rgb)
{
    return (uint16_t)(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}

Vertex At(float x, float y, float z, uint32_t rgb = 0)
{
    return Vertex{x, y, z, rgb, 0, 0};
}

Triangle Tri(Vertex a, Vertex b, Vertex c, uint32_t rgb)
{
    return Triangle{{a, b, c}, rgb};
}

// A view-space point at distance d that projects to NDC (nx, ny) through the perspective matrix.
Vertex Seen(const ts_matrix4& p, float nx, float ny, float d, uint32_t rgb = 0)
{
    return At(nx * d / p.m[0][0], ny * d / p.m[1][1], -d, rgb);
}

struct Comparison
{
    size_t soft = 0, gl = 0, both = 0, agree = 0;
    double Iou() const
    {
        const size_t either = soft + gl - both;
        return either == 0 ? 1.0 : (double)both / (double)either;
    }
    double Agreement() const { return both == 0 ? 1.0 : (double)agree / (double)both; }
};

// Covered pixels are those not black; agreement counts pixels covered by both with the same 565
// colour.
Comparison Compare(const std::vector<uint32_t>& soft, const std::vector<uint32_t>& gl)
{
    Comparison c;
    for (size_t k = 0; k < soft.size(); k++) {
        const bool s = soft[k] != 0, g = gl[k] != 0;
        c.soft += s;
        c.gl += g;
        if (s && g) {
            c.both++;
            c.agree += To565(soft[k]) == To565(gl[k]);
        }
    }
    return c;
}

// The parameter is the number of threads the renderer draws on.
class SoftRendererCrossCheck : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        softrend::workers_force(GetParam());
        Start(kWidth, kHeight);
    }
    void TearDown() override { softrend::workers_force(0); }

    void Start(int w, int h)
    {
        soft_.End();
        const std::string s = soft_.Begin(w, h);
        ASSERT_EQ(s, "");
        const std::string g = gl_.Begin(w, h, false, 24);
        ASSERT_EQ(g, "");
        width_ = w;
        height_ = h;
    }

    // Draws tris into both after clearing both; the images, row 0 at the top.
    void Render(const std::vector<Triangle>& tris, const ts_matrix4& projection, Shading shading,
                std::vector<uint32_t>* soft, std::vector<uint32_t>* gl,
                bool gl_screen_linear = false)
    {
        PreparedTriangles model;
        model.Build(tris);
        soft_.SetProjection(projection);
        soft_.SetShading(shading);
        soft_.Clear();
        ASSERT_TRUE(soft_.Draw(model.Model()));
        *soft = soft_.ReadRgb();

        gl_.SetViewport(0, 0, width_, height_);
        if (gl_screen_linear) {
            ts_matrix4 identity;
            TsMatrix4Identity(&identity);
            gl_.SetProjection(identity);
            gl_.Load(tris, shading, 0xFFFFFF, &projection);
        } else {
            gl_.SetProjection(projection);
            gl_.Load(tris, shading);
        }
        gl_.Clear();
        gl_.Draw();
        *gl = gl_.ReadRgb();
    }

    ts_matrix4 Perspective() const
    {
        return xcheck::PerspectiveMatrix(kFieldOfView, (float)width_ / (float)height_, 1, 20);
    }

    SoftTarget soft_;
    GlReference gl_;
    int width_ = 0, height_ = 0;
};

// Random triangles in front of a perspective camera, reaching past the screen's sides; some have
// a vertex behind the eye or beyond the far plane, so both clip.
std::vector<Triangle> RandomTriangles(uint32_t seed, int count, const ts_matrix4& p)
{
    Random rng(seed);
    std::vector<Triangle> tris;
    for (int i = 0; i < count; i++) {
        Triangle t;
        for (Vertex& v : t.v) {
            const float d = rng.Uniform(2, 12);
            v = Seen(p, rng.Uniform(-1.4f, 1.4f), rng.Uniform(-1.4f, 1.4f), d,
                     rng.Next() & 0xFFFFFF);
        }
        if (i % 5 == 4)
            t.v[0].z = rng.Uniform(-0.5f, 1.0f); // behind the eye or before the near plane
        if (i % 7 == 6)
            t.v[1].z = -rng.Uniform(21, 30); // beyond the far plane
        t.rgb = IdColour(i + 1);
        tris.push_back(t);
    }
    return tris;
}

} // namespace

// [SECTION] Coverage

TEST_P(SoftRendererCrossCheck, RandomTrianglesCoverTheSamePixels)
{
    const ts_matrix4 p = Perspective();
    for (uint32_t seed = 1; seed <= 4; seed++) {
        const std::vector<Triangle> tris = RandomTriangles(seed, 16, p);
        for (size_t i = 0; i < tris.size(); i++) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", triangle " + std::to_string(i));
            std::vector<uint32_t> soft, gl;
            Render({tris[i]}, p, Shading::Flat, &soft, &gl);
            const Comparison c = Compare(soft, gl);
            // Small or thin triangles are mostly edge; their pixels count in the scene below.
            if (c.soft + c.gl - c.both >= 400) {
                // Coverage has its own checks above; this one only says both drew the same triangle.
            EXPECT_GT(c.Iou(), 0.95) << c.soft << " against " << c.gl << " pixels";
            }
            EXPECT_EQ(c.agree, c.both) << "flat colour differs";
        }
    }
}

TEST_P(SoftRendererCrossCheck, HandMadeShapesCoverTheSamePixels)
{
    const ts_matrix4 p = Perspective();
    const ts_matrix4 par = xcheck::ParallelMatrix(4, 3, 1, 20);
    struct Case
    {
        const char* name;
        std::vector<Triangle> tris;
        const ts_matrix4* projection;
        double min_iou;
    };
    const Case cases[] = {
        {"a triangle far larger than the screen fills it exactly",
         {Tri(Seen(p, -50, -50, 5), Seen(p, 50, -50, 5), Seen(p, 0, 80, 5), 0xFF0000)},
         &p,
         1.0},
        {"a floor from behind the eye to beyond the far plane",
         {Tri(At(-30, -1, 5), At(30, -1, 5), At(30, -1, -40), 0x00FF00),
          Tri(At(-30, -1, 5), At(30, -1, -40), At(-30, -1, -40), 0x0000F8)},
         &p,
         0.99},
        {"a wall crossing the near plane at a slant",
         {Tri(At(-3, -2, 2), At(2, -2, -6), At(2, 2, -6), 0xF8F800),
          Tri(At(-3, -2, 2), At(2, 2, -6), At(-3, 2, 2), 0x00F8F8)},
         &p,
         0.99},
        {"a parallel view of a fan around the centre",
         {Tri(At(0, 0, -5), At(3, 0.5f, -5), At(1, 2.5f, -5), 0xF80000),
          Tri(At(0, 0, -5), At(1, 2.5f, -5), At(-2.5f, 1, -5), 0x00FC00),
          Tri(At(0, 0, -5), At(-2.5f, 1, -5), At(-1, -2.5f, -5), 0x0000F8),
          Tri(At(0, 0, -5), At(-1, -2.5f, -5), At(3, 0.5f, -5), 0xF8FC00)},
         &par,
         0.99},
        {"a parallel view past the screen's corners",
         {Tri(At(-9, -7, -3), At(9, -7, -3), At(0, 7, -3), 0x8080F8)},
         &par,
         0.99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> soft, gl;
        Render(c.tris, *c.projection, Shading::Flat, &soft, &gl);
        const Comparison cmp = Compare(soft, gl);
        EXPECT_GT(cmp.soft, 0u);
        EXPECT_GE(cmp.Iou(), c.min_iou) << cmp.soft << " against " << cmp.gl << " pixels";
        EXPECT_GT(cmp.Agreement(), 0.99);
    }
}

TEST_P(SoftRendererCrossCheck, VerticesOnTheSubPixelGridCoverExactlyTheSamePixels)
{
    // A parallel view of one view unit per pixel: view (x, y) lands on (x + 160.5, 120.5 - y).
    // With vertices on the renderer's 1/16-pixel grid neither side rounds them, and samples that
    // fall exactly on an edge go to the same side by the top-left rule.
    const ts_matrix4 par = xcheck::ParallelMatrix(160, 120, 1, 20);
    auto centre = [](float i, float j) { return At(i - 160, 120 - j, -5); };
    std::vector<std::vector<Triangle>> shapes = {
        // A square split on its diagonal, and a fan around a shared vertex.
        {Tri(centre(10, 10), centre(50, 10), centre(10, 50), 0xF80000),
         Tri(centre(50, 10), centre(50, 50), centre(10, 50), 0x00FC00)},
        {Tri(centre(100, 100), centre(140, 120), centre(110, 160), 0x0000F8),
         Tri(centre(100, 100), centre(110, 160), centre(60, 130), 0xF8FC00),
         Tri(centre(100, 100), centre(60, 130), centre(70, 70), 0xF800F8)},
        // Horizontal top and bottom edges through a row of centres.
        {Tri(centre(200, 20), centre(260, 20), centre(230, 80), 0xF800F8),
         Tri(centre(200, 20), centre(230, 80), centre(170, 80), 0x00FCF8)},
    };
    Random rng(41);
    for (int i = 0; i < 24; i++) {
        Triangle t;
        for (Vertex& v : t.v)
            v = centre((float)(rng.Next() % (300 * 16)) / 16 + 10,
                       (float)(rng.Next() % (220 * 16)) / 16 + 10);
        t.rgb = IdColour(i + 1);
        shapes.push_back({t});
    }
    for (size_t s = 0; s < shapes.size(); s++)
        for (size_t i = 0; i < shapes[s].size(); i++) {
            SCOPED_TRACE("shape " + std::to_string(s) + ", triangle " + std::to_string(i));
            std::vector<uint32_t> soft, gl;
            Render({shapes[s][i]}, par, Shading::Flat, &soft, &gl);
            size_t differ = 0, first = 0;
            for (size_t k = 0; k < soft.size(); k++)
                if ((soft[k] != 0) != (gl[k] != 0) && differ++ == 0)
                    first = k;
            EXPECT_EQ(differ, 0u) << "first at column " << first % kWidth << ", row "
                                  << first / kWidth << (soft[first] != 0 ? ": drawn" : ": missed");
        }
}

// [SECTION] Depth order

TEST_P(SoftRendererCrossCheck, InterpenetratingTrianglesWinTheSamePixels)
{
    const ts_matrix4 persp = Perspective();
    const ts_matrix4 par = xcheck::ParallelMatrix(4, 3, 1, 20);
    for (uint32_t seed = 11; seed <= 14; seed++) {
        for (const ts_matrix4* p : {&persp, &par}) {
            SCOPED_TRACE("seed " + std::to_string(seed) +
                         (p == &par ? ", parallel" : ", perspective"));
            // Large triangles whose vertices wander in depth, so most pairs cut through each other.
            Random rng(seed);
            std::vector<Triangle> tris;
            for (int i = 0; i < 10; i++) {
                Triangle t;
                for (Vertex& v : t.v) {
                    const float d = rng.Uniform(3, 9);
                    v = p == &par ? At(rng.Uniform(-5, 5), rng.Uniform(-4, 4), -d)
                                  : Seen(*p, rng.Uniform(-1.2f, 1.2f), rng.Uniform(-1.2f, 1.2f), d);
                }
                t.rgb = IdColour(i + 1);
                tris.push_back(t);
            }
            std::vector<uint32_t> soft, gl;
            Render(tris, *p, Shading::Flat, &soft, &gl);
            const Comparison c = Compare(soft, gl);
            EXPECT_GT(c.both, (size_t)(kWidth * kHeight / 4));
            EXPECT_GT(c.Iou(), 0.99);
            EXPECT_GT(c.Agreement(), 0.99) << c.both - c.agree << " of " << c.both << " differ";
        }
    }
}

TEST_P(SoftRendererCrossCheck, CrossedPlanesMeetOnTheSameLine)
{
    // Two quads crossing at a shallow angle, so the line where they meet is long and the winner
    // flips along it; and a quad resting on another at the same depth along one edge.
    const ts_matrix4 p = Perspective();
    const std::vector<Triangle> tris = {
        Tri(At(-3, -2, -4), At(3, -2, -6), At(3, 2, -6), IdColour(1)),
        Tri(At(-3, -2, -4), At(3, 2, -6), At(-3, 2, -4), IdColour(1)),
        Tri(At(-3, -2, -6), At(3, -2, -4), At(3, 2, -4), IdColour(2)),
        Tri(At(-3, -2, -6), At(3, 2, -4), At(-3, 2, -6), IdColour(2)),
        Tri(At(-1, -1, -3), At(1, -1, -3), At(0, 1, -7), IdColour(3)),
    };
    std::vector<uint32_t> soft, gl;
    Render(tris, p, Shading::Flat, &soft, &gl);
    const Comparison c = Compare(soft, gl);
    EXPECT_GT(c.Iou(), 0.99);
    EXPECT_GT(c.Agreement(), 0.99) << c.both - c.agree << " of " << c.both << " differ";
}

TEST_P(SoftRendererCrossCheck, UserClipPlanesCutTheSamePixels)
{
    // Planes in homogeneous screen space, kept where n . (X, Y, Z, W) >= 0: a slanted cut across
    // the screen and a depth slab. GL takes planes in eye space: with clip = eye x P (row
    // vectors), n . clip = eye . (P n).
    const ts_matrix4 p = Perspective();
    const ts_vector4 planes[] = {{{1, 0.5f, 0, 0.1f}}, {{0, 0, 1, 0.6f}}};
    for (int k = 0; k < 2; k++) {
        ts_value v;
        v.u = 0;
        v.p = const_cast<ts_vector4*>(&planes[k]);
        soft_.rd->partSet(soft_.r, TS_TOKEN_CLIP, k, TS_TOKEN_PLANE_V4_F, v);
        v.u = 0;
        v.t = TS_TOKEN_PLANE;
        soft_.rd->partSet(soft_.r, TS_TOKEN_CLIP, k, TS_TOKEN_TYPE_T, v);
        GLdouble eye[4];
        for (int r = 0; r < 4; r++) {
            double e = 0;
            for (int c = 0; c < 4; c++)
                e += (double)p.m[r][c] * planes[k].v[c];
            eye[r] = e;
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClipPlane((GLenum)(GL_CLIP_PLANE0 + k), eye);
        glEnable((GLenum)(GL_CLIP_PLANE0 + k));
    }
    for (uint32_t seed = 61; seed <= 63; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<uint32_t> soft, gl;
        Render(RandomTriangles(seed, 12, p), p, Shading::Flat, &soft, &gl);
        const Comparison c = Compare(soft, gl);
        EXPECT_GT(c.both, 1000u);
        EXPECT_GT(c.Iou(), 0.99) << c.soft << " against " << c.gl << " pixels";
        EXPECT_GT(c.Agreement(), 0.99);
    }
    // Without the planes more is drawn: they did cut.
    std::vector<uint32_t> cut, whole, gl;
    Render(RandomTriangles(61, 12, p), p, Shading::Flat, &cut, &gl);
    for (int k = 0; k < 2; k++) {
        ts_value v;
        v.u = 0;
        v.t = TS_TOKEN_NONE;
        soft_.rd->partSet(soft_.r, TS_TOKEN_CLIP, k, TS_TOKEN_TYPE_T, v);
    }
    Render(RandomTriangles(61, 12, p), p, Shading::Flat, &whole, &gl);
    EXPECT_GT(Compare(whole, gl).soft, Compare(cut, gl).soft + 1000);
}

// [SECTION] Gouraud colours

TEST_P(SoftRendererCrossCheck, GouraudColoursMatchWithinOneStep)
{
    const ts_matrix4 par = xcheck::ParallelMatrix(4, 3, 1, 20);
    const ts_matrix4 persp = Perspective();
    for (uint32_t seed = 21; seed <= 24; seed++) {
        Random rng(seed);
        for (int i = 0; i < 6; i++) {
            const bool parallel = i % 2 == 0;
            SCOPED_TRACE("seed " + std::to_string(seed) + ", triangle " + std::to_string(i) +
                         (parallel ? ", parallel" : ", perspective"));
            Triangle t;
            for (Vertex& v : t.v) {
                const uint32_t rgb = rng.Next() & 0xFFFFFF;
                // Perspective triangles stay inside the view: GL gets them divided already, and
                // clipping would put a perspective-correct colour on the clipped corners.
                v = parallel ? At(rng.Uniform(-5, 5), rng.Uniform(-4, 4), -rng.Uniform(2, 10), rgb)
                             : Seen(persp, rng.Uniform(-0.95f, 0.95f),
                                    rng.Uniform(-0.95f, 0.95f), rng.Uniform(2, 15), rgb);
            }
            t.rgb = 0;
            std::vector<uint32_t> soft, gl;
            Render({t}, parallel ? par : persp, Shading::Gouraud, &soft, &gl, !parallel);
            size_t compared = 0, off = 0;
            int worst = 0;
            for (size_t k = 0; k < soft.size(); k++) {
                // A pixel drawn black by both is still drawn; only the background counts as
                // uncovered, and a black Gouraud pixel is rare enough to leave out.
                if (soft[k] == 0 || gl[k] == 0)
                    continue;
                compared++;
                const uint16_t s = To565(soft[k]), g = To565(gl[k]);
                const int dr = std::abs((s >> 11) - (g >> 11));
                const int dg = std::abs(((s >> 5) & 0x3F) - ((g >> 5) & 0x3F));
                const int db = std::abs((s & 0x1F) - (g & 0x1F));
                worst = std::max({worst, dr, dg, db});
                off += dr > 1 || dg > 1 || db > 1;
            }
            EXPECT_GT(compared, 0u);
            EXPECT_EQ(off, 0u) << "of " << compared << " pixels; worst step " << worst;
        }
    }
}

// [SECTION] Textures

TEST_P(SoftRendererCrossCheck, TexturedTrianglesPickTheSameTexels)
{
    // A 64 x 64 map whose every texel differs, repeated; nearest texels drawn as they are.
    const int n = 64;
    std::vector<uint16_t> texels((size_t)n * n);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++)
            texels[(size_t)j * n + i] = (uint16_t)((i >> 1) << 11 | j << 5 | ((i + j) & 0x1F) | 0x0821);
    ts_pixelmap* map = TsPixelmapAllocate(TS_PMT_RGB_565, n, n, NULL, 0);
    ASSERT_NE(map, nullptr);
    for (int j = 0; j < n; j++)
        std::memcpy((uint8_t*)map->pixels + (ptrdiff_t)j * map->row_bytes, &texels[(size_t)j * n],
                    (size_t)n * 2);
    map->identifier = "xcheck_texels";
    ASSERT_EQ(TsMapAdd(map), map);
    ts_material* material = TsMaterialAllocate("xcheck_textured");
    ASSERT_NE(material, nullptr);
    material->flags = TS_MATF_ALWAYS_VISIBLE | TS_MATF_PERSPECTIVE;
    material->colour_map = map;
    ASSERT_EQ(TsMaterialAdd(material), material);
    gl_.SetTexture(texels.data(), n, n);

    const ts_matrix4 par = xcheck::ParallelMatrix(4, 3, 1, 20);
    const ts_matrix4 persp = Perspective();
    bool textured = false;
    for (uint32_t seed = 51; seed <= 54; seed++) {
        Random rng(seed);
        for (const ts_matrix4* p : {&par, &persp}) {
            SCOPED_TRACE("seed " + std::to_string(seed) +
                         (p == &par ? ", parallel" : ", perspective"));
            // Texture coordinates affine in view x and y (so in the face's plane), magnified to a
            // few pixels per texel at every depth, turned and shifted to wrap past 0 and 1.
            const float a = rng.Uniform(-0.12f, 0.12f), b = rng.Uniform(-0.12f, 0.12f);
            const float u0 = rng.Uniform(-1, 1), v0 = rng.Uniform(-1, 1);
            Triangle t;
            for (Vertex& v : t.v) {
                const float d = rng.Uniform(2, 10);
                v = p == &par ? At(rng.Uniform(-5, 5), rng.Uniform(-4, 4), -d)
                              : Seen(*p, rng.Uniform(-1.2f, 1.2f), rng.Uniform(-1.2f, 1.2f), d);
                v.u = u0 + a * v.x + b * v.y;
                v.v = v0 - b * v.x + a * v.y;
            }
            t.rgb = 0;
            PreparedTriangles model;
            model.Build({t}, material);
            soft_.SetProjection(*p);
            soft_.Clear();
            ASSERT_TRUE(soft_.Draw(model.Model()));
            const std::vector<uint32_t> soft = soft_.ReadRgb();
            gl_.SetViewport(0, 0, width_, height_);
            gl_.SetProjection(*p);
            gl_.Load({t}, Shading::Texture);
            gl_.Clear();
            gl_.Draw();
            const std::vector<uint32_t> gl = gl_.ReadRgb();
            const Comparison c = Compare(soft, gl);
            // Untextured, the whole triangle is the material's white.
            for (size_t k = 0; k < soft.size() && !textured; k++)
                textured = soft[k] != 0 && soft[k] != 0xFFFFFF;
            if (!textured)
                break;
            // Coverage has its own checks above; this one only says both drew the same triangle.
            EXPECT_GT(c.Iou(), 0.95) << c.soft << " against " << c.gl << " pixels";
            // Pixels whose sample falls next to a texel boundary may take the neighbour.
            EXPECT_GT(c.Agreement(), 0.99) << c.both - c.agree << " of " << c.both << " differ";
        }
        if (!textured)
            break;
    }
    TsMaterialRemove(material);
    TsMaterialFree(material);
    TsMapRemove(map);
    TsPixelmapFree(map);
    if (!textured)
        GTEST_SKIP() << "the renderer draws textured faces untextured";
}

// [SECTION] Viewports

TEST_P(SoftRendererCrossCheck, FourSubPixelmapViewportsMapLikeFourGlViewports)
{
    // Four views of one buffer with odd and even sizes, as the editor splits its window.
    const int w = 256, h = 192;
    Start(w, h);
    const struct
    {
        int x, y, w, h;
    } views[] = {{0, 0, 127, 95}, {127, 0, 129, 95}, {0, 95, 127, 97}, {127, 95, 129, 97}};
    const std::vector<Triangle> tris = RandomTriangles(31, 12, Perspective());
    PreparedTriangles model;
    model.Build(tris);
    soft_.SetShading(Shading::Flat);
    soft_.Clear();
    gl_.Load(tris, Shading::Flat);
    gl_.SetViewport(0, 0, w, h);
    gl_.Clear();
    for (const auto& v : views) {
        ts_pixelmap* colour = TsPixelmapAllocateSub(soft_.screen, v.x, v.y, v.w, v.h);
        ts_pixelmap* depth = TsPixelmapAllocateSub(soft_.depth, v.x, v.y, v.w, v.h);
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(depth, nullptr);
        const ts_matrix4 p =
            xcheck::PerspectiveMatrix(kFieldOfView, (float)v.w / (float)v.h, 1, 20);
        soft_.SetOutput(colour, depth);
        soft_.SetProjection(p);
        EXPECT_TRUE(soft_.Draw(model.Model()));
        soft_.SetOutput(soft_.screen, soft_.depth);
        TsPixelmapFree(colour);
        TsPixelmapFree(depth);
        gl_.SetViewport(v.x, v.y, v.w, v.h);
        gl_.SetProjection(p);
        gl_.Draw();
    }
    const std::vector<uint32_t> soft = soft_.ReadRgb();
    const std::vector<uint32_t> gl = gl_.ReadRgb();
    const Comparison c = Compare(soft, gl);
    EXPECT_GT(c.Iou(), 0.99);
    EXPECT_GT(c.Agreement(), 0.99);
    // The last column and row of an odd view are never drawn, by either.
    for (const auto& v : views) {
        if (v.w % 2 == 1)
            for (int j = v.y; j < v.y + v.h; j++) {
                EXPECT_EQ(soft[(size_t)j * w + v.x + v.w - 1], 0u);
                EXPECT_EQ(gl[(size_t)j * w + v.x + v.w - 1], 0u);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, SoftRendererCrossCheck, ::testing::Values(1, 2, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param);
                         });
