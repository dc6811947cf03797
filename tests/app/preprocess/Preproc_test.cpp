// The column method: column names and the root's text on a fixture track, the split faces and the
// area each column receives, placed, shared and mirrored models landing where they stand, the
// sample track's area and its place column by column, the ampersand-digit names, the bounds
// hierarchy over strips of columns, a lone column as root, a second run, and the cases that stop
// a run.
#include "app/preprocess/Preproc.h"

#include "PreprocessFixture.h"
#include "app/glue/EngineLayer.h"
#include "support/TempDir.h"

#include <filesystem>

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>

using namespace preprocess_test;

namespace {

class PreprocTest : public PreprocessTest
{
protected:
    // Each call allocates a new fallback material. Output goes to this test's temporary folder,
    // under the base name "track".
    ColumnParams Params(uint8_t nx, uint8_t nz, float buffer)
    {
        ColumnParams p;
        p.baseName = "track";
        p.outputFolder = m_dir.Path().string();
        p.ncolumns_x = nx;
        p.ncolumns_z = nz;
        p.bufferSpace = buffer;
        p.defaultMaterial = TsMaterialAllocate("fallback");
        return p;
    }

    // Runs the method; the new root is freed after the test.
    int Run(ts_actor* track, ColumnParams params, ts_actor** root)
    {
        // No smash materials are passed, so the run uses its default handling of them.
        const int result = PreprocessColumns(track, &params, nullptr, 0, root);
        Own(*root);
        return result;
    }

    // The fixture track: a 4 by 4 grid of unit squares, a triangle over three columns above it,
    // an ampersand actor holding a small square, and a model actor without model.
    ts_actor* FixtureTrack(const char* ampersandName = "&3x.dat")
    {
        ts_material* tarmac = TsMaterialAllocate("tarmac");
        ts_actor* track = Actor("track");
        Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f, 0, 0, 0, "ground", tarmac));
        Actor("big", track, TS_ACTOR_MODEL,
              MakeModel({V(0.6f, 0.5f, 0.6f), V(3.9f, 0.5f, 0.6f), V(0.6f, 0.5f, 1.9f)},
                        {{0, 2, 1}}, "big", tarmac));
        ts_actor* sign = Actor(ampersandName, track);
        Actor("board", sign, TS_ACTOR_MODEL,
              GridModel(1, 1, 0.5f, 3.0f, 3.0f, 1.0f, "board", tarmac));
        Actor("nomodel", track, TS_ACTOR_MODEL, nullptr);
        return track;
    }

    // This folder is the output folder of every run made through Params.
    TempDir m_dir;
};

// Depth-first, a parent before its children, and children in list order. A null root gives an
// empty list.
std::vector<ts_actor*> Tree(ts_actor* root)
{
    std::vector<ts_actor*> out;
    std::function<void(ts_actor*)> walk = [&](ts_actor* a) {
        out.push_back(a);
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            walk(c);
    };
    if (root != nullptr)
        walk(root);
    return out;
}

// Bounds actors as "(first second)", anything else by its identifier.
std::string Describe(const ts_actor* a)
{
    if (a->type != TS_ACTOR_BOUNDS)
        return a->identifier != nullptr ? a->identifier : "?";
    std::string s = "(";
    for (const ts_actor* c = a->children; c != nullptr; c = c->next)
        s += (c == a->children ? "" : " ") + Describe(c);
    return s + ")";
}

