// Registry and actor-tree queries.
#include "app/glue/RegistryQueries.h"

#include <cstring>

// Returning 1 stops the enumeration, and the Is...Registered queries read the enumerator's nonzero
// result as a match.
uint32_t MatchItemPointer(void* item, void* arg)
{
    return item == arg ? 1 : 0;
}

// The callback stores the item and answers 1 at once, so the enumeration stops at the first match.
// The found pointer stays null when nothing matches.
uint32_t TakeFirstItem(void* item, void* arg)
{
    *static_cast<void**>(arg) = item;
    return 1;
}

uint32_t MatchActorName(ts_actor* actor, void* arg)
{
    FindActorName* find = static_cast<FindActorName*>(arg);
    // An actor without an identifier is skipped rather than compared. On a match, the actor is
    // recorded and 1 ends the whole walk.
    if (actor->identifier != nullptr && std::strcmp(actor->identifier, find->name) == 0) {
        find->found = actor;
        return 1;
    }
    // Otherwise this actor's children are searched before the enumeration goes on to the next
    // sibling. A nonzero result from below is passed up, so it stops every level.
    return TsActorEnum(actor, MatchActorName, arg);
}

// The null pattern matches every item, also one without an identifier, which "*" would not.
bool IsMaterialRegistered(const ts_material* material)
{
    // The const_cast only carries the pointer through the void* argument; MatchItemPointer only
    // compares it.
    return material != nullptr &&
           TsMaterialEnum(nullptr, MatchItemPointer, const_cast<ts_material*>(material)) != 0;
}

bool IsModelRegistered(const ts_model* model)
{
    return model != nullptr &&
           TsModelEnum(nullptr, MatchItemPointer, const_cast<ts_model*>(model)) != 0;
}

bool IsMapRegistered(const ts_pixelmap* map)
{
    return map != nullptr &&
           TsMapEnum(nullptr, MatchItemPointer, const_cast<ts_pixelmap*>(map)) != 0;
}

bool IsTableRegistered(const ts_pixelmap* table)
{
    return table != nullptr &&
           TsTableEnum(nullptr, MatchItemPointer, const_cast<ts_pixelmap*>(table)) != 0;
}

ts_material* FindFirstMaterial(const char* pattern)
{
    void* found = nullptr;
    // A null pattern would match every item, so the registry is not walked and null is returned.
    if (pattern != nullptr)
        TsMaterialEnum(pattern, TakeFirstItem, &found);
    return static_cast<ts_material*>(found);
}

ts_model* FindFirstModel(const char* pattern)
{
    void* found = nullptr;
    if (pattern != nullptr)
        TsModelEnum(pattern, TakeFirstItem, &found);
    return static_cast<ts_model*>(found);
}

ts_pixelmap* FindFirstMap(const char* pattern)
{
    void* found = nullptr;
    if (pattern != nullptr)
        TsMapEnum(pattern, TakeFirstItem, &found);
    return static_cast<ts_pixelmap*>(found);
}

ts_pixelmap* FindFirstTable(const char* pattern)
{
    void* found = nullptr;
    if (pattern != nullptr)
        TsTableEnum(pattern, TakeFirstItem, &found);
    return static_cast<ts_pixelmap*>(found);
}

ts_actor* FindActorByName(ts_actor* root, const char* name)
{
    TS_UASSERT("NULL pointer to an actor" && root != nullptr);
    TS_UASSERT("NULL pointer to a name" && name != nullptr);
    // The explicit check keeps the null result even when the assertions above do not stop
    // execution.
    if (root == nullptr || name == nullptr)
        return nullptr;
    FindActorName find = {name, nullptr};
    // Root goes to the enumerator rather than to MatchActorName, so only its descendants are ever
    // compared.
    TsActorEnum(root, MatchActorName, &find);
    return find.found;
}

void NoOpHook() {}
