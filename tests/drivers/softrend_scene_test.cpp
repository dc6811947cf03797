// Whole scenes rendered the way the editor renders them: TsZbSceneRender through the software
// renderer into MEMORY-device pixelmaps (RGB 565 or 8-bit indexed, with a 16-bit depth buffer
// cleared to 0xFFFF), then checked pixel by pixel against what the engine's own projection
// queries say. The expected pixels are computed here from TsPointToScreenXY and friends, called
// in the render-bounds callback while the model's matrix is current (as the editor's labels
// are), and from the conventions of docs/renderer.md: pixel centres at (i + 0.5, j + 0.5),
// vertices snapped to 1/16 pixel, the top-left fill rule, depth16 = TsZbScreenZToDepth (sz) >> 16.
#include "softrend_draw.h"
#include "softrend_private.h"
#include "support/RecordingDiag.h"
#include "tessera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace softrend_test {
namespace {

// [SECTION] Diagnostics and the render-bounds callback

std::vector<std::string>& g_messages = RecordingDiag::reports;

// What the render-bounds callback saw for one drawn model: its rectangle, and every vertex of
// the model projected with the engine's queries while that model's matrix was current.
struct Seen
{
    ts_actor* actor = NULL;
    int32_t rect[4] = {0, 0, 0, 0};
    std::vector<ts_vector2> xy;   // TsPointToScreenXY
    std::vector<ts_vector3> xyz;  // TsPointToScreenXYZO (written when inside)
    std::vector<uint32_t> codes;  // its outcodes
    std::vector<ts_vector3> view; // the vertices in view space (TsModelToViewQuery)
    std::vector<ts_vector2> near; // a Rectangle's outline cut at hither and yon, projected
};

// When set, the distances of the camera's hither and yon planes: the callback also cuts a
// Rectangle's outline there (in model space, where the distance in front of the camera is affine)
// and projects the corners of what is left.
float g_near_distance = 0;
float g_far_distance = 0;

std::vector<Seen> g_seen;

void Collect(ts_actor* actor, ts_model* model, ts_material*, void*, uint8_t, ts_matrix4*,
             int32_t bounds[4])
{
    Seen s;
    s.actor = actor;
    std::memcpy(s.rect, bounds, sizeof s.rect);
    ts_matrix34 to_view;
    TsModelToViewQuery(&to_view);
    for (int v = 0; v < model->nvertices; v++) {
        const ts_vector3& p = model->vertices[v].p;
        ts_vector2 xy = {{0, 0}};
        ts_vector3 xyz = {{0, 0, 0}};
        TsPointToScreenXY(&xy, &p);
        s.codes.push_back(TsPointToScreenXYZO(&xyz, &p));
        s.xy.push_back(xy);
        s.xyz.push_back(xyz);
        ts_vector3 q;
        for (int k = 0; k < 3; k++)
            q.v[k] = p.v[0] * to_view.m[0][k] + p.v[1] * to_view.m[1][k] +
                     p.v[2] * to_view.m[2][k] + to_view.m[3][k];
        s.view.push_back(q);
    }
    if (g_near_distance > 0 && model->nvertices == 4) {
        // Each corner with its distance in front of the camera, cut by distance >= hither and
        // by distance <= yon.
        struct Corner
        {
            ts_vector3 p;
            float d;
        };
        static const int kOutline[4] = {0, 1, 3, 2};
        std::vector<Corner> poly;
        for (int k : kOutline)
            poly.push_back({model->vertices[k].p, -s.view[size_t(k)].v[2]});
        for (int side = 0; side < 2; side++) {
            auto keep = [&](const Corner& c) {
                return side == 0 ? c.d - g_near_distance : g_far_distance - c.d;
            };
            std::vector<Corner> out;
            for (size_t k = 0; k < poly.size(); k++) {
                const Corner &a = poly[k], &b = poly[(k + 1) % poly.size()];
                float ka = keep(a), kb = keep(b);
                if (ka >= 0)
                    out.push_back(a);
                if ((ka >= 0) != (kb >= 0)) {
                    float t = ka / (ka - kb);
                    Corner c;
                    for (int m = 0; m < 3; m++)
                        c.p.v[m] = a.p.v[m] + t * (b.p.v[m] - a.p.v[m]);
                    c.d = a.d + t * (b.d - a.d);
                    out.push_back(c);
                }
            }
            poly = out;
        }
        for (const Corner& c : poly) {
            ts_vector2 xy = {{0, 0}};
            TsPointToScreenXY(&xy, &c.p);
            s.near.push_back(xy);
        }
    }
    g_seen.push_back(s);
}

const Seen* Find(ts_actor* actor)
{
    for (const Seen& s : g_seen)
        if (s.actor == actor)
            return &s;
    return NULL;
}

// [SECTION] Models

// The rectangle x0..x1, y0..y1 in the plane z = 0, facing +z: vertices 0 (x0, y0), 1 (x1, y0),
// 2 (x0, y1), 3 (x1, y1); faces (0, 1, 3) and (0, 3, 2), their shared diagonal a hidden edge.
ts_model* Rectangle(const char* name, float x0, float y0, float x1, float y1)
{
    ts_model* m = TsModelAllocate(name, 4, 2);
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    const float xy[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    for (int v = 0; v < 4; v++)
        m->vertices[v].p = ts_vector3{{xy[v][0], xy[v][1], 0}};
    const uint16_t faces[2][3] = {{0, 1, 3}, {0, 3, 2}};
    for (int f = 0; f < 2; f++) {
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = faces[f][k];
        m->faces[f].smoothing = 1;
    }
    m->faces[0].flags = TS_FACEF_COULD_HIDE_V2V0;
    m->faces[1].flags = TS_FACEF_COULD_HIDE_V0V1;
    TsModelAdd(m);
    return m;
}

// The outline of a Rectangle, in order around it.
const int kRectangleOutline[4] = {0, 1, 3, 2};
const int kRectangleSides[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
const int kRectangleFaces[2][3] = {{0, 1, 3}, {0, 3, 2}};

// The cube -h..h: vertex k has x max when bit 2 of k is set, y max with bit 1, z max with bit 0.
// Its twelve faces face outward; the face diagonals are hidden edges.
ts_model* Cube(const char* name, float h)
{
    static const uint16_t kFaces[12][3] = {{5, 6, 7}, {5, 4, 6}, {7, 6, 2}, {7, 2, 3},
                                           {1, 5, 7}, {1, 7, 3}, {3, 0, 1}, {3, 2, 0},
                                           {1, 0, 4}, {1, 4, 5}, {0, 6, 4}, {0, 2, 6}};
    ts_model* m = TsModelAllocate(name, 8, 12);
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    for (int v = 0; v < 8; v++)
        m->vertices[v].p = ts_vector3{{(v & 4) ? h : -h, (v & 2) ? h : -h, (v & 1) ? h : -h}};
    for (int f = 0; f < 12; f++) {
        for (int k = 0; k < 3; k++) {
            m->faces[f].vertices[k] = kFaces[f][k];
            uint16_t d = kFaces[f][k] ^ kFaces[f][(k + 1) % 3];
            if (d != 1 && d != 2 && d != 4)
                m->faces[f].flags |= uint8_t(1u << k);
        }
        m->faces[f].smoothing = 1;
    }
    TsModelAdd(m);
    return m;
}

// The cube's twelve edges: corners differing in one bit.
std::vector<std::pair<int, int>> CubeEdges()
{
    std::vector<std::pair<int, int>> e;
    for (int a = 0; a < 8; a++)
        for (int d = 1; d <= 4; d *= 2)
            if ((a & d) == 0)
                e.push_back({a, a | d});
    return e;
}

ts_matrix34 Translation(float x, float y, float z)
{
    ts_matrix34 m;
    TsMatrix34Translate(&m, x, y, z);
    return m;
}

// Rotations about x, then y, then z (angles in 1/65536 turn), then the translation.
ts_matrix34 Placement(ts_angle rx, ts_angle ry, ts_angle rz, float x, float y, float z)
{
    ts_matrix34 a, b, c, ab, abc;
    TsMatrix34RotateX(&a, rx);
    TsMatrix34RotateY(&b, ry);
    TsMatrix34RotateZ(&c, rz);
    TsMatrix34Mul(&ab, &a, &b);
    TsMatrix34Mul(&abc, &ab, &c);
    TsMatrix34PostTranslate(&abc, x, y, z);
    return abc;
}

// A camera distance d from the origin looking at it, turned by rx about x and then ry about y.
ts_matrix34 LookingAtOrigin(float d, ts_angle rx, ts_angle ry)
{
    ts_matrix34 t = Translation(0, 0, d), r = Placement(rx, ry, 0, 0, 0, 0), m;
    TsMatrix34Mul(&m, &t, &r);
    return m;
}

// [SECTION] Pixels

int PixelBytes(const ts_pixelmap* pm)
{
    return pm->type == TS_PMT_INDEX_8 ? 1 : 2;
}

// Pixel (i, j) of a (sub-)pixelmap, from its own top-left corner.
uint32_t Value(const ts_pixelmap* pm, int i, int j)
{
    const uint8_t* p = (const uint8_t*)pm->pixels + (ptrdiff_t)(pm->base_y + j) * pm->row_bytes +
                       (ptrdiff_t)(pm->base_x + i) * PixelBytes(pm);
    if (PixelBytes(pm) == 1)
        return *p;
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Clear(ts_pixelmap* pm, uint8_t byte)
{
    for (int j = 0; j < pm->height; j++)
        std::memset((uint8_t*)pm->pixels + (ptrdiff_t)(pm->base_y + j) * pm->row_bytes +
                        (ptrdiff_t)pm->base_x * PixelBytes(pm),
                    byte, (size_t)pm->width * PixelBytes(pm));
}

// A set of pixels of a w x h pixelmap.
struct Mask
{
    int w = 0, h = 0;
    std::vector<char> bits;
    Mask(int w_, int h_) : w(w_), h(h_), bits(size_t(w_ * h_), 0) {}
    char& at(int i, int j) { return bits[size_t(j * w + i)]; }
    char at(int i, int j) const { return bits[size_t(j * w + i)]; }
    int Count() const { return (int)std::count(bits.begin(), bits.end(), 1); }
};

// The pixels the render changed from the cleared colour 0.
Mask Drawn(const ts_pixelmap* colour)
{
    Mask m(colour->width, colour->height);
    for (int j = 0; j < m.h; j++)
        for (int i = 0; i < m.w; i++)
            m.at(i, j) = Value(colour, i, j) != 0;
    return m;
}

::testing::AssertionResult SameMask(const Mask& got, const Mask& want)
{
    std::ostringstream out;
    int wrong = 0;
    for (int j = 0; j < got.h; j++)
        for (int i = 0; i < got.w; i++)
            if (got.at(i, j) != want.at(i, j) && wrong++ < 12)
                out << " (" << i << ", " << j << (got.at(i, j) ? " drawn" : " missing") << ")";
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << wrong << " of " << want.Count() << " pixels differ:" << out.str();
}

// The bounding rectangle {min_x, min_y, max_x, max_y} of a mask, relative to the origin.
std::vector<int32_t> Box(const Mask& m, int origin_x, int origin_y)
{
    int32_t r[4] = {m.w, m.h, -1, -1};
    for (int j = 0; j < m.h; j++)
        for (int i = 0; i < m.w; i++)
            if (m.at(i, j)) {
                r[0] = std::min(r[0], i);
                r[1] = std::min(r[1], j);
                r[2] = std::max(r[2], i);
                r[3] = std::max(r[3], j);
            }
    return {r[0] - origin_x, r[1] - origin_y, r[2] - origin_x, r[3] - origin_y};
}

std::vector<int32_t> Rect(const Seen& s)
{
    return {s.rect[0], s.rect[1], s.rect[2], s.rect[3]};
}

// [SECTION] Expected coverage

int64_t Snap(float s)
{
    return (int64_t)std::floor((double)s * 16 + 0.5);
}

// The pixels of a w x h buffer whose centres lie inside the convex outline (screen points in
// order around it), with the corners snapped to 1/16 pixel and samples on the outline taken by
// the top-left rule: in on a top edge (horizontal, interior below) or a left edge, out on the
// others. Only the centres of columns 0 .. 2hw - 1 and rows 0 .. 2hh - 1 can be covered.
Mask OutlineCoverage(const std::vector<ts_vector2>& outline, int w, int h)
{
    const size_t n = outline.size();
    std::vector<int64_t> x(n), y(n);
    int64_t area = 0;
    for (size_t k = 0; k < n; k++) {
        x[k] = Snap(outline[k].v[0]);
        y[k] = Snap(outline[k].v[1]);
    }
    for (size_t k = 0; k < n; k++)
        area += x[k] * y[(k + 1) % n] - x[(k + 1) % n] * y[k];
    if (area < 0) {
        std::reverse(x.begin(), x.end());
        std::reverse(y.begin(), y.end());
    }
    Mask m(w, h);
    if (area == 0)
        return m;
    for (int j = 0; j < 2 * (h / 2); j++)
        for (int i = 0; i < 2 * (w / 2); i++) {
            const int64_t px = 16 * i + 8, py = 16 * j + 8;
            bool in = true;
            for (size_t k = 0; k < n && in; k++) {
                int64_t dx = x[(k + 1) % n] - x[k], dy = y[(k + 1) % n] - y[k];
                int64_t e = dx * (py - y[k]) - dy * (px - x[k]);
                bool top_left = (dy == 0 && dx > 0) || dy < 0;
                in = e > 0 || (e == 0 && top_left);
            }
            m.at(i, j) = in;
        }
    return m;
}

// Distance of the centre of pixel (i, j) from the nearest side of the (unsnapped) outline, and
// whether it lies strictly inside.
double CentreDistance(const std::vector<ts_vector2>& outline, int i, int j, bool* inside)
{
    const size_t n = outline.size();
    double cx = i + 0.5, cy = j + 0.5, best = 1e30, area = 0;
    for (size_t k = 0; k < n; k++) {
        const ts_vector2 &a = outline[k], &b = outline[(k + 1) % n];
        area += (double)a.v[0] * b.v[1] - (double)b.v[0] * a.v[1];
    }
    *inside = true;
    for (size_t k = 0; k < n; k++) {
        const ts_vector2 &a = outline[k], &b = outline[(k + 1) % n];
        double dx = (double)b.v[0] - a.v[0], dy = (double)b.v[1] - a.v[1];
        double e = (dx * (cy - a.v[1]) - dy * (cx - a.v[0])) * (area < 0 ? -1 : 1);
        double d = std::fabs(e) / std::sqrt(dx * dx + dy * dy);
        if (e <= 0)
            *inside = false;
        best = std::min(best, d);
    }
    return best;
}

// The pixels the pixelmap's own line draws between the end pixels of each side (docs: the
// renderer's line pixels).
Mask LinePixels(const Seen& s, const std::vector<std::pair<int, int>>& sides, int w, int h)
{
    ts_pixelmap* scratch = TsPixelmapAllocate(TS_PMT_INDEX_8, (uint16_t)w, (uint16_t)h, NULL, 0);
    Clear(scratch, 0);
    auto end = [](float s, int limit) {
        return std::min(limit - 1, std::max(0, (int)std::floor(s)));
    };
    for (const auto& e : sides) {
        const ts_vector2 &a = s.xy[size_t(e.first)], &b = s.xy[size_t(e.second)];
        TsPixelmapLine(scratch, end(a.v[0], 2 * (w / 2)), end(a.v[1], 2 * (h / 2)),
                       end(b.v[0], 2 * (w / 2)), end(b.v[1], 2 * (h / 2)), 1);
    }
    Mask m = Drawn(scratch);
    TsPixelmapFree(scratch);
    return m;
}

// [SECTION] Fixture

class SoftScene : public ::testing::Test
{
protected:
    ts_pixelmap* screen = NULL; // the MEMORY device's RGB 565 screen, 320 x 240
    ts_pixelmap* depth = NULL;  // its 16-bit depth buffer
    ts_actor* world = NULL;
    std::vector<ts_pixelmap*> owned;

    void SetUp() override
    {
        g_messages.clear();
        g_seen.clear();
        g_near_distance = 0;
        g_far_distance = 0;
        ASSERT_EQ(MemoryDeviceRegister(), (uint32_t)TS_RESULT_OK);
        ASSERT_EQ(SoftRendererRegister(), (uint32_t)TS_RESULT_OK);
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
        screen = Device(16);
        ASSERT_NE(screen, nullptr);
        TsZbBegin();
        ASSERT_NE(TsDbRendererQuery(), nullptr);
        depth = DepthFor(screen);
        ASSERT_NE(depth, nullptr);
        TsZbSetRenderBoundsCallback(Collect);
        world = TsActorAllocate(TS_ACTOR_NONE, NULL);
    }
    void TearDown() override
    {
        if (world != NULL)
            TsActorFree(world);
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            TsPixelmapFree(*it);
        TsDbSetRenderBoundsCallback(NULL);
        TsZbEnd();
        TsEnd();
        TsImageBuiltinRemove("softrend");
        TsImageBuiltinRemove("MEMORY");
        for (const std::string& m : g_messages)
            ADD_FAILURE() << "reported: " << m;
    }

    // A 320 x 240 MEMORY screen of the bits, its origin at its centre.
    ts_pixelmap* Device(int bits)
    {
        ts_pixelmap* pm = NULL;
        std::string setup = "MEMORY,w=320,h=240,b=" + std::to_string(bits);
        if (TsDevBegin(&pm, setup.c_str()) != TS_RESULT_OK || pm == NULL)
            return NULL;
        pm->origin_x = 160;
        pm->origin_y = 120;
        return pm;
    }
    ts_pixelmap* DepthFor(ts_pixelmap* pm)
    {
        ts_pixelmap* d = TsPixelmapMatch(pm, TS_PMMATCH_DEPTH_16);
        if (d == NULL)
            return NULL;
        d->origin_x = pm->origin_x;
        d->origin_y = pm->origin_y;
        owned.push_back(d);
        return d;
    }
    // The part of pm at (x, y) (origin-relative) of w x h, with its origin at its centre.
    ts_pixelmap* Sub(ts_pixelmap* pm, int x, int y, int w, int h)
    {
        ts_pixelmap* s = TsPixelmapAllocateSub(pm, x, y, w, h);
        if (s == NULL)
            return NULL;
        s->origin_x = int16_t(w / 2);
        s->origin_y = int16_t(h / 2);
        owned.push_back(s);
        return s;
    }

    ts_actor* Camera(uint8_t type, const ts_matrix34& place, float aspect, float view = 0)
    {
        ts_actor* a = TsActorAdd(world, TsActorAllocate(TS_ACTOR_CAMERA, NULL));
        ts_camera* c = (ts_camera*)a->type_data;
        c->type = type;
        c->hither_z = 1;
        c->yon_z = 20;
        c->aspect = aspect;
        c->width = view;
        c->height = view;
        a->t.type = TS_TRANSFORM_MATRIX34_LP;
        a->t.t.mat = place;
        return a;
    }
    ts_actor* Model(ts_model* model, const ts_matrix34& place)
    {
        ts_actor* a = TsActorAdd(world, TsActorAllocate(TS_ACTOR_MODEL, NULL));
        a->model = model;
        a->t.type = TS_TRANSFORM_MATRIX34_LP;
        a->t.t.mat = place;
        return a;
    }
    // A white DIRECT light turned by rx about x and ry about y from shining down -z.
    ts_actor* Light(ts_angle rx, ts_angle ry, uint32_t colour = 0xFFFFFF)
    {
        ts_actor* a = TsActorAdd(world, TsActorAllocate(TS_ACTOR_LIGHT, NULL));
        a->t.type = TS_TRANSFORM_MATRIX34_LP;
        a->t.t.mat = Placement(rx, ry, 0, 0, 0, 0);
        ((ts_light*)a->type_data)->colour = colour;
        TsLightEnable(a);
        return a;
    }

    // Clears colour to 0 and depth to 0xFFFF (as the editor does) and renders the world.
    void Render(ts_actor* camera, ts_pixelmap* colour, ts_pixelmap* zbuffer)
    {
        Clear(colour, 0);
        Clear(zbuffer, 0xFF);
        g_seen.clear();
        TsZbSceneRender(world, camera, colour, zbuffer);
    }

    // The checks of a drawn rectangle model: coverage exactly by the snapped outline and the
    // fill rule (and within 1/16 pixel of the ideal outline), depth from the projection at every
    // covered pixel (exact when the face is parallel to the screen, else within 1), the cleared
    // depth elsewhere, and the camera-space point under each covered pixel on the model's plane.
    void CheckRectangle(const Seen& s, ts_actor* camera, const ts_pixelmap* colour,
                        const ts_pixelmap* zbuffer, bool parallel_to_screen)
    {
        const int w = colour->width, h = colour->height;
        std::vector<ts_vector2> outline;
        for (int k : kRectangleOutline) {
            ASSERT_EQ(s.codes[size_t(k)] & TS_OUTCODE_OUTSIDE_MASK, 0u) << "vertex " << k;
            EXPECT_EQ(s.xy[size_t(k)].v[0], s.xyz[size_t(k)].v[0]);
            EXPECT_EQ(s.xy[size_t(k)].v[1], s.xyz[size_t(k)].v[1]);
            outline.push_back(s.xy[size_t(k)]);
        }
        const Mask drawn = Drawn(colour);
        const Mask want = OutlineCoverage(outline, w, h);
        EXPECT_GT(want.Count(), 50);
        EXPECT_TRUE(SameMask(drawn, want));
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                bool inside = false;
                double d = CentreDistance(outline, i, j, &inside);
                if (inside != (drawn.at(i, j) != 0) && d > 1.0 / 16)
                    ADD_FAILURE() << "pixel " << i << ", " << j << " is " << d
                                  << " from the outline";
            }

        // Screen z is affine in screen space: per face, the plane through its three corners as the
        // renderer sees them (snapped to 1/16 pixel), each pixel taken from the face that covers
        // it by the fill rule.
        struct Face
        {
            Mask covers;
            double a[3], n[3];
        };
        std::vector<Face> faces;
        for (const auto& f : kRectangleFaces) {
            std::vector<ts_vector2> corners;
            double p[3][3];
            for (int k = 0; k < 3; k++) {
                const ts_vector3& v = s.xyz[size_t(f[k])];
                corners.push_back(s.xy[size_t(f[k])]);
                p[k][0] = Snap(v.v[0]) / 16.0;
                p[k][1] = Snap(v.v[1]) / 16.0;
                p[k][2] = v.v[2];
            }
            Face face = {OutlineCoverage(corners, w, h), {p[0][0], p[0][1], p[0][2]}, {0, 0, 0}};
            double u[3], v[3];
            for (int k = 0; k < 3; k++) {
                u[k] = p[1][k] - p[0][k];
                v[k] = p[2][k] - p[0][k];
            }
            face.n[0] = u[1] * v[2] - u[2] * v[1];
            face.n[1] = u[2] * v[0] - u[0] * v[2];
            face.n[2] = u[0] * v[1] - u[1] * v[0];
            ASSERT_NE(face.n[2], 0.0);
            faces.push_back(face);
        }
        // The same without the snapping: the depth of the exact projection, which the snapped
        // corners can move by up to a 32nd of a pixel times the slope of screen z.
        const ts_vector3 &a = s.xyz[0], &b = s.xyz[1], &c = s.xyz[2];
        double exact[3];
        {
            double u[3], v[3];
            for (int k = 0; k < 3; k++) {
                u[k] = (double)b.v[k] - a.v[k];
                v[k] = (double)c.v[k] - a.v[k];
            }
            exact[0] = u[1] * v[2] - u[2] * v[1];
            exact[1] = u[2] * v[0] - u[0] * v[2];
            exact[2] = u[0] * v[1] - u[1] * v[0];
        }
        const double slack =
            1 + (std::fabs(exact[0]) + std::fabs(exact[1])) / std::fabs(exact[2]) / 32;
        // The model's plane in view space.
        const ts_vector3 &p0 = s.view[0], &p1 = s.view[1], &p2 = s.view[2];
        double e1[3], e2[3], pn[3];
        for (int k = 0; k < 3; k++) {
            e1[k] = (double)p1.v[k] - p0.v[k];
            e2[k] = (double)p2.v[k] - p0.v[k];
        }
        pn[0] = e1[1] * e2[2] - e1[2] * e2[1];
        pn[1] = e1[2] * e2[0] - e1[0] * e2[2];
        pn[2] = e1[0] * e2[1] - e1[1] * e2[0];
        double pl = std::sqrt(pn[0] * pn[0] + pn[1] * pn[1] + pn[2] * pn[2]);
        const ts_camera* cam = (const ts_camera*)camera->type_data;
        const bool centred = colour->origin_x == w / 2 && colour->origin_y == h / 2;
        int depth_errors = 0, plane_errors = 0;
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                uint32_t got = Value(zbuffer, i, j);
                if (!want.at(i, j)) {
                    if (got != 0xFFFF && depth_errors++ < 10)
                        ADD_FAILURE() << "depth " << got << " at uncovered " << i << ", " << j;
                    continue;
                }
                const Face* face = NULL;
                for (const Face& f : faces)
                    if (f.covers.at(i, j)) {
                        EXPECT_EQ(face, nullptr) << "two faces cover " << i << ", " << j;
                        face = &f;
                    }
                if (face == NULL) {
                    ADD_FAILURE() << "no face covers " << i << ", " << j;
                    continue;
                }
                double sx = i + 0.5, sy = j + 0.5;
                double sz =
                    face->a[2] -
                    (face->n[0] * (sx - face->a[0]) + face->n[1] * (sy - face->a[1])) / face->n[2];
                uint32_t expected = TsZbScreenZToDepth((ts_scalar)sz, cam) >> 16;
                if (std::abs((int)got - (int)expected) > (parallel_to_screen ? 0 : 1) &&
                    depth_errors++ < 10)
                    ADD_FAILURE() << "depth " << got << " at " << i << ", " << j << ", expected "
                                  << expected << " (sz " << sz << ")";
                double ideal =
                    a.v[2] - (exact[0] * (sx - a.v[0]) + exact[1] * (sy - a.v[1])) / exact[2];
                double off =
                    std::fabs((double)got - (TsZbScreenZToDepth((ts_scalar)ideal, cam) >> 16));
                if (off > slack && depth_errors++ < 10)
                    ADD_FAILURE() << "depth " << got << " at " << i << ", " << j << " is " << off
                                  << " from the exact projection's";
                if (!centred)
                    continue;
                ts_vector3 p;
                TsScreenXYZToCamera(&p, camera, const_cast<ts_pixelmap*>(colour),
                                    int16_t(i - colour->origin_x), int16_t(j - colour->origin_y),
                                    TsZbDepthToScreenZ(got << 16, cam));
                double dist = 0;
                for (int k = 0; k < 3; k++)
                    dist += pn[k] * ((double)p.v[k] - p0.v[k]);
                if (std::fabs(dist / pl) > 0.01 && plane_errors++ < 10)
                    ADD_FAILURE() << "the point under " << i << ", " << j << " is " << dist / pl
                                  << " off the model's plane";
            }
    }

    // Each projected vertex lies within one pixel of a drawn pixel: some pixel at most one
    // column and one row from the pixel of the projection is drawn.
    static void CheckCorners(const Seen& s, const Mask& drawn, const std::vector<int>& vertices)
    {
        for (int k : vertices) {
            const ts_vector2& p = s.xy[size_t(k)];
            const int pi = (int)std::floor(p.v[0]), pj = (int)std::floor(p.v[1]);
            bool near = false;
            for (int j = pj - 1; j <= pj + 1; j++)
                for (int i = pi - 1; i <= pi + 1; i++)
                    if (i >= 0 && j >= 0 && i < drawn.w && j < drawn.h && drawn.at(i, j))
                        near = true;
            EXPECT_TRUE(near) << "vertex " << k << " at " << p.v[0] << ", " << p.v[1];
        }
    }
};

// [SECTION] Silhouettes and depth

TEST_F(SoftScene, RectangleCoversThePixelsInsideItsProjectedOutline)
{
    Light(-3000, 2000);
    struct Case
    {
        const char* name;
        uint8_t camera_type;
        float view; // parallel: the view height (and width / aspect)
        ts_matrix34 camera;
        ts_matrix34 model;
        float x0, y0, x1, y1;
        bool parallel_to_screen;
    };
    const Case cases[] = {
        // 10 pixels to the unit: the sides lie exactly on pixel centres, so the fill rule decides
        // every pixel along them (pinned below).
        {"parallel, sides on pixel centres", TS_CAMERA_PARALLEL, 24, Translation(0, 0, 10),
         Translation(0, 0, 0.3f), -3, -2, 5, 4, true},
        {"parallel, turned in its plane", TS_CAMERA_PARALLEL, 24, Translation(0, 0, 10),
         Placement(0, 0, 2500, 0.37f, -0.21f, 0.3f), -3.03f, -2.11f, 4.96f, 3.87f, true},
        {"parallel, tilted", TS_CAMERA_PARALLEL, 24, LookingAtOrigin(10, 1500, -2500),
         Placement(-4000, 3000, 700, 0.5f, 0.2f, 0), -4, -3, 5, 3, false},
        {"perspective, face on", TS_CAMERA_PERSPECTIVE, 0, Translation(0, 0, 8),
         Translation(0.1f, -0.2f, 0.4f), -1.3f, -1.1f, 1.6f, 1.2f, true},
        {"perspective, tilted", TS_CAMERA_PERSPECTIVE, 0, LookingAtOrigin(7, 2500, -3000),
         Placement(-5000, 4000, 900, 0.3f, -0.4f, 0.2f), -1.5f, -1.2f, 1.7f, 1.3f, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_actor* camera = Camera(c.camera_type, c.camera, 4.0f / 3.0f, c.view);
        ts_model* model = Rectangle(("rect" + std::to_string(n++)).c_str(), c.x0, c.y0, c.x1, c.y1);
        ts_actor* actor = Model(model, c.model);
        Render(camera, screen, depth);
        const Seen* s = Find(actor);
        ASSERT_NE(s, nullptr);
        CheckRectangle(*s, camera, screen, depth, c.parallel_to_screen);
        if (&c == &cases[0]) {
            // Pinned: sides at sx 130.5 and 210.5, sy 140.5 and 80.5 (model y up is screen up):
            // columns 130 .. 209, rows 80 .. 139, each end included on the top and left sides.
            EXPECT_EQ(Box(Drawn(screen), 0, 0), (std::vector<int32_t>{130, 80, 209, 139}));
            EXPECT_EQ(Drawn(screen).Count(), 80 * 60);
            // Type 0 at distance 9.7, hither 1, yon 20: sz = 32767 (2d - h - f) / (f - h) =
            // -2759.33, stored as 0x8000 + floor (sz).
            EXPECT_EQ(Value(depth, 150, 100), 0x8000u - 2760);
        }
        if (c.camera_type == TS_CAMERA_PERSPECTIVE && !c.parallel_to_screen)
            WritePng(screen, "scene_rectangle_perspective.png");
        TsActorFree(TsActorRemove(actor));
        TsActorFree(TsActorRemove(camera));
    }
}

// [SECTION] Edges

// The edges style (and the bounding-edges style of a cube) draws the pixelmap line's pixels between
// the projected ends of every numbered edge, and nothing of the hidden ones.
TEST_F(SoftScene, EdgesStyleDrawsTheNumberedEdgesAndNoHiddenOne)
{
    struct Case
    {
        const char* name;
        bool cube;
        uint8_t camera_type;
        ts_matrix34 camera;
        ts_matrix34 model;
        uint8_t style = TS_RSTYLE_EDGES;
    };
    const Case cases[] = {
        {"rectangle, parallel", false, TS_CAMERA_PARALLEL, Translation(0, 0, 10),
         Placement(0, 0, 3000, 0.2f, 0.1f, 0)},
        {"rectangle, perspective", false, TS_CAMERA_PERSPECTIVE, LookingAtOrigin(6, 2000, 2500),
         Placement(-3000, 2000, 1000, 0, 0, 0)},
        {"cube, perspective", true, TS_CAMERA_PERSPECTIVE, LookingAtOrigin(6, -4000, 5000),
         Placement(1000, 2000, 3000, 0.1f, 0, 0)},
        {"cube, parallel", true, TS_CAMERA_PARALLEL, LookingAtOrigin(10, 3000, -6000),
         Placement(1000, 2000, 3000, 0, 0, 0)},
        // The bounding edges of a cube are the edges of the cube.
        {"cube's bounding edges, perspective", true, TS_CAMERA_PERSPECTIVE,
         LookingAtOrigin(6, -4000, 5000), Placement(1000, 2000, 3000, 0.1f, 0, 0),
         TS_RSTYLE_BOUNDING_EDGES},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_actor* camera = Camera(c.camera_type, c.camera, 4.0f / 3.0f, 6);
        std::string name = "edges" + std::to_string(n++);
        ts_model* model =
            c.cube ? Cube(name.c_str(), 1) : Rectangle(name.c_str(), -2, -1.2f, 1.5f, 1.4f);
        ts_actor* actor = Model(model, c.model);
        actor->render_style = c.style;
        Render(camera, screen, depth);
        const Seen* s = Find(actor);
        ASSERT_NE(s, nullptr);
        for (uint32_t code : s->codes)
            ASSERT_EQ(code & TS_OUTCODE_OUTSIDE_MASK, 0u);
        std::vector<std::pair<int, int>> visible, hidden;
        if (c.cube) {
            visible = CubeEdges();
            for (int a = 0; a < 8; a++)
                for (int b = a + 1; b < 8; b++) {
                    int d = a ^ b;
                    if (d == 3 || d == 5 || d == 6)
                        hidden.push_back({a, b});
                }
        } else {
            for (const auto& e : kRectangleSides)
                visible.push_back({e[0], e[1]});
            hidden.push_back({0, 3});
        }
        const Mask drawn = Drawn(screen);
        const Mask want = LinePixels(*s, visible, screen->width, screen->height);
        EXPECT_TRUE(SameMask(drawn, want));
        // Spelt out: the pixels of a hidden edge that no numbered edge shares stay empty.
        const Mask diagonals = LinePixels(*s, hidden, screen->width, screen->height);
        int own = 0;
        for (int j = 0; j < screen->height; j++)
            for (int i = 0; i < screen->width; i++)
                if (diagonals.at(i, j) && !want.at(i, j)) {
                    own++;
                    EXPECT_EQ(Value(screen, i, j), 0u) << "hidden edge drawn at " << i << ", " << j;
                }
        EXPECT_GT(own, 10);
        // The lines wrote depth where they drew, nothing elsewhere.
        for (int j = 0; j < screen->height; j++)
            for (int i = 0; i < screen->width; i++)
                if ((Value(depth, i, j) != 0xFFFF) != (drawn.at(i, j) != 0))
                    ADD_FAILURE() << "depth " << Value(depth, i, j) << " at " << i << ", " << j;
        EXPECT_EQ(Rect(*s), Box(drawn, screen->origin_x, screen->origin_y));
        if (c.cube && c.camera_type == TS_CAMERA_PERSPECTIVE)
            WritePng(screen, "scene_cube_edges.png");
        TsActorFree(TsActorRemove(actor));
        TsActorFree(TsActorRemove(camera));
    }
}

// [SECTION] The render-bounds rectangle

TEST_F(SoftScene, BoundsRectangleIsTheBoxOfThePixelsDrawn)
{
    Light(2000, -3000);
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, Translation(0, 0, 8), 4.0f / 3.0f);
    ts_actor* across =
        Model(Rectangle("across", -1, -1, 1, 1), Placement(0, 0, 2000, -3.6f, 0.5f, 0));
    ts_actor* front = Model(Cube("front", 0.8f), Placement(2500, 3500, 0, 0.2f, -0.1f, 1));
    ts_actor* behind =
        Model(Rectangle("behind", -1.5f, -1, 1.5f, 1), Placement(0, 0, -1500, 0.9f, 0.4f, -1));
    ts_actor* away = Model(Cube("away", 1), Translation(30, 0, 0));
    const std::vector<ts_actor*> models = {across, front, behind, away};

    // The whole buffer, and the lower right viewport of a split screen.
    ts_pixelmap* vp = Sub(screen, 0, 0, 160, 120);
    ts_pixelmap* dvp = Sub(depth, 0, 0, 160, 120);
    ASSERT_NE(vp, nullptr);
    ASSERT_NE(dvp, nullptr);
    struct Target
    {
        const char* name;
        ts_pixelmap* colour;
        ts_pixelmap* zbuffer;
    };
    for (const Target& t : {Target{"whole buffer", screen, depth}, Target{"viewport", vp, dvp}}) {
        SCOPED_TRACE(t.name);
        Render(camera, t.colour, t.zbuffer);
        const std::vector<Seen> together = g_seen;
        const Mask all = Drawn(t.colour);
        std::vector<uint32_t> together_depth;
        for (int j = 0; j < all.h; j++)
            for (int i = 0; i < all.w; i++)
                together_depth.push_back(Value(t.zbuffer, i, j));
        EXPECT_EQ(together.size(), 3u);
        for (const Seen& s : together)
            EXPECT_NE(s.actor, away) << "a model off the screen has no rectangle";
        for (ts_actor* a : models) {
            for (ts_actor* other : models)
                other->render_style = other == a ? TS_RSTYLE_DEFAULT : TS_RSTYLE_NONE;
            Render(camera, t.colour, t.zbuffer);
            const Mask alone = Drawn(t.colour);
            if (a == away) {
                EXPECT_TRUE(g_seen.empty());
                EXPECT_EQ(alone.Count(), 0);
                continue;
            }
            ASSERT_EQ(g_seen.size(), 1u);
            std::vector<int32_t> box = Box(alone, t.colour->origin_x, t.colour->origin_y);
            EXPECT_EQ(Rect(g_seen[0]), box);
            const Seen* s = NULL;
            for (const Seen& x : together)
                if (x.actor == a)
                    s = &x;
            ASSERT_NE(s, nullptr);
            // In the whole scene too, partly hidden or not: the rectangle is of what the model
            // rasterised, before the depth test.
            EXPECT_EQ(Rect(*s), box);
            if (a == across) {
                EXPECT_EQ(box[0], -t.colour->origin_x) << "clamped to the first column";
            }
            if (a == behind) {
                // Part of it is hidden behind the cube: its visible pixels have a smaller box.
                Mask visible(all.w, all.h);
                for (int j = 0; j < all.h; j++)
                    for (int i = 0; i < all.w; i++)
                        visible.at(i, j) =
                            alone.at(i, j) &&
                            Value(t.zbuffer, i, j) == together_depth[size_t(j * all.w + i)];
                EXPECT_LT(visible.Count() + 100, alone.Count());
                EXPECT_NE(Box(visible, t.colour->origin_x, t.colour->origin_y), box);
            }
        }
        for (ts_actor* a : models)
            a->render_style = TS_RSTYLE_DEFAULT;
    }
}

// [SECTION] Split screen

// Four viewports of one buffer, each a sub-pixelmap with its origin at its centre and its own
// camera, as the editor's: in each, the points style draws each vertex in the pixel of its
// projection, the faces cover exactly the projected outline with the depth of the projection,
// each projected corner is within a pixel of a drawn one, the rectangle is the box of what was
// drawn, and nothing outside the viewport changes.
TEST_F(SoftScene, SplitScreenViewportsDrawWhereTheProjectionPutsThem)
{
    Light(-2500, 3000);
    ts_actor* actor =
        Model(Rectangle("split", -1.4f, -1, 1.2f, 1.1f), Placement(0, 0, 1800, 0.1f, -0.15f, 0));
    struct View
    {
        const char* name;
        int x, y;
        uint8_t type;
        ts_matrix34 camera;
        float view;
        bool parallel_to_screen;
    };
    const View views[] = {
        {"top left, perspective", -160, -120, TS_CAMERA_PERSPECTIVE, Translation(0, 0, 7), 0, true},
        {"top right, parallel", 0, -120, TS_CAMERA_PARALLEL, Translation(0, 0, 10), 4, true},
        {"bottom left, parallel turned", -160, 0, TS_CAMERA_PARALLEL,
         LookingAtOrigin(10, -3500, 4500), 4.5f, false},
        {"bottom right, perspective turned", 0, 0, TS_CAMERA_PERSPECTIVE,
         LookingAtOrigin(6, 3000, -5000), 0, false},
    };
    Clear(screen, 0);
    Clear(depth, 0xFF);
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        ts_actor* camera = Camera(v.type, v.camera, 4.0f / 3.0f, v.view);
        ts_pixelmap* vp = Sub(screen, v.x, v.y, 160, 120);
        ts_pixelmap* dvp = Sub(depth, v.x, v.y, 160, 120);
        ASSERT_NE(vp, nullptr);
        ASSERT_NE(dvp, nullptr);
        ASSERT_EQ(vp->base_x, v.x + 160);
        ASSERT_EQ(vp->base_y, v.y + 120);
        std::vector<uint32_t> before, depth_before;
        for (int j = 0; j < screen->height; j++)
            for (int i = 0; i < screen->width; i++) {
                before.push_back(Value(screen, i, j));
                depth_before.push_back(Value(depth, i, j));
            }

        actor->render_style = TS_RSTYLE_POINTS;
        Render(camera, vp, dvp);
        const Seen* s = Find(actor);
        ASSERT_NE(s, nullptr);
        Mask points(vp->width, vp->height);
        for (const ts_vector2& p : s->xy)
            points.at((int)std::floor(p.v[0]), (int)std::floor(p.v[1])) = 1;
        EXPECT_TRUE(SameMask(Drawn(vp), points));

        actor->render_style = TS_RSTYLE_DEFAULT;
        Render(camera, vp, dvp);
        s = Find(actor);
        ASSERT_NE(s, nullptr);
        CheckRectangle(*s, camera, vp, dvp, v.parallel_to_screen);
        const Mask drawn = Drawn(vp);
        CheckCorners(*s, drawn, {0, 1, 2, 3});
        EXPECT_EQ(Rect(*s), Box(drawn, vp->origin_x, vp->origin_y));

        int outside = 0;
        for (int j = 0; j < screen->height; j++)
            for (int i = 0; i < screen->width; i++) {
                if (i >= vp->base_x && i < vp->base_x + vp->width && j >= vp->base_y &&
                    j < vp->base_y + vp->height)
                    continue;
                size_t k = size_t(j * screen->width + i);
                if ((Value(screen, i, j) != before[k] || Value(depth, i, j) != depth_before[k]) &&
                    outside++ < 10)
                    ADD_FAILURE() << "pixel " << i << ", " << j << " outside the viewport";
            }
    }
    WritePng(screen, "scene_split_screen.png");
}

// [SECTION] 8-bit and RGB 565

// One scene into an 8-bit indexed MEMORY screen and an RGB 565 one: the same pixels are drawn
// and the depth buffers agree, faces and edges, with a model cut by the side of the screen.
TEST_F(SoftScene, IndexedAndRgbBuffersCoverTheSamePixels)
{
    ts_pixelmap* screen8 = Device(8);
    ASSERT_NE(screen8, nullptr);
    ASSERT_EQ(screen8->type, TS_PMT_INDEX_8);
    ASSERT_EQ(screen->type, TS_PMT_RGB_565);
    ts_pixelmap* depth8 = DepthFor(screen8);
    ASSERT_NE(depth8, nullptr);
    Light(-2000, 2500);
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, LookingAtOrigin(7, 2000, -3000), 4.0f / 3.0f);
    const std::vector<ts_actor*> models = {
        Model(Cube("cube", 1), Placement(1500, 2500, 500, 0, 0, 0)),
        Model(Rectangle("back", -3, -2, 3, 2), Placement(0, 0, 1000, 0.5f, 0.3f, -1.5f)),
        Model(Rectangle("side", -1, -1, 1, 1), Placement(0, 0, 0, -3.3f, -0.5f, -0.5f)),
    };
    for (uint8_t style : {TS_RSTYLE_DEFAULT, TS_RSTYLE_EDGES}) {
        SCOPED_TRACE(style == TS_RSTYLE_EDGES ? "edges" : "faces");
        for (ts_actor* a : models)
            a->render_style = style;
        Render(camera, screen, depth);
        const Mask rgb = Drawn(screen);
        std::vector<uint32_t> rgb_depth;
        for (int j = 0; j < screen->height; j++)
            for (int i = 0; i < screen->width; i++)
                rgb_depth.push_back(Value(depth, i, j));
        if (style == TS_RSTYLE_DEFAULT)
            WritePng(screen, "scene_rgb565.png");
        Render(camera, screen8, depth8);
        const Mask indexed = Drawn(screen8);
        EXPECT_GT(rgb.Count(), 1000);
        EXPECT_TRUE(SameMask(indexed, rgb));
        bool first_column = false;
        for (int j = 0; j < rgb.h; j++)
            first_column = first_column || rgb.at(0, j);
        EXPECT_TRUE(first_column) << "the side model is cut by the side of the screen";
        int differ = 0;
        for (int j = 0; j < screen->height; j++)
            for (int i = 0; i < screen->width; i++)
                if (Value(depth8, i, j) != rgb_depth[size_t(j * screen->width + i)] &&
                    differ++ < 10)
                    ADD_FAILURE() << "depth differs at " << i << ", " << j;
    }
}

