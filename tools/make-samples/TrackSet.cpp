// The sample track: a short circuit with its road ribbon and kerbs, rolling grass, a few
// buildings, a grandstand, a start gantry and trees, textured with RGB 565 pixelmaps, and a "Track"
// record. It is the set written as a Windows tool leaves files: upper-case names on disk that the
// files refer to in lower case, CRLF text, and back-slashes in the paths its record holds.
//
// The folder is laid out as the track preprocessor reads a game's data: the track's own file set
// (its actors in text, its models in binary) with its textures beside it, the shared resources
// in MATERIAL, MODELS and PIXELMAP\TIFFRGB (the textures again as TIFF), and an accessory actor
// file of props whose models live in MODELS.
//
// Units are metres, y is up. The road sits on a band of ground lowered under it (the kerbs run
// down into it), so ground and road never share a depth.
#include "tools/make-samples/Sets.h"

#include "app/gamedata/TrackData.h"
#include "tools/make-samples/Mesh.h"
#include "tools/make-samples/Textures.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace samples {

namespace {

// [SECTION] Layout
constexpr double kRoadHalfWidth = 6.0;
// The road surface height; the kerb profile starts at this height so the kerb meets the road edge.
constexpr double kRoadHeight = 0.06;
// The ground spans 300 × 200 m about the origin, and these bounds also limit where buildings and
// trees are placed.
constexpr double kGroundMinX = -150.0;
constexpr double kGroundMaxX = 150.0;
constexpr double kGroundMinZ = -100.0;
constexpr double kGroundMaxZ = 100.0;
// Stations are rounded to a multiple of this so every section gets the same whole number of
// stations.
constexpr int kSections = 8;    // road and kerb models round the lap
constexpr int kGroundTiles = 4; // ground models per side
// At trackFaces = 30000 about 240 stations and 60 trees are made; MakeTrackSet scales both with
// the face budget.
constexpr int kStationsAt30k = 240;
constexpr int kTreesAt30k = 60;
// The most buildings placed; fewer are placed when the attempts run out.
constexpr int kBuildings = 8;

// Material slots of the track's meshes.
enum TrackMaterial {
    // The enumerators are the material slots meshes pass. They index kMaterialNames and the
    // materials vector in MakeTrackSet, so all three must keep one order.
    kAsphalt,
    kKerb,
    kGrass,
    kBrick,
    kConcrete,
    kWindow,
    kFoliage,
    kBark,
    kChecker,
    kMaterialCount
};
// Each name is also the identifier of the texture mapNamed looks up; "window" is also the material
// name the window smash record uses.
const char* const kMaterialNames[kMaterialCount] = {
    "asphalt", "kerb", "grass", "brick", "concrete", "window", "foliage", "bark", "checker",
};

// [SECTION] The centre line
// A closed Catmull-Rom curve through these points (x, z), resampled by length.
const double kControl[][2] = {
    {-90, -42}, {-30, -50}, {40, -50}, {92, -42}, {114, -8}, {104, 30},
    {70, 50},   {32, 42},   {-8, 46},  {-55, 58}, {-98, 40}, {-114, -2},
};
// There are 12 control points.
constexpr int kControlCount = int(sizeof(kControl) / sizeof(kControl[0]));

// Uniform Catmull-Rom on the span from control point segment to segment + 1; t = 0 gives that
// point exactly, and t = 1 gives the next.
Vec3 CatmullRom(int segment, double t)
{
    auto at = [](int i) {
        // Wraps any index, negatives included, into 0 to 11: at(-1) is point 11 and at(13) is
        // point 1, which closes the curve.
        const int k = ((i % kControlCount) + kControlCount) % kControlCount;
        return Vec3{kControl[k][0], 0.0, kControl[k][1]};
    };
    const Vec3 p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (p1 * 2.0 + (p2 - p0) * t + (p0 * 2.0 - p1 * 5.0 + p2 * 4.0 - p3) * t2 +
            (p1 * 3.0 - p0 - p2 * 3.0 + p3) * t3) *
           0.5;
}

struct Centreline
{
    std::vector<Vec3> points;   // stations + 1: the last is the first again
    std::vector<Vec3> tangents; // unit, along travel
    std::vector<double> along;  // metres from the start line
    double length = 0.0;

    // The number of distinct stations, one less than points because the last point repeats the
    // first.
    int Stations() const { return int(points.size()) - 1; }
    // Unit vector to the left of travel in the ground plane.
    Vec3 Side(int i) const { return {tangents[size_t(i)].z, 0.0, -tangents[size_t(i)].x}; }
    // Distance in the ground plane from (x, z) to the line.
    double Distance(double x, double z) const;
};

// Checks every segment of the polyline by brute force, so its cost grows with the station count;
// it runs for every ground vertex and every placement attempt.
double Centreline::Distance(double x, double z) const
{
    double best = 1e30;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const double ax = points[i].x, az = points[i].z;
        const double dx = points[i + 1].x - ax, dz = points[i + 1].z - az;
        const double len2 = dx * dx + dz * dz;
        // Projects onto the segment and clamps, so the nearest point stays on the segment; a
        // zero-length segment measures to its start.
        double t = len2 > 0.0 ? ((x - ax) * dx + (z - az) * dz) / len2 : 0.0;
        t = Clamp(t, 0.0, 1.0);
        const double ex = ax + dx * t - x, ez = az + dz * t - z;
        best = std::min(best, ex * ex + ez * ez);
    }
    // Squared distances are compared, with a single square root at the end.
    return std::sqrt(best);
}

