// CDataItemArray, CDataItemFlags, CDataItemVector2, CDataItemVector3 and CDataItemMatrix34.
// The member editors that work with numbers and the scene, offscreen over a real document and the
// data page: plane markers of the array editor clicked in and out, the flags editor's ticks, the
// float boxes' refusal of what is not a number, the selected object's centre, the matrix editor's
// cubic-volume marker; and no marker left in the scene however an editor closes.
#include "MemberEditorFixture.h"

#include "app/dialogs/DataItemArray.h"
#include "app/dialogs/DataItemFlags.h"
#include "app/dialogs/DataItemMatrix34.h"
#include "app/dialogs/DataItemStateList.h"
#include "app/dialogs/DataItemVector2.h"
#include "app/dialogs/DataItemVector3.h"
#include "app/dialogs/DialogFields.h"
#include "app/gamedata/DataItemMatrix34Model.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <functional>

using membereditor::MemberEditorTest;

namespace {

// Extends the member-editor fixture with helpers that click list icons and check boxes, read the
// list and record back, and inspect the scene's selection and hints.
class SceneEditorTest : public MemberEditorTest
{
protected:
    // A click on the check icon of the list's row.
    static void ClickIcon(DataItemStateList* list, int row)
    {
        // An empty rect means the row shows no check icon, and the click would land nowhere. The
        // ASSERT ends only this helper.
        const QRect icon = list->StateIconRect(row);
        ASSERT_FALSE(icon.isEmpty()) << "row " << row << " has an icon";
        // Rows are painted in the viewport, so the icon's rect and the click are both in viewport
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, icon.center());
    }

    // A click on the check box's indicator.
    static void ClickBox(QCheckBox* box)
    {
        // x = 6 at half height aims at the indicator at the box's left edge.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    static std::vector<std::string> RowTexts(const DataItemStateList* list)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list->RowCount(); ++i)
            texts.push_back(list->topLevelItem(i)->text(0).toStdString());
        return texts;
    }

    std::vector<float> Extents() const
    {
        // Views the record's extents as floats; the vector copies m_extents.count of them.
        const float* e = record->m_extents.Elements<float>();
        return std::vector<float>(e, e + record->m_extents.count);
    }

    // Whether a Hint::GameDataChanged naming the shown object was heard.
    bool MarkerHintHeard() const
    {
        // The hint's object is a variant, and get_if gives non-null only when it holds a
        // CWorldObject*. Only GameDataChanged hints naming the car's object count.
        for (const RecordedHint& h : recorder.hints)
            if (h.hint == Hint::GameDataChanged && std::get_if<CWorldObject*>(&h.object) &&
                *std::get_if<CWorldObject*>(&h.object) == carObject)
                return true;
        return false;
    }

    ts_actor* SelectedActor() const
    {
        // Gives an actor only when exactly one object is selected, and null for none or several.
        const SelectionSet* objects = engine->GetSelection(kSelectionObjects);
        return objects != nullptr && objects->count == 1
                   ? static_cast<ts_actor*>(objects->values[0])
                   : nullptr;
    }

    static void SetTranslation(ts_actor* actor, float x, float y, float z)
    {
        // Overwrites the actor's transform with a pure translation in matrix form, the way a move
        // with the scene tools leaves it.
        ts_matrix34 m;
        TsMatrix34Translate(&m, x, y, z);
        actor->t.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34Copy(&actor->t.t.mat, &m);
    }
};

} // namespace