// [SECTION] Lights

// The scene's DIRECT lights, turned with their actors and seen by turned cameras, light a flat
// face as the angle between them says: with the default material (white, ambient 0.1, diffuse
// 0.7) each channel is 0.1 + 0.7 N.L C, and the 8-bit level 0.1 + 0.7 N.L Y(C) picks the ramp
// entry 10 + round(0.75 level 31).
TEST_F(SoftScene, DirectLightsLightFacesByTheAngleBetweenThem)
{
    ts_pixelmap* screen8 = Device(8);
    ASSERT_NE(screen8, nullptr);
    ts_pixelmap* depth8 = DepthFor(screen8);
    ASSERT_NE(depth8, nullptr);
    struct Lamp
    {
        ts_angle rx, ry;
        uint32_t colour;
    };
    struct Case
    {
        const char* name;
        ts_matrix34 camera;
        ts_matrix34 model;
        std::vector<Lamp> lamps;
    };
    const ts_angle k60 = 10923, k30 = 5461;
    const Case cases[] = {
        {"face on", Translation(0, 0, 8), Translation(0, 0, 0), {{0, 0, 0xFFFFFF}}},
        {"light at 60 degrees", Translation(0, 0, 8), Translation(0, 0, 0), {{0, k60, 0xFFFFFF}}},
        {"light from behind", Translation(0, 0, 8), Translation(0, 0, 0), {{0, 32768, 0xFFFFFF}}},
        {"two lights, one red",
         Translation(0, 0, 8),
         Translation(0, 0, 0),
         {{0, k60, 0xFFFFFF}, {k30, 0, 0xFF0000}}},
        {"turned camera, model and light",
         LookingAtOrigin(8, 2000, -3000),
         Placement(-2000, 3000, 500, 0.2f, 0, 0),
         {{1000, ts_angle(-2000), 0xFFFFFF}}},
        {"no light", Translation(0, 0, 8), Translation(0, 0, 0), {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, c.camera, 4.0f / 3.0f);
        ts_actor* actor =
            Model(Rectangle(("lit" + std::to_string(n++)).c_str(), -1, -1, 1, 1), c.model);
        std::vector<ts_actor*> lights;
        double out[3] = {0.1, 0.1, 0.1}, level = 0.1;
        for (const Lamp& l : c.lamps) {
            lights.push_back(Light(l.rx, l.ry, l.colour));
            // Both the face's normal and the direction to the light are their actors' +z.
            ts_matrix34 m = Placement(l.rx, l.ry, 0, 0, 0, 0);
            double nl = 0;
            for (int k = 0; k < 3; k++)
                nl += (double)c.model.m[2][k] * m.m[2][k];
            nl = std::max(0.0, nl);
            double rgb[3] = {((l.colour >> 16) & 0xFF) / 255.0, ((l.colour >> 8) & 0xFF) / 255.0,
                             (l.colour & 0xFF) / 255.0};
            for (int k = 0; k < 3; k++)
                out[k] += 0.7 * nl * rgb[k];
            level += 0.7 * nl * (0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]);
        }
        int c8[3];
        for (int k = 0; k < 3; k++)
            c8[k] = (int)std::floor(std::min(1.0, out[k]) * 255 + 0.5);
        const int want[3] = {c8[0] >> 3, c8[1] >> 2, c8[2] >> 3};
        const int ramp =
            10 + std::min(30, (int)std::floor(0.75 * std::min(level, 4.0 / 3) * 31 + 0.5));

        Render(camera, screen, depth);
        Mask drawn = Drawn(screen);
        EXPECT_GT(drawn.Count(), 1000);
        int wrong = 0;
        for (int j = 0; j < drawn.h; j++)
            for (int i = 0; i < drawn.w; i++) {
                if (!drawn.at(i, j))
                    continue;
                uint32_t v = Value(screen, i, j);
                const int got[3] = {int(v >> 11), int((v >> 5) & 0x3F), int(v & 0x1F)};
                for (int k = 0; k < 3; k++)
                    if (std::abs(got[k] - want[k]) > 1 && wrong++ < 5)
                        ADD_FAILURE() << "pixel " << i << ", " << j << " is " << std::hex << v
                                      << std::dec << ", channel " << k << " should be " << want[k];
            }
        if (n == 1) {
            EXPECT_EQ(Value(screen, 160, 120), 0xCE79u) << "0.8 x 255 = 204 on each channel";
        }
        if (n == 2) {
            EXPECT_EQ(Value(screen, 160, 120), 0x738Eu) << "0.45 x 255 = 115 on each channel";
        }

        Render(camera, screen8, depth8);
        EXPECT_TRUE(SameMask(Drawn(screen8), drawn));
        for (int j = 0; j < drawn.h; j++)
            for (int i = 0; i < drawn.w; i++)
                if (drawn.at(i, j) && std::abs((int)Value(screen8, i, j) - ramp) > 1 && wrong++ < 5)
                    ADD_FAILURE() << "index " << Value(screen8, i, j) << " at " << i << ", " << j
                                  << ", ramp entry " << ramp;
        for (ts_actor* l : lights)
            TsActorFree(TsActorRemove(l));
        TsActorFree(TsActorRemove(actor));
        TsActorFree(TsActorRemove(camera));
    }
}

