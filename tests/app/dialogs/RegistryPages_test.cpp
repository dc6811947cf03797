// CPropertySheet, CRegistryModelsPage, CRegistryMaterialsPage, CRegistryMapsPage,
// CRegistryTablesPage, CRegistryActorsPage and CRegistryExtraPage.
// The engine registry browser offscreen: the sheet tabbed through with grabs, OK and Cancel, and
// on the pages selecting, Set, the texts shown and the hints sent.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/PropertySheet.h"
#include "app/dialogs/RegistryActorsPage.h"
#include "app/dialogs/RegistryBrowserSheet.h"
#include "app/dialogs/RegistryExtraPage.h"
#include "app/dialogs/RegistryMapsPage.h"
#include "app/dialogs/RegistryMaterialsPage.h"
#include "app/dialogs/RegistryModelsPage.h"
#include "app/dialogs/RegistryTablesPage.h"

#include "ModalRun.h"
#include "app/document/DocumentFixture.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "support/qt/Controls.h"
#include "support/qt/OffscreenApplication.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// The last row of a list page's list (the newest registered object).
QTreeWidgetItem* LastRow(QTreeWidget* list)
{
    // For an empty list the index is -1 and topLevelItem gives nullptr. The tests here call it
    // only after the list has been filled with the registered scene.
    return list->topLevelItem(list->topLevelItemCount() - 1);
}

// Collects every column's header caption in order, so a test can compare the whole header at once.
QStringList Headers(QTreeWidget* list)
{
    QStringList titles;
    for (int i = 0; i < list->columnCount(); i++)
        titles << list->headerItem()->text(i);
    return titles;
}

class RegistryPagesTest : public DocumentTest
{
protected:
    // Registers one model, one material, one texture map and one shade table with the engine. It
    // also adds two actors under the world, so that each registry page has a known newest row.
    void SetUp() override
    {
        DocumentTest::SetUp();
        // A scene of one of each: a model, a material of a material item, a texture map of a
        // pixelmap item, a shade table without one, and two actors under the world.
        model = TsModelAllocate("car.dat", 0, 0);
        TsModelAdd(model);
        material = TsMaterialAllocate("steel");
        TsMaterialAdd(material);
        // The material is wrapped in a CMaterialObject, which the material page's MaterialChanged
        // hint names as its object.
        materialItem = std::make_unique<CMaterialObject>(material);
        map = TsPixelmapAllocate(TS_PMT_INDEX_8, 8, 8, nullptr, 0);
        // The identifier is what the map and table pages show in their first column and what Set
        // replaces.
        map->identifier = TsResStrDup(map, "road.pix");
        TsMapAdd(map);
        mapItem = std::make_unique<CPixelmapObject>(map, kPixelmapKindTexture);
        // The table gets no CPixelmapObject, and so renaming it on the tables page sends no hint.
        table = TsPixelmapAllocate(TS_PMT_INDEX_8, 8, 8, nullptr, 0);
        table->identifier = TsResStrDup(table, "shade.tab");
        TsTableAdd(table);
        wheel = Actor("wheel", doc->GetWorldActor());
        // An actor with an internal-looking name, used to check that the actors tree lists it like
        // any other.
        Actor("__INTERNAL_AXIS", doc->GetWorldActor());
        // Drops the hints raised while building the scene, so that each test counts only its own.
        recorder.Clear();
    }
    // Unregisters the map and table, frees the table and destroys both items before DocumentTest
    // tears down the document.
    void TearDown() override
    {
        TsMapRemove(map);
        TsTableRemove(table);
        TsPixelmapFree(table);
        mapItem.reset();
        materialItem.reset();
        DocumentTest::TearDown();
    }

    OffscreenApplication app;
    ts_model* model = nullptr;
    ts_material* material = nullptr;
    std::unique_ptr<CMaterialObject> materialItem;
    ts_pixelmap* map = nullptr;
    std::unique_ptr<CPixelmapObject> mapItem;
    ts_pixelmap* table = nullptr;
    // Kept so the actors page's selected actor and its renamed identifier can be checked against
    // it.
    ts_actor* wheel = nullptr;
};

// Only the engine: its registries are empty.
class RegistryEmptyPagesTest : public DocumentEngineTest
{
protected:
    // Only the engine is set up, so every registry page fills from empty registries.
    OffscreenApplication app;
};

} // namespace

