// The main window as a new user first meets it, at the size the journeys start it and the default
// font: every tab of the project pane shows without scroll arrows, no button or member name of the
// data page is cut, the floating bars open inside the window clear of its menu bar and panes and
// come back where the user left them, and the material pane's highlighted group is the one whose
// tiles it shows.
#include "EditorFixture.h"

#include "app/dialogs/DataListCtrl.h"
#include "app/dialogs/DataPage.h"
#include "app/dialogs/MaterialListBox.h"
#include "app/document/MaterialObject.h"
#include "app/shell/MView.h"
#include "support/TextFits.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QMenuBar>
#include <QTabBar>
#include <QToolButton>

using namespace journeys;

namespace {

class FirstLook : public EditorTest
{
protected:
    // A widget's rectangle on the screen.
    static QRect ScreenRect(const QWidget* w)
    {
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }

    // The tree items of the data page's record tree, depth first.
    static std::vector<QTreeWidgetItem*> TreeItems(QTreeWidget* tree)
    {
        std::vector<QTreeWidgetItem*> items;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            items.push_back(item);
            for (int i = 0; i < item->childCount(); i++)
                walk(item->child(i));
        };
        for (int i = 0; i < tree->topLevelItemCount(); i++)
            walk(tree->topLevelItem(i));
        return items;
    }

    // The member names the list shortens as it draws them.
    static std::vector<std::string> CutNames(const CDataListCtrl* list)
    {
        const QFontMetrics metrics(list->font());
        const CDataListCtrl::TextWidthMeasurer measure = [&metrics](const std::string& s) {
            return metrics.horizontalAdvance(QString::fromStdString(s));
        };
        // The label's room as the list draws it: the column less the icon and its insets.
        const int room = list->columnWidth(0) - 16 - 4;
        std::vector<std::string> cut;
        for (int row = 0; row < list->topLevelItemCount(); row++) {
            const std::string name = list->topLevelItem(row)->text(0).toStdString();
            if (CDataListCtrl::FitTextToWidth(measure, name, room, 4) != name)
                cut.push_back(name);
        }
        return cut;
    }

    // Whether a floating bar stands inside the window's client area, clear of the menu bar, the
    // project pane and the material pane.
    void ExpectClearOfTheWindowFurniture(const QDockWidget* bar)
    {
        ASSERT_TRUE(bar->isVisible());
        ASSERT_TRUE(bar->isFloating());
        const QRect at = bar->frameGeometry();
        EXPECT_TRUE(ScreenRect(frame->centralWidget()).contains(at))
            << "the bar stands inside the client area";
        EXPECT_FALSE(at.intersects(ScreenRect(frame->menuBar())));
        EXPECT_FALSE(at.intersects(ScreenRect(frame->GetProjectView())));
        EXPECT_FALSE(at.intersects(ScreenRect(frame->GetMaterialPane())));
    }
};

} // namespace

TEST_F(FirstLook, EveryTabOfTheProjectPaneShowsWithoutScrollArrowsAndNoTextIsCut)
{
    Start();
    QTabBar* tabs = frame->GetProjectView()->GetTabBar();
    ASSERT_EQ(tabs->count(), 3);
    for (int i = 0; i < tabs->count(); i++) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i)));
    }
    for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible()) << "a scroll arrow shows";
    // The pane is no narrower than its laid-out width.
    EXPECT_GE(frame->GetProjectView()->width(), 180);

    // Nothing else in the window cuts a text either: the bars' buttons, the status panes, the
    // material pane's column title.
    EXPECT_EQ(text_fits::CutTexts(frame), std::vector<std::string>{});
    QTreeWidget* groups = frame->GetMaterialPane()->GetGroupList();
    EXPECT_GE(groups->columnWidth(0), groups->header()->sectionSizeHint(0));
}

