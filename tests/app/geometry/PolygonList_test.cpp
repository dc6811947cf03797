// Polygon lists: making a list from a model, the classification and split tables, properties of
// splits of random meshes (sides, areas, winding, attributes), the model build, and the limits
// (a full output list, a ninth corner, 16-bit model counts, bad references).
#include "app/geometry/PolygonList.h"

#include "GeometryFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

using geometry_test::EngineTest;
using geometry_test::warnings;
using P3 = std::array<float, 3>;

// Area and winding are computed in double so the checks are not blurred by float rounding of the
// products.
struct DVec
{
    double x = 0, y = 0, z = 0;
};

DVec ToD(const ts_vector3& p)
{
    return {p.v[X], p.v[Y], p.v[Z]};
}

DVec Sub(DVec a, DVec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

DVec Cross(DVec a, DVec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(DVec a, DVec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Length(DVec a)
{
    return std::sqrt(Dot(a, a));
}

// Twice the vector area of a polygon (its fan's cross products summed): its length is twice the
// area and its direction gives the winding.
DVec VectorArea(const PolygonRecord& rec)
{
    // Fans from corner 0 over triangles (0, k, k+1). For the unit square
    // (0,0,0),(1,0,0),(1,1,0),(0,1,0) both crosses are (0,0,1), so the sum is (0,0,2), twice the
    // area of 1.
    DVec sum;
    DVec p0 = ToD(PolygonCornerPosition(rec.corners[0]));
    for (int k = 1; k + 1 < rec.cornerCount; ++k) {
        DVec c = Cross(Sub(ToD(PolygonCornerPosition(rec.corners[k])), p0),
                       Sub(ToD(PolygonCornerPosition(rec.corners[k + 1])), p0));
        sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
    }
    return sum;
}

double Area(const PolygonRecord& rec)
{
    // Fewer than three corners count as zero area, so an empty piece from a split adds nothing.
    return rec.cornerCount >= 3 ? Length(VectorArea(rec)) / 2 : 0.0;
}

double ListArea(const PolygonList* list)
{
    double total = 0;
    for (uint32_t r = 0; r < list->count; ++r)
        total += Area(list->records[r]);
    return total;
}

// Model faces are triangles, so each adds half the length of one cross product.
double ModelArea(const ts_model* m)
{
    double total = 0;
    for (int f = 0; f < m->nfaces; ++f) {
        const ts_face& face = m->faces[f];
        DVec a = ToD(m->vertices[face.vertices[0]].p);
        DVec b = ToD(m->vertices[face.vertices[1]].p);
        DVec c = ToD(m->vertices[face.vertices[2]].p);
        total += Length(Cross(Sub(b, a), Sub(c, a))) / 2;
    }
    return total;
}

ts_model* MakeModel(const std::vector<P3>& positions, const std::vector<std::array<int, 3>>& faces)
{
    // Face indices are narrowed to uint16_t as model faces store them. A face may name an index
    // past the positions on purpose, as MakeLeavesOutFacesNamingMissingVertices does.
    ts_model* m = TsModelAllocate("source", int32_t(positions.size()), int32_t(faces.size()));
    for (size_t i = 0; i < positions.size(); ++i)
        for (int k = 0; k < 3; ++k)
            m->vertices[i].p.v[k] = positions[i][k];
    for (size_t f = 0; f < faces.size(); ++f)
        for (int k = 0; k < 3; ++k)
            m->faces[f].vertices[k] = uint16_t(faces[f][k]);
    return m;
}

PolygonCorner OwnCorner(P3 p)
{
    PolygonCorner c;
    // Zeroing the whole corner leaves map, colours, index and normal at zero, so attribute checks
    // never read leftover bytes.
    std::memset(&c, 0, sizeof c);
    c.kind = CornerKind::OwnVertex;
    for (int k = 0; k < 3; ++k)
        c.vertex.p.v[k] = p[k];
    return c;
}

PolygonRecord OwnPolygon(const std::vector<P3>& points)
{
    PolygonRecord rec;
    // The memset starts cornerCount at zero, and each point is appended in the given order.
    std::memset(&rec, 0, sizeof rec);
    for (const P3& p : points)
        rec.corners[rec.cornerCount++] = OwnCorner(p);
    return rec;
}

P3 PosOf(const PolygonCorner& c)
{
    ts_vector3 p = PolygonCornerPosition(c);
    return {p.v[X], p.v[Y], p.v[Z]};
}

// Planes are (a, b, c, d) with signed distance a·x + b·y + c·z + d, so this one measures z.
const ts_vector4 kPlaneZ = {{0, 0, 1, 0}}; // z = 0, front above

class PolygonListTest : public EngineTest
{
};

// [SECTION] Making a list

TEST_F(PolygonListTest, MakeGivesOneReferenceTriangleForEachFace)
{
    // The two triangles share edge 1-2. Only face 1 gets attributes, so record 1 shows they are
    // carried and record 0 keeps defaults.
    ts_model* m = MakeModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}});
    ts_material* mat = TsMaterialAllocate("brick");
    m->faces[1].material = mat;
    // 0x8001 sets the top and bottom bits, showing all sixteen smoothing bits survive.
    m->faces[1].smoothing = 0x8001;
    m->faces[1].index = 7;
    m->faces[1].red = 10;
    m->faces[1].green = 20;
    m->faces[1].blue = 30;
    m->faces[1].flags = TS_FACEF_COULD_HIDE_V1V2;

    // Record r comes from face r and refers to the model's vertices rather than copying them.
    PolygonList* list = MakePolygonListFromModel(m);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 2u);
    EXPECT_EQ(list->capacity, 2u);
    EXPECT_EQ(list->sourceModel, m);
    const PolygonRecord& rec = list->records[1];
    EXPECT_EQ(rec.cornerCount, 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(rec.corners[j].kind, CornerKind::Reference);
        EXPECT_EQ(rec.corners[j].ref.model, m);
        EXPECT_EQ(rec.corners[j].ref.index, m->faces[1].vertices[j]);
    }
    EXPECT_EQ(rec.smoothing, 0x8001);
    EXPECT_EQ(rec.material, mat);
    EXPECT_EQ(rec.faceBytes.index, 7);
    EXPECT_EQ(rec.faceBytes.red, 10);
    EXPECT_EQ(rec.faceBytes.green, 20);
    EXPECT_EQ(rec.faceBytes.blue, 30);
    EXPECT_EQ(rec.faceBytes.flags, TS_FACEF_COULD_HIDE_V1V2);
    EXPECT_EQ(rec.mark, 0);
    FreePolygonList(list);
    EXPECT_EQ(MakePolygonListFromModel(nullptr), nullptr);
}