TEST_F(SceneEditorTest, PlaneMarkerPlacedMovedAndTakenBack)
{
    CDataItemArray* editor = Open<CDataItemArray>("Y extents");
    ASSERT_NE(editor, nullptr);
    DataItemStateList* list = editor->List();
    // The list's object name is its control id as text.
    EXPECT_EQ(list->objectName(), "1318");
    // Extents are shown with three decimals.
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"0.000", "1.500", "3.000"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(list->IsTicked(i));

    // A click on the row's text only selects it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center() + QPoint(30, 0));
    // The click 30 px right of the row's centre hits its text, not its icon, so row 1 is only
    // selected and no marker is placed.
    EXPECT_EQ(list->SelectedRow(), 1);
    EXPECT_EQ(InternalActorsBelow(CarActor()), 0);

    // Ticking row 1 places a marker under the car whose translation y, m[3][1], is that row's
    // value, 1.5.
    ClickIcon(list, 1);
    EXPECT_TRUE(list->IsTicked(1));
    ts_actor* marker = editor->Model().FindMarker(1);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parent, CarActor());
    EXPECT_EQ(GetInternalTypeCode(marker), 0x544u);
    EXPECT_EQ(GetInternalSubIndex(marker), 1u);
    EXPECT_EQ(marker->t.t.mat.m[3][1], 1.5f);
    EXPECT_EQ(SelectedActor(), marker) << "the marker is the one selected object";
    EXPECT_TRUE(MarkerHintHeard());
    EXPECT_TRUE(EditorOpen()) << "placing a marker keeps the editor";

    // Moved with the scene tools, then clicked again.
    SetTranslation(marker, 0.0f, 2.25f, 0.0f);
    // Hints are cleared so the next check hears only those caused by the second click.
    recorder.Clear();
    // Unticking removes the marker and writes its moved y, 2.25, back to both the row and the
    // record at once, before any OK.
    ClickIcon(list, 1);
    EXPECT_FALSE(list->IsTicked(1));
    EXPECT_EQ(InternalActorsBelow(CarActor()), 0);
    EXPECT_EQ(SelectedActor(), nullptr);
    EXPECT_TRUE(MarkerHintHeard());
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"0.000", "2.250", "3.000"}));
    EXPECT_EQ(Extents(), (std::vector<float>{0.0f, 2.25f, 3.0f}));

    // Add appends a row holding 0.000.
    QTest::mouseClick(editor->AddButton(), Qt::LeftButton);
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"0.000", "2.250", "3.000", "0.000"}));
    // Return closes the editor and writes all four values to the record, which marks the document
    // modified.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(Extents(), (std::vector<float>{0.0f, 2.25f, 3.0f, 0.0f}));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(SceneEditorTest, RemoveTakesTheMarkerOfAnotherRowBackFirst)
{
    CDataItemArray* editor = Open<CDataItemArray>("Y extents");
    ASSERT_NE(editor, nullptr);
    DataItemStateList* list = editor->List();

    // Remove with nothing selected says so.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // Remove with no row selected only shows the error, whose answer was queued.
    QTest::mouseClick(editor->RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "No entry is selected.\nPlease select an entry and try again. | Error."}));

    // Row 2's marker is placed and moved to 7.125, then row 0 is selected and removed.
    ClickIcon(list, 2);
    SetTranslation(editor->Model().FindMarker(2), 0.0f, 7.125f, 0.0f);
    list->setCurrentItem(list->topLevelItem(0));
    QTest::mouseClick(editor->RemoveButton(), Qt::LeftButton);
    // The marker is taken back first, so 7.125 survives; row 2 then becomes row 1 and is no longer
    // ticked.
    EXPECT_EQ(Extents(), (std::vector<float>{1.5f, 7.125f}));
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"1.500", "7.125"}));
    EXPECT_EQ(InternalActorsBelow(CarActor()), 0);
    EXPECT_FALSE(list->IsTicked(1));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Escape does not undo what was already written.
    EXPECT_EQ(Extents(), (std::vector<float>{1.5f, 7.125f})) << "Cancel keeps what was done";
    EXPECT_EQ(Shown("Y extents"), "1.500,7.125");
}