// [SECTION] Clipping

// A floor running from beyond the yon plane to behind the hither plane and below the screen:
// what is drawn is the outline cut at both planes, projected, by the fill rule; its depth grows
// up the screen, 0xFFFF only where nothing drew; the same with the origin off the centre (the
// camera axis then passes through the origin's pixel).
TEST_F(SoftScene, FloorCutAtHitherAndYonCoversTheCutOutline)
{
    Light(-8000, 0);
    ts_actor* floor =
        Model(Rectangle("floor", -1.5f, -4, 1.5f, 18), Placement(-14500, 0, 700, 0.2f, -1.2f, 4));
    g_near_distance = 1;
    g_far_distance = 20;
    struct Case
    {
        const char* name;
        int origin_x, origin_y;
    };
    const Case cases[] = {{"origin at the centre", 160, 120}, {"origin off the centre", 130, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->origin_x = int16_t(c.origin_x);
        screen->origin_y = int16_t(c.origin_y);
        ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, Translation(0, 0, 8), 4.0f / 3.0f);
        Render(camera, screen, depth);
        const Seen* s = Find(floor);
        ASSERT_NE(s, nullptr);
        ASSERT_LT(-s->view[0].v[2], 1.0f) << "the near end is behind hither";
        ASSERT_GT(-s->view[2].v[2], 20.0f) << "the far end is beyond yon";
        const Mask drawn = Drawn(screen);
        ASSERT_GE(s->near.size(), 3u);
        // The renderer cuts each triangle on its own, in homogeneous space, and the cut corners
        // lie far off the screen: the drawn outline can stray from the ideal cut one by float
        // error and snapping, so only pixels whose centre is within 1/16 pixel of it may differ.
        int differ = 0;
        for (int j = 0; j < drawn.h; j++)
            for (int i = 0; i < drawn.w; i++) {
                bool inside = false;
                double d = CentreDistance(s->near, i, j, &inside);
                if (inside == (drawn.at(i, j) != 0))
                    continue;
                differ++;
                if (d > 1.0 / 16)
                    ADD_FAILURE() << "pixel " << i << ", " << j << (inside ? " missing" : " drawn")
                                  << ", " << d << " from the cut outline";
            }
        EXPECT_LT(differ, 20);
        EXPECT_GT(drawn.Count(), 20000);
        EXPECT_TRUE(drawn.at(160, 239)) << "the floor reaches the bottom row";
        // Depth: 0x0001 at the hither plane, growing up the screen, 0xFFFF where nothing drew.
        const ts_camera* cam = (const ts_camera*)camera->type_data;
        int lowest = 0xFFFF, bad = 0;
        for (int j = 0; j < drawn.h; j++)
            for (int i = 0; i < drawn.w; i++) {
                uint32_t d = Value(depth, i, j);
                if (!drawn.at(i, j)) {
                    if (d != 0xFFFF && bad++ < 5)
                        ADD_FAILURE() << "depth at undrawn " << i << ", " << j;
                    continue;
                }
                lowest = std::min(lowest, (int)d);
                if (j > 0 && drawn.at(i, j - 1) && Value(depth, i, j - 1) < d && bad++ < 5)
                    ADD_FAILURE() << "depth falls upward at " << i << ", " << j;
            }
        // The row where the floor meets the hither plane is below the screen: the lowest drawn
        // depth is that of the bottom row, not yet the hither plane's.
        EXPECT_GT(lowest, 0);
        EXPECT_LT(TsScreenZToCamera(camera, TsZbDepthToScreenZ((uint32_t)lowest << 16, cam)),
                  -1.0f);
        TsActorFree(TsActorRemove(camera));
    }
    WritePng(screen, "scene_floor.png");
}