// The start line lies halfway along the straight from the second to the third control point.
Centreline BuildCentreline(int stations)
{
    // 256 samples on each of 12 spans give 3072 short chords, so summed chord length stands in for
    // arc length.
    const int perSegment = 256;
    std::vector<Vec3> dense;
    for (int k = 0; k <= kControlCount * perSegment; ++k) {
        // u runs from 1.5 to 13.5, and 13.5 wraps to span 1 at t = 0.5 again. The dense line is
        // therefore closed and starts midway between control points 1 (-30, -50) and 2 (40, -50).
        const double u = 1.5 + double(k) / perSegment; // segments from 1.5 on, once round
        const int segment = int(std::floor(u));
        dense.push_back(CatmullRom(segment, u - segment));
    }
    std::vector<double> length(dense.size(), 0.0);
    for (size_t i = 1; i < dense.size(); ++i)
        length[i] = length[i - 1] + Length(dense[i] - dense[i - 1]);

    Centreline line;
    line.length = length.back();
    size_t j = 0;
    for (int i = 0; i <= stations; ++i) {
        const double s = line.length * i / stations;
        // j only moves forward as s grows, so resampling is one pass; j + 2 < size keeps j + 1 a
        // valid index.
        while (j + 2 < dense.size() && length[j + 1] < s)
            ++j;
        const double span = length[j + 1] - length[j];
        // Interpolates linearly inside the dense interval, with zero-length intervals guarded.
        const double t = span > 0.0 ? Clamp((s - length[j]) / span, 0.0, 1.0) : 0.0;
        // The final station reuses the first point exactly instead of an interpolated end, so the
        // loop closes without a rounding gap.
        line.points.push_back(i == stations ? line.points.front()
                                            : Lerp(dense[j], dense[j + 1], t));
        line.along.push_back(s);
    }
    for (int i = 0; i <= stations; ++i) {
        // Tangents are central differences that wrap at the ends, using stations - 1 before
        // station 0 and 1 after the last. As a result tangents[stations] equals tangents[0].
        const int prev = i == 0 ? stations - 1 : i - 1;
        const int next = i == stations ? 1 : i + 1;
        line.tangents.push_back(Normalised(line.points[size_t(next)] - line.points[size_t(prev)]));
    }
    return line;
}

// [SECTION] Ground height
// Flat beside the track, lowered under the road band, rolling further out; d is the distance
// from the centre line.
double GroundHeightAt(double d, double x, double z)
{
    // The ground is 0.35 m down near the road and eases back between 7.5 and 10 m. The kerb skirt
    // ends 0.4 m down at 7.5 m, just below it, so skirt and ground overlap instead of leaving a
    // gap.
    const double lowered = -0.35 * (1.0 - SmoothStep(7.5, 10.0, d));
    // Two noise scales are weighted 0.7 and 0.3 and centred by subtracting 0.5. The result is then
    // scaled by 4 and faded in between 14 and 40 m, so the land next to the track stays flat.
    const double rolling = ValueNoise(x / 45.0, z / 45.0, 0, 0, 131) * 0.7 +
                           ValueNoise(x / 15.0, z / 15.0, 0, 0, 132) * 0.3 - 0.5;
    return lowered + rolling * 4.0 * SmoothStep(14.0, 40.0, d);
}

// Measures the distance itself; callers that already know it, such as the ground tiles, call
// GroundHeightAt directly.
double GroundHeight(const Centreline& line, double x, double z)
{
    return GroundHeightAt(line.Distance(x, z), x, z);
}

// [SECTION] Road and kerbs

// Road model k: the stations of section k, the road in 8 strips; station 0 is the start line.
Mesh BuildRoadSection(const Centreline& line, int first, int last)
{
    Mesh m;
    // 8 strips of 1.5 m span the 12 m road.
    const int strips = 8;
    m.AddGrid(
        strips, last - first,
        [&](int i, int j) {
            // Rows count stations from first. MakeTrackSet gives section k stations k × perSection
            // to (k + 1) × perSection, so one section's end is the next one's start.
            const int s = first + j;
            const double a = -kRoadHalfWidth + 2.0 * kRoadHalfWidth * i / strips;
            Vec3 p = line.points[size_t(s)] + line.Side(s) * a;
            p.y = kRoadHeight;
            // u runs from 0 to 2 across the road, and v repeats once per 6 m of travel; a station
            // 60 m along gets v = 10.
            return MeshVertex{p, (a + kRoadHalfWidth) / 6.0, line.along[size_t(s)] / 6.0};
        },
        [](int, int) {
            return Vec3{0.0, 1.0, 0.0};
        },
        [&](int, int j) { return first + j == 0 ? kChecker : kAsphalt; }, 1);
    return m;
}

// Kerb model k: both edges of the section: a raised kerb and a grass skirt down into the lowered
// ground band.
Mesh BuildKerbSection(const Centreline& line, int first, int last)
{
    struct Step
    {
        double offset, height;
    };
    // The steps are measured outward from the road edge. The kerb rises from road height to a 0.12
    // m top at 0.3 m, stays flat to 0.8 m and drops to 0.03 at 1 m; the grass skirt then falls to
    // -0.4 at 1.5 m, 7.5 m from the centre.
    static const Step kProfile[] = {
        {0.0, kRoadHeight}, {0.3, 0.12}, {0.8, 0.12}, {1.0, 0.03}, {1.5, -0.4}};
    Mesh m;
    // sign picks which edge, along Side or against it, receives the same profile.
    for (double sign : {-1.0, 1.0}) {
        for (int strip = 0; strip < 4; ++strip) {
            const bool skirt = strip == 3;
            m.AddGrid(
                1, last - first,
                [&](int i, int j) {
                    const int s = first + j;
                    // Each strip is one cell wide, between profile steps strip and strip + 1, with
                    // i being 0 or 1.
                    const Step& step = kProfile[strip + i];
                    Vec3 p = line.points[size_t(s)] +
                             line.Side(s) * (sign * (kRoadHalfWidth + step.offset));
                    p.y = step.height;
                    if (skirt)
                        return MeshVertex{p, p.x / 8.0, p.z / 8.0};
                    return MeshVertex{p, line.along[size_t(s)] / 2.0, step.offset};
                },
                [&](int, int j) {
                    // Normals lean 0.3 toward sign × Side, away from the centre line.
                    return Vec3{0.0, 1.0, 0.0} + line.Side(first + j) * (0.3 * sign);
                },
                [&](int, int) { return skirt ? kGrass : kKerb; }, skirt ? 4 : 2);
        }
    }
    return m;
}

// [SECTION] Ground

struct GroundGrid
{
    int columns = 0; // cells across x
    int rows = 0;    // cells across z
};

