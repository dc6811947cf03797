// CBoundingShapeData: the type decides which lines a shape has, the two "Points" members share
// one array, and values of other types come back with their type.
#include "app/gamedata/BoundingShapeData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace recordtext;

namespace {

// Every descriptor the iteration yields, duplicates included.
std::vector<std::string> IteratedKeys(CDataObject& record)
{
    std::vector<std::string> keys;
    record.RewindMembers();
    std::string key;
    uint32_t type = 0;
    while (record.NextMember(key, &type) != 0)
        keys.push_back(key);
    return keys;
}

void SetPoints(CDataObject& shape, const std::vector<ts_vector3>& points)
{
    // Both "Points" descriptors name one shared array, so this key lookup reaches the same storage
    // whichever descriptor it meets.
    DataArray* array = recordkit::ArrayOf(shape, "Points");
    ASSERT_NE(array, nullptr);
    // ResizeArray reports success with 1, and the array must already be the new size before the
    // loop writes into its elements.
    ASSERT_EQ(CDataObject::ResizeArray(array, int(points.size())), 1);
    for (size_t i = 0; i < points.size(); ++i)
        array->Elements<ts_vector3>()[i] = points[i];
}

} // namespace

TEST(BoundingShapeData, NewShapeIsABoxOfThreeLines)
{
    CBoundingShapeData shape;
    EXPECT_EQ(shape.GetName(), "BoundingShape");
    // A new shape is a box with both corners at zero; each value is padded to a fixed column
    // before its "// key" label.
    EXPECT_EQ(Written(shape), Crlf(R"(box                         // Type
0.000000,0.000000,0.000000  // Minimal corner
0.000000,0.000000,0.000000  // Maximal corner
)"));
    // Even with no actor to read from, FromActor reports 1 for this record.
    EXPECT_EQ(shape.FromActor(nullptr), 1);

    // Five descriptors, two named "Points"; a lookup meets the wireframe one, and the shared
    // array keeps the polyhedron's element type.
    int descriptors = 0;
    // This walks the raw descriptor chain, so it counts members that the current type hides from
    // iteration as well.
    for (const DataMember* m = shape.FirstMember(); m != nullptr; m = m->next)
        ++descriptors;
    EXPECT_EQ(descriptors, 5);
    uint32_t type = 0;
    EXPECT_EQ(shape.GetMember("Points", kMemberType, nullptr, &type, nullptr), 1);
    EXPECT_EQ(type, 0x107u);
    DataArray* points = recordkit::ArrayOf(shape, "Points");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->elementType, 0x160007u);
    // A new shape starts with an empty point array.
    EXPECT_EQ(points->count, 0);
}

TEST(BoundingShapeData, TypeDecidesTheMembers)
{
    struct Case
    {
        const char* type;
        std::vector<std::string> iterated;
    };
    const Case kCases[] = {
        {"box", {"Type", "Minimal corner", "Maximal corner"}},
        {"wireframe", {"Type", "Points", "Points"}},
        {"polyhedron", {"Type", "Points", "Points"}},
        {"sphere", {"Type"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        CBoundingShapeData shape;
        SetText(shape, "Type", c.type);
        EXPECT_EQ(IteratedKeys(shape), c.iterated);
        const bool box = std::string(c.type) == "box";
        // Only a box shows its corners, so "Minimal corner" is a member for "box" and for no other
        // type.
        EXPECT_EQ(IsMember(shape, "Minimal corner"), box ? 1 : 0);
        // Trace: "wireframe" iterates three keys and is not a box, so 1; "box" also iterates three
        // keys but is excluded, so 0; "sphere" iterates one key, so 0.
        EXPECT_EQ(IsMember(shape, "Points"), c.iterated.size() == 3 && !box ? 1 : 0);
    }
}

TEST(BoundingShapeData, PolyhedronWritesItsPointsAndTheBoxComesBack)
{
    CBoundingShapeData shape;
    const float low[3] = {-1.0f, -0.5f, -2.0f};
    const float high[3] = {1.0f, 0.5f, 2.0f};
    // A corner is set from a float[3], and SetMemberValue returns 1 on success.
    EXPECT_EQ(shape.SetMemberValue("Minimal corner", low), 1);
    EXPECT_EQ(shape.SetMemberValue("Maximal corner", high), 1);
    // The box listing is captured now and compared again after the type has gone to "polyhedron"
    // and back.
    const std::string box = Written(shape);

    SetText(shape, "Type", "polyhedron");
    SetPoints(shape, {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1.5f}}});
    const std::string polyhedron = Crlf(R"(polyhedron                  // Type
4                           // Number of 'Points' entries.
0.000000,0.000000,0.000000  // Points
1.000000,0.000000,0.000000  // Points
0.000000,1.000000,0.000000  // Points
0.000000,0.000000,1.500000  // Points
)");
    // The point list is written as a count line followed by one line per point, so four points
    // give five lines after the type.
    EXPECT_EQ(Written(shape), polyhedron);

    CBoundingShapeData copy;
    // A full read returns 0, and the type line read first makes the reader expect the points that
    // follow.
    EXPECT_EQ(ReadFrom(copy, polyhedron), 0);
    EXPECT_EQ(GetText(copy, "Type"), "polyhedron");
    EXPECT_EQ(recordkit::ArrayOf(copy, "Points")->count, 4);
    EXPECT_EQ(Written(copy), polyhedron);

    // Back to a box: the corners were kept all along.
    SetText(shape, "Type", "box");
    EXPECT_EQ(Written(shape), box);
}

TEST(BoundingShapeData, WireframeReadWithNoPointsIsEmpty)
{
    CBoundingShapeData shape;
    SetText(shape, "Type", "wireframe");
    SetPoints(shape, {{{1, 2, 3}}});
    // Reading a count of 0 does more than zero the count: the earlier one-point storage is
    // released and elements becomes null.
    EXPECT_EQ(ReadFrom(shape, "wireframe\r\n0\r\n"), 0);
    DataArray* points = recordkit::ArrayOf(shape, "Points");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->count, 0);
    EXPECT_EQ(points->elements, nullptr);
}

TEST(BoundingShapeData, TypeReadFirstDecidesTheLinesThatFollow)
{
    // A shape of an unknown type has its type line only: the next line is not its.
    CBoundingShapeData shape;
    // The unknown type "cone" takes no further lines, so the "1,2,3" line is left unread and
    // ReadFrom returns 1 rather than 0.
    EXPECT_EQ(ReadFrom(shape, "cone\r\n1,2,3\r\n"), 1);
    EXPECT_EQ(GetText(shape, "Type"), "cone");
    EXPECT_EQ(Written(shape), Crlf("cone                        // Type\n"));
}
