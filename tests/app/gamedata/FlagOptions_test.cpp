// The flags editor's rows: which options a value ticks, and the value after the user changed the
// ticks (bits no option names and options without bits change nothing).
#include "app/gamedata/FlagOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An option is ticked when the value shares any bit with it: for "bottom,1,top,2,middle,3" and
// value 1, bottom (1) and middle (3) are ticked but top (2) is not. An option whose value is zero
// is never ticked, even against 0xFFFFFFFF.
TEST(FlagOptionsTest, RowsAndTicksOfAValue)
{
    struct Case
    {
        const char* text;
        uint32_t value;
        std::vector<std::string> names;
        std::vector<bool> ticked;
    };
    // Items alternate name and value, and a value may be hex or decimal. In "flag1,flag2" the
    // second item is taken as flag1's value, which gives no bits, so flag1 stays unticked even
    // with all 32 bits set.
    const Case cases[] = {
        {"0,0x0000,1,0x0001", 1, {"0", "1"}, {false, true}},
        {"Steerable,0x0001,Driven,0x0002", 2, {"Steerable", "Driven"}, {false, true}},
        {"bottom,1,top,2,middle,3", 1, {"bottom", "top", "middle"}, {true, false, true}},
        {"bottom,1,top,2,middle,3", 0, {"bottom", "top", "middle"}, {false, false, false}},
        {"flag1,flag2", 0xFFFFFFFF, {"flag1"}, {false}},
        {"test,0x00", 0xFFFFFFFF, {"test"}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<FlagOption> options = SplitFlagOptions(c.text);
        std::vector<std::string> names;
        for (const FlagOption& option : options)
            names.push_back(option.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(TickedFlagOptions(options, c.value), c.ticked);
    }
}

// Only rows whose tick differs from what the value shows change bits. With value 3 and ticks
// {true, true, false}, unticking middle clears both of its bits and gives 0, even though bottom
// and top stay ticked. Options past the end of a short tick list keep their bits: value 3 with
// {false} gives 2. Bits no option names are kept, so 0x101 with a cleared and b set gives 0x102.
TEST(FlagOptionsTest, ValueAfterTheTicksChanged)
{
    struct Case
    {
        const char* name;
        const char* text;
        uint32_t value;
        std::vector<bool> ticked;
        uint32_t result;
    };
    const Case cases[] = {
        {"ticking a row without bits adds nothing", "0,0x0000,1,0x0001", 1, {true, true}, 1},
        {"unticking clears the bit", "0,0x0000,1,0x0001", 1, {false, false}, 0},
        {"ticking sets the bit", "0,0x0000,1,0x0001", 0, {false, true}, 1},
        {"unnamed bits are kept", "a,0x1,b,0x2", 0x101, {false, true}, 0x102},
        {"unchanged ticks give the value back",
         "a,0x1,b,0x2",
         0x80000003,
         {true, true},
         0x80000003},
        {"overlapping options left alone", "bottom,1,top,2,middle,3", 1, {true, false, true}, 1},
        {"ticking top", "bottom,1,top,2,middle,3", 1, {true, true, true}, 3},
        {"unticking middle clears its bits", "bottom,1,top,2,middle,3", 3, {true, true, false}, 0},
        {"decimal values read", "low,1,high,16", 0, {false, true}, 16},
        {"fewer ticks than options", "a,0x1,b,0x2", 3, {false}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlagsAfterTicks(SplitFlagOptions(c.text), c.value, c.ticked), c.result);
    }
}
