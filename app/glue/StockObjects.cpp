// Stock models, stock materials, model copies, centring and the shade table.
//
// The stock geometry is kept as tables: boxes sized by the caller hold the sign of each half size
// (-1, 0 or 1), fixed shapes their co-ordinates.
#include "app/glue/StockObjects.h"

#include "app/glue/GlueState.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/ModelTransforms.h"
#include "app/glue/RegistryQueries.h"
#include "app/glue/RenderEngineQueries.h"

#include <cstring>

// [SECTION] Stock model tables

namespace {

// A corner given by signs only: signed_box multiplies each by the matching half size, so a 0 keeps
// a plane's corner on its axis.
struct SignedCorner
{
    int8_t x, y, z;
};

// A corner at fixed co-ordinates, used as it stands by fixed_shape whatever size the caller asks
// for.
struct Corner
{
    float x, y, z;
};

// The three corner numbers of one face, in the order its vertices take them; that order sets the
// winding and which edge is v0 to v1, the edge the hide flags name.
struct FaceCorners
{
    uint16_t a, b, c;
};

// Kind 3: the four diagonals of the box through its centre.
constexpr SignedCorner kPointCorners[] = {{-1, 1, 1},  {1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                                          {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
// Each face lists two opposite corners of the box first, e.g. face {0, 7, 2} runs from (-1, 1, 1)
// to (1, -1, -1); the third corner only gives the triangle an area.
constexpr FaceCorners kPointFaces[] = {{0, 7, 2}, {4, 3, 6}, {2, 5, 7}, {6, 1, 3}};
// Only the side from corner 0 to corner 1 is drawn.
constexpr uint8_t kPointFaceFlags = TS_FACEF_COULD_HIDE_V1V2 | TS_FACEF_COULD_HIDE_V2V0;

// Kind 4: a 2 x 2 x 2 cube with map co-ordinates; faces 12-23 are faces 0-11 turned inside.
struct MappedCorner
{
    // u and v are the map co-ordinates given to the vertex, before any map scale is applied.
    float x, y, z, u, v;
};
// Corners 8-11 repeat the positions of corners 0, 4, 1 and 5 with other map co-ordinates, so the
// two sides that use them get their own mapping.
constexpr MappedCorner kCubicVolumeCorners[] = {
    {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}, {-1, 1, -1, 0, 1},  {1, 1, -1, 1, 1},
    {1, -1, 1, 1, 1},  {-1, -1, 1, 0, 1},  {-1, 1, 1, 0, 0},   {1, 1, 1, 1, 0},
    {1, -1, -1, 0, 1}, {1, -1, 1, 0, 0},   {-1, -1, -1, 1, 1}, {-1, -1, 1, 1, 0}};
constexpr FaceCorners kCubicVolumeFaces[] = {{0, 3, 1}, {1, 3, 2}, {3, 7, 2},  {2, 7, 6},
                                             {6, 7, 4}, {6, 4, 5}, {0, 5, 4},  {1, 5, 0},
                                             {9, 7, 8}, {8, 7, 3}, {11, 2, 6}, {11, 10, 2}};

// Kinds 5, 6, 7: two-sided squares through the origin.
constexpr SignedCorner kXPlaneCorners[] = {{0, 1, -1}, {0, -1, -1}, {0, -1, 1}, {0, 1, 1}};
constexpr SignedCorner kYPlaneCorners[] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
constexpr SignedCorner kZPlaneCorners[] = {{1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}};
// The first two faces face one way in green, the last two the other way in blue.
constexpr FaceCorners kPlaneFaces[] = {{0, 3, 2}, {1, 0, 2}, {2, 3, 0}, {1, 2, 0}};

// Kind 8: the 2 x 2 x 2 cube, four corners of its own per side, facing in.
constexpr Corner kInvertedCuboidCorners[] = {
    {-1, 1, 1},  {1, 1, 1},  {1, -1, 1},   {-1, -1, 1},  {1, 1, 1},    {1, 1, -1},
    {1, -1, -1}, {1, -1, 1}, {1, 1, -1},   {-1, 1, -1},  {-1, -1, -1}, {1, -1, -1},
    {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1},  {-1, -1, -1}, {-1, 1, -1},  {1, 1, -1},
    {1, 1, 1},   {-1, 1, 1}, {-1, -1, -1}, {1, -1, -1},  {1, -1, 1},   {-1, -1, 1}};
// Each side's two faces use only that side's four corners, e.g. faces 0 and 1 use corners 0-3,
// which all lie on z = 1.
constexpr FaceCorners kInvertedCuboidFaces[] = {
    {0, 1, 3},    {1, 2, 3},    {4, 5, 7},    {7, 5, 6},    {8, 9, 11},   {10, 11, 9},
    {12, 13, 15}, {13, 14, 15}, {16, 17, 19}, {17, 18, 19}, {20, 23, 21}, {21, 23, 22}};

// Kind 9: the corner brackets of the unit cube, arms 0.25 long.
constexpr Corner kObjectHighlightCorners[] = {
    {-0.5f, 0.5f, -0.5f},   {-0.5f, 0.5f, -0.25f},  {-0.5f, 0.5f, 0.25f},  {-0.5f, 0.5f, 0.5f},
    {-0.25f, 0.5f, 0.5f},   {0.25f, 0.5f, 0.5f},    {0.5f, 0.5f, 0.5f},    {0.5f, 0.5f, 0.25f},
    {0.5f, 0.5f, -0.25f},   {0.5f, 0.5f, -0.5f},    {0.25f, 0.5f, -0.5f},  {-0.25f, 0.5f, -0.5f},
    {-0.5f, 0.25f, -0.5f},  {-0.5f, 0.25f, 0.5f},   {0.5f, 0.25f, 0.5f},   {0.5f, 0.25f, -0.5f},
    {-0.5f, -0.25f, -0.5f}, {-0.5f, -0.25f, 0.5f},  {0.5f, -0.25f, 0.5f},  {0.5f, -0.25f, -0.5f},
    {-0.5f, -0.5f, -0.5f},  {-0.5f, -0.5f, -0.25f}, {-0.5f, -0.5f, 0.25f}, {-0.5f, -0.5f, 0.5f},
    {-0.25f, -0.5f, 0.5f},  {0.25f, -0.5f, 0.5f},   {0.5f, -0.5f, 0.5f},   {0.5f, -0.5f, 0.25f},
    {0.5f, -0.5f, -0.25f},  {0.5f, -0.5f, -0.5f},   {0.25f, -0.5f, -0.5f}, {-0.25f, -0.5f, -0.5f}};
// With v0 to v1 hidden, each face draws two arms meeting at a box corner: {1, 11, 0} draws 11 to 0
// and 0 to 1, the two arms lying at the corner (-0.5, 0.5, -0.5).
constexpr FaceCorners kObjectHighlightFaces[] = {
    {1, 11, 0},   {4, 2, 3},    {7, 5, 6},    {10, 8, 9},   {12, 11, 0},  {13, 4, 3},
    {5, 14, 6},   {10, 15, 9},  {31, 16, 20}, {24, 17, 23}, {18, 25, 26}, {19, 30, 29},
    {21, 31, 20}, {24, 22, 23}, {27, 25, 26}, {30, 28, 29}};

// Kind 11: a box of the given size; the diagonal of each side is hidden.
constexpr SignedCorner kCuboidCorners[] = {{-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},  {1, 1, -1},
                                           {-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}};
// Each pair covers one side and lists that side's diagonal first, e.g. {1, 3, 0} starts from (-1,
// 1, 1) to (1, 1, -1) on the top, which is the edge left hidden.
constexpr FaceCorners kCuboidFaces[] = {{1, 3, 0}, {3, 1, 2}, {7, 5, 4}, {5, 7, 6},
                                        {0, 5, 1}, {5, 0, 4}, {1, 6, 2}, {6, 1, 5},
                                        {2, 7, 3}, {7, 2, 6}, {3, 4, 0}, {4, 3, 7}};

constexpr uint16_t kStockModelFlags = TS_MODF_UPDATEABLE;
constexpr uint16_t kCubicVolumeFlags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
// What making a point marker does to the shared red material.
constexpr uint32_t kPointMarkerRedFlags = 0x3800;

} // namespace

// A new stock model of the tables: a vertex at place(corner) for each corner, and the faces.
template <class CornerType, size_t NV, size_t NF, class Place>
static ts_model* table_model(const char* name, const CornerType (&corners)[NV],
                             const FaceCorners (&faces)[NF], const Place& place)
{
    // NV and NF come from the table extents, so the model has one vertex per corner and one face
    // per entry; vertex and face fields not set here keep what TsModelAllocate gave them.
    ts_model* m = TsModelAllocate(name, int32_t(NV), int32_t(NF));
    if (m == nullptr)
        return nullptr;
    for (size_t i = 0; i < NV; i++)
        m->vertices[i].p = place(corners[i]);
    for (size_t f = 0; f < NF; f++) {
        m->faces[f].vertices[0] = faces[f].a;
        m->faces[f].vertices[1] = faces[f].b;
        m->faces[f].vertices[2] = faces[f].c;
    }
    m->flags = kStockModelFlags;
    return m;
}

template <size_t NV, size_t NF>
static ts_model* signed_box(const char* name, const SignedCorner (&corners)[NV],
                            const FaceCorners (&faces)[NF], const ts_vector3& half)
{
    // Example: size (2, 4, 6) gives half (1, 2, 3), which turns the sign corner (-1, 1, 1) into
    // (-1, 2, 3).
    return table_model(name, corners, faces, [&half](const SignedCorner& c) {
        return ts_vector3{{c.x * half.v[0], c.y * half.v[1], c.z * half.v[2]}};
    });
}

template <size_t NV, size_t NF>
static ts_model* fixed_shape(const char* name, const Corner (&corners)[NV],
                             const FaceCorners (&faces)[NF])
{
    return table_model(name, corners, faces, [](const Corner& c) {
        return ts_vector3{{c.x, c.y, c.z}};
    });
}

static ts_model* point_marker(const ts_vector3& half)
{
    ts_model* m = signed_box("POINT", kPointCorners, kPointFaces, half);
    if (m == nullptr)
        return nullptr;
    // Shared: every point marker uses the one registered red material, so the flags set below
    // reach every face, in any model, that uses stock red.
    ts_material* red = GetStockMaterial(kStockRed, 1);
    for (int f = 0; f < m->nfaces; f++) {
        m->faces[f].flags = kPointFaceFlags;
        m->faces[f].material = red;
    }
    // The flags of stock red are replaced whole by kPointMarkerRedFlags, and the material is
    // updated after the change so the engine takes the new flags.
    if (red != nullptr) {
        red->flags = kPointMarkerRedFlags;
        TsMaterialUpdate(red, TS_MATU_PRIMITIVE);
    }
    return m;
}

static ts_model* cubic_volume(const float* mapScale)
{
    // kSides is 12, the outside faces; the model is given twice as many faces so that each inside
    // copy sits at kSides + f.
    constexpr size_t kSides = sizeof kCubicVolumeFaces / sizeof kCubicVolumeFaces[0];
    constexpr size_t kCorners = sizeof kCubicVolumeCorners / sizeof kCubicVolumeCorners[0];
    ts_model* m = TsModelAllocate("CUBIC VOLUME", int32_t(kCorners), int32_t(2 * kSides));
    if (m == nullptr)
        return nullptr;
    // Only mapScale[0] is read, and it scales both u and v; e.g. 4 turns corner 0's (1, 0) into
    // (4, 0). Null leaves the table's 0..1 co-ordinates.
    const float scale = mapScale != nullptr ? mapScale[0] : 1.0f;
    for (size_t i = 0; i < kCorners; i++) {
        const MappedCorner& c = kCubicVolumeCorners[i];
        m->vertices[i].p = ts_vector3{{c.x, c.y, c.z}};
        m->vertices[i].map = ts_vector2{{c.u, c.v}};
        if (mapScale != nullptr) {
            m->vertices[i].map.v[0] *= scale;
            m->vertices[i].map.v[1] *= scale;
        }
    }
    ts_material* outside = GetStockMaterial(kStockRedGrid, 1);
    ts_material* inside = GetStockMaterial(kStockYellowGrid, 1);
    for (size_t f = 0; f < kSides; f++) {
        ts_face& out = m->faces[f];
        out.vertices[0] = kCubicVolumeFaces[f].a;
        out.vertices[1] = kCubicVolumeFaces[f].b;
        out.vertices[2] = kCubicVolumeFaces[f].c;
        out.material = outside;
        // The inside face copies the outside face whole, then swaps its first two vertices to
        // reverse the winding: {0, 3, 1} becomes {3, 0, 1}, with the inside grid material.
        ts_face& in = m->faces[kSides + f];
        in = out;
        in.vertices[0] = out.vertices[1];
        in.vertices[1] = out.vertices[0];
        in.material = inside;
    }
    m->flags = kCubicVolumeFlags;
    return m;
}

static ts_model* plane(const char* name, const SignedCorner (&corners)[4], const ts_vector3& half)
{
    // The last two plane faces are the first two with their corners reversed ({0, 3, 2} against
    // {2, 3, 0}), so each side of the square is covered once.
    ts_model* m = signed_box(name, corners, kPlaneFaces, half);
    if (m == nullptr)
        return nullptr;
    ts_material* green = GetStockMaterial(kStockGreen, 1);
    ts_material* blue = GetStockMaterial(kStockBlue, 1);
    m->faces[0].material = green;
    m->faces[1].material = green;
    m->faces[2].material = blue;
    m->faces[3].material = blue;
    return m;
}

static ts_model* with_face_flags(ts_model* m, uint8_t flags)
{
    // Replaces every face's flags with the one value; a null model from a failed allocation passes
    // straight through as null.
    if (m != nullptr)
        for (int f = 0; f < m->nfaces; f++)
            m->faces[f].flags = flags;
    return m;
}

ts_model* CreateStockModel(int32_t kind, const void* unused, const ts_vector3* size,
                           const float* mapScale)
{
    (void)unused;
    // The eagle, light box, camera and sphere return the model held in the glue state itself, not
    // a copy; size and mapScale do not apply to them.
    ts_model* const* loaded = TheGlueState().stockModels;
    // With no size every sized shape spans 1 x 1 x 1; a size of (2, 4, 6) gives the half size (1,
    // 2, 3).
    ts_vector3 half = {{0.5f, 0.5f, 0.5f}};
    if (size != nullptr)
        half = ts_vector3{{size->v[0] / 2, size->v[1] / 2, size->v[2] / 2}};
    switch (kind) {
    case kStockEagle:
        return loaded[size_t(StockModelFile::Eagle)];
    case kStockLightbox:
        return loaded[size_t(StockModelFile::LightBox)];
    case kStockCamera:
        return loaded[size_t(StockModelFile::Camera)];
    case kStockSphere:
        return loaded[size_t(StockModelFile::Sphere)];
    case kStockPoint:
        return point_marker(half);
    // The cubic volume is always 2 x 2 x 2 and takes only mapScale; the inverted cuboid and object
    // highlight are fixed tables too, so size reaches only the point, the planes and the cuboid.
    case kStockCubicVolume:
        return cubic_volume(mapScale);
    case kStockXPlane:
        return plane("X PLANE", kXPlaneCorners, half);
    case kStockYPlane:
        return plane("Y PLANE", kYPlaneCorners, half);
    case kStockZPlane:
        return plane("Z PLANE", kZPlaneCorners, half);
    case kStockInvertedCuboid:
        return fixed_shape("INVERTED CUBOID", kInvertedCuboidCorners, kInvertedCuboidFaces);
    case kStockObjectHighlight:
        return with_face_flags(
            fixed_shape("OBJECT HIGHLIGHT", kObjectHighlightCorners, kObjectHighlightFaces),
            TS_FACEF_COULD_HIDE_V0V1);
    case kStockCuboid:
        return with_face_flags(signed_box("CUBIOD", kCuboidCorners, kCuboidFaces, half),
                               TS_FACEF_COULD_HIDE_V0V1);
    default:
        return nullptr;
    }
}

void ShowStockMarker(ts_actor* owner, ts_actor** marker, int shown, int32_t kind, uint8_t style)
{
    // Showing a shown marker or hiding a hidden one does nothing; *marker is the caller's record
    // of the child and decides which case applies, so it has to start null.
    if (shown && *marker == nullptr) {
        ts_actor* made = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        // On allocation failure *marker stays null, so a later call that shows the marker tries
        // again.
        if (made == nullptr)
            return;
        // The marker takes the stock kind at its default size, 1 x 1 x 1 for the sized kinds, and
        // is added as a child of owner.
        made->model = CreateStockModel(kind, nullptr, nullptr, nullptr);
        made->render_style = style;
        TsActorAdd(owner, made);
        *marker = made;
    } else if (!shown && *marker != nullptr) {
        // The marker is taken out of the scene before it is freed.
        TsActorRemove(*marker);
        TsActorFree(*marker);
        *marker = nullptr;
    }
}

// [SECTION] Stock materials

namespace {

// One row per stock material; each has-field says whether the fields after it are applied, so
// fields left unset keep the values TsMaterialAllocate gave.
struct StockMaterialSpec
{
    const char* identifier;
    bool hasColour;
    uint32_t colour;
    bool hasSurface; // ka, kd, ks and power below
    float ka, kd, ks, power;
    const char* gridMap; // colour map: the first registered map of this name
    bool highlight;      // shade table, palette colour map, no ramp, no blend, no user record
    bool hasFlags;
    uint32_t flags;
};

// Row i builds stock material i, so the rows follow the order of the stock material indices; the
// last two rows share an identifier and differ only in colour and flags.
constexpr StockMaterialSpec kStockMaterialSpecs[kStockMaterials] = {
    {"__INTERNAL_RED_STOCK_MATERIAL", true, 0xFF0000, true, 1.0f, 0.2f, 0.8f, 20.0f, nullptr, false,
     false, 0},
    {"__INTERNAL_GREEN_STOCK_MATERIAL", true, 0x00FF00, false, 0, 0, 0, 0, nullptr, false, false,
     0},
    {"__INTERNAL_BLUE_STOCK_MATERIAL", true, 0x0000FF, false, 0, 0, 0, 0, nullptr, false, false, 0},
    {"__INTERNAL_WHITE_STOCK_MATERIAL", true, 0xFFFFFF, false, 0, 0, 0, 0, nullptr, false, false,
     0},
    {"__INTERNAL_RED50_STOCK_MATERIAL", false, 0, false, 0, 0, 0, 0, "RedGrid", false, true, 0x21},
    {"__INTERNAL_YELLOW50_STOCK_MATERIAL", false, 0, false, 0, 0, 0, 0, "YellowGrid", false, true,
     0x21},
    {"__INTERNAL_HIGHLIGHT_STOCK_MATERIAL", true, 0x00C800, true, 0.2f, 0.7f, 0.1f, 20.0f, nullptr,
     true, true, 0x2001},
    {"__INTERNAL_HIGHLIGHT_STOCK_MATERIAL", true, 0x00FF00, true, 0.2f, 0.7f, 0.1f, 20.0f, nullptr,
     true, true, 0x3000},
};

// Every stock material is flagged with this before it is registered.
constexpr uint32_t kStockMaterialFlag = 0x4;

// Ties GlueState's cache to the table, so every index below kStockMaterials has both a row and a
// slot.
static_assert(sizeof(GlueState::stockMaterials) / sizeof(ts_material*) == kStockMaterials,
              "one slot per stock material");

ts_material* make_stock_material(const StockMaterialSpec& spec)
{
    ts_material* m = TsMaterialAllocate(spec.identifier);
    if (m == nullptr)
        return nullptr;
    if (spec.hasColour)
        m->colour = spec.colour;
    if (spec.hasSurface) {
        m->ka = spec.ka;
        m->kd = spec.kd;
        m->ks = spec.ks;
        m->power = spec.power;
    }
    if (spec.gridMap != nullptr) {
        m->colour_map = FindFirstMap(spec.gridMap);
        m->index_shade = QueryInternalShadeTable();
    }
    // The highlight step runs after the grid step, so on a row with both its shade table and
    // palette colour map would be the ones kept.
    if (spec.highlight) {
        m->index_base = 0;
        m->index_range = 0;
        m->index_shade = QueryInternalShadeTable();
        m->index_blend = nullptr;
        m->colour_map = QueryCurrentPalette();
        m->user = nullptr;
    }
    // hasFlags replaces the flags whole; the stock flag is then added to every stock material,
    // whether or not its row sets flags.
    if (spec.hasFlags)
        m->flags = spec.flags;
    m->flags |= kStockMaterialFlag;
    // The material is registered before it is returned, so the cached slot only ever holds a
    // registered material.
    TsMaterialAdd(m);
    return m;
}

} // namespace

ts_material* GetStockMaterial(uint32_t index, int shared)
{
    // An index past the table gives null without touching the cache.
    if (index >= kStockMaterials)
        return nullptr;
    ts_material*& slot = TheGlueState().stockMaterials[index];
    // Made on first request and cached; when making it fails the slot stays null and the next
    // request tries again.
    if (slot == nullptr)
        slot = make_stock_material(kStockMaterialSpecs[index]);
    ts_material* stock = slot;
    // shared != 0 hands out the registered material itself, so a change to it reaches every user;
    // shared = 0 gives a new material with the same properties and identifier, which is not
    // registered here.
    if (stock == nullptr || shared != 0)
        return stock;
    ts_material* copy = TsMaterialAllocate(nullptr);
    // When the copy cannot be allocated the result is null, even though the stock material exists.
    if (copy == nullptr)
        return nullptr;
    return CopyMaterialProperties(copy, stock);
}

ts_material* CopyMaterialProperties(ts_material* dst, const ts_material* src)
{
    if (dst == nullptr || src == nullptr)
        return nullptr;
    dst->flags = src->flags;
    dst->ka = src->ka;
    dst->kd = src->kd;
    dst->ks = src->ks;
    dst->power = src->power;
    dst->colour = src->colour;
    dst->index_base = src->index_base;
    dst->index_range = src->index_range;
    dst->index_shade = src->index_shade;
    dst->index_blend = src->index_blend;
    dst->colour_map = src->colour_map;
    dst->map_transform = src->map_transform;
    dst->user = src->user;
    // The identifier is duplicated as a resource of dst, so dst holds its own string; the old
    // string is freed only when dst owned it, and only after the new one is made.
    if (dst->identifier != src->identifier) {
        char* old = dst->identifier;
        dst->identifier = src->identifier != nullptr ? TsResStrDup(dst, src->identifier) : nullptr;
        if (old != nullptr && TsResIsChild(dst, old))
            TsResFree(old);
    }
    return dst;
}

// [SECTION] Model copies

// pivot, flags and the header fields after them up to and including the bounds.
static void copy_header(ts_model* dst, const ts_model* src)
{
    dst->pivot = src->pivot;
    dst->flags = src->flags;
    dst->custom = src->custom;
    dst->_reserved1 = src->_reserved1;
    dst->crease_angle = src->crease_angle;
    dst->radius = src->radius;
    dst->bounds = src->bounds;
}

static void copy_arrays(ts_model* dst, const ts_model* src)
{
    // The null-array guards let a model that has counts but no arrays copy as empty; dst must
    // already hold at least src's counts, as DuplicateModel allocates them.
    for (int f = 0; f < src->nfaces && src->faces != nullptr; f++)
        CopyModelFace(&dst->faces[f], &src->faces[f]);
    for (int v = 0; v < src->nvertices && src->vertices != nullptr; v++)
        CopyModelVertex(&dst->vertices[v], &src->vertices[v]);
}

ts_model* DuplicateModel(const ts_model* src)
{
    TS_UASSERT("NULL pointer to the model to copy" && src != nullptr);
    if (src == nullptr)
        return nullptr;
    // Counts of missing arrays are taken as 0, so the copy allocates none of them: a model with 8
    // vertices and null faces copies as 8 vertices and 0 faces.
    const int32_t nvertices = src->vertices != nullptr ? src->nvertices : 0;
    const int32_t nfaces = src->faces != nullptr ? src->nfaces : 0;
    ts_model* m = TsModelAllocate(src->identifier, nvertices, nfaces);
    TS_UASSERT("Could not allocate a copy of a model" && m != nullptr);
    if (m == nullptr)
        return nullptr;
    copy_header(m, src);
    copy_arrays(m, src);
    return m;
}

ts_model* CopyModelContents(ts_model* dst, const ts_model* src)
{
    TS_UASSERT("NULL pointer to a model" && dst != nullptr && src != nullptr);
    if (dst == nullptr || src == nullptr || dst == src)
        return dst;
    char* oldName = dst->identifier;
    // As for materials, the new name is made before the old one is freed, and the old one is freed
    // only when dst owned it.
    dst->identifier = src->identifier != nullptr ? TsResStrDup(dst, src->identifier) : nullptr;
    if (oldName != nullptr && TsResIsChild(dst, oldName))
        TsResFree(oldName);
    copy_header(dst, src);

    // Counts are narrowed to 16 bits, and arrays missing in src count as 0.
    const uint16_t nfaces = src->faces != nullptr ? src->nfaces : 0;
    const uint16_t nvertices = src->vertices != nullptr ? src->nvertices : 0;
    // dst's faces are replaced only when the count differs or the array is missing, so an array of
    // the right size is reused in place; an array not allocated under dst is not freed here.
    if (dst->nfaces != nfaces || (dst->faces == nullptr && nfaces > 0)) {
        if (dst->faces != nullptr && TsResIsChild(dst, dst->faces))
            TsResFree(dst->faces);
        dst->faces = nfaces > 0 ? static_cast<ts_face*>(
                                      TsResAllocate(dst, sizeof(ts_face) * nfaces, TS_MEMORY_FACES))
                                : nullptr;
        TS_UASSERT("Could not allocate the faces of a model copy" &&
                   (nfaces == 0 || dst->faces != nullptr));
        // When allocation fails the count becomes 0, so the copy loops below do nothing for these
        // items.
        dst->nfaces = dst->faces != nullptr ? nfaces : 0;
    }
    if (dst->nvertices != nvertices || (dst->vertices == nullptr && nvertices > 0)) {
        if (dst->vertices != nullptr && TsResIsChild(dst, dst->vertices))
            TsResFree(dst->vertices);
        dst->vertices = nvertices > 0 ? static_cast<ts_vertex*>(TsResAllocate(
                                            dst, sizeof(ts_vertex) * nvertices, TS_MEMORY_VERTICES))
                                      : nullptr;
        TS_UASSERT("Could not allocate the vertices of a model copy" &&
                   (nvertices == 0 || dst->vertices != nullptr));
        dst->nvertices = dst->vertices != nullptr ? nvertices : 0;
    }
    // These loops run on dst's counts, which by now equal src's, or 0 when allocation failed.
    for (int f = 0; f < dst->nfaces; f++)
        CopyModelFace(&dst->faces[f], &src->faces[f]);
    for (int v = 0; v < dst->nvertices; v++)
        CopyModelVertex(&dst->vertices[v], &src->vertices[v]);
    return dst;
}

// [SECTION] Centring

// Adds d to the translation of a placement. The translation overlays every kind but the identity,
// which is made a translation first so that it can hold one.
static void add_translation(ts_transform* t, const ts_vector3& d)
{
    if (t->type == TS_TRANSFORM_IDENTITY) {
        t->type = TS_TRANSFORM_TRANSLATION;
        t->t.translate.t = ts_vector3{{0, 0, 0}};
    }
    // The translation is written through row 3 of the matrix form; e.g. translation (1, 0, 0) plus
    // d (0, 2, 0) gives (1, 2, 0).
    for (int k = 0; k < 3; k++)
        t->t.mat.m[3][k] += d.v[k];
}

// Centres the actor's model; c receives what its vertices moved by, in the actor's own space
// (zero when nothing moved).
static void centre_model(ts_actor* actor, ts_vector3* c)
{
    *c = ts_vector3{{0, 0, 0}};
    ts_model* m = actor->model;
    // An actor with no model, no arrays or no vertices or faces is left where it is, and c stays
    // zero.
    if (m == nullptr || m->vertices == nullptr || m->faces == nullptr || m->nvertices == 0 ||
        m->nfaces == 0)
        return;
    // The update comes before the bounds are read, so the centre is taken from the bounds made for
    // the current vertex positions.
    TsModelUpdate(m, TS_MODU_VERTEX_POSITIONS);
    // A model the editor may not change keeps no arrays after an update: then nothing moves.
    if (m->vertices == nullptr)
        return;
    // Example: bounds (0, 0, 0) to (4, 2, 0) give c = (2, 1, 0), and the vertices then span (-2,
    // -1, 0) to (2, 1, 0).
    for (int k = 0; k < 3; k++)
        c->v[k] = (m->bounds.min.v[k] + m->bounds.max.v[k]) / 2;
    SubtractFromModelVertices(m, c);
    // The model moved by -c in the actor's own space; the actor moves by c carried into its
    // parent's space by its rotation and scale, so a turned actor stays in place too.
    ts_matrix34 placement;
    TsTransformToMatrix34(&placement, &actor->t);
    ts_vector3 moved;
    // Example: for an actor scaled by 2 with c = (2, 1, 0), the actor moves by (4, 2, 0) in its
    // parent's space, which the vertices' move of (-2, -1, 0), scaled by 2, cancels.
    TsMatrix34ApplyV(&moved, c, &placement);
    add_translation(&actor->t, moved);
}

void CentreActorModel(ts_actor* actor)
{
    // Only this actor's model is centred; its children keep their transforms, so they move with
    // the actor's shift.
    if (actor == nullptr)
        return;
    ts_vector3 c;
    centre_model(actor, &c);
}

void CentreActorTreeModels(ts_actor* actor)
{
    if (actor == nullptr)
        return;
    ts_vector3 c;
    centre_model(actor, &c);
    const ts_vector3 back = {{-c.v[0], -c.v[1], -c.v[2]}};
    // The children are placed in the actor's own space, whose origin just moved by c; giving each
    // the shift -c keeps them where they were. A zero c skips them, so an identity child stays
    // identity.
    for (ts_actor* child = actor->children; child != nullptr; child = child->next)
        if (c.v[0] != 0 || c.v[1] != 0 || c.v[2] != 0)
            add_translation(&child->t, back);
    // Each child is then centred in turn, depth first, and its own children get its shift.
    for (ts_actor* child = actor->children; child != nullptr; child = child->next)
        CentreActorTreeModels(child);
}

// [SECTION] Shade table

static uint32_t ramp(uint32_t c, float t)
{
    // Below t = 0.75 the channel rises linearly from 0 to c, then blends from c towards 255: c =
    // 200 gives 0, 66, 133, 200 and 227 at t 0, 0.25, 0.5, 0.75 and 0.875.
    if (t < 0.75f)
        return uint32_t(float(c) * (t / 0.75f));
    const float f = (t - 0.75f) / 0.25f;
    return uint32_t((1 - f) * float(c) + f * 255);
}

ts_pixelmap* MakeShadeTable(ts_pixelmap* palette, uint16_t count)
{
    // Needs a palette with at least one row and a count of at least one; palettes of any other
    // pixel type give null.
    if (palette == nullptr || count == 0 || palette->height == 0)
        return nullptr;
    if (palette->type != TS_PMT_RGBX_888 && palette->type != TS_PMT_RGBA_8888)
        return nullptr;
    const uint16_t n = palette->height;
    // Width n and height count: one column per palette entry and one row per shade level, matching
    // the (entry, level) writes below.
    ts_pixelmap* table = TsPixelmapAllocate(TS_PMT_RGB_565, n, count, nullptr, 0);
    if (table == nullptr)
        return nullptr;
    // The name is allocated as a resource of the table.
    table->identifier = TsResStrDup(table, "Shade Table");
    for (int32_t i = 0; i < n; i++) {
        // Subtracting the origins means the palette's column 0, row i and the table's column i,
        // row j are addressed, whatever the two origins are.
        const uint32_t entry =
            TsPixelmapPixelGet(palette, -palette->origin_x, i - palette->origin_y);
        // The entry is taken as 0xRRGGBB in its low 24 bits.
        const uint32_t r = (entry >> 16) & 0xFF, g = (entry >> 8) & 0xFF, b = entry & 0xFF;
        for (int32_t j = 0; j < count; j++) {
            // t runs 0, 1/count, ... up to (count - 1)/count and never reaches 1, so the last row
            // stops short of white; count 4 gives t = 0, 0.25, 0.5 and 0.75.
            const float t = float(j) / float(count);
            const uint32_t rr = ramp(r, t), gg = ramp(g, t), bb = ramp(b, t);
            // Packs 5-6-5 bits, red highest: rr 255, gg 128 and bb 64 give 0xF800 | 0x400 | 0x08 =
            // 0xFC08.
            const uint32_t pixel = ((bb >> 3) & 0x1F) | ((gg << 3) & 0x7E0) | ((rr << 8) & 0xF800);
            TsPixelmapPixelSet(table, i - table->origin_x, j - table->origin_y, pixel);
        }
    }
    return table;
}

// [SECTION] Bounds box

void RenderBoundsBox(ts_actor* box, ts_model* model, ts_material* material, uint8_t style,
                     ts_token onScreen, int useCustom)
{
    // The box must hang below an actor that has a model; it is sized to that parent model's
    // bounds.
    if (box == nullptr || box->parent == nullptr || box->parent->model == nullptr)
        return;
    const ts_bounds3& b = box->parent->model->bounds;
    ts_matrix34 m;
    // Example: bounds (0, 0, 0) to (2, 4, 6) scale by (2, 4, 6) and then move to (1, 2, 3), so the
    // unit corner (0.5, 0.5, 0.5) lands on (2, 4, 6).
    TsMatrix34Scale(&m, b.max.v[0] - b.min.v[0], b.max.v[1] - b.min.v[1], b.max.v[2] - b.min.v[2]);
    TsMatrix34PostTranslate(&m, (b.min.v[0] + b.max.v[0]) / 2, (b.min.v[1] + b.max.v[1]) / 2,
                            (b.min.v[2] + b.max.v[2]) / 2);
    // The box's placement is replaced whole on each call, so it follows the parent's bounds as
    // they change; a model spanning -0.5..0.5, such as the object highlight, then covers them
    // exactly.
    box->t.type = TS_TRANSFORM_MATRIX34;
    box->t.t.mat = m;
    TsZbModelRender(box, model, material, style, onScreen, useCustom);
}
