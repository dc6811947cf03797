// The overview page in the main frame over a real document: the tree the hints of an open build,
// additions, removals and renames, dragging items onto others, the lock menu and its images,
// selecting objects and auxiliary actors, the layout, and a cleared document.
#include "app/shell/OverviewPage.h"

#include "PaneFixture.h"
#include "app/shell/BastardDragableTreeCtrl.h"
#include "app/shell/SelectionPage.h"

#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>

using namespace pane_test;

namespace {

// Fixture for the overview page tests. SetUp runs the base setup, builds the frame, then takes the
// overview page from the frame's project view and keeps the page's tree. Every test reads page and
// tree, so a null page ends the test inside SetUp before its body runs.
class OverviewPageTest : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        // The frame must exist before its project view is asked for the page.
        MakeFrame();
        page = frame->GetProjectView()->GetOverviewPage();
        ASSERT_NE(page, nullptr);
        tree = page->GetTree();
    }

    // The object keeps its item as a const void pointer, and this casts it back to a tree item. An
    // object with no item gives null, which the tests check with ASSERT_NE before use.
    QTreeWidgetItem* ItemOf(const CWorldObject* object) const
    {
        return static_cast<QTreeWidgetItem*>(const_cast<void*>(object->GetTreeItem()));
    }

    // The centre of an item's row in the tree's viewport.
    QPoint Centre(const QTreeWidgetItem* item) const { return tree->visualItemRect(item).center(); }

    // A point below every row.
    QPoint EmptySpace() const { return QPoint(10, tree->viewport()->height() - 3); }

    // Whether the items under item stand for the object's children, in order, recursively.
    static void ExpectMirrors(const QTreeWidgetItem* item, const CWorldObject* object)
    {
        // ASSERT in a void helper returns only from this helper, so a count mismatch stops
        // checking this level. The streamed text names the item whose child count is off.
        ASSERT_EQ(item->childCount(), int(object->GetChildren().size()))
            << item->text(0).toStdString();
        for (int i = 0; i < item->childCount(); i++) {
            const QTreeWidgetItem* childItem = item->child(i);
            const CWorldObject* child = object->GetChildren()[size_t(i)];
            // Both directions of the link are checked: the page maps the item to this object, and
            // the object points back at the same item.
            EXPECT_EQ(COverviewPage::ObjectOfItem(childItem), child);
            EXPECT_EQ(child->GetTreeItem(), childItem);
            EXPECT_EQ(childItem->text(0).toStdString(), child->GetIdentifier());
            ExpectMirrors(childItem, child);
        }
    }

    // Reads the children of the "Objects" item rather than the tree's own top level, which holds
    // only that one root item.
    std::vector<std::string> TopLevelTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < page->GetRootItem()->childCount(); i++)
            texts.push_back(page->GetRootItem()->child(i)->text(0).toStdString());
        return texts;
    }

    // First-column texts of the auxiliary list's rows, in list order.
    std::vector<std::string> AuxiliaryRows() const
    {
        std::vector<std::string> rows;
        QTreeWidget* list = page->GetAuxiliaryList();
        for (int i = 0; i < list->topLevelItemCount(); i++)
            rows.push_back(list->topLevelItem(i)->text(0).toStdString());
        return rows;
    }

    // Both pointers are filled in SetUp and stay null until then.
    COverviewPage* page = nullptr;
    CBastardDragableTreeCtrl* tree = nullptr;
};

} // namespace

// [SECTION] Hints

TEST_F(OverviewPageTest, StartsWithTheRootItemAloneAndItsImages)
{
    // A fresh page holds the "Objects" item with no children as the tree's only top-level item.
    // That item maps to no object.
    ASSERT_NE(page->GetRootItem(), nullptr);
    EXPECT_EQ(page->GetRootItem()->text(0), QStringLiteral("Objects"));
    EXPECT_EQ(page->GetRootItem()->childCount(), 0);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(COverviewPage::ObjectOfItem(page->GetRootItem()), nullptr);
    // The four image getters are gathered so their indices can be checked in order: plain 0, data
    // 1, locked 2, locked data 3.
    const int images[4] = {page->GetPlainImage(), page->GetDataImage(), page->GetLockedImage(),
                           page->GetLockedDataImage()};
    EXPECT_EQ(images[0], 0);
    EXPECT_EQ(images[1], 1);
    EXPECT_EQ(images[2], 2);
    EXPECT_EQ(images[3], 3);
    EXPECT_EQ(COverviewPage::GetItemImage(page->GetRootItem()), page->GetPlainImage());
    EXPECT_FALSE(page->GetRootItem()->icon(0).isNull());
    // The auxiliary list's first column starts at 160 pixels wide.
    EXPECT_EQ(page->GetAuxiliaryList()->columnWidth(0), 160);
}

