// CSoundSpecData: the golden listing of each trigger type and the sound numbers.
#include "app/gamedata/SoundSpecData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtext;

TEST(SoundSpecData, EachTypeWritesItsOwnMembers)
{
    struct Case
    {
        const char* type;
        const char* listing;
    };
    // Each trigger type writes its own set of members, and all three end with the count of Sounds
    // entries.
    const Case cases[] = {
        {"RANDOM", R"(RANDOM                      // Type
0.000000,0.000000           // Min,max between time
0                           // Number of 'Sounds' entries.
)"},
        {"PERIODIC", R"(PERIODIC                    // Type
0                           // Period
0                           // Max % pitch deviation
0                           // Number of 'Sounds' entries.
)"},
        {"CONTINUOUS", R"(CONTINUOUS                  // Type
0                           // Number of 'Sounds' entries.
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CSoundSpecData spec;
        // Type is set first, because the switch decides which members the listing holds.
        SetText(spec, "Type", c.type);
        EXPECT_EQ(Written(spec), Crlf(c.listing));
        CSoundSpecData copy;
        // The copy reads back its own type before the lines that depend on it.
        EXPECT_EQ(ReadFrom(copy, Written(spec)), 0);
        EXPECT_EQ(GetText(copy, "Type"), c.type);
    }
}

TEST(SoundSpecData, SoundNumbersFollowTheirCount)
{
    CSoundSpecData spec;
    // Gives the record's Sounds array itself, so the test can resize it and fill it in directly.
    DataArray* sounds = recordkit::ArrayOf(spec, "Sounds");
    ASSERT_TRUE(sounds != nullptr);
    EXPECT_EQ(sounds->count, 0);
    // The element type word is checked as a fixed value.
    EXPECT_EQ(sounds->elementType, 0x80002u);
    // ResizeArray reports 1 on success; the count must be 2 before both elements are written.
    ASSERT_EQ(CDataObject::ResizeArray(sounds, 2), 1);
    sounds->Elements<int>()[0] = 3001;
    sounds->Elements<int>()[1] = 3002;
    // The time range is set from two floats given in an array.
    const float range[2] = {1.5f, 4.0f};
    EXPECT_EQ(spec.SetMemberValue("Min,max between time", range), 1);

    // The count line comes before the numbers, and each element gets its own line: a count of 2
    // gives two Sounds lines.
    EXPECT_EQ(Written(spec), Crlf(R"(RANDOM                      // Type
1.500000,4.000000           // Min,max between time
2                           // Number of 'Sounds' entries.
3001                        // Sounds
3002                        // Sounds
)"));

    CSoundSpecData copy;
    EXPECT_EQ(ReadFrom(copy, Written(spec)), 0);
    DataArray* read = recordkit::ArrayOf(copy, "Sounds");
    ASSERT_TRUE(read != nullptr);
    // The count read from the file decides how many number lines go into the array.
    ASSERT_EQ(read->count, 2);
    EXPECT_EQ(read->Elements<int>()[0], 3001);
    EXPECT_EQ(read->Elements<int>()[1], 3002);
}
