// The column method of the track preprocessor (see the header).
//
// The run in order: detach the root; purify the hierarchy; the face checks; build the grid from
// the hierarchy's bounds; distribute the actors into columns, splitting models too large for one
// column face by face (in two passes: count the faces each column gets, then fill models of
// exactly that size from their last face to their first); weld and merge each column's models
// into one; build the binary hierarchy over the columns; name the root; the final checks; then
// statistics, smoothing groups, optimisation and the four output files.
//
// Geometry is gathered where it stands in the track root's space: each actor's placement relative
// to the root is taken before anything moves, a model actor goes to the column of its box in that
// space, a split model is clipped with its vertices carried into it, an actor moved under a column
// keeps its place by taking that placement as its own, and the merged column models carry every
// part's placement into their vertices. A model several actors share is thus placed once per actor.
//
// Two searches are faster than a direct reading of the method and give the same result: a face
// too large for one column is clipped only against the columns its box overlaps (with a column to
// spare on every side), since any other column drops it at its first or second plane; and the
// welding finds the vertices near each vertex through a grid of cells instead of testing every
// later vertex.
#include "app/preprocess/Preproc.h"

#include "app/geometry/PointGrid.h"
#include "app/glue/ActorTreeStats.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/ModelTransforms.h"
#include "app/preprocess/PreprocPrivate.h"
#include "app/preprocess/PreprocessReport.h"
#include "app/preprocess/TreeIdentifiers.h"
#include "app/tools/SmoothingGroups.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// [SECTION] Constants and run state

constexpr float kFitFactor = 1.99f;
constexpr float kClipSlack = 0.001f;
constexpr float kWeldDistance = 0.001f;
constexpr uint32_t kModelLimit = 0xFFFF;
constexpr uint32_t kSplitColumnLimit = kModelLimit / 3; // three vertices per face
constexpr int kClipMaxCorners = 7;                      // a triangle cut by four planes
constexpr uint16_t kColumnModelFlags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
constexpr const char* kOutsideBoundary = "Track face outside track boundary.";
// The naming options of the saves (extensions forced or stripped, case changed).
constexpr uint32_t kNamingOptionBits = 0x3FF;

// The "%08d" names: one sequence for the life of the program.
uint32_t g_generatedNames = 0;

std::string NextGeneratedName()
{
    return platform::FormatC("%08d", int(g_generatedNames++));
}

const char* NameOf(const ts_actor* a)
{
    return a->identifier != nullptr ? a->identifier : "(unnamed)";
}

void SetIdentifier(void* owner, char** identifier, const std::string& text)
{
    if (*identifier != nullptr && TsResIsChild(owner, *identifier))
        TsResFree(*identifier);
    *identifier = TsResStrDup(owner, text.c_str());
}

struct Box2
{
    float minX = FLT_MAX, maxX = -FLT_MAX, minZ = FLT_MAX, maxZ = -FLT_MAX;

    void Add(const ts_vector3& p)
    {
        minX = std::min(minX, p.v[0]);
        maxX = std::max(maxX, p.v[0]);
        minZ = std::min(minZ, p.v[2]);
        maxZ = std::max(maxZ, p.v[2]);
    }
    float CentreX() const { return (minX + maxX) / 2; }
    float CentreZ() const { return (minZ + maxZ) / 2; }
};

// A corner of a clipped polygon: what the column models copy of a vertex.
struct ClipVertex
{
    ts_vector3 p;
    ts_vector2 map;
    uint8_t index;
};

struct ClipPolygon
{
    ClipVertex v[kClipMaxCorners + 1];
    int count = 0;
};

class ColumnRun
{
public:
    ColumnRun(ts_actor* track, ColumnParams& params, uint32_t smashCount)
        : m_params(params), m_smashCount(smashCount)
    {
        m_spec.root = track;
    }

    int Run();
    ts_actor* NewRoot() const { return m_newRoot; }

private:
    // [SECTION] Stopping
    void Stop(const std::string& text)
    {
        if (!m_stopped)
            ReportPreprocessStop(text);
        m_stopped = true;
    }

    void Step(const char* text) { platform::Ui().progress->SetText(text); }

    // [SECTION] Purifying
    // Whether the subtree holds a model actor with a model; subtrees without one are collected
    // for detaching, and a model actor without a model in a kept subtree loses its kind.
    bool Purify(ts_actor* a, std::vector<ts_actor*>& detach, bool top)
    {
        bool has = a->type == TS_ACTOR_MODEL && a->model != nullptr;
        std::vector<ts_actor*> without;
        for (ts_actor* c = a->children; c != nullptr; c = c->next) {
            if (Purify(c, detach, false))
                has = true;
            else
                without.push_back(c);
        }
        if (has || top) {
            detach.insert(detach.end(), without.begin(), without.end());
            if (!top && a->type == TS_ACTOR_MODEL && a->model == nullptr)
                a->type = TS_ACTOR_NONE;
        }
        return has;
    }