// True only for exactly eight decimal digits, such as "00000012"; "2 2" and "&3x00000.ACT" are
// false.
bool IsGeneratedName(const char* s)
{
    if (s == nullptr || std::strlen(s) != 8)
        return false;
    for (int i = 0; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// The area of a triangle (x, z) clipped to a rectangle, in double precision.
double ClippedArea(std::vector<std::array<double, 2>> poly, double x0, double x1, double z0,
                   double z1)
{
    // Clips the polygon to one half-plane at a time, walking each edge from the previous vertex a
    // to b. A crossing adds the point where the edge meets the bound, and a kept b is added after
    // it. A point on the bound counts as kept.
    auto clip = [&](int axis, double bound, bool keepAbove) {
        std::vector<std::array<double, 2>> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const auto& a = poly[(i + poly.size() - 1) % poly.size()];
            const auto& b = poly[i];
            const double da = keepAbove ? a[axis] - bound : bound - a[axis];
            const double db = keepAbove ? b[axis] - bound : bound - b[axis];
            if ((da >= 0) != (db >= 0)) {
                // da and db have opposite signs here, so t lies between 0 and 1. For example, da =
                // 0.4 and db = -0.6 give t = 0.4.
                const double t = da / (da - db);
                out.push_back({a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t});
            }
            if (db >= 0)
                out.push_back(b);
        }
        poly = out;
    };
    clip(0, x0, true);
    clip(0, x1, false);
    clip(1, z0, true);
    clip(1, z1, false);
    // The shoelace sum over the clipped polygon. Taking the absolute value makes the corner order
    // irrelevant, and a polygon clipped away entirely gives 0.
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return std::fabs(area) / 2;
}

// A face where the actors above it place it in the space of the actor a walk starts from, with
// its resolved material and the column it stands in.
struct PlacedFace
{
    ts_vector3 p[3];
    const ts_material* material;
    // Column names are found by IsColumnName, so any identifier of two integers counts.
    std::string column; // the nearest column name ("x z") at or above its actor, or ""
};

// %n records how many characters the two numbers used, so trailing text fails. "2 2" passes; "2
// 2x" and "track" do not.
bool IsColumnName(const char* s)
{
    int x = 0, z = 0, end = 0;
    return s != nullptr && std::sscanf(s, "%d %d%n", &x, &z, &end) == 2 && s[end] == '\0';
}

// Every face of the model actors of top's subtree (top's own placement left out).
std::vector<PlacedFace> PlacedFaces(ts_actor* top)
{
    std::vector<PlacedFace> faces;
    for (ts_actor* a : Tree(top)) {
        const ts_model* m = a->model;
        if (a->type != TS_ACTOR_MODEL || m == nullptr || m->faces == nullptr)
            continue;
        ts_matrix34 placement;
        TsMatrix34Identity(&placement);
        // Top itself gets the identity, so the faces come out in top's own space, whatever
        // transform top carries.
        if (a != top)
            TsActorToActorMatrix34(&placement, a, top);
        const ts_material* inherited = nullptr;
        std::string column;
        // Climbs from the model actor to top inclusive. It keeps the first non-null material as
        // the fallback for faces without one, and the nearest identifier that reads as a column.
        for (const ts_actor* up = a; up != nullptr; up = up->parent) {
            if (inherited == nullptr)
                inherited = up->material;
            if (column.empty() && IsColumnName(up->identifier))
                column = up->identifier;
            if (up == top)
                break;
        }
        // A lone column root is renamed, so its column is only known from its model's name, such
        // as "1 1".
        if (column.empty() && IsColumnName(m->identifier))
            column = m->identifier;
        for (uint32_t f = 0; f < m->nfaces; ++f) {
            PlacedFace face;
            for (int k = 0; k < 3; ++k)
                TsMatrix34ApplyP(&face.p[k], &m->vertices[m->faces[f].vertices[k]].p, &placement);
            face.material = m->faces[f].material != nullptr ? m->faces[f].material : inherited;
            face.column = column;
            faces.push_back(face);
        }
    }
    return faces;
}

// Twice the area, along the side the corners' order faces.
ts_vector3 Cross(const PlacedFace& f)
{
    const ts_vector3& a = f.p[0];
    const ts_vector3& b = f.p[1];
    const ts_vector3& c = f.p[2];
    // Works in double so nearly flat faces keep their sign; the result is cast to float only at
    // the end.
    const double u[3] = {b.v[0] - a.v[0], b.v[1] - a.v[1], b.v[2] - a.v[2]};
    const double v[3] = {c.v[0] - a.v[0], c.v[1] - a.v[1], c.v[2] - a.v[2]};
    return V(float(u[1] * v[2] - u[2] * v[1]), float(u[2] * v[0] - u[0] * v[2]),
             float(u[0] * v[1] - u[1] * v[0]));
}

double Area(const PlacedFace& f)
{
    const ts_vector3 n = Cross(f);
    return std::sqrt(double(n.v[0]) * n.v[0] + double(n.v[1]) * n.v[1] + double(n.v[2]) * n.v[2]) /
           2;
}

ts_vector3 Centroid(const PlacedFace& f)
{
    return V((f.p[0].v[0] + f.p[1].v[0] + f.p[2].v[0]) / 3,
             (f.p[0].v[1] + f.p[1].v[1] + f.p[2].v[1]) / 3,
             (f.p[0].v[2] + f.p[1].v[2] + f.p[2].v[2]) / 3);
}

// The first three rows take the given 3 by 3 part and row 3 holds the translation, matching the 4
// by 3 layout of ts_matrix34.
ts_matrix34 Placement(float x, float y, float z, std::array<std::array<float, 3>, 3> rows)
{
    ts_matrix34 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = rows[r][c];
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

void Place(ts_actor* a, const ts_matrix34& m)
{
    // Setting the kind matters: without it, the transform would still be read as whatever it was
    // before.
    a->t.type = TS_TRANSFORM_MATRIX34;
    a->t.t.mat = m;
}

// [SECTION] Measures by column

// Area and area-weighted centre of geometry.
struct Measure
{
    // Total area and the sum of each piece's centre weighted by its area. Centre divides them and
    // gives 0 for an empty measure.
    double area = 0;
    double sum[3] = {0, 0, 0};

    void Add(double a, const double c[3])
    {
        area += a;
        for (int k = 0; k < 3; ++k)
            sum[k] += a * c[k];
    }
    double Centre(int k) const { return area > 0 ? sum[k] / area : 0; }
};

using Polygon3 = std::vector<std::array<double, 3>>;

// The part of a polygon on the kept side of x (axis 0) or z (axis 2) = bound.
Polygon3 ClipPolygon3(const Polygon3& poly, int axis, double bound, bool keepAbove)
{
    Polygon3 out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[(i + poly.size() - 1) % poly.size()];
        const auto& b = poly[i];
        const double da = keepAbove ? a[axis] - bound : bound - a[axis];
        const double db = keepAbove ? b[axis] - bound : bound - b[axis];
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out.push_back(
                {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t});
        }
        if (db >= 0)
            out.push_back(b);
    }
    return out;
}

// A fan from poly[0]. This is exact for the convex polygons that clipping a triangle yields. A
// polygon of fewer than three points adds nothing.
void AddPolygon(Measure& m, const Polygon3& poly)
{
    for (size_t i = 2; i < poly.size(); ++i) {
        const auto& a = poly[0];
        const auto& b = poly[i - 1];
        const auto& c = poly[i];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        const double area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
        const double centre[3] = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3,
                                  (a[2] + b[2] + c[2]) / 3};
        m.Add(area, centre);
    }
}

Polygon3 PolygonOf(const PlacedFace& f)
{
    Polygon3 poly;
    for (const ts_vector3& p : f.p)
        poly.push_back({p.v[0], p.v[1], p.v[2]});
    return poly;
}

// Where a track's geometry should go, by the columns' rules, measured before the run moves
// anything: an "&" actor whole to the column of its box, a model that fits a column whole to the
// column of its box, a larger model face by face (a face that fits to the column of its box, a
// larger one clipped across the columns).
class ColumnExpectation
{
public:
    // Cells span the box plus the buffer on each side. For the fixture track, x runs 0 to 4 with a
    // buffer of 1, so the cell is (2 + 4) / 4 = 1.5 and the origin is -1.
    ColumnExpectation(ts_actor* root, uint32_t nx, uint32_t nz, float buffer)
        : m_root(root), m_nx(nx), m_nz(nz)
    {
        // The grid is measured before the run moves anything, from the same corner-carried boxes.
        const ts_bounds3 box = BoxOf(root, root);
        m_cellX = (2 * buffer + (box.max.v[0] - box.min.v[0])) / float(nx);
        m_cellZ = (2 * buffer + (box.max.v[2] - box.min.v[2])) / float(nz);
        m_originX = box.min.v[0] - buffer;
        m_originZ = box.min.v[2] - buffer;
        Walk(root);
    }

