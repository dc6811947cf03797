// The preference pages' bits: what each page reads from its words, what it writes back, and the
// bits it leaves alone.
#include "app/tools/PreferencePages.h"

#include "app/document/DocumentEngineFixture.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/MaterialLocate.h"
#include "app/render/RenderEngine.h"

#include <gtest/gtest.h>

namespace {

// The engine with the render engine's and the glue's shared words as at start-up.
class PreferencePagesTest : public DocumentEngineTest
{
protected:
    // The base setup runs first, then the render engine's shared words are reset, so each test
    // starts from the start-up values.
    void SetUp() override
    {
        DocumentEngineTest::SetUp();
        RenderEngine::ResetSharedState();
    }
    void TearDown() override
    {
        // The shared words are reset again before the base teardown, so flags set by one test
        // never reach the next.
        RenderEngine::ResetSharedState();
        DocumentEngineTest::TearDown();
    }
};

} // namespace

TEST(PreferenceColours, FiveBitGreenBothWays)
{
    struct Case
    {
        uint32_t rgb;
        uint32_t word;
        uint32_t back;
    };
    // ColourTo565 keeps the top five bits of each channel: red in bits 11 to 15, green in bits 6
    // to 10 and blue in bits 0 to 4. Bit 5 is never set. For 0x123456, red 0x12>>3 = 2 gives
    // 0x1000, green 0x34>>3 = 6 gives 0x180 and blue 0x56>>3 = 0xA. The sum is 0x118A. Reading
    // back shifts each field left by 3 and gives 0x103050.
    const Case kCases[] =
        {
            {0x00FF00, 0x07C0, 0x00F800}, // pure green keeps five bits
            {0xFF0000, 0xF800, 0xF80000}, {0x0000FF, 0x001F, 0x0000F8},
            {0xFFFFFF, 0xFFDF, 0xF8F8F8}, {0x000000, 0x0000, 0x000000},
            {0x123456, 0x118A, 0x103050}, // low bits of each channel dropped
        };
    for (const Case& c : kCases) {
        // Failures are tagged with the input colour so the failing row can be found.
        SCOPED_TRACE(c.rgb);
        EXPECT_EQ(ColourTo565(c.rgb), c.word);
        EXPECT_EQ(ColourFrom565(c.word), c.back);
    }
    // Bit 5 (the sixth bit of green) is ignored when read.
    EXPECT_EQ(ColourFrom565(0x07E0), 0x00F800u);
}

TEST(PreferenceLoading, RowsReadAndRebuildTheWordFromZero)
{
    // Models prompt, materials default with keep, pixelmaps prompt with keep, shade tables default
    // with keep, and bits above 0x80 that the page does not show.
    const uint32_t word = 0x01 | 0x04 | 0x20 | 0x40 | 0x80 | 0x300;
    // The word is 0x3E5. The page shows only rows of prompt or default with a keep tick, so the
    // 0x300 bits have no control.
    const LoadingPageValues v = ReadLoadingPage(word);
    const int radios[kLoadingRows] = {kLoadingPrompt, kLoadingUseDefault, kLoadingPrompt,
                                      kLoadingUseDefault};
    const int keeps[kLoadingRows] = {0, 1, 1, 1};
    for (int row = 0; row < kLoadingRows; row++) {
        SCOPED_TRACE(row);
        EXPECT_EQ(v.radio[row], radios[row]);
        EXPECT_EQ(v.keep[row], keeps[row]);
    }
    // LoadingPageFlags builds the word from the rows alone, so only 0x3E5 & 0xFF = 0xE5 comes back
    // and the unshown 0x300 bits are lost.
    EXPECT_EQ(LoadingPageFlags(v), word & 0xFFu);
    // An all-clear word and a word with all eight shown bits set each come back unchanged.
    EXPECT_EQ(LoadingPageFlags(ReadLoadingPage(0)), 0u);
    EXPECT_EQ(LoadingPageFlags(ReadLoadingPage(0xFF)), 0xFFu);
}

