// The data page offscreen over a real document: the sample car's record shown on selection, the
// tree and the member list in step with the page's logic, an editor opened beside its row and
// closed with Enter and Escape, the buttons, the hints that replace or take away what is shown,
// the layout, and the member list's shortening of texts.
#include "app/dialogs/DataPage.h"

#include "app/dialogs/DataItemWidget.h"
#include "app/dialogs/DataListCtrl.h"
#include "app/dialogs/MultipleListElementAddDialog.h"
#include "app/document/DocumentFixture.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/CarWheelData.h"
#include "app/gamedata/DataPageTestKit.h"
#include "support/ReusedAddress.h"
#include "support/qt/OffscreenApplication.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A member editor of the simplest kind: one line of text.
class LineEditor : public DataItemWidget
{
public:
    // Builds a line edit and the page's OK button side by side, with one-pixel margins.
    LineEditor(CDataPage* page, DataEditorKind kind) : DataItemWidget(page, kind)
    {
        edit = new QLineEdit(this);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(edit);
        layout->addWidget(MakeOkButton());
    }
    // LoadControls copies m_value.text into the line, and TakeControls copies it back and returns
    // true, so every OK or Enter is accepted.
    void LoadControls() override { edit->setText(QString::fromStdString(m_value.text)); }
    bool TakeControls() override
    {
        m_value.text = edit->text().toStdString();
        return true;
    }

    // Public so that tests can type into it directly.
    QLineEdit* edit;
};

class DataPageWindowTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The page is sized and shown before it is registered as a view, so the first hint it
        // receives already lays out a visible page.
        page = std::make_unique<CDataPage>(*doc);
        page->resize(320, 600);
        page->show();
        doc->AddView(page.get());
        // Every member opens a LineEditor, whatever kind is asked for, and lastEditor remembers
        // it; being a QPointer, it turns null once that editor is deleted.
        page->SetEditorMaker([this](const DataEditorRequest& request, CDataPage& p) {
            auto* editor = new LineEditor(&p, request.kind);
            lastEditor = editor;
            return editor;
        });
    }
    void TearDown() override
    {
        // The page is taken off the document's views before it is destroyed, so no hint can reach
        // it afterwards; processEvents then runs pending deletions before the base test tears the
        // document down.
        doc->RemoveView(page.get());
        page.reset();
        QApplication::processEvents();
        DocumentTest::TearDown();
    }

    // A world object holding the sample car's record, under the document's root.
    CWorldObject* AddCar(const char* name = "CAR.ACT")
    {
        ts_actor* actor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        actor->identifier = TsResStrDup(actor, name);
        // AddActorObject reports 1 when the actor is taken; the object made for it is then found
        // by the same actor pointer.
        EXPECT_EQ(doc->AddActorObject(actor), 1);
        CWorldObject* object = doc->FindWorldObjectByActor(actor);
        // The object receives the sample car record, and release() hands over its ownership.
        object->SetDataObject(datapage::LoadSampleCar().release());
        // The scene a test builds is the document as it was opened: nothing to save yet.
        doc->SetModifiedFlag(0);
        return object;
    }

    QTreeWidgetItem* TreeItem(std::initializer_list<const char*> path)
    {
        QTreeWidgetItem* item = page->RecordTree()->topLevelItem(0);
        for (const char* text : path) {
            QTreeWidgetItem* next = nullptr;
            // Once a step finds no child with that exact text, item stays null and the remaining
            // steps keep returning null.
            for (int i = 0; item != nullptr && i < item->childCount(); ++i)
                if (item->child(i)->text(0) == QString::fromUtf8(text))
                    next = item->child(i);
            item = next;
        }
        return item;
    }

    QTreeWidgetItem* Row(const char* member)
    {
        const auto found =
            page->MemberList()->findItems(QString::fromUtf8(member), Qt::MatchExactly, 0);
        // The first exact match in the name column, or null when no row has that name.
        return found.isEmpty() ? nullptr : found.front();
    }

    void DoubleClick(QTreeWidgetItem* row)
    {
        ASSERT_NE(row, nullptr);
        // The row's rectangle is in viewport coordinates, so the double-click goes to the viewport
        // and not to the list widget itself.
        const QRect rect = page->MemberList()->visualItemRect(row);
        QTest::mouseDClick(page->MemberList()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Declared before page, so the application outlives anything the page still owns when members
    // are destroyed.
    OffscreenApplication application;
    std::unique_ptr<CDataPage> page;
    QPointer<LineEditor> lastEditor;
};

} // namespace

