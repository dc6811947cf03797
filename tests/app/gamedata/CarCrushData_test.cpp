// CCarCrushData: a new crush entry, the flap and detach groups that follow "Crush type", the
// one ease value behind two keys, and a crush type that is no choice.
#include "app/gamedata/CarCrushData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/CarMasterCrushData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace recordtext;

namespace {

// A "boring" crush type adds neither the flap group nor the detach group, so only four lines are
// written.
const char kNewEntry[] = R"(none                        // Actor
normal                      // Softness
boring                      // Crush type
0                           // Number of 'Smash data' entries.
)";

// For "flap", five lines sit between "Crush type" and the smash data count: three hinge points,
// the flag and the flap ease.
const char kFlapEntry[] = R"(none                        // Actor
normal                      // Softness
flap                        // Crush type
0                           // Hinge point 0
0                           // Hinge point 1
0                           // Hinge point 2
0                           // Zub-o-flap?
normal                      // Ease of flap
0                           // Number of 'Smash data' entries.
)";

// The detach group has its own "Type" line, which is separate from "Crush type".
const char kDetachEntry[] = R"(none                        // Actor
normal                      // Softness
detach                      // Crush type
normal                      // Ease of detachment
normal                      // Type
0                           // Number of 'Smash data' entries.
)";

std::vector<std::string> MemberKeys(CDataObject& record)
{
    std::vector<std::string> keys;
    // CurrentMembers lists only the members that the current crush type shows, not every declared
    // one.
    for (const auto& [key, type] : recordkit::CurrentMembers(record))
        keys.push_back(key);
    return keys;
}

} // namespace

TEST(CarCrushData, NewEntryIsABoringPieceWithFourMembers)
{
    CCarCrushData entry;
    EXPECT_EQ(entry.GetName(), "CarCrush");
    EXPECT_EQ(Written(entry), Crlf(kNewEntry));
    EXPECT_EQ(MemberKeys(entry),
              (std::vector<std::string>{"Actor", "Softness", "Crush type", "Smash data"}));

    uint32_t type = 0;
    // Lookups by key also reach hidden members; only the reported type is checked here.
    entry.GetMember("Actor", kMemberType, nullptr, &type, nullptr);
    EXPECT_EQ(type, 0x414u);
    // "Hinge point 1" is hidden for a boring entry, yet its type is still returned.
    entry.GetMember("Hinge point 1", kMemberType, nullptr, &type, nullptr);
    EXPECT_EQ(type, 0x30002u);
    // Hidden members still hold their starting values.
    EXPECT_EQ(GetText(entry, "Zub-o-flap?"), "0");
    EXPECT_EQ(GetText(entry, "Ease of flap"), "normal");
    EXPECT_EQ(GetText(entry, "Ease of detachment"), "normal");
    EXPECT_EQ(GetText(entry, "Type"), "normal");
}

TEST(CarCrushData, CrushTypeChoosesTheGroupBetweenTypeAndSmashData)
{
    struct Case
    {
        const char* crushType;
        const char* listing;
        std::vector<std::string> members;
    };
    const Case kCases[] = {
        {"boring", kNewEntry, {"Actor", "Softness", "Crush type", "Smash data"}},
        {"flap",
         kFlapEntry,
         {"Actor", "Softness", "Crush type", "Hinge point 0", "Hinge point 1", "Hinge point 2",
          "Zub-o-flap?", "Ease of flap", "Smash data"}},
        {"detach",
         kDetachEntry,
         {"Actor", "Softness", "Crush type", "Ease of detachment", "Type", "Smash data"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.crushType);
        CCarCrushData entry;
        // Changing the crush type on its own is enough to change both the written lines and the
        // member list.
        SetText(entry, "Crush type", c.crushType);
        EXPECT_EQ(Written(entry), Crlf(c.listing));
        EXPECT_EQ(MemberKeys(entry), c.members);

        // Read from the listing, the crush type just read decides which lines follow.
        CCarCrushData copy;
        // The copy starts as "boring"; reading "flap" or "detach" switches its group before the
        // next lines are read, so those lines are taken as that group's members.
        EXPECT_EQ(ReadFrom(copy, Crlf(c.listing)), 0);
        EXPECT_EQ(GetText(copy, "Crush type"), c.crushType);
        EXPECT_EQ(Written(copy), Crlf(c.listing));
    }
}

TEST(CarCrushData, FlapValuesReadBack)
{
    const char kListing[] = R"(DOOR_L                      // Actor
very_soft                   // Softness
flap                        // Crush type
12                          // Hinge point 0
0x10                        // Hinge point 1
7                           // Hinge point 2
1                           // Zub-o-flap?
very_difficult              // Ease of flap
0                           // Number of 'Smash data' entries.
)";
    CCarCrushData entry;
    EXPECT_EQ(ReadFrom(entry, Crlf(kListing)), 0);
    EXPECT_EQ(GetText(entry, "Actor"), "DOOR_L");
    EXPECT_EQ(GetText(entry, "Softness"), "very_soft");
    EXPECT_EQ(GetInt(entry, "Hinge point 0"), 12);
    // "0x10" is read as hexadecimal and gives 16.
    EXPECT_EQ(GetInt(entry, "Hinge point 1"), 16);
    EXPECT_EQ(GetInt(entry, "Hinge point 2"), 7);
    EXPECT_EQ(GetText(entry, "Zub-o-flap?"), "1");
    EXPECT_EQ(GetText(entry, "Ease of flap"), "very_difficult");
    // The value is written back in decimal, as 16, not in the hex form it was read in.
    EXPECT_NE(Written(entry).find(Crlf("16                          // Hinge point 1\n")),
              std::string::npos);
}