TEST(PreferenceSaving, ChoicesSetTheirBitsAndKeepTheRest)
{
    struct Case
    {
        const char* name;
        uint32_t before;
        SavingPageValues read;
        SavingPageValues chosen;
        uint32_t after;
    };
    // As these cases show, bits 0x01 to 0x08 force the extension for rows 0 to 3, bits 0x10 to
    // 0x80 force no extension, and a row with both reads as forced. Bits 0x100 and 0x200 are lower
    // and upper case, and both read as upper. Bits from 0x400 up pass through from the old word,
    // while the low ten bits come only from the choices. For example, 0x44 reads row 2 as forced,
    // and choosing 1 for every row gives 0x0F with 0x40 cleared.
    const Case kCases[] = {
        {"force and strip both set show force; OK clears strip",
         0x11 | 0x400,
         {{kSavingForceExtension, 0, 0, 0}, kSavingCaseDoNothing},
         {{kSavingForceExtension, 0, 0, 0}, kSavingCaseDoNothing},
         0x01 | 0x400},
        {"force NO ext for models sets 0x20, clears 0x2, keeps high bits",
         0x02 | 0xFFFFFC00,
         {{0, kSavingForceExtension, 0, 0}, kSavingCaseDoNothing},
         {{0, kSavingForceNoExtension, 0, 0}, kSavingCaseDoNothing},
         0x20 | 0xFFFFFC00},
        {"strip alone reads as force NO ext",
         0x80,
         {{0, 0, 0, kSavingForceNoExtension}, kSavingCaseDoNothing},
         {{0, 0, 0, kSavingDoNothing}, kSavingCaseDoNothing},
         0},
        {"both cases read as upper; lower chosen",
         0x300,
         {{0, 0, 0, 0}, kSavingCaseUpper},
         {{0, 0, 0, 0}, kSavingCaseLower},
         0x100},
        {"lower alone; upper chosen",
         0x100,
         {{0, 0, 0, 0}, kSavingCaseLower},
         {{0, 0, 0, 0}, kSavingCaseUpper},
         0x200},
        {"every row forced",
         0x44,
         {{0, 0, kSavingForceExtension, 0}, kSavingCaseDoNothing},
         {{1, 1, 1, 1}, kSavingCaseDoNothing},
         0x0F},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const SavingPageValues v = ReadSavingPage(c.before);
        for (int row = 0; row < kSavingRows; row++)
            EXPECT_EQ(v.extension[row], c.read.extension[row]) << row;
        EXPECT_EQ(v.letterCase, c.read.letterCase);
        // The old word is passed in only so its untouched bits can be carried over. The row bits
        // come from the chosen values, not from what was read.
        EXPECT_EQ(SavingPageFlags(c.chosen, c.before), c.after);
    }
}

TEST(PreferenceOptimisations, FirstRedrawBitIsChosenAndOkReplacesAllThree)
{
    struct Case
    {
        uint32_t before;
        uint32_t read;
        uint32_t afterUnchanged; // OK with the value as read
    };
    // The three redraw bits are 0x40000, 0x80000 and 0x100000. The lowest set bit is the one read,
    // and OK clears all three before setting the one chosen. Other bits, such as 0x1 and 0x8, stay
    // as they were.
    const Case kCases[] = {
        {0x1, 0, 0x1}, // none set: no button, OK clears all three
        {0x40000 | 0x100000 | 0x8, 0x40000, 0x40008},
        {0x80000 | 0x100000, 0x80000, 0x80000},
        {0x100000, 0x100000, 0x100000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.before);
        const OptimisationsPageValues v = ReadOptimisationsPage(c.before);
        EXPECT_EQ(v.redrawBit, c.read);
        EXPECT_EQ(OptimisationsPageFlags(v, c.before), c.afterUnchanged);
    }
    // With all three redraw bits set (0x1C0000), choosing 0x80000 leaves only that bit.
    EXPECT_EQ(OptimisationsPageFlags({0x80000}, 0x1C0000), 0x80000u);
}