    // [SECTION] The grid
    bool Fits(float extentX, float extentZ) const
    {
        return !(extentX > kFitFactor * m_spec.cellSizeX ||
                 extentZ > kFitFactor * m_spec.cellSizeZ);
    }

    // The column of a point, truncated toward zero; one on the far edge is the last column.
    bool ColumnOf(float x, float z, uint32_t* ix, uint32_t* iz) const
    {
        const float fx = (x - m_spec.originX) / m_spec.cellSizeX;
        const float fz = (z - m_spec.originZ) / m_spec.cellSizeZ;
        if (!(fx > -1.0f && fz > -1.0f && fx < float(m_spec.ncolumns_x) + 1.0f &&
              fz < float(m_spec.ncolumns_z) + 1.0f))
            return false;
        int32_t cx = int32_t(fx), cz = int32_t(fz);
        if (cx == m_spec.ncolumns_x)
            cx = m_spec.ncolumns_x - 1;
        if (cz == m_spec.ncolumns_z)
            cz = m_spec.ncolumns_z - 1;
        if (cx < 0 || cz < 0 || cx >= m_spec.ncolumns_x || cz >= m_spec.ncolumns_z)
            return false;
        *ix = uint32_t(cx);
        *iz = uint32_t(cz);
        return true;
    }

    // The columns a box may reach, with one to spare on every side, within the grid.
    void ColumnRange(const Box2& box, uint32_t* x0, uint32_t* x1, uint32_t* z0, uint32_t* z1) const
    {
        auto range = [](float lo, float hi, float origin, float cell, uint32_t n, uint32_t* a,
                        uint32_t* b) {
            const double fa = std::floor((double(lo) - origin) / cell) - 1;
            const double fb = std::floor((double(hi) - origin) / cell) + 1;
            if (!(fa == fa) || !(fb == fb)) { // NaN: every column
                *a = 0;
                *b = n - 1;
                return;
            }
            *a = uint32_t(std::clamp(fa, 0.0, double(n - 1)));
            *b = uint32_t(std::clamp(fb, 0.0, double(n - 1)));
        };
        range(box.minX, box.maxX, m_spec.originX, m_spec.cellSizeX, m_spec.ncolumns_x, x0, x1);
        range(box.minZ, box.maxZ, m_spec.originZ, m_spec.cellSizeZ, m_spec.ncolumns_z, z0, z1);
    }

    bool BuildGrid();
    static ts_bounds3 SubtreeBox(ts_actor* top);

    // [SECTION] Distributing
    static void BakeMaterials(ts_actor* actor)
    {
        for (ts_actor* a : preproc::Subtree(actor)) {
            if (a->model == nullptr || a->model->faces == nullptr)
                continue;
            ts_material* inherited = preproc::InheritedMaterial(a);
            for (uint32_t f = 0; f < a->model->nfaces; ++f)
                if (a->model->faces[f].material == nullptr)
                    a->model->faces[f].material = inherited;
        }
    }

    void MoveToColumn(ts_actor* actor, uint32_t ix, uint32_t iz)
    {
        BakeMaterials(actor);
        ts_actor*& column = m_spec.Column(ix, iz);
        if (column == nullptr) {
            column = TsActorAllocate(TS_ACTOR_NONE, nullptr);
            column->identifier = TsResStrDup(column, platform::FormatC("%d %d", ix, iz).c_str());
        }
        if (actor->prev != nullptr)
            TsActorRemove(actor);
        TsActorAdd(column, actor);
    }

    void Distribute(ts_actor* actor);
    void MoveAmpersandActor(ts_actor* actor);
    void SplitModel(ts_actor* actor);

    // [SECTION] Placements
    // Every actor's placement in the root's space, taken before the first actor moves.
    void TakePlacements()
    {
        m_toRoot.clear();
        for (ts_actor* a : preproc::Subtree(m_spec.root)) {
            ts_matrix34 m;
            if (a == m_spec.root)
                TsMatrix34Identity(&m);
            else
                TsActorToActorMatrix34(&m, a, m_spec.root);
            m_toRoot.emplace(a, m);
        }
    }

    ts_matrix34 ToRoot(const ts_actor* a) const
    {
        const auto found = m_toRoot.find(a);
        if (found != m_toRoot.end())
            return found->second;
        ts_matrix34 m;
        TsMatrix34Identity(&m);
        return m;
    }

    // [SECTION] Clipping
    // The face's corners at their places in the root's space (given per vertex), in the order
    // that keeps the face turned the way it shows: reversed under a mirroring placement.
    static ClipPolygon Triangle(const ts_model* m, const ts_face& face,
                                const std::vector<ts_vector3>& placed, bool mirrored)
    {
        static const int kKept[3] = {0, 1, 2};
        static const int kReversed[3] = {0, 2, 1};
        const int* order = mirrored ? kReversed : kKept;
        ClipPolygon poly;
        for (int k = 0; k < 3; ++k) {
            const uint16_t index = face.vertices[order[k]];
            const ts_vertex& v = m->vertices[index];
            poly.v[k] = ClipVertex{placed[index], v.map, v.index};
        }
        poly.count = 3;
        return poly;
    }

