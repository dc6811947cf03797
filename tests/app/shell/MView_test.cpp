// The material pane in the main frame over a real document: the group rows and the tiles as the
// material hints arrive, choosing a tile, the context menu, the layout, and a cleared document.
#include "app/shell/MView.h"

#include "PaneFixture.h"
#include "app/dialogs/MaterialListBox.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

using namespace pane_test;

namespace {

// Every test runs on a frame made in SetUp. The pane, its material list box and its group tree are
// fetched from that frame once and kept in the members below.
class MViewTest : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        MakeFrame();
        pane = frame->GetMaterialPane();
        // This ASSERT makes SetUp stop before the list box and group tree are read through a null
        // pane.
        ASSERT_NE(pane, nullptr);
        box = pane->GetMaterialList();
        groups = pane->GetGroupList();
    }

    std::vector<std::string> GroupRows() const
    {
        std::vector<std::string> rows;
        // Only top-level rows are collected, which is how a folder nested inside a folder is seen
        // to have no row.
        for (int i = 0; i < groups->topLevelItemCount(); i++)
            rows.push_back(groups->topLevelItem(i)->text(0).toStdString());
        return rows;
    }

    std::vector<CMaterialObject*> Tiles() const
    {
        std::vector<CMaterialObject*> tiles;
        // Tiles are listed in the box's order, so each comparison checks the sort order as well as
        // the contents.
        for (int i = 0; i < box->GetCount(); i++)
            tiles.push_back(box->GetItemMaterial(i));
        return tiles;
    }

    // The selected group row's text, "" for none.
    std::string SelectedRow() const
    {
        const QList<QTreeWidgetItem*> rows = groups->selectedItems();
        return rows.isEmpty() ? std::string() : rows.front()->text(0).toStdString();
    }

    // The hint is sent with no sender, so every view, the pane among them, rebuilds from the
    // document.
    void Reload() { doc->UpdateAllViews(nullptr, Hint::MaterialsReloaded); }

    CMView* pane = nullptr;
    CMaterialListBox* box = nullptr;
    QTreeWidget* groups = nullptr;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(MViewTest, StartsWithTheGeneralRowAndTilesOfSixtyFourBySeventySix)
{
    EXPECT_EQ(GroupRows(), (Names{"General"}));
    // The General row stands for the material root itself.
    EXPECT_EQ(CMView::FolderOfRow(groups->topLevelItem(0)), doc->GetMaterialRoot());
    EXPECT_EQ(groups->headerItem()->text(0), QStringLiteral("Material Grps."));
    EXPECT_EQ(box->MeasureItem(), QSize(64, 76));
    EXPECT_TRUE(box->IsSorted());
    // Calling it a second time must not add a second General row.
    pane->OnInitialUpdate(); // a second time changes nothing
    EXPECT_EQ(GroupRows(), (Names{"General"}));
}

TEST_F(MViewTest, ReloadWithoutFoldersSelectsGeneralAndShowsTheRootsLeaves)
{
    CMaterialObject* grass = Material("grass");
    CMaterialObject* asphalt = Material("asphalt");
    Reload();
    EXPECT_EQ(GroupRows(), (Names{"General"}));
    EXPECT_EQ(SelectedRow(), "General");
    EXPECT_EQ(pane->GetCurrentGroup(), doc->GetMaterialRoot());
    // The tiles are sorted: asphalt comes before grass even though grass was added first.
    EXPECT_EQ(Tiles(), (std::vector<CMaterialObject*>{asphalt, grass})) << "sorted by name";
}

TEST_F(MViewTest, ReloadWithFoldersShowsTheFirstFolderAndHighlightsItsRow)
{
    // Child order: "zinc", "alloys"; sorted rows: alloys, General, zinc. Row 1 is selected (and
    // shown by its notification) but the first folder in child order decides the tiles, and the
    // highlight goes with the tiles.
    CMaterialObject* zinc = MaterialFolder("zinc");
    CMaterialObject* alloys = MaterialFolder("alloys");
    CMaterialObject* roof = Material("roof", zinc);
    Material("bronze", alloys);
    Material("loose");
    // A folder with no name, added at the root, gets the row "(no name)", which sorts ahead of
    // every other row.
    auto* unnamed = new CMaterialObject;
    unnamed->MakeFolder();
    doc->AddMaterial(nullptr, unnamed);
    Reload();
    // The leaves "loose", "roof" and "bronze" get no rows. Only folders and General do.
    EXPECT_EQ(GroupRows(), (Names{"(no name)", "alloys", "General", "zinc"}));
    EXPECT_EQ(SelectedRow(), "zinc");
    // zinc decides the current group and the tiles, even though alloys sorts above it.
    EXPECT_EQ(pane->GetCurrentGroup(), zinc);
    EXPECT_EQ(Tiles(), (std::vector<CMaterialObject*>{roof}));
}

