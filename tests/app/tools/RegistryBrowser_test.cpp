// The registry browser's rows, tree, texts, renaming and figures over a real engine scene.
#include "app/tools/RegistryBrowser.h"

#include "app/document/DocumentFixture.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::string>;

// Fixture that records every map, table and item it makes, so that TearDown can undo them in a
// fixed order before the document fixture shuts down.
class RegistryBrowserTest : public DocumentTest
{
protected:
    void TearDown() override
    {
        // Items go before the engine; a registered pixelmap leaves its registry first.
        for (ts_pixelmap* pm : m_maps)
            TsMapRemove(pm);
        // Every map and table leaves its registry here, whether or not an item wraps it, because
        // m_maps and m_tables hold all of them.
        for (ts_pixelmap* pm : m_tables)
            TsTableRemove(pm);
        // Clearing the item vectors destroys the wrappers, which free their pixelmaps; by now
        // those pixelmaps are out of their registries.
        m_pixelmapItems.clear();
        m_materialItems.clear();
        // Only pixelmaps that no item took are freed here, after they have already been removed
        // from their registries above.
        for (ts_pixelmap* pm : m_bare)
            TsPixelmapFree(pm);
        // The base TearDown runs last, so nothing that was made here outlives the engine.
        DocumentTest::TearDown();
    }

    // A registered model that keeps its vertices and faces (and so its counts).
    static ts_model* Model(const char* name, int vertices, int faces)
    {
        ts_model* m = TsModelAllocate(name, vertices, faces);
        // Without this flag the vertex and face arrays would not be kept, and the model rows' "#
        // Vertices" and "# Faces" cells (for example "3" and "1" below) would have nothing to
        // count.
        m->flags |= TS_MODF_UPDATEABLE;
        TsModelAdd(m);
        return m;
    }

    // A registered material; with item set it is wrapped by a material item.
    ts_material* Material(const char* name, bool item)
    {
        ts_material* m = TsMaterialAllocate(name);
        TsMaterialAdd(m);
        // An item ties itself to the material, as the renaming test shows: it finds the item again
        // through the material's user field with CMaterialObject::FromUser.
        if (item)
            m_materialItems.push_back(std::make_unique<CMaterialObject>(m));
        return m;
    }

    static ts_pixelmap* Pixelmap(const char* name)
    {
        // A 4 by 2 pixelmap, so every map and table row shows "4" and "2" in its Width and Height
        // cells. It is not registered here; Map and Table do that.
        ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 2, nullptr, 0);
        if (name != nullptr)
            pm->identifier = TsResStrDup(pm, name);
        return pm;
    }

    // A registered texture map or shade table; with item set it is wrapped by a pixelmap item
    // (which frees it at the end).
    ts_pixelmap* Map(const char* name, bool item)
    {
        ts_pixelmap* pm = Pixelmap(name);
        TsMapAdd(pm);
        // Recorded whether wrapped or not, so that TearDown can take it out of the registry.
        m_maps.push_back(pm);
        Wrap(pm, item, kPixelmapKindTexture);
        return pm;
    }
    ts_pixelmap* Table(const char* name, bool item)
    {
        ts_pixelmap* pm = Pixelmap(name);
        TsTableAdd(pm);
        m_tables.push_back(pm);
        Wrap(pm, item, kPixelmapKindShadeTable);
        return pm;
    }

    // The identifier cells of a list, top to bottom.
    static Cells Names(const RegistryList& list)
    {
        Cells names;
        for (const RegistryRow& row : list.rows)
            names.push_back(row.cells.at(0));
        return names;
    }

    // The registries the document made for itself, which every list starts with.
    size_t Existing(RegistryKind kind) { return ListRegistry(kind).rows.size(); }

private:
    // Chooses the owner: with item set, a CPixelmapObject frees the pixelmap; otherwise m_bare
    // keeps it for TearDown.
    void Wrap(ts_pixelmap* pm, bool item, int kind)
    {
        if (item)
            m_pixelmapItems.push_back(std::make_unique<CPixelmapObject>(pm, kind));
        else
            m_bare.push_back(pm);
    }

    std::vector<std::unique_ptr<CMaterialObject>> m_materialItems;
    std::vector<std::unique_ptr<CPixelmapObject>> m_pixelmapItems;
    // Every registered map and table, wrapped or bare; m_bare is the subset that TearDown frees
    // directly.
    std::vector<ts_pixelmap*> m_maps;
    std::vector<ts_pixelmap*> m_tables;
    std::vector<ts_pixelmap*> m_bare; // not wrapped: freed by the fixture
};

