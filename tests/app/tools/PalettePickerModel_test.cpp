// The palette picker's logic: the hit test (gaps, outside, past the sixteenth row or column), the
// read-outs, OK at once, a click without motion, forward and backward drags, the fixed first
// entry, double clicks, refused OKs, Cancel, and the swatch colours of palettes of each kind.
#include "app/tools/PalettePickerModel.h"

#include "ToolsFixture.h"

#include <string>

namespace {

// The centre of an entry's swatch.
int Cx(int entry)
{
    // The hit area of a swatch covers offsets 0 to 11 from its cell corner, so +5 falls well
    // inside it.
    return PaletteCellX(entry) + 5;
}
int Cy(int entry)
{
    return PaletteCellY(entry) + 5;
}

// Sums IsInverted over all kPaletteEntries entries; each true adds 1.
int InvertedCount(const PalettePickerModel& m)
{
    int n = 0;
    for (int e = 0; e < kPaletteEntries; e++)
        n += m.IsInverted(e);
    return n;
}

// The pixelmap test runs inside the tools fixture; the model tests use no fixture.
class PaletteSwatchTest : public tools_test::ToolsTest
{
};

} // namespace

TEST(PalettePickerModel, HitTest)
{
    struct Case
    {
        const char* name;
        int x, y;
        int entry;
    };
    // The grid starts at (17,23) with a pitch of 16 per row and column, and each swatch is hit
    // only on its first 12 pixels. For example, (17+35, 23+19) lies in column 2 of row 1, which is
    // entry 1*16+2 = 18. Anything beyond 16 rows or columns is -1.
    static const Case kCases[] = {
        {"first swatch's corner", 17, 23, 0},
        {"last pixel of the hit area", 17 + 11, 23 + 11, 0},
        {"gap right of a swatch", 17 + 12, 23, -1},
        {"gap below a swatch", 17, 23 + 15, -1},
        {"left of the grid", 16, 30, -1},
        {"above the grid", 20, 22, -1},
        {"row 1, column 2", 17 + 32 + 3, 23 + 16 + 3, 18},
        {"last entry", 17 + 240 + 11, 23 + 240 + 11, 255},
        {"past the sixteenth column", 17 + 256, 23, -1},
        {"past the sixteenth row", 17, 23 + 256, -1},
        {"far outside", -500, -500, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaletteEntryAt(c.x, c.y), c.entry);
    }
    // Entry 17 is row 1, column 1, so its cell starts one pitch right of and one pitch below the
    // grid origin.
    EXPECT_EQ(PaletteCellX(17), 17 + 16);
    EXPECT_EQ(PaletteCellY(17), 23 + 16);
}

TEST(PalettePickerModel, TheReadOutsFollowThePointer)
{
    PalettePickerModel m(PalettePickMode::Entry, 0);
    m.OnInitDialog();
    EXPECT_EQ(m.GetCurrentText(), "----");
    m.OnMouseMove(Cx(5), Cy(5));
    EXPECT_EQ(m.GetCurrentText(), "5");
    EXPECT_TRUE(m.IsInverted(5)) << "the hover frame";
    m.OnMouseMove(Cx(6), Cy(6));
    EXPECT_FALSE(m.IsInverted(5));
    EXPECT_TRUE(m.IsInverted(6));
    // Off a swatch, the read-out goes back to "----", but GetEntryUnderPointer keeps the last
    // entry it hit (6). The range and end texts stay at "----" while no button is down.
    m.OnMouseMove(Cx(6) + 8, Cy(6)); // in the gap
    EXPECT_EQ(m.GetCurrentText(), "----");
    EXPECT_EQ(m.GetEntryUnderPointer(), 6);
    EXPECT_EQ(m.GetRangeText(), "----");
    EXPECT_EQ(m.GetToText(), "----");
}

TEST(PalettePickerModel, OkAtOnceReturnsThePreselectedEntry)
{
    // An initial entry of 0 is already a selection, so OK succeeds at once and returns 0.
    PalettePickerModel m(PalettePickMode::Entry, 0);
    m.OnInitDialog();
    std::string message;
    EXPECT_TRUE(m.OnOK(&message));
    EXPECT_EQ(m.GetSelected(), 0);
    EXPECT_EQ(std::string(m.GetCaption()), "Palette - Select an entry");
}

