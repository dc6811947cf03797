// Standard library layer: bounded formatting, byte order, case-insensitive compares, character
// classes and number text independent of the application's locale.
#include "fw_fixture.h"

#include <bit>
#include <clocale>

using StdTest = FwTest;

static constexpr bool kLittleEndian = std::endian::native == std::endian::little;

TEST(Std, SprintfNKeepsWhatFitsAndCountsIt)
{
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    // Size 4 leaves room for 3 characters and the terminator. The result counts the characters
    // written, not the 10 the text needs.
    EXPECT_EQ(TsSprintfN(buffer, 4, "%s", "0123456789"), 3);
    EXPECT_STREQ(buffer, "012");
    // Nothing is written past the given size.
    EXPECT_EQ(buffer[4], '#');
    EXPECT_EQ(TsSprintfN(buffer, sizeof buffer, "%d-%s", 42, "x"), 4);
    EXPECT_STREQ(buffer, "42-x");
    // Size 1 holds only the terminator, so the result is empty.
    EXPECT_EQ(TsSprintfN(buffer, 1, "abc"), 0);
    EXPECT_STREQ(buffer, "");
    buffer[0] = '#';
    // Size 0 writes nothing at all.
    EXPECT_EQ(TsSprintfN(buffer, 0, "abc"), 0);
    EXPECT_EQ(buffer[0], '#');
    std::string big(700, 'q');
    // A 600-character result fits in the 701-byte size and is counted in full.
    EXPECT_EQ(TsSprintfN(big.data(), big.size() + 1, "%s", std::string(600, 'r').c_str()), 600);
}

TEST(Std, SwapsConvertBetweenFileAndHostOrder)
{
    // Values are reversed on a little-endian host and kept on a big-endian one, so the file order
    // is big-endian.
    EXPECT_EQ(TsSwap32(0x11223344u), kLittleEndian ? 0x44332211u : 0x11223344u);
    EXPECT_EQ(TsSwap16(0x1122), kLittleEndian ? 0x2211 : 0x1122);
    const float f = 1.5f; // 3F C0 00 00
    const float swapped = TsSwapFloat(f);
    // The swapped value is compared as bits, because its bytes need not form a meaningful float.
    EXPECT_EQ(std::bit_cast<uint32_t>(swapped), kLittleEndian ? 0x0000C03Fu : 0x3FC00000u);
    EXPECT_EQ(TsSwapFloat(swapped), f);
}

TEST(Std, SwapBlockReversesEachElementWhole)
{
    struct Case
    {
        size_t size;
        std::vector<uint8_t> swapped;
    };
    const std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Each case splits the 12 bytes into 12 / size elements: size 3 gives four elements of 3
    // bytes, each reversed in place. Size 1 changes nothing.
    const Case kCases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, {2, {2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11}},
        {3, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}}, {4, {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}},
        {6, {6, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> block = bytes;
        EXPECT_EQ(TsSwapBlock(block.data(), bytes.size() / c.size, c.size), block.data());
        EXPECT_EQ(block, kLittleEndian ? c.swapped : bytes);
    }
}

TEST_F(StdTest, SwapBlockAssertsItsArguments)
{
    uint8_t b[4] = {1, 2, 3, 4};
    TsSwapBlock(NULL, 1, 4);
    EXPECT_TRUE(AssertedOnce("block != NULL"));
    DiagRecord::Clear();
    TsSwapBlock(b, 0, 4);
    EXPECT_TRUE(AssertedOnce("count != 0"));
    DiagRecord::Clear();
    TsSwapBlock(b, 1, 0);
    EXPECT_TRUE(AssertedOnce("size != 0"));
    // The assertions left the buffer untouched.
    EXPECT_EQ(b[0], 1);
}

TEST(Std, CaseInsensitiveComparesFoldOnlyAsciiLetters)
{
    EXPECT_EQ(TsStrICmp("Wheel", "wHEEL"), 0);
    EXPECT_LT(TsStrICmp("abc", "ABD"), 0);
    EXPECT_GT(TsStrICmp("b", "A"), 0);
    EXPECT_LT(TsStrICmp("ab", "abc"), 0);
    // Bytes above 0x7F are not folded, so these two stay different.
    EXPECT_NE(TsStrICmp("\xe4", "\xc4"), 0);
    // '[' and '{' differ in the same bit as a letter's two cases, but they are not letters, so
    // they are not folded.
    EXPECT_NE(TsStrICmp("[", "{"), 0);
    // Only the first 4 characters count, "Carb" and "carb". At 6, "CarBod" and "carbon" differ,
    // and a count of 0 compares nothing.
    EXPECT_EQ(TsStrNICmp("CarBody", "carbonate", 4), 0);
    EXPECT_NE(TsStrNICmp("CarBody", "carbonate", 6), 0);
    EXPECT_EQ(TsStrNICmp("x", "y", 0), 0);
}