TEST_F(MViewTest, AMaterialAddedToAHiddenGroupShowsWhenItsGroupIsShown)
{
    CMaterialObject* walls = MaterialFolder("walls");
    Reload();
    ASSERT_EQ(pane->GetCurrentGroup(), walls);
    CMaterialObject* brick = Material("brick", walls);
    EXPECT_EQ(Tiles(), (std::vector<CMaterialObject*>{brick}));
    // tar goes into the root while walls is shown, so the box stays as it was until the root is
    // shown.
    CMaterialObject* tar = Material("tar"); // into the root, not shown
    EXPECT_EQ(Tiles(), (std::vector<CMaterialObject*>{brick}));
    pane->ShowMaterialFolder(nullptr);
    EXPECT_EQ(Tiles(), (std::vector<CMaterialObject*>{tar}));
    // Sub-folders are not tiles; a new folder gets its row at once.
    MaterialFolder("roofs");
    // The new folder gets its row at once, with no reload.
    EXPECT_EQ(GroupRows(), (Names{"General", "roofs", "walls"}));
    EXPECT_EQ(Tiles(), (std::vector<CMaterialObject*>{tar}));
}

TEST_F(MViewTest, ShowingTheShownGroupDoesNotRebuildTheBox)
{
    CMaterialObject* grass = Material("grass");
    Reload();
    // Resizing and grabbing the box paints it, which gives item 0 a picture. HasPicture then
    // reveals whether the item was rebuilt.
    box->resize(200, 90);
    box->grab();
    ASSERT_TRUE(box->HasPicture(0));
    // The root and null both mean the root. With one material there, each call returns 1 here.
    EXPECT_EQ(pane->ShowMaterialFolder(doc->GetMaterialRoot()), 1);
    EXPECT_EQ(pane->ShowMaterialFolder(nullptr), 1);
    EXPECT_TRUE(box->HasPicture(0)) << "the same item, its picture kept";
    EXPECT_EQ(box->GetItemMaterial(0), grass);
}

TEST_F(MViewTest, SelectingAMaterialInAnotherGroupSwitchesToItAndSelectsIt)
{
    CMaterialObject* walls = MaterialFolder("walls");
    CMaterialObject* roofs = MaterialFolder("roofs");
    Material("brick", walls);
    CMaterialObject* slate = Material("slate", roofs);
    CMaterialObject* tile = Material("tile", roofs);
    Reload();
    ASSERT_EQ(pane->GetCurrentGroup(), walls);
    // Selecting a leaf that sits in a hidden group switches both the group and the highlighted row
    // to it.
    doc->SelectMaterial(tile);
    EXPECT_EQ(pane->GetCurrentGroup(), roofs);
    EXPECT_EQ(SelectedRow(), "roofs");
    EXPECT_EQ(Tiles(), (std::vector<CMaterialObject*>{slate, tile}));
    // tile sorts after slate, so it is selected at index 1.
    EXPECT_EQ(box->GetCurSel(), 1);
    // A folder selected through the document is shown.
    doc->SelectMaterial(walls);
    EXPECT_EQ(pane->GetCurrentGroup(), walls);
    EXPECT_EQ(SelectedRow(), "walls");
}

TEST_F(MViewTest, TheHighlightedRowAndTheTilesAlwaysBelongTogether)
{
    // The track's case: one folder, shown after the reload; a new material goes into the root.
    CMaterialObject* track = MaterialFolder("TRACK");
    Material("grass", track);
    Reload();
    ASSERT_EQ(SelectedRow(), "TRACK");
    // The new material goes into the root, so selecting it moves the tiles to the root and the
    // highlight to General.
    CMaterialObject* fresh = Material("new");
    doc->SelectMaterial(fresh);
    EXPECT_EQ(pane->GetCurrentGroup(), doc->GetMaterialRoot());
    EXPECT_EQ(Tiles(), (std::vector<CMaterialObject*>{fresh}));
    EXPECT_EQ(SelectedRow(), "General");

    // The user's own choice of row shows that row's group.
    groups->setCurrentItem(groups->findItems(QStringLiteral("TRACK"), Qt::MatchExactly).front());
    EXPECT_EQ(pane->GetCurrentGroup(), track);
    EXPECT_EQ(SelectedRow(), "TRACK");

    // A group without a row of its own (a folder inside a folder, read with its file) leaves no
    // row highlighted.
    auto* inner = new CMaterialObject;
    inner->MakeFolder();
    // The inner folder sits under TRACK, not at the top, so it gets no row. The hint below shows
    // it directly.
    track->AddChild(inner, 1);
    doc->UpdateAllViews(nullptr, Hint::MaterialFolderSelected, inner);
    EXPECT_EQ(pane->GetCurrentGroup(), inner);
    EXPECT_EQ(SelectedRow(), "");
    // The inner folder holds no leaves, so the box is empty.
    EXPECT_TRUE(Tiles().empty());
}

