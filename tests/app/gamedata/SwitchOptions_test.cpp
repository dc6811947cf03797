// The switch editor's options: the split of the option text, as the editor has always read it,
// and the case-blind match of the current value.
#include "app/gamedata/SwitchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SwitchOptionsTest, SplitsTheOptionText)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> options;
    };
    // A comma right after a separating comma starts the next option, so "a,,b" gives "a" and ",b"
    // and "a,b,," gives "a", "b" and ","; a trailing comma adds nothing, blanks are kept, and
    // empty text gives no options.
    const Case cases[] = {
        {"very_soft,soft,normal,hard,very_hard",
         {"very_soft", "soft", "normal", "hard", "very_hard"}},
        {"a,,b", {"a", ",b"}},
        {"a,", {"a"}},
        {",a", {",a"}},
        {"single", {"single"}},
        {"", {}},
        {"a,b,,", {"a", "b", ","}},
        {"with blank, next", {"with blank", " next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitSwitchOptions(c.text), c.options);
    }
}

TEST(SwitchOptionsTest, FindsTheCurrentValueWithoutRegardToCase)
{
    const std::vector<std::string> options =
        SplitSwitchOptions("very_soft,soft,normal,hard,very_hard");
    struct Case
    {
        const char* value;
        int index;
    };
    // Case-blind but whole-text: "norm" and "normal" with a trailing blank both miss and give -1,
    // and so does an empty value.
    const Case cases[] = {
        {"normal", 2}, {"NORMAL", 2}, {"Very_Hard", 4}, {"norm", -1}, {"", -1}, {"normal ", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FindSwitchOption(options, c.value), c.index);
    }
    // An empty option list never matches, so it gives -1.
    EXPECT_EQ(FindSwitchOption({}, "a"), -1);
}
