// CCarMasterCrushData: a new master-crush record's listing, its extent arrays and its crush
// entries.
#include "app/gamedata/CarMasterCrushData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace recordtext;

namespace {

// In a new record all six extent arrays are empty, the factors and bend points have set defaults,
// and there are no crush entries.
const char kNewMasterCrush[] = R"(0                           // Number of 'X mins' entries.
0                           // Number of 'X maxs' entries.
0                           // Number of 'Y mins' entries.
0                           // Number of 'Y maxs' entries.
0                           // Number of 'Z mins' entries.
0                           // Number of 'Z maxs' entries.
1.000000                    // Bendability factor
-0.200000                   // Bend point Z min
0.200000                    // Bend point Z max
1.000000                    // Snappability factor
0.000000                    // Y split position
0.000000,0.000000,0.000000  // Driver position
0                           // Number of 'Crush data' entries.
)";

} // namespace

TEST(CarMasterCrushData, NewRecordWritesTheListedDefaults)
{
    CCarMasterCrushData master;
    EXPECT_EQ(master.GetName(), "CarMasterCrush");
    EXPECT_EQ(Written(master), Crlf(kNewMasterCrush));

    CCarMasterCrushData copy;
    // Reading the default listing returns 0 and writes back the same text.
    EXPECT_EQ(ReadFrom(copy, Crlf(kNewMasterCrush)), 0);
    EXPECT_EQ(Written(copy), Crlf(kNewMasterCrush));
    // A master record created on its own has no parent.
    EXPECT_EQ(master.GetParent(), nullptr);
    EXPECT_EQ(master.FromActor(nullptr), 1);
}

TEST(CarMasterCrushData, MembersCarryTheirExtentHints)
{
    struct Case
    {
        const char* key;
        uint32_t type;
        uint32_t elementType; // 0: not an array
    };
    const Case kCases[] = {
        {"X mins", 0x100101, 0x100001},    {"X maxs", 0x100101, 0x100001},
        {"Y mins", 0x110101, 0x110001},    {"Y maxs", 0x110101, 0x110001},
        {"Z mins", 0x120101, 0x120001},    {"Z maxs", 0x120101, 0x120001},
        {"Bendability factor", 0x1, 0},    {"Bend point Z min", 0x120001, 0},
        {"Bend point Z max", 0x120001, 0}, {"Snappability factor", 0x1, 0},
        {"Y split position", 0x110001, 0}, {"Driver position", 0x10007, 0},
        {"Crush data", 0x21, 0},
    };
    CCarMasterCrushData master;
    // The member count matches the table, so every visible member is covered by exactly one case.
    EXPECT_EQ(recordkit::CurrentMembers(master).size(), std::size(kCases));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        uint32_t type = 0;
        EXPECT_EQ(master.GetMember(c.key, kMemberType, nullptr, &type, nullptr), 1);
        EXPECT_EQ(type, c.type);
        // An array member reports its element type separately from its member type, and the two
        // values differ.
        if (c.elementType != 0) {
            DataArray* array = recordkit::ArrayOf(master, c.key);
            ASSERT_NE(array, nullptr);
            EXPECT_EQ(array->elementType, c.elementType);
            // Every extent array starts with no elements.
            EXPECT_EQ(array->count, 0);
        }
    }
}

TEST(CarMasterCrushData, ExtentsAndCrushEntriesReadBack)
{
    CCarMasterCrushData master;
    DataArray* zMins = recordkit::ArrayOf(master, "Z mins");
    ASSERT_NE(zMins, nullptr);
    // The array is grown to two elements before any element is written.
    ASSERT_EQ(CDataObject::ResizeArray(zMins, 2), 1);
    zMins->Elements<float>()[0] = -1.5f;
    zMins->Elements<float>()[1] = 0.25f;
    SetFloat(master, "Y split position", 0.125f);
    const float driver[3] = {0.5f, 1.0f, -2.0f};
    EXPECT_EQ(master.SetMemberValue("Driver position", driver), 1);
    // The two entries are added in order, flap then detach, and are listed as entries #1 and #2.
    for (const char* crushType : {"flap", "detach"}) {
        CDataObject* entry = AddEntry(master, "Crush data");
        ASSERT_NE(entry, nullptr);
        SetText(*entry, "Crush type", crushType);
    }

    const std::string text = Written(master);
    // Each array is written as its count line followed by one line per element; the empty "Z maxs"
    // array that follows still writes its zero count.
    EXPECT_NE(text.find(Crlf(R"(2                           // Number of 'Z mins' entries.
-1.500000                   // Z mins
0.250000                    // Z mins
0                           // Number of 'Z maxs' entries.
)")),
              std::string::npos);
    // The crush entries follow the driver position, and each entry is headed by a "// Crush data
    // entry #n" line before its own members.
    EXPECT_NE(text.find(Crlf(R"(0.125000                    // Y split position
0.500000,1.000000,-2.000000 // Driver position
2                           // Number of 'Crush data' entries.
// Crush data entry #1
none                        // Actor
normal                      // Softness
flap                        // Crush type
)")),
              std::string::npos);

    CCarMasterCrushData copy;
    EXPECT_EQ(ReadFrom(copy, text), 0);
    // The whole listing, including both nested entries, round-trips unchanged.
    EXPECT_EQ(Written(copy), text);
    ASSERT_EQ(recordkit::ListCount(copy, "Crush data"), 2);
    int index = 1;
    // ListOperation::Get returns the existing entry at index 1, which is the second one, and
    // creates nothing.
    CDataObject* second = copy.CreateListEntry(ListOperation::Get, "Crush data", &index);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetText(*second, "Crush type"), "detach");
    // Entries read from a listing are parented to the record that read them.
    EXPECT_EQ(second->GetParent(), &copy);
}