    const std::map<std::string, Measure>& Columns() const { return m_columns; }

private:
    // The box in top's space of the model actors of a's subtree, each model's box carried by its
    // eight corners (as the run takes it).
    static ts_bounds3 BoxOf(ts_actor* a, ts_actor* top)
    {
        ts_bounds3 box;
        // Starting from an inverted box, an empty subtree returns min above max.
        box.min = V(FLT_MAX, FLT_MAX, FLT_MAX);
        box.max = V(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (ts_actor* x : Tree(a)) {
            const ts_model* m = x->model;
            if (x->type != TS_ACTOR_MODEL || m == nullptr || m->nvertices == 0)
                continue;
            ts_bounds3 own;
            own.min = own.max = m->vertices[0].p;
            for (uint32_t v = 1; v < m->nvertices; ++v)
                for (int k = 0; k < 3; ++k) {
                    own.min.v[k] = std::min(own.min.v[k], m->vertices[v].p.v[k]);
                    own.max.v[k] = std::max(own.max.v[k], m->vertices[v].p.v[k]);
                }
            ts_bounds3 placed = own;
            if (x != top) {
                ts_matrix34 toTop;
                TsActorToActorMatrix34(&toTop, x, top);
                // Transforming the eight corners can enlarge a turned model's box beyond the box
                // of its turned vertices.
                BoundsTransformMatrix34(&placed, &own, &toTop);
            }
            for (int k = 0; k < 3; ++k) {
                box.min.v[k] = std::min(box.min.v[k], placed.min.v[k]);
                box.max.v[k] = std::max(box.max.v[k], placed.max.v[k]);
            }
        }
        return box;
    }

    // A span up to 1.99 cells still counts as fitting. With cells of 1.5 that is 2.985, so a unit
    // square fits and the 3.3-wide fixture triangle does not.
    bool Fits(double dx, double dz) const { return dx <= 1.99 * m_cellX && dz <= 1.99 * m_cellZ; }

    std::string ColumnOf(double x, double z) const
    {
        // Truncation toward zero picks the cell. The clamp puts a point on the far edge into the
        // last column: for the fixture, x = 4 gives 5 / 1.5 = 3.33, which becomes 3.
        uint32_t ix = uint32_t((x - m_originX) / m_cellX), iz = uint32_t((z - m_originZ) / m_cellZ);
        ix = std::min(ix, m_nx - 1);
        iz = std::min(iz, m_nz - 1);
        return std::to_string(ix) + " " + std::to_string(iz);
    }

    void Walk(ts_actor* a)
    {
        // Any identifier starting with "&" goes whole to one column, by the centre of its own box
        // carried to the root. Its children are measured with it and not walked again.
        if (a->identifier != nullptr && a->identifier[0] == '&') {
            const ts_bounds3 own = BoxOf(a, a);
            ts_matrix34 toRoot;
            TsActorToActorMatrix34(&toRoot, a, m_root);
            ts_bounds3 box;
            BoundsTransformMatrix34(&box, &own, &toRoot);
            Measure& column = m_columns[ColumnOf((box.min.v[0] + box.max.v[0]) / 2,
                                                 (box.min.v[2] + box.max.v[2]) / 2)];
            for (ts_actor* x : Tree(a))
                for (const PlacedFace& f : FacesOf(x))
                    AddPolygon(column, PolygonOf(f));
            return;
        }
        // Only this actor's own model is measured here; its children are measured by the recursion
        // below.
        const std::vector<PlacedFace> faces = FacesOf(a);
        if (!faces.empty()) {
            double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
            const ts_model* m = a->model;
            ts_matrix34 toRoot;
            TsMatrix34Identity(&toRoot);
            if (a != m_root)
                TsActorToActorMatrix34(&toRoot, a, m_root);
            for (uint32_t v = 0; v < m->nvertices; ++v) {
                ts_vector3 p;
                TsMatrix34ApplyP(&p, &m->vertices[v].p, &toRoot);
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], double(p.v[k]));
                    hi[k] = std::max(hi[k], double(p.v[k]));
                }
            }
            // A model that fits goes whole to the column of its placed vertices' box centre.
            // Otherwise each face is judged alone.
            if (Fits(hi[0] - lo[0], hi[2] - lo[2])) {
                Measure& column = m_columns[ColumnOf((lo[0] + hi[0]) / 2, (lo[2] + hi[2]) / 2)];
                for (const PlacedFace& f : faces)
                    AddPolygon(column, PolygonOf(f));
            } else {
                for (const PlacedFace& f : faces)
                    AddFace(f);
            }
        }
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            Walk(c);
    }

    // k = 0 reads x and k = 1 reads z, so lo and hi hold the face's box in the ground plane.
    void AddFace(const PlacedFace& f)
    {
        double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
        for (const ts_vector3& p : f.p)
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], double(p.v[2 * k]));
                hi[k] = std::max(hi[k], double(p.v[2 * k]));
            }
        if (Fits(hi[0] - lo[0], hi[1] - lo[1])) {
            AddPolygon(m_columns[ColumnOf((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2)], PolygonOf(f));
            return;
        }
        // A face too large for one column is clipped against every cell. Only pieces of three or
        // more points count, so a cell that the face merely touches gets nothing.
        for (uint32_t ix = 0; ix < m_nx; ++ix)
            for (uint32_t iz = 0; iz < m_nz; ++iz) {
                const double x0 = m_originX + double(ix) * m_cellX;
                const double z0 = m_originZ + double(iz) * m_cellZ;
                Polygon3 poly = PolygonOf(f);
                poly = ClipPolygon3(poly, 0, x0, true);
                poly = ClipPolygon3(poly, 0, x0 + m_cellX, false);
                poly = ClipPolygon3(poly, 2, z0, true);
                poly = ClipPolygon3(poly, 2, z0 + m_cellZ, false);
                if (poly.size() > 2)
                    AddPolygon(m_columns[std::to_string(ix) + " " + std::to_string(iz)], poly);
            }
    }

    // The faces of a's own model, placed in the root's space.
    std::vector<PlacedFace> FacesOf(ts_actor* a) const
    {
        // The faces carry no material or column; only their corners are used.
        std::vector<PlacedFace> faces;
        const ts_model* m = a->model;
        if (a->type != TS_ACTOR_MODEL || m == nullptr || m->faces == nullptr)
            return faces;
        ts_matrix34 toRoot;
        TsMatrix34Identity(&toRoot);
        if (a != m_root)
            TsActorToActorMatrix34(&toRoot, a, m_root);
        for (uint32_t f = 0; f < m->nfaces; ++f) {
            PlacedFace face{};
            for (int k = 0; k < 3; ++k)
                TsMatrix34ApplyP(&face.p[k], &m->vertices[m->faces[f].vertices[k]].p, &toRoot);
            faces.push_back(face);
        }
        return faces;
    }

    ts_actor* m_root;
    uint32_t m_nx, m_nz;
    float m_cellX = 0, m_cellZ = 0, m_originX = 0, m_originZ = 0;
    // The measures are keyed by column name, "x z", as the run names columns.
    std::map<std::string, Measure> m_columns;
};

// Registers models that keep their vertices and faces once prepared, as the run's loading does.
uint32_t AddKeepingFaces(ts_model** models, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        models[i]->flags |= TS_MODF_UPDATEABLE;
    return TsModelAddMany(models, n);
}

// Loads every item of a file of the engine's kind (materials or models) and registers them.
template <typename T>
void LoadAndRegister(const std::string& path, uint32_t (*count)(const char*, uint16_t*),
                     uint32_t (*load)(const char*, T**, uint16_t), uint32_t (*add)(T**, int32_t))
{
    uint16_t n = 0;
    // A count of 0 returned from count means the file was read; n then sizes the load, which must
    // return exactly n items.
    ASSERT_EQ(count(path.c_str(), &n), 0u) << path;
    std::vector<T*> items(n);
    ASSERT_EQ(load(path.c_str(), items.data(), n), n) << path;
    add(items.data(), n);
}

} // namespace