TEST_F(PolygonListTest, MakeLeavesOutFacesNamingMissingVertices)
{
    // Face 1 names vertex 3 of a three-vertex model and is left out with one warning. Record 1 is
    // therefore face 2, whose first corner is vertex 2, while capacity stays at the face count of
    // 3.
    ts_model* m = MakeModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 1, 3}, {2, 1, 0}});
    PolygonList* list = MakePolygonListFromModel(m);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 2u);
    EXPECT_EQ(list->capacity, 3u);
    EXPECT_EQ(list->records[1].corners[0].ref.index, 2);
    EXPECT_EQ(warnings.size(), 1u);
    FreePolygonList(list);
}

// [SECTION] Classification and splitting

TEST_F(PolygonListTest, ClassifyTable)
{
    struct Case
    {
        const char* name;
        P3 z; // heights of the three corners over the plane z = 0
        float tolerance;
        int expected;
    };
    // The cases imply these rules. A side counts once some corner reaches at least the tolerance
    // past the plane: 0.25 at tolerance 0.25 splits, while 0.005 at 0.01 does not. A polygon with
    // neither side counted is in front. At tolerance 0 even a polygon wholly in front must split.
    const Case cases[] = {
        {"in the plane counts as front", {0, 0, 0}, 0.01f, kPolygonInFront},
        {"wholly in front", {1, 2, 3}, 0.01f, kPolygonInFront},
        {"wholly behind", {-1, -2, -3}, 0.01f, kPolygonBehind},
        {"a corner on the plane, the rest behind", {0, -1, -1}, 0.01f, kPolygonBehind},
        {"a corner on the plane, the rest in front", {0, 1, 1}, 0.01f, kPolygonInFront},
        {"crossing deeply", {1, 1, -1}, 0.01f, kPolygonMustSplit},
        {"front part under the tolerance", {0.005f, -1, -1}, 0.01f, kPolygonBehind},
        {"back part under the tolerance", {1, 1, -0.005f}, 0.01f, kPolygonInFront},
        {"front part exactly at the tolerance", {0.25f, -1, -1}, 0.25f, kPolygonMustSplit},
        {"back part exactly at the tolerance", {1, 1, -0.25f}, 0.25f, kPolygonMustSplit},
        {"tolerance 0 splits even a front polygon", {1, 2, 3}, 0.0f, kPolygonMustSplit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Corners at x,y of (0,0), (1,0) and (0,1) with the case's heights over the plane.
        PolygonRecord rec = OwnPolygon({{0, 0, c.z[0]}, {1, 0, c.z[1]}, {0, 1, c.z[2]}});
        EXPECT_EQ(ClassifyPolygonAgainstPlane(rec, kPlaneZ, c.tolerance), c.expected);
    }
}

TEST_F(PolygonListTest, SplitListTable)
{
    struct Case
    {
        const char* name;
        P3 z;
        float tolerance;
        uint32_t frontCount, backCount;
        int frontCorners, backCorners; // of the one record each side holds (0: none)
        bool whole;                    // the record went over unchanged (reference corners)
    };
    // For "spanning" {1, 1, -1}, the front keeps two corners plus two cut corners (4) and the back
    // one corner plus two cuts (3). "Tolerance 0" cases in front or behind still end as one whole
    // record on one side, though classification says must-split.
    const Case cases[] = {
        {"wholly in front", {1, 2, 3}, 0.01f, 1, 0, 3, 0, true},
        {"wholly behind", {-1, -2, -3}, 0.01f, 0, 1, 0, 3, true},
        {"spanning", {1, 1, -1}, 0.01f, 1, 1, 4, 3, false},
        {"on the plane", {0, 0, 0}, 0.01f, 1, 0, 3, 0, true},
        {"poking through by less than the tolerance", {1, 1, -0.001f}, 0.01f, 1, 0, 3, 0, true},
        {"tolerance 0, in front", {1, 2, 3}, 0.0f, 1, 0, 3, 0, true},
        {"tolerance 0, behind", {-1, -2, -3}, 0.0f, 0, 1, 0, 3, true},
        {"tolerance 0, on the plane", {0, 0, 0}, 0.0f, 1, 0, 3, 0, true},
        {"tolerance 0, spanning", {1, -1, -1}, 0.0f, 1, 1, 3, 4, false},
        {"tolerance 0, touching with one corner", {0, -1, -1}, 0.0f, 1, 1, 3, 4, false},
        {"tolerance above 0, touching with one corner", {0, -1, -1}, 0.01f, 0, 1, 0, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model per case; models are left to the fixture's TearDown rather than freed
        // here.
        ts_model* m = MakeModel({{0, 0, c.z[0]}, {4, 0, c.z[1]}, {0, 4, c.z[2]}}, {{0, 1, 2}});
        PolygonList* in = MakePolygonListFromModel(m);
        const double area = ListArea(in);
        // Outputs start with no source model; the split sets both to the input's model, as the
        // checks below require.
        PolygonList* front = AllocatePolygonList(1, nullptr);
        PolygonList* back = AllocatePolygonList(1, nullptr);
        ASSERT_EQ(SplitPolygonList(in, kPlaneZ, front, back, c.tolerance), kSplitDone);
        EXPECT_EQ(front->count, c.frontCount);
        EXPECT_EQ(back->count, c.backCount);
        EXPECT_EQ(front->sourceModel, m);
        EXPECT_EQ(back->sourceModel, m);
        if (c.frontCount == 1) {
            EXPECT_EQ(front->records[0].cornerCount, c.frontCorners);
        }
        if (c.backCount == 1) {
            EXPECT_EQ(back->records[0].cornerCount, c.backCorners);
        }
        if (c.whole) {
            // A whole record keeps reference corners 0, 1 and 2 in order, showing it was passed
            // over rather than rebuilt from cut positions.
            const PolygonRecord& out = c.frontCount == 1 ? front->records[0] : back->records[0];
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(out.corners[k].kind, CornerKind::Reference);
                EXPECT_EQ(out.corners[k].ref.index, k);
            }
        }
        // The pieces together must keep the input's area.
        EXPECT_NEAR(ListArea(front) + ListArea(back), area, 1e-5);
        FreePolygonList(in);
        FreePolygonList(front);
        FreePolygonList(back);
    }
}

// At tolerance 0 a triangle touching the plane with one corner is cut into pieces of zero area
// at that corner; the pieces are kept.
TEST_F(PolygonListTest, TouchingCornerAtToleranceZeroKeepsZeroAreaPieces)
{
    PolygonRecord in = OwnPolygon({{0, 0, 0}, {1, 0, -1}, {0, 1, -1}});
    PolygonRecord front, back;
    // The touching corner ends as three copies forming the front piece and sits at both ends of
    // the four-corner back piece. Both zero-area extras are kept, not dropped.
    ASSERT_EQ(SplitPolygonByPlane(in, front, back, kPlaneZ), kPiecesBoth);
    ASSERT_EQ(front.cornerCount, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(PosOf(front.corners[k]), (P3{0, 0, 0}));
    ASSERT_EQ(back.cornerCount, 4);
    EXPECT_EQ(PosOf(back.corners[0]), (P3{0, 0, 0}));
    EXPECT_EQ(PosOf(back.corners[1]), (P3{1, 0, -1}));
    EXPECT_EQ(PosOf(back.corners[2]), (P3{0, 1, -1}));
    EXPECT_EQ(PosOf(back.corners[3]), (P3{0, 0, 0}));
}

TEST_F(PolygonListTest, CutCornersAreInterpolatedAndPiecesKeepOrderAndAttributes)
{
    // Corners A = (0,0,1), B = (4,0,-3) and C = (0,4,1); only B lies behind z = 0.
    PolygonRecord in = OwnPolygon({{0, 0, 1}, {4, 0, -3}, {0, 4, 1}});
    ts_vertex& b = in.corners[1].vertex;
    b.map = {{1.0f, 2.0f}};
    b.index = 9;
    b.red = 255;
    b.green = 100;
    b.blue = 7;
    b.normal = {{0, 0, -1}};
    in.corners[0].vertex.normal = {{0, 0, 1}};
    in.corners[2].vertex.normal = {{1, 0, 0}};
    in.smoothing = 0x0042;
    // The split only copies this pointer, so any non-null address serves as a marker.
    in.material = reinterpret_cast<ts_material*>(&in); // carried, never followed
    in.faceBytes = {1, 2, 3, 4, TS_FACEF_COULD_HIDE_V2V0};
    in.mark = 0x5A;

    PolygonRecord front, back;
    ASSERT_EQ(SplitPolygonByPlane(in, front, back, kPlaneZ), kPiecesBoth);
    // One pass from corner 0: front A, X1, X2, C; back X1, B, X2.
    ASSERT_EQ(front.cornerCount, 4);
    ASSERT_EQ(back.cornerCount, 3);
    const PolygonCorner& x1 = front.corners[1];
    const PolygonCorner& x2 = front.corners[2];
    EXPECT_EQ(x1.kind, CornerKind::OwnVertex);
    // A to B: t = 1 / (1 + 3) = 0.25.
    EXPECT_EQ(PosOf(x1), (P3{1, 0, 0}));
    // A's map is zero, so X1's map is 0.25 · (1, 2) = (0.25, 0.5).
    EXPECT_FLOAT_EQ(x1.vertex.map.v[0], 0.25f);
    EXPECT_FLOAT_EQ(x1.vertex.map.v[1], 0.5f);
    // Integer attributes are truncated toward zero, not rounded: 0.25 · 9 = 2.25 gives 2 and 0.25
    // · 7 = 1.75 gives 1.
    EXPECT_EQ(x1.vertex.index, 2);  // 2.25
    EXPECT_EQ(x1.vertex.red, 63);   // 63.75
    EXPECT_EQ(x1.vertex.green, 25); // 25
    EXPECT_EQ(x1.vertex.blue, 1);   // 1.75
    EXPECT_EQ(x1.vertex.normal.v[Z], 1.0f) << "the normal of the edge's first corner";
    // B to C: t = -3 / (-3 - 1) = 0.75, so a quarter of B.
    EXPECT_EQ(PosOf(x2), (P3{1, 3, 0}));
    EXPECT_EQ(x2.vertex.red, 63);
    // X2's edge starts at B, so it takes B's normal (0,0,-1) rather than a blend.
    EXPECT_EQ(x2.vertex.normal.v[Z], -1.0f);
    EXPECT_EQ(PosOf(front.corners[0]), (P3{0, 0, 1}));
    EXPECT_EQ(PosOf(front.corners[3]), (P3{0, 4, 1}));
    EXPECT_EQ(PosOf(back.corners[0]), PosOf(x1));
    EXPECT_EQ(PosOf(back.corners[1]), (P3{4, 0, -3}));
    EXPECT_EQ(PosOf(back.corners[2]), PosOf(x2));
    for (const PolygonRecord* piece : {&front, &back}) {
        EXPECT_EQ(piece->smoothing, 0x0042);
        EXPECT_EQ(piece->material, in.material);
        EXPECT_EQ(piece->faceBytes.flags, TS_FACEF_COULD_HIDE_V2V0);
        EXPECT_EQ(piece->faceBytes.blue, 4);
        EXPECT_EQ(piece->mark, 0x5A);
        // A positive dot of the two vector areas means the piece faces the same way as the input.
        EXPECT_GT(Dot(VectorArea(*piece), VectorArea(in)), 0.0) << "winding kept";
    }
    EXPECT_NEAR(Area(front) + Area(back), Area(in), 1e-5);
}

// [SECTION] Random meshes

struct RandomMesh
{
    ts_model* model;
    std::vector<ts_material*> materials;
};

RandomMesh MakeRandomMesh(std::mt19937& rng, int nvertices, int nfaces)
{
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    // The do-while loops make a face's three indices distinct, though the positions can still be
    // nearly collinear.
    std::uniform_int_distribution<int> vertex(0, nvertices - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    RandomMesh mesh;
    for (const char* name : {"stone", "glass", "tar"})
        mesh.materials.push_back(TsMaterialAllocate(name));
    mesh.model = TsModelAllocate("random", nvertices, nfaces);
    for (int i = 0; i < nvertices; ++i) {
        ts_vertex& v = mesh.model->vertices[i];
        for (int k = 0; k < 3; ++k)
            v.p.v[k] = coord(rng);
        v.map = {{coord(rng), coord(rng)}};
        v.red = uint8_t(byte(rng));
    }
    for (int f = 0; f < nfaces; ++f) {
        ts_face& face = mesh.model->faces[f];
        int a = vertex(rng), b, c;
        do
            b = vertex(rng);
        while (b == a);
        do
            c = vertex(rng);
        while (c == a || c == b);
        face.vertices[0] = uint16_t(a);
        face.vertices[1] = uint16_t(b);
        face.vertices[2] = uint16_t(c);
        // Material cycles over three, smoothing is one bit from f % 16, and flags come from f % 8,
        // so faces spread over many attribute keys.
        face.material = mesh.materials[size_t(f) % 3];
        face.smoothing = uint16_t(1u << (f % 16));
        face.index = uint8_t(byte(rng));
        face.flags = uint8_t(f % 8);
    }
    return mesh;
}

ts_vector4 RandomPlane(std::mt19937& rng)
{
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    std::uniform_real_distribution<float> offset(-6.0f, 6.0f);
    for (;;) {
        float a = gauss(rng), b = gauss(rng), c = gauss(rng);
        float len = std::sqrt(a * a + b * b + c * c);
        if (len > 1e-3f)
            return {{a / len, b / len, c / len, offset(rng)}};
    }
}

using FaceKey = std::tuple<ts_material*, uint16_t, uint8_t, uint8_t>;

// Faces by material, smoothing, colour index and flags, each polygon counted once per fan face.
std::map<FaceKey, int> ListFaceKeys(const PolygonList* list)
{
    std::map<FaceKey, int> keys;
    for (uint32_t r = 0; r < list->count; ++r) {
        const PolygonRecord& rec = list->records[r];
        // cornerCount - 2 is the number of fan triangles a record turns into. A quad counts 2,
        // matching what the model build makes per record.
        keys[{rec.material, rec.smoothing, rec.faceBytes.index, rec.faceBytes.flags}] +=
            rec.cornerCount - 2;
    }
    return keys;
}

std::map<FaceKey, int> ModelFaceKeys(const ts_model* m)
{
    std::map<FaceKey, int> keys;
    for (int f = 0; f < m->nfaces; ++f) {
        const ts_face& face = m->faces[f];
        keys[{face.material, face.smoothing, face.index, face.flags}] += 1;
    }
    return keys;
}

// Coordinates are up to 10 in size: single-precision cut corners land within this of the plane.
constexpr double kPlaneSlack = 1e-4;

TEST_F(PolygonListTest, SplitsOfRandomMeshesKeepSidesAreasAndAttributes)
{
    // Fixed seed for a repeatable mesh and repeatable planes.
    std::mt19937 rng(2024);
    RandomMesh mesh = MakeRandomMesh(rng, 120, 300);
    PolygonList* in = MakePolygonListFromModel(mesh.model);
    const double area = ListArea(in);
    const float tolerances[] = {0.0f, 0.01f, 0.5f};
    for (int p = 0; p < 12; ++p) {
        ts_vector4 plane = RandomPlane(rng);
        for (float tol : tolerances) {
            SCOPED_TRACE("plane " + std::to_string(p) + " tolerance " + std::to_string(tol));
            // Each input record puts at most one piece on each side, so capacity in->count per
            // side always suffices and kSplitDone is required.
            PolygonList* front = AllocatePolygonList(in->count, nullptr);
            PolygonList* back = AllocatePolygonList(in->count, nullptr);
            ASSERT_EQ(SplitPolygonList(in, plane, front, back, tol), kSplitDone);
            // A front corner may lie behind the plane by up to the tolerance, because polygons
            // within the band go over unsplit, plus float slack for cut corners.
            for (uint32_t r = 0; r < front->count; ++r)
                for (int k = 0; k < front->records[r].cornerCount; ++k)
                    ASSERT_GE(
                        PlaneDistance(plane, PolygonCornerPosition(front->records[r].corners[k])),
                        -(tol + kPlaneSlack));
            for (uint32_t r = 0; r < back->count; ++r)
                for (int k = 0; k < back->records[r].cornerCount; ++k)
                    ASSERT_LE(
                        PlaneDistance(plane, PolygonCornerPosition(back->records[r].corners[k])),
                        tol + kPlaneSlack);
            EXPECT_NEAR(ListArea(front) + ListArea(back), area, area * 1e-5);

            // The built models hold the same surface and the same face attributes.
            for (PolygonList* half : {front, back}) {
                ts_model* built = BuildModelFromPolygonList(half);
                // An empty half builds no model at all.
                if (half->count == 0) {
                    EXPECT_EQ(built, nullptr);
                    continue;
                }
                ASSERT_NE(built, nullptr);
                EXPECT_STREQ(built->identifier, "NODE");
                EXPECT_NEAR(ModelArea(built), ListArea(half), area * 1e-5);
                // Equal maps mean every fan face of a record carries that record's material,
                // smoothing, colour index and flags.
                EXPECT_EQ(ModelFaceKeys(built), ListFaceKeys(half));
                TsModelFree(built);
            }
            FreePolygonList(front);
            FreePolygonList(back);
        }
    }
    // Each polygon on its own: pieces keep the winding and the area of their polygon.
    for (int p = 0; p < 12; ++p) {
        ts_vector4 plane = RandomPlane(rng);
        for (uint32_t r = 0; r < in->count; ++r) {
            const PolygonRecord& rec = in->records[r];
            PolygonRecord front, back;
            int pieces = SplitPolygonByPlane(rec, front, back, plane);
            ASSERT_NE(pieces, kPiecesTooManyCorners);
            double sum = 0;
            for (const PolygonRecord* piece : {&front, &back}) {
                if (piece->cornerCount == 0)
                    continue;
                sum += Area(*piece);
                // Winding is checked only above 1e-3 area, since a sliver's direction is dominated
                // by rounding.
                if (Area(*piece) > 1e-3) {
                    EXPECT_GT(Dot(VectorArea(*piece), VectorArea(rec)), 0.0);
                }
            }
            EXPECT_NEAR(sum, Area(rec), 1e-4 * (1 + Area(rec)));
        }
    }
    FreePolygonList(in);
}

// A triangle cut again and again by the axis planes of a subdivision grows to at most seven
// corners, and the pieces still cover it.
TEST_F(PolygonListTest, RepeatedAxisCutsStayWithinTheRecord)
{
    std::mt19937 rng(77);
    RandomMesh mesh = MakeRandomMesh(rng, 60, 150);
    PolygonList* in = MakePolygonListFromModel(mesh.model);
    const double area = ListArea(in);
    std::vector<PolygonList*> cells{in};
    // With distance n·p + d these are x = 1, y = -2, z = 3, x = -4, y = 5 and z = -6. Every cell
    // is cut by each, giving 64 lists at the end.
    const ts_vector4 planes[] = {{{1, 0, 0, -1}}, {{0, 1, 0, 2}},  {{0, 0, 1, -3}},
                                 {{1, 0, 0, 4}},  {{0, 1, 0, -5}}, {{0, 0, 1, 6}}};
    for (const ts_vector4& plane : planes) {
        std::vector<PolygonList*> next;
        for (PolygonList* cell : cells) {
            // A record yields at most one piece per side, so capacity equal to the cell's count
            // always holds the result.
            PolygonList* front = AllocatePolygonList(cell->count, nullptr);
            PolygonList* back = AllocatePolygonList(cell->count, nullptr);
            ASSERT_EQ(SplitPolygonList(cell, plane, front, back, 0.0f), kSplitDone);
            next.push_back(front);
            next.push_back(back);
            // Each list, including in at the first level, is freed once split; only the next
            // level's lists stay alive.
            FreePolygonList(cell);
        }
        cells = next;
    }
    double total = 0;
    int most = 0;
    for (PolygonList* cell : cells) {
        total += ListArea(cell);
        for (uint32_t r = 0; r < cell->count; ++r)
            most = std::max(most, int(cell->records[r].cornerCount));
        FreePolygonList(cell);
    }
    EXPECT_NEAR(total, area, area * 1e-5);
    EXPECT_LE(most, 7);
    // At least five corners shows some triangle was really cut more than once.
    EXPECT_GE(most, 5);
}

// [SECTION] Limits of a split

TEST_F(PolygonListTest, FullOutputListStopsWithoutWritingPastIt)
{
    // Three triangles crossing z = 0: each has a front and a back piece.
    ts_model* m = MakeModel({{0, 0, 1}, {1, 0, -1}, {0, 1, -1}}, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}});
    PolygonList* in = MakePolygonListFromModel(m);
    struct Case
    {
        const char* name;
        uint32_t frontCapacity, backCapacity;
        int result;
        uint32_t frontCount, backCount;
    };
    // The cases show the order within a polygon: its front piece is stored before the back piece
    // is tried. A full front list stops before the back piece (1 and 1), while a full back list
    // leaves that polygon's front piece written (3 and 2).
    const Case cases[] = {
        {"room for all", 3, 3, kSplitDone, 3, 3},
        {"front runs full on the second polygon", 1, 3, kSplitListFull, 1, 1},
        {"back runs full on the third polygon", 3, 2, kSplitListFull, 3, 2},
        {"front without records", 0, 3, kSplitListFull, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolygonList* front = AllocatePolygonList(c.frontCapacity, nullptr);
        PolygonList* back = AllocatePolygonList(c.backCapacity, nullptr);
        EXPECT_EQ(SplitPolygonList(in, kPlaneZ, front, back, 0.0f), c.result);
        EXPECT_EQ(front->count, c.frontCount);
        EXPECT_EQ(back->count, c.backCount);
        FreePolygonList(front);
        FreePolygonList(back);
    }
    // Whole polygons too: everything in front, into a front list of one record.
    PolygonList* front = AllocatePolygonList(1, nullptr);
    PolygonList* back = AllocatePolygonList(3, nullptr);
    // Distance z + 5 is 4 to 6 for all corners, so all three go whole to the front; the second
    // finds the list full.
    const ts_vector4 below = {{0, 0, 1, 5}};
    EXPECT_EQ(SplitPolygonList(in, below, front, back, 0.01f), kSplitListFull);
    EXPECT_EQ(front->count, 1u);
    EXPECT_EQ(back->count, 0u);
    FreePolygonList(front);
    FreePolygonList(back);
    FreePolygonList(in);
}

TEST_F(PolygonListTest, NinthCornerIsRefusedNotWritten)
{
    // A regular octagon round the origin with one corner below y = -0.9: the front piece would
    // need its seven other corners and two cut corners.
    std::vector<P3> points;
    for (int k = 0; k < 8; ++k) {
        // Angles start at -90° in 45° steps, so corner 0 is (0, -1), the only corner below y =
        // -0.9. The front piece needs the other seven plus two cuts: nine.
        double angle = -M_PI / 2 + k * M_PI / 4;
        points.push_back({float(std::cos(angle)), float(std::sin(angle)), 0});
    }
    PolygonRecord octagon = OwnPolygon(points);
    const ts_vector4 plane = {{0, 1, 0, 0.9f}}; // y >= -0.9 is in front
    PolygonRecord front, back;
    EXPECT_EQ(SplitPolygonByPlane(octagon, front, back, plane), kPiecesTooManyCorners);
    // On refusal neither piece is left holding more than the maximum number of corners.
    EXPECT_LE(front.cornerCount, kPolygonMaxCorners);
    EXPECT_LE(back.cornerCount, kPolygonMaxCorners);

    PolygonList* in = AllocatePolygonList(2, nullptr);
    // This triangle's corner (0, -2) lies behind the plane, so it splits into one front and one
    // back record before the octagon stops the list.
    in->records[0] = OwnPolygon({{0, -2, 0}, {1, 2, 0}, {-1, 2, 0}});
    in->records[1] = octagon;
    in->count = 2;
    PolygonList* f = AllocatePolygonList(2, nullptr);
    PolygonList* b = AllocatePolygonList(2, nullptr);
    EXPECT_EQ(SplitPolygonList(in, plane, f, b, 0.0f), kSplitTooManyCorners);
    EXPECT_EQ(f->count, 1u) << "the triangle before it was split";
    EXPECT_EQ(b->count, 1u);

    // A heptagon cut the same way makes an eight-corner piece, which fits.
    points.pop_back();
    PolygonRecord heptagon = OwnPolygon(points);
    EXPECT_EQ(SplitPolygonByPlane(heptagon, front, back, plane), kPiecesBoth);
    EXPECT_EQ(front.cornerCount, 8);
    FreePolygonList(in);
    FreePolygonList(f);
    FreePolygonList(b);
}

// [SECTION] Building a model

TEST_F(PolygonListTest, BuildWithoutSplitCompactsUsedVerticesInSourceOrder)
{
    // Faces use vertices 1, 2, 4 and 5 only; the build renumbers them 0 to 3 in source order, so
    // face (4, 2, 5) becomes (2, 1, 3).
    ts_model* m = MakeModel({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}},
                            {{1, 2, 4}, {4, 2, 5}});
    m->flags = TS_MODF_DONT_WELD | TS_MODF_CUSTOM_NORMALS;
    ts_material* a = TsMaterialAllocate("a");
    ts_material* b = TsMaterialAllocate("b");
    m->faces[0].material = a;
    m->faces[0].smoothing = 3;
    m->faces[0].red = 40;
    m->faces[0].flags = TS_FACEF_COULD_HIDE_V0V1;
    m->faces[1].material = b;
    m->faces[1].smoothing = 5;
    m->faces[1].blue = 50;
    for (int i = 0; i < 6; ++i)
        m->vertices[i].map = {{float(i), 0}};

    PolygonList* list = MakePolygonListFromModel(m);
    ts_model* built = BuildModelFromPolygonList(list);
    ASSERT_NE(built, nullptr);
    EXPECT_STREQ(built->identifier, "NODE");
    // The source's flags are not copied; the built model gets TS_MODF_UPDATEABLE alone.
    EXPECT_EQ(built->flags, TS_MODF_UPDATEABLE);
    EXPECT_EQ(m->flags, TS_MODF_DONT_WELD | TS_MODF_CUSTOM_NORMALS) << "the source is unchanged";
    EXPECT_EQ(TsModelFind("NODE"), nullptr) << "not registered";
    EXPECT_EQ(built->prepared, nullptr);
    ASSERT_EQ(built->nvertices, 4);
    const float expectedX[] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(built->vertices[i].p.v[X], expectedX[i]);
        EXPECT_EQ(built->vertices[i].map.v[0], expectedX[i]) << "vertices are copied whole";
    }
    ASSERT_EQ(built->nfaces, 2);
    EXPECT_EQ(built->faces[0].vertices[0], 0);
    EXPECT_EQ(built->faces[0].vertices[1], 1);
    EXPECT_EQ(built->faces[0].vertices[2], 2);
    EXPECT_EQ(built->faces[1].vertices[0], 2);
    EXPECT_EQ(built->faces[1].vertices[1], 1);
    EXPECT_EQ(built->faces[1].vertices[2], 3);
    EXPECT_EQ(built->faces[0].material, a);
    EXPECT_EQ(built->faces[0].smoothing, 3);
    EXPECT_EQ(built->faces[0].red, 40);
    EXPECT_EQ(built->faces[0].flags, TS_FACEF_COULD_HIDE_V0V1);
    EXPECT_EQ(built->faces[1].material, b);
    EXPECT_EQ(built->faces[1].smoothing, 5);
    EXPECT_EQ(built->faces[1].blue, 50);
    TsModelFree(built);
    FreePolygonList(list);
}