// The grid's vertices with their distances from the centre line.
struct GroundField
{
    // Distances are measured once per vertex and stored row-major with columns + 1 per row, so
    // Covered and the tiles read them without re-measuring. Construction costs (columns + 1)(rows
    // + 1) Distance calls.
    GroundField(const Centreline& line, GroundGrid g) : grid(g)
    {
        for (int j = 0; j <= grid.rows; ++j)
            for (int i = 0; i <= grid.columns; ++i)
                distance.push_back(line.Distance(X(i), Z(j)));
    }
    // X(0) is -150 and X(columns) is 150. columns and rows must be non-zero, which
    // ChooseGroundGrid ensures by keeping both at least kGroundTiles.
    double X(int i) const { return kGroundMinX + (kGroundMaxX - kGroundMinX) * i / grid.columns; }
    double Z(int j) const { return kGroundMinZ + (kGroundMaxZ - kGroundMinZ) * j / grid.rows; }
    double D(int i, int j) const
    {
        return distance[size_t(j) * size_t(grid.columns + 1) + size_t(i)];
    }
    // A cell the road and the kerbs cover wholly.
    bool Covered(int i, int j) const
    {
        // A cell is dropped only when all four corners lie within 7 m of the centre line, inside
        // the kerb skirts' 7.5 m reach, so only ground under road and kerb goes.
        const double limit = kRoadHalfWidth + 1.0;
        return D(i, j) < limit && D(i + 1, j) < limit && D(i, j + 1) < limit &&
               D(i + 1, j + 1) < limit;
    }
    int KeptCells() const
    {
        int n = 0;
        for (int j = 0; j < grid.rows; ++j)
            for (int i = 0; i < grid.columns; ++i)
                n += Covered(i, j) ? 0 : 1;
        return n;
    }

    GroundGrid grid;
    std::vector<double> distance;
};

// Ground tile (tx, tz) of the grid, its covered cells left out.
Mesh BuildGroundTile(const GroundField& field, int tx, int tz)
{
    // Each tile covers a quarter of the grid on each axis; the division is exact because
    // ChooseGroundGrid makes both counts multiples of kGroundTiles.
    const int cols = field.grid.columns / kGroundTiles;
    const int rows = field.grid.rows / kGroundTiles;
    Mesh m;
    std::vector<int> index(size_t(cols + 1) * size_t(rows + 1), -1);
    // Vertices are made on first use and cached per tile, so neighbouring kept cells share
    // corners, and corners used only by covered cells are never added. Tiles share no vertices,
    // but their border vertices are computed identically.
    auto vertex = [&](int i, int j) {
        int& slot = index[size_t(j) * size_t(cols + 1) + size_t(i)];
        if (slot < 0) {
            const int gi = tx * cols + i, gj = tz * rows + j;
            const double x = field.X(gi), z = field.Z(gj);
            slot = m.AddVertex({x, GroundHeightAt(field.D(gi, gj), x, z), z}, x / 8.0, z / 8.0);
        }
        return slot;
    };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // Coverage is tested on grid-wide indices, since Covered reads the field's shared
            // distance table.
            if (field.Covered(tx * cols + i, tz * rows + j))
                continue;
            m.AddQuadFacing(vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1),
                            {0.0, 1.0, 0.0}, kGrass, 1);
        }
    return m;
}

// A grid of about cells kept cells, square-ish, its sides whole numbers of tiles.
GroundGrid ChooseGroundGrid(const Centreline& line, int cells)
{
    // rows ≈ √(n / 1.5) and columns ≈ n / rows, each rounded to a multiple of 4 and at least 4.
    // For example, n = 6000 gives rows 64 (from 63.2) and columns 92 (from 93.75).
    auto grid = [](double n) {
        const double aspect = (kGroundMaxX - kGroundMinX) / (kGroundMaxZ - kGroundMinZ);
        const int rows =
            std::max(kGroundTiles,
                     int(std::floor(std::sqrt(n / aspect) / kGroundTiles + 0.5)) * kGroundTiles);
        const int columns =
            std::max(kGroundTiles, int(std::floor(n / rows / kGroundTiles + 0.5)) * kGroundTiles);
        return GroundGrid{columns, rows};
    };
    const GroundGrid first = grid(cells);
    // The first grid's kept cells are counted, and the target is raised by all / kept so that what
    // survives coverage comes near cells; if 90% is kept, about 1.11 times as many cells are asked
    // for.
    const int kept = GroundField(line, first).KeptCells();
    const int all = first.columns * first.rows;
    // If every cell were covered, the first grid is used as is, avoiding a division by zero.
    return kept > 0 ? grid(double(cells) * all / kept) : first;
}

// [SECTION] Buildings, grandstand and gantry

// A building about the origin, its base at y = 0: brick walls with a band of windows on each
// floor, a parapet, and a flat concrete roof.
Mesh BuildBuilding(double width, double depth, int floors)
{
    Mesh m;
    const double floorHeight = 3.5;
    // floors × 3.5 m plus a 0.8 m parapet: 3 floors make 11.3 m.
    const double height = floors * floorHeight + 0.8;
    const double hx = width / 2.0, hz = depth / 2.0;
    struct Wall
    {
        Vec3 from, to, outward;
    };
    // The four walls go round the footprint, each with its outward direction, which is passed to
    // AddQuadFacing for its quads.
    const Wall walls[] = {{{-hx, 0, hz}, {hx, 0, hz}, {0, 0, 1}},
                          {{hx, 0, hz}, {hx, 0, -hz}, {1, 0, 0}},
                          {{hx, 0, -hz}, {-hx, 0, -hz}, {0, 0, -1}},
                          {{-hx, 0, -hz}, {-hx, 0, hz}, {-1, 0, 0}}};
    // Each wall gets its own smoothing bit (1, 2, 4, 8) and the roof gets 16, so no two faces
    // share a group.
    uint16_t smoothing = 1;
    for (const Wall& w : walls) {
        const double length = Length(w.to - w.from);
        // Bays are about 3 m wide, with at least 2 per wall: a 20 m wall gets 7.
        const int bays = std::max(2, int(std::floor(length / 3.0 + 0.5)));
        auto panel = [&](double a0, double a1, double y0, double y1, int material, bool local) {
            const Vec3 p0 = Lerp(w.from, w.to, a0), p1 = Lerp(w.from, w.to, a1);
            // Brick panels take u from metres along the wall divided by 2 and v from height in
            // metres, continuous across bays and floors. Window panels (local) get 0 to 1 each,
            // with v = 1 at the bottom, so every pane shows the whole window texture.
            const double u0 = local ? 0.0 : a0 * length / 2.0, u1 = local ? 1.0 : a1 * length / 2.0;
            const double v0 = local ? 1.0 : y0, v1 = local ? 0.0 : y1;
            // Each panel adds four new vertices, so panels share no vertices.
            const int a = m.AddVertex({p0.x, y0, p0.z}, u0, v0);
            const int b = m.AddVertex({p1.x, y0, p1.z}, u1, v0);
            const int c = m.AddVertex({p1.x, y1, p1.z}, u1, v1);
            const int d = m.AddVertex({p0.x, y1, p0.z}, u0, v1);
            m.AddQuadFacing(a, b, c, d, w.outward, material, smoothing);
        };
        for (int f = 0; f < floors; ++f) {
            const double base = f * floorHeight;
            for (int bay = 0; bay < bays; ++bay) {
                const double a0 = double(bay) / bays, a1 = double(bay + 1) / bays;
                // Each floor has a 1 m brick band, a 1.6 m window band and 0.9 m of brick above.
                panel(a0, a1, base, base + 1.0, kBrick, false);
                panel(a0, a1, base + 1.0, base + 2.6, kWindow, true);
                panel(a0, a1, base + 2.6, base + floorHeight, kBrick, false);
            }
        }
        panel(0.0, 1.0, floors * floorHeight, height, kBrick, false);
        smoothing = uint16_t(smoothing << 1);
    }
    // The roof takes UVs from x and z divided by 4, so the concrete repeats every 4 m.
    const int a = m.AddVertex({-hx, height, -hz}, -hx / 4.0, -hz / 4.0);
    const int b = m.AddVertex({hx, height, -hz}, hx / 4.0, -hz / 4.0);
    const int c = m.AddVertex({hx, height, hz}, hx / 4.0, hz / 4.0);
    const int d = m.AddVertex({-hx, height, hz}, -hx / 4.0, hz / 4.0);
    m.AddQuadFacing(a, b, c, d, {0, 1, 0}, kConcrete, 16);
    return m;
}

