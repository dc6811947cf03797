// The palette picker offscreen: the current palette painted as swatches, the read-outs following
// the pointer, OK at once, a click without motion, a drag, a double click that ends the choice, a
// refused OK and Cancel.
#include "app/dialogs/256ColourPaletteDialog.h"

#include "support/qt/OffscreenApplication.h"

#include "app/dialogs/PaletteGridWidget.h"
#include "app/dialogs/PalettePicker.h"
#include "app/render/RenderEngine.h"
#include "platform/ScriptedUi.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test gets an offscreen application, a scripted UI that turns any unplanned call into a
// failure, and a render engine whose palette is all greens except a red entry 7.
class PaletteDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A message box or other UI call that the test has not queued an answer for is reported as
        // a test failure rather than left waiting for input.
        ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        ASSERT_EQ(TsBegin(), uint32_t(TS_RESULT_OK));
        // The shared render state is cleared before the engine is built, and again in TearDown, so
        // no test sees another test's palette or selection.
        RenderEngine::ResetSharedState();
        engine = std::make_unique<RenderEngine>();
        // One pixel per palette entry: a 1 by 256 pixelmap indexed by row.
        palette = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, nullptr, 0);
        // Entry e gets green level e, because e << 8 puts it in the middle byte of RGBX 888; entry
        // 255 is therefore pure green at 255, as the swatch check below expects.
        for (int e = 0; e < 256; e++)
            TsPixelmapPixelSet(palette, 0, e, uint32_t(e) << 8); // greens
        // Entry 7 is then overwritten with red, so one swatch can be told apart from its
        // neighbours by colour alone.
        TsPixelmapPixelSet(palette, 0, 7, 0xFF0000);
        engine->SetPalette(palette);
    }
    // Teardown runs in the reverse order of SetUp: the palette is unset and the engine destroyed
    // before the pixelmap is freed and TsEnd closes the library.
    void TearDown() override
    {
        engine->SetPalette(nullptr);
        engine.reset();
        RenderEngine::ResetSharedState();
        TsPixelmapFree(palette);
        TsEnd();
    }

    // The centre of an entry's swatch in the grid's coordinates.
    static QPoint At(int entry) { return QPoint(PaletteCellX(entry) + 5, PaletteCellY(entry) + 5); }
    // Read-outs are found by an object name built from their id, so id 5 would be looked up as
    // "label5".
    static QString Text(C256ColourPaletteDialog& d, int label)
    {
        return d.findChild<QLabel*>(QStringLiteral("label%1").arg(label))->text();
    }
    // Clicking the real OK button, rather than calling accept, runs the dialog's own OK handling,
    // including any refusal.
    static void Ok(C256ColourPaletteDialog& d)
    {
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }

    // Members are built in declaration order, so the application exists before the scripted UI and
    // the engine, and it is destroyed after them.
    OffscreenApplication app;
    platform::ScriptedUi ui;
    std::unique_ptr<RenderEngine> engine;
    ts_pixelmap* palette = nullptr;
};

} // namespace