// Runs the registry browser modally twice. The first run tabs through all six pages, checks what
// each one filled and clicks OK. The second run clicks Cancel and checks that no hint is sent.
TEST_F(RegistryPagesTest, SheetTabsThroughItsPagesAndOkRebuildsTheTree)
{
    int shown = 0;
    // The callback runs once the sheet is up as a modal window, because RunRegistryBrowser does
    // not return until the sheet closes.
    OnNextModal([&](QWidget* window) {
        auto* sheet = qobject_cast<CPropertySheet*>(window);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), "Tessera Registry");
        QTabWidget* tabs = sheet->GetTabControl();
        ASSERT_EQ(tabs->count(), 6);
        const QStringList captions = {"Actors", "Models", "Materials", "Maps", "Tables", "Stats"};
        for (int i = 0; i < tabs->count(); i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tabs->tabText(i), captions[i]);
            // Making a tab current activates its page, which is what fills it. The grab then
            // checks that the page actually painted at a usable width.
            tabs->setCurrentIndex(i);
            EXPECT_EQ(sheet->GetActiveIndex(), i);
            const QImage grab = sheet->grab().toImage();
            ASSERT_FALSE(grab.isNull());
            EXPECT_GT(grab.width(), 100);
            shown++;
        }
        // Every page filled on its activation.
        auto* tree = Control<QTreeWidget>(sheet, kRegistryActorsTree);
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "World");
        QStringList children;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); i++)
            children << tree->topLevelItem(0)->child(i)->text(0);
        EXPECT_TRUE(children.contains("wheel"));
        EXPECT_TRUE(children.contains("__INTERNAL_AXIS")) << "internal actors are listed";
        EXPECT_EQ(LastRow(Control<QTreeWidget>(sheet, kRegistryModelsList))->text(0), "car.dat");
        EXPECT_EQ(LastRow(Control<QTreeWidget>(sheet, kRegistryMaterialsList))->text(0), "steel");
        EXPECT_EQ(LastRow(Control<QTreeWidget>(sheet, kRegistryMapsList))->text(0), "road.pix");
        EXPECT_EQ(LastRow(Control<QTreeWidget>(sheet, kRegistryTablesList))->text(0), "shade.tab");
        EXPECT_NE(Control<QLineEdit>(sheet, kRegistryModelCount)->text(), "0") << "models counted";
        // The OK click ends the modal run with Accepted, which RunRegistryBrowser returns as an
        // int.
        QTest::mouseClick(Control<QPushButton>(sheet, kOkButton), Qt::LeftButton);
    });
    EXPECT_EQ(RunRegistryBrowser(doc.get(), nullptr), int(QDialog::Accepted));
    EXPECT_EQ(shown, 6);
    // Accepting sends exactly one hint, with the code 321.
    EXPECT_EQ(recorder.Codes(), std::vector<int>{321});

    recorder.Clear();
    OnNextModal([&](QWidget* window) {
        QTest::mouseClick(Control<QPushButton>(window, kCancelButton), Qt::LeftButton);
    });
    EXPECT_EQ(RunRegistryBrowser(doc.get(), nullptr), int(QDialog::Rejected));
    // Cancel closes the sheet with Rejected and sends no hint.
    EXPECT_TRUE(recorder.hints.empty()) << "Cancel sends nothing";
}

TEST_F(RegistryPagesTest, MaterialRenamedToEmptyShowsNoIdentifierAndSendsMaterialChanged)
{
    // Uses the materials page on its own, without a sheet, to drive selection and Set directly.
    CRegistryMaterialsPage page(doc.get());
    page.show();
    EXPECT_EQ(page.objectName(), "189");
    ASSERT_TRUE(page.OnSetActive());
    QTreeWidget* list = page.GetListControl();
    EXPECT_EQ(Headers(list), (QStringList{"Identifier", "ka", "kd", "ks", "Power", "UIndex",
                                          "Range", "S.Table?", "B.Table?", "Texture?"}));
    const int rows = list->topLevelItemCount();
    // A second activation must not refill the list, or the rows would double.
    page.OnSetActive();
    EXPECT_EQ(list->topLevelItemCount(), rows) << "filled on the first activation only";
    auto* edit = Control<QLineEdit>(&page, kRegistryIdentifierBox);
    auto* set = Control<QPushButton>(&page, kRegistrySetButton);

    // Set before anything is selected does nothing.
    edit->setText("other");
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_STREQ(material->identifier, "steel");
    EXPECT_TRUE(recorder.hints.empty());

    QTreeWidgetItem* row = LastRow(list);
    // Selecting the row makes the page report that material and row index, and it copies the
    // identifier into the box.
    row->setSelected(true);
    EXPECT_EQ(page.GetSelectedObject(), material);
    EXPECT_EQ(page.GetSelectedRow(), rows - 1);
    EXPECT_EQ(edit->text(), "steel");
    // Setting an empty text clears the identifier to nullptr. The row then shows the "(NO
    // IDENTIFIER)" placeholder, and one MaterialChanged hint names the material item.
    edit->clear();
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_EQ(row->text(0), "(NO IDENTIFIER)");
    EXPECT_EQ(material->identifier, nullptr);
    ASSERT_EQ(recorder.hints.size(), 1u);
    EXPECT_EQ(recorder.hints[0].hint, Hint::MaterialChanged);
    EXPECT_EQ(recorder.hints[0].object, HintObject(materialItem.get()));

    // Typing into the emptied box and pressing Set gives the material a real identifier again.
    QTest::keyClicks(edit, "chrome");
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_EQ(row->text(0), "chrome");
    EXPECT_STREQ(material->identifier, "chrome");
}