TEST_F(OverviewPageTest, OpeningTheSampleCarBuildsItsTree)
{
    // The sample is read from the source tree through the TRELLIK_SOURCE_DIR macro, so this test
    // needs samples/car/car.kdf to be present there.
    const std::string car =
        (std::filesystem::path(TRELLIK_SOURCE_DIR) / "samples" / "car" / "car.kdf").string();
    ASSERT_TRUE(doc->OnOpenDocument(car.c_str()));
    // The open's hints, as they come: each left the tree as the document holds it.
    const std::vector<Hint> hints = log.Hints();
    // Only the presence of each hint is checked, not how many came or in what order.
    EXPECT_NE(std::find(hints.begin(), hints.end(), Hint::WorldObjectAdded), hints.end());
    EXPECT_NE(std::find(hints.begin(), hints.end(), Hint::HierarchyRebuilt), hints.end());

    CWorldObject* root = doc->GetRootWorldObject();
    // The sample's root has exactly one top object, and the whole tree under "Objects" must mirror
    // the document.
    ASSERT_EQ(root->GetChildren().size(), 1u);
    ExpectMirrors(page->GetRootItem(), root);
    CWorldObject* top = root->GetChildren().front();
    QTreeWidgetItem* topItem = ItemOf(top);
    ASSERT_NE(topItem, nullptr);
    // After the open, both the root item and the top object's item are expanded.
    EXPECT_TRUE(topItem->isExpanded());
    EXPECT_TRUE(page->GetRootItem()->isExpanded());
    // The set's game record: the top object shows the data image.
    ASSERT_NE(top->GetDataObject(), nullptr);
    EXPECT_EQ(COverviewPage::GetItemImage(topItem), page->GetDataImage());
}

TEST_F(OverviewPageTest, AddedObjectsGoUnderTheirParentsItemWithTheirDescendants)
{
    CWorldObject* body = AddObject("body");
    // An object added with no parent goes directly under "Objects".
    ASSERT_EQ(TopLevelTexts(), (std::vector<std::string>{"body"}));
    CWorldObject* wheel = AddObject("wheel", body);
    ASSERT_EQ(ItemOf(wheel)->parent(), ItemOf(body));

    // A subtree added at once brings its descendants.
    auto* car = new CWorldObject(Actor("car"));
    auto* door = new CWorldObject(car, Actor("door"));
    new CWorldObject(door, Actor("handle"));
    doc->AddWorldObject(nullptr, car);
    ExpectMirrors(page->GetRootItem(), doc->GetRootWorldObject());

    // Removing takes the item and its sub-items away.
    doc->DeleteWorldObject(car);
    EXPECT_EQ(TopLevelTexts(), (std::vector<std::string>{"body"}));
    ExpectMirrors(page->GetRootItem(), doc->GetRootWorldObject());
}

TEST_F(OverviewPageTest, AChangedObjectTakesItsNameOrNoIdentifier)
{
    CWorldObject* object = AddObject("crate");
    // The page learns of the rename only through the hint that follows.
    object->SetIdentifier("barrel", 0);
    doc->UpdateAllViews(nullptr, Hint::ObjectChanged, object);
    EXPECT_EQ(ItemOf(object)->text(0), QStringLiteral("barrel"));

    // With the actor's identifier null, the row text falls back to "(NO IDENTIFIER)".
    object->GetActor()->identifier = nullptr; // the string stays the actor's resource
    for (Hint hint : {Hint::ObjectChanged, Hint::GameDataChanged}) {
        // Writing "stale" before each hint proves that the hint itself rewrote the text. Both hint
        // kinds are expected to give the same fallback.
        ItemOf(object)->setText(0, QStringLiteral("stale"));
        doc->UpdateAllViews(nullptr, hint, object);
        EXPECT_EQ(ItemOf(object)->text(0), QStringLiteral("(NO IDENTIFIER)"));
    }
    // Without an object, Hint::ObjectChanged changes nothing.
    ItemOf(object)->setText(0, QStringLiteral("kept"));
    doc->UpdateAllViews(nullptr, Hint::ObjectChanged);
    EXPECT_EQ(ItemOf(object)->text(0), QStringLiteral("kept"));
}

