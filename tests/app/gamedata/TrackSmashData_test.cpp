// CTrackSmashData: a new smash entry, its identifier and its levels.
#include "app/gamedata/TrackSmashData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtext;

TEST(TrackSmashData, NewEntryHoldsTheStartNameAndNoLevels)
{
    CTrackSmashData entry;
    EXPECT_EQ(entry.GetName(), "TrackSmash");
    EXPECT_EQ(GetText(entry, "Identifier"), "Smash Name Here");
    EXPECT_EQ(recordkit::ListCount(entry, "Levels"), 0);
    // Each value is padded to a fixed column before its // label, and the Levels list is written
    // as its entry count.
    EXPECT_EQ(Written(entry), Crlf(R"(Smash Name Here             // Identifier
0                           // Number of 'Levels' entries.
)"));
    // Only the identifier and the Levels list are members.
    EXPECT_EQ(recordkit::CurrentMembers(entry).size(), 2u);
}

TEST(TrackSmashData, EmptiedIdentifierIsWrittenAndReadAsNone)
{
    CTrackSmashData entry;
    SetText(entry, "Identifier", "");
    const std::string text = Written(entry);
    // An empty identifier is written as none; reading that text back gives none and the same text
    // again.
    EXPECT_EQ(text.find(Crlf("none                        // Identifier\n")), 0u);

    CTrackSmashData copy;
    EXPECT_EQ(ReadFrom(copy, text), 0);
    EXPECT_EQ(GetText(copy, "Identifier"), "none");
    EXPECT_EQ(Written(copy), text);
}

TEST(TrackSmashData, LevelsAreItsOnlyList)
{
    CTrackSmashData entry;
    CDataObject* level = AddEntry(entry, "Levels");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetName(), "DTLevel");
    EXPECT_EQ(level->GetParent(), &entry);
    int index = 0;
    // A list name other than Levels gives null and adds nothing, so the count stays 1.
    EXPECT_EQ(entry.CreateListEntry(ListOperation::Add, "Smash entries", &index), nullptr);
    EXPECT_EQ(recordkit::ListCount(entry, "Levels"), 1);
    // FromActor with no actor still returns 1.
    EXPECT_EQ(entry.FromActor(nullptr), 1);
}
