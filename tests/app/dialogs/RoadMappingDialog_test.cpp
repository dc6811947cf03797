// The road mapping dialog offscreen: how it opens, Apply with its defaults and with a specific
// length (each compared with the road mapping called directly on a twin strip), the up-down
// control's stop at 80, values out of range and a selection that cannot be a road, Done and
// Cancel.
#include "app/dialogs/RoadMappingDialog.h"

#include "MappingDialogsFixture.h"

#include "app/dialogs/DialogFields.h"
#include "app/glue/RoadMapping.h"
#include "support/qt/Controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <string>

namespace {

// Each test opens the dialog on one strip and checks its maps against those MapRoadSegment gives a
// second, identical strip, so the expected texture coordinates never need to be written out by
// hand.
class RoadMappingDialogTest : public MappingDialogsTest
{
protected:
    // A strip of two quads along +z narrowing from 2 to 1, as four triangles sharing no vertex.
    ts_actor* Strip()
    {
        // Only the right edge moves: its x is 2 at z 0, 1.5 at z 3 and 1 at z 5, while the left
        // edge stays at x 0, so the two quads have different widths.
        const Corner l0{0, 0, 0, 0, 0}, r0{2, 0, 0, 0, 0}, l1{0, 0, 3, 0, 0}, r1{1.5f, 0, 3, 0, 0},
            l2{0, 0, 5, 0, 0}, r2{1, 0, 5, 0, 0};
        // Every triangle lists its own corners, so each strip gets its own run of vertices, and a
        // road and its twin line up index by index in ExpectSame.
        return AddTriangles({{l0, r0, r1}, {l0, r1, l1}, {l1, r1, r2}, {l1, r2, l2}});
    }

    void TearDown() override
    {
        // The dialog was given the raw document pointer, so it is destroyed before the base
        // fixture's own tear-down runs.
        dialog.reset();
        MappingDialogsTest::TearDown();
    }

    // Open() passes the face list to SelectFaces as an empty list; the test for a selection that
    // is no road passes faces 0 to 2, three of the four.
    void Open(std::vector<uint16_t> faces = {})
    {
        road = Strip();
        SelectFaces(road, faces);
        // show() matters: the checks after Apply, Done and Cancel read isVisible and result.
        dialog = std::make_unique<CRoadMappingDialog>(doc.get(), nullptr, nullptr);
        dialog->show();
    }

    // The maps the road mapping gives a twin strip of its own.
    std::vector<ts_vector2> TwinMaps(uint32_t mode, float width, float scale)
    {
        // A separate strip, so the reference call never touches the maps of the strip the dialog
        // works on.
        ts_actor* twin = Strip();
        // The set is sized for four items, one per triangle of the twin, and each item names the
        // twin's model and actor.
        SelectionSet* set = AllocSelectionSet(kSelectFaces, 4);
        for (uint16_t f = 0; f < 4; ++f) {
            SelectionItem item{};
            item.index = f;
            item.model = twin->model;
            item.actor = twin;
            AddToSelectionSet(set, &item);
        }
        // Only the mode, width and scale follow the dialog; the two zeros stay fixed, and the call
        // is expected to return 1.
        EXPECT_EQ(MapRoadSegment(set, mode, 0, 0, width, scale), 1);
        FreeSelectionSet(set);
        // The maps are read after the set is freed because they live on the twin's model vertices,
        // not in the set.
        return Maps(twin);
    }

    static std::vector<ts_vector2> Maps(const ts_actor* a)
    {
        std::vector<ts_vector2> maps;
        // One entry per model vertex in vertex order, which is what lets two strips built alike be
        // compared index by index.
        for (uint32_t v = 0; v < a->model->nvertices; ++v)
            maps.push_back(a->model->vertices[v].map);
        return maps;
    }

    static void ExpectSame(const std::vector<ts_vector2>& a, const std::vector<ts_vector2>& b)
    {
        // An ASSERT, so differing sizes stop the helper before the loop indexes past the shorter
        // vector.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_FLOAT_EQ(a[i].v[0], b[i].v[0]) << i;
            EXPECT_FLOAT_EQ(a[i].v[1], b[i].v[1]) << i;
        }
    }

