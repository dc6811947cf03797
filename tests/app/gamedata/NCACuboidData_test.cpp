// CNCACuboidData: the golden listing of a new non-car activation cuboid, its embedded
// initial-velocity record and its coordinate system.
#include "app/gamedata/NCACuboidData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/ConnotationSideData.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtext;

namespace {

// The comment line that the side record writes before its first non-car activation cuboid entry.
const char kEntryLine[] = "// Non-car activation cuboids entry #1\n";

// The listing of a default cuboid: zero delays and extents, relative coordinates, then the
// embedded initial-velocity record after its sub-member line.
const char kNewCuboid[] = R"(0.000000                    // Min delay
0.000000                    // Max delay
relative                    // Coordinate system
0                           // Non car number
0.000000,0.000000,0.000000  // Min extents
0.000000,0.000000,0.000000  // Max extents
// Sub member: Initial velocity spec
0.000000,1.000000           // Min/max velocity towards
1.000000                    // Impactee velocity factor
1.000000                    // Max random velocity
1.000000                    // Max up velocity
1.000000                    // Max normal velocity
1.000000                    // Max random spin rate
)";

} // namespace

// One listing is checked three ways: the cuboid written alone, written as an entry inside a side
// record, and written again after being read back.
TEST(NCACuboidData, NewCuboidWritesTheGoldenListing)
{
    CNCACuboidData cuboid;
    EXPECT_EQ(cuboid.GetName(), "NCACuboid");
    EXPECT_EQ(Written(cuboid), Crlf(kNewCuboid));

    CConnotationSideData side;
    // Adding an entry under the side record's list key yields a cuboid whose parent is that side
    // record.
    CDataObject* entry = AddEntry(side, "Non-car activation cuboids");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetName(), "NCACuboid");
    EXPECT_EQ(entry->GetParent(), &side);
    const std::string block = Crlf(kEntryLine) + Crlf(kNewCuboid);
    // The block may appear anywhere in the side record's output. Only the entry line followed
    // directly by the default listing is pinned, not where that pair sits.
    EXPECT_NE(Written(side).find(block), std::string::npos);

    CNCACuboidData copy;
    EXPECT_EQ(ReadFrom(copy, Crlf(kNewCuboid)), 0);
    EXPECT_EQ(Written(copy), Crlf(kNewCuboid));
}

// The value column is padded, so "absolute" has the same width as "relative". Replacing that
// single line in the expected text must give the whole output.
TEST(NCACuboidData, AbsoluteCoordinatesChangeOneLineOnly)
{
    CNCACuboidData cuboid;
    SetText(cuboid, "Coordinate system", "absolute");
    std::string expected = Crlf(kNewCuboid);
    const std::string relative = "relative                    // Coordinate system";
    expected.replace(expected.find(relative), relative.size(),
                     "absolute                    // Coordinate system");
    EXPECT_EQ(Written(cuboid), expected);
}

TEST(NCACuboidData, InitialVelocityKeysBelongToTheEmbeddedRecord)
{
    CNCACuboidData cuboid;
    // The sub-record key has no full stop. The velocity fields are members of the embedded record,
    // not of the cuboid itself.
    EXPECT_EQ(IsMember(cuboid, "Initial velocity spec"), 1);
    EXPECT_EQ(IsMember(cuboid, "Initial velocity spec."), 0) << "no full stop on this key";
    EXPECT_EQ(IsMember(cuboid, "Impactee velocity factor"), 0);
    CDataObject* spec = Sub(cuboid, "Initial velocity spec");
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->GetName(), "IVSpec");
    EXPECT_EQ(spec->GetParent(), &cuboid);
    EXPECT_EQ(IsMember(*spec, "Impactee velocity factor"), 1);

    int index = 0;
    // The embedded record is not a list, so adding an entry under its key gives null.
    EXPECT_EQ(cuboid.CreateListEntry(ListOperation::Add, "Initial velocity spec", &index), nullptr);
    EXPECT_EQ(cuboid.FromActor(nullptr), 1);
}