    ClipPolygon ClipToColumn(const ClipPolygon& triangle, uint32_t ix, uint32_t iz) const;

    // [SECTION] Merging
    void Amalgamate(uint32_t ix, uint32_t iz);
    ts_actor* BuildHierarchy(uint32_t x0, uint32_t x1, uint32_t z0, uint32_t z1, bool acrossZ);

    void Finish();

    ColumnParams& m_params;
    uint32_t m_smashCount;
    TrackSpec m_spec;
    ColumnCheckState m_checks;
    bool m_stopped = false;
    uint32_t m_renamed = 0;
    uint32_t m_splitTriangles = 0;
    uint32_t m_modelless = 0;
    ts_actor* m_newRoot = nullptr;
    std::unordered_map<const ts_actor*, ts_matrix34> m_toRoot;
};

// [SECTION] The run

int ColumnRun::Run()
{
    platform::IProgress& progress = *platform::Ui().progress;
    ts_actor* root = m_spec.root;
    Step("Initialising...");
    if (root == nullptr) {
        Stop("There is no track to preprocess.");
        return kColumnRunStopped;
    }
    if (root->prev != nullptr)
        TsActorRemove(root);
    m_checks.defaultMaterial = m_params.defaultMaterial != nullptr
                                   ? m_params.defaultMaterial
                                   : TsMaterialAllocate("Default material");

    Step("Purifying hierachy...");
    std::vector<ts_actor*> detach;
    Purify(root, detach, true);
    for (ts_actor* a : detach)
        TsActorRemove(a);

    ReportMissingMaterials(root, m_checks);
    CheckTrackFaces(root, m_params, m_checks);

    Step("Starting track subdivision...");
    if (!BuildGrid())
        return kColumnRunStopped;

    Step("Distributing actors...");
    TakePlacements();
    Distribute(root);
    if (m_stopped)
        return kColumnRunStopped;
    if (m_modelless != 0)
        PreprocessLogf("%u model actors have no model.\n", m_modelless);

    Step("Amalgamating models...");
    progress.SetRange(0, int(m_spec.ncolumns_x) * int(m_spec.ncolumns_z), 1);
    for (uint32_t ix = 0; ix < m_spec.ncolumns_x && !m_stopped; ++ix)
        for (uint32_t iz = 0; iz < m_spec.ncolumns_z && !m_stopped; ++iz) {
            progress.Step();
            Amalgamate(ix, iz);
        }
    if (m_stopped)
        return kColumnRunStopped;

    Step("Building hierachy...");
    ts_actor* newRoot = BuildHierarchy(0, m_spec.ncolumns_x - 1u, 0, m_spec.ncolumns_z - 1u, true);
    if (newRoot == nullptr) {
        Stop("The track has no faces to put in columns.");
        return kColumnRunStopped;
    }
    m_spec.root = newRoot;
    m_newRoot = newRoot;
    SetIdentifier(newRoot, &newRoot->identifier,
                  FormatColumnRootIdentifier(m_spec.ncolumns_x, m_spec.ncolumns_z,
                                             m_params.bufferSpace, m_renamed));
    Step("Freeing face counts...");

    Step("Final safety checks...");
    if (!m_checks.noMaterialFound)
        CheckFaceMaterials(newRoot);
    if (m_splitTriangles != 0)
        PreprocessLogf("%u triangles had to be split.\n", m_splitTriangles);
    if (m_renamed != 0)
        PreprocessLogf("There are %u 'ampersand digit' actors.\n", m_renamed);
    if (m_checks.degenerateFaces != 0)
        PreprocessLogf("%u degenerate faces were deleted.\n", m_checks.degenerateFaces);

    Finish();
    return m_stopped ? kColumnRunStopped : kColumnRunDone;
}

