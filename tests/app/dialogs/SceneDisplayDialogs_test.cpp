// CGridDialog and CRenderingStyleDialog.
// The grid and rendering-style dialogs offscreen: the grid as the fields show it, OK rebuilding
// it, values out of range keeping the dialog open with nothing applied, the colour button's
// picker, and the style strip setting its style on the scene.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/GridDialog.h"
#include "app/dialogs/PalettePicker.h"
#include "app/dialogs/RenderingStyleDialog.h"

#include "ToolDialogFixture.h"
#include "app/document/WorldObject.h"
#include "app/tools/SceneDisplay.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace tool_dialog_test;

namespace {

// Grid tests read the grid back from the document, and the style test checks the actors' render
// styles and the recorded hint codes.
class SceneDisplayDialogsTest : public ToolDialogTest
{
protected:
    // Compares floats with EXPECT_EQ, which works here because every expected value is a whole
    // number that survives the integer spin boxes.
    void ExpectGrid(float width, float depth, int xCells, int zCells)
    {
        // Zeroed first, so a call that writes nothing fails the checks instead of passing on
        // leftover values.
        float w = 0, d = 0;
        int nx = 0, nz = 0;
        doc->GetGridParameters(&w, &d, &nx, &nz);
        EXPECT_EQ(w, width);
        EXPECT_EQ(d, depth);
        EXPECT_EQ(nx, xCells);
        EXPECT_EQ(nz, zCells);
    }
    // Types text into a spin box's field as a user does.
    static void Type(QSpinBox* spin, const char* text)
    {
        // Focus, select all and delete before typing, so the keys replace the old value instead of
        // being appended to it.
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, QString::fromLatin1(text));
    }
};

} // namespace

TEST_F(SceneDisplayDialogsTest, ShowsTheGridAndOkRebuildsIt)
{
    // The width 2500.9 shows as "2500" in the integer spin box, and OK writes 2500 back, so the
    // fraction is lost.
    ASSERT_EQ(doc->SetGridParameters(2500.9f, 64.0f, 20, 8), 1);
    CGridDialog dialog(doc.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Grid Settings...");
    ExpectDrawn(dialog);
    EXPECT_TRUE(Control<QCheckBox>(dialog, kShowGrid)->isChecked());
    struct Field
    {
        int id;
        int upDown;
        const char* text;
        int max;
    };
    // Each row gives the spin box, the up-down id it carries in its "upDown" property, the text it
    // should show and its maximum; every minimum is 1.
    const Field fields[] = {{kGridXTiles, kGridXTilesUpDown, "20", 100},
                            {kGridZTiles, kGridZTilesUpDown, "8", 100},
                            {kGridXSize, kGridXSizeUpDown, "2500", 4000},
                            {kGridZSize, kGridZSizeUpDown, "64", 4000}};
    for (const Field& f : fields) {
        SCOPED_TRACE(f.id);
        auto* spin = Control<QSpinBox>(dialog, f.id);
        EXPECT_EQ(spin->text(), f.text);
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), f.max);
        EXPECT_EQ(spin->property("upDown").toInt(), f.upDown);
    }
    auto* colour = Control<QPushButton>(dialog, kGridSelectColour);
    // The colour button exists but is hidden and disabled, so the colour test below calls
    // OnSelectColour directly.
    EXPECT_FALSE(colour->isVisible());
    EXPECT_FALSE(colour->isEnabled());

    // Cleared so only the hints from OK are checked, and OK must send at least one, all of them
    // GridChanged.
    recorder.Clear();
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ExpectGrid(2500, 64, 20, 8);
    EXPECT_FALSE(recorder.hints.empty());
    for (const RecordedHint& h : recorder.hints)
        EXPECT_EQ(h.hint, Hint::GridChanged);
}

TEST_F(SceneDisplayDialogsTest, UntickingHidesAndStillRebuilds)
{
    CGridDialog dialog(doc.get());
    dialog.show();
    // The box starts ticked (see the test above), so one click unticks it.
    Click(dialog, kShowGrid);
    Type(Control<QSpinBox>(dialog, kGridXSize), "250");
    Type(Control<QSpinBox>(dialog, kGridZTiles), "4");
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(doc->IsGridShown());
    // Only X size and Z tiles were typed; depth and X cells keep the values the dialog opened
    // with.
    ExpectGrid(250, 100, 10, 4);
    EXPECT_EQ(dialog.m_values.shown, 0);
}