// The maps and tables pages share the pixelmap columns, and Set renames either one. Only a
// pixelmap with a CPixelmapObject item raises RegistryItemChanged.
TEST_F(RegistryPagesTest, PixelmapPagesHintOnlyForPixelmapItems)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<RegistryListPage> page;
        ts_pixelmap* pixelmap;
        bool hint;
    };
    // The map has mapItem and expects a hint. The table has no item and expects none.
    Case cases[] = {
        {"map of an item", std::make_unique<CRegistryMapsPage>(doc.get()), map, true},
        {"table without item", std::make_unique<CRegistryTablesPage>(doc.get()), table, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hints are cleared for each case, so the table case cannot see the map case's hint.
        recorder.Clear();
        c.page->show();
        c.page->OnSetActive();
        QTreeWidget* list = c.page->GetListControl();
        EXPECT_EQ(Headers(list), (QStringList{"Identifier", "X Orig.", "Y Orig.", "Width", "Height",
                                              "X Base", "Y Base", "C.Map?"}));
        LastRow(list)->setSelected(true);
        Control<QLineEdit>(c.page.get(), kRegistryIdentifierBox)->setText("renamed");
        QTest::mouseClick(Control<QPushButton>(c.page.get(), kRegistrySetButton), Qt::LeftButton);
        EXPECT_STREQ(c.pixelmap->identifier, "renamed");
        EXPECT_EQ(LastRow(list)->text(0), "renamed");
        if (c.hint) {
            ASSERT_EQ(recorder.hints.size(), 1u);
            EXPECT_EQ(recorder.hints[0].hint, Hint::RegistryItemChanged);
            EXPECT_EQ(recorder.hints[0].object, HintObject(mapItem.get()));
        } else {
            EXPECT_TRUE(recorder.hints.empty());
        }
    }
}

TEST_F(RegistryPagesTest, ActorsPageRenamesTheSelectedActorButNotTheRoot)
{
    // The page is built on the document's world actor, which becomes the tree's single, expanded
    // root.
    CRegistryActorsPage page(doc->GetWorldActor());
    page.show();
    EXPECT_EQ(page.objectName(), "187");
    page.OnSetActive();
    QTreeWidget* tree = page.GetTreeControl();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isExpanded());
    auto* edit = Control<QLineEdit>(&page, kRegistryIdentifierBox);
    auto* set = Control<QPushButton>(&page, kRegistrySetButton);

    // Selecting the root selects no actor and leaves the box empty, so Set leaves "World"
    // unchanged.
    root->setSelected(true);
    EXPECT_EQ(page.GetSelectedActor(), nullptr) << "the root changes nothing";
    EXPECT_TRUE(edit->text().isEmpty());
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_STREQ(doc->GetWorldActor()->identifier, "World");

    QTreeWidgetItem* item = nullptr;
    // The wheel item is found by its text, so the test does not depend on the order of the world's
    // children.
    for (int i = 0; i < root->childCount(); i++)
        if (root->child(i)->text(0) == "wheel")
            item = root->child(i);
    ASSERT_NE(item, nullptr);
    item->setSelected(true);
    EXPECT_EQ(page.GetSelectedActor(), wheel);
    EXPECT_EQ(edit->text(), "wheel");
    edit->setText("rim");
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_EQ(item->text(0), "rim");
    EXPECT_STREQ(wheel->identifier, "rim");
    // Renaming an actor updates the tree row and the actor itself, but sends no document hint.
    EXPECT_TRUE(recorder.hints.empty()) << "actors tell no one";

    // The default page has no root and shows nothing.
    CRegistryActorsPage empty;
    empty.OnSetActive();
    EXPECT_EQ(empty.GetTreeControl()->topLevelItemCount(), 0);
}

TEST_F(RegistryEmptyPagesTest, EmptyRegistriesShowHeadersOnlyAndStatsShowZeros)
{
    // Built without a document, the models page still shows its three headers and sets the first
    // column width to 100.
    CRegistryModelsPage models;
    models.OnSetActive();
    EXPECT_EQ(models.GetListControl()->topLevelItemCount(), 0);
    EXPECT_EQ(Headers(models.GetListControl()),
              (QStringList{"Identifier", "# Vertices", "# Faces"}));
    EXPECT_EQ(models.GetListControl()->columnWidth(0), 100);

    CRegistryExtraPage stats;
    EXPECT_EQ(stats.GetCaption(), "Stats");
    // Each stats box is found by its id as an object name and must show "0" and be read-only when
    // every registry is empty.
    const int boxes[] = {
        kRegistryActorCount,       kRegistryActorMemory,    kRegistryModelCount,
        kRegistryModelMemory,      kRegistryMaterialCount,  kRegistryMaterialMemory,
        kRegistryPixelmapCount,    kRegistryPixelmapMemory, kRegistryTableCount,
        kRegistryTableMemory,      kRegistryFaceCount,      kRegistryVertexCount,
        kRegistryPreparationMemory};
    for (int id : boxes) {
        auto* box = stats.findChild<QLineEdit*>(QString::number(id));
        ASSERT_NE(box, nullptr) << id;
        EXPECT_EQ(box->text(), "0") << id;
        EXPECT_TRUE(box->isReadOnly());
    }
}
