// CDataItemString, CDataItemSwitch, CDataItemActor and CDataItemMaterial.
// The member editors that hold a text, offscreen over a real document and the data page: the
// string editor's "Selected vertex", the switch editor closing on a pick, the actor editor's
// "Browse..." and "Selected", the material editor's "Browse..." through scripted selection
// dialogs; and one picture of each of the nine editors.
#include "MemberEditorFixture.h"

#include "app/dialogs/DataItemActor.h"
#include "app/dialogs/DataItemArray.h"
#include "app/dialogs/DataItemFlags.h"
#include "app/dialogs/DataItemMaterial.h"
#include "app/dialogs/DataItemMatrix34.h"
#include "app/dialogs/DataItemString.h"
#include "app/dialogs/DataItemSwitch.h"
#include "app/dialogs/DataItemVector2.h"
#include "app/dialogs/DataItemVector3.h"
#include "app/dialogs/DialogFields.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

using membereditor::MemberEditorTest;

// Escape still leaves the fetched 5 in the record and the document modified, so the button writes
// the record at the moment it is pressed.
TEST_F(MemberEditorTest, SelectedVertexThenEscapeWritesTheIndex)
{
    CDataItemString* editor = Open<CDataItemString>("Hinge vertex");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Edit()->text(), "0");
    // The button is looked up by an object name made from the control's number, so the constant
    // and the accessor must name the same widget.
    EXPECT_EQ(editor->findChild<QPushButton*>(QString::number(kStringEditorVertex)),
              editor->SelectedVertexButton());

    // None selected, then two: the same refusal, the text unchanged.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // With no vertex selected yet, this is the first refusal; it uses the kIdOk answer queued on
    // the line above, one queued answer for each box shown.
    QTest::mouseClick(editor->SelectedVertexButton(), Qt::LeftButton);
    SelectVertex(2);
    // A one-item set holding vertex 3 of the child's actor; passed with kSelectionAdd, it joins
    // vertex 2 instead of replacing it, so two vertices are selected for the second refusal.
    SelectionSet* two = AllocSelectionSet(kSelectVertices, 1);
    SelectionItem item = {};
    item.index = 3;
    item.actor = childObject->GetActor();
    item.model = item.actor->model;
    AddToSelectionSet(two, &item);
    engine->EditSelection(kSelectionVertices | kSelectionAdd, two);
    FreeSelectionSet(two);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    QTest::mouseClick(editor->SelectedVertexButton(), Qt::LeftButton);
    // Each recorded message reads "text | caption", and the two refusals must be identical, one
    // for none selected and one for two.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>(
                  2, "Must have a SINGLE vertex selected for this operation. | Sorry.")));
    EXPECT_EQ(editor->Edit()->text(), "0");

    SelectVertex(5);
    // Only now is exactly one vertex selected, so the click fills in its index instead of
    // refusing, and no answer needs to be queued.
    QTest::mouseClick(editor->SelectedVertexButton(), Qt::LeftButton);
    EXPECT_EQ(editor->Edit()->text(), "5");
    QTest::keyClick(editor->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(EditorOpen());
    // Text taken from the selection is kept by Cancel, unlike typed text, which the next test
    // shows is dropped.
    EXPECT_EQ(record->m_vertex, 5) << "a fetched value is kept by Cancel";
    EXPECT_EQ(Shown("Hinge vertex"), "5");
    EXPECT_TRUE(doc->IsModified());
}

// Typed text reaches the record only through OK: Escape leaves the record as it was and the
// document unmodified.
TEST_F(MemberEditorTest, StringEditorTypedTextOnlyOnOk)
{
    CDataItemString* editor = Open<CDataItemString>("Name");
    ASSERT_NE(editor, nullptr);
    editor->Edit()->setText("typed");
    QTest::keyClick(editor->Edit(), Qt::Key_Escape);
    EXPECT_EQ(record->m_name, "");
    EXPECT_FALSE(doc->IsModified());

    editor = Open<CDataItemString>("Name");
    ASSERT_NE(editor, nullptr);
    editor->Edit()->setText("typed");
    // The OK button is found by its object name kOkButton, the same lookup every editor's picture
    // test uses.
    QTest::mouseClick(editor->findChild<QPushButton*>(QString::number(kOkButton)), Qt::LeftButton);
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(record->m_name, "typed");
}