TEST_F(FirstLook, TheDataPageCutsNoButtonTextAndNoMemberName)
{
    Start({(Sample("car") / "car.kdf").string()});
    PressKey(Qt::Key_O);
    ClickInOverview("CAR.ACT");
    frame->GetProjectView()->SetActivePage(kDataTab);
    QApplication::processEvents();
    CDataPage* page = frame->GetProjectView()->GetDataPage();
    ASSERT_TRUE(page->isVisible());
    ASSERT_GT(page->RecordTree()->topLevelItemCount(), 0) << "the car's record is shown";
    EXPECT_EQ(text_fits::CutTexts(frame->GetProjectView()), std::vector<std::string>{});
    for (QPushButton* button :
         {page->AddButton(), page->AddMultipleButton(), page->RemoveButton()}) {
        const QRect r = button->geometry();
        EXPECT_TRUE(page->rect().contains(r)) << button->text().toStdString();
    }

    // Every item of the record, as the user goes through them: its members' names show whole.
    for (QTreeWidgetItem* item : TreeItems(page->RecordTree())) {
        SCOPED_TRACE(item->text(0).toStdString());
        page->RecordTree()->setCurrentItem(item);
        QApplication::processEvents();
        EXPECT_EQ(CutNames(page->MemberList()), std::vector<std::string>{});
    }
}

TEST_F(FirstLook, FloatingBarsOpenClearOfTheMenuAndPanesAndComeBackWhereLeft)
{
    Start();
    PressKey(Qt::Key_J, Qt::ControlModifier);
    QDockWidget* bar = frame->GetCharacterBar();
    ExpectClearOfTheWindowFurniture(bar);
    Trigger(kCmdToggleSelectionBar);
    ASSERT_NE(frame->GetSelectionBar(), nullptr);
    ExpectClearOfTheWindowFurniture(frame->GetSelectionBar());

    // The user moves the character bar and closes it; it opens again where it was left.
    const QPoint left = frame->GetProjectView()->mapToGlobal(QPoint(10, 40));
    bar->move(left);
    bar->close();
    QApplication::processEvents();
    PressKey(Qt::Key_J, Qt::ControlModifier);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pos(), left);
    // The Selection bar, made anew each time it is shown, also comes back where it was left.
    QDockWidget* selection = frame->GetSelectionBar();
    const QPoint selectionLeft = frame->GetMaterialPane()->mapToGlobal(QPoint(30, 5));
    selection->move(selectionLeft);
    Trigger(kCmdToggleSelectionBar);
    ASSERT_EQ(frame->GetSelectionBar(), nullptr);
    Trigger(kCmdToggleSelectionBar);
    ASSERT_NE(frame->GetSelectionBar(), nullptr);
    EXPECT_EQ(frame->GetSelectionBar()->pos(), selectionLeft);

    // The next time the editor runs, the bar opens where the user left it, as kept in the
    // settings (the window's client area is where it was).
    const QPoint offset = bar->pos() - frame->mapToGlobal(QPoint(0, 0));
    frame->close();
    Stop();
    Start();
    PressKey(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(frame->GetCharacterBar()->pos() - frame->mapToGlobal(QPoint(0, 0)), offset);
}

TEST_F(FirstLook, ANewMaterialShowsWithItsGroupHighlighted)
{
    Start({(Sample("track") / "TRACK.KDF").string()});
    CMView* pane = frame->GetMaterialPane();
    QTreeWidget* groups = pane->GetGroupList();
    auto highlighted = [groups] {
        const QList<QTreeWidgetItem*> rows = groups->selectedItems();
        return rows.size() == 1 ? CMView::FolderOfRow(rows.front()) : nullptr;
    };
    ASSERT_EQ(highlighted(), pane->GetCurrentGroup());
    ASSERT_NE(pane->GetCurrentGroup(), doc->GetMaterialRoot()) << "the track's own group";

    PressKey(Qt::Key_M, Qt::ControlModifier);
    CMaterialListBox* tiles = pane->GetMaterialList();
    ASSERT_EQ(tiles->GetCount(), 1);
    CMaterialObject* fresh = tiles->GetItemMaterial(0);
    EXPECT_EQ(highlighted(), fresh->GetParent());
    EXPECT_EQ(highlighted(), pane->GetCurrentGroup());
    if (QWidget* editor = QApplication::activeWindow(); editor != nullptr && editor != frame)
        editor->close();
}
