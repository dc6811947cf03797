// The column method's face checks: materials for every face, kerbs, stretched textures and
// degenerate textured faces, and the final check after the track is distributed.
//
// Faces are measured and reported where their actor places them in the space of the actor the
// check starts from (the track's root): the ground, the world lengths and the positions in the
// report are the track's. A model several actors share is one set of faces, checked in each
// actor's placement.
#include "app/preprocess/Preproc.h"

#include "app/preprocess/PreprocPrivate.h"
#include "app/preprocess/PreprocessReport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The material flag that asks for the texture test.
constexpr uint32_t kTestedTextureFlag = 0x20;
// A textured face with any edge shorter than this, measured in the track's space, counts as
// degenerate and is dropped by CheckModel. An edge that spans more than kStretchLimit texels per
// unit of length marks the face as stretched, which is only reported.
constexpr float kDegenerateEdge = 0.001f;
constexpr float kStretchLimit = 1000.0f;
// An edge counts as upright when its rise times this exceeds its horizontal run. For example, a
// rise of 0.01 beats any run under 10.
constexpr float kKerbSteepness = 1000.0f;

// The outcome of TestTexture for one face. CheckModel drops Degenerate faces and only reports
// Stretched ones.
enum class TextureFinding { Passes, Stretched, Degenerate };

