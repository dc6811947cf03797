// Which selection the edit level points at (see the header).
#include "app/render/EditLevel.h"

#include <cassert>

namespace {

// Maps a selection kind to its level bit in the state flags word; a kind without a level asserts
// and yields 0, which matches no flags word.
uint32_t LevelBitOf(uint32_t kind)
{
    switch (kind) {
    case kSelectionObjects:
        return kStateObjectLevel;
    case kSelectionFaces:
        return kStateFaceLevel;
    case kSelectionVertices:
        return kStateVertexLevel;
    case kSelectionEdges:
        return kStateEdgeLevel;
    default:
        assert(false && "SelectionKindOfLevel: an order names a kind without a level");
        return 0;
    }
}

} // namespace

uint32_t SelectionKindOfLevel(uint32_t stateFlags, std::span<const uint32_t> order,
                              uint32_t otherwise)
{
    // The order settles words with several bits set: with face and object bits both set,
    // kPickRectangleLevels yields faces and kPickAtLevels yields objects.
    for (const uint32_t kind : order)
        if ((stateFlags & LevelBitOf(kind)) != 0)
            return kind;
    return otherwise;
}
