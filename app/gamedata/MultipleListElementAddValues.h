// What the "Add multiple list elements..." dialog asks: how to add several entries to a list.
#pragma once

// The entries one "Add 'n' elemets" run may add.
inline constexpr int kMinListElementAddCount = 1;
inline constexpr int kMaxListElementAddCount = 255;

enum MultipleListElementAddMode : int {
    kAddCountElements = 0,        // add `count` new entries
    kAddElementPerChildActor = 1, // one entry per child object (and the object itself)
};

struct MultipleListElementAddValues
{
    int count = 1;
    int mode = kAddCountElements;
    bool includeBaseActor = true;
};

inline bool IsListElementAddCount(int count)
{
    return count >= kMinListElementAddCount && count <= kMaxListElementAddCount;
}