TEST_F(SceneEditorTest, NoMarkerOutlivesItsEditor)
{
    // The ways an editor closes, and whether the marker's value reaches the member.
    struct Way
    {
        // The way's label, how it closes the editor, and whether the marker's moved value should
        // reach the member.
        const char* name;
        std::function<void(QWidget*)> close;
        bool applied;
    };
    // Every way but the last keeps the moved value. A replaced record leaves the member as it was,
    // 3.0 in the array and 0 in the matrix.
    const Way ways[] = {
        {"Enter", [](QWidget* e) { QTest::keyClick(e, Qt::Key_Return); }, true},
        {"Escape", [](QWidget* e) { QTest::keyClick(e, Qt::Key_Escape); }, true},
        {"the X button",
         [](QWidget* e) {
             QTest::mouseClick(e->findChild<QPushButton*>(QString::number(kOkButton)),
                               Qt::LeftButton);
         },
         true},
        {"a click on the page",
         [this](QWidget*) {
             QTest::mouseClick(page.get(), Qt::LeftButton, {},
                               QPoint(page->width() - 2, page->height() / 2));
         },
         true},
        {"another row opened", [this](QWidget*) { Open<DataItemWidget>("Name"); }, true},
        {"the record replaced",
         [this](QWidget*) { doc->UpdateAllViews(nullptr, Hint::DataRecordChanged, carObject); },
         false},
    };
    // An identity matrix, built once and used to reset the volume in each round.
    const ts_matrix34 identity = [] {
        ts_matrix34 m;
        TsMatrix34Identity(&m);
        return m;
    }();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The model count before opening, which must be the same after each close.
        const uint32_t models = TsModelCount(nullptr);

        // The array editor with two markers placed and one of them moved.
        const float extents[3] = {0.0f, 1.5f, 3.0f};
        // Earlier rounds may have written 5.5, so the extents are reset each round.
        std::copy(extents, extents + 3, record->m_extents.Elements<float>());
        CDataItemArray* array = Open<CDataItemArray>("Y extents");
        ASSERT_NE(array, nullptr);
        ClickIcon(array->List(), 0);
        ClickIcon(array->List(), 2);
        SetTranslation(array->Model().FindMarker(2), 0.0f, 5.5f, 0.0f);
        // Two markers, rows 0 and 2, hang under the car before the close.
        EXPECT_EQ(InternalActorsBelow(CarActor()), 2);
        way.close(array);
        // Some ways leave another editor open, such as the Name editor, and it is closed with
        // Escape before counting.
        if (EditorOpen())
            QTest::keyClick(dynamic_cast<QWidget*>(page->Model().OpenEditor()), Qt::Key_Escape);
        Settle();
        EXPECT_EQ(InternalActorsBelow(CarActor()), 0);
        EXPECT_EQ(TsModelCount(nullptr), models);
        // Row 2's marker was moved to 5.5, and that is what an applied close leaves in the record.
        EXPECT_EQ(record->m_extents.Elements<float>()[2], way.applied ? 5.5f : 3.0f);

        // The matrix editor with its marker moved.
        record->m_volume = identity;
        // The identity matrix has translation 0, so a z of 9.0 at m[3][2] can only come from the
        // moved marker.
        CDataItemMatrix34* matrix = Open<CDataItemMatrix34>("Volume");
        ASSERT_NE(matrix, nullptr);
        ClickBox(matrix->VisibleBox());
        ts_actor* marker = matrix->Model().FindVolumeMarker();
        ASSERT_NE(marker, nullptr);
        SetTranslation(marker, 0.0f, 0.0f, 9.0f);
        way.close(matrix);
        if (EditorOpen())
            QTest::keyClick(dynamic_cast<QWidget*>(page->Model().OpenEditor()), Qt::Key_Escape);
        Settle();
        EXPECT_EQ(InternalActorsBelow(CarActor()), 0);
        EXPECT_EQ(TsModelCount(nullptr), models);
        EXPECT_EQ(record->m_volume.m[3][2], way.applied ? 9.0f : 0.0f);
    }
}

TEST_F(SceneEditorTest, MarkersGoWithTheShownObject)
{
    CDataItemArray* array = Open<CDataItemArray>("Y extents");
    ASSERT_NE(array, nullptr);
    ClickIcon(array->List(), 1);
    // A placed array marker registers one model named "Y PLANE".
    ASSERT_EQ(TsModelCount("Y PLANE"), 1u);
    // Deleting the shown object closes its editor, and its marker's model is then gone.
    ASSERT_EQ(doc->DeleteWorldObject(carObject), 1);
    EXPECT_FALSE(EditorOpen());
    Settle();
    EXPECT_EQ(TsModelCount("Y PLANE"), 0u) << "the marker's model left the registry";

    // The matrix editor's marker, with the page itself going.
    ts_actor* other = Actor("OTHER");
    Release(other);
    ASSERT_EQ(doc->AddActorObject(other), 1);
    CWorldObject* object = doc->FindWorldObjectByActor(other);
    // A fresh record is attached to the new object, and its first row is selected so the Volume
    // member can be opened.
    record = new membereditor::CEditorTestRecord;
    object->SetDataObject(record);
    doc->SelectWorldObject(object);
    page->RecordTree()->setCurrentItem(page->RecordTree()->topLevelItem(0));
    CDataItemMatrix34* matrix = Open<CDataItemMatrix34>("Volume");
    ASSERT_NE(matrix, nullptr);
    ClickBox(matrix->VisibleBox());
    ASSERT_EQ(InternalActorsBelow(other), 1);
    // The page is removed and destroyed while its editor is open, and the volume marker and its
    // model go with it.
    doc->RemoveView(page.get());
    page.reset();
    Settle();
    EXPECT_EQ(InternalActorsBelow(other), 0);
    EXPECT_EQ(TsModelCount("CUBIC VOLUME"), 0u);
}