float Length(const ts_vector3& a, const ts_vector3& b)
{
    const float dx = a.v[0] - b.v[0], dy = a.v[1] - b.v[1], dz = a.v[2] - b.v[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The placement of each actor of top's subtree in top's space (top's own: none).
ts_matrix34 PlacementIn(ts_actor* a, ts_actor* top)
{
    ts_matrix34 m;
    // The starting actor gets the identity, so positions are measured in its own space and its own
    // transform is not applied on top.
    if (a == top)
        TsMatrix34Identity(&m);
    else
        TsActorToActorMatrix34(&m, a, top);
    return m;
}

// The caller must already have checked the vertex index against nvertices. ReportFace and
// FaceIsValid do that check.
ts_vector3 Placed(const ts_model* m, uint16_t vertex, const ts_matrix34& placement)
{
    ts_vector3 p;
    TsMatrix34ApplyP(&p, &m->vertices[vertex].p, &placement);
    return p;
}

// "<words> face at (x y z)." with the centre of the face's box (corners naming no vertex left out).
void ReportFace(const char* words, const ts_model* model, const ts_face& face,
                const ts_matrix34& placement)
{
    // The box starts empty, so the first valid corner sets both bounds. When no corner is valid,
    // the reported centre stays (0 0 0).
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool any = false;
    for (uint16_t v : face.vertices) {
        if (v >= model->nvertices || model->vertices == nullptr)
            continue;
        any = true;
        const ts_vector3 p = Placed(model, v, placement);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p.v[k]);
            hi[k] = std::max(hi[k], p.v[k]);
        }
    }
    float c[3] = {0, 0, 0};
    if (any)
        for (int k = 0; k < 3; ++k)
            c[k] = (lo[k] + hi[k]) / 2;
    PreprocessLogf("%s face at (%.1f %.1f %.1f).\n", words, double(c[0]), double(c[1]),
                   double(c[2]));
}

// A face is thin when one of its edges is short (under maxHeight), nearly vertical, and some other
// edge is more than maxAspect times longer than it. The first edge that meets all three conditions
// decides.
bool IsThin(const ts_model* m, const ts_face& face, const ts_matrix34& placement, float maxAspect,
            float maxHeight)
{
    const ts_vector3 p0 = Placed(m, face.vertices[0], placement);
    const ts_vector3 p1 = Placed(m, face.vertices[1], placement);
    const ts_vector3 p2 = Placed(m, face.vertices[2], placement);
    // The edges p0 - p1, p0 - p2, p2 - p1.
    const ts_vector3* ends[3][2] = {{&p0, &p1}, {&p0, &p2}, {&p2, &p1}};
    float length[3];
    for (int e = 0; e < 3; ++e)
        length[e] = Length(*ends[e][0], *ends[e][1]);
    for (int e = 0; e < 3; ++e) {
        const ts_vector3& a = *ends[e][0];
        const ts_vector3& b = *ends[e][1];
        const float dx = a.v[0] - b.v[0], dy = a.v[1] - b.v[1], dz = a.v[2] - b.v[2];
        const float run = std::sqrt(dx * dx + dz * dz);
        const float other1 = length[(e + 1) % 3], other2 = length[(e + 2) % 3];
        // Worked example: with maxAspect 10 and maxHeight 0.3, a vertical edge of 0.2 (rise 0.2,
        // run 0) beside an edge of 5 gives 10 × 0.2 = 2 < 5, so the face is thin.
        if (length[e] < maxHeight && std::fabs(dy) * kKerbSteepness > run &&
            (maxAspect * length[e] < other1 || maxAspect * length[e] < other2))
            return true;
    }
    return false;
}

TextureFinding TestTexture(const ts_model* m, const ts_face& face, const ts_matrix34& placement,
                           const ts_material* material)
{
    // Only materials that carry the flag and a colour map are tested. Every other face passes.
    if (material == nullptr || material->colour_map == nullptr ||
        !(material->flags & kTestedTextureFlag))
        return TextureFinding::Passes;
    const ts_pixelmap* map = material->colour_map;
    ts_vector3 p[3];
    ts_vector2 t[3];
    for (int k = 0; k < 3; ++k) {
        const ts_vertex& v = m->vertices[face.vertices[k]];
        p[k] = Placed(m, face.vertices[k], placement);
        // Map coordinates pass through the material's map transform and are then scaled to texels.
        // For example, u = 0.5 on a map 256 wide becomes 128.
        TsMatrix23ApplyP(&t[k], &v.map, &material->map_transform);
        t[k].v[0] *= float(map->width);
        t[k].v[1] *= float(map->height);
    }
    // The edges (p0, p1), (p0, p2), (p2, p1); the first that decides gives the answer.
    static const int kEdges[3][2] = {{0, 1}, {0, 2}, {2, 1}};
    for (const auto& e : kEdges) {
        const float world = Length(p[e[0]], p[e[1]]);
        // A short edge makes the face degenerate before its texture is looked at. Edges are taken
        // in kEdges order, and the first edge that decides gives the answer.
        if (world < kDegenerateEdge)
            return TextureFinding::Degenerate;
        const float du = t[e[0]].v[0] - t[e[1]].v[0], dv = t[e[0]].v[1] - t[e[1]].v[1];
        const float texels = std::sqrt(du * du + dv * dv);
        // Below one unit of length, texels / world could overflow. Comparing texels with world ×
        // FLT_MAX tests the same ratio without dividing.
        if (world < 1.0f && texels > world * FLT_MAX)
            return TextureFinding::Stretched;
        // Worked example: an edge of 0.1 units that spans 200 texels gives 2000 texels per unit,
        // which is above 1000, so the face is stretched.
        if (texels / world > kStretchLimit)
            return TextureFinding::Stretched;
    }
    return TextureFinding::Passes;
}

// Walks the model's faces once and compacts the array in place. Kept faces are copied down over
// the dropped ones, so dropping needs no second pass. Each check reports only the first note and
// the first warning it raises.
void CheckModel(ts_actor* actor, const ts_matrix34& placement, const ColumnParams& params,
                ColumnCheckState& state)
{
    ts_model* m = actor->model;
    ts_material* inherited = preproc::InheritedMaterial(actor);
    uint32_t notes = 0, warnings = 0, kept = 0;
    const uint32_t count = m->nfaces;
    for (uint32_t f = 0; f < count; ++f) {
        ts_face& face = m->faces[f];
        // Faces whose corners name no vertex are neither tested nor dropped. They are kept as they
        // are.
        if (preproc::FaceIsValid(m, face)) {
            // The kerb test runs first. A kerb face takes the kerb material and skips the texture
            // test, so it can never be dropped as degenerate.
            if (params.kerbMaxAspect != 0 &&
                IsThin(m, face, placement, params.kerbMaxAspect, params.kerbMaxHeight)) {
                face.material = params.kerbMaterial;
                if (++notes == 1)
                    ReportFace("Note: greyed thin", m, face, placement);
            } else {
                // The texture test uses the face's own material, else the one inherited from its
                // actor or the nearest ancestor.
                const ts_material* material = face.material != nullptr ? face.material : inherited;
                const TextureFinding finding = TestTexture(m, face, placement, material);
                if (finding == TextureFinding::Stretched) {
                    if (++warnings == 1)
                        ReportFace("Warning: highly compressed texture on", m, face, placement);
                } else if (finding == TextureFinding::Degenerate) {
                    ++state.degenerateFaces;
                    // Skipping the copy below is what removes the face.
                    continue;
                }
            }
        }
        // kept never exceeds f, so the copy only overwrites a slot that was already visited.
        if (kept != f)
            m->faces[kept] = face;
        ++kept;
    }
    // The model is touched only when faces were dropped. The count fits uint16_t because kept ≤
    // count, and count came from nfaces.
    if (kept != count) {
        m->nfaces = uint16_t(kept);
        m->flags |= TS_MODF_UPDATEABLE;
        TsModelUpdate(m, TS_MODU_ALL);
    }
    // The first note and the first warning already had a line of their own, so the summary counts
    // the rest. For example, 3 notes and 1 warning log "notes: 2, warnings 0".
    if (notes > 1 || warnings > 1)
        PreprocessLogf("Concerning other faces on the same model: notes: %u, warnings %u.\n",
                       notes > 0 ? notes - 1 : 0, warnings > 0 ? warnings - 1 : 0);
}

} // namespace