TEST(Std, CharacterClassesAcceptAnyCharValue)
{
    EXPECT_TRUE(TsIsAlpha('q'));
    EXPECT_FALSE(TsIsAlpha('1'));
    EXPECT_TRUE(TsIsDigit('7'));
    EXPECT_TRUE(TsIsSpace('\t'));
    EXPECT_FALSE(TsIsPrint('\n'));
    EXPECT_FALSE(TsIsAlpha((char)0xE4)); // a negative char: no crash, no letter in the C locale
    // EOF is accepted as input as well.
    EXPECT_FALSE(TsIsSpace(EOF));
}

TEST(Std, ConversionsParseLikeTheCLibrary)
{
    char* end = nullptr;
    // Base 0 picks the base from the prefix: 0x means hex (31), and a leading 0 means octal (017
    // is 15). end stops at the first character not parsed.
    EXPECT_EQ(TsStrToL("0x1F rest", &end, 0), 31);
    EXPECT_STREQ(end, " rest");
    EXPECT_EQ(TsStrToL("017", nullptr, 0), 15);
    EXPECT_EQ(TsStrToUL("4294967295", nullptr, 10), 4294967295ul);
    EXPECT_FLOAT_EQ(TsStrToF("-2.5e2", &end), -250.0f);
    EXPECT_EQ(*end, 0);
    int a = 0;
    float b = 0;
    char word[8] = {};
    EXPECT_EQ(TsSScanf("12 0.5 abc", "%d %f %7s", &a, &b, word), 3);
    EXPECT_EQ(a, 12);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_STREQ(word, "abc");
    // atan2(1, 1) is a quarter of pi.
    EXPECT_FLOAT_EQ(TsFloatAtan2(1.0f, 1.0f) * 4, 3.14159265f);
    EXPECT_EQ(TsFloatFloor(-1.5f), -2.0f);
    EXPECT_EQ(TsFloatCeil(1.25f), 2.0f);
}

// Restores the process locale after a test that sets one.
struct LocaleGuard
{
    // Copied into a string, because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    ~LocaleGuard() { std::setlocale(LC_ALL, saved.c_str()); }
};

TEST(Std, NumberTextUsesThePointWhateverTheLocale)
{
    LocaleGuard guard;
    // This locale writes a decimal comma, which makes a formatter that follows the locale visible.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    char buffer[32];
    TsSprintfN(buffer, sizeof buffer, "%.2f %g", 1.5, 0.25);
    EXPECT_STREQ(buffer, "1.50 0.25");
    TsSprintf(buffer, "%.1f", 2.5);
    EXPECT_STREQ(buffer, "2.5");
    EXPECT_FLOAT_EQ(TsStrToF("1.75", nullptr), 1.75f);
    EXPECT_DOUBLE_EQ(TsStrToD("3.5", nullptr), 3.5);
    float f = 0;
    EXPECT_EQ(TsSScanf("0.125", "%f", &f), 1);
    EXPECT_FLOAT_EQ(f, 0.125f);
    // The application's own formatting still follows its locale.
    std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
    EXPECT_STREQ(buffer, "2,5");
}

TEST(Std, ForwardersBehaveAsTheCLibrary)
{
    char buffer[16] = "ab";
    EXPECT_EQ(TsStrCat(buffer, "cd"), buffer);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(TsStrLen(buffer), 4u);
    EXPECT_STREQ(TsStrRChr("a/b/c", '/'), "/c");
    EXPECT_EQ(TsStrNCmp("abcx", "abcy", 3), 0);
    int values[] = {3, 1, 2};
    TsQsort(values, 3, sizeof(int),
            [](const void* a, const void* b) { return *(const int*)a - *(const int*)b; });
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[2], 3);
    _PRO();
    _EPI();
}