// [SECTION] Models drawn while the walk goes on

// A grid of n x n squares in the plane z = 0 over -h..h, each square two faces: 2n^2 faces, the
// squares' sides shared, their diagonals hidden edges.
ts_model* Grid(const char* name, int n, float h)
{
    const int side = n + 1;
    ts_model* m = TsModelAllocate(name, side * side, 2 * n * n);
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    for (int j = 0; j < side; j++)
        for (int i = 0; i < side; i++)
            m->vertices[j * side + i].p =
                ts_vector3{{-h + 2 * h * (float)i / (float)n, -h + 2 * h * (float)j / (float)n, 0}};
    int f = 0;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            const uint16_t a = (uint16_t)(j * side + i), b = (uint16_t)(a + 1),
                           c = (uint16_t)(a + side + 1), d = (uint16_t)(a + side);
            const uint16_t faces[2][3] = {{a, b, c}, {a, c, d}};
            for (const auto& face : faces) {
                for (int k = 0; k < 3; k++)
                    m->faces[f].vertices[k] = face[k];
                m->faces[f].smoothing = 1;
                f++;
            }
            m->faces[f - 2].flags = TS_FACEF_COULD_HIDE_V2V0;
            m->faces[f - 1].flags = TS_FACEF_COULD_HIDE_V0V1;
        }
    TsModelAdd(m);
    return m;
}