TEST_F(PreprocTest, TheFixtureTrackGoesIntoNamedColumns)
{
    ts_actor* track = FixtureTrack();
    // The root's identifier holds the grid, the buffer to three decimals and a last figure. In
    // these tests that figure is 1 when the track holds an ampersand-digit actor and 0 when it
    // does not.
    ts_actor* sign = track->children->next; // "&3x.dat" (the newest child comes first)
    ts_actor* noModel = track->children;
    ASSERT_STREQ(sign->identifier, "&3x.dat");
    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(4, 4, 1.0f), &root), kColumnRunDone);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->identifier, "PP01 4 4 1.000 1");
    EXPECT_EQ(root->type, TS_ACTOR_BOUNDS);

    // The purified model actor without model is out of the track; the sign is renamed.
    EXPECT_EQ(noModel->parent, nullptr);
    // The detached actor is no longer under the root, so it is registered for freeing on its own.
    Own(noModel);
    // The first characters up to the dot are kept, then zero digits pad the name to eight
    // characters, then ".ACT" is appended.
    EXPECT_STREQ(sign->identifier, "&3x00000.ACT");
    ASSERT_NE(sign->parent, nullptr);
    EXPECT_STREQ(sign->parent->identifier, "2 2");
    EXPECT_STREQ(sign->children->identifier, "board");

    // Columns: the grid runs from -1 in cells of 1.5, so the track fills columns 1 to 3 each way.
    std::set<std::string> columns;
    std::map<std::string, ts_model*> merged;
    for (ts_actor* a : Tree(root)) {
        // The hierarchy is binary: every bounds actor has exactly two children, and the bounds
        // stored in type_data match the bounds computed from its subtree.
        if (a->type == TS_ACTOR_BOUNDS) {
            int children = 0;
            for (ts_actor* c = a->children; c != nullptr; c = c->next)
                ++children;
            EXPECT_EQ(children, 2);
            ts_bounds3 b;
            TsActorToBounds(&b, a);
            const auto* own = static_cast<const ts_bounds3*>(a->type_data);
            for (int k = 0; k < 3; ++k) {
                EXPECT_FLOAT_EQ(own->min.v[k], b.min.v[k]);
                EXPECT_FLOAT_EQ(own->max.v[k], b.max.v[k]);
            }
            continue;
        }
        // A column is any non-"&" child of a bounds actor.
        if (a->identifier != nullptr && a->identifier[0] != '&' && a->parent != nullptr &&
            a->parent->type == TS_ACTOR_BOUNDS)
            columns.insert(a->identifier);
        // A column's model sits on an actor named by the column itself, or on an actor with a
        // generated name whose parent names the column.
        if (a->type == TS_ACTOR_MODEL && a->model != nullptr && a->identifier != nullptr &&
            (IsGeneratedName(a->identifier) || a->parent == nullptr ||
             a->parent->type == TS_ACTOR_BOUNDS)) {
            const std::string column =
                IsGeneratedName(a->identifier) ? a->parent->identifier : a->identifier;
            merged[column] = a->model;
        }
    }
    std::set<std::string> expected;
    // The grid starts at -1 in cells of 1.5, so column 0 ends at 0.5. No ground square's centre
    // falls in it and the triangle starts at 0.6, so only columns 1 to 3 are filled.
    for (int x = 1; x <= 3; ++x)
        for (int z = 1; z <= 3; ++z)
            expected.insert(std::to_string(x) + " " + std::to_string(z));
    EXPECT_EQ(columns, expected);
    ASSERT_EQ(merged.size(), 9u);
    EXPECT_EQ(std::string(merged["2 2"]->identifier), "2 2");

    // Each column's model holds the ground squares whose centre lies in it, whole, and the part
    // of the big triangle inside it.
    auto column = [](double v) { return int((v + 1.0) / 1.5); };
    for (int x = 1; x <= 3; ++x)
        for (int z = 1; z <= 3; ++z) {
            SCOPED_TRACE(std::to_string(x) + " " + std::to_string(z));
            double area = 0;
            for (int sx = 0; sx < 4; ++sx)
                for (int sz = 0; sz < 4; ++sz)
                    if (column(sx + 0.5) == x && column(sz + 0.5) == z)
                        area += 1;
            const double x0 = -1 + 1.5 * x, z0 = -1 + 1.5 * z;
            // The triangle is 3.3 wide, more than 1.99 cells, so it is clipped and each column
            // gets its own part of it.
            area += ClippedArea({{0.6, 0.6}, {0.6, 1.9}, {3.9, 0.6}}, x0, x0 + 1.5, z0, z0 + 1.5);
            ts_model* m = merged[std::to_string(x) + " " + std::to_string(z)];
            ASSERT_NE(m, nullptr);
            EXPECT_NEAR(ModelAreaXZ(m), area, 1e-5);
            EXPECT_EQ(TsModelFind(m->identifier), m);
            // Only the low byte is compared: a column model is marked updateable and not to be
            // welded, and carries no other of those flags.
            EXPECT_EQ(m->flags & 0xFF, TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD);
            for (uint32_t f = 0; f < m->nfaces; ++f)
                EXPECT_NE(m->faces[f].material, nullptr);
        }
    EXPECT_TRUE(Logged("1 triangles had to be split."));
    EXPECT_TRUE(Logged("There are 1 'ampersand digit' actors."));
    bool columnLine = false;
    for (const std::string& line : Log())
        columnLine = columnLine || line.rfind(" x=1 z=1 models=2 faces=", 0) == 0;
    EXPECT_TRUE(columnLine);
    // The split models left the registry.
    EXPECT_EQ(TsModelFind("ground"), nullptr);
}