// Stepped concrete terraces facing the straight, with a canopy on posts.
Mesh BuildGrandstand()
{
    Mesh m;
    // The terraces run from x = -12 to 28 with the front at z = -61, behind the straight near z =
    // -50. The obstacle {8, -66, 22} in MakeTrackSet sits at their centre (x = 8, z ≈ -65.8), with
    // a radius above their half-length of 20.
    const double x0 = -12.0, x1 = 28.0, front = -61.0;
    for (int row = 0; row < 8; ++row) {
        const double z0 = front - 1.2 * row;
        // Row r is 1.2 m deep and 0.6(r + 1) m high, so rows step up going back; bases at -0.5 run
        // into the ground.
        m.AddBox({x0, -0.5, z0 - 1.2}, {x1, 0.6 * (row + 1), z0}, kConcrete, 4.0);
    }
    // The back lies at z = -70.6. A 9 m back wall, three front posts and a 0.3 m canopy overhang
    // 0.5 m at the back and 1 m at the front.
    const double back = front - 1.2 * 8;
    m.AddBox({x0, -0.5, back - 0.4}, {x1, 9.0, back}, kConcrete, 4.0);
    for (double x : {x0, (x0 + x1) / 2.0, x1 - 0.4})
        m.AddBox({x, -0.5, front - 0.4}, {x + 0.4, 9.0, front}, kConcrete, 4.0);
    m.AddBox({x0 - 0.5, 9.0, back - 0.5}, {x1 + 0.5, 9.3, front + 1.0}, kConcrete, 4.0);
    return m;
}

// The start gantry in its own space: across the road along x, the road along z.
Mesh BuildGantry()
{
    Mesh m;
    // Posts stand 8.3 to 8.7 m either side, clear of the road's 6 m and the kerb skirts' 7.5 m.
    for (double x : {-8.7, 8.3})
        m.AddBox({x, -0.4, -0.2}, {x + 0.4, 6.2, 0.2}, kConcrete, 4.0);
    // The checkered beam spans 17.8 m between 5.2 and 6.2 m up.
    m.AddBox({-8.9, 5.2, -0.25}, {8.9, 6.2, 0.25}, kChecker, 2.0);
    return m;
}

// [SECTION] Trees
// Three kinds, each about its trunk's foot: a conifer of stacked cones, a round crown, a poplar.

void AddTrunk(Mesh& m, double radius, double height)
{
    // A six-sided prism from y = 0 to height with no caps; v = height / 2 repeats the bark every 2
    // m.
    const int sides = 6;
    m.AddGrid(
        sides, 1,
        [&](int i, int j) {
            const double a = 2.0 * kPi * i / sides;
            return MeshVertex{{radius * Cos(a), height * j, radius * Sin(a)},
                              double(i) / sides,
                              height * j / 2.0};
        },
        [&](int i, int) {
            // Each column's normal points at the middle of its face, giving faceted lighting.
            const double a = 2.0 * kPi * (i + 0.5) / sides;
            return Vec3{Cos(a), 0.0, Sin(a)};
        },
        [](int, int) { return kBark; }, 1);
}

void AddCone(Mesh& m, double base, double radius, double top)
{
    const int sides = 10;
    m.AddGrid(
        sides, 2,
        [&](int i, int j) {
            const double a = 2.0 * kPi * i / sides;
            // The radius shrinks linearly to 0 at j = 2, collapsing the top ring onto the apex.
            const double r = radius * (1.0 - j / 2.0);
            const double y = Lerp(base, top, j / 2.0);
            return MeshVertex{{r * Cos(a), y, r * Sin(a)}, 2.0 * i / sides, y / 4.0};
        },
        [&](int i, int) {
            const double a = 2.0 * kPi * (i + 0.5) / sides;
            // The y component radius / (top - base) tilts the normals upward by the cone's slope.
            return Vec3{Cos(a), radius / (top - base), Sin(a)};
        },
        [](int, int) { return kFoliage; }, 2);
    // The underside.
    const int centre = m.AddVertex({0.0, base, 0.0}, 0.5, 0.5);
    std::vector<int> ring;
    // The ring has sides + 1 vertices, the last repeating the first position, so triangle i uses i
    // and i + 1 without wrapping; the fan faces down.
    for (int i = 0; i <= sides; ++i) {
        const double a = 2.0 * kPi * i / sides;
        ring.push_back(m.AddVertex({radius * Cos(a), base, radius * Sin(a)}, 0.5 + 0.5 * Cos(a),
                                   0.5 + 0.5 * Sin(a)));
    }
    for (int i = 0; i < sides; ++i)
        m.AddTriangleFacing(centre, ring[size_t(i)], ring[size_t(i) + 1], {0, -1, 0}, kFoliage, 4);
}