TEST_F(OverviewPageTest, LockStateShowsOnlyWhereTheItemWasRefreshed)
{
    // Parent is locked before any item refresh, so the tree still shows the images from when the
    // objects were added.
    CWorldObject* parent = AddObject("parent");
    CWorldObject* child = AddObject("child", parent);
    parent->SetLocked(1, 1);

    // A rebuild draws no lock.
    doc->UpdateAllViews(nullptr, Hint::HierarchyRebuilt);
    // Although parent is locked, a hierarchy rebuild leaves both items plain.
    EXPECT_EQ(COverviewPage::GetItemImage(ItemOf(parent)), page->GetPlainImage());
    EXPECT_EQ(COverviewPage::GetItemImage(ItemOf(child)), page->GetPlainImage());
    // A change does, for that object alone.
    doc->UpdateAllViews(nullptr, Hint::ObjectChanged, parent);
    // Only the item named in the ObjectChanged hint takes the locked image; the child's item is
    // untouched.
    EXPECT_EQ(COverviewPage::GetItemImage(ItemOf(parent)), page->GetLockedImage());
    EXPECT_EQ(COverviewPage::GetItemImage(ItemOf(child)), page->GetPlainImage());
}

TEST_F(OverviewPageTest, TheImageFollowsTheRecordAndTheLock)
{
    CWorldObject* object = AddObject("plain");
    struct Case
    {
        bool locked;
        // A pointer to one of the page's const image getters, called through page->* below.
        int (COverviewPage::*image)() const;
    };
    // Worked cases: an unlocked object gives the plain image, and a locked one gives the locked
    // image. Both apply only when ImageOf's second argument is true; with false, this object is
    // plain either way.
    const Case kCases[] = {{false, &COverviewPage::GetPlainImage},
                           {true, &COverviewPage::GetLockedImage}};
    for (const Case& c : kCases) {
        object->SetLocked(c.locked ? 1 : 0, 0);
        EXPECT_EQ(page->ImageOf(object, true), (page->*c.image)());
        EXPECT_EQ(page->ImageOf(object, false), page->GetPlainImage());
    }
}

// [SECTION] Context menu and lock

TEST_F(OverviewPageTest, ARightClickOnAnObjectOpensItsMenuAndLeavesTheSelection)
{
    CWorldObject* crate = AddObject("crate");
    // The log is cleared so that only hints caused by the right click are counted.
    log.entries.clear();
    // The button, then the context menu event the window system sends with it.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, Centre(ItemOf(crate)));
    const QPoint at = Centre(ItemOf(crate));
    // The event carries the click point in viewport coordinates and the same point mapped to
    // global coordinates.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &request);
    EXPECT_EQ(page->GetContextObject(), crate);
    // The menu is found as a child of the page by its object name.
    auto* menu = page->findChild<QMenu*>(QStringLiteral("overviewMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Lock"));
    EXPECT_EQ(page->GetContextObject(), crate);
    menu->close();
    // The right click neither selects the row nor sends any hint.
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(OverviewPageTest, NoMenuOnTheRootOrEmptySpace)
{
    AddObject("crate");
    // OnContextMenu returns null both for the "Objects" row and for a point below all rows, and no
    // context object is set.
    EXPECT_EQ(page->OnContextMenu(Centre(page->GetRootItem())), nullptr);
    EXPECT_EQ(page->OnContextMenu(EmptySpace()), nullptr);
    EXPECT_EQ(page->GetContextObject(), nullptr);
}

TEST_F(OverviewPageTest, AnItemWhoseObjectIsGoneIsNeitherSelectedNorGivenAMenu)
{
    // An item left behind by an object freed without the page hearing of it.
    auto* gone = new CWorldObject("gone", TS_ACTOR_NONE);
    auto* item = new QTreeWidgetItem(QStringList(QStringLiteral("gone")));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(gone)));
    page->GetRootItem()->addChild(item);
    delete gone;
    log.entries.clear();

    // Selecting the item sends no hint, and right-clicking it gives no menu and no context object.
    page->OnSelChanged(item);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(page->OnContextMenu(Centre(item)), nullptr);
    EXPECT_EQ(page->GetContextObject(), nullptr);
}