TEST_F(PreprocTest, PlacedAndSharedModelsLandWhereTheyStandInTheirColumns)
{
    // A 40 by 40 ground in columns of 10: a one-unit triangle placed at (30, 0, 30) through its
    // group; a tree model shared by a turned actor and by a mirrored one in a moved group; a sign
    // ("&" actor) inside a moved group; a wide strip turned a quarter, split across columns.
    ts_material* tarmac = TsMaterialAllocate("tarmac");
    ts_material* post = TsMaterialAllocate("post");
    ts_material* bark = TsMaterialAllocate("bark");
    ts_material* paint = TsMaterialAllocate("paint");
    ts_material* lines = TsMaterialAllocate("lines");
    // kQuarter turns a quarter about y, and kMirror flips x, which reverses the order in which the
    // corners wind.
    const std::array<std::array<float, 3>, 3> kStraight = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const std::array<std::array<float, 3>, 3> kQuarter = {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    const std::array<std::array<float, 3>, 3> kMirror = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

    ts_actor* track = Actor("track");
    Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 10.0f, 0, 0, 0, "ground", tarmac));
    ts_actor* placed = Actor("placed", track);
    Place(placed, Placement(30, 0, 30, kStraight));
    Actor("post", placed, TS_ACTOR_MODEL,
          MakeModel({V(0, 0, 0), V(1, 0, 0), V(0, 0, 1)}, {{0, 2, 1}}, "post", post));
    ts_model* tree = MakeModel({V(0, 0, 0), V(1, 0, 0), V(0, 2, 0.5f), V(0, 0, 1)},
                               {{0, 2, 1}, {0, 3, 2}}, "tree", bark);
    ts_actor* turned = Actor("tree1", track, TS_ACTOR_MODEL, tree);
    Place(turned, Placement(5, 0, 35, kQuarter));
    ts_actor* grove = Actor("grove", track);
    Place(grove, Placement(20, 0, 0, kStraight));
    ts_actor* mirrored = Actor("tree2", grove, TS_ACTOR_MODEL, tree);
    Place(mirrored, Placement(5, 0, 15, kMirror));
    ts_actor* lot = Actor("lot", track);
    Place(lot, Placement(10, 0, 0, kStraight));
    ts_actor* sign = Actor("&1sign", lot);
    Place(sign, Placement(0, 0, 20, kStraight));
    Actor("board", sign, TS_ACTOR_MODEL, GridModel(1, 1, 0.5f, 1, 1, 1, "board", paint));
    ts_actor* strip =
        Actor("strip", track, TS_ACTOR_MODEL,
              MakeModel({V(-1, 0.1f, 0), V(1, 0.1f, 0), V(-1, 0.1f, 30), V(1, 0.1f, 30)},
                        {{0, 2, 1}, {1, 2, 3}}, "strip", lines));
    Place(strip, Placement(2, 0, 35, kQuarter));

    // What each face of the props should become: the same corners, facing the way it shows.
    struct Expected
    {
        PlacedFace face;
        ts_vector3 facing;
    };
    std::vector<Expected> expected;
    double stripArea = 0;
    // The expectations come from the unprocessed track, in its own space, before the run changes
    // it. Ground faces are skipped because they are split, and the strip is kept only as a total
    // area.
    for (const PlacedFace& f : PlacedFaces(track)) {
        if (f.material == lines)
            stripArea += Area(f);
        if (f.material == tarmac || f.material == lines)
            continue;
        Expected e{f, Cross(f)};
        // The mirrored tree shows the other side of what its corners' order faces.
        const ts_vector3 c = Centroid(f);
        // Only the mirrored tree sits below z = 20, at 20 + 5 by 15 through the grove. The run
        // must keep it showing the side it showed, so the facing to match is flipped.
        if (f.material == bark && c.v[2] < 20)
            for (float& v : e.facing.v)
                v = -v;
        // With no buffer the grid spans the ground, 0 to 40, in cells of 10. For example, the post
        // near (30, 30) belongs to "3 3".
        e.face.column = std::to_string(int(c.v[0] / 10)) + " " + std::to_string(int(c.v[2] / 10));
        expected.push_back(e);
    }
    // Seven faces: one from the post, two from each tree and two from the board.
    ASSERT_EQ(expected.size(), 7u);

    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(4, 4, 0.0f), &root), kColumnRunDone);
    EXPECT_STREQ(root->identifier, "PP01 4 4 0.000 1");
    const std::vector<PlacedFace> out = PlacedFaces(root);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.face.material->identifier + std::string(" in ") + e.face.column);
        int found = 0;
        // A match needs the same material and every expected corner within 1e-4 of some output
        // corner, in any order, because the run may reorder corners.
        for (const PlacedFace& f : out) {
            if (f.material != e.face.material)
                continue;
            bool same = true;
            for (const ts_vector3& p : e.face.p) {
                bool corner = false;
                for (const ts_vector3& q : f.p)
                    corner = corner || (std::fabs(p.v[0] - q.v[0]) < 1e-4f &&
                                        std::fabs(p.v[1] - q.v[1]) < 1e-4f &&
                                        std::fabs(p.v[2] - q.v[2]) < 1e-4f);
                same = same && corner;
            }
            if (!same)
                continue;
            ++found;
            EXPECT_EQ(f.column, e.face.column);
            const ts_vector3 n = Cross(f);
            // A positive dot product means the output face points to the same side as the expected
            // face.
            EXPECT_GT(n.v[0] * e.facing.v[0] + n.v[1] * e.facing.v[1] + n.v[2] * e.facing.v[2], 0)
                << "it faces the way it showed";
        }
        EXPECT_EQ(found, 1);
    }
    // The split strip keeps its area, all of it across the columns it lay over (x 2 to 32).
    double outStrip = 0;
    for (const PlacedFace& f : out)
        if (f.material == lines) {
            outStrip += Area(f);
            const ts_vector3 c = Centroid(f);
            // Turned a quarter and moved to (2, 35), the strip covers x from 2 to 32 and z from 34
            // to 36. Every piece must stay there and belong to row 3 of the columns.
            EXPECT_TRUE(c.v[0] > 2 && c.v[0] < 32 && c.v[2] > 34 && c.v[2] < 36);
            EXPECT_EQ(f.column, std::to_string(int(c.v[0] / 10)) + " 3");
        }
    EXPECT_NEAR(outStrip, stripArea, 1e-3);
    // The sign stays an actor of its own, placed where it stood.
    EXPECT_STREQ(sign->identifier, "&1si0000.ACT");
    ASSERT_NE(sign->parent, nullptr);
    // Through lot and its own placement, the sign stands near (10, 20), in column "1 2".
    EXPECT_STREQ(sign->parent->identifier, "1 2");
}

