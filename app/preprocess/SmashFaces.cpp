// The smash step (see the header).
#include "app/preprocess/SmashFaces.h"

#include "app/preprocess/PreprocessReport.h"
#include "platform/MessageBox.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr uint16_t kSmashModelFlags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
constexpr const char* kEntirelySmashable =
    "An entirely smashable track sir?  Really sir?  Hmmmm.....";
constexpr const char* kSmashableChunk = "Error - completely smashable world chunk!";

// A face whose corner indices reach past the model's vertices never moves, so the vertex copy
// below only reads indices under nvertices.
bool FaceIsValid(const ts_model* model, const ts_face& face)
{
    return face.vertices[0] < model->nvertices && face.vertices[1] < model->nvertices &&
           face.vertices[2] < model->nvertices;
}

// Keeps the faces keep() chooses, in order; the number kept.
template <typename Keep> uint32_t KeepFaces(ts_model* model, Keep keep)
{
    // Compacts in place: each kept face slides down to the next free slot, so order holds; faces A
    // B C with B dropped leave A C and nfaces 2.
    uint32_t kept = 0;
    for (uint32_t f = 0; f < model->nfaces; ++f)
        if (keep(model->faces[f]))
            model->faces[kept++] = model->faces[f];
    model->nfaces = uint16_t(kept);
    return kept;
}

struct LeafWalk
{
    std::vector<const char*> names;
};

// Callback for EnumerateLeaves; it returns 0 for every leaf, so the walk, which stops at the first
// nonzero result, visits them all.
uint32_t RemoveFromLeaf(SubdivisionNode* node, void* arg)
{
    const LeafWalk& walk = *static_cast<const LeafWalk*>(arg);
    ts_model* model = node->model;
    if (model == nullptr || model->faces == nullptr || model->nfaces == 0)
        return 0;
    const auto smashable = [&](const ts_face& face) {
        // Matches by identifier text rather than by material pointer; a face with no material or
        // no identifier always stays.
        const char* id = face.material != nullptr ? face.material->identifier : nullptr;
        if (id == nullptr)
            return false;
        for (const char* name : walk.names)
            if (std::strcmp(id, name) == 0)
                return true;
        return false;
    };
    const uint32_t before = model->nfaces;
    if (KeepFaces(model, [&](const ts_face& face) { return !smashable(face); }) == before)
        return 0;
    // An emptied leaf is reported but not updated.
    if (model->nfaces == 0) {
        PreprocessNotice(kSmashableChunk, platform::kCaptionErrorBang, platform::kMbOkExclamation);
        return 0;
    }
    TsModelUpdate(model, TS_MODU_ALL);
    return 0;
}

} // namespace

ts_model* SeparateSmashFaces(ts_model* track, ts_material* const* smash, uint32_t count)
{
    if (track == nullptr || track->faces == nullptr || track->vertices == nullptr)
        return nullptr;
    std::unordered_set<const ts_material*> materials;
    for (uint32_t i = 0; i < count; ++i)
        if (smash[i] != nullptr)
            materials.insert(smash[i]);
    const auto moves = [&](const ts_face& face) {
        return face.material != nullptr && materials.count(face.material) != 0 &&
               FaceIsValid(track, face);
    };

    // renumbered maps a track index to its new index and used lists track indices in new order:
    // faces (5,7,9) and (7,9,2) give used 5,7,9,2 and copies (0,1,2) and (1,2,3).
    std::unordered_map<uint16_t, uint16_t> renumbered;
    std::vector<uint16_t> used;
    uint32_t moving = 0;
    // The first pass only counts and renumbers, so the new model is allocated at its exact size
    // and a failed allocation leaves track unchanged.
    for (uint32_t f = 0; f < track->nfaces; ++f) {
        const ts_face& face = track->faces[f];
        if (!moves(face))
            continue;
        ++moving;
        for (uint16_t v : face.vertices)
            if (renumbered.emplace(v, uint16_t(used.size())).second)
                used.push_back(v);
    }
    if (moving == 0)
        return nullptr;
    ts_model* model = TsModelAllocate("SMASH", int32_t(used.size()), int32_t(moving));
    if (model == nullptr)
        return nullptr;
    model->flags = kSmashModelFlags;
    for (size_t i = 0; i < used.size(); ++i)
        model->vertices[i] = track->vertices[used[i]];
    uint32_t n = 0;
    for (uint32_t f = 0; f < track->nfaces; ++f) {
        const ts_face& face = track->faces[f];
        if (!moves(face))
            continue;
        ts_face& copy = model->faces[n++];
        copy = face;
        for (uint16_t& v : copy.vertices)
            v = renumbered.at(v);
    }
    // Faces leave the track only after every copy is made; moves() is the same test as in both
    // passes above, so exactly the copied faces go.
    if (KeepFaces(track, [&](const ts_face& face) { return !moves(face); }) == 0)
        TsWarning("%s", kEntirelySmashable);
    return model;
}

void RemoveSmashFacesFromLeaves(SubdivisionTree* tree, ts_material* const* smash, uint32_t count)
{
    if (tree == nullptr)
        return;
    LeafWalk walk;
    // Entries with no identifier are skipped; when none remain, no leaf is walked at all.
    for (uint32_t i = 0; i < count; ++i)
        if (smash[i] != nullptr && smash[i]->identifier != nullptr)
            walk.names.push_back(smash[i]->identifier);
    if (!walk.names.empty())
        EnumerateLeaves(tree, RemoveFromLeaf, &walk);
}