TEST_F(OverviewPageTest, LockingFromTheMenuChangesOnlyThatItemsImage)
{
    CWorldObject* parent = AddObject("parent");
    CWorldObject* child = AddObject("child", parent);
    ItemOf(parent)->setExpanded(true);

    QMenu* menu = page->OnContextMenu(Centre(ItemOf(parent)));
    ASSERT_NE(menu, nullptr);
    // The menu has exactly three actions: Lock or Unlock, a separator, then Cancel.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Lock"));
    EXPECT_TRUE(menu->actions()[1]->isSeparator());
    EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral("Cancel"));
    // Triggering Lock locks parent and its descendants. Only the clicked item's image is redrawn,
    // so the child's row stays plain.
    menu->actions()[0]->trigger();
    menu->close();
    EXPECT_TRUE(parent->IsLocked());
    EXPECT_TRUE(child->IsLocked()) << "the descendants are locked too";
    EXPECT_EQ(COverviewPage::GetItemImage(ItemOf(parent)), page->GetLockedImage());
    EXPECT_EQ(COverviewPage::GetItemImage(ItemOf(child)), page->GetPlainImage());

    // The second menu on the now-locked parent offers Unlock instead. Cancel leaves the lock as it
    // was.
    menu = page->OnContextMenu(Centre(ItemOf(parent)));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Unlock"));
    menu->actions()[2]->trigger(); // Cancel
    menu->close();
    EXPECT_TRUE(parent->IsLocked());
    // OnUnlock, called directly, unlocks the descendants too and restores the parent's plain
    // image.
    page->OnUnlock();
    EXPECT_FALSE(child->IsLocked());
    EXPECT_EQ(COverviewPage::GetItemImage(ItemOf(parent)), page->GetPlainImage());
}

// [SECTION] Dragging

TEST_F(OverviewPageTest, DraggingReparentsButNeverUnderItselfOrADescendant)
{
    CWorldObject* a = AddObject("a");
    CWorldObject* child = AddObject("child", a);
    CWorldObject* b = AddObject("b");
    // Expanding a gives child a laid-out row, whose centre the second drag aims at.
    ItemOf(a)->setExpanded(true);

    // Onto itself and onto its own child: nothing.
    Drag(tree->viewport(), Centre(ItemOf(a)), Centre(ItemOf(a)) + QPoint(20, 0));
    Drag(tree->viewport(), Centre(ItemOf(a)), Centre(ItemOf(child)));
    EXPECT_EQ(a->GetParent(), doc->GetRootWorldObject());
    EXPECT_EQ(child->GetParent(), a);
    // No WorldObjectRemoved hint shows that neither refused drag moved anything, and the drag
    // state has ended.
    EXPECT_EQ(log.Count(Hint::WorldObjectRemoved), 0);
    EXPECT_FALSE(tree->IsDragging());

    // Onto another object: under it.
    Drag(tree->viewport(), Centre(ItemOf(b)), Centre(ItemOf(a)));
    EXPECT_EQ(b->GetParent(), a);
    ExpectMirrors(page->GetRootItem(), doc->GetRootWorldObject());

    // Onto "Objects" and onto empty space: to the top level.
    ItemOf(a)->setExpanded(true);
    Drag(tree->viewport(), Centre(ItemOf(b)), Centre(page->GetRootItem()));
    EXPECT_EQ(b->GetParent(), doc->GetRootWorldObject());
    ItemOf(a)->setExpanded(true);
    // Dropping on the blank area below the rows, like dropping on "Objects", moves the object to
    // the top level.
    Drag(tree->viewport(), Centre(ItemOf(child)), EmptySpace());
    EXPECT_EQ(child->GetParent(), doc->GetRootWorldObject());
    ExpectMirrors(page->GetRootItem(), doc->GetRootWorldObject());

    // The root item dragged: nothing.
    log.entries.clear();
    // Dragging the root item itself moves nothing.
    Drag(tree->viewport(), Centre(page->GetRootItem()), Centre(ItemOf(a)));
    EXPECT_EQ(log.Count(Hint::WorldObjectRemoved), 0);
}