// A lumpy ellipsoid crown about (0, cy, 0).
void AddCrown(Mesh& m, double cy, double rx, double ry, uint32_t seed)
{
    const int around = 12;
    const int rings = 8;
    // The poles keep k = 1 because k also scales y, so every vertex of a pole row lands on one
    // point. i % around gives column around the same lattice value as column 0, closing the seam.
    auto lump = [&](int i, int j) {
        if (j == 0 || j == rings)
            return 1.0;
        return 0.85 + 0.3 * LatticeValue(i % around, j, seed);
    };
    m.AddGrid(
        around, rings,
        [&](int i, int j) {
            const double theta = 2.0 * kPi * i / around;
            const double phi = kPi * j / rings;
            const double k = lump(i, j);
            const Vec3 p = {rx * k * Sin(phi) * Cos(theta), cy + ry * k * Cos(phi),
                            rx * k * Sin(phi) * Sin(theta)};
            return MeshVertex{p, 2.0 * i / around, p.y / 4.0};
        },
        [&](int i, int j) {
            const double theta = 2.0 * kPi * (i + 0.5) / around;
            const double phi = kPi * (j + 0.5) / rings;
            // Normals are unit-sphere directions at each cell's centre, ignoring both the lumps
            // and the rx/ry stretch.
            return Vec3{Sin(phi) * Cos(theta), Cos(phi), Sin(phi) * Sin(theta)};
        },
        [](int, int) { return kFoliage; }, 2);
}

Mesh BuildTree(int kind)
{
    Mesh m;
    // Kind 0 is three overlapping cones on a short trunk, kind 1 a round crown, and any other kind
    // a tall narrow crown; MakeTrackSet passes 0, 1 and 2.
    switch (kind) {
    case 0:
        AddTrunk(m, 0.25, 2.0);
        AddCone(m, 1.5, 2.2, 5.0);
        AddCone(m, 3.2, 1.7, 6.5);
        AddCone(m, 4.8, 1.2, 8.0);
        break;
    case 1:
        AddTrunk(m, 0.3, 3.0);
        AddCrown(m, 4.6, 2.6, 2.2, 141);
        break;
    default:
        AddTrunk(m, 0.2, 1.6);
        AddCrown(m, 5.0, 1.2, 4.0, 142);
        break;
    }
    return m;
}

// [SECTION] Placing things

// Rotation about y by angle (radians) then translation.
ts_matrix34 Placement(double angle, Vec3 at)
{
    // Rows 0 to 2 hold the rotated axes and row 3 the position; angle π/2 makes row 0 (0, 0, -1).
    ts_matrix34 m;
    const double c = Cos(angle), s = Sin(angle);
    const float rows[4][3] = {{float(c), 0.0f, float(-s)},
                              {0.0f, 1.0f, 0.0f},
                              {float(s), 0.0f, float(c)},
                              {float(at.x), float(at.y), float(at.z)}};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k)
            m.m[r][k] = rows[r][k];
    return m;
}

struct Obstacle
{
    double x, z, radius;
};

// Compares squared distance with the squared sum of the radii; circles that exactly touch count as
// clear.
bool Clear(const std::vector<Obstacle>& obstacles, double x, double z, double radius)
{
    for (const Obstacle& o : obstacles) {
        const double dx = o.x - x, dz = o.z - z;
        if (dx * dx + dz * dz < (o.radius + radius) * (o.radius + radius))
            return false;
    }
    return true;
}

// [SECTION] Props
// The shared prop models (cones and tyre stacks) and their materials, which accessories use.
struct Props
{
    std::vector<ts_material*> materials;
    ts_model* cone = nullptr;
    ts_model* tyres = nullptr;
};

Props BuildProps()
{
    Props props;
    // The list order fixes the slots the meshes use: 0 orange, 1 white, 2 tyre wall.
    props.materials = {
        NewMaterial(
            {"coneorange", 0xF06414, 0.25f, 0.75f, 0.25f, 20.0f, TS_MATF_LIGHT | TS_MATF_SMOOTH}),
        NewMaterial(
            {"conewhite", 0xF0F0F0, 0.25f, 0.75f, 0.25f, 20.0f, TS_MATF_LIGHT | TS_MATF_SMOOTH}),
        NewMaterial(
            {"tyrewall", 0x1C1C1E, 0.25f, 0.75f, 0.0f, 20.0f, TS_MATF_LIGHT | TS_MATF_SMOOTH}),
    };
    Mesh cone;
    // A 0.4 m square base, 4 cm thick, in slot 0.
    cone.AddBox({-0.2, 0.0, -0.2}, {0.2, 0.04, 0.2}, 0, 1.0);
    const int sides = 12;
    static const double kRadius[] = {0.15, 0.11, 0.08, 0.02};
    static const double kHeight[] = {0.04, 0.25, 0.38, 0.6};
    // A tapering shell in 3 bands through the listed radii and heights; band 1 (0.25 to 0.38 m) is
    // white and the others orange.
    cone.AddGrid(
        sides, 3,
        [&](int i, int j) {
            const double a = 2.0 * kPi * i / sides;
            // UVs are all zero since the prop materials have no texture.
            return MeshVertex{{kRadius[j] * Cos(a), kHeight[j], kRadius[j] * Sin(a)}, 0.0, 0.0};
        },
        [&](int i, int) {
            const double a = 2.0 * kPi * (i + 0.5) / sides;
            return Vec3{Cos(a), 0.3, Sin(a)};
        },
        [](int, int j) { return j == 1 ? 1 : 0; }, 1);
    Mesh tyres;
    // Three rings of radius 0.32 m, each 0.25 m high, are stacked to 0.75 m and capped by a fan at
    // the top; the bottom is left open.
    for (int level = 0; level < 3; ++level) {
        const double y0 = level * 0.25;
        tyres.AddGrid(
            sides, 1,
            [&](int i, int j) {
                const double a = 2.0 * kPi * i / sides;
                return MeshVertex{{0.32 * Cos(a), y0 + 0.25 * j, 0.32 * Sin(a)}, 0.0, 0.0};
            },
            [&](int i, int) {
                const double a = 2.0 * kPi * (i + 0.5) / sides;
                return Vec3{Cos(a), 0.0, Sin(a)};
            },
            [](int, int) { return 2; }, 1);
    }
    const int top = tyres.AddVertex({0.0, 0.75, 0.0}, 0.0, 0.0);
    std::vector<int> rim;
    for (int i = 0; i <= sides; ++i) {
        const double a = 2.0 * kPi * i / sides;
        rim.push_back(tyres.AddVertex({0.32 * Cos(a), 0.75, 0.32 * Sin(a)}, 0.0, 0.0));
    }
    for (int i = 0; i < sides; ++i)
        tyres.AddTriangleFacing(top, rim[size_t(i)], rim[size_t(i) + 1], {0, 1, 0}, 2, 2);
    props.cone = BuildModel(cone, "cone", props.materials);
    props.tyres = BuildModel(tyres, "tyres", props.materials);
    return props;
}

