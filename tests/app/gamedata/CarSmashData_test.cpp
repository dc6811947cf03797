// CCarSmashData: a new smash record, its names and its numbered levels.
#include "app/gamedata/CarSmashData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/CarSmashLevelData.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtext;

namespace {

// Checks a new smash record's text: two names and an empty level list. It also checks the codes of
// the two name members and that "none" reads back as text. Levels added through "Smash levels"
// must be written in order after the count line, each behind a numbered comment, and read back
// with their thresholds.
const char kNewSmash[] = R"(none                        // Material
none                        // Intact pixelmap
0                           // Number of 'Smash levels' entries.
)";

} // namespace

TEST(CarSmashData, NewSmashRecordWritesNoneNoneAndNoLevels)
{
    CCarSmashData smash;
    EXPECT_EQ(smash.GetName(), "CarSmash");
    EXPECT_EQ(Written(smash), Crlf(kNewSmash));
    EXPECT_EQ(recordkit::CurrentMembers(smash).size(), 3u);

    // Codes are compared as given; the two name members carry different codes.
    uint32_t type = 0;
    smash.GetMember("Material", kMemberType, nullptr, &type, nullptr);
    EXPECT_EQ(type, 0x12u);
    smash.GetMember("Intact pixelmap", kMemberType, nullptr, &type, nullptr);
    EXPECT_EQ(type, 0x11u);

    // "none" read from the file stays the text "none".
    CCarSmashData copy;
    // Reading back returns 0 and rebuilds the text exactly.
    EXPECT_EQ(ReadFrom(copy, Crlf(kNewSmash)), 0);
    EXPECT_EQ(GetText(copy, "Material"), "none");
    EXPECT_EQ(GetText(copy, "Intact pixelmap"), "none");
    EXPECT_EQ(Written(copy), Crlf(kNewSmash));
}

TEST(CarSmashData, TwoLevelsFollowTheirNumberedEntryLines)
{
    CCarSmashData smash;
    SetText(smash, "Material", "DOOR.MAT");
    SetText(smash, "Intact pixelmap", "DOOR.PIX");
    const float thresholds[] = {0.5f, 1.5f};
    for (float threshold : thresholds) {
        CDataObject* level = AddEntry(smash, "Smash levels");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetName(), "CarSmashLevel");
        EXPECT_EQ(level->GetParent(), &smash);
        SetFloat(*level, "Trigger threshold", threshold);
    }

    // Separate levels with the same thresholds supply the expected blocks, so the test does not
    // spell out a level's own lines.
    CCarSmashLevelData first, second;
    SetFloat(first, "Trigger threshold", 0.5f);
    SetFloat(second, "Trigger threshold", 1.5f);
    const std::string text = Written(smash);
    EXPECT_EQ(text, Crlf(R"(DOOR.MAT                    // Material
DOOR.PIX                    // Intact pixelmap
2                           // Number of 'Smash levels' entries.
// Smash levels entry #1
)") + Written(first) + Crlf("// Smash levels entry #2\n") +
                        Written(second));

    CCarSmashData copy;
    EXPECT_EQ(ReadFrom(copy, text), 0);
    EXPECT_EQ(Written(copy), text);
    ASSERT_EQ(recordkit::ListCount(copy, "Smash levels"), 2);
    int index = 1;
    // Get with index 1 reaches the second level, whose threshold of 1.5 survived the round trip.
    CDataObject* level = copy.CreateListEntry(ListOperation::Get, "Smash levels", &index);
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(GetFloat(*level, "Trigger threshold"), 1.5f);

    index = 0;
    // "Smash levels" is the list key exercised here; "Smash data" gives no entry, and
    // FromActor(nullptr) returns 1.
    EXPECT_EQ(copy.CreateListEntry(ListOperation::Add, "Smash data", &index), nullptr);
    EXPECT_EQ(copy.FromActor(nullptr), 1);
}