TEST_F(OverviewPageTest, ADragShowsItsPictureHidesTheCursorAndClearsTheLastTarget)
{
    CWorldObject* a = AddObject("a");
    CWorldObject* b = AddObject("b");
    CWorldObject* c = AddObject("c");
    // Starting a drag shows the drag picture and blanks the viewport's cursor.
    tree->OnBeginDrag(ItemOf(a), Centre(ItemOf(a)));
    ASSERT_TRUE(tree->IsDragging());
    EXPECT_TRUE(tree->GetDragImage()->isVisible());
    EXPECT_EQ(tree->viewport()->cursor().shape(), Qt::BlankCursor);
    tree->OnMouseMove(Centre(ItemOf(b)));
    EXPECT_EQ(tree->GetDropTarget(), ItemOf(b));
    // Moving over empty space clears the drop target set by the move over b.
    tree->OnMouseMove(EmptySpace());
    EXPECT_EQ(tree->GetDropTarget(), nullptr);
    tree->OnMouseMove(Centre(ItemOf(b)));
    // Releasing over b ends the drag, restores a visible cursor and reparents a under b.
    tree->OnLButtonUp(Centre(ItemOf(b)));
    EXPECT_FALSE(tree->IsDragging());
    EXPECT_NE(tree->viewport()->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(a->GetParent(), b);

    // A drag released without a move drops on nothing, not on the last drag's target.
    tree->OnBeginDrag(ItemOf(c), Centre(ItemOf(c)));
    tree->OnLButtonUp(Centre(ItemOf(c)));
    EXPECT_EQ(c->GetParent(), doc->GetRootWorldObject());
}

TEST_F(OverviewPageTest, MovingWithTheButtonDownSelectsNothingOnTheWay)
{
    CWorldObject* a = AddObject("a");
    CWorldObject* b = AddObject("b");
    AddObject("c");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(ItemOf(a)));
    ASSERT_EQ(tree->currentItem(), ItemOf(a));
    log.entries.clear();
    // Dragging from a to b with the button down must not select the rows passed on the way. Only
    // one SelectionChanged hint is allowed.
    Drag(tree->viewport(), Centre(ItemOf(a)), Centre(ItemOf(b)));
    EXPECT_EQ(log.Count(Hint::SelectionChanged), 1) << "only the move's own hint";
}

// [SECTION] Selecting

TEST_F(OverviewPageTest, ClickingAnObjectSelectsAndHighlightsItAndListsItsAuxiliaryActors)
{
    // The crate gets three internal actors. The test expects one of them, "Highlight", to be left
    // out of the auxiliary list.
    CWorldObject* crate = AddObject("crate", nullptr, Triangle("crate"));
    AddInternalActor(crate, 0x20001, "Point");
    AddInternalActor(crate, 0x3000, "Highlight");
    AddInternalActor(crate, 0x344, "X axis aligned plane");
    log.entries.clear();

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(ItemOf(crate)));
    const SelectionSet* objects = engine->GetSelection(kSelectionObjects);
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->count, 1u);
    EXPECT_EQ(objects->values[0], crate->GetActor());
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionObjects), kSelectionHighlightOn);
    // The click sends exactly two hints in order: SelectionChanged, carrying a given set of
    // selected actors, then Redraw.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].hint, Hint::SelectionChanged);
    EXPECT_EQ(log.entries[0].selectionKind, kHintSetGiven);
    EXPECT_EQ(log.entries[0].setKind, kSelectActors);
    EXPECT_EQ(log.entries[1].hint, Hint::Redraw);
    EXPECT_EQ(page->GetListObject(), crate);
    // Newest child first, as the engine keeps them; the highlight is not listed.
    EXPECT_EQ(AuxiliaryRows(), (std::vector<std::string>{"X axis aligned plane", "Point"}));
    // The selection page heard the same hint.
    QListWidget* objectRows = frame->GetProjectView()->GetSelectionPage()->GetObjectList();
    // The selection page's object list shows the crate as its single row.
    ASSERT_EQ(objectRows->count(), 1);
    EXPECT_EQ(objectRows->item(0)->text(), QStringLiteral("crate"));

    // Double click: the cameras aim.
    log.entries.clear();
    // Double-clicking a selected object sends only the AimCameras hint.
    page->OnDblClk();
    EXPECT_EQ(log.Hints(), (std::vector<Hint>{Hint::AimCameras}));

    // "Objects": the list empties, the selection stays.
    log.entries.clear();
    // Clicking "Objects" empties the auxiliary list and clears the listed object. It sends no hint
    // and leaves the engine's selection of one actor in place.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(page->GetRootItem()));
    EXPECT_TRUE(AuxiliaryRows().empty());
    EXPECT_EQ(page->GetListObject(), nullptr);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(engine->GetSelection(kSelectionObjects)->count, 1u);
    // A double click with the root as current item sends nothing.
    page->OnDblClk();
    EXPECT_TRUE(log.entries.empty()) << "no aim from the root";
}