TEST_F(DataPageWindowTest, ShowsTheSampleCarOnSelection)
{
    // Before anything is selected, the tree is empty and Add is disabled.
    EXPECT_EQ(page->RecordTree()->topLevelItemCount(), 0);
    EXPECT_FALSE(page->AddButton()->isEnabled());
    CWorldObject* car = AddCar();
    ASSERT_EQ(doc->SelectWorldObject(car), 1);

    ASSERT_EQ(page->RecordTree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = page->RecordTree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Car");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(page->windowTitle(), "Data Editor - Car");
    QTreeWidgetItem* wheels = TreeItem({"Mechanics data", "Root part", "Wheels"});
    ASSERT_NE(wheels, nullptr);
    ASSERT_EQ(wheels->childCount(), 4);
    EXPECT_EQ(wheels->child(0)->text(0), "FLPIVOT.ACT");
    EXPECT_FALSE(wheels->icon(0).isNull()) << "the list icon was loaded";
    EXPECT_EQ(page->TabControl()->count(), 1);
    EXPECT_EQ(page->TabControl()->tabText(0), "Car");
    // The member list shows exactly the rows that the page's model holds.
    EXPECT_EQ(page->MemberList()->topLevelItemCount(), int(page->Model().Rows().size()));
    // With only the record's root current, none of the three buttons applies, so all are disabled.
    for (QPushButton* b : {page->AddButton(), page->AddMultipleButton(), page->RemoveButton()})
        EXPECT_FALSE(b->isEnabled());

    // Choosing a wheel in the tree lists its members.
    page->RecordTree()->setCurrentItem(wheels->child(2));
    // The tab takes the current tree item's text, here the third wheel's name.
    EXPECT_EQ(page->TabControl()->tabText(0), "RLWHEEL.ACT");
    ASSERT_NE(Row("Suspension give"), nullptr);
    EXPECT_EQ(Row("Suspension give")->text(1), "0.025");
    EXPECT_FALSE(Row("Position")->icon(0).isNull());
    // A wheel entry is a list element, so Add, Add multiple and Remove all become enabled.
    for (QPushButton* b : {page->AddButton(), page->AddMultipleButton(), page->RemoveButton()})
        EXPECT_TRUE(b->isEnabled());

    const QImage shot = page->grab().toImage();
    EXPECT_EQ(shot.size(), page->size());
    if (const char* out = std::getenv("TRELLIK_GRAB_DIR"))
        shot.save(QString::fromUtf8(out) + "/data_page.png");
}

TEST_F(DataPageWindowTest, EditorOpensAtTheRowAndEnterAppliesIt)
{
    CWorldObject* car = AddCar();
    doc->SelectWorldObject(car);
    page->RecordTree()->setCurrentItem(
        TreeItem({"Mechanics data", "Root part", "Wheels"})->child(0));
    EXPECT_FALSE(doc->IsModified());

    QTreeWidgetItem* row = Row("Suspension give");
    DoubleClick(row);
    ASSERT_TRUE(lastEditor);
    LineEditor* editor = lastEditor;
    EXPECT_TRUE(editor->isVisible());
    // The first wheel's suspension give, shown with three decimals; the 0.5 typed below is shown
    // back as "0.500".
    EXPECT_EQ(editor->edit->text(), "0.020");
    EXPECT_EQ(page->Model().OpenEditor(), editor);
    // Beside the row: at the right end of the name column, level with the row.
    const QRect rowRect = page->MemberList()->visualItemRect(row);
    const QPoint expected = page->MemberList()->viewport()->mapTo(
        page->window(), QPoint(page->MemberList()->columnWidth(0), rowRect.top()));
    EXPECT_EQ(editor->pos(), expected);

    editor->edit->setText("0.5");
    QTest::keyClick(editor->edit, Qt::Key_Return);
    EXPECT_EQ(page->Model().OpenEditor(), nullptr);
    EXPECT_EQ(Row("Suspension give")->text(1), "0.500");
    EXPECT_TRUE(doc->IsModified()) << "an applied edit marks the document";
    QApplication::processEvents();
    // The editor is deleted only when deferred deletions are delivered, which is why this is sent
    // before lastEditor is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(lastEditor) << "deleted once control left it";

    // Escape applies nothing typed.
    doc->SetModifiedFlag(0);
    // The modified flag was cleared just above, so the check after Escape concerns this edit
    // alone.
    DoubleClick(Row("Damping factor"));
    ASSERT_TRUE(lastEditor);
    lastEditor->edit->setText("9");
    QTest::keyClick(lastEditor->edit, Qt::Key_Escape);
    // Still the stored 1.200, not the typed 9.
    EXPECT_EQ(Row("Damping factor")->text(1), "1.200");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DataPageWindowTest, EditorFollowsThePageAndHidesWithIt)
{
    QWidget frame;
    // Destroyed before frame, this guard takes page out of frame first, so frame does not delete a
    // child that the unique_ptr still owns.
    const auto unparent = qScopeGuard([this] { page->setParent(nullptr); });
    frame.resize(700, 700);
    page->setParent(&frame);
    page->move(10, 10);
    page->resize(320, 600);
    frame.show();
    doc->SelectWorldObject(AddCar());
    page->RecordTree()->setCurrentItem(TreeItem({"Mechanics data"}));
    DoubleClick(Row("Minimum turning circle"));
    ASSERT_TRUE(lastEditor);
    EXPECT_EQ(lastEditor->parentWidget(), &frame) << "a child of the page's window";
    const QPoint before = lastEditor->pos();
    // The page moves from (10,10) to (60,30), and the editor must move by the same (50,20) because
    // it lives in the window and not in the page.
    page->move(60, 30);
    EXPECT_EQ(lastEditor->pos(), before + QPoint(50, 20));
    page->hide();
    EXPECT_FALSE(lastEditor->isVisible());
    page->show();
    EXPECT_TRUE(lastEditor->isVisible());
    // A click elsewhere on the page closes it (applying what it holds).
    QTest::mouseClick(page.get(), Qt::LeftButton, {},
                      QPoint(page->width() - 2, page->height() / 2));
    // The click lands at the right edge, halfway down the page, away from the editor.
    EXPECT_EQ(page->Model().OpenEditor(), nullptr);
}

TEST_F(DataPageWindowTest, EditorDestroyedByOthersIsForgotten)
{
    doc->SelectWorldObject(AddCar());
    page->RecordTree()->setCurrentItem(TreeItem({"Mechanics data"}));
    DoubleClick(Row("Brake multiplier"));
    ASSERT_TRUE(lastEditor);
    // Deleted behind the page's back; the model must drop both the editor and its edited type
    // without being told.
    delete lastEditor.data();
    EXPECT_EQ(page->Model().OpenEditor(), nullptr);
    EXPECT_EQ(page->Model().EditedType(), 0u);
    // Changing the current item after the deletion must still work with no editor left to close.
    page->RecordTree()->setCurrentItem(TreeItem({}));
}

TEST_F(DataPageWindowTest, ButtonsAddAndRemoveEntries)
{
    CWorldObject* car = AddCar();
    doc->SelectWorldObject(car);
    QTreeWidgetItem* shapes = TreeItem({"Mechanics data", "Root part", "Bounding shapes"});
    page->RecordTree()->setCurrentItem(shapes);
    EXPECT_TRUE(page->AddButton()->isEnabled());
    EXPECT_FALSE(page->RemoveButton()->isEnabled());
    QTest::mouseClick(page->AddButton(), Qt::LeftButton);
    // The sample car has two bounding shapes, so Add makes a third and selects it.
    ASSERT_EQ(shapes->childCount(), 3);
    EXPECT_EQ(page->RecordTree()->currentItem(), shapes->child(2));
    EXPECT_EQ(page->RecordTree()->currentItem()->text(0), "Bounding shapes entry");
    EXPECT_TRUE(doc->IsModified());

    page->RecordTree()->setCurrentItem(shapes->child(0));
    QTest::mouseClick(page->RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(shapes->childCount(), 2);
    // After the first entry is removed, the selection moves to the entry that now comes first.
    EXPECT_EQ(page->RecordTree()->currentItem(), shapes->child(0));

    // Add multiple, one entry per child object and the object itself.
    QTreeWidgetItem* wheels = TreeItem({"Mechanics data", "Root part", "Wheels"});
    page->RecordTree()->setCurrentItem(wheels);
    // The zero-delay timer fires inside the modal loop that the click below starts, choosing one
    // entry per child object and accepting; without it the click would block.
    QTimer::singleShot(0, [] {
        auto* dialog =
            qobject_cast<CMultipleListElementAddDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QAbstractButton*>(QString::number(kMultipleAddPerChildChoice))->click();
        dialog->accept();
    });
    QTest::mouseClick(page->AddMultipleButton(), Qt::LeftButton);
    // Four wheels plus one: the car has no child objects here, so the only entry added is the
    // object's own, named "CAR.ACT".
    ASSERT_EQ(wheels->childCount(), 5);
    EXPECT_EQ(wheels->child(4)->text(0), "CAR.ACT");
}

TEST_F(DataPageWindowTest, HintsReplaceAndTakeAwayWhatIsShown)
{
    CWorldObject* car = AddCar();
    CWorldObject* other = AddCar("OTHER.ACT");
    doc->SelectWorldObject(car);
    page->RecordTree()->setCurrentItem(TreeItem({"Mechanics data"}));
    DoubleClick(Row("Brake multiplier"));
    ASSERT_TRUE(lastEditor);

    // A command replaces the record and says so (a change of the document's): shown anew, the
    // editor let go unapplied.
    car->SetDataObject(new CCarWheelData);
    // The editor is let go without applying "Brake multiplier", and the tree is rebuilt from the
    // new record's name.
    doc->UpdateAllViews(nullptr, Hint::DataRecordChanged, car);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(page->Model().OpenEditor(), nullptr);
    EXPECT_EQ(page->RecordTree()->topLevelItem(0)->text(0),
              QString::fromStdString(car->GetDataObject()->GetName()));

    // Another object's record: the page goes to it; deleting that object empties the page.
    doc->SelectWorldObject(other);
    // The other object also holds the sample car record, so its root reads "Car" as well.
    EXPECT_EQ(page->RecordTree()->topLevelItem(0)->text(0), "Car");
    doc->DeleteWorldObject(other);
    EXPECT_EQ(page->RecordTree()->topLevelItemCount(), 0);
    EXPECT_EQ(page->MemberList()->topLevelItemCount(), 0);
    EXPECT_EQ(page->TabControl()->count(), 0);
    EXPECT_FALSE(page->Model().ShownObject().IsSet());

    // Clearing the document with the car shown.
    doc->SelectWorldObject(car);
    ASSERT_TRUE(page->Model().ShownObject().IsSet());
    // A new document clears the shown object as well as the tree.
    doc->OnNewDocument();
    EXPECT_FALSE(page->Model().ShownObject().IsSet());
    EXPECT_EQ(page->RecordTree()->topLevelItemCount(), 0);
}

// The shown object goes and a new one is made at its address before the page hears of it (as a
// rebuild of the hierarchy does): the page takes the new one for nothing it showed. It neither
// shows nor edits the new one's record in the old one's place, nor marks it changed.
TEST_F(DataPageWindowTest, ANewObjectWhereTheShownOneWasIsNotTakenForIt)
{
    ReusedAddress<CWorldObject> place;
    const auto carActor = [](const char* name) {
        ts_actor* actor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        actor->identifier = TsResStrDup(actor, name);
        return actor;
    };
    CWorldObject* car = place.Make(carActor("CAR.ACT"));
    car->SetDataObject(datapage::LoadSampleCar().release());
    ASSERT_EQ(doc->AddWorldObject(nullptr, car), 1);
    doc->SelectWorldObject(car);
    page->RecordTree()->setCurrentItem(TreeItem({"Mechanics data"}));
    DoubleClick(Row("Brake multiplier"));
    ASSERT_TRUE(lastEditor);
    // This typed value must never reach either object, since the editor is later let go unapplied.
    lastEditor->edit->setText("9");
    doc->SetModifiedFlag(0);

    // While detached, the page hears nothing until HierarchyRebuilt, so it cannot learn of the
    // swap by any other hint.
    doc->RemoveView(page.get());
    ASSERT_EQ(doc->DetachWorldObject(car), 1);
    // Ends the car's life, so the intruder is built at the same address.
    place.End();
    CWorldObject* intruder = place.Make(carActor("INTRUDER.ACT"));
    intruder->SetDataObject(new CCarWheelData);
    ASSERT_EQ(doc->AddWorldObject(nullptr, intruder), 1);
    ASSERT_EQ(static_cast<void*>(intruder), place.Address());
    doc->SetModifiedFlag(0);
    doc->AddView(page.get());
    doc->RefreshViews(nullptr, Hint::HierarchyRebuilt);

    EXPECT_FALSE(page->Model().ShownObject().IsSet());
    EXPECT_EQ(page->RecordTree()->topLevelItemCount(), 0)
        << "the new object's record is not shown for the old one";
    EXPECT_EQ(page->Model().OpenEditor(), nullptr) << "let go, not applied";
    // Neither the intruder nor the document may count as changed by the abandoned edit.
    EXPECT_FALSE(doc->IsObjectChanged(intruder));
    EXPECT_FALSE(doc->IsModified());

    // Chosen, the new object shows its own record.
    doc->SelectWorldObject(intruder);
    // Once selected, the intruder gets its own handle and shows its own record.
    EXPECT_EQ(page->Model().ShownObject(), page->HandleOf(intruder));
    EXPECT_EQ(page->RecordTree()->topLevelItem(0)->text(0),
              QString::fromStdString(intruder->GetDataObject()->GetName()));
}

TEST_F(DataPageWindowTest, LayoutHalvesThePage)
{
    // An odd height checks the rounding: 401 / 2 gives 200 as the tab control's top.
    for (int height : {600, 401}) {
        SCOPED_TRACE(height);
        page->resize(301, height);
        EXPECT_EQ(page->TabControl()->geometry().top(), height / 2);
        EXPECT_EQ(page->MemberList()->geometry().top(), height / 2 + page->TabControl()->height());
        EXPECT_EQ(page->AddMultipleButton()->geometry().left(), 100);
        EXPECT_EQ(page->RemoveButton()->geometry().left(), 200);
        EXPECT_EQ(page->RecordTree()->geometry().width(), 301);
        // The two columns split the viewport evenly when no name needs more than half of it.
        const int half = page->MemberList()->viewport()->width() / 2;
        EXPECT_EQ(page->MemberList()->columnWidth(0), half);
        EXPECT_EQ(page->MemberList()->columnWidth(1), half);
    }
}

TEST_F(DataPageWindowTest, ANarrowPageCutsNoButtonTextAndNoMemberName)
{
    doc->SelectWorldObject(AddCar());
    page->RecordTree()->setCurrentItem(
        TreeItem({"Mechanics data", "Root part", "Wheels"})->child(0));
    CDataListCtrl* list = page->MemberList();
    ASSERT_GT(list->topLevelItemCount(), 1);
    // Uses the narrowest width the page accepts, so buttons and names are as tight as they can be.
    page->resize(page->minimumSizeHint().width(), 600);
    QApplication::processEvents();

    // Each button as wide as its text needs, side by side within the page.
    int right = 0;
    // right holds the previous button's right edge plus one; each button must start exactly there,
    // with no gap and no overlap.
    for (QPushButton* button :
         {page->AddButton(), page->AddMultipleButton(), page->RemoveButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_EQ(button->x(), right);
        right = button->geometry().right() + 1;
    }
    EXPECT_LE(right, page->width());

    // The names' column takes what the longest name needs, more than half the list.
    const int half = list->viewport()->width() / 2;
    // At least one name must need more than half, or the check below would test nothing.
    ASSERT_GT(list->ColumnWidthNeeded(0), half) << "a name longer than half the list";
    EXPECT_EQ(list->columnWidth(0), list->ColumnWidthNeeded(0));
    const QFontMetrics metrics(list->font());
    // Measures with the list's own font, so the widths match what the list draws.
    const CDataListCtrl::TextWidthMeasurer measure = [&metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    };
    for (int row = 0; row < list->topLevelItemCount(); row++) {
        const std::string name = list->topLevelItem(row)->text(0).toStdString();
        EXPECT_EQ(CDataListCtrl::FitTextToWidth(measure, name, list->columnWidth(0) - 20, 4), name);
    }
}

TEST_F(DataPageWindowTest, SelectedRowIsHighlightedToTheRightEdge)
{
    doc->SelectWorldObject(AddCar());
    page->RecordTree()->setCurrentItem(TreeItem({"Mechanics data"}));
    CDataListCtrl* list = page->MemberList();
    ASSERT_GT(list->topLevelItemCount(), 1);
    // Both columns are narrowed to 60, leaving the viewport's right end past every column, where
    // the highlight must still reach.
    list->header()->resizeSection(0, 60);
    list->header()->resizeSection(1, 60);
    list->setCurrentItem(list->topLevelItem(0));
    // With the focus moved away, the highlight is still compared against the Active palette's
    // colour.
    page->RecordTree()->setFocus(); // another control has the focus
    const QImage shot = list->viewport()->grab().toImage();

    const QRect row = list->visualItemRect(list->topLevelItem(0));
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(shot.pixelColor(list->viewport()->width() - 3, row.center().y()), highlight);
}

TEST(DataListCtrlTest, FitTextToWidthWithAMonospaceMeasurer)
{
    // Seven pixels a character; the dots are measured over four characters (28 pixels).
    const CDataListCtrl::TextWidthMeasurer measure = [](const std::string& s) {
        // Each byte counts 7 pixels, so each two-byte é measures 14.
        return int(s.size()) * 7;
    };
    struct Case
    {
        const char* name;
        const char* text;
        int width;
        int margin;
        const char* shown;
    };
    // Room for the prefix is width minus margin minus 28; for example 100 − 12 − 28 = 60, which
    // fits 8 characters, giving "1.000, 2". When nothing fits, one whole character is still kept:
    // 46 − 40 = 6 is under 7 for "0", and for é 30 − 28 = 2 keeps both of its bytes.
    const Case cases[] = {
        {"fits", "0.500", 47, 12, "0.500"},
        {"fits exactly", "0.500", 35 + 12, 12, "0.500"},
        {"one pixel short", "0.500", 46, 12, "0..."},
        {"longest prefix that fits", "1.000, 2.000, 3.000", 100, 12, "1.000, 2..."},
        {"nothing fits", "1.000, 2.000", 20, 12, "1..."},
        {"empty text", "", 0, 12, ""},
        {"one character too wide", "x", 5, 4, "x..."},
        {"label margin", "Suspension give", 90, 4, "Suspensi..."},
        {"no cut inside a character", "\xc3\xa9\xc3\xa9\xc3\xa9", 30, 0, "\xc3\xa9..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CDataListCtrl::FitTextToWidth(measure, c.text, c.width, c.margin), c.shown);
    }
}
