// Internal identifiers: how the editor tells its own helper actors, models and materials
// (markers, highlights, skeleton parts, guides) from the user's objects in the same scene.
//
// An internal object's identifier is
//     "__INTERNAL_" TTTTTTTT "_" SSSSSSSS "_" name
// with the type code T and the sub-index S as eight upper-case hexadecimal digits each (from
// character 11 and from character 20) and an optional display name from character 29. The type
// code means whatever the code that made the identifier gives it. Saving leaves internal objects
// out, tree passes skip them, and the user interface finds them again by type code and sub-index.
//
// Identifiers come from user files, so the readers below never trust one to be well formed: they
// read nothing past its end, and a field that is missing or does not start with a hexadecimal digit
// reads as 0. A null object is a caller error (an assertion through the engine's diagnostics).
#pragma once

#include "tessera.h"

#include <cstdint>
#include <string>

// The prefix that marks an internal identifier, and where the fields start.
inline constexpr char kInternalPrefix[] = "__INTERNAL_";
inline constexpr size_t kInternalPrefixLength = sizeof(kInternalPrefix) - 1;
inline constexpr size_t kInternalTypeCodeAt = 11;
inline constexpr size_t kInternalSubIndexAt = 20;
inline constexpr size_t kInternalDisplayNameAt = 29;

// Formats an internal identifier into out: the prefix, the type code, the sub-index (-1 is written
// as 0) and the name (none when name is null).
void MakeInternalIdentifier(std::string& out, uint32_t type, int32_t subIndex, const char* name);

// 1 when the object's identifier is not null and begins with "__INTERNAL_" (letter case counts),
// else 0.
int IsInternalActor(const ts_actor* actor);
int IsInternalModel(const ts_model* model);
int IsInternalMaterial(const ts_material* material);

// The type code and the sub-index of an actor's identifier: up to eight hexadecimal digits read
// from character 11 and from character 20. 0 when the identifier is null, too short, or the field
// does not start with a hexadecimal digit.
uint32_t GetInternalTypeCode(const ts_actor* actor);
uint32_t GetInternalSubIndex(const ts_actor* actor);

// The display name inside the actor's identifier (from character 29), or null when the identifier
// is shorter than 30 characters, so an empty name gives null. The pointer belongs to the actor.
const char* GetInternalDisplayName(const ts_actor* actor);

// The first actor, depth first in child order beginning with actor itself, that is internal and
// has this type code and this sub-index (0xFFFFFFFF matches any sub-index); null when none.
ts_actor* FindInternalActor(ts_actor* actor, uint32_t type, uint32_t subIndex);