    // The dialog's control and click by its kind and id, which make its object name.
    static std::string Name(const char* kind, int id) { return kind + std::to_string(id); }
    // The object name joins kind and id: "radio" with kRoadFixedRadio gives "radio" followed by
    // that id's digits.
    template <typename T> T* Control(const char* kind, int id)
    {
        return ::Control<T>(*dialog, Name(kind, id).c_str());
    }
    void ClickApply()
    {
        QTest::mouseClick(Control<QPushButton>("apply", kRoadApplyButton), Qt::LeftButton);
    }
    void Click(const char* kind, int id) { ::Click(*dialog, Name(kind, id).c_str()); }

    ts_actor* road = nullptr;
    std::unique_ptr<CRoadMappingDialog> dialog;
};

} // namespace

TEST_F(RoadMappingDialogTest, OpensWithOneLaneMatchedAndTheScaleLengthGreyed)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Road Mapping...");
    EXPECT_TRUE(Control<QRadioButton>("radio", kRoadVariableRadio)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("radio", kRoadFixedRadio)->isChecked());
    EXPECT_EQ(Control<QLineEdit>("edit", kRoadLanesBox)->text(), "1");
    EXPECT_EQ(Control<QScrollBar>("spin", kRoadLaneSpin)->value(), 1);
    EXPECT_TRUE(Control<QRadioButton>("radio", kRoadMatchLanesRadio)->isChecked());
    EXPECT_TRUE(Control<QLabel>("static", kRoadMatchLanesLabel)->isEnabled());
    EXPECT_FALSE(Control<QLabel>("static", kRoadSpecificLengthLabel)->isEnabled());
    // While match lanes is chosen, the scale length box is greyed but still holds its default "1".
    EXPECT_FALSE(Control<QLineEdit>("edit", kRoadScaleLengthBox)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>("edit", kRoadScaleLengthBox)->text(), "1");
    EXPECT_EQ(Control<QCheckBox>("check", kRoadInvertLengthCheck)->text(), "Invert along length");
    EXPECT_EQ(Control<QCheckBox>("check", kRoadInvertWidthCheck)->text(), "Invert along width");

    // The two radios swap which label is enabled, and only specific length ungreys the scale box;
    // going back to match lanes greys it again.
    Click("radio", kRoadSpecificLengthRadio);
    EXPECT_FALSE(Control<QLabel>("static", kRoadMatchLanesLabel)->isEnabled());
    EXPECT_TRUE(Control<QLabel>("static", kRoadSpecificLengthLabel)->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>("edit", kRoadScaleLengthBox)->isEnabled());
    Click("radio", kRoadMatchLanesRadio);
    EXPECT_FALSE(Control<QLineEdit>("edit", kRoadScaleLengthBox)->isEnabled());
}

TEST_F(RoadMappingDialogTest, ApplyAtOnceMapsVariableWidthWithOneLaneAndScaleOne)
{
    Open();
    ClickApply();
    // The defaults (variable width, one lane, match lanes) give the same maps as mode 7, width 1
    // and scale 1; the fixed radio below gives mode 6 instead.
    ExpectSame(Maps(road), TwinMaps(7, 1.0f, 1.0f));
    // One Apply, one redraw.
    EXPECT_EQ(log.Count(Hint::Redraw), 1);
    EXPECT_EQ(dialog->Values().lanes, 1);
    EXPECT_TRUE(dialog->isVisible()); // Apply leaves the dialog open
}

TEST_F(RoadMappingDialogTest, ASpecificLengthScalesWhateverTheLanes)
{
    Open();
    Click("radio", kRoadFixedRadio);
    EXPECT_TRUE(Control<QRadioButton>("radio", kRoadFixedRadio)->isChecked());
    Control<QLineEdit>("edit", kRoadLanesBox)->setText("3");
    Click("radio", kRoadSpecificLengthRadio);
    Control<QLineEdit>("edit", kRoadScaleLengthBox)->setText("2.5");
    ClickApply();
    // The typed 3 lanes become the width and the typed 2.5 the scale, and fixed width turns the
    // mode from 7 into 6.
    ExpectSame(Maps(road), TwinMaps(6, 3.0f, 2.5f));
    EXPECT_EQ(dialog->Values().scaleLength, 2.5);
}