TEST_F(MemberEditorTest, SwitchEditorListsTheOptionsAndClosesOnAPick)
{
    CDataItemSwitch* editor = Open<CDataItemSwitch>("Hardness");
    ASSERT_NE(editor, nullptr);
    QComboBox* combo = editor->Combo();
    EXPECT_EQ(combo->objectName(), "1042");
    ASSERT_EQ(combo->count(), 5);
    const char* options[] = {"very_soft", "soft", "normal", "hard", "very_hard"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(combo->itemText(i), options[i]);
    // The record holds "normal", so the editor opens at index 2 of the five options.
    EXPECT_EQ(combo->currentText(), "normal");

    // One step down with the keyboard picks "hard" and closes the editor at once.
    QTest::keyClick(combo, Qt::Key_Down);
    // A single step from index 2 to 3 both writes "hard" and closes the editor, with no OK needed.
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(record->m_hardness, "hard");
    EXPECT_EQ(Shown("Hardness"), "hard");

    // A value that is no option selects none; Escape leaves it.
    record->m_hardness = "medium";
    // The record is changed behind the editor's back, and the hint refreshes the page so the next
    // Open loads "medium".
    doc->UpdateAllViews(nullptr, Hint::DataRecordChanged, carObject);
    editor = Open<CDataItemSwitch>("Hardness");
    ASSERT_NE(editor, nullptr);
    // "medium" is not among the five options, so the combo has no current item instead of falling
    // back to the first one.
    EXPECT_EQ(editor->Combo()->currentIndex(), -1);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(record->m_hardness, "medium");
}

TEST_F(MemberEditorTest, ActorEditorBrowse)
{
    int runs = 0;
    ts_model* chosen = nullptr;
    // The runner returns whatever `chosen` holds at the moment of each click, so the test decides
    // every Browse result, and `runs` counts how often the dialog was asked for.
    SetModelSelectionRunner([&](QWidget* parent) {
        ++runs;
        EXPECT_NE(parent, nullptr);
        return chosen;
    });

    // An actor name: Browse does nothing at all.
    CDataItemActor* editor = Open<CDataItemActor>("Actor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->BrowseButton()->text(), "Browse...");
    QTest::mouseClick(editor->BrowseButton(), Qt::LeftButton);
    // For an "Actor" member, Browse never calls the runner, so `runs` stays 0.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(editor->Edit()->text(), "");
    QTest::keyClick(editor->Edit(), Qt::Key_Escape);

    // A model name: the chosen model's identifier; nothing chosen, or no identifier, keeps it.
    editor = Open<CDataItemActor>("Model");
    ASSERT_NE(editor, nullptr);
    chosen = childObject->GetActor()->model;
    QTest::mouseClick(editor->BrowseButton(), Qt::LeftButton);
    // The chosen model is the child's, and its identifier fills the text.
    EXPECT_EQ(editor->Edit()->text(), "CHILDBOX");
    chosen = nullptr;
    QTest::mouseClick(editor->BrowseButton(), Qt::LeftButton);
    // A model made with no identifier; choosing it keeps the text, just as choosing nothing on the
    // line above did.
    ts_model* unnamed = TsModelAllocate(nullptr, 0, 0);
    chosen = unnamed;
    QTest::mouseClick(editor->BrowseButton(), Qt::LeftButton);
    TsModelFree(unnamed);
    // Three clicks reach the runner: the child's model, nothing, and the unnamed model.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(editor->Edit()->text(), "CHILDBOX");
    QTest::keyClick(editor->Edit(), Qt::Key_Escape);
    EXPECT_EQ(record->m_model, "CHILDBOX") << "a browsed value is kept by Cancel";

    // Until the dialog is installed, Browse says so and chooses nothing.
    SetModelSelectionRunner({});
    // The editor reopens with "CHILDBOX" because the browsed value reached the record before
    // Escape.
    editor = Open<CDataItemActor>("Model");
    ASSERT_NE(editor, nullptr);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    QTest::mouseClick(editor->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"The model selection dialog is not available yet. | "}));
    EXPECT_EQ(editor->Edit()->text(), "CHILDBOX");
}

TEST_F(MemberEditorTest, ActorEditorSelected)
{
    CWorldObject* bare = bareObject;
    ASSERT_NE(bare, nullptr);

    // A model name while the selected object has no model.
    CDataItemActor* editor = Open<CDataItemActor>("Model");
    ASSERT_NE(editor, nullptr);
    // The bare object has no model, so the Selected click below finds no identifier to take.
    doc->SelectWorldObject(bare);
    ASSERT_TRUE(EditorOpen()) << "selecting an object below the shown one keeps the editor";
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    QTest::mouseClick(editor->SelectedButton(), Qt::LeftButton);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"The selected item has no identifier. | Error."}));
    // The refusal is informational with an OK button only; the queued kIdOk answers it.
    EXPECT_EQ(ui.MessageBox().Calls().back().type, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_EQ(editor->Edit()->text(), "");

    // Its model's identifier with the child selected.
    doc->SelectWorldObject(childObject);
    QTest::mouseClick(editor->SelectedButton(), Qt::LeftButton);
    EXPECT_EQ(editor->Edit()->text(), "CHILDBOX");
    QTest::keyClick(editor->Edit(), Qt::Key_Return);
    EXPECT_EQ(record->m_model, "CHILDBOX");

    // An actor name takes the actor's own identifier.
    editor = Open<CDataItemActor>("Actor");
    // The child is still selected; an "Actor" member takes the actor's own "CHILD", not its
    // model's "CHILDBOX".
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->SelectedButton(), Qt::LeftButton);
    EXPECT_EQ(editor->Edit()->text(), "CHILD");

    // Nothing selected: the document's own refusal, the text unchanged.
    doc->ClearObjectSelection();
    // The refusal comes from the document, not from the editor, so only its caption is checked.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    QTest::mouseClick(editor->SelectedButton(), Qt::LeftButton);
    EXPECT_EQ(ui.MessageBox().Calls().back().caption, "Sorry.");
    EXPECT_EQ(editor->Edit()->text(), "CHILD");
}