TEST(PreferenceInterface, RotationAndChecks)
{
    struct Case
    {
        uint32_t before;
        int radio;
        int first;
        int second;
    };
    // Rotation uses 0x200000 (first) and 0x400000 (second), and the first wins when both are set.
    // The two checks are 0x800000 and 0x1000000.
    const Case kCases[] = {
        {0x200000 | 0x400000, 0, 0, 0}, // the first rotation bit wins
        {0, 1, 0, 0},                   // neither: the second is chosen
        {0x400000 | 0x800000, 1, 1, 0},
        {0x200000 | 0x1000000, 0, 0, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.before);
        const InterfacePageValues v = ReadInterfacePage(c.before);
        EXPECT_EQ(v.radio, c.radio);
        EXPECT_EQ(v.rotationBit, c.radio == 0 ? 0x200000u : 0x400000u);
        EXPECT_EQ(v.firstCheck, c.first);
        EXPECT_EQ(v.secondCheck, c.second);
    }
    InterfacePageValues v = ReadInterfacePage(0x200000 | 0x400000 | 0x800000 | 0x7);
    v.rotationBit = kInterfaceRotateSecond;
    v.firstCheck = 0;
    v.secondCheck = 1;
    // Both rotation bits are replaced by the chosen one, 0x800000 is cleared because the first
    // check is off, 0x1000000 is set, and the unrelated 0x7 is kept.
    EXPECT_EQ(InterfacePageFlags(v, 0x200000 | 0x400000 | 0x800000 | 0x7),
              0x400000u | 0x1000000u | 0x7u);
}

TEST_F(PreferencePagesTest, ApplyWritesEachPagesWord)
{
    RenderEngine::SetHookOptionFlags(0x1FF);
    LoadingPageValues loading = ReadLoadingPage(RenderEngine::GetHookOptionFlags());
    ApplyLoadingPage(loading);
    // The loading word is rebuilt from the rows, so 0x1FF becomes 0xFF.
    EXPECT_EQ(RenderEngine::GetHookOptionFlags(), 0xFFu) << "bits above 0x80 end as 0";

    SetTesseraStateFlags(0x11 | BSF_KEEP_FILE_MODELS);
    ApplySavingPage(ReadSavingPage(GetTesseraStateFlags()));
    // Force and strip both set read as force, so writing back clears 0x10. BSF_KEEP_FILE_MODELS
    // passes through unchanged.
    EXPECT_EQ(GetTesseraStateFlags(), 0x01u | BSF_KEEP_FILE_MODELS);

    RenderEngine::SetStateFlags(0x8 | 0x40000 | 0x80000 | 0x200000);
    ApplyOptimisationsPage(OptimisationsPageValues{0x100000});
    // 0x40000 and 0x80000 give way to the chosen 0x100000. The 0x8 bit and the rotation bit
    // 0x200000 are kept.
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x8u | 0x100000u | 0x200000u);
    InterfacePageValues ui = ReadInterfacePage(RenderEngine::GetStateFlags());
    ui.secondCheck = 1;
    ApplyInterfacePage(ui);
    // Reading the word written above and ticking only the second check adds 0x1000000 and leaves
    // every other bit as it was.
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x8u | 0x100000u | 0x200000u | 0x1000000u);

    RenderEngine engine;
    ApplyColoursPage(&engine, ColoursPageValues{ColourTo565(0x00FF00)});
    // The background is held as the 565 word, so pure green is stored as 0x07C0.
    EXPECT_EQ(engine.GetBackgroundColour(), 0x07C0u);
    EXPECT_EQ(ReadColoursPage(&engine).background, 0x07C0u);
    // Without an engine, the read gives a background of 0 and the apply changes nothing.
    EXPECT_EQ(ReadColoursPage(nullptr).background, 0u);
    ApplyColoursPage(nullptr, ColoursPageValues{1}); // no engine: nothing
}

TEST_F(PreferencePagesTest, TransparencyReadsAndWritesTheOptions)
{
    SetTransparencyOptions(1, 0x123456);
    TransparencyPageValues v = ReadTransparencyPage();
    // An options value of 1 reads as the allow button, and the colour is passed through as given.
    EXPECT_EQ(v.radio, kTransparencyAllow);
    EXPECT_EQ(v.colour, 0x123456u);

    v.radio = kTransparencyReplace;
    v.colour = 0xFF00FF;
    ApplyTransparencyPage(v);
    uint32_t colour = 0;
    // The replace button stores 0 in the options together with the new colour.
    EXPECT_EQ(GetTransparencyOptions(&colour), 0);
    EXPECT_EQ(colour, 0xFF00FFu);
    EXPECT_EQ(ReadTransparencyPage().radio, kTransparencyReplace);

    v.radio = kTransparencyAllow;
    ApplyTransparencyPage(v);
    // GetTransparencyOptions accepts a null colour pointer and still returns the options value.
    EXPECT_EQ(GetTransparencyOptions(nullptr), 1);
}