// The box, in top's space, of the model actors of top's subtree: each model's box from its
// vertices (or its own bounds when it keeps custom ones), its eight corners carried into top's
// space. Min above max when there are none. Taken from the vertices, so a model that was never
// prepared counts as it stands.
ts_bounds3 ColumnRun::SubtreeBox(ts_actor* top)
{
    ts_bounds3 box;
    box.min = ts_vector3{{FLT_MAX, FLT_MAX, FLT_MAX}};
    box.max = ts_vector3{{-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    for (ts_actor* a : preproc::Subtree(top)) {
        const ts_model* m = a->model;
        if (a->type != TS_ACTOR_MODEL || m == nullptr)
            continue;
        ts_bounds3 own = m->bounds;
        if (!(m->flags & TS_MODF_CUSTOM_BOUNDS)) {
            if (m->vertices == nullptr || m->nvertices == 0)
                continue;
            own.min = own.max = m->vertices[0].p;
            for (uint32_t v = 1; v < m->nvertices; ++v)
                for (int k = 0; k < 3; ++k) {
                    own.min.v[k] = std::min(own.min.v[k], m->vertices[v].p.v[k]);
                    own.max.v[k] = std::max(own.max.v[k], m->vertices[v].p.v[k]);
                }
        }
        ts_bounds3 placed = own;
        if (a != top) {
            ts_matrix34 toTop;
            TsActorToActorMatrix34(&toTop, a, top);
            BoundsTransformMatrix34(&placed, &own, &toTop);
        }
        for (int k = 0; k < 3; ++k) {
            box.min.v[k] = std::min(box.min.v[k], placed.min.v[k]);
            box.max.v[k] = std::max(box.max.v[k], placed.max.v[k]);
        }
    }
    return box;
}

bool ColumnRun::BuildGrid()
{
    m_spec.ncolumns_x = m_params.ncolumns_x;
    m_spec.ncolumns_z = m_params.ncolumns_z;
    if (m_spec.ncolumns_x == 0 || m_spec.ncolumns_z == 0) {
        Stop(platform::FormatC("A grid of %u by %u columns is empty: give at least one column "
                               "each way.",
                               unsigned(m_spec.ncolumns_x), unsigned(m_spec.ncolumns_z)));
        return false;
    }
    const ts_bounds3 b = SubtreeBox(m_spec.root);
    const float buffer = m_params.bufferSpace;
    m_spec.cellSizeX = (2 * buffer + (b.max.v[0] - b.min.v[0])) / float(m_spec.ncolumns_x);
    m_spec.cellSizeZ = (2 * buffer + (b.max.v[2] - b.min.v[2])) / float(m_spec.ncolumns_z);
    m_spec.originX = b.min.v[0] - buffer;
    m_spec.originZ = b.min.v[2] - buffer;
    if (b.min.v[0] > b.max.v[0] || b.min.v[2] > b.max.v[2]) {
        Stop("The track has no faces to put in columns.");
        return false;
    }
    if (!(m_spec.cellSizeX > 0 && m_spec.cellSizeZ > 0 && std::isfinite(m_spec.cellSizeX) &&
          std::isfinite(m_spec.cellSizeZ) && std::isfinite(m_spec.originX) &&
          std::isfinite(m_spec.originZ))) {
        Stop(platform::FormatC("The columns of this track would be %g by %g units: the track "
                               "needs an extent along x and z, or extra buffer room.",
                               double(m_spec.cellSizeX), double(m_spec.cellSizeZ)));
        return false;
    }
    Step("Allocating actor matrices...");
    m_spec.columns.assign(size_t(m_spec.ncolumns_x) * m_spec.ncolumns_z, nullptr);
    Step("Allocating Ints...");
    Step("Zeroing face counts...");
    return true;
}

// [SECTION] Distributing

void ColumnRun::Distribute(ts_actor* actor)
{
    if (preproc::IsAmpersandActor(actor)) {
        MoveAmpersandActor(actor);
        return;
    }
    if (actor->type == TS_ACTOR_MODEL) {
        ts_model* m = actor->model;
        if (m == nullptr) {
            if (m_modelless++ == 0)
                PreprocessLogf("%s is a model actor with no model.\n", NameOf(actor));
        } else if (m->vertices != nullptr && m->nvertices > 0) {
            const ts_matrix34 toRoot = ToRoot(actor);
            Box2 box;
            for (uint32_t v = 0; v < m->nvertices; ++v) {
                ts_vector3 p;
                TsMatrix34ApplyP(&p, &m->vertices[v].p, &toRoot);
                box.Add(p);
            }
            if (Fits(box.maxX - box.minX, box.maxZ - box.minZ)) {
                uint32_t ix, iz;
                if (!ColumnOf(box.CentreX(), box.CentreZ(), &ix, &iz))
                    return Stop(
                        platform::FormatC("%s lies outside the track boundary.", NameOf(actor)));
                MoveToColumn(actor, ix, iz);
                preproc::PlaceActor(actor, toRoot);
            } else {
                SplitModel(actor);
                if (m_stopped)
                    return;
            }
        }
    }
    std::vector<ts_actor*> children;
    for (ts_actor* c = actor->children; c != nullptr; c = c->next)
        children.push_back(c);
    for (ts_actor* c : children) {
        Distribute(c);
        if (m_stopped)
            return;
    }
}

void ColumnRun::MoveAmpersandActor(ts_actor* actor)
{
    const ts_bounds3 own = SubtreeBox(actor);
    if (own.min.v[0] > own.max.v[0])
        return; // nothing to place
    const ts_matrix34 toRoot = ToRoot(actor);
    ts_bounds3 b;
    BoundsTransformMatrix34(&b, &own, &toRoot);
    const std::string name = actor->identifier;
    if (!Fits(b.max.v[0] - b.min.v[0], b.max.v[2] - b.min.v[2]))
        return Stop(platform::FormatC("%s is too large to put in a column\n", name.c_str()));
    uint32_t ix, iz;
    if (!ColumnOf((b.min.v[0] + b.max.v[0]) / 2, (b.min.v[2] + b.max.v[2]) / 2, &ix, &iz))
        return Stop(platform::FormatC("%s lies outside the track boundary.", name.c_str()));
    if (name.size() > 1 && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const size_t dot = name.find('.');
        const size_t kept = std::min<size_t>(dot == std::string::npos ? name.size() : dot, 4);
        const int digits = int(8 - kept);
        uint64_t limit = 1;
        for (int i = 0; i < digits; ++i)
            limit *= 10;
        if (m_renamed >= limit)
            return Stop(platform::FormatC("%s cannot be numbered: %llu ampersand-digit actors "
                                          "fill its %d digits.",
                                          name.c_str(), static_cast<unsigned long long>(limit),
                                          digits));
        SetIdentifier(actor, &actor->identifier,
                      name.substr(0, kept) + platform::FormatC("%0*u", digits, m_renamed) + ".ACT");
        ++m_renamed;
    }
    MoveToColumn(actor, ix, iz);
    preproc::PlaceActor(actor, toRoot);
}

void ColumnRun::SplitModel(ts_actor* actor)
{
    ts_model* source = actor->model;
    ts_material* inherited = preproc::InheritedMaterial(actor);
    const uint32_t nx = m_spec.ncolumns_x, nz = m_spec.ncolumns_z;
    std::vector<uint32_t> counts(size_t(nx) * nz, 0);
    // The vertices where this actor places them; the pieces are made there.
    const ts_matrix34 toRoot = ToRoot(actor);
    const bool mirrored = MatrixMirrors(&toRoot);
    std::vector<ts_vector3> placed(source->nvertices);
    for (uint32_t v = 0; v < source->nvertices; ++v)
        TsMatrix34ApplyP(&placed[v], &source->vertices[v].p, &toRoot);
    // The box a face covers where this actor places it.
    const auto placedBox = [&placed](const ts_face& face) {
        Box2 box;
        for (uint16_t v : face.vertices)
            box.Add(placed[v]);
        return box;
    };

    // Visits the faces in order: whole(face, ix, iz) for a face that fits its column,
    // piece(face, ix, iz, polygon) for each column a larger face reaches with more than two
    // corners. False when a fitting face's column lies outside the grid.
    auto visit = [&](auto&& whole, auto&& piece) {
        for (uint32_t f = 0; f < source->nfaces; ++f) {
            const ts_face& face = source->faces[f];
            if (!preproc::FaceIsValid(source, face))
                continue;
            const Box2 box = placedBox(face);
            if (Fits(box.maxX - box.minX, box.maxZ - box.minZ)) {
                uint32_t ix, iz;
                if (!ColumnOf(box.CentreX(), box.CentreZ(), &ix, &iz))
                    return false;
                whole(face, ix, iz);
                continue;
            }
            const ClipPolygon triangle = Triangle(source, face, placed, mirrored);
            uint32_t x0, x1, z0, z1;
            ColumnRange(box, &x0, &x1, &z0, &z1);
            for (uint32_t ix = x0; ix <= x1; ++ix)
                for (uint32_t iz = z0; iz <= z1; ++iz) {
                    const ClipPolygon poly = ClipToColumn(triangle, ix, iz);
                    if (poly.count > 2)
                        piece(face, ix, iz, poly);
                }
        }
        return true;
    };

    // Pass 1: count.
    const bool inside =
        visit([&](const ts_face&, uint32_t ix, uint32_t iz) { ++counts[size_t(iz) * nx + ix]; },
              [&](const ts_face&, uint32_t ix, uint32_t iz, const ClipPolygon& p) {
                  counts[size_t(iz) * nx + ix] += uint32_t(p.count - 2);
              });
    if (!inside)
        return Stop(kOutsideBoundary);
    for (uint32_t f = 0; f < source->nfaces; ++f) {
        const ts_face& face = source->faces[f];
        if (!preproc::FaceIsValid(source, face))
            continue;
        const Box2 box = placedBox(face);
        if (!Fits(box.maxX - box.minX, box.maxZ - box.minZ))
            ++m_splitTriangles;
    }
    for (uint32_t iz = 0; iz < nz; ++iz)
        for (uint32_t ix = 0; ix < nx; ++ix)
            if (counts[size_t(iz) * nx + ix] > kSplitColumnLimit)
                return Stop(platform::FormatC(
                    "Column %u %u would hold %u faces of %s, more than one model can hold: use "
                    "more columns.",
                    ix, iz, counts[size_t(iz) * nx + ix], NameOf(actor)));

    // The column models, x outer, z inner.
    std::vector<ts_model*> models(counts.size(), nullptr);
    for (uint32_t ix = 0; ix < nx; ++ix)
        for (uint32_t iz = 0; iz < nz; ++iz) {
            const uint32_t n = counts[size_t(iz) * nx + ix];
            if (n == 0)
                continue;
            ts_model* m = TsModelAllocate(NextGeneratedName().c_str(), int32_t(3 * n), int32_t(n));
            m->flags = kColumnModelFlags;
            ts_actor* holder = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
            holder->identifier = TsResStrDup(holder, NextGeneratedName().c_str());
            holder->model = m;
            models[size_t(iz) * nx + ix] = m;
            MoveToColumn(holder, ix, iz);
        }

    // Pass 2: fill each model from its last face to its first.
    auto put = [&](const ts_face& face, uint32_t ix, uint32_t iz, const ClipVertex* a,
                   const ClipVertex* b, const ClipVertex* c) {
        const size_t cell = size_t(iz) * nx + ix;
        ts_model* m = models[cell];
        const uint32_t index = --counts[cell];
        const ClipVertex* corners[3] = {a, b, c};
        ts_face& out = m->faces[index];
        for (int k = 0; k < 3; ++k) {
            ts_vertex& v = m->vertices[3 * index + k];
            v.p = corners[k]->p;
            v.map = corners[k]->map;
            v.index = corners[k]->index;
            out.vertices[k] = uint16_t(3 * index + k);
        }
        out.material = face.material != nullptr ? face.material : inherited;
        out.smoothing = face.smoothing;
        if (index == 0)
            TsModelAdd(m);
    };
    visit(
        [&](const ts_face& face, uint32_t ix, uint32_t iz) {
            const ClipPolygon v = Triangle(source, face, placed, mirrored);
            put(face, ix, iz, &v.v[0], &v.v[1], &v.v[2]);
        },
        [&](const ts_face& face, uint32_t ix, uint32_t iz, const ClipPolygon& p) {
            for (int i = 2; i < p.count; ++i)
                put(face, ix, iz, &p.v[0], &p.v[i - 1], &p.v[i]);
        });
    TsModelRemove(source);
}

// [SECTION] Clipping

ClipPolygon ColumnRun::ClipToColumn(const ClipPolygon& triangle, uint32_t ix, uint32_t iz) const
{
    const float x0 = float(ix) * m_spec.cellSizeX + m_spec.originX;
    const float z0 = float(iz) * m_spec.cellSizeZ + m_spec.originZ;
    const float x1 = x0 + m_spec.cellSizeX;
    const float z1 = z0 + m_spec.cellSizeZ;
    ClipPolygon poly = triangle;
    // x >= x0, x <= x1, z >= z0, z <= z1: d is the signed distance inside.
    for (int plane = 0; plane < 4 && poly.count > 0; ++plane) {
        float d[kClipMaxCorners + 1];
        float lo = FLT_MAX, hi = -FLT_MAX;
        for (int i = 0; i < poly.count; ++i) {
            const ts_vector3& p = poly.v[i].p;
            switch (plane) {
            case 0:
                d[i] = p.v[0] - x0;
                break;
            case 1:
                d[i] = x1 - p.v[0];
                break;
            case 2:
                d[i] = p.v[2] - z0;
                break;
            default:
                d[i] = z1 - p.v[2];
                break;
            }
            lo = std::min(lo, d[i]);
            hi = std::max(hi, d[i]);
        }
        if (lo >= 0)
            continue;
        if (hi <= 0) {
            poly.count = 0;
            break;
        }
        if (hi < kClipSlack && hi <= -lo) {
            poly.count = 0;
            break;
        }
        if (-lo < kClipSlack && -lo < hi)
            continue;
        ClipPolygon out;
        int prev = poly.count - 1;
        for (int cur = 0; cur < poly.count; ++cur) {
            if ((d[prev] > 0) != (d[cur] > 0) && out.count < kClipMaxCorners + 1) {
                const float t = d[prev] / (d[prev] - d[cur]);
                const ClipVertex& a = poly.v[prev];
                const ClipVertex& b = poly.v[cur];
                ClipVertex& c = out.v[out.count++];
                for (int k = 0; k < 3; ++k)
                    c.p.v[k] = a.p.v[k] + (b.p.v[k] - a.p.v[k]) * t;
                for (int k = 0; k < 2; ++k)
                    c.map.v[k] = a.map.v[k] + (b.map.v[k] - a.map.v[k]) * t;
                const float index = float(a.index) * (1 - t) + float(b.index) * t;
                c.index = uint8_t(std::clamp(index, 0.0f, 255.0f));
            }
            if (d[cur] > 0 && out.count < kClipMaxCorners + 1)
                out.v[out.count++] = poly.v[cur];
            prev = cur;
        }
        poly = out;
    }
    if (poly.count > kClipMaxCorners)
        poly.count = kClipMaxCorners;
    return poly;
}

// [SECTION] Merging

void ColumnRun::Amalgamate(uint32_t ix, uint32_t iz)
{
    ts_actor*& column = m_spec.Column(ix, iz);
    if (column == nullptr)
        return;
    for (ts_actor* a : preproc::Subtree(column)) {
        if (a == column || a->type != TS_ACTOR_MODEL || a->model == nullptr)
            continue;
        preproc::WeldModelVertices(a->model);
        if (a->model->faces != nullptr && a->model->vertices != nullptr) {
            a->model->flags |= TS_MODF_UPDATEABLE;
            TsModelUpdate(a->model, TS_MODU_ALL);
        }
    }
    std::vector<ts_actor*> parts;
    uint32_t faces = 0, vertices = 0;
    for (ts_actor* c = column->children; c != nullptr; c = c->next) {
        if (preproc::IsAmpersandActor(c) || c->model == nullptr || c->model->faces == nullptr ||
            c->model->vertices == nullptr)
            continue;
        parts.push_back(c);
        faces += c->model->nfaces;
        vertices += c->model->nvertices;
    }
    if (faces == 0 || vertices == 0)
        return;
    if (faces > kModelLimit || vertices > kModelLimit)
        return Stop(platform::FormatC("Column %u %u holds %u faces and %u vertices, more than "
                                      "one model can hold: use more columns.",
                                      ix, iz, faces, vertices));
    PreprocessLogf(" x=%u z=%u models=%u faces=%u vertices=%u         \r", ix, iz,
                   unsigned(parts.size()), faces, vertices);
    ts_model* merged = TsModelAllocate(column->identifier, int32_t(vertices), int32_t(faces));
    merged->flags = kColumnModelFlags;
    uint32_t vbase = 0, fbase = 0;
    for (ts_actor* part : parts) {
        ts_model* m = part->model;
        ts_material* inherited = preproc::InheritedMaterial(part);
        // The column's actor stands in the root's space, so the part's own placement is where
        // its vertices go; a mirroring one turns the faces round so that they face as shown.
        ts_matrix34 placement;
        TsMatrix34Identity(&placement);
        TsTransformToMatrix34(&placement, &part->t);
        const bool mirrored = MatrixMirrors(&placement);
        std::memcpy(merged->vertices + vbase, m->vertices, sizeof(ts_vertex) * m->nvertices);
        for (uint32_t v = 0; v < m->nvertices; ++v)
            TsMatrix34ApplyP(&merged->vertices[vbase + v].p, &m->vertices[v].p, &placement);
        for (uint32_t f = 0; f < m->nfaces; ++f) {
            const ts_face& face = m->faces[f];
            ts_face& out = merged->faces[fbase + f];
            for (int k = 0; k < 3; ++k)
                out.vertices[k] = uint16_t(face.vertices[mirrored && k > 0 ? 3 - k : k] + vbase);
            out.material = face.material != nullptr ? face.material : inherited;
            out.smoothing = face.smoothing;
        }
        vbase += m->nvertices;
        fbase += m->nfaces;
        TsModelRemove(m);
        TsActorRemove(part);
    }
    ts_actor* holder = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    holder->model = merged;
    if (column->children == nullptr) {
        holder->identifier = TsResStrDup(holder, column->identifier);
        TsActorFree(column);
        column = holder;
    } else {
        holder->identifier = TsResStrDup(holder, NextGeneratedName().c_str());
        TsActorAdd(column, holder);
    }
    TsModelAdd(merged);
}

ts_actor* ColumnRun::BuildHierarchy(uint32_t x0, uint32_t x1, uint32_t z0, uint32_t z1,
                                    bool acrossZ)
{
    if (x0 == x1 && z0 == z1)
        return m_spec.Column(x0, z0);
    ts_actor* first;
    ts_actor* second;
    if (z0 != z1 && (acrossZ || x0 == x1)) {
        const uint32_t mid = (z0 + z1) / 2;
        first = BuildHierarchy(x0, x1, z0, mid, false);
        second = BuildHierarchy(x0, x1, mid + 1, z1, false);
    } else {
        const uint32_t mid = (x0 + x1) / 2;
        first = BuildHierarchy(x0, mid, z0, z1, true);
        second = BuildHierarchy(mid + 1, x1, z0, z1, true);
    }
    if (first == nullptr || second == nullptr)
        return first != nullptr ? first : second;
    ts_actor* bounds = TsActorAllocate(TS_ACTOR_BOUNDS, nullptr);
    TsActorAdd(bounds, first);
    TsActorAdd(bounds, second);
    *static_cast<ts_bounds3*>(bounds->type_data) = SubtreeBox(bounds);
    return bounds;
}

// [SECTION] Output

// folder + "/" + base + extension; a folder that already ends in a separator gets none, an empty
// folder none at all.
std::string OutputPath(const ColumnParams& params, const char* extension)
{
    std::string path = params.outputFolder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return path + params.baseName + extension;
}

void ColumnRun::Finish()
{
    platform::IProgress& progress = *platform::Ui().progress;
    ts_actor* root = m_newRoot;
    ActorTreeStats stats{};
    stats.flags = kStatsModels | kStatsMaterials | kStatsMaps;
    CollectActorTreeStats(root, &stats);
    if (m_params.smoothing != 0)
        CalculateHierarchySmoothingGroups(root);
    if (stats.modelCount > kModelLimit || stats.materialCount > kModelLimit ||
        stats.mapCount > kModelLimit) {
        FreeActorTreeStats(&stats);
        return Stop("The preprocessed track has more than 65,535 models, materials or "
                    "pixelmaps to save.");
    }

    // The identifiers carry the game's data: the naming options must not touch them.
    const uint32_t naming = GetTesseraStateFlags();
    SetTesseraStateFlags(naming & ~kNamingOptionBits);
    std::vector<UnsavedOutput> unsaved;

    Step("Saving: Actors...");
    const std::string actors = OutputPath(m_params, ".act");
    SavePreprocessOutput(
        actors, [&] { return SaveActorFile(actors.c_str(), root) == 1; }, &unsaved);

    Step(m_smashCount == 0 ? "Model optimisation..." : "Model retriangulation/optimisation...");
    progress.SetRange(0, int(stats.modelCount), 1);
    for (uint32_t i = 0; i < stats.modelCount; ++i) {
        if (m_smashCount == 0)
            OptimiseModel(stats.models[i]);
        progress.Step();
    }

    Step("Saving: Models...");
    const std::string models = OutputPath(m_params, ".dat");
    if (stats.modelCount > 0)
        SavePreprocessOutput(
            models,
            [&] {
                return SaveModelFile(models.c_str(), stats.models, uint16_t(stats.modelCount)) ==
                       int(stats.modelCount);
            },
            &unsaved);
    Step("Saving: Materials...");
    const std::string materials = OutputPath(m_params, ".mat");
    if (stats.materialCount > 0)
        SavePreprocessOutput(
            materials,
            [&] {
                return SaveMaterialFile(materials.c_str(), stats.materials,
                                        uint16_t(stats.materialCount)) == stats.materialCount;
            },
            &unsaved);
    Step("Saving: Pixelmaps...");
    const std::string pixelmaps = OutputPath(m_params, ".pix");
    if (stats.mapCount > 0)
        SavePreprocessOutput(
            pixelmaps,
            [&] {
                return SavePixelmapFile(pixelmaps.c_str(), stats.maps, uint16_t(stats.mapCount)) ==
                       stats.mapCount;
            },
            &unsaved);

    SetTesseraStateFlags(naming);
    FreeActorTreeStats(&stats);
    if (!unsaved.empty())
        Stop(UnsavedOutputsText(unsaved));
}

} // namespace

namespace preproc {

void PlaceActor(ts_actor* actor, const ts_matrix34& placement)
{
    ts_matrix34 own;
    TsMatrix34Identity(&own);
    TsTransformToMatrix34(&own, &actor->t);
    // Already there: the actor keeps its transform as it is, of whatever kind.
    if (std::memcmp(&own, &placement, sizeof own) == 0)
        return;
    actor->t.type = TS_TRANSFORM_MATRIX34;
    actor->t.t.mat = placement;
}

void WeldModelVertices(ts_model* model)
{
    const uint32_t n = model->vertices != nullptr ? model->nvertices : 0;
    if (n == 0)
        return;
    PointGrid grid(2 * kWeldDistance);
    for (uint32_t i = 0; i < n; ++i)
        grid.Add(i, model->vertices[i].p);
    grid.Finish();
    std::vector<bool> grouped(n, false);
    std::vector<uint32_t> members;
    for (uint32_t i = 0; i < n; ++i) {
        if (grouped[i])
            continue;
        grouped[i] = true;
        members.assign(1, i);
        const ts_vector3 start = model->vertices[i].p;
        grid.ForEachNear(start, [&](uint32_t j) {
            if (j <= i || grouped[j])
                return;
            const ts_vector3& p = model->vertices[j].p;
            const float dx = p.v[0] - start.v[0], dy = p.v[1] - start.v[1],
                        dz = p.v[2] - start.v[2];
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < kWeldDistance) {
                grouped[j] = true;
                members.push_back(j);
            }
        });
        if (members.size() < 2)
            continue;
        const uint32_t last = *std::max_element(members.begin(), members.end());
        const ts_vector3 target = model->vertices[last].p;
        for (uint32_t j : members)
            model->vertices[j].p = target;
    }
}

} // namespace preproc

int PreprocessColumns(ts_actor* track, ColumnParams* params, ts_material** /*smash*/,
                      uint32_t smashCount, ts_actor** newRoot)
{
    if (newRoot != nullptr)
        *newRoot = nullptr;
    if (params == nullptr) {
        ReportPreprocessStop("There are no column settings.");
        return kColumnRunStopped;
    }
    ColumnRun run(track, *params, smashCount);
    const int result = run.Run();
    if (newRoot != nullptr)
        *newRoot = run.NewRoot();
    return result;
}