TEST_F(RoadMappingDialogTest, TheUpDownStopsAt80ThoughTheFieldTakes100)
{
    Open();
    QScrollBar* spin = Control<QScrollBar>("spin", kRoadLaneSpin);
    // QScrollBar clamps 95 to its maximum, 80, and the lanes box follows the bar.
    spin->setValue(95);
    EXPECT_EQ(spin->value(), 80);
    EXPECT_EQ(Control<QLineEdit>("edit", kRoadLanesBox)->text(), "80");
    // Typed text is not held to the bar's 80; the field itself accepts 1 to 100, as the range
    // message below says.
    Control<QLineEdit>("edit", kRoadLanesBox)->setText("100");
    // With specific length chosen the scale is the box's untouched "1", so the twin below uses
    // width 100 and scale 1.
    Click("radio", kRoadSpecificLengthRadio);
    ClickApply();
    EXPECT_EQ(dialog->Values().lanes, 100);
    ExpectSame(Maps(road), TwinMaps(7, 100.0f, 1.0f));
}

TEST_F(RoadMappingDialogTest, AValueOutOfRangeIsReportedAndNothingIsMapped)
{
    struct Case
    {
        const char* lanes;
        const char* scale;
        const char* message;
    };
    // Each case breaks one field and leaves the other valid, so exactly one message is expected:
    // lanes above 100, lanes that are no number, a scale below 0.01, and a scale written with a
    // comma.
    static const Case kCases[] = {
        {"101", "1", "Please enter an integer between 1 and 100."},
        {"two", "1", "Please enter an integer between 1 and 100."},
        {"1", "0.001", "Please enter a number between 0.01 and 1000."},
        {"1", "2,5", "Please enter a number between 0.01 and 1000."},
    };
    Open();
    const std::vector<ts_vector2> before = Maps(road);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lanes + std::string(" ") + c.scale);
        // Taking the count first lets each case check for exactly one new box.
        const size_t shown = ui.MessageBox().Calls().size();
        Control<QLineEdit>("edit", kRoadLanesBox)->setText(c.lanes);
        Control<QLineEdit>("edit", kRoadScaleLengthBox)->setText(c.scale);
        // The queued answer dismisses the box that this Apply raises; Done below needs a second
        // one.
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        ClickApply();
        ASSERT_EQ(ui.MessageBox().Calls().size(), shown + 1);
        EXPECT_EQ(ui.MessageBox().Calls().back().text, c.message);
        // A refused Apply leaves every map as it was before the first case.
        ExpectSame(Maps(road), before);
        // Done does not close on a value out of range either.
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        QTest::mouseClick(Control<QPushButton>("done", kOkButton), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
    }
    // None of the four refused Apply clicks and none of the four Done clicks redraws.
    EXPECT_EQ(log.Count(Hint::Redraw), 0);
}

TEST_F(RoadMappingDialogTest, ASelectionThatIsNoRoadIsReportedNotRedrawn)
{
    // Faces 0 to 2 leave out half of the second quad, and the dialog reports kRoadNotMappedText
    // instead of mapping.
    Open({0, 1, 2});
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    ClickApply();
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, kRoadNotMappedText);
    EXPECT_EQ(log.Count(Hint::Redraw), 0);
}

TEST_F(RoadMappingDialogTest, DoneClosesWithoutMappingAndCancelRedraws)
{
    Open();
    const std::vector<ts_vector2> before = Maps(road);
    Control<QLineEdit>("edit", kRoadLanesBox)->setText("4");
    // Done accepts and keeps the typed 4 lanes in Values, but maps nothing and does not redraw.
    QTest::mouseClick(Control<QPushButton>("done", kOkButton), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Values().lanes, 4);
    ExpectSame(Maps(road), before);
    EXPECT_EQ(log.Count(Hint::Redraw), 0);

    // Shown again so that Cancel is tried on the same dialog.
    dialog->show();
    QTest::mouseClick(Control<QPushButton>("cancel", kCancelButton), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Cancel redraws once even though nothing was mapped.
    EXPECT_EQ(log.Count(Hint::Redraw), 1);
}