namespace preproc {

ts_material* InheritedMaterial(const ts_actor* actor)
{
    // The walk starts with the actor itself, so its own material wins over any ancestor's.
    for (const ts_actor* a = actor; a != nullptr; a = a->parent)
        if (a->material != nullptr)
            return a->material;
    return nullptr;
}

std::vector<ts_actor*> Subtree(ts_actor* actor)
{
    std::vector<ts_actor*> out;
    if (actor == nullptr)
        return out;
    // This is a pre-order walk with an explicit stack. Reversing the children just pushed makes
    // the first child pop first: children A, B, C are pushed as A, B, C, reversed to C, B, A, and
    // A pops next.
    std::vector<ts_actor*> pending{actor};
    while (!pending.empty()) {
        ts_actor* a = pending.back();
        pending.pop_back();
        out.push_back(a);
        const size_t mark = pending.size();
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            pending.push_back(c);
        std::reverse(pending.begin() + std::ptrdiff_t(mark), pending.end());
    }
    return out;
}

bool IsAmpersandActor(const ts_actor* actor)
{
    // An empty identifier does not count as ampersand.
    return actor->identifier != nullptr && actor->identifier[0] == '&';
}

bool HasModelFaces(const ts_actor* actor)
{
    return actor->type == TS_ACTOR_MODEL && actor->model != nullptr &&
           actor->model->faces != nullptr;
}

bool FaceIsValid(const ts_model* model, const ts_face& face)
{
    // When the model has no vertex array, every face counts as invalid.
    return model->vertices != nullptr && face.vertices[0] < model->nvertices &&
           face.vertices[1] < model->nvertices && face.vertices[2] < model->nvertices;
}

} // namespace preproc

void ReportMissingMaterials(ts_actor* actor, ColumnCheckState& state)
{
    // Unlike CheckTrackFaces, this walk includes ampersand actors and their subtrees.
    for (ts_actor* a : preproc::Subtree(actor)) {
        if (!preproc::HasModelFaces(a))
            continue;
        ts_model* m = a->model;
        ts_material* inherited = preproc::InheritedMaterial(a);
        uint32_t missing = 0;
        for (uint32_t f = 0; f < m->nfaces; ++f) {
            ts_face& face = m->faces[f];
            // A face counts as missing only when the face, its actor and every ancestor all lack a
            // material. Any inherited material therefore leaves the whole model alone.
            if (face.material != nullptr || inherited != nullptr)
                continue;
            if (++missing == 1) {
                ReportFace("Warning: no material on", m, face, PlacementIn(a, actor));
                state.noMaterialFound = true;
            }
            face.material = state.defaultMaterial;
        }
        if (missing > 1)
            PreprocessLogf("Number of other faces with no material on the same model: %u\n",
                           missing - 1);
    }
}

void CheckTrackFaces(ts_actor* actor, const ColumnParams& params, ColumnCheckState& state)
{
    if (actor == nullptr)
        return;
    std::vector<ts_actor*> pending{actor};
    while (!pending.empty()) {
        ts_actor* a = pending.back();
        pending.pop_back();
        // Returning before the children are pushed is what leaves out the ampersand actor's whole
        // subtree.
        if (preproc::IsAmpersandActor(a))
            continue;
        if (preproc::HasModelFaces(a))
            CheckModel(a, PlacementIn(a, actor), params, state);
        const size_t mark = pending.size();
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            pending.push_back(c);
        std::reverse(pending.begin() + std::ptrdiff_t(mark), pending.end());
    }
}

void CheckFaceMaterials(ts_actor* actor)
{
    // Runs after distribution. It reports every face one by one, with no summary, and changes
    // nothing.
    for (ts_actor* a : preproc::Subtree(actor)) {
        if (!preproc::HasModelFaces(a))
            continue;
        const ts_model* m = a->model;
        for (uint32_t f = 0; f < m->nfaces; ++f)
            if (m->faces[f].material == nullptr)
                ReportFace("BUG: still no material on", m, m->faces[f], PlacementIn(a, actor));
    }
}