TEST_F(PreprocTest, TheSampleTrackByColumnsCoversTheSameAreaInTheSamePlaces)
{
    // The sample track as the run gets it: its and its props' materials and models registered,
    // the placed accessories in a group under the track.
    const std::string folder = std::string(TRELLIK_SOURCE_DIR) + "/samples/track/";
    // Materials are registered before the models that use them.
    for (const char* file : {"TRACK.MAT", "MATERIAL/PROPS.MAT"})
        ASSERT_NO_FATAL_FAILURE(LoadAndRegister<ts_material>(
            folder + file, &CountMaterialsInFile, &LoadMaterialFile, &TsMaterialAddMany));
    for (const char* file : {"TRACK.DAT", "MODELS/PROPS.DAT"})
        ASSERT_NO_FATAL_FAILURE(LoadAndRegister<ts_model>(folder + file, &CountModelsInFile,
                                                          &LoadModelFile, &AddKeepingFaces));
    ts_actor* track = LoadSingleActor((folder + "TRACK.ACT").c_str());
    ASSERT_NE(track, nullptr);
    Own(track);
    const std::string props = folder + "PROPS.ACT";
    uint16_t n = 0;
    ASSERT_EQ(CountActorsInFile(props.c_str(), &n), 0u);
    std::vector<ts_actor*> accessories(n);
    ASSERT_EQ(LoadActorFile(props.c_str(), accessories.data(), n), n);
    // The accessories hang under one unnamed group, so the run gets them as part of the track.
    ts_actor* group = Actor(nullptr, track);
    for (ts_actor* a : accessories)
        TsActorAdd(group, a);

    // The whole track, and each column, as the columns' rules take it where it stands.
    Measure before;
    for (const PlacedFace& f : PlacedFaces(track))
        AddPolygon(before, PolygonOf(f));
    // Built before the run, because the run moves actors and splits models.
    const ColumnExpectation expected(track, 8, 8, 0.0f);

    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(8, 8, 0.0f), &root), kColumnRunDone);
    Measure after;
    std::map<std::string, Measure> columns;
    for (const PlacedFace& f : PlacedFaces(root)) {
        AddPolygon(after, PolygonOf(f));
        AddPolygon(columns[f.column], PolygonOf(f));
    }

    // The totals must survive: the area within a relative 1e-4, and the area-weighted centre
    // within 1e-3 on each axis.
    EXPECT_NEAR(after.area, before.area, 1e-4 * before.area);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(after.Centre(k), before.Centre(k), 1e-3) << "axis " << k;
    // The union of both sides' names makes a column that exists on only one side fail the ASSERT
    // below.
    std::set<std::string> names;
    for (const auto& [name, m] : expected.Columns())
        names.insert(name);
    for (const auto& [name, m] : columns)
        names.insert(name);
    EXPECT_EQ(columns.count(""), 0u) << "every face is in a column";
    for (const std::string& name : names) {
        SCOPED_TRACE("column " + name);
        const auto want = expected.Columns().find(name);
        const auto got = columns.find(name);
        ASSERT_TRUE(want != expected.Columns().end() && got != columns.end());
        // The per-column tolerance combines a relative and an absolute term, so small columns are
        // not held to rounding noise.
        EXPECT_NEAR(got->second.area, want->second.area, 1e-3 * want->second.area + 1e-3);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got->second.Centre(k), want->second.Centre(k), 1e-2) << "axis " << k;
    }
}

TEST_F(PreprocTest, AFaceThatFitsNeedsNoSplittingReport)
{
    // Unit squares in columns of 1: every face fits, nothing is split, and the last figure of the
    // name is 0.
    ts_actor* track = Actor("track");
    Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(4, 4, 0.0f), &root), kColumnRunDone);
    for (const std::string& line : Log())
        EXPECT_EQ(line.find("had to be split"), std::string::npos) << line;
    EXPECT_STREQ(root->identifier, "PP01 4 4 0.000 0");
}

TEST_F(PreprocTest, HierarchiesOverStripsSplitAcrossZThenX)
{
    struct Case
    {
        uint8_t nx;
        const char* shape;
    };
    // The expected shapes, highest indices first. With nx = 2 the top split is by z halves (7 to 4
    // against 3 to 0), then by x, then by z pairs.
    static const Case kCases[] = {
        {1, "(((0 7 0 6) (0 5 0 4)) ((0 3 0 2) (0 1 0 0)))"},
        {2, "((((1 7 1 6) (1 5 1 4)) ((0 7 0 6) (0 5 0 4))) "
            "(((1 3 1 2) (1 1 1 0)) ((0 3 0 2) (0 1 0 0))))"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.nx));
        ts_actor* track = Actor("strip");
        Actor("ground", track, TS_ACTOR_MODEL, GridModel(c.nx, 8, 1.0f));
        ts_actor* root = nullptr;
        ASSERT_EQ(Run(track, Params(c.nx, 8, 0.0f), &root), kColumnRunDone);
        ASSERT_NE(root, nullptr);
        const std::string id = root->identifier;
        // The identifier is cleared so that Describe prints the root as a bounds shape. It is then
        // restored as a string owned by the root.
        root->identifier = nullptr;
        EXPECT_EQ(Describe(root), c.shape);
        root->identifier = TsResStrDup(root, id.c_str());
        EXPECT_EQ(id, "PP01 " + std::to_string(c.nx) + " 8 0.000 0");
    }
}

TEST_F(PreprocTest, ALoneColumnIsTheRoot)
{
    ts_actor* track = Actor("track");
    // With a buffer of 10 the cells are (20 + 1) / 3 = 7 from -10, so the square's centre 0.5
    // gives 10.5 / 7 = 1, and the square lands in column 1 1.
    Actor("square", track, TS_ACTOR_MODEL, GridModel(1, 1, 1.0f));
    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(3, 3, 10.0f), &root), kColumnRunDone);
    ASSERT_NE(root, nullptr);
    // With a single column, the column's model actor becomes the root and takes the run's name,
    // while its model keeps "1 1".
    EXPECT_EQ(root->type, TS_ACTOR_MODEL);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_STREQ(root->identifier, "PP01 3 3 10.000 0");
    ASSERT_NE(root->model, nullptr);
    EXPECT_STREQ(root->model->identifier, "1 1");
    EXPECT_EQ(root->model->nfaces, 2u);
}

TEST_F(PreprocTest, ASecondRunNumbersItsAmpersandActorsAfreshButNotItsGeneratedNames)
{
    std::vector<std::set<uint32_t>> generated(2);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ts_actor* track = FixtureTrack();
        ts_actor* sign = track->children->next;
        ts_actor* root = nullptr;
        ASSERT_EQ(Run(track, Params(4, 4, 1.0f), &root), kColumnRunDone);
        EXPECT_STREQ(root->identifier, "PP01 4 4 1.000 1");
        EXPECT_STREQ(sign->identifier, "&3x00000.ACT");
        ts_model* m = nullptr;
        for (ts_actor* a : Tree(root)) {
            // Generated names are eight-digit numbers, collected per run.
            if (IsGeneratedName(a->identifier))
                generated[run].insert(uint32_t(std::stoul(a->identifier)));
            m = a->model != nullptr ? a->model : m;
        }
        ASSERT_FALSE(generated[run].empty());
    }
    // Every number of the second run exceeds every number of the first, while the ampersand actor
    // is still numbered 00000.
    EXPECT_LT(*generated[0].rbegin(), *generated[1].begin());
}