// What the custom model's callback saw: the pixels drawn so far.
int g_drawn_at_callback = -1;
ts_pixelmap* g_callback_screen = NULL;

void CountDrawn(ts_actor*, ts_model*, ts_material*, void*, uint8_t, int)
{
    g_drawn_at_callback = Drawn(g_callback_screen).Count();
}

// Models of many faces drawn as edges go on being drawn by the workers while the engine walks on,
// and over the workers' tiles: each model's render-bounds rectangle, the pixels and the depths are
// those of one thread; a custom model's callback finds the models before it drawn.
TEST_F(SoftScene, EdgesDrawnWhileTheWalkGoesOnAreThoseOfOneThread)
{
    Light(2000, -3000);
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, LookingAtOrigin(7, 2500, 1500), 4.0f / 3.0f);
    // Wholly in view, across the screen's edges, through the hither plane, seen edge-on.
    const ts_matrix34 places[] = {Placement(0, 0, 1000, -0.5f, 0.2f, 0),
                                  Placement(3000, 1000, 0, 2.5f, -1, 1),
                                  Placement(-2000, 0, 500, 0, 0, 4),
                                  Placement(16384, 0, 0, 0, -0.5f, 0)};
    // Added first, walked last (an actor's children are walked newest first): a face at the
    // origin whose drawing is the callback's.
    ts_model* custom = TsModelAllocate("counting", 3, 1);
    custom->flags = TS_MODF_CUSTOM;
    custom->custom = CountDrawn;
    custom->vertices[1].p = ts_vector3{{0.1f, 0, 0}};
    custom->vertices[2].p = ts_vector3{{0, 0.1f, 0}};
    custom->faces[0].vertices[1] = 1;
    custom->faces[0].vertices[2] = 2;
    TsModelAdd(custom);
    ts_actor* last = Model(custom, Translation(0, 0, 0));
    g_callback_screen = screen;
    std::vector<ts_actor*> actors;
    int n = 0;
    for (const ts_matrix34& place : places) {
        const std::string name = "grid" + std::to_string(n++);
        ts_actor* a = Model(Grid(name.c_str(), 14, 2.5f), place);
        a->render_style = TS_RSTYLE_EDGES;
        actors.push_back(a);
    }

    struct Picture
    {
        std::vector<std::vector<int32_t>> rects;
        std::vector<uint32_t> colour, depth;
        int drawn = 0, at_callback = 0;
    };
    auto picture = [&](int threads) {
        softrend::workers_force(threads);
        g_drawn_at_callback = -1;
        Render(camera, screen, depth);
        softrend::workers_force(0);
        Picture p;
        for (ts_actor* a : actors) {
            const Seen* s = Find(a);
            p.rects.push_back(s != NULL ? Rect(*s) : std::vector<int32_t>());
        }
        for (int j = 0; j < screen->height; j++)
            for (int i = 0; i < screen->width; i++) {
                p.colour.push_back(Value(screen, i, j));
                p.depth.push_back(Value(depth, i, j));
            }
        p.drawn = Drawn(screen).Count();
        p.at_callback = g_drawn_at_callback;
        return p;
    };
    const Picture one = picture(1);
    EXPECT_GT(one.drawn, 2000);
    EXPECT_EQ(one.at_callback, one.drawn); // the custom model draws nothing
    for (const auto& r : one.rects)
        EXPECT_EQ(r.size(), 4u); // every grid shows
    for (int threads : {2, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const Picture p = picture(threads);
        EXPECT_EQ(p.rects, one.rects);
        EXPECT_TRUE(p.colour == one.colour);
        EXPECT_TRUE(p.depth == one.depth);
        EXPECT_EQ(p.at_callback, one.drawn);
    }
    g_callback_screen = NULL;
    TsActorFree(TsActorRemove(last));
    for (ts_actor* a : actors)
        TsActorFree(TsActorRemove(a));
    TsActorFree(TsActorRemove(camera));
}

} // namespace
} // namespace softrend_test
