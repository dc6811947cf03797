// Small queries over the engine's registries and actor trees: whether an object is registered,
// the first registered object matching a name pattern, and an actor found by its exact name.
#pragma once

#include "tessera.h"

#include <cstdint>

// 1 when the very object is in the registry (any identifier, also none), else 0; 0 for null.
bool IsMaterialRegistered(const ts_material* material);
bool IsModelRegistered(const ts_model* model);
bool IsMapRegistered(const ts_pixelmap* map);
bool IsTableRegistered(const ts_pixelmap* table);

// The first registered object whose identifier matches the pattern ("*", "?", any letter case),
// newest first as registry finds go; the find hook is not asked. Null for a null pattern or no
// match.
ts_material* FindFirstMaterial(const char* pattern);
ts_model* FindFirstModel(const char* pattern);
ts_pixelmap* FindFirstMap(const char* pattern);
ts_pixelmap* FindFirstTable(const char* pattern);

// The first actor below root (root itself is not compared), depth first in child order, whose
// identifier equals name exactly (letter case counts); null when none. Null root or name is a
// caller error (assertion, null).
ts_actor* FindActorByName(ts_actor* root, const char* name);

// The enumeration callbacks of the queries above. MatchItemPointer stops at the item arg points
// at; TakeFirstItem stores the first item in the void* that arg points at and stops;
// MatchActorName takes a FindActorName record.
uint32_t MatchItemPointer(void* item, void* arg);
uint32_t TakeFirstItem(void* item, void* arg);
struct FindActorName
{
    const char* name;
    ts_actor* found;
};
uint32_t MatchActorName(ts_actor* actor, void* arg);

// The notification hooks of the engine layer (before a load, after a cancelled one): they do
// nothing.
void NoOpHook();
