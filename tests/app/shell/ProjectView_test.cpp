// The project pane in the main frame over a real document: its tabs and pages, the layout, the
// hints it hands to each page, the information line, and the focus it keeps.
#include "app/shell/ProjectView.h"

#include "PaneFixture.h"
#include "app/dialogs/DataPage.h"
#include "app/shell/3DView.h"
#include "app/shell/BastardDragableTreeCtrl.h"
#include "app/shell/OverviewPage.h"
#include "app/shell/SelectionPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTreeWidget>

using namespace pane_test;

namespace {

// Each test builds the whole main frame in SetUp and works on its project pane; a failed ASSERT
// there ends SetUp and gtest skips the test body.
class ProjectViewTest : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        MakeFrame();
        view = frame->GetProjectView();
        ASSERT_NE(view, nullptr);
    }

    CProjectView* view = nullptr;
};

} // namespace

TEST_F(ProjectViewTest, ThreeTabsWithTheOverviewShown)
{
    QTabBar* tabs = view->GetTabBar();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Overview"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Selection"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Data"));
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    // Only the Selection tab has no icon.
    EXPECT_TRUE(tabs->tabIcon(1).isNull());
    EXPECT_FALSE(tabs->tabIcon(2).isNull());
    EXPECT_EQ(view->GetActivePage(), kOverviewTab);
    EXPECT_TRUE(view->GetOverviewPage()->isVisible());
    EXPECT_FALSE(view->GetSelectionPage()->isVisible());
    EXPECT_FALSE(view->GetDataPage()->isVisible());
    EXPECT_EQ(view->GetPage(kDataTab), view->GetDataPage());

    // Changing the tab bar's current index is enough to switch pages: the data page is shown and
    // the overview hidden.
    tabs->setCurrentIndex(kDataTab);
    EXPECT_TRUE(view->GetDataPage()->isVisible());
    EXPECT_FALSE(view->GetOverviewPage()->isVisible());
    // The information line starts with the credit text.
    EXPECT_FALSE(view->GetInformationText().isEmpty());
    // The label is found by its object name, the kInformationLine number as text.
    EXPECT_EQ(view->findChild<QLabel*>(QString::number(kInformationLine))->text(),
              view->GetInformationText());
}

TEST_F(ProjectViewTest, LaysOutTheTabsPagesAndInformationLine)
{
    view->resize(210, 330);
    QApplication::processEvents();
    const QRect first = view->GetTabBar()->tabRect(0);
    // b is the bottom of the first tab in the view's coordinates. For the 210 by 330 view the
    // pages start 3 below b with 3-pixel sides (210 - 6 = 204 wide) and end at 307, 3 above the
    // 310-high sheet; the information line fills 310..328 inside a 1-pixel side margin.
    const int b = view->GetTabBar()->y() + first.y() + first.height();
    for (int tab : {kOverviewTab, kSelectionTab, kDataTab})
        EXPECT_EQ(view->GetPage(tab)->geometry(), QRect(3, b + 3, 204, 330 - b - 26)) << tab;
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("sheet"))->geometry(),
              QRect(0, 0, 210, 310));
    EXPECT_EQ(view->findChild<QLabel*>(QString::number(kInformationLine))->geometry(),
              QRect(1, 310, 208, 18));
    // A zero size leaves the layout as it was.
    view->OnSize(0, 100);
    EXPECT_EQ(view->GetPage(kOverviewTab)->geometry(), QRect(3, b + 3, 204, 330 - b - 26));
}

TEST_F(ProjectViewTest, EveryPageHearsTheDocument)
{
    CWorldObject* crate = AddObject("crate", nullptr, Triangle("crate"));
    // One object added at the root makes one child under the overview's root item, and selecting
    // it puts one entry in the selection list.
    EXPECT_EQ(view->GetOverviewPage()->GetRootItem()->childCount(), 1);
    doc->SelectWorldObject(crate);
    EXPECT_EQ(view->GetSelectionPage()->GetObjectList()->count(), 1);
    // The data page follows the selection too (the object has no record: nothing to show).
    auto* dataTree = view->GetDataPage()->findChild<QTreeWidget*>(QString::number(kDataPageTree));
    ASSERT_NE(dataTree, nullptr);
    EXPECT_EQ(dataTree->topLevelItemCount(), 0);
}

TEST_F(ProjectViewTest, TheFrameWritesTheMousePositionOnTheInformationLine)
{
    frame->SetCoordinateText(ts_vector3{{1.5f, -2.0f, 0.25f}});
    // Each axis is written after its letter with six decimals, separated by single spaces.
    EXPECT_EQ(view->GetInformationText(), QStringLiteral("X:1.500000 Y:-2.000000 Z:0.250000"));
}

TEST_F(ProjectViewTest, GetsBackTheFocusOfTheControlThatHadIt)
{
    frame->activateWindow();
    QTreeWidget* tree = view->GetOverviewPage()->GetTree();
    tree->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(tree->hasFocus());
    // Moving to the next pane takes the focus away, and the project view records the tree as its
    // focus child.
    frame->OnNextPane(); // the 3D view
    QApplication::processEvents();
    ASSERT_FALSE(tree->hasFocus());
    EXPECT_EQ(view->GetFocusChild(), tree);
    // Giving the view the focus hands it on to the recorded child.
    view->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(tree->hasFocus());

    // A control that is gone: the view keeps the focus itself.
    auto* field = new QLineEdit(view->GetOverviewPage());
    field->show();
    field->setFocus();
    QApplication::processEvents();
    frame->Get3DView()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(view->GetFocusChild(), field);
    // After the recorded child is deleted, the view reports no focus child and keeps the focus
    // itself.
    delete field;
    view->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(view->GetFocusChild(), nullptr);
    EXPECT_TRUE(view->hasFocus());
}