TEST_F(PreprocTest, AmpersandDigitActorsKeepTheirFirstCharacters)
{
    struct Case
    {
        const char* name;
        const char* renamed;
    };
    // Up to four characters are kept, stopping at a dot. Names without a digit after "&" are left
    // as they are and do not count.
    static const Case kCases[] = {
        {"&3x.dat", "&3x00000.ACT"}, {"&1abcdef", "&1ab0000.ACT"}, {"&12.act", "&1200000.ACT"},
        {"&7", "&7000000.ACT"},      {"&x.dat", "&x.dat"},         {"&", "&"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_actor* track = Actor("track");
        Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
        ts_actor* special = Actor(c.name, track, TS_ACTOR_MODEL, GridModel(1, 1, 0.5f, 1, 1, 1));
        ts_actor* root = nullptr;
        ASSERT_EQ(Run(track, Params(2, 2, 0.0f), &root), kColumnRunDone);
        EXPECT_STREQ(special->identifier, c.renamed);
        const bool digit = c.name[1] != '\0' && std::isdigit(static_cast<unsigned char>(c.name[1]));
        EXPECT_STREQ(root->identifier, digit ? "PP01 2 2 0.000 1" : "PP01 2 2 0.000 0");
    }
}

TEST_F(PreprocTest, ModelActorsWithoutModelAreLeftOutOrLoseTheirKind)
{
    // Here the track itself, holder and lone are all model actors without a model. Holder has a
    // child, so it keeps its place but becomes a plain actor, while lone is taken out.
    ts_actor* track = Actor("track", nullptr, TS_ACTOR_MODEL);
    ts_actor* holder = Actor("holder", track, TS_ACTOR_MODEL);
    Actor("ground", holder, TS_ACTOR_MODEL, GridModel(2, 2, 1.0f));
    ts_actor* lone = Actor("lone", track, TS_ACTOR_MODEL);
    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(2, 2, 0.0f), &root), kColumnRunDone);
    EXPECT_EQ(holder->type, TS_ACTOR_NONE);
    EXPECT_EQ(lone->parent, nullptr);
    // Lone is detached from the tree, so it is freed on its own.
    Own(lone);
    EXPECT_TRUE(Logged("track is a model actor with no model."));
    EXPECT_TRUE(Logged("1 model actors have no model."));
}

TEST_F(PreprocTest, RunsThatCannotGoOnStopWithAMessage)
{
    struct Case
    {
        const char* name;
        std::function<ts_actor*(PreprocTest&)> track;
        uint8_t nx, nz;
        float buffer;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"face outside the grid",
         [](PreprocTest& t) {
             // A model that keeps bounds of its own, smaller than its faces: the grid, taken
             // from the bounds, leaves its far face out.
             ts_actor* track = t.Actor("track");
             // The ground's extra GridModel arguments stand as the fixture defines them.
             t.Actor("ground", track, TS_ACTOR_MODEL, GridModel(10, 1, 1.0f, 100, 0));
             ts_model* wide = MakeModel({V(100, 0, 0), V(100.1f, 0, 0), V(100, 0, 0.1f),
                                         V(130, 0, 0), V(130.1f, 0, 0), V(130, 0, 0.1f)},
                                        {{0, 2, 1}, {3, 5, 4}}, "wide");
             // The custom bounds reach only to x = 101, while the second face lies at 130.
             wide->flags |= TS_MODF_CUSTOM_BOUNDS;
             wide->bounds.min = V(100, 0, 0);
             wide->bounds.max = V(101, 0, 0.1f);
             t.Actor("wide", track, TS_ACTOR_MODEL, wide);
             return track;
         },
         4, 4, 1.0f, "Track face outside track boundary."},
        {"ampersand actor too large",
         [](PreprocTest& t) {
             ts_actor* track = t.Actor("track");
             t.Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
             t.Actor("&big", track, TS_ACTOR_MODEL, GridModel(4, 1, 1.0f));
             return track;
         },
         4, 4, 0.0f, "&big is too large to put in a column"},
        {"no columns",
         [](PreprocTest& t) {
             ts_actor* track = t.Actor("track");
             t.Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
             return track;
         },
         0, 4, 0.0f, "A grid of 0 by 4 columns is empty: give at least one column each way."},
        {"no faces", [](PreprocTest& t) { return t.Actor("track"); }, 4, 4, 0.0f,
         "The track has no faces to put in columns."},
        {"no extent",
         [](PreprocTest& t) {
             ts_actor* track = t.Actor("track");
             t.Actor("line", track, TS_ACTOR_MODEL,
                     MakeModel({V(0, 0, 0), V(4, 0, 0), V(2, 1, 0)}, {{0, 1, 2}}, "line"));
             return track;
         },
         4, 4, 0.0f,
         "The columns of this track would be 1 by 0 units: the track needs an extent along x "
         "and z, or extra buffer room."},
        {"split column over one model",
         [](PreprocTest& t) {
             // 22,000 small faces in one spot and one far away: split, and one column overflows.
             ts_model* grid = GridModel(100, 110, 0.001f);
             std::vector<ts_vector3> p;
             std::vector<Tri> tris;
             for (uint32_t v = 0; v < grid->nvertices; ++v)
                 p.push_back(grid->vertices[v].p);
             for (uint32_t f = 0; f < grid->nfaces; ++f)
                 tris.push_back({grid->faces[f].vertices[0], grid->faces[f].vertices[1],
                                 grid->faces[f].vertices[2]});
             const uint16_t far = uint16_t(p.size());
             p.insert(p.end(), {V(10, 0, 10), V(10.1f, 0, 10), V(10, 0, 10.1f)});
             // The far triangle's indices follow the grid's 101 by 111 vertices, which still fit
             // in 16 bits.
             tris.push_back({far, uint16_t(far + 2), uint16_t(far + 1)});
             ts_actor* track = t.Actor("track");
             t.Actor("heap", track, TS_ACTOR_MODEL, MakeModel(p, tris, "heap"));
             return track;
         },
         4, 4, 0.0f,
         "Column 0 0 would hold 22000 faces of heap, more than one model can hold: use more "
         "columns."},
        {"merged column over one model",
         [](PreprocTest& t) {
             ts_actor* track = t.Actor("track");
             for (int i = 0; i < 2; ++i)
                 t.Actor("half", track, TS_ACTOR_MODEL, GridModel(100, 200, 0.001f));
             return track;
         },
         1, 1, 0.0f,
         "Column 0 0 holds 80000 faces and 40602 vertices, more than one model can hold: use "
         "more columns."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_actor* track = c.track(*this);
        const size_t shown = Ui().MessageBox().Calls().size();
        // The answer is queued so the error box returns at once.
        Ui().MessageBox().QueueAnswer(platform::kIdOk);
        // A non-null value, so the test can prove a stopped run writes nullptr.
        ts_actor* root = reinterpret_cast<ts_actor*>(1);
        ColumnParams params = Params(c.nx, c.nz, c.buffer);
        EXPECT_EQ(PreprocessColumns(track, &params, nullptr, 0, &root), kColumnRunStopped);
        EXPECT_EQ(root, nullptr);
        ASSERT_EQ(Ui().MessageBox().Calls().size(), shown + 1);
        const platform::MessageBoxCall& box = Ui().MessageBox().Calls().back();
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.type, platform::kMbOk | platform::kMbIconStop);
        // The message is shown in the box and is also the last line logged.
        EXPECT_EQ(Log().back(), c.message);
    }
}