// Only the engine: its registries start empty.
using RegistryEmptyTest = DocumentEngineTest;

} // namespace

// Even with no rows, each listable kind reports its full column set. Actors have no columns
// because they are shown as a tree.
TEST_F(RegistryEmptyTest, EmptyRegistriesGiveColumnsAndNoRows)
{
    struct Case
    {
        RegistryKind kind;
        Cells titles;
    };
    // Maps and shade tables share one column layout.
    const Cells pixelmapTitles = {"Identifier", "X Orig.", "Y Orig.", "Width",
                                  "Height",     "X Base",  "Y Base",  "C.Map?"};
    const Case kCases[] = {
        {RegistryKind::Models, {"Identifier", "# Vertices", "# Faces"}},
        {RegistryKind::Materials,
         {"Identifier", "ka", "kd", "ks", "Power", "UIndex", "Range", "S.Table?", "B.Table?",
          "Texture?"}},
        {RegistryKind::Maps, pixelmapTitles},
        {RegistryKind::Tables, pixelmapTitles},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.kind));
        EXPECT_TRUE(ListRegistry(c.kind).rows.empty());
        Cells titles;
        for (const RegistryColumn& column : RegistryColumns(c.kind))
            titles.push_back(column.title);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(RegistryColumns(c.kind)[0].width, 100);
    }
    EXPECT_TRUE(RegistryColumns(RegistryKind::Actors).empty());

    // With a null root, the actor figures are zero along with all the others.
    const RegistryStats stats = CountRegistries(nullptr);
    const uint32_t figures[] = {stats.actorCount,       stats.actorMemory,    stats.modelCount,
                                stats.modelMemory,      stats.materialCount,  stats.materialMemory,
                                stats.pixelmapCount,    stats.pixelmapMemory, stats.tableCount,
                                stats.tableMemory,      stats.faceCount,      stats.vertexCount,
                                stats.preparationMemory};
    for (uint32_t figure : figures)
        EXPECT_EQ(figure, 0u);
}

// The root item carries the root's text but a null actor; only the child items carry their actor
// (compare tree.children[1].actor below).
TEST_F(RegistryEmptyTest, ActorWithoutChildrenGivesTheRootAlone)
{
    ts_actor* root = Actor("root");
    const RegistryTreeItem tree = ListActorTree(root);
    EXPECT_EQ(tree.text, "root");
    EXPECT_EQ(tree.actor, nullptr);
    EXPECT_TRUE(tree.children.empty());
    // A null root gives an item with no children rather than failing.
    EXPECT_TRUE(ListActorTree(nullptr).children.empty());
}

TEST_F(RegistryBrowserTest, RowsShowTheRegistryReversedWithTheirFields)
{
    // Taken before the three models are added, so that rows[models] is the first of them.
    const size_t models = Existing(RegistryKind::Models);
    ts_model* first = Model("first", 3, 1);
    // A model with no identifier gets the placeholder text "(NO IDENTIFIER)" in its row.
    Model(nullptr, 0, 0);
    Model("third", 300, 400);
    const RegistryList list = ListRegistry(RegistryKind::Models);
    ASSERT_EQ(list.rows.size(), models + 3);
    // The enumeration goes newest first and each row goes in at the top: oldest first.
    const Cells names = Names(list);
    EXPECT_EQ(Cells(names.end() - 3, names.end()), (Cells{"first", "(NO IDENTIFIER)", "third"}));
    const RegistryRow& row = list.rows[models];
    EXPECT_EQ(row.object, first);
    EXPECT_EQ(row.cells, (Cells{"first", "3", "1"}));
    EXPECT_EQ(list.rows.back().cells, (Cells{"third", "300", "400"}));
}