// [SECTION] The record

std::unique_ptr<CDataObject> BuildRecord(RecordFiller& fill)
{
    auto record = std::make_unique<CTrackData>();

    // The buildings' windows crack, then shatter into shards.
    CDataObject* windows = fill.Add(record.get(), "Smash entries");
    fill.Text(windows, "Identifier", "window");
    CDataObject* cracked = fill.Add(windows, "Levels");
    fill.Float(cracked, "Trigger threshold", 0.3f)
        .Flags(cracked, "Flags", 1u)
        .Text(cracked, "Collision type", "solid")
        .TextArray(cracked, "Pixelmaps", {"windowcrk"});
    CDataObject* broken = fill.Add(windows, "Levels");
    fill.Float(broken, "Trigger threshold", 0.7f)
        .Flags(broken, "Flags", 2u)
        .Text(broken, "Collision type", "passthrough")
        .Float(broken, "Force exerted", 0.05f);
    // Shrapnel effects live in the level's embedded Connotations sub-record rather than on the
    // level itself.
    CDataObject* shards = fill.Add(fill.Sub(broken, "Connotations"), "Shrapnel effects");
    fill.Text(shards, "Shrapnel type", "shards")
        .Pair(shards, "Min/max time", 0.5f, 2.0f)
        .Float(shards, "Cut length factor", 0.4f)
        .Text(shards, "Material name", "window");

    // Cones knocked over scatter as non-cars of the props file.
    CDataObject* cones = fill.Add(record.get(), "Smash entries");
    fill.Text(cones, "Identifier", "cone");
    CDataObject* knocked = fill.Add(cones, "Levels");
    fill.Float(knocked, "Trigger threshold", 0.1f)
        .Flags(knocked, "Flags", 1u)
        .Text(knocked, "Collision type", "edges")
        .Float(knocked, "Force exerted", 0.2f);
    // "&01cone" in both the hierarchy and the actor specification is the name the cone accessories
    // get in PROPS.ACT. "models\\props.dat" is the lower-case, back-slash form of
    // track/MODELS/PROPS.DAT written later.
    CDataObject* noncars = fill.Add(fill.Sub(knocked, "Connotations"), "Shrapnel effects");
    fill.Text(noncars, "Shrapnel type", "noncars")
        .Text(noncars, "Initial position type", "actorbased")
        .Integer(noncars, "Chance of fire/smoke", 0)
        .Integer(noncars, "Number of smokes/fires", 0)
        .Integer(noncars, "Min smoke level", 0)
        .Integer(noncars, "Max smoke level", 0)
        .Text(noncars, "Actor hierachy", "&01cone");
    CDataObject* entry = fill.Add(noncars, "Actor specifications");
    fill.Text(entry, "Actor name", "&01cone").Text(entry, "Data file name", "models\\props.dat");
    // One check covers every call, since the filler keeps its first failure. On failure the
    // unique_ptr frees the record, and null makes MakeTrackSet report Failure().
    return fill.Ok() ? std::move(record) : nullptr;
}

} // namespace

// [SECTION] The set