TEST_F(PreprocTest, TheAmpersandCountStopsBeforeItOutgrowsItsDigits)
{
    // Ten thousand and one "&1ab" actors: four characters kept leave four digits.
    ts_model* board = GridModel(1, 1, 0.5f, 1, 1, 1, "board");
    ts_actor* track = Actor("track");
    Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
    // All 10001 actors share one board model. Numbers 0 to 9999 fill four digits, so the last
    // actor has no number left.
    for (int i = 0; i < 10001; ++i)
        Actor("&1ab", track, TS_ACTOR_MODEL, board);
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    ColumnParams params = Params(2, 2, 0.0f);
    EXPECT_EQ(PreprocessColumns(track, &params, nullptr, 0), kColumnRunStopped);
    ASSERT_EQ(Ui().MessageBox().Calls().size(), 1u);
    EXPECT_EQ(Ui().MessageBox().Calls()[0].text,
              "&1ab cannot be numbered: 10000 ampersand-digit actors fill its 4 digits.");
}

TEST_F(PreprocTest, TheOutputFilesKeepTheIdentifiersWhateverTheNamingOptions)
{
    // Every naming option on: none of them may touch the saved identifiers.
    SetTesseraStateFlags(0x3FF | BSF_STARTED);
    ts_actor* track = FixtureTrack();
    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(4, 4, 1.0f), &root), kColumnRunDone);
    EXPECT_EQ(GetTesseraStateFlags(), 0x3FFu | BSF_STARTED);
    for (const char* ext : {".act", ".dat", ".mat"})
        EXPECT_TRUE(std::filesystem::exists(m_dir / (std::string("track") + ext))) << ext;
    // The fixture has no pixelmaps, so no .pix file is written.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "track.pix")); // no pixelmaps to save

    ts_actor* loaded = TsActorLoad((m_dir / "track.act").string().c_str());
    ASSERT_NE(loaded, nullptr);
    Own(loaded);
    EXPECT_STREQ(loaded->identifier, "PP01 4 4 1.000 1");
    std::set<std::string> names;
    for (ts_actor* a : Tree(loaded))
        if (a->identifier != nullptr)
            names.insert(a->identifier);
    EXPECT_TRUE(names.count("&3x00000.ACT"));
    EXPECT_TRUE(names.count("2 2"));
    EXPECT_TRUE(names.count("1 1"));

    // At most 64 models are read; each is freed after its name is taken.
    ts_model* models[64] = {};
    const uint32_t read = TsModelLoadMany((m_dir / "track.dat").string().c_str(), models, 64);
    std::set<std::string> modelNames;
    for (uint32_t i = 0; i < read; ++i) {
        modelNames.insert(models[i]->identifier);
        TsModelFree(models[i]);
    }
    EXPECT_TRUE(modelNames.count("1 1"));
    EXPECT_TRUE(modelNames.count("board"));
}

TEST_F(PreprocTest, ReportsEveryStageInOrder)
{
    ts_actor* track = FixtureTrack();
    ts_actor* root = nullptr;
    const size_t before = Ui().Progress().Calls().size();
    ASSERT_EQ(Run(track, Params(4, 4, 1.0f), &root), kColumnRunDone);
    std::vector<std::string> texts;
    for (size_t i = before; i < Ui().Progress().Calls().size(); ++i) {
        const std::string& call = Ui().Progress().Calls()[i];
        // Only SetText calls count; the nine characters of the prefix are cut off.
        if (call.rfind("SetText: ", 0) == 0)
            texts.push_back(call.substr(9));
    }
    const std::vector<std::string> expected = {
        "Initialising...",
        "Purifying hierachy...",
        "Starting track subdivision...",
        "Allocating actor matrices...",
        "Allocating Ints...",
        "Zeroing face counts...",
        "Distributing actors...",
        "Amalgamating models...",
        "Building hierachy...",
        "Freeing face counts...",
        "Final safety checks...",
        "Saving: Actors...",
        "Model optimisation...",
        "Saving: Models...",
        "Saving: Materials...",
        "Saving: Pixelmaps...",
    };
    EXPECT_EQ(texts, expected);
}

TEST_F(PreprocTest, SmoothingAndOptimisationFollowTheSettings)
{
    struct Case
    {
        const char* name;
        uint32_t smoothing;
        uint32_t smash;
    };
    // A non-zero smash count passes the "glass" material, and with it the column models keep 24
    // vertices instead of 9.
    static const Case kCases[] = {{"smoothing, optimised", 1, 0}, {"no smoothing, smash", 0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_actor* track = Actor("track");
        Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
        // Columns of 2 over a 4 by 4 grid give each column 2 by 2 squares, which is 8 faces.
        ColumnParams params = Params(2, 2, 0.0f);
        params.smoothing = c.smoothing;
        ts_material* smash = TsMaterialAllocate("glass");
        ts_actor* root = nullptr;
        ASSERT_EQ(PreprocessColumns(track, &params, &smash, c.smash, &root), kColumnRunDone);
        Own(root);
        ts_model* column = nullptr;
        for (ts_actor* a : Tree(root))
            if (a->model != nullptr)
                column = a->model;
        ASSERT_NE(column, nullptr);
        // Each column holds 8 faces of the grid, split with 3 vertices each; the optimisation
        // welds them to the 9 of its 2 by 2 squares.
        EXPECT_EQ(column->nfaces, 8u);
        // 8 faces of 3 unshared vertices each make 24; welded into a 3 by 3 grid they make 9.
        EXPECT_EQ(column->nvertices, c.smash == 0 ? 9u : 24u);
        for (uint32_t f = 0; f < column->nfaces; ++f)
            EXPECT_EQ(column->faces[f].smoothing, c.smoothing != 0 ? 1u : 0u);
    }
}

TEST_F(PreprocTest, AFailedSaveIsReportedNotDone)
{
    ts_actor* track = Actor("track");
    Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
    ColumnParams params = Params(2, 2, 0.0f);
    // The folder does not exist, so every save fails.
    params.outputFolder = (m_dir / "missing" / "folder").string();
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    ts_actor* root = nullptr;
    EXPECT_EQ(PreprocessColumns(track, &params, nullptr, 0, &root), kColumnRunStopped);
    // The run may still return a root, so it is freed by the fixture.
    Own(root);
    ASSERT_EQ(Ui().MessageBox().Calls().size(), 1u);
    // Each file named, and below the message the reason the system gave for each.
    std::string names, reasons;
    // The files are named in the order .act, .dat, .mat, joined by ", ", with one reason line for
    // each below the message.
    for (const char* extension : {".act", ".dat", ".mat"}) {
        const std::string file = params.outputFolder + "/track" + extension;
        names += (names.empty() ? "" : ", ") + file;
        reasons += "\nNo such file or folder: " + file;
    }
    EXPECT_EQ(Ui().MessageBox().Calls()[0].text, "Could not save " + names + "." + reasons);
}