TEST_F(MemberEditorTest, MaterialEditorBrowse)
{
    // Locals whose addresses the runners return; they live until the end of the test, past every
    // Browse.
    CMaterialObject material("GRASS.MAT");
    CPixelmapObject pixelmap("ROAD.PIX", kPixelmapKindTexture);
    ASSERT_NE(material.GetMaterial(), nullptr);
    ASSERT_NE(pixelmap.GetPixelmap(), nullptr);
    std::vector<std::string> runs;
    SetMaterialSelectionRunner([&](CMaterialObject* root, CTrellikDoc& d, QWidget* parent) {
        runs.push_back("material");
        EXPECT_EQ(root, doc->GetMaterialRoot());
        EXPECT_EQ(&d, doc.get());
        EXPECT_NE(parent, nullptr);
        return &material;
    });
    SetPixelmapSelectionRunner([&](CPixelmapObject* root, CTrellikDoc&, QWidget*) {
        runs.push_back("pixelmap");
        EXPECT_EQ(root, doc->GetPixelmapRoot());
        return &pixelmap;
    });

    CDataItemMaterial* editor = Open<CDataItemMaterial>("Material");
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->findChild<QWidget*>(QString::number(kMaterialEditorPicture)), nullptr);
    QTest::mouseClick(editor->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(editor->Edit()->text(), "GRASS.MAT");
    QTest::keyClick(editor->Edit(), Qt::Key_Return);
    EXPECT_EQ(record->m_material, "GRASS.MAT");

    editor = Open<CDataItemMaterial>("Pixelmap");
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(editor->Edit()->text(), "ROAD.PIX");
    QTest::keyClick(editor->Edit(), Qt::Key_Escape);
    // Escape keeps the browsed "ROAD.PIX", as Cancel does for every fetched value.
    EXPECT_EQ(record->m_pixelmap, "ROAD.PIX");
    EXPECT_EQ(runs, (std::vector<std::string>{"material", "pixelmap"}));

    // Cancelled (nothing chosen): the text stays.
    SetMaterialSelectionRunner([](CMaterialObject*, CTrellikDoc&, QWidget*) {
        return static_cast<CMaterialObject*>(nullptr);
    });
    // The editor reopens with "GRASS.MAT" from the record, and the runner's null result leaves
    // that text in place.
    editor = Open<CDataItemMaterial>("Material");
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(editor->Edit()->text(), "GRASS.MAT");
}

// Each of the nine editors is opened through the base type, checked for its OK button, drawn, and
// cancelled; after all nine the document must still be unmodified.
TEST_F(MemberEditorTest, EachEditorDraws)
{
    struct Case
    {
        const char* member;
        const char* file;
    };
    const Case cases[] = {
        {"Name", "data_item_string"},
        {"Hardness", "data_item_switch"},
        {"Model", "data_item_actor"},
        {"Material", "data_item_material"},
        {"Y extents", "data_item_array"},
        {"Flags", "data_item_flags"},
        {"Friction angles", "data_item_vector2"},
        {"Centre", "data_item_vector3"},
        {"Volume", "data_item_matrix34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        auto* editor = Open<DataItemWidget>(c.member);
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->findChild<QPushButton*>(QString::number(kOkButton)), nullptr);
        EXPECT_EQ(editor->findChild<QPushButton*>(QString::number(kOkButton))->text(), "X");
        const QImage shot = editor->grab().toImage();
        EXPECT_EQ(shot.size(), editor->size());
        EXPECT_GT(editor->width(), 20);
        // Pictures are written only when this environment variable names a directory; otherwise
        // the grab is only checked for size.
        if (const char* out = std::getenv("TRELLIK_GRAB_DIR"))
            shot.save(QString::fromUtf8(out) + "/" + c.file + ".png");
        // Escape is sent to the editor widget itself, so closing does not depend on which child
        // has the focus.
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_FALSE(EditorOpen());
        Settle();
    }
    EXPECT_FALSE(doc->IsModified()) << "opening and cancelling changes nothing";
}
