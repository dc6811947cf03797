// Statistics of an actor tree.
//
// The lists are arrays that grow by 10 entries, as the record's users expect; a hash set beside
// each list answers "already listed?" so that a tree of many faces is not searched linearly per
// face.
#include "app/glue/ActorTreeStats.h"

#include "app/glue/InternalObject.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

constexpr uint32_t kStatsGrowth = 10;

// Appends item to the array, growing it by kStatsGrowth entries when full; false when memory
// runs out (nothing changes).
template <typename T> bool append(T**& items, uint32_t& count, uint32_t& capacity, T* item)
{
    // When full, a new array of capacity + 10 entries is allocated and the old entries copied
    // over, so a list of 10 entries at capacity 10 becomes capacity 20; the first append on an
    // empty list allocates 10.
    if (count == capacity) {
        const uint32_t grown = capacity + kStatsGrowth;
        auto* bigger = static_cast<T**>(TsMemAllocate(sizeof(T*) * grown, TS_MEMORY_APPLICATION));
        // On failure items, count and capacity stay as they were, so the caller can still use the
        // old array.
        if (bigger == nullptr)
            return false;
        if (items != nullptr) {
            std::memcpy(bigger, items, sizeof(T*) * count);
            TsMemFree(items);
        }
        items = bigger;
        capacity = grown;
    }
    items[count++] = item;
    return true;
}

struct Collector
{
    ActorTreeStats* stats;
    // One set serves all three lists, keyed by pointer; the materials, maps and models are
    // separate objects, so their pointers do not collide.
    std::unordered_set<const void*> listed;

    void add_map(ts_pixelmap* map)
    {
        if (map == nullptr || listed.count(map) != 0)
            return;
        // The pointer is marked only after a successful append, so an entry dropped for lack of
        // memory is tried again the next time it is met.
        if (append(stats->maps, stats->mapCount, stats->mapCapacity, map))
            listed.insert(map);
    }

    void add_material(ts_material* material)
    {
        if (material == nullptr || IsInternalMaterial(material) || listed.count(material) != 0)
            return;
        // The colour map goes in before its material, even if the material's own append then
        // fails.
        if ((stats->flags & kStatsMaps) != 0)
            add_map(material->colour_map);
        if (append(stats->materials, stats->materialCount, stats->materialCapacity, material))
            listed.insert(material);
    }

    void add_model(ts_model* model)
    {
        if (model == nullptr || IsInternalModel(model) || listed.count(model) != 0)
            return;
        // The totals grow only for models actually listed, so faces and vertices always match the
        // models array.
        if (!append(stats->models, stats->modelCount, stats->modelCapacity, model))
            return;
        listed.insert(model);
        stats->faces += model->nfaces;
        stats->vertices += model->nvertices;
    }

    void visit(ts_actor* a)
    {
        const bool materials = (stats->flags & kStatsMaterials) != 0;
        if (materials)
            add_material(a->material);
        ts_model* m = a->model;
        if (m == nullptr)
            return;
        if ((stats->flags & kStatsModels) != 0)
            add_model(m);
        // Face materials are read even when the model is not listed (internal, or kStatsModels
        // unset).
        if (materials && m->faces != nullptr)
            for (uint32_t f = 0; f < m->nfaces; f++)
                add_material(m->faces[f].material);
    }
};

} // namespace

void CollectActorTreeStats(ts_actor* root, ActorTreeStats* stats)
{
    TS_UASSERT("NULL pointer to an actor or a statistics record" && root != nullptr &&
               stats != nullptr);
    if (root == nullptr || stats == nullptr)
        return;
    // Assigning an empty record clears every field, so the caller's flags are saved first and put
    // back.
    const uint32_t flags = stats->flags;
    *stats = ActorTreeStats{};
    stats->flags = flags;

    Collector collector{stats, {}};
    // Pre-order in child order, without entering internal actors.
    std::vector<ts_actor*> pending;
    std::vector<ts_actor*> children;
    for (ts_actor* c = root->children; c != nullptr; c = c->next)
        children.push_back(c);
    // The children are pushed in reverse, so the first child is popped and visited first.
    pending.assign(children.rbegin(), children.rend());
    while (!pending.empty()) {
        ts_actor* a = pending.back();
        pending.pop_back();
        if (IsInternalActor(a))
            continue;
        collector.visit(a);
        children.clear();
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            children.push_back(c);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    // The root is visited last and is never tested for being internal.
    collector.visit(root);
}

void FreeActorTreeStats(ActorTreeStats* stats)
{
    if (stats == nullptr)
        return;
    if (stats->materials != nullptr)
        TsMemFree(stats->materials);
    if (stats->maps != nullptr)
        TsMemFree(stats->maps);
    if (stats->models != nullptr)
        TsMemFree(stats->models);
    stats->materials = nullptr;
    stats->maps = nullptr;
    stats->models = nullptr;
    // The counts and totals are left as they are, so they can still be read after the arrays are
    // freed.
    stats->materialCapacity = stats->mapCapacity = stats->modelCapacity = 0;
}
