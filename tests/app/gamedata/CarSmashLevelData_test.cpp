// CCarSmashLevelData: a smash level's lines in order, its flags word and its embedded
// connotation record.
#include "app/gamedata/CarSmashLevelData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/ConnotationData.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtext;

// Checks a smash level's written lines: the threshold, the flags word, the embedded connotation
// record's block behind its sub member comment, and the Pixelmaps count with one line per element.
// Values set through the members, including a two-entry array, must be written and read back
// unchanged. The connotation record is created with the level and points back at it. The level
// takes no list keys, and FromActor(nullptr) returns 1.
TEST(CarSmashLevelData, WritesThresholdFlagsConnotationsAndPixelmapsInOrder)
{
    CCarSmashLevelData level;
    EXPECT_EQ(level.GetName(), "CarSmashLevel");
    EXPECT_EQ(recordkit::CurrentMembers(level).size(), 4u);
    // A separate connotation record supplies the embedded block's expected text, so the test
    // relies on that record's written form only through equality.
    CConnotationData connotations;
    EXPECT_EQ(Written(level),
              Crlf(R"(0.000000                    // Trigger threshold
0                           // Flags
// Sub member: Connotations
)") + Written(connotations) +
                  Crlf("0                           // Number of 'Pixelmaps' entries.\n"));

    SetFloat(level, "Trigger threshold", 2.25f);
    SetInt(level, "Flags", 1);
    // Pixelmaps is an array member, reached directly and resized to two elements before the
    // strings are put in.
    DataArray* pixelmaps = recordkit::ArrayOf(level, "Pixelmaps");
    ASSERT_NE(pixelmaps, nullptr);
    ASSERT_EQ(CDataObject::ResizeArray(pixelmaps, 2), 1);
    pixelmaps->Elements<std::string>()[0] = "DENT1.PIX";
    pixelmaps->Elements<std::string>()[1] = "DENT2.PIX";
    const std::string text = Written(level);
    // The count line is followed by one line per element, each tagged with the array's key.
    EXPECT_EQ(text, Crlf(R"(2.250000                    // Trigger threshold
1                           // Flags
// Sub member: Connotations
)") + Written(connotations) +
                        Crlf(R"(2                           // Number of 'Pixelmaps' entries.
DENT1.PIX                   // Pixelmaps
DENT2.PIX                   // Pixelmaps
)"));

    CCarSmashLevelData copy;
    EXPECT_EQ(ReadFrom(copy, text), 0);
    EXPECT_EQ(GetInt(copy, "Flags"), 1);
    EXPECT_EQ(Written(copy), text);
}

TEST(CarSmashLevelData, EmbedsItsOwnConnotationRecord)
{
    CCarSmashLevelData level;
    CDataObject* connotations = Sub(level, "Connotations");
    ASSERT_NE(connotations, nullptr);
    EXPECT_EQ(connotations->GetName(), "Connotation");
    EXPECT_EQ(connotations->GetParent(), &level);

    uint32_t type = 0;
    std::string options;
    // The code and the options string are asked for in a single call by combining the flags with
    // |, and the options are compared verbatim.
    EXPECT_EQ(level.GetMember("Flags", kMemberType | kMemberOptions, nullptr, &type, &options), 1);
    EXPECT_EQ(type, 0x4u);
    EXPECT_EQ(options, "0,0x0000,1,0x0001");
    level.GetMember("Pixelmaps", kMemberType, nullptr, &type, nullptr);
    EXPECT_EQ(type, 0x111u);
    // The array's code and its element code differ; both are compared as given.
    EXPECT_EQ(recordkit::ArrayOf(level, "Pixelmaps")->elementType, 0x11u);

    // The connotation's own keys are not the level's.
    EXPECT_EQ(IsMember(level, "Connotations"), 1);
    EXPECT_EQ(IsMember(level, "Sounds"), 0);
    int index = 0;
    EXPECT_EQ(level.CreateListEntry(ListOperation::Add, "Shrapnel effects", &index), nullptr);
    EXPECT_EQ(level.FromActor(nullptr), 1);
}
