// CCarWheelData: the exact lines of a new wheel, its member codes, and values read back by the
// member that wrote them.
#include "app/gamedata/CarWheelData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace recordtext;

namespace {

// Checks the wheel record: the exact twelve lines of a new wheel, the code of each member and the
// options of the type and flag members. It also checks that a wheel set up as the car set-up tool
// sets one writes and reads back unchanged. kNewWheel is the new-wheel text, and ReadFrom must
// reproduce it even over a changed value.
const char kNewWheel[] = R"(0                           // Type
none                        // Identifier
none                        // Actor
0.000000,0.000000,0.000000  // Position
0                           // Steerable flags
0                           // Driven flags
0.010000                    // Suspension give
1.000000                    // Damping factor
1.000000                    // Fractional reduction in friction when slipping
80.000000,85.500000          // Friction angles
1.000000                    // Traction fractional multiplier
0.050000                    // Rolling resistance
)";

} // namespace

TEST(CarWheelData, NewWheelWritesTheListedDefaults)
{
    CCarWheelData wheel;
    EXPECT_EQ(wheel.GetName(), "CarWheel");
    EXPECT_EQ(Written(wheel), Crlf(kNewWheel));
    // FromActor(nullptr) returns 1 for a wheel, and no list key answers.
    EXPECT_EQ(wheel.FromActor(nullptr), 1);
    int count = -1;
    EXPECT_EQ(wheel.CreateListEntry(ListOperation::Add, "Wheels", &count), nullptr);

    // The empty actor was written as "none" and reads back as that text; every later line is
    // read by the member that wrote it.
    CCarWheelData copy;
    // The preset 7.0 shows that the read overwrites the member with the file's value. The exact
    // compare holds because "0.050000" parses to the same float as 0.05f.
    SetFloat(copy, "Rolling resistance", 7.0f);
    EXPECT_EQ(ReadFrom(copy, Crlf(kNewWheel)), 0);
    EXPECT_EQ(GetText(copy, "Identifier"), "none");
    EXPECT_EQ(GetText(copy, "Actor"), "none");
    EXPECT_EQ(GetFloat(copy, "Rolling resistance"), 0.05f);
    EXPECT_EQ(Written(copy), Crlf(kNewWheel));
}

TEST(CarWheelData, MembersCarryTheirCodesAndOptions)
{
    struct Case
    {
        const char* key;
        uint32_t type;
        const char* options; // null: none asked
    };
    const Case kCases[] = {
        {"Type", 0x20, "0,1"},
        {"Identifier", 0x3, nullptr},
        {"Actor", 0x414, nullptr},
        {"Position", 0x10007, nullptr},
        {"Steerable flags", 0x4, "Steerable,0x0001"},
        {"Driven flags", 0x4, "Driven,0x0001"},
        {"Suspension give", 0x1, nullptr},
        {"Damping factor", 0x1, nullptr},
        {"Fractional reduction in friction when slipping", 0x1, nullptr},
        {"Friction angles", 0x170006, nullptr},
        {"Traction fractional multiplier", 0x1, nullptr},
        {"Rolling resistance", 0x1, nullptr},
    };
    CCarWheelData wheel;
    const auto members = recordkit::CurrentMembers(wheel);
    ASSERT_EQ(members.size(), std::size(kCases));
    for (size_t i = 0; i < members.size(); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.key);
        EXPECT_EQ(members[i].first, c.key);
        EXPECT_EQ(members[i].second, c.type);
        // Options are checked only where the case lists them, and a GetMember call asking for
        // kMemberOptions alone must return 1.
        if (c.options != nullptr) {
            std::string options;
            EXPECT_EQ(wheel.GetMember(c.key, kMemberOptions, nullptr, nullptr, &options), 1);
            EXPECT_EQ(options, c.options);
        }
    }
}

TEST(CarWheelData, SetUpWheelReadsBack)
{
    // What the car set-up tool sets on a wheel it adds.
    CCarWheelData wheel;
    SetText(wheel, "Identifier", "FLPIVOT.ACT");
    SetText(wheel, "Actor", "FLPIVOT.ACT");
    const float position[3] = {-0.75f, 0.25f, 1.5f};
    // Position is set from a plain array of three floats through SetMemberValue, which must return
    // 1.
    EXPECT_EQ(wheel.SetMemberValue("Position", position), 1);
    SetInt(wheel, "Steerable flags", 1);
    SetInt(wheel, "Driven flags", 0);

    const std::string text = Written(wheel);
    // Values are padded to column 28. A longer value, such as this position, still gets two spaces
    // before its comment.
    EXPECT_NE(text.find(Crlf(R"(FLPIVOT.ACT                 // Identifier
FLPIVOT.ACT                 // Actor
-0.750000,0.250000,1.500000  // Position
1                           // Steerable flags
0                           // Driven flags
)")),
              std::string::npos);
    CCarWheelData copy;
    EXPECT_EQ(ReadFrom(copy, text), 0);
    EXPECT_EQ(Written(copy), text);
    EXPECT_EQ(GetInt(copy, "Steerable flags"), 1);
    ts_vector3 read = {};
    // Reading Position into a ts_vector3 gives exact floats, since the six written decimals
    // represent -0.75 and 1.5 exactly.
    EXPECT_EQ(copy.GetMember("Position", kMemberValue, &read, nullptr, nullptr), 1);
    EXPECT_EQ(read.v[0], -0.75f);
    EXPECT_EQ(read.v[2], 1.5f);
}
