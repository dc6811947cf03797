// The property pages' number texts: writing floats and angles, reading them back under strict
// bounds, the 31-character read, the flag helpers, and all of it under a decimal-comma locale.
#include "app/tools/PropertyPageValues.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <string>

namespace {

TEST(PropertyPageValues, WritesTexts)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"float has six decimals", FloatItemText(1.5f), "1.500000"},
        {"negative float", FloatItemText(-0.25f), "-0.250000"},
        {"angle 0", AngleItemText(0), "0.000000"},
        {"angle of 100 units", AngleItemText(100), "0.549316"},
        {"angle of 5461 units", AngleItemText(5461), "29.998169"},
        {"quarter turn", AngleItemText(16384), "90.000000"},
        {"three quarters", AngleItemText(49152), "270.000000"},
        {"last unit", AngleItemText(65535), "359.994507"},
        {"null string", StringItemText(nullptr), "(null)"},
        {"string", StringItemText("LIGHT"), "LIGHT"},
        {"empty string", StringItemText(""), ""},
        // "%f" of 1e30 needs 38 characters: the short form is shown instead.
        {"huge float", FloatItemText(1e30f), "1e+30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(PropertyPageValues, ReadsFloatsUnderStrictBounds)
{
    struct Case
    {
        const char* name;
        const char* text;
        float min, max;
        bool taken;
        float value; // the field afterwards (it starts at 7)
    };
    const Case cases[] = {
        {"lower bound refused", "0", 0, 90, false, 7},
        {"upper bound refused", "90", 0, 90, false, 7},
        {"just inside", "89.9", 0, 90, true, 89.9f},
        {"trailing letters ignored", "45abc", 0, 90, true, 45},
        {"leading blanks skipped", "   12.5", 0, 90, true, 12.5f},
        {"blanks only", "    ", 0, 90, false, 7},
        {"letters only", "abc", 0, 90, false, 7},
        {"empty", "", 0, 90, false, 7},
        {"below", "-1", 0, 90, false, 7},
        {"not a number", "nan", -100, 100, false, 7},
        {"infinity", "inf", 0, FLT_MAX, false, 7},
        {"exponent", "1e2", 0, 1000, true, 100},
        {"comma stops the number", "2,5", 0, 10, true, 2},
        {"attenuation of 0 refused", "0", 0, 10000, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float value = 7;
        EXPECT_EQ(ReadFloatItem(c.text, c.min, c.max, &value), c.taken);
        EXPECT_FLOAT_EQ(value, c.value);
    }
}

TEST(PropertyPageValues, ReadsAtMostThirtyOneCharacters)
{
    const std::string forty = "1234567890123456789012345678901234567890";
    float value = 0;
    // All forty digits would overflow a float; the first 31 make a number that fits.
    ASSERT_TRUE(ReadFloatItem(forty, -FLT_MAX, FLT_MAX, &value));
    EXPECT_FLOAT_EQ(value, 1234567890123456789012345678901.0f);
    // A number that starts at the 32nd character is never seen.
    value = 3;
    EXPECT_FALSE(ReadFloatItem(std::string(31, ' ') + "5", 0, 10, &value));
    EXPECT_FLOAT_EQ(value, 3);
}

TEST(PropertyPageValues, ReadsAngles)
{
    struct Case
    {
        const char* name;
        const char* text;
        float min, max;
        bool taken;
        ts_angle value; // the field afterwards (it starts at 123)
    };
    const Case cases[] = {
        {"negative quarter", "-90", -10000, 10000, true, 49152},
        {"truncated, not rounded", "359.999", -10000, 10000, true, 65535},
        {"a shown 100 units comes back as 99", "0.549316", -10000, 10000, true, 99},
        {"5461 units come back", "29.998169", -10000, 10000, true, 5461},
        {"16384 units come back", "90.000000", -10000, 10000, true, 16384},
        {"cone of 90 refused", "90", 0, 90, false, 123},
        {"cone of 89.99 taken", "89.99", 0, 90, true, 16382},
        {"a full turn wraps", "360", -10000, 10000, true, 0},
        {"several turns keep the low bits", "-450", -10000, 10000, true, 49152},
        {"letters", "pitch", -10000, 10000, false, 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_angle value = 123;
        EXPECT_EQ(ReadAngleItem(c.text, c.min, c.max, &value), c.taken);
        EXPECT_EQ(value, c.value);
    }
}

TEST(PropertyPageValues, Flags)
{
    EXPECT_TRUE(IsFlagItemChecked(4, 0x1C));
    EXPECT_FALSE(IsFlagItemChecked(4, 0x1B));
    EXPECT_EQ(FlagItemValue(4, 0x11, true), 0x15);
    EXPECT_EQ(FlagItemValue(4, 0x15, false), 0x11);
    EXPECT_EQ(FlagItemValue32(0x80000000u, 1, true), 0x80000001u);
    EXPECT_EQ(FlagItemValue32(0x80000001u, 0x80000001u, false), 0u);
}

// Switches the process to a decimal-comma locale for one test and back afterwards.
class CommaLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name) != nullptr)
                return;
        GTEST_SKIP() << "no de_DE locale installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_previous.c_str()); }

private:
    std::string m_previous;
};

TEST_F(CommaLocale, TextsStayInTheCLocale)
{
    EXPECT_EQ(FloatItemText(2.5f), "2.500000");
    EXPECT_EQ(AngleItemText(100), "0.549316");
    float value = 0;
    ASSERT_TRUE(ReadFloatItem("2.5", 0, 10, &value));
    EXPECT_FLOAT_EQ(value, 2.5f);
    // A comma ends the number as it does in the C locale.
    ASSERT_TRUE(ReadFloatItem("3,75", 0, 10, &value));
    EXPECT_FLOAT_EQ(value, 3);
}

} // namespace