TEST_F(OverviewPageTest, ClickingAnAuxiliaryRowSelectsItsActorAndOnlyRedraws)
{
    CWorldObject* crate = AddObject("crate", nullptr, Triangle("crate"));
    ts_actor* point = AddInternalActor(crate, 0x20001, "Point");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(ItemOf(crate)));
    log.entries.clear();

    QTreeWidget* list = page->GetAuxiliaryList();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Making the row current replaces the object selection with that one actor and sends only
    // Redraw, not SelectionChanged.
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(log.Hints(), (std::vector<Hint>{Hint::Redraw}));
    ASSERT_EQ(engine->GetSelection(kSelectionObjects)->count, 1u);
    EXPECT_EQ(engine->GetSelection(kSelectionObjects)->values[0], point);
}

TEST_F(OverviewPageTest, RemovingTheListedObjectEmptiesTheList)
{
    CWorldObject* crate = AddObject("crate");
    AddInternalActor(crate, 0x20001, "Point");
    // An ObjectChanged hint for the crate fills the auxiliary list without any click.
    doc->UpdateAllViews(nullptr, Hint::ObjectChanged, crate);
    ASSERT_EQ(AuxiliaryRows().size(), 1u);
    // Deleting the listed object must empty the list and clear the page's listed object.
    doc->DeleteWorldObject(crate);
    EXPECT_TRUE(AuxiliaryRows().empty());
    EXPECT_EQ(page->GetListObject(), nullptr);
}

TEST_F(OverviewPageTest, AClearedDocumentLeavesNoItemOrRowOnADeletedObject)
{
    CWorldObject* crate = AddObject("crate", nullptr, Triangle("crate"));
    AddObject("lid", crate);
    AddInternalActor(crate, 0x20001, "Point");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(ItemOf(crate)));
    ASSERT_EQ(AuxiliaryRows().size(), 1u);

    // Clearing the document removes every item under "Objects", every auxiliary row, the listed
    // object and the tree's selection.
    doc->DeleteContents();
    EXPECT_EQ(page->GetRootItem()->childCount(), 0);
    EXPECT_TRUE(AuxiliaryRows().empty());
    EXPECT_EQ(page->GetListObject(), nullptr);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    // A new object after the clear is shown as usual.
    AddObject("fresh");
    // The page keeps working after the clear: a new object appears as the only top-level row.
    EXPECT_EQ(TopLevelTexts(), (std::vector<std::string>{"fresh"}));
}

// [SECTION] Layout

TEST_F(OverviewPageTest, APageUnderAHundredPixelsHidesTheList)
{
    struct Case
    {
        int height;
        QRect tree;
        QRect list;
    };
    // Worked cases at width 150. At heights of 100 or more, the list keeps 40 pixels at the bottom
    // and the tree gets the rest, for example 240 − 40 = 200. At 99, the tree takes all 99 pixels
    // and the list gets zero height.
    const Case kCases[] = {
        {100, QRect(0, 0, 150, 60), QRect(0, 60, 150, 40)},
        {240, QRect(0, 0, 150, 200), QRect(0, 200, 150, 40)},
        {99, QRect(0, 0, 150, 99), QRect(0, 99, 150, 0)},
    };
    for (const Case& c : kCases) {
        // Each failure is labelled with the height being tested.
        SCOPED_TRACE(c.height);
        page->OnSize(150, c.height);
        EXPECT_EQ(tree->geometry(), c.tree);
        EXPECT_EQ(page->GetAuxiliaryList()->geometry(), c.list);
    }
}
