// The numbers of the editors' edit boxes: shown with the fewest decimals that give the float back,
// read only when the box holds one finite number.
#include "app/gamedata/EditorNumbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

TEST(EditorNumbersTest, TextGivesTheFloatBack)
{
    struct Case
    {
        float value;
        const char* text; // null: only the round trip is checked
    };
    const Case cases[] = {
        {0.0f, "0"},        {1.5f, "1.5"},          {-2.25f, "-2.25"},
        {0.1f, "0.1"},      {1.0f / 3.0f, nullptr}, {1e-10f, nullptr},
        {FLT_MAX, nullptr}, {-0.0f, "-0"},          {123456.789f, nullptr},
        {FLT_MIN, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = EditorFloatText(c.value);
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_LE(text.size(), 20u);
        float back = 42.0f;
        ASSERT_TRUE(ReadEditorFloat(text, &back)) << text;
        EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << text;
    }
}

TEST(EditorNumbersTest, ReadsOneFiniteNumberOnly)
{
    struct Case
    {
        const char* text;
        bool reads;
        float value;
    };
    const Case cases[] = {
        {"2.5", true, 2.5f}, {"  -3 ", true, -3.0f}, {"1e3", true, 1000.0f}, {"2,5", false, 0},
        {"1.5x", false, 0},  {"", false, 0},         {"   ", false, 0},      {"abc", false, 0},
        {"1e400", false, 0}, {"nan", false, 0},      {"inf", false, 0},      {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float value = 7.0f;
        EXPECT_EQ(ReadEditorFloat(c.text, &value), c.reads);
        EXPECT_EQ(value, c.reads ? c.value : 7.0f);
    }
}
