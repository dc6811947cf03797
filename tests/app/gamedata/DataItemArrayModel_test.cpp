// The array editor without its window, on an engine scene: rows of an extent array, plane markers
// placed at an element, moved and taken back into element and row, markers taken back before a
// removal, markers dropped unread, and the messages of Add and Remove.
#include "app/gamedata/DataItemArrayModel.h"

#include "EditorSceneKit.h"

#include "app/gamedata/DataArray.h"
#include "app/gamedata/DataObject.h"
#include "app/gamedata/DataTypeCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using editorscene::EditorSceneTest;

namespace {

// Drives DataItemArrayModel on a float DataArray inside the EditorSceneTest scene, with no window.
// Open sets the array's element type and values, builds a new model over the array and the scene,
// and calls FillList, which has to happen before Rows or RowTexts show anything; Elements copies
// the array's floats out for comparison. Clicking a row icon places a plane marker as a child of
// the shown actor. A marker is moved by writing its actor matrix, then taken back into its element
// by a second click, CommitPlaneMarkers or OnRemove, or dropped by DiscardPlaneMarkers. The
// scene's counters record changes, marker hints, selection clears and forgotten actors along the
// way.
class DataItemArrayModelTest : public EditorSceneTest
{
protected:
    // Makes the array of the element type with the values and an editor over it, rows filled.
    DataItemArrayModel& Open(uint32_t elementType, std::vector<float> values)
    {
        array.elementType = elementType;
        // The array is resized before its elements are written. Values are always written as
        // floats, so a non-float element type is opened with no values.
        CDataObject::ResizeArray(&array, int(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            array.Elements<float>()[i] = values[i];
        // A new Open replaces the previous model, which is destroyed with it.
        model = std::make_unique<DataItemArrayModel>(&array, scene);
        model->FillList();
        return *model;
    }

    std::vector<float> Elements() const
    {
        return std::vector<float>(array.Elements<float>(), array.Elements<float>() + array.count);
    }

    DataArray array;
    std::unique_ptr<DataItemArrayModel> model;
};

} // namespace

TEST_F(DataItemArrayModelTest, RowsOfAnExtentArrayAndAdd)
{
    // Row texts are rounded to three decimals, so 1.23456 shows as "1.235" while the array keeps
    // the full value.
    DataItemArrayModel& editor = Open(kKindFloat | kHintExtentX, {1.0f, -2.5f, 1.23456f});
    EXPECT_EQ(editor.Axis(), PlaneAxis::X);
    EXPECT_EQ(editor.RowTexts(), (std::vector<std::string>{"1.000", "-2.500", "1.235"}));
    for (const DataArrayRow& row : editor.Rows())
        EXPECT_FALSE(row.marked);

    // Add appends a 0, counts one record change and gives no marker hint.
    EXPECT_TRUE(editor.OnAdd());
    EXPECT_EQ(editor.RowTexts(), (std::vector<std::string>{"1.000", "-2.500", "1.235", "0.000"}));
    EXPECT_EQ(Elements(), (std::vector<float>{1.0f, -2.5f, 1.23456f, 0.0f}));
    EXPECT_EQ(scene.recordChanges, 1);
    EXPECT_EQ(scene.markerHints, 0);
}

TEST_F(DataItemArrayModelTest, AxisOfEachHint)
{
    struct Case
    {
        uint32_t type;
        PlaneAxis axis;
        uint32_t markerType;
        const char* name;
    };
    // Only a float array with an extent hint has an axis: integer arrays with the hint and
    // percentage floats have none. An axis of None has type code 0 and an empty marker name.
    const Case cases[] = {
        {kKindFloat | kHintExtentX, PlaneAxis::X, 0x344, "X axis aligned plane"},
        {kKindFloat | kHintExtentY, PlaneAxis::Y, 0x544, "Y axis aligned plane"},
        {kKindFloat | kHintExtentZ, PlaneAxis::Z, 0x944, "Z axis aligned plane"},
        {kKindFloat, PlaneAxis::None, 0, ""},
        {kKindFloat | kHintPercentage, PlaneAxis::None, 0, ""},
        {kKindInteger | kHintExtentX, PlaneAxis::None, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(PlaneAxisOf(c.type), c.axis);
        EXPECT_EQ(PlaneMarkerType(c.axis), c.markerType);
        EXPECT_STREQ(PlaneMarkerName(c.axis), c.name);
    }
}

TEST_F(DataItemArrayModelTest, OtherFloatArraysShowRowsWithoutMarkers)
{
    DataItemArrayModel& editor = Open(kKindFloat, {0.5f, 2.0f});
    EXPECT_FALSE(editor.HasMarkers());
    EXPECT_EQ(editor.RowTexts(), (std::vector<std::string>{"0.500", "2.000"}));
    // An array with no axis places no marker on a click, and Add and Remove still work; removing
    // row 0 of {0.5, 2, 0} leaves {2, 0}.
    EXPECT_FALSE(editor.OnClickIcon(0));
    EXPECT_TRUE(shown->children == nullptr);
    EXPECT_TRUE(editor.OnAdd());
    EXPECT_EQ(editor.RowTexts().size(), 3u);
    EXPECT_TRUE(editor.OnRemove(0));
    EXPECT_EQ(Elements(), (std::vector<float>{2.0f, 0.0f}));
}

TEST_F(DataItemArrayModelTest, YExtentMarkerPlacedMovedAndTakenBack)
{
    DataItemArrayModel& editor = Open(kKindFloat | kHintExtentY, {0.0f, 1.5f, 3.0f});
    // The model count is taken first, so the marker's own model can be seen being registered and
    // released.
    const uint32_t models = TsModelCount("*");

    ASSERT_TRUE(editor.OnClickIcon(1));
    EXPECT_TRUE(editor.Rows()[1].marked);
    const std::vector<ts_actor*> markers = InternalChildren();
    ASSERT_EQ(markers.size(), 1u);
    ts_actor* marker = markers[0];
    EXPECT_EQ(editor.FindMarker(1), marker);
    EXPECT_EQ(editor.FindMarker(0), nullptr);
    std::string identifier;
    // The identifier is built from the Y marker type, the row index 1 and the axis name;
    // FindMarker locates a marker by that identifier and finds none for row 0.
    MakeInternalIdentifier(identifier, 0x544, 1, "Y axis aligned plane");
    EXPECT_STREQ(marker->identifier, identifier.c_str());
    EXPECT_EQ(editor.MarkerIdentifier(1), identifier);
    ASSERT_NE(marker->model, nullptr);
    EXPECT_STREQ(marker->model->identifier, "Y PLANE");
    EXPECT_EQ(TsModelCount("*"), models + 1);
    const ts_matrix34 placed = ActorMatrix(marker);
    // On the Y axis the element becomes the m[3][1] component and the other two stay 0, so 1.5
    // places the marker at (0, 1.5, 0).
    EXPECT_EQ(placed.m[3][0], 0.0f);
    EXPECT_EQ(placed.m[3][1], 1.5f);
    EXPECT_EQ(placed.m[3][2], 0.0f);
    EXPECT_EQ(scene.selected, marker) << "the new marker is the selected object";
    EXPECT_EQ(scene.markerHints, 1);

    // The user drags it along Y; the second click reads it back exactly.
    marker->t.t.mat.m[3][1] = 2.34567f;
    // The second click copies the moved value back exactly, removes the marker, releases its
    // model, clears the selection, reports the marker as forgotten and counts one record change
    // and a second hint.
    ASSERT_TRUE(editor.OnClickIcon(1));
    EXPECT_FALSE(editor.Rows()[1].marked);
    EXPECT_EQ(Elements(), (std::vector<float>{0.0f, 2.34567f, 3.0f}));
    EXPECT_EQ(editor.RowTexts()[1], "2.346");
    EXPECT_TRUE(InternalChildren().empty());
    EXPECT_EQ(TsModelCount("*"), models) << "the marker's model left the registry";
    EXPECT_EQ(scene.selected, nullptr);
    EXPECT_EQ(scene.selectionClears, 1);
    EXPECT_EQ(scene.forgotten, (std::vector<ts_actor*>{marker}));
    EXPECT_EQ(scene.markerHints, 2);
    EXPECT_EQ(scene.recordChanges, 1);

    // A click again places a new marker at the new value; unmoved and taken back, nothing changes.
    ASSERT_TRUE(editor.OnClickIcon(1));
    EXPECT_EQ(ActorMatrix(InternalChildren().at(0)).m[3][1], 2.34567f);
    ASSERT_TRUE(editor.OnClickIcon(1));
    EXPECT_EQ(scene.recordChanges, 1);
    EXPECT_TRUE(InternalChildren().empty());
}

TEST_F(DataItemArrayModelTest, MarkersOfOtherKindsAreNotTheRows)
{
    DataItemArrayModel& editor = Open(kKindFloat | kHintExtentY, {1.0f, 2.0f});
    // An X marker and a cubic volume of sub-index 1 beside the user's own child.
    ts_actor* user = Actor("WHEEL", shown);
    std::string x;
    MakeInternalIdentifier(x, 0x344, 1, "X axis aligned plane");
    ts_actor* xMarker = Actor(x.c_str(), shown);
    std::string volume;
    MakeInternalIdentifier(volume, 8, 1, "Cubic volume");
    Actor(volume.c_str(), shown);
    // Neither the X marker with the same row index nor the volume with sub-index 1 counts as this
    // row's marker.
    EXPECT_EQ(editor.FindMarker(1), nullptr);
    (void)user;
    (void)xMarker;
    // Its own marker of row 1 is found among them.
    ASSERT_TRUE(editor.OnClickIcon(1));
    ts_actor* own = editor.FindMarker(1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(GetInternalTypeCode(own), 0x544u);
    // Committing all rows returns the number taken back, here 1, and leaves the other two children
    // in place.
    EXPECT_EQ(editor.CommitPlaneMarkers(-1), 1);
    EXPECT_EQ(InternalChildren().size(), 2u) << "the others stay";
}

TEST_F(DataItemArrayModelTest, RemoveTakesMarkersBackFirst)
{
    DataItemArrayModel& editor = Open(kKindFloat | kHintExtentZ, {1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(editor.OnClickIcon(2));
    // The marker of row 2 is moved before the removal so that it is clear the value is kept.
    editor.FindMarker(2)->t.t.mat.m[3][2] = 7.25f;

    // Remove commits markers first, so the moved 7.25 survives and ends up in row 1 once row 0 is
    // gone.
    EXPECT_TRUE(editor.OnRemove(0));
    EXPECT_EQ(Elements(), (std::vector<float>{2.0f, 7.25f}));
    EXPECT_EQ(editor.RowTexts(), (std::vector<std::string>{"2.000", "7.250"}));
    EXPECT_TRUE(InternalChildren().empty());
    for (const DataArrayRow& row : editor.Rows())
        EXPECT_FALSE(row.marked);

    // Remove without a selected row says so and changes nothing.
    for (int row : {-1, 2}) {
        // Each refusal opens a message box, and the queued OK answers it.
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        // Row -1 and row 2, which no longer exists after the shrink to two rows, both count as no
        // selection.
        EXPECT_FALSE(editor.OnRemove(row));
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>(
                              2, "No entry is selected.\nPlease select an entry and try again. | "
                                 "Error.")));
    EXPECT_EQ(Elements(), (std::vector<float>{2.0f, 7.25f}));

    // The last element can go too.
    EXPECT_TRUE(editor.OnRemove(1));
    EXPECT_TRUE(editor.OnRemove(0));
    EXPECT_EQ(array.count, 0);
    EXPECT_TRUE(editor.Rows().empty());
}

TEST_F(DataItemArrayModelTest, CommitOneRowOrAll)
{
    DataItemArrayModel& editor = Open(kKindFloat | kHintExtentX, {1.0f, 2.0f, 3.0f});
    for (int row : {0, 1, 2})
        ASSERT_TRUE(editor.OnClickIcon(row));
    EXPECT_EQ(InternalChildren().size(), 3u);
    for (int row : {0, 1, 2})
        editor.FindMarker(row)->t.t.mat.m[3][0] = 10.0f + float(row);
    const int hints = scene.markerHints;

    // Committing one row takes back only that marker and gives one hint.
    EXPECT_EQ(editor.CommitPlaneMarkers(1), 1);
    EXPECT_EQ(Elements(), (std::vector<float>{1.0f, 11.0f, 3.0f}));
    EXPECT_EQ(scene.markerHints, hints + 1);
    EXPECT_EQ(InternalChildren().size(), 2u);

    // Committing all returns the two left and announces them with a single hint; with none left it
    // returns 0 and gives no hint.
    EXPECT_EQ(editor.CommitPlaneMarkers(-1), 2);
    EXPECT_EQ(Elements(), (std::vector<float>{10.0f, 11.0f, 12.0f}));
    EXPECT_EQ(scene.markerHints, hints + 2) << "one announcement for all";
    EXPECT_TRUE(InternalChildren().empty());
    EXPECT_EQ(editor.CommitPlaneMarkers(-1), 0);
    EXPECT_EQ(scene.markerHints, hints + 2);
}

TEST_F(DataItemArrayModelTest, MarkerGoneMeanwhileOnlyClearsTheIcon)
{
    DataItemArrayModel& editor = Open(kKindFloat | kHintExtentX, {1.0f});
    ASSERT_TRUE(editor.OnClickIcon(0));
    // Someone else took it out of the scene.
    FreeMarker(editor.FindMarker(0));
    const int hints = scene.markerHints;
    // The marker freed elsewhere is not found, so the click only clears the mark: the value and
    // the hint count stay.
    ASSERT_TRUE(editor.OnClickIcon(0));
    EXPECT_FALSE(editor.Rows()[0].marked);
    EXPECT_EQ(Elements(), (std::vector<float>{1.0f}));
    EXPECT_EQ(scene.markerHints, hints);
}

TEST_F(DataItemArrayModelTest, DiscardLeavesTheArrayAlone)
{
    DataItemArrayModel& editor = Open(kKindFloat | kHintExtentY, {1.0f, 2.0f});
    ASSERT_TRUE(editor.OnClickIcon(0));
    ASSERT_TRUE(editor.OnClickIcon(1));
    editor.FindMarker(0)->t.t.mat.m[3][1] = 5.0f;
    const int changes = scene.recordChanges;
    const int hints = scene.markerHints;

    // Discard removes every marker, keeps the array values even where a marker moved, counts no
    // record change, gives one hint and reports both markers as forgotten.
    editor.DiscardPlaneMarkers();
    EXPECT_TRUE(InternalChildren().empty());
    EXPECT_EQ(Elements(), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(scene.recordChanges, changes);
    EXPECT_EQ(scene.markerHints, hints + 1);
    EXPECT_EQ(scene.forgotten.size(), 2u);
    for (const DataArrayRow& row : editor.Rows())
        EXPECT_FALSE(row.marked);
}

TEST_F(DataItemArrayModelTest, WithoutTheShownActorNothingTouchesTheScene)
{
    DataItemArrayModel& editor = Open(kKindFloat | kHintExtentY, {1.0f, 2.0f});
    const uint32_t models = TsModelCount(nullptr);
    ASSERT_TRUE(editor.OnClickIcon(0));
    ASSERT_TRUE(editor.OnClickIcon(1));
    // Each placed marker registers one model.
    EXPECT_EQ(TsModelCount(nullptr), models + 2);
    // The shown object went, its actor freed with the markers under it (not their models).
    for (int row : {0, 1}) {
        ts_actor* marker = editor.FindMarker(row);
        TsActorRemove(marker);
        TsActorFree(marker);
    }
    scene.shown = nullptr;
    // The row was still marked, so this click clears the mark and returns true.
    EXPECT_TRUE(editor.OnClickIcon(0)) << "the click clears the icon";
    EXPECT_FALSE(editor.Rows()[0].marked);
    // With no shown actor there is nothing to place a marker under, so the click fails and leaves
    // the row unmarked.
    EXPECT_FALSE(editor.OnClickIcon(0)) << "nothing to place the marker under";
    EXPECT_FALSE(editor.Rows()[0].marked);
    // Committing a row whose marker is gone returns 0 and changes no value, but still clears the
    // mark.
    EXPECT_EQ(editor.CommitPlaneMarkers(1), 0);
    EXPECT_FALSE(editor.Rows()[1].marked);
    EXPECT_EQ(Elements(), (std::vector<float>{1.0f, 2.0f}));
    // Closing lets go of the models the gone markers left registered.
    editor.DiscardPlaneMarkers();
    EXPECT_FALSE(editor.Rows()[0].marked);
    EXPECT_EQ(TsModelCount(nullptr), models);
    EXPECT_EQ(Elements(), (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(DataItemArrayModelTest, MarkerModelStillInUseElsewhereIsKept)
{
    DataItemArrayModel& editor = Open(kKindFloat | kHintExtentX, {1.0f});
    ASSERT_TRUE(editor.OnClickIcon(0));
    // The user hung the marker somewhere else: it is no longer the row's to take back.
    ts_actor* marker = editor.FindMarker(0);
    ts_actor* elsewhere = Actor("ELSEWHERE", nullptr);
    TsActorRemove(marker);
    TsActorAdd(elsewhere, marker);
    const uint32_t models = TsModelCount(nullptr);
    editor.DiscardPlaneMarkers();
    // A marker hung under another actor is no longer the row's, so Discard keeps its model; the
    // test frees the marker itself.
    EXPECT_EQ(TsModelCount(nullptr), models);
    EXPECT_NE(marker->model, nullptr);
    FreeMarker(marker);
}

TEST_F(DataItemArrayModelTest, AddRefusedSaysSo)
{
    // A model with no array has no rows, and its Add fails with a message.
    DataItemArrayModel none(nullptr, scene);
    none.FillList();
    EXPECT_TRUE(none.Rows().empty());
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_FALSE(none.OnAdd());
    // An array of another kind is never grown as floats.
    DataItemArrayModel& texts = Open(kKindText, {});
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_FALSE(texts.OnAdd());
    EXPECT_EQ(array.count, 0);
    // Each refused Add shows the same error message, so two refusals give two identical entries.
    EXPECT_EQ(Messages(), (std::vector<std::string>(2, "Failed to add new array entry. | Error")));
}
