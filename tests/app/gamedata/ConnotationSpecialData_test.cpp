// CConnotationSpecialData and CSlickMaterialData: the two golden listings, the slick material
// shown only for exactly "yes", and hidden values kept.
#include "app/gamedata/ConnotationSpecialData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/SlickMaterialData.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtext;

namespace {

// The default special-effects listing: an empty explosion-group list, the "yes" switch, and the
// eleven slick material lines with zero floats and skid material "none".
const char kSlickUsed[] = R"(0                           // Number of 'Explosion groups' entries.
yes                         // Slick material used
// Sub member: Slick material data
0.000000                    // Spill delay
0.000000                    // Min spill rate
0.000000                    // Max spill rate
0.000000                    // Start size
0.000000                    // Min eventual size
0.000000                    // Max eventual size
0.000000                    // Min skid length
0.000000                    // Max skid length
0.000000                    // Min skid friction
0.000000                    // Max skid friction
none                        // Skid material
)";

// With any switch text but exactly "yes", only the count and the switch line are written.
const char kSlickNotUsed[] = R"(0                           // Number of 'Explosion groups' entries.
none                        // Slick material used
)";

} // namespace

TEST(ConnotationSpecialData, NewRecordWritesTheSlickMaterialBlock)
{
    CConnotationSpecialData record;
    EXPECT_EQ(record.GetName(), "ConnotationSpecial");
    // A new record starts with the slick material shown.
    EXPECT_EQ(GetText(record, "Slick material used"), "yes");
    EXPECT_EQ(Written(record), Crlf(kSlickUsed));

    CDataObject* slick = Sub(record, "Slick material data");
    ASSERT_NE(slick, nullptr);
    EXPECT_EQ(slick->GetName(), "SlickMaterial");
    EXPECT_EQ(slick->GetParent(), &record);
}

TEST(ConnotationSpecialData, WithoutSlickMaterialTheBlockIsTwoLines)
{
    CConnotationSpecialData record;
    SetText(record, "Slick material used", "none");
    EXPECT_EQ(Written(record), Crlf(kSlickNotUsed));
    EXPECT_EQ(IsMember(record, "Slick material data"), 0);
}

TEST(ConnotationSpecialData, OnlyExactlyYesShowsTheSlickMaterial)
{
    // Upper-case variants and a trailing space all hide the block. The match is exact, with no
    // case folding and no trimming.
    for (const char* used : {"none", "YES", "Yes", "yes "}) {
        SCOPED_TRACE(used);
        CConnotationSpecialData record;
        SetText(record, "Slick material used", used);
        EXPECT_EQ(IsMember(record, "Slick material data"), 0);
        // Two keys are left: the explosion-group count and the switch.
        EXPECT_EQ(recordkit::WrittenKeys(Written(record)).size(), 2u);
    }
    CConnotationSpecialData record;
    EXPECT_EQ(IsMember(record, "Slick material data"), 1);
    // The record answers the sub-member key, but not the keys inside the slick material record.
    EXPECT_EQ(IsMember(record, "Spill delay"), 0) << "the slick material's own key";
}

TEST(ConnotationSpecialData, HiddenSlickMaterialKeepsItsValues)
{
    CConnotationSpecialData record;
    CDataObject* slick = Sub(record, "Slick material data");
    ASSERT_NE(slick, nullptr);
    SetFloat(*slick, "Spill delay", 1.25f);
    SetText(*slick, "Skid material", "OIL.MAT");

    // Hiding the block writes the short listing without losing the values set above.
    SetText(record, "Slick material used", "none");
    EXPECT_EQ(Written(record), Crlf(kSlickNotUsed));
    SetText(record, "Slick material used", "yes");
    const std::string text = Written(record);
    // Showing the block again writes 1.25 and OIL.MAT, so the hidden values were kept.
    EXPECT_NE(text.find("1.250000                    // Spill delay"), std::string::npos);
    EXPECT_NE(text.find("OIL.MAT                     // Skid material"), std::string::npos);
}

// Read from "none", no slick-material line is taken: the next data line stays for whoever reads
// next.
TEST(ConnotationSpecialData, ReadingNoneTakesNoSlickMaterialLines)
{
    CConnotationSpecialData record;
    CDataObject* slick = Sub(record, "Slick material data");
    ASSERT_NE(slick, nullptr);
    SetFloat(*slick, "Spill delay", 3.0f);

    // The trailing line looks like a Spill delay line but comes after "none", so it stays unread.
    // The result is 1 and the spill delay stays 3.0.
    EXPECT_EQ(ReadFrom(record, Crlf(kSlickNotUsed) + Crlf("9.000000  // Spill delay\n")), 1);
    EXPECT_EQ(GetText(record, "Slick material used"), "none");
    EXPECT_FLOAT_EQ(GetFloat(*slick, "Spill delay"), 3.0f);

    CConnotationSpecialData used;
    // With "yes", the reader takes all eleven slick lines and returns 0.
    EXPECT_EQ(ReadFrom(used, Crlf(kSlickUsed)), 0);
    EXPECT_EQ(Written(used), Crlf(kSlickUsed));
}

TEST(ConnotationSpecialData, ReadingExplosionGroupsTwiceKeepsTheLastRead)
{
    CConnotationSpecialData two;
    for (int i = 0; i < 2; ++i) {
        CDataObject* group = AddEntry(two, "Explosion groups");
        ASSERT_NE(group, nullptr);
        // Each entry is an ExplosionGroup record linked back to the special-effects record.
        EXPECT_EQ(group->GetName(), "ExplosionGroup");
        EXPECT_EQ(group->GetParent(), &two);
    }
    CConnotationSpecialData one;
    CDataObject* group = AddEntry(one, "Explosion groups");
    ASSERT_NE(group, nullptr);
    // Setting a value on the single entry makes the final comparison check entry contents, not
    // only the count.
    SetInt(*group, "Max # explosionettes", 12);

    CConnotationSpecialData target;
    ReadFrom(target, Written(two));
    ReadFrom(target, Written(one));
    // The second read rebuilds the list, so one entry is left instead of three.
    EXPECT_EQ(recordkit::ListCount(target, "Explosion groups"), 1);
    EXPECT_EQ(Written(target), Written(one));
    int index = 0;
    // "Frame data" is not a list of this record, so Add returns null.
    EXPECT_EQ(target.CreateListEntry(ListOperation::Add, "Frame data", &index), nullptr);
}