TEST_F(SceneEditorTest, FlagsTicksKeepUnnamedBits)
{
    // The record holds 0x101: option "1" ticked, bit 0x100 named by no option.
    CDataItemFlags* editor = Open<CDataItemFlags>("Flags");
    ASSERT_NE(editor, nullptr);
    DataItemStateList* list = editor->List();
    // The list's object name is its control id as text.
    EXPECT_EQ(list->objectName(), "1797");
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"0", "1"}));
    EXPECT_FALSE(list->IsTicked(0));
    EXPECT_TRUE(list->IsTicked(1));

    // Ticking "0" adds nothing (its bit is 0).
    ClickIcon(list, 0);
    EXPECT_TRUE(list->IsTicked(0));
    // Nothing changed, so Return leaves the record at 0x101 and the document unmodified.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(record->m_flags, 0x101u);
    EXPECT_FALSE(doc->IsModified());

    // Unticking "1" clears bit 1 only; Escape after a change keeps the value.
    editor = Open<CDataItemFlags>("Flags");
    ASSERT_NE(editor, nullptr);
    ClickIcon(editor->List(), 1);
    // Escape after unticking leaves the record at 0x101.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(record->m_flags, 0x101u);
    editor = Open<CDataItemFlags>("Flags");
    ASSERT_NE(editor, nullptr);
    ClickIcon(editor->List(), 1);
    EXPECT_FALSE(editor->List()->IsTicked(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // Unticking option "1" clears its bit: 0x101 without 0x1 leaves 0x100, and the unnamed 0x100
    // stays.
    EXPECT_EQ(record->m_flags, 0x100u);
}

TEST_F(SceneEditorTest, FloatBoxesRefuseWhatIsNotANumber)
{
    CDataItemVector2* editor = Open<CDataItemVector2>("Friction angles");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Edit(0)->objectName(), "1867");
    EXPECT_EQ(editor->Edit(0)->text(), "0.1");
    EXPECT_EQ(editor->Edit(1)->text(), "2");

    editor->Edit(0)->setText("0.25");
    // A comma decimal, "2,5", does not read as a number.
    editor->Edit(1)->setText("2,5");
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // Return checks both boxes before applying, so the valid 0.25 in box 0 is not written either.
    QTest::keyClick(editor->Edit(1), Qt::Key_Return);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please enter a number. | Error."}));
    EXPECT_TRUE(EditorOpen()) << "the editor stays open";
    EXPECT_EQ(record->m_angles[0], 0.1f) << "nothing is applied";

    // Spaces around a number are accepted.
    editor->Edit(1)->setText(" 2.5 ");
    QTest::keyClick(editor->Edit(1), Qt::Key_Return);
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(record->m_angles[0], 0.25f);
    EXPECT_EQ(record->m_angles[1], 2.5f);

    // Opened and closed with OK, a value comes back bit for bit.
    record->m_angles[0] = 0.1234567f;
    // The hint makes the page reread the record, so the reopened editor shows the new value.
    doc->UpdateAllViews(nullptr, Hint::DataRecordChanged, carObject);
    editor = Open<CDataItemVector2>("Friction angles");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor->Edit(0), Qt::Key_Return);
    // Exact equality: the text the editor shows for 0.1234567f reads back as the same float.
    EXPECT_EQ(record->m_angles[0], 0.1234567f);
}

