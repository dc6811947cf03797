// The sample ped: a low-polygon standing figure in one model, shaped round the default biped of
// the character tools (a new biped fits it without moving a joint), textured from a TIFF in the
// set's "tiffrgb" folder, and its "Ped" record. Its engine files are in text form.
//
// The figure is about ten units tall, as the biped is: pelvis at (0, 5, 0), head top at
// (0, 10, 0), legs and arms spread as the biped's joints are. Each limb is a tapered tube with
// rounded ends along its bone; the torso is a loft of ellipses; the head an ellipsoid.
#include "tools/make-samples/Sets.h"

#include "app/gamedata/PedData.h"
#include "app/gamedata/PedPartData.h"
#include "tools/make-samples/Mesh.h"
#include "tools/make-samples/Textures.h"

#include <memory>

namespace samples {

namespace {

constexpr double kTextureHeight = 10.5; // figure height the texture's bands are laid out on

// Texture coordinates: u round the part (the right half of the texture for arms), v by height.
double BandV(double y)
{
    return Clamp(y / kTextureHeight, 0.0, 0.999);
}

// A tube from a (radius ra) to b (radius rb) with hemispherical ends; sides round it.
void AddLimb(Mesh& m, Vec3 a, Vec3 b, double ra, double rb, bool arm)
{
    const int sides = 10;
    const Vec3 axis = Normalised(b - a);
    // Perpendiculars: the limbs lie in the x-y plane, so z is never along the axis.
    const Vec3 e1 = Normalised(Cross(axis, {0.0, 0.0, 1.0}));
    const Vec3 e2 = Cross(e1, axis);
    // Rings: (position along the axis from a, radius), the end caps as quarter circles.
    std::vector<std::pair<double, double>> rings;
    const double length = Length(b - a);
    const int capRings = 3;
    for (int k = 0; k <= capRings; ++k) {
        const double t = kPi / 2.0 * k / capRings;
        rings.push_back({-ra * Cos(t), ra * Sin(t)});
    }
    const int along = std::max(2, int(std::floor(length / 0.5 + 0.5)));
    for (int k = 1; k < along; ++k) {
        const double f = double(k) / along;
        rings.push_back({length * f, Lerp(ra, rb, f)});
    }
    for (int k = capRings; k >= 0; --k) {
        const double t = kPi / 2.0 * k / capRings;
        rings.push_back({length + rb * Cos(t), rb * Sin(t)});
    }
    const double uBase = arm ? 0.5 : 0.0;
    m.AddGrid(
        sides, int(rings.size()) - 1,
        [&](int i, int j) {
            const double angle = 2.0 * kPi * i / sides;
            const auto& [s, r] = rings[size_t(j)];
            const Vec3 p = a + axis * s + e1 * (r * Cos(angle)) + e2 * (r * Sin(angle));
            return MeshVertex{p, uBase + 0.5 * i / sides, BandV(p.y)};
        },
        [&](int i, int j) {
            const double angle = 2.0 * kPi * (i + 0.5) / sides;
            const double s = (rings[size_t(j)].first + rings[size_t(j) + 1].first) / 2.0;
            const Vec3 radial = e1 * Cos(angle) + e2 * Sin(angle);
            // Out of the caps along the axis, elsewhere out from it.
            if (s < 0.0)
                return radial - axis;
            if (s > length)
                return radial + axis;
            return radial;
        },
        [](int, int) { return 0; }, 1);
}

// The torso: ellipses across x (half width) and z (half depth) at heights up the body, closed
// at the top and the bottom.
void AddTorso(Mesh& m)
{
    struct Ring
    {
        double y, halfWidth, halfDepth;
    };
    static const Ring kRings[] = {
        {4.35, 0.0, 0.0},   {4.4, 0.8, 0.45},  {4.7, 1.3, 0.62},  {5.2, 1.4, 0.66},
        {5.8, 1.15, 0.58},  {6.3, 1.05, 0.55}, {6.9, 1.25, 0.62}, {7.5, 1.45, 0.66},
        {7.95, 1.55, 0.62}, {8.2, 1.2, 0.5},   {8.35, 0.5, 0.35}, {8.4, 0.0, 0.0},
    };
    const int rings = int(sizeof(kRings) / sizeof(kRings[0]));
    const int sides = 16;
    m.AddGrid(
        sides, rings - 1,
        [&](int i, int j) {
            const double angle = 2.0 * kPi * i / sides;
            const Ring& r = kRings[j];
            const Vec3 p = {r.halfWidth * Cos(angle), r.y, r.halfDepth * Sin(angle)};
            return MeshVertex{p, 0.5 * i / sides, BandV(p.y)};
        },
        [&](int i, int j) {
            const double angle = 2.0 * kPi * (i + 0.5) / sides;
            const double up = j == 0 ? -1.0 : (j == rings - 2 ? 1.0 : 0.0);
            return Vec3{Cos(angle), up, Sin(angle)};
        },
        [](int, int) { return 0; }, 1);
}

void AddHead(Mesh& m)
{
    const Vec3 centre = {0.0, 9.45, 0.05};
    const double rx = 0.55, ry = 0.62, rz = 0.6;
    const int around = 14;
    const int rings = 10;
    m.AddGrid(
        around, rings,
        [&](int i, int j) {
            const double theta = 2.0 * kPi * i / around;
            const double phi = kPi * j / rings;
            const Vec3 p = {centre.x + rx * Sin(phi) * Cos(theta), centre.y + ry * Cos(phi),
                            centre.z + rz * Sin(phi) * Sin(theta)};
            return MeshVertex{p, 0.5 * i / around, BandV(p.y)};
        },
        [&](int i, int j) {
            const double theta = 2.0 * kPi * (i + 0.5) / around;
            const double phi = kPi * (j + 0.5) / rings;
            return Vec3{Sin(phi) * Cos(theta), Cos(phi), Sin(phi) * Sin(theta)};
        },
        [](int, int) { return 0; }, 1);
}

Mesh BuildFigure()
{
    Mesh m;
    AddTorso(m);
    AddHead(m);
    AddLimb(m, {0.0, 8.2, 0.0}, {0.0, 9.0, 0.0}, 0.32, 0.3, false); // neck
    for (double side : {-1.0, 1.0}) {
        // Legs: hip to knee to ankle, and the foot out to the toe.
        AddLimb(m, {side * 1.0, 5.0, 0.0}, {side * 2.0, 3.0, 0.0}, 0.5, 0.38, false);
        AddLimb(m, {side * 2.0, 3.0, 0.0}, {side * 2.0, 1.0, 0.0}, 0.38, 0.26, false);
        AddLimb(m, {side * 2.0, 0.8, 0.0}, {side * 3.0, 0.75, 0.0}, 0.3, 0.2, false);
        // Arms: collar to shoulder, shoulder to elbow to wrist, and the hand out to the fingers.
        AddLimb(m, {side * 1.2, 8.0, 0.0}, {side * 2.0, 8.0, 0.0}, 0.4, 0.34, true);
        AddLimb(m, {side * 2.0, 8.0, 0.0}, {side * 3.0, 6.0, 0.0}, 0.34, 0.27, true);
        AddLimb(m, {side * 3.0, 6.0, 0.0}, {side * 3.0, 5.0, 0.0}, 0.27, 0.21, true);
        AddLimb(m, {side * 3.0, 5.0, 0.0}, {side * 3.92, 4.08, 0.0}, 0.22, 0.12, true);
    }
    return m;
}

// The ped record's parts: the spine carries the whole figure; every other bone names the model
// that slicing the figure by a new biped makes for it, with the bone's start and end joints.
struct Part
{
    const char* bone;
    const char* model;
    Vec3 from, to;
};
const Part kParts[] = {
    {"Bip01 Spine", "PED.DAT", {}, {}},
    {"Bip01 Head", "Head", {0, 9, 0}, {0, 10, 0}},
    {"Bip01 L Leg", "Left Upper Leg", {1, 5, 0}, {2, 3, 0}},
    {"Bip01 L Leg1", "Left Lower Leg", {2, 3, 0}, {2, 1, 0}},
    {"Bip01 R Leg", "Right Upper Leg", {-1, 5, 0}, {-2, 3, 0}},
    {"Bip01 R Leg1", "Right Lower Leg", {-2, 3, 0}, {-2, 1, 0}},
    {"Bip01 L Arm1", "Left Upper Arm", {2, 8, 0}, {3, 6, 0}},
    {"Bip01 L Arm2", "Left Lower Arm", {3, 6, 0}, {3, 5, 0}},
    {"Bip01 R Arm1", "Right Upper Arm", {-2, 8, 0}, {-3, 6, 0}},
    {"Bip01 R Arm2", "Right Lower Arm", {-3, 6, 0}, {-3, 5, 0}},
};

} // namespace

bool MakePedSet(Output& out, SetSummary& summary)
{
    summary.name = "ped";

    // The texture as a TIFF for the converted-texture path, with its palette file; the material
    // refers to it by name.
    const RgbImage skin = PedSkinImage(128, 128);
    const std::string tiff = "ped/tiffrgb/pedskin.tif";
    const std::string tiffPath = out.Path(tiff);
    if (tiffPath.empty() || !WriteTiff(tiffPath, skin))
        return out.Fail("cannot write " + tiff);
    out.Wrote(summary, tiff);
    ++summary.tiffs;
    const std::string palette = "ped/palette/default.act";
    const std::string palettePath = out.Path(palette);
    if (palettePath.empty() || !WriteRawPalette(palettePath))
        return out.Fail("cannot write " + palette);
    out.Wrote(summary, palette);

    ts_pixelmap* map = MakeRgb565Pixelmap(skin, "pedskin");
    MaterialSettings settings;
    settings.name = "pedskin";
    settings.flags = TS_MATF_LIGHT | TS_MATF_SMOOTH | TS_MATF_PERSPECTIVE;
    settings.colourMap = map;
    ts_material* material = NewMaterial(settings);
    if (map == nullptr || material == nullptr)
        return out.Fail("cannot make the ped's material");

    const Mesh figure = BuildFigure();
    ts_model* model = BuildModel(figure, "PED.DAT", {material});
    if (model == nullptr)
        return out.Fail("cannot make the ped's model");
    ts_actor* ped = NewActor(TS_ACTOR_MODEL, "PED.ACT", model, nullptr);

    RecordFiller fill;
    auto record = std::make_unique<CPedData>();
    for (const Part& part : kParts) {
        CDataObject* entry = fill.Add(record.get(), "Parts");
        fill.Text(entry, "Bone name", part.bone).Text(entry, "Model name", part.model);
        if (std::string(part.bone) != CPedPartData::kSpineBone)
            fill.Vector(entry, "Vec1", part.from).Vector(entry, "Vec2", part.to);
    }
    const ts_bounds3& box = model->bounds;
    const Vec3 lo = {box.min.v[0], box.min.v[1], box.min.v[2]};
    const Vec3 hi = {box.max.v[0], box.max.v[1], box.max.v[2]};
    fill.Vector(record.get(), "Simple bounds min", lo)
        .Vector(record.get(), "Simple bounds max", hi)
        .Vector(record.get(), "Simple centre", (lo + hi) * 0.5);
    if (!fill.Ok())
        return out.Fail("cannot fill the ped record: " + fill.Failure());

    FileSetForms forms;
    forms.materials = TS_FS_MODE_TEXT;
    forms.models = TS_FS_MODE_TEXT;
    forms.actors = TS_FS_MODE_TEXT;
    return WriteFileSet(out, summary, {"ped", "ped", false}, forms, ped, record.get());
}

} // namespace samples