TEST(PalettePickerModel, AClickWithoutMotionIsAOneEntryRange)
{
    // In both modes, a press and release on the same swatch makes both the start and the end that
    // entry and draws a selection frame. The next click marks that frame Erased.
    for (PalettePickMode mode : {PalettePickMode::Entry, PalettePickMode::Range}) {
        SCOPED_TRACE(int(mode));
        PalettePickerModel m(mode, -1);
        m.OnInitDialog();
        m.OnLButtonDown(Cx(40), Cy(40));
        m.OnLButtonUp(Cx(40), Cy(40));
        EXPECT_EQ(m.GetSelected(), 40);
        EXPECT_EQ(m.GetRangeEnd(), 40);
        EXPECT_EQ(m.GetRangeText(), "40");
        EXPECT_EQ(m.GetToText(), "40");
        EXPECT_EQ(m.GetFrame(40), PaletteFrame::Selection);
        // A second click erases the first frame.
        m.OnLButtonDown(Cx(41), Cy(41));
        m.OnLButtonUp(Cx(41), Cy(41));
        EXPECT_EQ(m.GetFrame(40), PaletteFrame::Erased);
        EXPECT_EQ(m.GetFrame(41), PaletteFrame::Selection);
        std::string message;
        EXPECT_TRUE(m.OnOK(&message));
        EXPECT_EQ(m.GetSelected(), 41);
    }
}

TEST(PalettePickerModel, DragsForwardAndBackward)
{
    PalettePickerModel m(PalettePickMode::Range, -1);
    m.OnInitDialog();
    EXPECT_EQ(std::string(m.GetCaption()), "Palette - Select a range");
    m.OnLButtonDown(Cx(10), Cy(10));
    EXPECT_TRUE(m.IsDragging());
    m.OnMouseMove(Cx(12), Cy(12));
    m.OnMouseMove(Cx(14), Cy(14));
    // Dragging from 10 to 14 inverts 10, 11, 12, 13 and 14. The end text follows the pointer, and
    // the release ends the drag without drawing a frame.
    EXPECT_EQ(InvertedCount(m), 5) << "entries 10 to 14 highlighted";
    EXPECT_EQ(m.GetRangeText(), "10");
    EXPECT_EQ(m.GetToText(), "14");
    m.OnLButtonUp(Cx(14), Cy(14));
    EXPECT_FALSE(m.IsDragging());
    EXPECT_EQ(m.GetFrame(14), PaletteFrame::None) << "a drag draws no selection frame";
    std::string message;
    ASSERT_TRUE(m.OnOK(&message));
    EXPECT_EQ(m.GetSelected(), 10);
    EXPECT_EQ(m.GetRangeEnd(), 14);

    // The next press erases that range; dragging backwards highlights nothing and returns an end
    // below the first entry.
    m.OnLButtonDown(Cx(30), Cy(30));
    EXPECT_EQ(InvertedCount(m), 0);
    m.OnMouseMove(Cx(25), Cy(25));
    m.OnMouseMove(Cx(20), Cy(20));
    EXPECT_EQ(InvertedCount(m), 0);
    EXPECT_EQ(m.GetToText(), "20");
    m.OnLButtonUp(Cx(20), Cy(20));
    ASSERT_TRUE(m.OnOK(&message));
    EXPECT_EQ(m.GetSelected(), 30);
    EXPECT_EQ(m.GetRangeEnd(), 20);
}

TEST(PalettePickerModel, TheFixedFirstEntryStays)
{
    PalettePickerModel m(PalettePickMode::RangeFromFirst, 8);
    m.OnInitDialog();
    // In RangeFromFirst mode, the start stays at the entry given to the constructor (8) whatever
    // swatch is pressed; only the end follows the drag.
    m.OnLButtonDown(Cx(50), Cy(50));
    EXPECT_EQ(m.GetSelected(), 8);
    m.OnMouseMove(Cx(60), Cy(60));
    m.OnLButtonUp(Cx(60), Cy(60));
    std::string message;
    ASSERT_TRUE(m.OnOK(&message));
    EXPECT_EQ(m.GetSelected(), 8);
    EXPECT_EQ(m.GetRangeEnd(), 60);
}