TEST_F(PolygonListTest, BuildPutsOwnVerticesAfterUsedOnesAndMakesFans)
{
    // A square of two triangles cut down the middle: the front half is a quad of two source
    // vertices and two cut corners.
    ts_model* m =
        MakeModel({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    PolygonList* in = MakePolygonListFromModel(m);
    PolygonList* front = AllocatePolygonList(2, nullptr);
    PolygonList* back = AllocatePolygonList(2, nullptr);
    const ts_vector4 plane = {{1, 0, 0, 0}}; // x >= 0 in front
    // The cut at x = 0 leaves source vertices 1 (1,-1) and 2 (1,1) on the front side, plus cut
    // corners.
    ASSERT_EQ(SplitPolygonList(in, plane, front, back, 0.0f), kSplitDone);
    ts_model* built = BuildModelFromPolygonList(front);
    ASSERT_NE(built, nullptr);
    // Used source vertices 1 and 2, then the cut corners in order of appearance.
    int own = 0;
    for (uint32_t r = 0; r < front->count; ++r)
        for (int k = 0; k < front->records[r].cornerCount; ++k)
            if (front->records[r].corners[k].kind == CornerKind::OwnVertex) {
                // Each own corner gets the next build number, even where two records cut the same
                // edge, so own corners are never shared.
                EXPECT_EQ(front->records[r].corners[k].buildNumber, own++);
            }
    // Vertices are the two used source vertices followed by one per own corner.
    EXPECT_EQ(built->nvertices, 2 + own);
    EXPECT_EQ(built->vertices[0].p.v[X], 1.0f);
    EXPECT_EQ(built->vertices[1].p.v[Y], 1.0f);
    int faces = 0;
    for (uint32_t r = 0; r < front->count; ++r)
        faces += front->records[r].cornerCount - 2;
    EXPECT_EQ(built->nfaces, faces);
    // The front half of the 2-by-2 square has area 2.
    EXPECT_NEAR(ModelArea(built), 2.0, 1e-6);
    TsModelFree(built);

    // A hand-made quad of own corners is a fan (0, 1, 2), (0, 2, 3).
    PolygonList* quad = AllocatePolygonList(1, nullptr);
    quad->records[0] = OwnPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    quad->count = 1;
    built = BuildModelFromPolygonList(quad);
    ASSERT_NE(built, nullptr);
    // With own corners only, vertices follow corner order and the quad fans from corner 0.
    ASSERT_EQ(built->nfaces, 2);
    EXPECT_EQ(built->faces[1].vertices[0], 0);
    EXPECT_EQ(built->faces[1].vertices[1], 2);
    EXPECT_EQ(built->faces[1].vertices[2], 3);
    EXPECT_EQ(built->vertices[2].p.v[Y], 1.0f);
    TsModelFree(built);
    FreePolygonList(quad);
    FreePolygonList(in);
    FreePolygonList(front);
    FreePolygonList(back);
}

TEST_F(PolygonListTest, BuildRefusesWhatAModelCannotHold)
{
    EXPECT_EQ(BuildModelFromPolygonList(nullptr), nullptr);
    PolygonList* empty = AllocatePolygonList(4, nullptr);
    EXPECT_EQ(BuildModelFromPolygonList(empty), nullptr);
    FreePolygonList(empty);
    // A null or empty list gives null without a warning; only the over-limit cases below warn.
    EXPECT_TRUE(warnings.empty());

    // Octagons over eight source vertices: 11,000 of them need 66,000 faces.
    ts_model* m = MakeModel(
        {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 3, 0}, {0, 3, 0}, {-1, 2, 0}, {-1, 1, 0}},
        {});
    // Each octagon shares the eight source vertices but fans into six faces: 11,000 · 6 = 66,000
    // faces, past the 16-bit count.
    PolygonList* octagons = AllocatePolygonList(11000, m);
    PolygonRecord octagon;
    std::memset(&octagon, 0, sizeof octagon);
    octagon.cornerCount = 8;
    for (int k = 0; k < 8; ++k) {
        octagon.corners[k].kind = CornerKind::Reference;
        octagon.corners[k].ref.model = m;
        octagon.corners[k].ref.index = uint16_t(k);
    }
    for (uint32_t r = 0; r < 11000; ++r)
        octagons->records[r] = octagon;
    octagons->count = 11000;
    EXPECT_EQ(BuildModelFromPolygonList(octagons), nullptr);
    EXPECT_EQ(warnings.size(), 1u);
    // 10,922 · 6 = 65,532 fits; one more octagon would need 65,538.
    octagons->count = 10922; // 65,532 faces
    ts_model* fits = BuildModelFromPolygonList(octagons);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->nfaces, 65532);
    // References to one source vertex share a single built vertex, so only eight appear.
    EXPECT_EQ(fits->nvertices, 8);
    TsModelFree(fits);
    FreePolygonList(octagons);

    // Triangles of own corners: 21,846 of them need 65,538 vertices.
    warnings.clear();
    // Own corners each become a vertex: 21,846 · 3 = 65,538 vertices, past the limit.
    PolygonList* triangles = AllocatePolygonList(21846, nullptr);
    PolygonRecord own = OwnPolygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    for (uint32_t r = 0; r < 21846; ++r)
        triangles->records[r] = own;
    triangles->count = 21846;
    EXPECT_EQ(BuildModelFromPolygonList(triangles), nullptr);
    EXPECT_EQ(warnings.size(), 1u);
    FreePolygonList(triangles);

    // Just at the limit it builds.
    PolygonList* list = AllocatePolygonList(21845, nullptr);
    PolygonRecord tri = OwnPolygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    for (uint32_t r = 0; r < 21845; ++r)
        list->records[r] = tri;
    list->count = 21845;
    ts_model* built = BuildModelFromPolygonList(list);
    ASSERT_NE(built, nullptr);
    // 21,845 · 3 = 65,535, so a vertex count of exactly 65,535 is accepted.
    EXPECT_EQ(built->nvertices, 65535);
    TsModelFree(built);
    FreePolygonList(list);
}

TEST_F(PolygonListTest, BuildRefusesReferencesOutsideTheSourceModel)
{
    ts_model* m = MakeModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    ts_model* other = MakeModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    PolygonList* list = MakePolygonListFromModel(m);
    // Index 3 lies past the model's three vertices.
    list->records[0].corners[2].ref.index = 3;
    EXPECT_EQ(BuildModelFromPolygonList(list), nullptr);
    list->records[0].corners[2].ref.index = 2;
    // This corner refers to a model other than the list's source.
    list->records[0].corners[1].ref.model = other;
    EXPECT_EQ(BuildModelFromPolygonList(list), nullptr);
    list->records[0].corners[1].ref.model = m;
    // Nine corners is one past what a record may hold.
    list->records[0].cornerCount = 9;
    EXPECT_EQ(BuildModelFromPolygonList(list), nullptr);
    // Each of the three refusals logs one warning.
    EXPECT_EQ(warnings.size(), 3u);
    FreePolygonList(list);
}

} // namespace