TEST_F(SceneEditorTest, SelectedObjectCentre)
{
    CDataItemVector3* editor = Open<CDataItemVector3>("Centre");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CentreButton()->text(), "Selected object centre");
    EXPECT_EQ(editor->VisibleBox()->objectName(), "1587");

    // Without a model, then nothing selected: refused, the boxes unchanged.
    doc->SelectWorldObject(bareObject);
    // Refused once for an object without a model and once for an empty selection, each with its
    // own queued answer.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    QTest::mouseClick(editor->CentreButton(), Qt::LeftButton);
    doc->ClearObjectSelection();
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    QTest::mouseClick(editor->CentreButton(), Qt::LeftButton);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 2u);
    EXPECT_EQ(Messages().front(), "The selected object does not contain a model. | Error.");
    // The second refusal's caption is "Sorry.".
    EXPECT_EQ(ui.MessageBox().Calls().back().caption, "Sorry.");
    EXPECT_EQ(editor->Edit(0)->text(), "0");

    // The child's box is centred on its origin, and the child is moved by (1, 0, 0).
    doc->SelectWorldObject(childObject);
    // The child's box is centred on its own origin and the child is moved by (1, 0, 0), so the
    // centre reads (1, 0, 0).
    QTest::mouseClick(editor->CentreButton(), Qt::LeftButton);
    EXPECT_EQ(editor->Edit(0)->text(), "1");
    EXPECT_EQ(editor->Edit(1)->text(), "0");
    EXPECT_EQ(editor->Edit(2)->text(), "0");
    // This editor's Visible box places no marker.
    ClickBox(editor->VisibleBox()); // does nothing
    EXPECT_EQ(InternalActorsBelow(CarActor()), 0);
    // Escape after a change keeps the value that is shown.
    QTest::keyClick(editor->Edit(0), Qt::Key_Escape);
    EXPECT_FLOAT_EQ(record->m_centre.v[0], 1.0f);
    EXPECT_FLOAT_EQ(record->m_centre.v[1], 0.0f);
    EXPECT_FLOAT_EQ(record->m_centre.v[2], 0.0f);
}

TEST_F(SceneEditorTest, VolumeMarker)
{
    // The matrix as it stood when the editor opened, for a byte-for-byte comparison.
    const ts_matrix34 opened = record->m_volume;
    CDataItemMatrix34* editor = Open<CDataItemMatrix34>("Volume");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Edit(0)->objectName(), "1926");
    EXPECT_EQ(editor->Edit(10)->text(), "4") << "row 3 the translation";
    QCheckBox* visible = editor->VisibleBox();
    EXPECT_EQ(visible->objectName(), "1925");

    // "Visible" twice: the marker comes and goes, the matrix as it was.
    ClickBox(visible);
    // The first tick places a marker whose matrix is exactly the one shown in the boxes.
    ts_actor* marker = editor->Model().FindVolumeMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(visible->isChecked());
    EXPECT_EQ(marker->parent, CarActor());
    EXPECT_EQ(GetInternalTypeCode(marker), kVolumeMarkerType);
    EXPECT_EQ(std::memcmp(&marker->t.t.mat, &opened, sizeof opened), 0);
    EXPECT_EQ(SelectedActor(), marker);
    EXPECT_TRUE(MarkerHintHeard());
    // The second click removes the marker, and the boxes keep their values because the marker was
    // not moved.
    ClickBox(visible);
    EXPECT_FALSE(visible->isChecked());
    EXPECT_EQ(InternalActorsBelow(CarActor()), 0);
    EXPECT_EQ(editor->Edit(10)->text(), "4");

    // A box that does not read places nothing.
    editor->Edit(0)->setText("one");
    // A box that does not read as a number refuses the tick, so the box stays clear and no marker
    // is placed.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    ClickBox(visible);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please enter a number. | Error."}));
    EXPECT_FALSE(visible->isChecked());
    EXPECT_EQ(InternalActorsBelow(CarActor()), 0);
    editor->Edit(0)->setText("1");

    // Placed, moved, then Escape: the marker's matrix reaches the member.
    ClickBox(visible);
    // The marker gets a translation followed by a scale of 2, so its whole matrix differs from the
    // one at opening.
    marker = editor->Model().FindVolumeMarker();
    ASSERT_NE(marker, nullptr);
    ts_matrix34 moved;
    TsMatrix34Translate(&moved, 1.0f, 2.0f, 3.0f);
    TsMatrix34PostScale(&moved, 2.0f, 2.0f, 2.0f);
    TsMatrix34Copy(&marker->t.t.mat, &moved);
    // Escape writes the marker's whole matrix to the member byte for byte, removes the marker and
    // marks the document modified.
    QTest::keyClick(editor->Edit(0), Qt::Key_Escape);
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(InternalActorsBelow(CarActor()), 0);
    EXPECT_EQ(std::memcmp(&record->m_volume, &moved, sizeof moved), 0);
    EXPECT_TRUE(doc->IsModified());
}
