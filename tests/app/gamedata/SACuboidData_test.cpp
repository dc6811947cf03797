// CSACuboidData: the golden listing of a new smash activation cuboid, its texts and switches.
#include "app/gamedata/SACuboidData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/ConnotationSideData.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtext;

namespace {

// Heading that the side record writes before its first cuboid; the test joins it to the cuboid
// listing to find the entry where the list puts it.
const char kEntryLine[] = "// Smash activation cuboids entry #1\n";

// A new cuboid's member lines in file order, with values formatted to six decimals and "none"
// written for the item identifier.
const char kNewCuboid[] = R"(0.000000                    // Min delay
0.000000                    // Max delay
none                        // Item identifier
relative                    // Coordinate system
0.000000,0.000000,0.000000  // Min extents
0.000000,0.000000,0.000000  // Max extents
parallel                    // Impact direction
0.000000                    // Impact strength
)";

} // namespace

TEST(SACuboidData, NewCuboidWritesTheGoldenListing)
{
    CSACuboidData cuboid;
    EXPECT_EQ(cuboid.GetName(), "SACuboid");
    EXPECT_EQ(Written(cuboid), Crlf(kNewCuboid));

    CConnotationSideData side;
    // Adding to the side record's cuboid list builds the entry; its name and parent show that the
    // list made a cuboid and keeps it under the side record.
    CDataObject* entry = AddEntry(side, "Smash activation cuboids");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetName(), "SACuboid");
    EXPECT_EQ(entry->GetParent(), &side);
    // Search rather than equality, since the side record writes its own members around the list.
    EXPECT_NE(Written(side).find(Crlf(kEntryLine) + Crlf(kNewCuboid)), std::string::npos);
}

TEST(SACuboidData, EmptyIdentifierReadsBackAsNone)
{
    CSACuboidData cuboid;
    CSACuboidData copy;
    // All eight member lines are consumed by the read, so none are left over.
    EXPECT_EQ(ReadFrom(copy, Written(cuboid)), 0);
    EXPECT_EQ(GetText(copy, "Item identifier"), "none");
    // The copy writes exactly the same text, so an identifier read back as "none" is written back
    // as "none" again.
    EXPECT_EQ(Written(copy), Written(cuboid));
}

TEST(SACuboidData, ValuesAndSwitchTextsReadBack)
{
    CSACuboidData cuboid;
    SetFloat(cuboid, "Min delay", 0.5f);
    SetText(cuboid, "Item identifier", "LAMPPOST");
    SetText(cuboid, "Coordinate system", "absolute");
    SetText(cuboid, "Impact direction", "sideways");
    SetFloat(cuboid, "Impact strength", 12.0f);
    const std::string text = Written(cuboid);
    // Setting values and switch texts changes no line count: still one line for each of the eight
    // members.
    EXPECT_EQ(recordkit::WrittenKeys(text).size(), 8u);

    CSACuboidData copy;
    EXPECT_EQ(ReadFrom(copy, text), 0);
    EXPECT_FLOAT_EQ(GetFloat(copy, "Min delay"), 0.5f);
    EXPECT_EQ(GetText(copy, "Item identifier"), "LAMPPOST");
    EXPECT_EQ(GetText(copy, "Coordinate system"), "absolute");
    EXPECT_EQ(GetText(copy, "Impact direction"), "sideways");
    EXPECT_FLOAT_EQ(GetFloat(copy, "Impact strength"), 12.0f);
    int index = 0;
    // Impact direction is a switch and not a list, so asking it for a new entry gives null.
    EXPECT_EQ(copy.CreateListEntry(ListOperation::Add, "Impact direction", &index), nullptr);
}