bool MakeTrackSet(Output& out, SetSummary& summary, int trackFaces)
{
    summary.name = "track";
    // The face budget relative to 30000: 15000 faces give 0.5.
    const double scale = double(trackFaces) / 30000.0;

    // Textures: RGB 565 pixelmaps beside the track (found by name when its materials load), and
    // the same images as TIFF in the shared pixelmap folder.
    struct Texture
    {
        const char* name;
        RgbImage image;
    };
    // windowcrk has no material of its own; only the window smash record names it.
    const Texture textures[] = {
        {"asphalt", AsphaltImage(128, 128)},
        {"kerb", KerbImage(64, 64)},
        {"grass", GrassImage(128, 128)},
        {"brick", BrickImage(64, 64)},
        {"concrete", ConcreteImage(64, 64)},
        {"window", WindowImage(64, 64, false, true)},
        {"windowcrk", WindowImage(64, 64, true, true)},
        {"foliage", FoliageImage(64, 64)},
        {"bark", BarkImage(64, 64)},
        {"checker", CheckerImage(64, 64, 8, {16, 16, 16}, {240, 240, 240})},
    };
    std::vector<ts_pixelmap*> maps;
    for (const Texture& t : textures) {
        // The file on disk is upper case while the identifier stays lower case: "asphalt" goes to
        // track/ASPHALT.PIX with identifier asphalt.
        std::string upper = t.name;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        ts_pixelmap* pm = MakeRgb565Pixelmap(t.image, t.name);
        if (pm == nullptr)
            return out.Fail(std::string("cannot make the texture ") + t.name);
        maps.push_back(pm);
        // Each texture goes into its own .PIX file.
        if (!WritePixelmaps(out, summary, "track/" + upper + ".PIX", {pm}))
            return false;
        const std::string tiff = "track/PIXELMAP/TIFFRGB/" + upper + ".TIF";
        const std::string path = out.Path(tiff);
        // An empty path from out.Path counts as a failure, like a failed write.
        if (path.empty() || !WriteTiff(path, t.image))
            return out.Fail("cannot write " + tiff);
        out.Wrote(summary, tiff);
        ++summary.tiffs;
    }
    // Searches by identifier. Every name in kMaterialNames has a texture of the same name above,
    // so every material gets a colour map.
    auto mapNamed = [&](const char* name) {
        for (ts_pixelmap* pm : maps)
            if (std::string(pm->identifier) == name)
                return pm;
        return static_cast<ts_pixelmap*>(nullptr);
    };

    std::vector<ts_material*> materials;
    for (int i = 0; i < kMaterialCount; ++i) {
        MaterialSettings settings;
        settings.name = kMaterialNames[i];
        // All track materials add TS_MATF_PERSPECTIVE; the window alone gets specular 0.75 at
        // power 40, while the others keep ks = 0.
        settings.flags = TS_MATF_LIGHT | TS_MATF_SMOOTH | TS_MATF_PERSPECTIVE;
        settings.colourMap = mapNamed(kMaterialNames[i]);
        if (i == kWindow) {
            settings.ks = 0.75f;
            settings.power = 40.0f;
        }
        ts_material* m = NewMaterial(settings);
        if (m == nullptr)
            return out.Fail("cannot make the track's materials");
        materials.push_back(m);
    }

    // The road and the kerbs, in sections round the lap.
    const int stations =
        std::max(kSections * 8,
                 int(std::floor(kStationsAt30k * std::sqrt(scale) / kSections + 0.5)) * kSections);
    // stations is at least 64 and a multiple of 8, growing with the square root of scale: 30000
    // faces give 240 and 7500 give 120.
    const Centreline line = BuildCentreline(stations);
    ts_actor* track = NewActor(TS_ACTOR_NONE, "track", nullptr, nullptr);
    std::vector<ts_actor*> groups;
    // Puts the members under a new empty actor and queues that group for the root.
    auto group = [&](const char* name, const std::vector<ts_actor*>& members) {
        ts_actor* g = NewActor(TS_ACTOR_NONE, name, nullptr, nullptr);
        AddChildren(g, members);
        groups.push_back(g);
    };
    // Returns null when BuildModel fails. Road, kerb and ground nulls are checked only after the
    // face count, which skips them.
    auto modelActor = [&](const Mesh& mesh, const std::string& name) -> ts_actor* {
        ts_model* model = BuildModel(mesh, name, materials);
        if (model == nullptr)
            return nullptr;
        return NewActor(TS_ACTOR_MODEL, name, model, nullptr);
    };
    // Names are zero-padded to two digits (road00 to road07); a tree numbered 100 or more simply
    // gets three.
    auto numbered = [](const char* stem, int i) {
        char text[32];
        std::snprintf(text, sizeof(text), "%s%02d", stem, i);
        return std::string(text);
    };

    std::vector<ts_actor*> road, kerbs;
    // The division is exact because stations is a multiple of 8. At 240 each section has 30
    // stations, and section 7 ends at station 240, the copy of station 0.
    const int perSection = stations / kSections;
    for (int k = 0; k < kSections; ++k) {
        road.push_back(modelActor(BuildRoadSection(line, k * perSection, (k + 1) * perSection),
                                  numbered("road", k)));
        kerbs.push_back(modelActor(BuildKerbSection(line, k * perSection, (k + 1) * perSection),
                                   numbered("kerb", k)));
    }

    // Buildings outside the circuit, the grandstand on the straight, the gantry on the line.
    std::vector<Obstacle> obstacles = {{8.0, -66.0, 22.0}};
    // The first obstacle reserves the grandstand's footprint.
    std::vector<ts_actor*> buildings;
    // The fixed seed 2024 gives the same layout on every run. Buildings and then trees draw from
    // this one sequence, so any change to an earlier draw moves every later placement.
    Random random(2024);
    // Every attempt draws all six values even when it is rejected, and after 2000 attempts fewer
    // than 8 buildings may stand.
    for (int b = 0, attempts = 0; b < kBuildings && attempts < 2000; ++attempts) {
        const double width = std::floor(random.Range(10.0, 24.0));
        const double depth = std::floor(random.Range(8.0, 14.0));
        const int floors = 2 + random.Below(3);
        const double x = random.Range(kGroundMinX + 15.0, kGroundMaxX - 15.0);
        const double z = random.Range(kGroundMinZ + 15.0, kGroundMaxZ - 15.0);
        const double angle = random.Range(0.0, 2.0 * kPi);
        // The bounding radius is half the diagonal: 20 × 10 gives about 11.18.
        const double radius = std::sqrt(width * width + depth * depth) / 2.0;
        // A building needs its radius plus 16 m from the centre line and its radius plus 3 m
        // beyond each obstacle's own radius.
        if (line.Distance(x, z) < radius + 16.0 || !Clear(obstacles, x, z, radius + 3.0))
            continue;
        obstacles.push_back({x, z, radius});
        ts_actor* actor = modelActor(BuildBuilding(width, depth, floors), numbered("bldg", b));
        if (actor == nullptr)
            return out.Fail("cannot make a building");
        // Sinks the base 0.6 m below the ground height at the centre, so gentle slopes under the
        // walls stay hidden.
        const double base = GroundHeight(line, x, z) - 0.6;
        actor->t.t.mat = Placement(angle, {x, base, z});
        buildings.push_back(actor);
        ++b;
    }
    // Both are modelled in final coordinates. The stand keeps NewActor's identity placement, while
    // the gantry is placed below.
    ts_actor* stand = modelActor(BuildGrandstand(), "stand");
    ts_actor* gantry = modelActor(BuildGantry(), "gantry");
    if (stand == nullptr || gantry == nullptr)
        return out.Fail("cannot make the grandstand and the gantry");
    {
        // The gantry's local x maps to Side and its z to the tangent, with the origin at station 0
        // and y = 0, so its posts stand either side of the start line.
        const Vec3 side = line.Side(0);
        const Vec3 t = line.tangents[0];
        const Vec3 p = line.points[0];
        const float rows[4][3] = {{float(side.x), 0.0f, float(side.z)},
                                  {0.0f, 1.0f, 0.0f},
                                  {float(t.x), 0.0f, float(t.z)},
                                  {float(p.x), 0.0f, float(p.z)}};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 3; ++k)
                gantry->t.t.mat.m[r][k] = rows[r][k];
    }
    // The stand joins the buildings group, so it is counted with them in the face budget.
    buildings.push_back(stand);

    // Trees: three kinds shared by many actors, each turned its own way.
    ts_model* treeModels[3];
    // Three tree models, treea, treeb and treec, are each shared by many actors.
    for (int kind = 0; kind < 3; ++kind) {
        treeModels[kind] =
            BuildModel(BuildTree(kind), std::string("tree") + char('a' + kind), materials);
        if (treeModels[kind] == nullptr)
            return out.Fail("cannot make a tree");
    }
    // The tree count is max(3, round(60 × scale)): 30000 faces give 60, and 1000 give 3 (the
    // rounding gives 2).
    const int treeCount = std::max(3, int(std::floor(kTreesAt30k * scale + 0.5)));
    std::vector<ts_actor*> trees;
    // At most 200 attempts per tree wanted.
    for (int t = 0, attempts = 0; t < treeCount && attempts < treeCount * 200; ++attempts) {
        const double x = random.Range(kGroundMinX + 4.0, kGroundMaxX - 4.0);
        const double z = random.Range(kGroundMinZ + 4.0, kGroundMaxZ - 4.0);
        // A tree needs 12 m from the centre line and 3 m beyond each obstacle, but it reserves
        // only 1.5 m, so two trees stand at least 4.5 m apart.
        if (line.Distance(x, z) < 12.0 || !Clear(obstacles, x, z, 3.0))
            continue;
        obstacles.push_back({x, z, 1.5});
        // Kinds cycle 0, 1, 2 by the count of trees placed.
        const int kind = t % 3;
        ts_actor* actor = NewActor(TS_ACTOR_MODEL, numbered("tree", t), treeModels[kind], nullptr);
        actor->t.t.mat =
            Placement(random.Range(0.0, 2.0 * kPi), {x, GroundHeight(line, x, z) - 0.1, z});
        trees.push_back(actor);
        ++t;
    }

    // The ground takes what is left of the faces asked for.
    int others = 0;
    // Counts the faces of everything except the ground; the stand is counted through buildings and
    // the gantry separately.
    for (ts_actor* a : road)
        others += a != nullptr ? a->model->nfaces : 0;
    for (ts_actor* a : kerbs)
        others += a != nullptr ? a->model->nfaces : 0;
    for (ts_actor* a : buildings)
        others += a->model->nfaces;
    for (ts_actor* a : trees)
        others += a->model->nfaces;
    others += gantry->model->nfaces;
    // The faces left are halved into cells, with at least 256. For example, 30000 asked with 12000
    // used elsewhere gives 9000 cells.
    const GroundField field(line, ChooseGroundGrid(line, std::max(256, (trackFaces - others) / 2)));
    std::vector<ts_actor*> ground;
    // 16 tiles, named ground00 to ground15 in the order tz × 4 + tx.
    for (int tz = 0; tz < kGroundTiles; ++tz)
        for (int tx = 0; tx < kGroundTiles; ++tx)
            ground.push_back(modelActor(BuildGroundTile(field, tx, tz),
                                        numbered("ground", tz * kGroundTiles + tx)));
    for (ts_actor* a : road)
        if (a == nullptr)
            return out.Fail("cannot make the road");
    for (ts_actor* a : kerbs)
        if (a == nullptr)
            return out.Fail("cannot make the kerbs");
    for (ts_actor* a : ground)
        if (a == nullptr)
            return out.Fail("cannot make the ground");

    // The order here becomes the root's child order: road, kerbs, ground, buildings, trees, then
    // the gantry directly.
    group("road", road);
    group("kerbs", kerbs);
    group("ground", ground);
    group("buildings", buildings);
    group("trees", trees);
    groups.push_back(gantry);
    AddChildren(track, groups);

    RecordFiller fill;
    std::unique_ptr<CDataObject> record = BuildRecord(fill);
    if (record == nullptr)
        return out.Fail("cannot fill the track record: " + fill.Failure());
    // Materials and actors are written as text and models as binary.
    FileSetForms forms;
    forms.materials = TS_FS_MODE_TEXT;
    forms.models = TS_FS_MODE_BINARY;
    forms.actors = TS_FS_MODE_TEXT;
    if (!WriteFileSet(out, summary, {"track", "TRACK", true}, forms, track, record.get()))
        return false;

    // The shared props and the accessories placed on the track: cones by the start line, tyre
    // stacks on the outside of the tightest turn.
    Props props = BuildProps();
    // The props go to their own material and model files under MATERIAL and MODELS, outside the
    // track's file set.
    if (props.cone == nullptr || props.tyres == nullptr)
        return out.Fail("cannot make the props");
    if (!WriteMaterialFile(out, summary, "track/MATERIAL/PROPS.MAT", props.materials,
                           TS_FS_MODE_TEXT) ||
        !WriteModelFile(out, summary, "track/MODELS/PROPS.DAT", {props.cone, props.tyres},
                        TS_FS_MODE_BINARY))
        return false;
    // An unnamed root that only holds the placed props.
    ts_actor* accessories = NewActor(TS_ACTOR_NONE, "", nullptr, nullptr);
    std::vector<ts_actor*> placed;
    for (int i = 0; i < 6; ++i) {
        // Six cones at stations -3 to +2 around the start, wrapped: with 240 stations that is 237,
        // 238, 239, 0, 1, 2. They stand 8.5 m from the centre, against Side.
        const int s = (stations - 3 + i) % stations;
        const Vec3 p = line.points[size_t(s)] + line.Side(s) * -(kRoadHalfWidth + 2.5);
        ts_actor* cone = NewActor(TS_ACTOR_MODEL, "&01cone", props.cone, nullptr);
        cone->t.t.mat = Placement(0.0, {p.x, GroundHeight(line, p.x, p.z), p.z});
        placed.push_back(cone);
    }
    int tightest = 0;
    double sharpest = 0.0;
    for (int s = 0; s < stations; ++s) {
        // turn is 1 minus the cosine between consecutive tangents, and the strict > keeps the
        // earliest of equal turns. tangents[stations] equals tangents[0], so s + 1 is valid at the
        // last station.
        const double turn = 1.0 - Dot(line.tangents[size_t(s)], line.tangents[size_t(s) + 1]);
        if (turn > sharpest) {
            sharpest = turn;
            tightest = s;
        }
    }
    // When the change in tangent points along Side, the line bends toward Side, so the outside is
    // the other way (-1); otherwise it is +1.
    const double outside = Dot(line.Side(tightest), line.tangents[size_t(tightest) + 1] -
                                                        line.tangents[size_t(tightest)]) > 0.0
                               ? -1.0
                               : 1.0;
    for (int i = 0; i < 4; ++i) {
        // Four stacks at tightest -3, -1, +1 and +3, wrapped: tightest 0 with 240 stations gives
        // 237, 239, 1, 3.
        const int s = (tightest - 3 + 2 * i + stations) % stations;
        const Vec3 p = line.points[size_t(s)] + line.Side(s) * (outside * (kRoadHalfWidth + 2.5));
        ts_actor* stack = NewActor(TS_ACTOR_MODEL, "&02tyres", props.tyres, nullptr);
        stack->t.t.mat = Placement(0.0, {p.x, GroundHeight(line, p.x, p.z), p.z});
        placed.push_back(stack);
    }
    AddChildren(accessories, placed);
    // The props actor file is written last, and its result is the set's result.
    return WriteActorFile(out, summary, "track/PROPS.ACT", accessories, TS_FS_MODE_TEXT);
}

} // namespace samples
