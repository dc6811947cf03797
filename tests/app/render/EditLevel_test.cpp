// The selection the edit level points at, in each command's order: one level bit alone gives its
// kind whatever the order; two bits at once give the one the command tests first.
#include "app/render/EditLevel.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kObject = kStateObjectLevel;
constexpr uint32_t kFace = kStateFaceLevel;
constexpr uint32_t kVertex = kStateVertexLevel;
constexpr uint32_t kEdge = kStateEdgeLevel;
// Bits beside the levels change nothing.
constexpr uint32_t kOthers = kStateTranslate | kStatePickMode | kStateLevelC | kStateLevelM;

constexpr uint32_t kO = kSelectionObjects;
constexpr uint32_t kF = kSelectionFaces;
constexpr uint32_t kV = kSelectionVertices;
constexpr uint32_t kE = kSelectionEdges;

} // namespace

TEST(EditLevel, EachCommandTakesTheFirstLevelOfItsOwnOrder)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        uint32_t pickAt, rectangle, highlight, deselect;
    };
    static const Case kCases[] = {
        {"object level", kObject, kO, kO, kO, kO},
        {"face level", kFace, kF, kF, kF, kF},
        {"vertex level", kVertex, kV, kV, kV, kV},
        {"edge level: no rectangle", kEdge, kE, 0, kE, kE},
        {"no level: a point picks faces", 0, kF, 0, 0, 0},
        {"object and face", kObject | kFace, kO, kF, kF, kO},
        {"object and vertex", kObject | kVertex, kO, kV, kO, kO},
        {"face and vertex", kFace | kVertex, kF, kF, kF, kF},
        {"vertex and edge", kVertex | kEdge, kV, kV, kV, kE},
        {"every level", kObject | kFace | kVertex | kEdge, kO, kF, kF, kO},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const uint32_t others : {0u, kOthers}) {
            const uint32_t flags = c.flags | others;
            EXPECT_EQ(SelectionKindOfLevel(flags, kPickAtLevels, kPickAtNoLevel), c.pickAt);
            EXPECT_EQ(SelectionKindOfLevel(flags, kPickRectangleLevels), c.rectangle);
            EXPECT_EQ(SelectionKindOfLevel(flags, kHighlightLevels), c.highlight);
            EXPECT_EQ(SelectionKindOfLevel(flags, kDeselectLevels), c.deselect);
        }
    }
}