// Floats print with six decimals (0.1f gives "0.100000"). A referenced table shows its identifier,
// an unnamed one shows "NO_IDENTIFIER" (not the row placeholder "(NO IDENTIFIER)"), and a missing
// reference shows "(no)".
TEST_F(RegistryBrowserTest, MaterialAndPixelmapCellsShowNumbersAndReferences)
{
    ts_pixelmap* shade = Table("shade.tab", false);
    ts_pixelmap* blend = Table(nullptr, false);
    ts_material* m = Material("chrome", false);
    m->ka = 0.1f;
    m->kd = 0.75f;
    m->ks = 0.0f;
    m->power = 20.0f;
    m->index_base = 10;
    m->index_range = 255;
    m->index_shade = shade;
    m->index_blend = blend;
    m->colour_map = nullptr;
    const RegistryList materials = ListRegistry(RegistryKind::Materials);
    ASSERT_FALSE(materials.rows.empty());
    EXPECT_EQ(materials.rows.back().object, m);
    EXPECT_EQ(materials.rows.back().cells,
              (Cells{"chrome", "0.100000", "0.750000", "0.000000", "20.000000", "10", "255",
                     "shade.tab", "NO_IDENTIFIER", "(no)"}));

    // The palette is never registered; it is unhooked and freed below, so the map no longer points
    // at it when TearDown runs.
    ts_pixelmap* palette = Pixelmap("pal");
    ts_pixelmap* map = Map("road.pix", false);
    // Negative origins print signed ("-3"), and a base of 65535 prints as "65535".
    map->origin_x = -3;
    map->origin_y = 7;
    map->base_x = 1;
    map->base_y = 65535;
    const RegistryList maps = ListRegistry(RegistryKind::Maps);
    ASSERT_FALSE(maps.rows.empty());
    EXPECT_EQ(maps.rows.back().cells,
              (Cells{"road.pix", "-3", "7", "4", "2", "1", "65535", "(no)"}));
    // The C.Map? cell shows the referenced pixelmap's identifier instead of "(no)".
    map->map = palette;
    EXPECT_EQ(ListRegistry(RegistryKind::Maps).rows.back().cells.back(), "pal");
    map->map = nullptr;
    TsPixelmapFree(palette);

    const RegistryList tables = ListRegistry(RegistryKind::Tables);
    ASSERT_GE(tables.rows.size(), 2u);
    // The unnamed blend table was registered after the shade table, so it is the last row.
    EXPECT_EQ(Names(tables).back(), "(NO IDENTIFIER)");
    EXPECT_EQ(tables.rows.back().object, blend);
}

TEST_F(RegistryBrowserTest, TreeMirrorsTheHierarchyInternalActorsIncluded)
{
    ts_actor* root = Actor("root");
    ts_actor* a = Actor("a", root);
    ts_actor* b = Actor(nullptr, root);
    // An internal-marker name gets no special treatment: the actor still appears in the tree.
    Actor("__INTERNAL_MARKER", root);
    Actor("a1", a);
    Actor("a2", a);
    Actor("deep", Actor("b1", b));

    const RegistryTreeItem tree = ListActorTree(root);
    // Children in their list order (the newest added first).
    ASSERT_EQ(tree.children.size(), 3u);
    EXPECT_EQ(tree.children[0].text, "__INTERNAL_MARKER");
    EXPECT_EQ(tree.children[1].text, "(NO IDENTIFIER)");
    EXPECT_EQ(tree.children[1].actor, b);
    EXPECT_EQ(tree.children[2].text, "a");
    ASSERT_EQ(tree.children[2].children.size(), 2u);
    EXPECT_EQ(tree.children[2].children[0].text, "a2");
    EXPECT_EQ(tree.children[2].children[1].text, "a1");
    ASSERT_EQ(tree.children[1].children.size(), 1u);
    ASSERT_EQ(tree.children[1].children[0].children.size(), 1u);
    EXPECT_EQ(tree.children[1].children[0].children[0].text, "deep");

    // 8 = root + a + b + marker + a1 + a2 + b1 + deep. The count includes the root and internal
    // actors.
    EXPECT_EQ(CountRegistries(root).actorCount, 8u);
}

