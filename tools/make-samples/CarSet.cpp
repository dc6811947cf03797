// The sample car: a body with a bonnet and a rear bumper of their own, four wheels and a driver
// marker, its materials with 8-bit textures through a shade table, and a "Car" record, all as the
// car set-up tools leave a car.
//
// Units are metres; y is up and the car faces +z, so its left side is +x. The wheels are named
// and placed as wheel set-up names and places them: each wheel model centred on its own origin,
// the front wheels steerable (a pivot actor at the wheel's centre with the wheel below it at the
// identity), the rear wheels placed directly. The record is what car set-up makes of that tree
// (wheel entries for the pivots and the rear wheels, the car actor's crush entry first), with
// plausible handling, wheel and crush values filled in.
#include "tools/make-samples/Sets.h"

#include "app/gamedata/CarData.h"
#include "tools/make-samples/Mesh.h"
#include "tools/make-samples/Textures.h"

#include <algorithm>
#include <memory>

namespace samples {

namespace {

// [SECTION] Dimensions
constexpr double kLength = 4.2;
constexpr double kHalfLength = kLength / 2.0;
constexpr double kBottom = 0.18;
constexpr double kLowerHalfWidth = 0.64; // between the wheels
constexpr double kUpperHalfWidth = 0.88; // over the wheels
// Where the body steps out from the lower width to the upper one; the record's Y split position
// reuses this height.
constexpr double kFenderLine = 0.66;
constexpr double kRoof = 1.32;
// Wheel centres are placed at this height in MakeCarSet, so each tyre's tread just touches y = 0.
constexpr double kWheelRadius = 0.33;
// Wheels sit at x = ±0.78 and z = ±1.32. The front pair, at +z, are the ones hung under pivots.
constexpr double kWheelX = 0.78;
constexpr double kWheelZ = 1.32;
// The bonnet panel covers the body's top between these two z values. BuildBody adds a station at
// each, so the panel's cut lies on ring edges, and the rear one is its hinge line.
constexpr double kBonnetFront = 1.95;
constexpr double kBonnetRear = 1.0;
// Negative x is the car's right side. The helmet actor is placed here, and the crush record's
// driver position repeats it.
const Vec3 kDriver = {-0.33, 1.05, -0.25};

// Material slots of the car's meshes.
enum CarMaterial { kPaint, kGlass, kTrim, kLamp, kTailLamp, kTyre, kRim, kHelmet };

// [SECTION] The body
// Height of the top of the body along the car.
double TopAt(double z)
{
    struct Key
    {
        double z, y;
    };
    // Keys run from tail to nose. Between neighbours the height is eased with SmoothStep, and
    // outside the range the end key holds. For z = 0 the neighbours are -0.9 and 0.35, both at
    // kRoof, so the top is 1.32 whatever the blend.
    static const Key kKeys[] = {{-2.1, 0.90},  {-2.0, 0.98},  {-1.45, 1.02},
                                {-0.9, kRoof}, {0.35, kRoof}, {0.9, 0.95},
                                {1.0, 0.93},   {1.95, 0.82},  {2.1, 0.76}};
    const int n = int(sizeof(kKeys) / sizeof(kKeys[0]));
    if (z <= kKeys[0].z)
        return kKeys[0].y;
    for (int i = 1; i < n; ++i)
        if (z <= kKeys[i].z) {
            const double t = (z - kKeys[i - 1].z) / (kKeys[i].z - kKeys[i - 1].z);
            return Lerp(kKeys[i - 1].y, kKeys[i].y, SmoothStep(0.0, 1.0, t));
        }
    return kKeys[n - 1].y;
}

// 1 along the cabin, 0 over the bonnet and the boot.
double CabinAt(double z)
{
    // This is the product of a rise over -1.6..-1.4 and a fall over 0.85..1.0. At z = 0 both
    // factors are full, giving 1; at z = 1.5 the second factor has already dropped to 0.
    return SmoothStep(-1.6, -1.4, z) * (1.0 - SmoothStep(0.85, 1.0, z));
}

// How far the section is drawn in toward the ends of the car.
double EndTaperAt(double z)
{
    // d is how far past |z| = 1.8 the section lies, in units of the last 0.3 m. Up to 1.8 the
    // width is untouched; beyond that it follows a quarter ellipse down to 0.78 at the ends. At
    // |z| = 1.95, d = 0.5 and the factor is 0.78 + 0.22·√0.75 ≈ 0.97. The clamp keeps the root's
    // argument from going negative past 2.1.
    const double d = (std::fabs(z) - 1.8) / 0.3;
    if (d <= 0.0)
        return 1.0;
    return 0.78 + 0.22 * std::sqrt(Clamp(1.0 - d * d, 0.0, 1.0));
}

// The right half of the section at z, from the bottom centre up to the top centre.
std::vector<Vec3> HalfSection(double z)
{
    const double top = TopAt(z);
    const double cabin = CabinAt(z);
    const double taper = EndTaperAt(z);
    // The underside lifts by up to 0.12 over the last 0.25 m at each end, reaching 0.30 at the
    // tips.
    const double bottom = kBottom + 0.12 * SmoothStep(1.85, 2.1, std::fabs(z));
    // Inside the cabin the belt sits at 0.96, below the roof. Over the bonnet and boot it rises to
    // the top itself, so the greenhouse points collapse onto the top line.
    const double belt = Lerp(top, 0.96, cabin);
    const double beltWidth = kUpperHalfWidth - 0.03;
    // The roof narrows from 0.80 to 0.66 inside the cabin. The record's cabin polyhedron uses this
    // 0.66 and the 0.85 belt width.
    const double roofWidth = Lerp(0.80, 0.66, cabin);
    const double crown = 0.03;
    // Segments 0–3 run from point 0 to point 4 along the lower side, 4–6 from the fender step to
    // the belt, 7–8 up the window slope to the roof edge at point 9, and 9–10 across the crowned
    // top. BandOf's ranges follow these indices, so adding or removing a point means changing
    // BandOf too.
    const std::vector<std::pair<double, double>> xy = {
        {0.0, bottom},
        {kLowerHalfWidth * 0.5, bottom},
        {kLowerHalfWidth, bottom + 0.02},
        {kLowerHalfWidth, 0.45},
        {kLowerHalfWidth, kFenderLine - 0.04},
        {kUpperHalfWidth, kFenderLine},
        {kUpperHalfWidth, Lerp(kFenderLine, belt, 0.5)},
        {beltWidth, belt},
        {Lerp(beltWidth, roofWidth, 0.55), Lerp(belt, top, 0.55)},
        {roofWidth, top},
        {roofWidth * 0.5, top + crown * 0.75},
        {0.0, top + crown},
    };
    std::vector<Vec3> points;
    // Only x is tapered, so the ends narrow without changing any heights.
    for (const auto& [x, y] : xy)
        points.push_back({x * taper, y, z});
    return points;
}

// Ring segments (between point k and k + 1 of the half section) and what they are.
enum class Band { Lower, Upper, Greenhouse, Top };
// Segment k joins point k to point k + 1 of the half section; twelve points make eleven segments.
Band BandOf(int segment)
{
    if (segment < 4)
        return Band::Lower;
    if (segment < 7)
        return Band::Upper;
    if (segment < 9)
        return Band::Greenhouse;
    return Band::Top;
}

// Each band gets its own single bit, and the end caps use 16, so no two parts of the body share a
// smoothing value.
uint16_t SmoothingOf(Band band)
{
    switch (band) {
    case Band::Lower:
        return 1;
    case Band::Upper:
        return 2;
    case Band::Greenhouse:
        return 4;
    case Band::Top:
        return 8;
    }
    return 1;
}

struct BodyMeshes
{
    Mesh body;
    Mesh bonnet;
    int bonnetHinges[3] = {0, 0, 0}; // vertices of the bonnet's rear edge: left, middle, right
};

BodyMeshes BuildBody()
{
    BodyMeshes out;
    // This gives 31 evenly spaced stations, 0.14 m apart, from -2.1 to 2.1.
    const int stations = 30;
    std::vector<double> zs;
    for (int i = 0; i <= stations; ++i)
        zs.push_back(-kHalfLength + kLength * i / stations);
    // Stations at the bonnet's edges, so that the panel's cut follows them.
    zs.push_back(kBonnetRear);
    zs.push_back(kBonnetFront);
    std::sort(zs.begin(), zs.end());
    // Neither bonnet edge lands on the 0.14 m grid (1.0 falls between 0.98 and 1.12), so this
    // leaves 33 stations and 32 spans. The 1e-6 tolerance stops an edge that did land on a station
    // from making a zero-length span.
    zs.erase(std::unique(zs.begin(), zs.end(),
                         [](double a, double b) { return std::fabs(a - b) < 1e-6; }),
             zs.end());

    // Each station's full ring, right half up then left half down, with u along the car and v
    // around the section by length (0 and 1 at the bottom centre).
    const int half = int(HalfSection(0.0).size());
    // A ring has 23 points: the right half's 12, then the mirrors of points 10 down to 0. It
    // starts and ends at the bottom centre, and the top centre (point 11) is not doubled.
    const int ringSize = 2 * half - 1;
    std::vector<std::vector<Vec3>> rings;
    for (double z : zs) {
        const std::vector<Vec3> right = HalfSection(z);
        std::vector<Vec3> ring = right;
        for (int k = half - 2; k >= 0; --k)
            ring.push_back({-right[size_t(k)].x, right[size_t(k)].y, z});
        rings.push_back(ring);
    }
    // This is the cumulative chord length around the ring, scaled so the last point gets 1; the
    // ring must have nonzero length.
    auto ringV = [&](const std::vector<Vec3>& ring) {
        std::vector<double> v(ring.size(), 0.0);
        for (size_t k = 1; k < ring.size(); ++k)
            v[k] = v[k - 1] + Length(ring[k] - ring[k - 1]);
        for (double& x : v)
            x /= v.back();
        return v;
    };

    // Only Top-band quads whose span lies wholly between the bonnet's two stations go to the
    // bonnet. CabinAt is 0 there, so none of them turn into glass.
    auto isBonnet = [&](double z0, double z1, Band band) {
        return band == Band::Top && z0 >= kBonnetRear - 1e-6 && z1 <= kBonnetFront + 1e-6;
    };
    auto emit = [&](Mesh& mesh, size_t s, int segment, bool leftSide) {
        const std::vector<Vec3>& r0 = rings[s];
        const std::vector<Vec3>& r1 = rings[s + 1];
        const std::vector<double> v0 = ringV(r0);
        const std::vector<double> v1 = ringV(r1);
        // On the left, segment k uses ring indices 21 − k and 22 − k. For segment 0 these are the
        // mirrors of points 1 and 0, so both sides share a band.
        const int k0 = leftSide ? ringSize - 2 - segment : segment;
        const int k1 = k0 + 1;
        // u is the station's fraction of the length: 0 at the tail, 1 at the nose.
        const double u0 = (zs[s] + kHalfLength) / kLength;
        const double u1 = (zs[s + 1] + kHalfLength) / kLength;
        const int a = mesh.AddVertex(r0[size_t(k0)], u0, v0[size_t(k0)]);
        const int b = mesh.AddVertex(r0[size_t(k1)], u0, v0[size_t(k1)]);
        const int c = mesh.AddVertex(r1[size_t(k1)], u1, v1[size_t(k1)]);
        const int d = mesh.AddVertex(r1[size_t(k0)], u1, v1[size_t(k0)]);
        const Band band = BandOf(segment);
        // The facing hint runs from the centre line, halfway between bottom and top at that z, out
        // to the quad's middle. This gives both sides and the top an outward direction.
        const Vec3 mid = (r0[size_t(k0)] + r1[size_t(k1)]) * 0.5;
        const Vec3 centre = {0.0, (kBottom + TopAt(mid.z)) * 0.5, mid.z};
        const double slope = std::fabs(TopAt(zs[s + 1]) - TopAt(zs[s])) / (zs[s + 1] - zs[s]);
        const double cabin = CabinAt(mid.z);
        // Side windows are the greenhouse band inside the cabin. The windscreen and rear window
        // are the top band inside the cabin where the top climbs steeply. The rear screen rises
        // 0.30 over the 0.55 m from -1.45 to -0.9, about 0.55 on average, while the flat roof has
        // slope 0 and stays paint.
        const bool glass = (band == Band::Greenhouse && cabin > 0.5) ||
                           (band == Band::Top && cabin > 0.5 && slope > 0.3);
        mesh.AddQuadFacing(a, b, c, d, mid - centre, glass ? kGlass : kPaint, SmoothingOf(band));
    };

    for (size_t s = 0; s + 1 < zs.size(); ++s) {
        for (int segment = 0; segment < half - 1; ++segment) {
            for (int side = 0; side < 2; ++side) {
                const bool bonnet = isBonnet(zs[s], zs[s + 1], BandOf(segment));
                emit(bonnet ? out.bonnet : out.body, s, segment, side == 1);
            }
        }
    }

    // The ends: a fan from the section's centre.
    for (int end = 0; end < 2; ++end) {
        // rings.front() is the tail at z = -2.1, capped facing -z; rings.back() is the nose,
        // capped facing +z.
        const std::vector<Vec3>& ring = end == 0 ? rings.front() : rings.back();
        const double z = ring[0].z;
        const Vec3 outward = {0.0, 0.0, end == 0 ? -1.0 : 1.0};
        const Vec3 centre = {0.0, (kBottom + TopAt(z)) * 0.5, z};
        // Cap vertices map x across the full upper width and y down from roof height,
        // independently of the sides' u and v.
        const int c = out.body.AddVertex(centre, 0.5, 0.5);
        std::vector<int> corners;
        for (const Vec3& p : ring)
            corners.push_back(
                out.body.AddVertex(p, 0.5 + p.x / (2 * kUpperHalfWidth), 1.0 - p.y / kRoof));
        // The fan has 22 triangles. Ring points 0 and 22 both lie at the bottom centre, so it
        // closes.
        for (int k = 0; k + 1 < ringSize; ++k)
            out.body.AddTriangleFacing(c, corners[size_t(k)], corners[size_t(k) + 1], outward,
                                       kPaint, 16);
    }

    // The grille between the headlamps, and the lamps: small blocks on the nose and the tail.
    out.body.AddBox({-0.36, 0.40, 2.02}, {0.36, 0.64, 2.115}, kTrim, 0.3);
    for (double side : {-1.0, 1.0}) {
        out.body.AddBox({side * 0.52 - 0.14, 0.58, 2.03}, {side * 0.52 + 0.14, 0.70, 2.11}, kLamp,
                        0.3);
        out.body.AddBox({side * 0.58 - 0.12, 0.70, -2.1}, {side * 0.58 + 0.12, 0.80, -2.02},
                        kTailLamp, 0.3);
    }

    // The bonnet's hinges: the rear edge's vertices at the left, in the middle and at the right.
    int left = -1, middle = -1, right = -1;
    const std::vector<MeshVertex>& verts = out.bonnet.Vertices();
    for (int i = 0; i < int(verts.size()); ++i) {
        const Vec3& p = verts[size_t(i)].p;
        // Left is +x, so left takes the largest x, right the smallest, and middle the one nearest
        // the centre line. At z = 1.0 the bonnet's top band is at full width, so they fall near x
        // = 0.80, -0.80 and 0. Strict comparisons keep the first index on a tie.
        if (std::fabs(p.z - kBonnetRear) > 1e-6)
            continue;
        if (left < 0 || p.x > verts[size_t(left)].p.x)
            left = i;
        if (right < 0 || p.x < verts[size_t(right)].p.x)
            right = i;
        if (middle < 0 || std::fabs(p.x) < std::fabs(verts[size_t(middle)].p.x))
            middle = i;
    }
    out.bonnetHinges[0] = left;
    out.bonnetHinges[1] = middle;
    out.bonnetHinges[2] = right;
    return out;
}

Mesh BuildBumper()
{
    Mesh m;
    // The bumper sits behind the tail, overlapping the body end at -2.1, and is built in car
    // coordinates like the bonnet.
    m.AddBox({-0.8, 0.22, -2.22}, {0.8, 0.40, -2.06}, kTrim, 0.5);
    return m;
}

// [SECTION] Wheels and the driver

// A wheel about the x axis through the origin: a hub disc, the rim's lip, the sidewall and the
// tread, outlined as (x, radius) points from the right hub round to the left one.
Mesh BuildWheel()
{
    struct Profile
    {
        double x, r;
        bool rim;
    };
    // Points 0–2 and 7–9 are rim, 3–6 tyre. A profile segment is rim only if both ends are, so
    // segments 2–6, from one rim lip at r = 0.22 over the tread to the other, use the tyre
    // material.
    static const Profile kProfile[] = {
        {0.09, 0.0, true},    {0.09, 0.21, true},           {0.11, 0.22, true},
        {0.12, 0.29, false},  {0.105, kWheelRadius, false}, {-0.105, kWheelRadius, false},
        {-0.12, 0.29, false}, {-0.11, 0.22, true},          {-0.09, 0.21, true},
        {-0.09, 0.0, true},
    };
    const int points = int(sizeof(kProfile) / sizeof(kProfile[0]));
    const int segments = 24;
    Mesh m;
    // Tread u goes once round; v runs across the tyre. Rims are mapped flat on their face.
    double along[points];
    along[0] = 0.0;
    for (int k = 1; k < points; ++k) {
        const double dx = kProfile[k].x - kProfile[k - 1].x;
        const double dr = kProfile[k].r - kProfile[k - 1].r;
        along[k] = along[k - 1] + std::sqrt(dx * dx + dr * dr);
    }
    auto vertex = [&](int k, int s, bool rim) {
        // s runs up to 24, so the seam's last column gets u = 1 at the same position as s = 0.
        const double a = 2.0 * kPi * s / segments;
        const Profile& p = kProfile[k];
        const Vec3 pos = {p.x, p.r * Cos(a), p.r * Sin(a)};
        if (rim)
            return MeshVertex{pos, 0.5 + p.r * Cos(a) / 0.44, 0.5 + p.r * Sin(a) / 0.44};
        // Tyre v is measured from point 2 and scaled by the length to point 7, running from 0 at
        // one rim lip to 1 at the other.
        return MeshVertex{pos, double(s) / segments, (along[k] - along[2]) / (along[7] - along[2])};
    };
    for (int k = 0; k + 1 < points; ++k) {
        const Profile& p0 = kProfile[k];
        const Profile& p1 = kProfile[k + 1];
        const bool rim = p0.rim && p1.rim;
        // Outward in the (x, r) plane: the side of the segment away from the wheel's inside.
        const double ex = p1.x - p0.x;
        const double er = p1.r - p0.r;
        double nx = er;
        double nr = -ex;
        const double mx = (p0.x + p1.x) * 0.5;
        const double mr = (p0.r + p1.r) * 0.5;
        // The normal is flipped if it points toward x = 0, r = 0.15, inside the section. For the
        // tread from (0.105, 0.33) to (-0.105, 0.33) it is (0, 0.21), and its dot with the
        // midpoint offset (0, 0.18) is positive, so it stays outward.
        if (nx * mx + nr * (mr - 0.15) < 0.0) {
            nx = -nx;
            nr = -nr;
        }
        for (int s = 0; s < segments; ++s) {
            const double mid = 2.0 * kPi * (s + 0.5) / segments;
            // The 2D normal is swept round the x axis at this column's middle angle.
            const Vec3 outward = {nx, nr * Cos(mid), nr * Sin(mid)};
            const MeshVertex v00 = vertex(k, s, rim), v01 = vertex(k, s + 1, rim);
            const MeshVertex v10 = vertex(k + 1, s, rim), v11 = vertex(k + 1, s + 1, rim);
            const uint16_t smoothing = rim ? 1 : 2;
            const int material = rim ? kRim : kTyre;
            // Profile segments 0 and 8 touch the axis. A quad there would have two coincident
            // corners, so a triangle is used instead.
            if (p0.r == 0.0 || p1.r == 0.0) {
                // The hub: one triangle per segment.
                const MeshVertex& centre = p0.r == 0.0 ? v00 : v10;
                const int c = m.AddVertex(centre.p, centre.u, centre.v);
                const MeshVertex& e0 = p0.r == 0.0 ? v10 : v00;
                const MeshVertex& e1 = p0.r == 0.0 ? v11 : v01;
                const int a0 = m.AddVertex(e0.p, e0.u, e0.v);
                const int a1 = m.AddVertex(e1.p, e1.u, e1.v);
                m.AddTriangleFacing(c, a0, a1, outward, material, smoothing);
                continue;
            }
            const int a = m.AddVertex(v00.p, v00.u, v00.v);
            const int b = m.AddVertex(v10.p, v10.u, v10.v);
            const int c = m.AddVertex(v11.p, v11.u, v11.v);
            const int d = m.AddVertex(v01.p, v01.u, v01.v);
            m.AddQuadFacing(a, b, c, d, outward, material, smoothing);
        }
    }
    return m;
}

// A helmet: a sphere about the origin, checkered.
Mesh BuildHelmet(double radius)
{
    Mesh m;
    const int around = 16;
    const int rings = 10;
    m.AddGrid(
        around, rings,
        [&](int i, int j) {
            const double theta = 2.0 * kPi * i / around;
            const double phi = kPi * j / rings;
            const Vec3 p = {radius * Sin(phi) * Cos(theta), radius * Cos(phi),
                            radius * Sin(phi) * Sin(theta)};
            return MeshVertex{p, double(i) / around, double(j) / rings};
        },
        [&](int i, int j) {
            // The direction is taken at the cell's half-step centre, which stays nonzero in the
            // pole rows where corners coincide at phi = 0 or π.
            const double theta = 2.0 * kPi * (i + 0.5) / around;
            const double phi = kPi * (j + 0.5) / rings;
            return Vec3{Sin(phi) * Cos(theta), Cos(phi), Sin(phi) * Sin(theta)};
        },
        [](int, int) { return kHelmet; }, 1);
    return m;
}

// [SECTION] The record

struct CarParts
{
    ts_actor* car;
    std::vector<ts_actor*> children; // in child-list order
    // These are indices into the bonnet mesh's vertices, written into the bonnet's crush entry as
    // its hinge points.
    int bonnetHinges[3];
};

// Failures are gathered in fill as the record is filled. They are checked once at the end, and the
// record is dropped unless fill.Ok().
std::unique_ptr<CDataObject> BuildRecord(const CarParts& parts, RecordFiller& fill)
{
    auto record = std::make_unique<CCarData>();
    CDataObject* mechanics = fill.Sub(record.get(), "Mechanics data");
    // This fails the fill with that message unless the sub-object exists and FromActor on the car
    // returns 1.
    fill.Expect(mechanics != nullptr && mechanics->FromActor(parts.car) == 1,
                "the mechanics take nothing from the car");
    fill.Float(mechanics, "Brake multiplier", 1.0f)
        .Float(mechanics, "Braking strength multiplier", 1.15f)
        .Integer(mechanics, "Number of gears", 6)
        .Float(mechanics, "Top gear red line speed", 220.0f)
        .Float(mechanics, "Top gear acceleration", 4.5f);

    CDataObject* root = fill.Sub(mechanics, "Root part");
    fill.Expect(root != nullptr && root->FromActor(parts.car) == 1,
                "the root part takes nothing from the car");
    fill.Float(root, "Downforce-to-weight balance speed", 60.0f);

    CDataObject* masterCrush = fill.Sub(record.get(), "Master-crush data");
    std::vector<ts_actor*> crushActors = {parts.car};
    // Children arrive as the two front pivots, the two rear wheels, then bonnet, bumper and
    // driver, so wheel entries come out FL, FR, RL, RR.
    for (ts_actor* child : parts.children) {
        const std::string name = child->identifier != nullptr ? child->identifier : "";
        // Characters 2–6 follow the corner prefix: FLPIVOT.ACT gives PIVOT, while BONNET.ACT gives
        // NNET. and becomes a crush actor. Front wheel actors hang under their pivots and are not
        // among the children, so each front wheel is entered once, through its pivot.
        const std::string kind = name.size() >= 7 ? name.substr(2, 5) : std::string();
        if (kind != "WHEEL" && kind != "PIVOT") {
            crushActors.push_back(child);
            continue;
        }
        const bool pivot = kind == "PIVOT";
        CDataObject* wheel = fill.Add(root, "Wheels");
        // Row 3 of the matrix is the translation; for pivots and rear wheels alike this is the
        // wheel centre set in MakeCarSet.
        const ts_matrix34& m = child->t.t.mat;
        // Pivots are steerable and not driven; rear wheels are driven and not steerable.
        fill.Text(wheel, "Identifier", name)
            .Text(wheel, "Actor", name)
            .Vector(wheel, "Position", {m.m[3][0], m.m[3][1], m.m[3][2]})
            .Flags(wheel, "Steerable flags", pivot ? 1u : 0u)
            .Flags(wheel, "Driven flags", pivot ? 0u : 1u)
            .Float(wheel, "Suspension give", pivot ? 0.02f : 0.025f)
            .Float(wheel, "Damping factor", 1.2f)
            .Float(wheel, "Fractional reduction in friction when slipping", 0.9f)
            .Float(wheel, "Rolling resistance", 0.04f);
    }

    // Collision shapes: the box of the whole car and the cabin as a closed point cloud.
    ts_bounds3 box;
    TsActorToBounds(&box, parts.car);
    CDataObject* shape = fill.Add(root, "Bounding shapes");
    fill.Text(shape, "Type", "box")
        .Vector(shape, "Minimal corner", {box.min.v[0], box.min.v[1], box.min.v[2]})
        .Vector(shape, "Maximal corner", {box.max.v[0], box.max.v[1], box.max.v[2]});
    CDataObject* cabin = fill.Add(root, "Bounding shapes");
    // These are the cabin's eight corners: the belt at y = 0.96, x = ±0.85, from z = -1.4 to 0.9,
    // and the roof at 1.32, x = ±0.66, from z = -0.9 to 0.35, matching HalfSection and TopAt.
    fill.Text(cabin, "Type", "polyhedron")
        .VectorArray(cabin, "Points",
                     {{-0.85, 0.96, -1.4},
                      {0.85, 0.96, -1.4},
                      {-0.85, 0.96, 0.9},
                      {0.85, 0.96, 0.9},
                      {-0.66, 1.32, -0.9},
                      {0.66, 1.32, -0.9},
                      {-0.66, 1.32, 0.35},
                      {0.66, 1.32, 0.35}});

    // There are two crush zones, nose then tail. Both span the upper width (±0.88) from the
    // underside to the belt. The nose reaches z = 2.12, just past the grille, and the tail reaches
    // -2.22, the back of the bumper.
    fill.FloatArray(masterCrush, "X mins", {-0.88f, -0.88f})
        .FloatArray(masterCrush, "X maxs", {0.88f, 0.88f})
        .FloatArray(masterCrush, "Y mins", {0.18f, 0.18f})
        .FloatArray(masterCrush, "Y maxs", {0.96f, 0.96f})
        .FloatArray(masterCrush, "Z mins", {1.2f, -2.22f})
        .FloatArray(masterCrush, "Z maxs", {2.12f, -1.3f})
        .Float(masterCrush, "Bendability factor", 0.8f)
        .Float(masterCrush, "Bend point Z min", -0.3f)
        .Float(masterCrush, "Bend point Z max", 0.4f)
        .Float(masterCrush, "Snappability factor", 0.6f)
        .Float(masterCrush, "Y split position", float(kFenderLine))
        .Vector(masterCrush, "Driver position", kDriver);

    // The car comes first, then bonnet, bumper and driver in child order.
    for (ts_actor* actor : crushActors) {
        const std::string name = actor->identifier != nullptr ? actor->identifier : "";
        CDataObject* crush = fill.Add(masterCrush, "Crush data");
        fill.Text(crush, "Actor", name);
        if (actor == parts.car) {
            // The windows crack, then break.
            CDataObject* smash = fill.Add(crush, "Smash data");
            fill.Text(smash, "Material", "glass").Text(smash, "Intact pixelmap", "glass");
            CDataObject* cracked = fill.Add(smash, "Smash levels");
            // Cracking happens at 0.25 with the glasscrk pixelmap that MakeCarSet writes; breaking
            // happens at 0.6 with no pixelmap.
            fill.Float(cracked, "Trigger threshold", 0.25f)
                .Flags(cracked, "Flags", 1u)
                .TextArray(cracked, "Pixelmaps", {"glasscrk"});
            CDataObject* broken = fill.Add(smash, "Smash levels");
            fill.Float(broken, "Trigger threshold", 0.6f).Flags(broken, "Flags", 0u);
        } else if (name == "BONNET.ACT") {
            fill.Text(crush, "Softness", "soft")
                .Text(crush, "Crush type", "flap")
                .Integer(crush, "Hinge point 0", parts.bonnetHinges[0])
                .Integer(crush, "Hinge point 1", parts.bonnetHinges[1])
                .Integer(crush, "Hinge point 2", parts.bonnetHinges[2])
                .Text(crush, "Zub-o-flap?", "1")
                .Text(crush, "Ease of flap", "easy");
        } else if (name == "BUMPER.ACT") {
            fill.Text(crush, "Softness", "hard")
                .Text(crush, "Crush type", "detach")
                .Text(crush, "Ease of detachment", "difficult")
                .Text(crush, "Type", "fully_detach");
        } else {
            // The only child left here is the driver.
            fill.Text(crush, "Softness", "very_hard");
        }
    }
    return fill.Ok() ? std::move(record) : nullptr;
}

} // namespace

// [SECTION] The set

bool MakeCarSet(Output& out, SetSummary& summary)
{
    summary.name = "car";
    const std::string folder = "car/";

    // Textures: 8-bit, each with the palette nested, drawn through one shade table.
    ts_pixelmap* palette = MakePalettePixelmap("palette");
    ts_pixelmap* shade = MakeShadeTable(palette, 64, "shade.tab");
    struct Texture
    {
        const char* name;
        RgbImage image;
    };
    // maps follows this order: 0 livery, 1 tyre, 2 rim, 3 helmet, 4 glass, 5 glasscrk. The
    // materials pick by these indices, and glasscrk is used only by name in the car's smash
    // levels.
    const Texture textures[] = {
        {"livery", LiveryImage(128, 128)},
        {"tyre", TyreImage(64, 64)},
        {"rim", RimImage(64, 64)},
        {"helmet", CheckerImage(64, 64, 8, {28, 56, 180}, {236, 236, 236})},
        {"glass", WindowImage(64, 64, false, false)},
        {"glasscrk", WindowImage(64, 64, true, false)},
    };
    std::vector<ts_pixelmap*> maps;
    // Each texture is written to its own .pix file under car/.
    for (const Texture& t : textures) {
        ts_pixelmap* pm = MakeIndexedPixelmap(t.image, t.name, palette);
        if (pm == nullptr)
            return out.Fail(std::string("cannot make the texture ") + t.name);
        maps.push_back(pm);
        if (!WritePixelmaps(out, summary, folder + t.name + ".pix", {pm}))
            return false;
    }
    if (palette == nullptr || shade == nullptr ||
        !WritePixelmaps(out, summary, folder + "shade.tab", {shade}) ||
        !WritePixelmaps(out, summary, folder + "car.pal", {palette}))
        return out.Fail("cannot write the car's palette and shade table");

    // Trim and both lamps carry no texture and no shade table; the other materials use a map from
    // above and the shared shade table.
    const std::vector<ts_material*> materials = {
        NewMaterial({"paint", 0xBE1A1A, 0.25f, 0.7f, 0.5f, 24.0f,
                     TS_MATF_LIGHT | TS_MATF_SMOOTH | TS_MATF_PERSPECTIVE, maps[0], shade}),
        NewMaterial({"glass", 0x283848, 0.25f, 0.5f, 0.75f, 48.0f,
                     TS_MATF_LIGHT | TS_MATF_SMOOTH | TS_MATF_PERSPECTIVE, maps[4], shade}),
        NewMaterial(
            {"trim", 0x202022, 0.25f, 0.75f, 0.25f, 16.0f, TS_MATF_LIGHT, nullptr, nullptr}),
        NewMaterial({"lamp", 0xF4F0D8, 0.75f, 0.25f, 0.5f, 32.0f, TS_MATF_LIGHT, nullptr, nullptr}),
        NewMaterial(
            {"taillamp", 0xD01818, 0.75f, 0.25f, 0.5f, 32.0f, TS_MATF_LIGHT, nullptr, nullptr}),
        NewMaterial({"tyre", 0x222224, 0.25f, 0.75f, 0.0f, 20.0f,
                     TS_MATF_LIGHT | TS_MATF_SMOOTH | TS_MATF_PERSPECTIVE, maps[1], shade}),
        NewMaterial({"rim", 0xC0C2C8, 0.25f, 0.75f, 0.5f, 24.0f,
                     TS_MATF_LIGHT | TS_MATF_PERSPECTIVE, maps[2], shade}),
        NewMaterial({"helmet", 0x1C38B4, 0.25f, 0.75f, 0.5f, 24.0f,
                     TS_MATF_LIGHT | TS_MATF_SMOOTH | TS_MATF_PERSPECTIVE, maps[3], shade}),
    };
    for (ts_material* m : materials)
        if (m == nullptr)
            return out.Fail("cannot make the car's materials");

    BodyMeshes body = BuildBody();
    ts_model* bodyModel = BuildModel(body.body, "CAR.DAT", materials);
    ts_model* bonnetModel = BuildModel(body.bonnet, "BONNET.DAT", materials);
    ts_model* bumperModel = BuildModel(BuildBumper(), "BUMPER.DAT", materials);
    ts_model* helmetModel = BuildModel(BuildHelmet(0.14), "DRIVER.DAT", materials);
    // One wheel mesh is built into four models, one per corner name.
    const Mesh wheel = BuildWheel();
    static const char* const kCorners[] = {"FL", "FR", "RL", "RR"};
    ts_model* wheelModels[4];
    for (int i = 0; i < 4; ++i)
        wheelModels[i] = BuildModel(wheel, std::string(kCorners[i]) + "WHEEL.DAT", materials);
    if (bodyModel == nullptr || bonnetModel == nullptr || bumperModel == nullptr ||
        helmetModel == nullptr || wheelModels[0] == nullptr || wheelModels[1] == nullptr ||
        wheelModels[2] == nullptr || wheelModels[3] == nullptr)
        return out.Fail("cannot make the car's models");

    ts_actor* car = NewActor(TS_ACTOR_MODEL, "CAR.ACT", bodyModel, nullptr);
    std::vector<ts_actor*> children;
    for (int i = 0; i < 4; ++i) {
        // Even i (FL, RL) go to +x, the car's left; i < 2 are the front wheels at +z.
        const double x = (i % 2 == 0) ? kWheelX : -kWheelX;
        const double z = i < 2 ? kWheelZ : -kWheelZ;
        const Vec3 centre = {x, kWheelRadius, z};
        // Front wheels sit at their pivot's origin, and the pivot carries the centre; rear wheels
        // carry the centre themselves.
        ts_actor* w = NewActor(TS_ACTOR_MODEL, std::string(kCorners[i]) + "WHEEL.ACT",
                               wheelModels[i], nullptr, i < 2 ? Vec3{} : centre);
        if (i < 2) {
            ts_actor* pivot = NewActor(TS_ACTOR_NONE, std::string(kCorners[i]) + "PIVOT.ACT",
                                       nullptr, nullptr, centre);
            TsActorAdd(pivot, w);
            children.push_back(pivot);
        } else {
            children.push_back(w);
        }
    }
    // Bonnet and bumper meshes are already in car coordinates, so their actors stay at the
    // identity. The helmet mesh is centred on its origin and moved to kDriver.
    children.push_back(NewActor(TS_ACTOR_MODEL, "BONNET.ACT", bonnetModel, nullptr));
    children.push_back(NewActor(TS_ACTOR_MODEL, "BUMPER.ACT", bumperModel, nullptr));
    children.push_back(NewActor(TS_ACTOR_MODEL, "DRIVER.ACT", helmetModel, nullptr, kDriver));
    // BuildRecord walks this child order for its wheel and crush entries.
    AddChildren(car, children);

    RecordFiller fill;
    CarParts parts = {
        car, children, {body.bonnetHinges[0], body.bonnetHinges[1], body.bonnetHinges[2]}};
    std::unique_ptr<CDataObject> record = BuildRecord(parts, fill);
    // fill.Failure() carries the message of the step that failed.
    if (record == nullptr)
        return out.Fail("cannot fill the car record: " + fill.Failure());

    FileSetNames names = {"car", "car", false};
    return WriteFileSet(out, summary, names, FileSetForms{}, car, record.get());
}

} // namespace samples