TEST_F(PaletteDialogTest, ShowsThePaletteAndTheEntryUnderThePointer)
{
    // Mode 0 asks for a single entry; the 0 that follows is what OK hands back when nothing has
    // been clicked, as the last check of this test shows.
    C256ColourPaletteDialog dialog(0, 0);
    dialog.OnInitDialog();
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Palette - Select an entry");
    // Before the pointer has touched the grid, all three read-outs show "----".
    for (int label : {kPaletteCurrentLabel, kPaletteRangeLabel, kPaletteToLabel})
        EXPECT_EQ(Text(dialog, label), "----") << label;
    PaletteGridWidget* grid = dialog.GetGrid();
    const QImage shown = grid->grab().toImage();
    // The alpha byte is masked off, so only the RGB part is compared with the palette's red.
    EXPECT_EQ(shown.pixel(At(7)) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(qGreen(shown.pixel(At(255))), 255);
    // The point (12, 12) lies outside every swatch, so it shows the grid's grey background.
    EXPECT_EQ(shown.pixel(12, 12) & 0xFFFFFF, 0xC0C0C0u) << "the background";

    QTest::mouseMove(grid, At(20));
    EXPECT_EQ(Text(dialog, kPaletteCurrentLabel), "20");
    // The hover frame inverts what lies under it.
    const QImage hovered = grid->Render();
    // The hover frame inverts the grey 0xC0C0C0 it covers, giving 0xFFFFFF - 0xC0C0C0 = 0x3F3F3F.
    // It is sampled 2 px above the swatch and at +12, +12; at +13 the background is untouched
    // again.
    EXPECT_EQ(hovered.pixel(PaletteCellX(20) + 5, PaletteCellY(20) - 2) & 0xFFFFFF, 0x3F3F3Fu);
    EXPECT_EQ(hovered.pixel(PaletteCellX(20) + 12, PaletteCellY(20) + 12) & 0xFFFFFF, 0x3F3F3Fu);
    EXPECT_EQ(hovered.pixel(PaletteCellX(20) + 13, PaletteCellY(20) + 5) & 0xFFFFFF, 0xC0C0C0u);
    // 8 px right of the centre is cell origin + 13, in the gap between swatches, where no entry is
    // under the pointer.
    QTest::mouseMove(grid, At(20) + QPoint(8, 0)); // the gap
    EXPECT_EQ(Text(dialog, kPaletteCurrentLabel), "----");

    Ok(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "OK at once takes the entry given";
    EXPECT_EQ(dialog.GetSelected(), 0);
}

TEST_F(PaletteDialogTest, AClickWithoutMotionAndADrag)
{
    // A given entry of -1 means nothing is chosen before the click.
    C256ColourPaletteDialog single(0, -1);
    single.OnInitDialog();
    single.show();
    // A click with no motion between press and release makes a range of one, with start and end
    // both 40.
    QTest::mouseClick(single.GetGrid(), Qt::LeftButton, {}, At(40));
    EXPECT_EQ(Text(single, kPaletteRangeLabel), "40");
    EXPECT_EQ(Text(single, kPaletteToLabel), "40");
    EXPECT_EQ(single.GetSelected(), 40);
    EXPECT_EQ(single.GetRangeEnd(), 40);
    // 2 px left of the chosen cell is white: the selection frame, which differs from the inverted
    // hover frame.
    EXPECT_EQ(single.GetGrid()->Render().pixel(PaletteCellX(40) - 2, PaletteCellY(40)) & 0xFFFFFF,
              0xFFFFFFu)
        << "the selection frame";

    // Mode 1 asks for a range, which also changes the title.
    C256ColourPaletteDialog range(1, -1);
    range.OnInitDialog();
    range.show();
    EXPECT_EQ(range.windowTitle(), "Palette - Select a range");
    PaletteGridWidget* grid = range.GetGrid();
    // The press fixes the start at 30 and the release fixes the end at 20. The moves in between
    // only update the read-outs.
    QTest::mousePress(grid, Qt::LeftButton, {}, At(30));
    QTest::mouseMove(grid, At(25));
    QTest::mouseMove(grid, At(20));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, At(20));
    EXPECT_EQ(Text(range, kPaletteRangeLabel), "30");
    EXPECT_EQ(Text(range, kPaletteToLabel), "20");
    Ok(range);
    EXPECT_EQ(range.result(), QDialog::Accepted);
    EXPECT_EQ(range.GetSelected(), 30);
    // Start and end are not reordered, so a drag toward lower entries returns start 30 and end 20.
    EXPECT_EQ(range.GetRangeEnd(), 20) << "a backward drag comes back as it is";
}

TEST_F(PaletteDialogTest, ADoubleClickEndsTheChoice)
{
    C256ColourPaletteDialog dialog(0, 3);
    dialog.OnInitDialog();
    dialog.show();
    // A double click both chooses entry 99 and accepts, with no OK needed, and the dialog is
    // hidden afterwards.
    QTest::mouseDClick(dialog.GetGrid(), Qt::LeftButton, {}, At(99));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetSelected(), 99);
    // In single-entry mode no range end is reported.
    EXPECT_EQ(dialog.GetRangeEnd(), -1);
}

TEST_F(PaletteDialogTest, ARefusedOkAndCancel)
{
    // Range mode with a given entry 5 still refuses OK, because no range has been dragged or
    // clicked.
    C256ColourPaletteDialog dialog(1, 5);
    dialog.OnInitDialog();
    dialog.show();
    // The refusal shows a message box, so its answer is queued before OK is clicked.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Ok(dialog);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text,
              "You must select a range of colours - or press 'Cancel!");
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbOk);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";

    // Escape rejects the dialog, and both getters then report -1 even though 5 was given.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.GetSelected(), -1);
    EXPECT_EQ(dialog.GetRangeEnd(), -1);
}

TEST_F(PaletteDialogTest, ItIsThePalettePickerTheGridDialogAsks)
{
    // After this call, PickPaletteEntry opens this dialog as its picker.
    C256ColourPaletteDialog::InstallAsPalettePicker();
    // PickPaletteEntry blocks in a modal loop, so the double click is posted to run once that loop
    // is going, when the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<C256ColourPaletteDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), "Palette - Select an entry");
        QTest::mouseDClick(picker->GetGrid(), Qt::LeftButton, {}, At(12));
    });
    int chosen = -1;
    // The picker returns true and writes the double-clicked entry to chosen.
    EXPECT_TRUE(PickPaletteEntry(nullptr, 0, &chosen));
    EXPECT_EQ(chosen, 12);

    QTimer::singleShot(0, [] {
        if (QWidget* picker = QApplication::activeModalWidget())
            QTest::keyClick(picker, Qt::Key_Escape);
    });
    chosen = -1;
    // After Escape the picker returns false and leaves chosen at the -1 set before the call.
    EXPECT_FALSE(PickPaletteEntry(nullptr, 5, &chosen));
    EXPECT_EQ(chosen, -1);
    // The default picker is restored so later tests do not open this dialog.
    SetPalettePicker({});
}
