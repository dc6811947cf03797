// ActorControlRecord: the editor's record in the type data of actors of type TS_ACTOR_NONE and
// TS_ACTOR_MODEL. Selections call its select and deselect callbacks as the actor is added to and
// removed from an actor selection; ApplyActorTransform honours its movement locks and may hand the
// change to its change callback; the scene render puts a name label on actors whose flags ask for
// one. The record belongs to whoever made the actor (the character tools, mostly); the engine
// never reads or frees it.
#pragma once

#include "tessera.h"

#include <cstdint>

// flags
inline constexpr uint32_t kActorChangeThroughCallback = 0x80; // changes go to the change callback
inline constexpr uint32_t kActorShowNameLabel = 0x20;         // the scene render labels the actor

// locks
inline constexpr uint32_t kActorLockTranslateX = 0x1;
inline constexpr uint32_t kActorLockTranslateY = 0x2;
inline constexpr uint32_t kActorLockTranslateZ = 0x4;
inline constexpr uint32_t kActorRotateXOnly = 0x8;
inline constexpr uint32_t kActorRotateYOnly = 0x10;
inline constexpr uint32_t kActorRotateZOnly = 0x20;

struct ActorControlRecord
{
    uint32_t flags;
    uint32_t locks;
    void (*select)(ts_actor* actor);   // the actor was added to an actor selection (or null)
    void (*deselect)(ts_actor* actor); // it was removed from one (or null)
    uint32_t reserved;
    // The proposed placement of the actor; the byte is what ApplyActorTransform returns.
    uint8_t (*change)(ts_actor* actor, ts_transform* proposed);
    void* user;
};

// The actor's editor record: its type data when it is a none or model actor, else null.
inline ActorControlRecord* GetActorControlRecord(const ts_actor* actor)
{
    if (actor == nullptr || (actor->type != TS_ACTOR_NONE && actor->type != TS_ACTOR_MODEL))
        return nullptr;
    return static_cast<ActorControlRecord*>(actor->type_data);
}