TEST_F(SceneDisplayDialogsTest, AFieldOutOfRangeKeepsTheDialogOpenAndAppliesNothing)
{
    // Zero is below the minimum of 1, and empty is no number; both give the same integer message.
    const char* texts[] = {"0", ""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A fresh dialog per case, so typing from the first case does not carry into the second.
        CGridDialog dialog(doc.get());
        dialog.show();
        Click(dialog, kShowGrid);
        Type(Control<QSpinBox>(dialog, kGridXSize), "300");
        Type(Control<QSpinBox>(dialog, kGridXTiles), text);
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        Click(dialog, kOkButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ui.MessageBox().Calls().back().text,
                  "Please enter an integer between 1 and 100.");
        // The grid was unticked before OK, yet a refused OK leaves it shown, with the typed X size
        // of 300 not applied either.
        EXPECT_TRUE(doc->IsGridShown()) << "the shown flag read before was not applied";
        ExpectGrid(kDefaultGridWidth, kDefaultGridDepth, kDefaultGridCells, kDefaultGridCells);
        EXPECT_TRUE(recorder.hints.empty());
    }
}

TEST_F(SceneDisplayDialogsTest, TheColourButtonAsksThePalettePicker)
{
    CGridDialog dialog(doc.get());
    // No picker yet: the user is told, the colour stays.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // Without a picker installed, the user gets kPalettePickerMissingMessage, and the colour keeps
    // the value read from the document.
    dialog.OnSelectColour();
    EXPECT_EQ(ui.MessageBox().Calls().back().text, kPalettePickerMissingMessage);
    EXPECT_EQ(dialog.m_values.colourIndex, ReadGridValues(*doc).colourIndex);

    int preselected = -1;
    const PalettePicker previous = SetPalettePicker([&](QWidget* parent, int first, int* chosen) {
        EXPECT_EQ(parent, &dialog);
        preselected = first;
        *chosen = 77;
        return true;
    });
    dialog.OnSelectColour();
    // The grid colour starts at index 0, which is passed to the picker as the preselection.
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(dialog.m_values.colourIndex, 77);
    dialog.show();
    Click(dialog, kOkButton);
    // OK carries the chosen 77 into the grid material's index_base.
    EXPECT_EQ(doc->GetGridMaterial()->index_base, 77);
    SetPalettePicker(previous);
}

TEST_F(SceneDisplayDialogsTest, BoundingEdgesWithoutACurrentObjectStyleTheWholeScene)
{
    // A car with a wheel under it, added to the scene as one tree.
    ts_actor* car = ModelActor("car", Tetrahedron("car"));
    ts_actor* wheel = ModelActor("wheel", Tetrahedron("wheel"), car);
    AddTree(car);
    CRenderingStyleDialog dialog(doc.get(), engine.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "");
    EXPECT_EQ(dialog.GetRenderEngine(), engine.get());
    ExpectDrawn(dialog);
    struct Button
    {
        int id;
        const char* text;
    };
    const Button buttons[] = {{kStyleFacesButton, "Faces"},
                              {kStyleEdgesButton, "Edges"},
                              {kStylePointsButton, "Points"},
                              {kStyleBoundingFacesButton, "Bnd.\nFaces"},
                              {kStyleBoundingEdgesButton, "Bnd.\nEdges"},
                              {kStyleBoundingPointsButton, "Bnd.\nPoints"},
                              {kStyleDefaultButton, "Default"},
                              {kStyleNoneButton, "None"},
                              {kCancelButton, "Cancel"}};
    for (const Button& b : buttons)
        EXPECT_EQ(Control<QPushButton>(dialog, b.id)->text(), b.text) << b.id;
    // A style button closes the dialog as accepted and, with no current object, styles the root,
    // the car and the wheel alike.
    Click(dialog, kStyleBoundingEdgesButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (ts_actor* a : {doc->GetRootWorldObject()->GetActor(), car, wheel})
        EXPECT_EQ(a->render_style, TS_RSTYLE_BOUNDING_EDGES) << a->identifier;
    // Exactly one hint code, 140, is recorded for the whole restyle.
    EXPECT_EQ(recorder.Codes(), std::vector<int>{140});

    CRenderingStyleDialog cancelled(doc.get(), engine.get());
    cancelled.show();
    Click(cancelled, kCancelButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    // Cancel on a second dialog leaves the style the first one set.
    EXPECT_EQ(car->render_style, TS_RSTYLE_BOUNDING_EDGES);
}
