// Numbers typed in the preprocessor option dialogs.
#include "app/preprocess/PreprocessorOptions.h"

#include "PreprocessFixture.h"

#include <gtest/gtest.h>

// Both the parser and the formatter are checked here, and then a round trip through both, while
// the decimal-comma locale object is alive for the whole test.
TEST(PreprocessorOptions, DialogFloatsReadInTheCLocaleOnly)
{
    struct Case
    {
        const char* text;
        bool reads;
        float value;
    };
    // Surrounding blanks and exponent form read; a decimal comma, empty or blank text, trailing
    // letters, a value past float range ("1e99") and "nan" are all refused.
    static const Case kCases[] = {
        {"0.05", true, 0.05f}, {"  -2.5\t", true, -2.5f}, {"1e2", true, 100.0f}, {"1,5", false, 0},
        {"", false, 0},        {"  ", false, 0},          {"3x", false, 0},      {"1e99", false, 0},
        {"nan", false, 0},
    };
    DecimalCommaLocale comma; // the user's locale changes nothing
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        float v = -1;
        EXPECT_EQ(ReadDialogFloat(c.text, &v), c.reads);
        // For a refused text the value is not checked, so nothing here says whether v keeps its
        // -1.
        if (c.reads) {
            EXPECT_FLOAT_EQ(v, c.value);
        }
    }
    EXPECT_EQ(DialogFloatText(0.05f), "0.05");
    EXPECT_EQ(DialogFloatText(100.0f), "100");
    EXPECT_EQ(DialogFloatText(0.0f), "0");
    float back = 0;
    ASSERT_TRUE(ReadDialogFloat(DialogFloatText(1.0f / 3.0f), &back));
    // EXPECT_EQ rather than EXPECT_FLOAT_EQ demands the exact float back, so the text for one
    // third must carry enough digits.
    EXPECT_EQ(back, 1.0f / 3.0f);
}