TEST_F(RegistryBrowserTest, SetRenamesInPlaceAndTellsTheDocument)
{
    ts_material* withItem = Material("steel", true);
    ts_material* bare = Material("bare", false);
    ts_pixelmap* mapWithItem = Map("road.pix", true);
    ts_pixelmap* bareMap = Map("sky.pix", false);
    ts_pixelmap* tableWithItem = Table("shade.tab", true);
    ts_model* model = Model("car.dat", 0, 0);
    ts_actor* actor = Actor("wheel");
    // FromUser finds the wrapping item through the object's user field; bare objects have no item
    // to find.
    CMaterialObject* materialItem = CMaterialObject::FromUser(withItem->user);
    CPixelmapObject* mapItem = CPixelmapObject::FromUser(mapWithItem->user);
    CPixelmapObject* tableItem = CPixelmapObject::FromUser(tableWithItem->user);
    ASSERT_NE(materialItem, nullptr);
    ASSERT_NE(mapItem, nullptr);

    struct Case
    {
        const char* name;
        RegistryKind kind;
        void* object;
        const char* text;
        const char* shown;
        int hint; // 0: none
        HintObject hintObject;
    };
    // The cases share objects and run in order: steel's identifier is cleared first, then renamed
    // "gold". Wrapped materials and wrapped pixelmaps each get their own hint number, and
    // everything else gets none.
    const Case kCases[] = {
        {"empty material text clears", RegistryKind::Materials, withItem, "", "(NO IDENTIFIER)",
         115, materialItem},
        {"material renamed", RegistryKind::Materials, withItem, "gold", "gold", 115, materialItem},
        {"material without item", RegistryKind::Materials, bare, "tin", "tin", 0, {}},
        {"map with item", RegistryKind::Maps, mapWithItem, "tarmac.pix", "tarmac.pix", 247,
         mapItem},
        {"map without item", RegistryKind::Maps, bareMap, "", "(NO IDENTIFIER)", 0, {}},
        {"shade table with item", RegistryKind::Tables, tableWithItem, "dark.tab", "dark.tab", 247,
         tableItem},
        {"model", RegistryKind::Models, model, "body.dat", "body.dat", 0, {}},
        {"actor", RegistryKind::Actors, actor, "", "(NO IDENTIFIER)", 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the hints checked below come from this call alone.
        recorder.Clear();
        EXPECT_EQ(SetRegistryIdentifier(c.kind, c.object, c.text, doc.get()), c.shown);
        const char* identifier = RegistryObjectIdentifier(c.kind, c.object);
        // Empty text removes the identifier entirely instead of storing an empty string, while the
        // returned display text becomes "(NO IDENTIFIER)".
        if (*c.text == 0) {
            EXPECT_EQ(identifier, nullptr);
        } else {
            ASSERT_NE(identifier, nullptr);
            EXPECT_STREQ(identifier, c.text);
            EXPECT_EQ(TsResIsChild(c.object, const_cast<char*>(identifier)), 1)
                << "the new identifier belongs to the object";
        }
        if (c.hint == 0) {
            EXPECT_TRUE(recorder.hints.empty());
        } else {
            ASSERT_EQ(recorder.hints.size(), 1u);
            EXPECT_EQ(int(recorder.hints[0].hint), c.hint);
            EXPECT_EQ(recorder.hints[0].object, c.hintObject);
        }
    }
}

TEST_F(RegistryBrowserTest, SetLeavesStringsTheObjectDoesNotOwn)
{
    // A constant identifier (as the engine's default material has) is replaced, never freed.
    static char constant[] = "CONSTANT";
    ts_model* model = Model(nullptr, 0, 0);
    model->identifier = constant;
    // With a null document the rename still happens; there is simply nobody to notify.
    EXPECT_EQ(SetRegistryIdentifier(RegistryKind::Models, model, "mine", nullptr), "mine");
    EXPECT_STREQ(constant, "CONSTANT");
    // A null object returns empty text and sends no hint, even when a document is given.
    EXPECT_EQ(SetRegistryIdentifier(RegistryKind::Models, nullptr, "x", doc.get()), "");
    EXPECT_TRUE(recorder.hints.empty());
}

TEST_F(RegistryBrowserTest, StatsCountTheRegistriesAndModelGeometry)
{
    // Figures are compared as differences, because the document fixture registers objects of its
    // own.
    const RegistryStats before = CountRegistries(nullptr);
    Model("a", 3, 1);
    Model("b", 8, 12);
    Material("m", false);
    Map("t", false);
    Table("s", false);
    Table("u", false);
    const RegistryStats after = CountRegistries(doc->GetWorldActor());
    EXPECT_EQ(after.modelCount - before.modelCount, 2u);
    EXPECT_EQ(after.materialCount - before.materialCount, 1u);
    EXPECT_EQ(after.pixelmapCount - before.pixelmapCount, 1u);
    EXPECT_EQ(after.tableCount - before.tableCount, 2u);
    // Faces 1 + 12 = 13 and vertices 3 + 8 = 11, both counted from the new models' geometry.
    EXPECT_EQ(after.faceCount - before.faceCount, 13u);
    EXPECT_EQ(after.vertexCount - before.vertexCount, 11u);
    EXPECT_GE(after.actorCount, 1u);
    // Both memory figures stay zero even with models registered.
    EXPECT_EQ(after.modelMemory, 0u);
    EXPECT_EQ(after.preparationMemory, 0u);
}