TEST_F(MViewTest, RemovedItemsLeaveTheBoxButFolderRowsStayUntilTheNextReload)
{
    CMaterialObject* walls = MaterialFolder("walls");
    CMaterialObject* brick = Material("brick", walls);
    CMaterialObject* stone = Material("stone", walls);
    Reload();
    // Removing a leaf drops its tile at once.
    doc->RemoveMaterial(brick);
    EXPECT_EQ(Tiles(), (std::vector<CMaterialObject*>{stone}));
    doc->RemoveMaterial(walls);
    // Removing the folder leaves its row in place until the next reload.
    EXPECT_EQ(GroupRows(), (Names{"General", "walls"}));
    Reload();
    EXPECT_EQ(GroupRows(), (Names{"General"}));
    // With walls gone, the reload shows the root, and the root holds no leaves.
    EXPECT_EQ(box->GetCount(), 0);
    // A renamed material keeps its place; nothing is rebuilt.
    doc->RenameMaterial(stone, "granite");
    EXPECT_EQ(GroupRows(), (Names{"General"}));
}

TEST_F(MViewTest, AClearedDocumentLeavesNoTileOrRowOnADeletedMaterial)
{
    Material("grass");
    CMaterialObject* walls = MaterialFolder("walls");
    Material("brick", walls);
    // Showing the root puts only grass in the box. brick stays in the walls folder.
    pane->ShowMaterialFolder(nullptr);
    ASSERT_EQ(box->GetCount(), 1);
    // Clearing the document takes the pane back to the root, with only the General row and no
    // tiles.
    doc->DeleteContents();
    EXPECT_EQ(GroupRows(), (Names{"General"}));
    EXPECT_EQ(box->GetCount(), 0);
    EXPECT_EQ(pane->GetCurrentGroup(), doc->GetMaterialRoot());
    box->grab(); // paints nothing of what went
    // A material added after the clear shows at once, because the root is current.
    CMaterialObject* fresh = Material("fresh");
    EXPECT_EQ(Tiles(), (std::vector<CMaterialObject*>{fresh}));
}

TEST_F(MViewTest, ChoosingATileMakesItCurrentAndShowsItInTheStatusBar)
{
    Material("grass");
    CMaterialObject* sand = Material("sand");
    Reload();
    // At 300 pixels wide, both 64-wide tiles sit side by side. Clicking the centre of tile 1 picks
    // sand, which sorts after grass.
    box->resize(300, 90);
    // The log is emptied so the hint count covers only the click.
    log.entries.clear();
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->GetItemRect(1).center());
    EXPECT_EQ(doc->GetRecentMaterial(-1), sand);
    EXPECT_EQ(log.Count(Hint::MaterialSelected), 1);
    EXPECT_EQ(frame->GetMaterialStatusText(), QStringLiteral("Mat: sand"));
    EXPECT_EQ(box->GetCurSel(), 1);
}

TEST_F(MViewTest, ChangedMaterialsAreRepaintedWithNewPictures)
{
    CMaterialObject* grass = Material("grass");
    CMaterialObject* sand = Material("sand");
    Reload();
    box->resize(300, 90);
    box->grab();
    ASSERT_TRUE(box->HasPicture(0));
    ASSERT_TRUE(box->HasPicture(1));
    // A MaterialChanged hint naming sand drops only sand's picture, at index 1. grass keeps its
    // picture.
    doc->UpdateAllViews(nullptr, Hint::MaterialChanged, sand);
    EXPECT_TRUE(box->HasPicture(0));
    EXPECT_FALSE(box->HasPicture(1));
    box->grab();
    // The same hint sent with no material drops every picture.
    doc->UpdateAllViews(nullptr, Hint::MaterialChanged);
    EXPECT_FALSE(box->HasPicture(0));
    EXPECT_FALSE(box->HasPicture(1));
    (void)grass;
}

TEST_F(MViewTest, TheContextMenuIsOnlyOnTheBoxAndOffersNothing)
{
    // The group list gets no menu, which is shown by a null result.
    EXPECT_EQ(pane->OnContextMenu(groups, QPoint(10, 10)), nullptr);
    QMenu* menu = pane->OnContextMenu(box, box->mapToGlobal(QPoint(5, 5)));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->isSeparator());
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Cancel"));
    // Cancel is triggered and the menu closed, so no popup outlives the test.
    menu->actions()[1]->trigger();
    menu->close();
}

TEST_F(MViewTest, TheGroupListKeepsItsWidthAndTheBoxTakesTheRest)
{
    // The group list's width is read before any resize, and OnSize must keep it.
    const int w = groups->width();
    for (const QSize size : {QSize(600, 90), QSize(300, 150)}) {
        pane->OnSize(size.width(), size.height());
        EXPECT_EQ(groups->geometry(), QRect(0, 0, w, size.height()));
        // The box starts at x = w and takes the rest. At 600 by 90, for example, it is 600 − w
        // wide and 90 high.
        EXPECT_EQ(box->geometry(), QRect(w, 0, size.width() - w, size.height()));
    }
}
