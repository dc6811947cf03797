// Statistics of an actor tree: the distinct materials, maps and models it uses, with face and
// vertex totals, for the game-data tools and the preprocessor to know which files to write.
// Actors and models whose identifiers begin with "__INTERNAL_" are left out, and so are internal
// materials.
#pragma once

#include "tessera.h"

#include <cstdint>

// What CollectActorTreeStats collects (the record's flags).
inline constexpr uint32_t kStatsModels = 0x1;    // models, with face and vertex totals
inline constexpr uint32_t kStatsMaterials = 0x4; // actor and face materials
inline constexpr uint32_t kStatsMaps = 0x8;      // the colour maps of the materials listed

// The record. The arrays belong to it (engine memory of class APPLICATION, grown by 10 entries
// at a time); the objects listed are only referenced.
struct ActorTreeStats
{
    uint32_t flags; // set by the caller before the call and kept
    uint32_t materialCount;
    ts_material** materials;
    uint32_t materialCapacity;
    uint32_t mapCount;
    ts_pixelmap** maps;
    uint32_t mapCapacity;
    uint32_t modelCount;
    ts_model** models;
    uint32_t modelCapacity;
    uint32_t faces;    // sum of nfaces over the models listed
    uint32_t vertices; // sum of nvertices over the models listed
};

// Clears every field after flags (arrays left from an earlier collection are forgotten, not
// freed: free them first), then lists, each once by pointer, what the tree uses: the descendants
// of root first, depth first in child order (an internal actor is skipped with its subtree), then
// root itself (whatever its identifier). For each actor: its material (kStatsMaterials); its model
// (kStatsModels) and every face's material (kStatsMaterials). With kStatsMaps each newly listed
// material's colour map is listed before it. Null entries, internal models and internal materials
// are not listed. An entry that does not fit because memory ran out is left out. A null root or
// record is a caller error.
void CollectActorTreeStats(ts_actor* root, ActorTreeStats* stats);
// Frees the arrays and clears the pointers and capacities; the counts and totals stay.
void FreeActorTreeStats(ActorTreeStats* stats);