TEST(PalettePickerModel, DoubleClicksChooseInEntryModeOnly)
{
    PalettePickerModel single(PalettePickMode::Entry, 3);
    single.OnInitDialog();
    // A double click in a gap returns false and keeps entry 3. On a swatch in Entry mode, it
    // selects that entry and leaves the range end at -1.
    EXPECT_FALSE(single.OnLButtonDblClk(Cx(9) + 8, Cy(9))) << "a gap";
    EXPECT_EQ(single.GetSelected(), 3);
    EXPECT_TRUE(single.OnLButtonDblClk(Cx(9), Cy(9)));
    EXPECT_EQ(single.GetSelected(), 9);
    EXPECT_EQ(single.GetRangeEnd(), -1);

    PalettePickerModel range(PalettePickMode::Range, 3);
    range.OnInitDialog();
    EXPECT_FALSE(range.OnLButtonDblClk(Cx(9), Cy(9)));
}

TEST(PalettePickerModel, OkNeedsASelectionAndCancelGivesNone)
{
    struct Case
    {
        PalettePickMode mode;
        int initial;
        const char* message;
    };
    static const Case kCases[] = {
        {PalettePickMode::Entry, -1, "You must make a selection - or press 'Cancel'!"},
        {PalettePickMode::Range, 5, "You must select a range of colours - or press 'Cancel!"},
        {PalettePickMode::RangeFromFirst, 5,
         "You must select a range of colours - or press 'Cancel!"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.mode));
        PalettePickerModel m(c.mode, c.initial);
        m.OnInitDialog();
        std::string message;
        // The Range modes refuse OK even with an initial entry of 5, because no range has been
        // made yet.
        EXPECT_FALSE(m.OnOK(&message));
        EXPECT_EQ(message, c.message);
        // A click in a gap leaves no selection in modes 0 and 1.
        m.OnLButtonDown(5, 5);
        m.OnLButtonUp(5, 5);
        // (5,5) lies left of and above the grid. In RangeFromFirst mode, the range text still
        // shows the fixed first entry.
        EXPECT_EQ(m.GetRangeText(), c.mode == PalettePickMode::RangeFromFirst ? "5" : "----");
        // Cancel sets both the selection and the range end to -1, whatever was chosen before.
        m.OnCancel();
        EXPECT_EQ(m.GetSelected(), -1);
        EXPECT_EQ(m.GetRangeEnd(), -1);
    }
}

TEST_F(PaletteSwatchTest, ColoursByPaletteKind)
{
    ts_pixelmap* rgbx = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, nullptr, 0);
    ts_pixelmap* rgb565 = TsPixelmapAllocate(TS_PMT_RGB_565, 1, 256, nullptr, 0);
    for (int e = 0; e < 256; e++) {
        TsPixelmapPixelSet(rgbx, 0, e, e == 7 ? 0xFF0000u : uint32_t(e));
        TsPixelmapPixelSet(rgb565, 0, e, 0x07E0);
    }
    // Entry 7 holds 0xFF0000 and comes back as the 565 red 0xF800. Entry 255 holds 0x0000FF and
    // gives 0x001F. A 565 palette's value passes through unchanged.
    EXPECT_EQ(PaletteSwatchColour(rgbx, 7), 0xF800);
    EXPECT_EQ(PaletteSwatchColour(rgbx, 255), 0x001F);
    EXPECT_EQ(PaletteSwatchColour(rgb565, 3), 0x07E0);
    // The palette has 256 entries, so index 256 is out of range and gives 0, as a null palette
    // does.
    EXPECT_EQ(PaletteSwatchColour(rgbx, 256), 0) << "an entry the palette does not have";
    EXPECT_EQ(PaletteSwatchColour(nullptr, 0), 0);
    TsPixelmapFree(rgbx);
    TsPixelmapFree(rgb565);
}
