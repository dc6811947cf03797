/*
 * Checks that the C-locale helpers format and parse numbers as printf, strtod, strtol and sscanf
 * do in the C locale. It also checks that ReadFloatC takes only a whole text holding one finite
 * float. Numbers written and read back through these helpers keep a decimal point while the
 * process runs under a decimal-comma locale, and that locale is still in force afterwards.
 */
#include "platform/Numbers.h"

#include "support/DecimalCommaLocale.h"
#include "support/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace platform;

TEST(Numbers, FormatsLikePrintfInTheCLocale)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* expected;
    };
    const Case kCases[] = {
        {"fixed", FormatC("%f", 1.5), "1.500000"},
        {"precision", FormatC("%.3f", 2.0 / 3.0), "0.667"},
        {"smallest float as glibc prints it", FormatC("%g", 1.4e-45), "1.4e-45"},
        {"exponent", FormatC("%e", 12345.678), "1.234568e+04"},
        {"integers and text", FormatC("%d %s %u", -7, "x", 7u), "-7 x 7"},
        {"grouping flag ignored in C", FormatC("%'d", 1234567), "1234567"},
        {"empty", FormatC("%s", ""), ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(Numbers, SnprintfCutsToTheBufferAndReportsTheFullLength)
{
    char buf[6];
    // The 6-byte buffer holds five characters and the terminator, so "1.500000" is cut to "1.500"
    // while the return value stays the full length 8.
    EXPECT_EQ(SnprintfC(buf, sizeof buf, "%f", 1.5), 8);
    EXPECT_STREQ(buf, "1.500");
    const std::string longText(1000, 'a');
    // A 1001-character result must come back whole.
    EXPECT_EQ(FormatC("%s!", longText.c_str()), longText + "!");
}

TEST(Numbers, ParsesLikeStrtodInTheCLocale)
{
    struct Case
    {
        const char* name;
        const char* text;
        double value;
        size_t used;
    };
    // The used count is how far parsing got: "  -0.25x" takes two blanks plus five characters, 7,
    // and stops at the x; "2,5" stops at the comma after 1.
    static const Case kCases[] = {
        {"point", "2.5", 2.5, 3},
        {"comma stops the number", "2,5", 2.0, 1},
        {"leading space and sign", "  -0.25x", -0.25, 7},
        {"exponent", "1e-3", 0.001, 4},
        {"no number", "abc", 0.0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        char* end = nullptr;
        EXPECT_DOUBLE_EQ(StrtodC(c.text, &end), c.value);
        EXPECT_EQ(size_t(end - c.text), c.used);
        // The float parser must stop at the same place as the double one.
        EXPECT_FLOAT_EQ(StrtofC(c.text, &end), float(c.value));
        EXPECT_EQ(size_t(end - c.text), c.used);
    }
}

TEST(Numbers, ParsesIntegersInAnyBase)
{
    char* end = nullptr;
    EXPECT_EQ(StrtolC("-42 rest", &end, 10), -42);
    EXPECT_STREQ(end, " rest");
    // Base 0 takes the base from the prefix: "0x1F" is hexadecimal 31 and "017" below is octal 15.
    EXPECT_EQ(StrtolC("0x1F", nullptr, 0), 31);
    EXPECT_EQ(StrtoulC("ffffffff", nullptr, 16), 0xffffffffUL);
    EXPECT_EQ(StrtoulC("017", nullptr, 0), 15UL);
}

TEST(Numbers, ScansLikeSscanfInTheCLocale)
{
    float x = 0, y = 0;
    int n = 0;
    EXPECT_EQ(SscanfC("1.25 -3.5 7", "%f %f %d", &x, &y, &n), 3);
    EXPECT_FLOAT_EQ(x, 1.25f);
    EXPECT_FLOAT_EQ(y, -3.5f);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(SscanfC("", "%d", &n), EOF);
}

TEST(Numbers, ReadsAWholeTextAsOneFiniteFloat)
{
    using namespace std::string_literals;
    struct Case
    {
        const char* name;
        std::string text;
        bool reads;
        float value;
    };
    // "1e-50" underflows to 0 as a float and is accepted, while "1e400" overflows and is refused.
    // The NUL case is a three-byte string, so the whole string must be used and not just the text
    // before the NUL. Only the C blanks count, not the two bytes of a UTF-8 no-break space.
    const Case kCases[] = {
        {"plain", "2.5", true, 2.5f},
        {"blanks of every kind around it", " \t\v\f-3\r\n", true, -3.0f},
        {"exponent", "1e3", true, 1000.0f},
        {"rounded to the nearest float", "0.1", true, 0.1f},
        {"a tiny value stays finite", "1e-50", true, 0.0f},
        {"decimal comma", "2,5", false, 0},
        {"letters after it", "1.5x", false, 0},
        {"two numbers", "1 2", false, 0},
        {"empty", "", false, 0},
        {"blank", "   ", false, 0},
        {"overflow", "1e400", false, 0},
        {"nan", "nan", false, 0},
        {"infinity", "-inf", false, 0},
        {"a NUL inside", "1\0" "5"s, false, 0},
        {"a no-break space is no blank here", "\xC2\xA0" "1", false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Starting from 7 shows whether a refused text left the value untouched.
        float value = 7.0f;
        EXPECT_EQ(ReadFloatC(c.text, &value), c.reads);
        EXPECT_EQ(value, c.reads ? c.value : 7.0f) << "a refused text leaves the value";
    }
    // Under a decimal-comma locale ReadFloatC still takes the point and refuses the comma.
    DecimalCommaLocale comma;
    float value = 0;
    EXPECT_TRUE(ReadFloatC("0.5", &value));
    EXPECT_EQ(value, 0.5f);
    EXPECT_FALSE(ReadFloatC("0,5", &value));
}

// A file written and read back while the process runs under a locale with a decimal comma.
TEST(Numbers, FileNumbersIgnoreADecimalCommaLocale)
{
    DecimalCommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no de_DE locale installed (scripts/install-deps generates de_DE.UTF-8)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Confirms snprintf follows the comma locale, for without that the rest would prove nothing.
    ASSERT_STREQ(probe, "1,5") << "the locale in force does not use a decimal comma";

    TempDir dir;
    const std::string path = (dir / "numbers.txt").string();
    // Binary mode writes "\r\n" unchanged, so the read-back compares byte for byte.
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string line = FormatC("%f %g\r\n", 1.5, 2.5);
    std::fputs(line.c_str(), out);
    std::fclose(out);

    EXPECT_EQ(TempDir::Read(path), "1.500000 2.5\r\n");
    const std::string text = TempDir::Read(path);
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(StrtodC(text.c_str(), &end), 1.5);
    // Passing end as the start continues after the first number; the blank before 2.5 is skipped
    // by the parse.
    EXPECT_DOUBLE_EQ(StrtodC(end, &end), 2.5);
    EXPECT_DOUBLE_EQ(StrtodC("2.5", nullptr), 2.5);
    float f = 0;
    EXPECT_EQ(SscanfC("2.5", "%f", &f), 1);
    EXPECT_FLOAT_EQ(f, 2.5f);
    // The caller's locale is still in force afterwards.
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5");
}