TEST(CarCrushData, BothEaseKeysShareOneValue)
{
    // A detaching piece read with "difficult" shows it as its flap ease once it flaps.
    CCarCrushData entry;
    const std::string detach = Crlf(R"(WING                        // Actor
hard                        // Softness
detach                      // Crush type
difficult                   // Ease of detachment
stubborn                    // Type
0                           // Number of 'Smash data' entries.
)");
    // A full read of the detach listing returns 0, and writing it back reproduces the text
    // unchanged.
    EXPECT_EQ(ReadFrom(entry, detach), 0);
    EXPECT_EQ(Written(entry), detach);
    SetText(entry, "Crush type", "flap");
    // The ease read under "Ease of detachment" is the same stored value that "Ease of flap" shows
    // once the crush type is flap.
    EXPECT_EQ(GetText(entry, "Ease of flap"), "difficult");
    EXPECT_NE(Written(entry).find(Crlf("difficult                   // Ease of flap\n")),
              std::string::npos);

    // And the other way round, with the file's own round trip in between.
    SetText(entry, "Ease of flap", "very_easy");
    CCarCrushData copy;
    EXPECT_EQ(ReadFrom(copy, Written(entry)), 0);
    EXPECT_EQ(GetText(copy, "Ease of flap"), "very_easy");
    SetText(copy, "Crush type", "detach");
    // Switching the copy to detach shows the ease that was read under the flap key.
    EXPECT_EQ(GetText(copy, "Ease of detachment"), "very_easy");
    // A flap entry's file carries no detach type: the copy has the starting one.
    EXPECT_EQ(GetText(copy, "Type"), "normal");
    CCarCrushData again;
    // The copy now writes the detach form, and both keys still read "very_easy" after this second
    // round trip.
    EXPECT_EQ(ReadFrom(again, Written(copy)), 0);
    EXPECT_EQ(GetText(again, "Ease of detachment"), "very_easy");
    EXPECT_EQ(GetText(again, "Ease of flap"), "very_easy");
}

TEST(CarCrushData, CrushTypeThatIsNoChoiceIsKeptWithoutEitherGroup)
{
    // "crumple" matches neither group, so the line after "Crush type" is the smash data count; the
    // nested smash entry carries its own header and its own count.
    const std::string listing = Crlf(R"(BONNET                      // Actor
normal                      // Softness
crumple                     // Crush type
1                           // Number of 'Smash data' entries.
// Smash data entry #1
BONNET.MAT                  // Material
none                        // Intact pixelmap
0                           // Number of 'Smash levels' entries.
)");
    CCarCrushData entry;
    EXPECT_EQ(ReadFrom(entry, listing), 0);
    EXPECT_EQ(GetText(entry, "Crush type"), "crumple");
    // The nested smash entry is still read as one list entry.
    EXPECT_EQ(recordkit::ListCount(entry, "Smash data"), 1);
    EXPECT_EQ(MemberKeys(entry),
              (std::vector<std::string>{"Actor", "Softness", "Crush type", "Smash data"}));
    // The unknown crush type is kept and written back exactly as it was read.
    EXPECT_EQ(Written(entry), listing);
}

TEST(CarCrushData, MasterCrushMakesEntriesThatTakeAnActorName)
{
    CCarMasterCrushData master;
    int index = -1;
    // ListOperation::Add appends a new entry and sets index to its position, which is 0 for the
    // first entry.
    CDataObject* entry = master.CreateListEntry(ListOperation::Add, "Crush data", &index);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(entry->GetName(), "CarCrush");
    EXPECT_EQ(entry->GetParent(), &master);
    SetText(*entry, "Actor", "HOOD");
    // The Actor line comes first in an entry's listing, so the name is found at offset 0.
    EXPECT_EQ(Written(*entry).find(Crlf("HOOD                        // Actor\n")), 0u);

    // An entry's "Smash data" list creates CarSmash children that are parented to the entry.
    CDataObject* smash = AddEntry(*entry, "Smash data");
    ASSERT_NE(smash, nullptr);
    EXPECT_EQ(smash->GetName(), "CarSmash");
    EXPECT_EQ(smash->GetParent(), entry);
    // "Crush data" is a list of the master, not of an entry, so asking an entry for it gives
    // nullptr.
    EXPECT_EQ(AddEntry(*entry, "Crush data"), nullptr);
    EXPECT_EQ(entry->FromActor(nullptr), 1);
}
