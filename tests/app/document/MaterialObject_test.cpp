// Material items: the game values carried inside a material (a table of stores and extracts, and
// the bit pattern through text and binary material files), loading files of 0, 1 and 3
// materials, saves with the render engine's own shade table left out, names, the registry,
// thumbnails and the archive form.
#include "app/document/MaterialObject.h"

#include "DocumentEngineFixture.h"
#include "ImageFixtures.h"

#include "app/document/Archive.h"
#include "app/document/PixelmapObject.h"
#include "app/document/ScreenDepth.h"
#include "app/glue/RegistryQueries.h"
#include "drivers/memdev.h"
#include "drivers/softrend.h"
#include "support/FifoWatchdog.h"
#include "support/TempDir.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

// Tests how a material item wraps an engine material. Two game values are packed into the first
// word of the map transform and taken back out. Loads make one material a leaf and several a
// registered folder. Folder saves drop the internal shade table in the file only. Names, registry
// membership, picking, thumbnails and the archive form are covered too. Tests hand heap items to
// Own so TearDown deletes their trees, then clears the extras access hook before the base
// fixture's teardown runs.
class MaterialObjectTest : public DocumentEngineTest
{
protected:
    // Frees every owned tree first, then clears the extras hook so no later test starts with it
    // installed, and only then runs the base teardown.
    void TearDown() override
    {
        for (CMaterialObject* item : m_items)
            CMaterialObject::DeleteTree(item);
        SetMaterialExtrasAccess(nullptr);
        DocumentEngineTest::TearDown();
    }
    // Records a heap item for TearDown and hands it back, so a test can write Own(new ...) inline;
    // children added to an owned folder are not passed here.
    CMaterialObject* Own(CMaterialObject* item)
    {
        m_items.push_back(item);
        return item;
    }
    // Writes a material file of materials named names; true when all were written.
    static bool WriteMaterials(const std::string& path, const std::vector<const char*>& names)
    {
        std::vector<ts_material*> materials;
        for (const char* name : names)
            materials.push_back(TsMaterialAllocate(name));
        // Each name gets its own allocated material; all are freed after the save whether or not
        // it succeeded, and success means the saved count equals the number of names.
        const uint32_t written =
            TsMaterialSaveMany(path.c_str(), materials.data(), uint16_t(materials.size()));
        for (ts_material* m : materials)
            TsMaterialFree(m);
        return written == names.size();
    }
    // Copies the raw bits of the transform's first element rather than reading it as a float, so a
    // packed integer such as 0x307 is seen exactly as stored even though, as a float, it is
    // subnormal.
    static uint32_t FirstWord(const ts_material* m)
    {
        uint32_t word;
        std::memcpy(&word, &m->map_transform.m[0][0], sizeof word);
        return word;
    }
    // Compares exactly: a reset writes exact 1 and 0 into all six elements of the 2x3 matrix, and
    // any other value in any place fails the check.
    static bool IsIdentity(const ts_matrix23& m)
    {
        return m.m[0][0] == 1 && m.m[0][1] == 0 && m.m[1][0] == 0 && m.m[1][1] == 1 &&
               m.m[2][0] == 0 && m.m[2][1] == 0;
    }

    // Scratch folder for the files each test writes.
    TempDir dir;

private:
    // Items owned by the fixture, deleted in insertion order by TearDown.
    std::vector<CMaterialObject*> m_items;
};

} // namespace

TEST_F(MaterialObjectTest, StoreAndExtractGameValues)
{
    // One packing case: the two bytes stored, the first transform word the store must leave, and
    // the second byte as extract hands it back.
    struct Case
    {
        uint8_t first;
        uint8_t second;
        uint32_t word;      // stored
        uint8_t backSecond; // extracted
    };
    // Traced with the first case: first 7 in the low byte and second 3 shifted up eight bits gives
    // 0x307. The word keeps all of second (0x1F gives 0x1FFF), but extract returns only its low
    // four bits, so 0x1F comes back as 0xF and 0xF0 as 0.
    static const Case kCases[] = {
        {7, 3, 0x307, 3},         {23, 15, 0xF17, 15}, {0, 0, 0x000, 0},
        {255, 0x1F, 0x1FFF, 0xF}, // only four bits of the second value come back
        {1, 0xF0, 0xF001, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << "," << int(c.second));
        ts_material* m = TsMaterialAllocate("m");
        // A non-identity element set before the store shows that extract resets the whole
        // transform, not only the packed first word.
        m->map_transform.m[1][1] = 5.0f;
        // The store returns the material it was given and marks it with kMaterialExtrasMark.
        EXPECT_EQ(StoreMaterialExtras(m, c.first, c.second), m);
        EXPECT_TRUE(m->flags & kMaterialExtrasMark);
        EXPECT_EQ(FirstWord(m), c.word);
        // Both outputs start at 99 so a value extract failed to write would show up.
        uint8_t first = 99, second = 99;
        // Extract returns 1 for a marked material and clears the mark along with the packed word.
        EXPECT_EQ(ExtractMaterialExtras(m, &first, &second), 1);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.backSecond);
        EXPECT_FALSE(m->flags & kMaterialExtrasMark);
        EXPECT_TRUE(IsIdentity(m->map_transform)) << "the whole map transform is reset";
        TsMaterialFree(m);
    }

    // A material that never had extras stored: extract returns 0, leaves the first output and the
    // transform untouched, and accepts a null pointer for the second value.
    ts_material* plain = TsMaterialAllocate("plain");
    plain->map_transform.m[2][0] = 3.0f;
    uint8_t first = 42;
    EXPECT_EQ(ExtractMaterialExtras(plain, &first, nullptr), 0);
    EXPECT_EQ(first, 42);
    EXPECT_EQ(plain->map_transform.m[2][0], 3.0f);
    TsMaterialFree(plain);
}

// The word 0x307 is a subnormal float: it must come back bit for bit from both file forms.
TEST_F(MaterialObjectTest, GameValuesSurviveTextAndBinaryMaterialFiles)
{
    // Installed once for the whole loop; TearDown removes it with
    // SetMaterialExtrasAccess(nullptr).
    InstallMaterialExtrasAccess();
    // Both write modes are run; the previous mode is put back straight after each save so later
    // saves and other tests keep their mode.
    for (int mode : {TS_FS_MODE_BINARY, TS_FS_MODE_TEXT}) {
        SCOPED_TRACE(mode == TS_FS_MODE_TEXT ? "text" : "binary");
        CMaterialObject* item = Own(new CMaterialObject("gravel"));
        // 0x307 is first 7 and second 3 packed as in the store test.
        item->SetGameData(0x307);
        // No game data but a non-identity transform element, to show that an unmarked material's
        // transform reaches the file and comes back as it was.
        CMaterialObject* none = Own(new CMaterialObject("plain"));
        none->GetMaterial()->map_transform.m[2][1] = 0.25f;
        ts_material* both[2] = {item->GetMaterial(), none->GetMaterial()};
        const std::string path = (dir / (mode == TS_FS_MODE_TEXT ? "t.mat" : "b.mat")).string();
        const int previous = TsWriteModeSet(mode);
        EXPECT_EQ(SaveMaterialFile(path.c_str(), both, 2), 2u);
        TsWriteModeSet(previous);
        // The live materials are as they were.
        EXPECT_FALSE(item->GetMaterial()->flags & kMaterialExtrasMark);
        EXPECT_EQ(none->GetMaterial()->map_transform.m[2][1], 0.25f);

        // Not passed to Own: deleted by hand below so FromUser can be checked on the freed
        // address.
        CMaterialObject* back = new CMaterialObject;
        // Two materials in one file load as a folder whose children keep the file's order.
        ASSERT_EQ(back->LoadFile(path.c_str()), 1);
        ASSERT_EQ(back->GetChildren().size(), 2u);
        EXPECT_EQ(back->GetChildren()[0]->GetGameData(), 0x307u);
        EXPECT_EQ(back->GetChildren()[1]->GetGameData(), 0u);
        EXPECT_TRUE(IsIdentity(back->GetChildren()[0]->GetMaterial()->map_transform));
        EXPECT_EQ(back->GetChildren()[1]->GetMaterial()->map_transform.m[2][1], 0.25f);
        CMaterialObject::DeleteTree(back);
        // Once the tree is deleted, its address no longer leads to an item.
        EXPECT_EQ(CMaterialObject::FromUser(back), nullptr);
    }
}

TEST_F(MaterialObjectTest, FilesOfNoneOneAndThreeMaterials)
{
    const std::string one = (dir / "one.mat").string();
    // The dotted folder name checks that the folder item is named after the file's stem, three,
    // not anything in the folder part.
    const std::string three = (dir / "sub.d" / "three.mat").string();
    std::filesystem::create_directories(dir / "sub.d");
    ASSERT_TRUE(WriteMaterials(one, {"alone"}));
    ASSERT_TRUE(WriteMaterials(three, {"a", "b", "c"}));
    // A zero-length file is a failed load, just like a missing one.
    dir.Write("empty.mat", "");

    CMaterialObject* leaf = Own(new CMaterialObject);
    // One material loads as a standalone leaf, named from the material, that stays out of the
    // registry until Register is called.
    ASSERT_EQ(leaf->LoadFile(one.c_str()), 1);
    EXPECT_FALSE(leaf->IsFolder());
    EXPECT_TRUE(leaf->IsStandalone());
    EXPECT_FALSE(leaf->IsRegistered());
    EXPECT_FALSE(IsMaterialRegistered(leaf->GetMaterial()));
    EXPECT_STREQ(leaf->GetName(), "alone");
    EXPECT_STREQ(leaf->GetFileName(), one.c_str());
    // The material's user field leads back to the item that wraps it.
    EXPECT_EQ(CMaterialObject::FromUser(leaf->GetMaterial()->user), leaf);
    leaf->Register();
    EXPECT_TRUE(IsMaterialRegistered(leaf->GetMaterial()));

    CMaterialObject* folder = Own(new CMaterialObject);
    // Three materials load as a folder named after the file stem; each child is registered on load
    // and is not standalone.
    ASSERT_EQ(folder->LoadFile(three.c_str()), 1);
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_STREQ(folder->GetName(), "three");
    ASSERT_EQ(folder->GetChildren().size(), 3u);
    const char* names[] = {"a", "b", "c"};
    for (size_t i = 0; i < 3; ++i) {
        CMaterialObject* child = folder->GetChildren()[i];
        EXPECT_STREQ(child->GetName(), names[i]);
        EXPECT_FALSE(child->IsStandalone());
        EXPECT_TRUE(child->IsRegistered());
        EXPECT_TRUE(IsMaterialRegistered(child->GetMaterial()));
        // Each child is found from the folder by its exact name.
        EXPECT_EQ(folder->FindByName(names[i]), child);
    }
    EXPECT_EQ(folder->FindByName("three"), folder);
    EXPECT_EQ(folder->FindByName("A"), nullptr) << "names compare exactly";

    // Each failed load adds exactly one warning quoting the path and leaves the item with no
    // material, folder state or file name.
    for (const char* bad : {"empty.mat", "missing.mat"}) {
        SCOPED_TRACE(bad);
        CMaterialObject* item = Own(new CMaterialObject);
        const std::string path = (dir / bad).string();
        const size_t warned = Warnings().size();
        EXPECT_EQ(item->LoadFile(path.c_str()), 0);
        ASSERT_EQ(Warnings().size(), warned + 1);
        EXPECT_EQ(Warnings().back(), "Warning: Error loading '" + path + "'");
        EXPECT_EQ(item->GetMaterial(), nullptr);
        EXPECT_FALSE(item->IsFolder());
        EXPECT_EQ(item->GetFileName(), nullptr);
    }

    // A fifo or a folder is refused unread and named; nothing waits on the fifo.
    const std::string fifo = (dir / "fifo.mat").string();
    const std::string folderPath = (dir / "folder.mat").string();
    std::string why;
    // MakeFifo fills why when it cannot make the fifo, so the reason shows in the failure.
    ASSERT_TRUE(MakeFifo(fifo, &why)) << why;
    std::filesystem::create_directory(folderPath);
    // Built before the loads so it covers both of them; checked once after the loop.
    FifoWatchdog watchdog({fifo});
    for (const std::string& path : {fifo, folderPath}) {
        SCOPED_TRACE(path);
        CMaterialObject* item = Own(new CMaterialObject);
        EXPECT_EQ(item->LoadFile(path.c_str()), 0);
        // These refusals add a second warning line naming the path as not a regular file, which
        // the empty and missing cases above do not.
        EXPECT_EQ(Warnings().back(),
                  "Warning: Error loading '" + path + "'\n" + path + " is not a regular file.");
        EXPECT_EQ(item->GetMaterial(), nullptr);
    }
    EXPECT_FALSE(watchdog.Released()) << "the load waited on the fifo";
}

TEST_F(MaterialObjectTest, AFolderSaveLeavesOutTheInternalShadeTableAndPutsItBack)
{
    // One table named kInternalShadeTableName, reachable only through queries.shadeTable, and one
    // ordinary table added to the table registry.
    ts_pixelmap* internal = TinyIndexedPixelmap(kInternalShadeTableName);
    ts_pixelmap* own = TinyIndexedPixelmap("own.tab");
    TsTableAdd(own);
    queries.shadeTable = internal;
    CMaterialObject* folder = Own(new CMaterialObject);
    folder->MakeFolder();
    folder->SetName("five");
    for (int i = 0; i < 5; ++i) {
        CMaterialObject* child = new CMaterialObject(("m" + std::to_string(i)).c_str());
        // Children 1 and 3 use the internal table; children 0, 2 and 4 use the ordinary one.
        child->GetMaterial()->index_shade = (i == 1 || i == 3) ? internal : own;
        folder->AddChild(child, 1);
    }
    const std::string path = (dir / "five.mat").string();
    // A successful save records the path, and every child still points at its own table in memory
    // afterwards.
    EXPECT_EQ(folder->SaveAs(path.c_str()), 1);
    EXPECT_STREQ(folder->GetFileName(), path.c_str());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(folder->GetChildren()[size_t(i)]->GetShadeTable(),
                  (i == 1 || i == 3) ? internal : own);

    ts_material* back[5] = {};
    ASSERT_EQ(TsMaterialLoadMany(path.c_str(), back, 5), 5u);
    for (int i = 0; i < 5; ++i) {
        // In the file the internal table is left out, so children 1 and 3 load with a null
        // index_shade while the other three come back with own, which is still registered.
        EXPECT_EQ(back[i]->index_shade, (i == 1 || i == 3) ? nullptr : own) << i;
        TsMaterialFree(back[i]);
    }

    // A save that cannot be written keeps the old path.
    const std::string unwritable = (dir / "no-such-folder" / "x.mat").string();
    // A failed SaveAs returns 0 and keeps the earlier path; a null path also returns 0, as does
    // Save on an item that has no material.
    EXPECT_EQ(folder->SaveAs(unwritable.c_str()), 0);
    EXPECT_STREQ(folder->GetFileName(), path.c_str());
    EXPECT_EQ(folder->SaveAs(nullptr), 0);
    CMaterialObject* empty = Own(new CMaterialObject);
    EXPECT_EQ(empty->Save(), 0);
    // Cleanup: the query hook first, then the registry entry is removed before that pixelmap is
    // freed.
    queries.shadeTable = nullptr;
    TsTableRemove(own);
    TsPixelmapFree(own);
    TsPixelmapFree(internal);
}

TEST_F(MaterialObjectTest, NamesRegistryAndProperties)
{
    CMaterialObject* leaf = Own(new CMaterialObject("steel"));
    // An item made from a name carries kMaterialFromNameFlag.
    EXPECT_TRUE(leaf->GetFlags() & kMaterialFromNameFlag);
    leaf->SetName("iron");
    // Renaming a leaf rewrites the material's own identifier; a null name is ignored and the old
    // one stays.
    EXPECT_STREQ(leaf->GetMaterial()->identifier, "iron");
    leaf->SetName(nullptr);
    EXPECT_STREQ(leaf->GetName(), "iron");

    CMaterialObject* folder = Own(new CMaterialObject);
    folder->MakeFolder();
    folder->SetName("metals");
    EXPECT_STREQ(folder->GetName(), "metals");
    CMaterialObject* child = new CMaterialObject("copper");
    // A child added to an unregistered folder stays out of the registry until the folder's
    // Register call registers it.
    folder->AddChild(child, 0);
    EXPECT_FALSE(IsMaterialRegistered(child->GetMaterial()));
    folder->Register();
    EXPECT_TRUE(IsMaterialRegistered(child->GetMaterial()));
    folder->SetName("alloys");
    EXPECT_STREQ(child->GetName(), "copper") << "a folder's rename leaves its materials alone";
    EXPECT_EQ(folder->FindItem(child), child);
    // RemoveChild returns 1 and unregisters the child, and 0 for an item no longer in the folder;
    // the removed child is then the caller's to delete.
    EXPECT_EQ(folder->RemoveChild(child), 1);
    EXPECT_FALSE(IsMaterialRegistered(child->GetMaterial()));
    EXPECT_EQ(folder->RemoveChild(child), 0);
    delete child;

    leaf->SetColour(0x123456);
    EXPECT_EQ(leaf->GetColour(), 0x123456u);
    leaf->SetFlags(0x4);
    EXPECT_EQ(leaf->GetFlags(), 0x4u);
    // Setting a colour map points the material at the object's pixelmap and remembers the object;
    // a folder object is ignored, and null clears the remembered object.
    CPixelmapObject map(TinyIndexedPixelmap("rust"), kPixelmapKindTexture);
    leaf->SetColourMap(&map);
    EXPECT_EQ(leaf->GetMaterial()->colour_map, map.GetPixelmap());
    EXPECT_EQ(leaf->GetColourMapObject(), &map);
    CPixelmapObject mapFolder(kPixelmapKindTexture);
    mapFolder.MakeFolder();
    leaf->SetColourMap(&mapFolder);
    EXPECT_EQ(leaf->GetMaterial()->colour_map, map.GetPixelmap()) << "a folder is ignored";
    leaf->SetColourMap(nullptr);
    EXPECT_EQ(leaf->GetColourMapObject(), nullptr);

    // An item with no material: flags read 0, the name is null, and SetColour is dropped so
    // GetColour stays 0.
    CMaterialObject empty;
    EXPECT_EQ(empty.GetFlags(), 0u);
    EXPECT_EQ(empty.GetName(), nullptr);
    empty.SetColour(1);
    EXPECT_EQ(empty.GetColour(), 0u);
}

TEST_F(MaterialObjectTest, TheSelectableMarkDecidesWhatPickingHits)
{
    CMaterialObject* item = Own(new CMaterialObject("glass"));
    // A new item is selectable.
    EXPECT_EQ(item->GetSelectable(), 1);
    // Installs the picking query into the glue state; it is then asked directly about materials.
    InstallMaterialSelectableQuery();
    const auto selectable = TheGlueState().materialSelectable;
    ASSERT_NE(selectable, nullptr);
    EXPECT_EQ(selectable(item->GetMaterial()), 1);
    item->SetSelectable(0);
    EXPECT_EQ(selectable(item->GetMaterial()), 0);
    // Any non-zero value is kept as 1.
    item->SetSelectable(5);
    EXPECT_EQ(item->GetSelectable(), 1);
    ts_material* loose = TsMaterialAllocate("loose");
    EXPECT_EQ(selectable(loose), 1) << "a material no item wraps";
    TsMaterialFree(loose);
}

TEST_F(MaterialObjectTest, MaterialsFromPixelmapItems)
{
    const std::string path = (dir / "walls.pix").string();
    ASSERT_TRUE(WriteEnginePixelmaps(path, {"brick", "stone.old"}));
    // Heap tree freed through DeleteTree by the unique_ptr when the test body ends.
    CPixelmapObject& pixelmaps = *new CPixelmapObject(kPixelmapKindTexture);
    std::unique_ptr<CPixelmapObject, void (*)(CPixelmapObject*)> owner(&pixelmaps,
                                                                       CPixelmapObject::DeleteTree);
    ASSERT_EQ(pixelmaps.LoadFile(kPixelmapFilePix, path.c_str()), 1);
    // A pixelmap folder gives a material folder named after the pixelmap file with the extension
    // replaced by .MAT. Each child takes its pixelmap's name without the dotted part (stone.old
    // becomes stone), uses that pixelmap as colour map, and is registered.
    CMaterialObject* folder = Own(new CMaterialObject(&pixelmaps));
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_STREQ(folder->GetName(), (dir / "walls.MAT").string().c_str());
    EXPECT_STREQ(folder->GetFileName(), (dir / "walls.MAT").string().c_str());
    ASSERT_EQ(folder->GetChildren().size(), 2u);
    EXPECT_STREQ(folder->GetChildren()[0]->GetName(), "brick");
    EXPECT_STREQ(folder->GetChildren()[1]->GetName(), "stone");
    EXPECT_EQ(folder->GetChildren()[1]->GetMaterial()->colour_map,
              pixelmaps.GetChildren()[1]->GetPixelmap());
    EXPECT_TRUE(folder->GetChildren()[0]->IsRegistered());

    // An item made in the editor has no file: nor has its material.
    CPixelmapObject made("canvas", kPixelmapKindTexture);
    CMaterialObject* leaf = Own(new CMaterialObject(&made));
    EXPECT_STREQ(leaf->GetName(), "canvas");
    EXPECT_EQ(leaf->GetFileName(), nullptr);
    EXPECT_FALSE(leaf->IsRegistered());
    CPixelmapObject nameless(kPixelmapKindTexture);
    // A pixelmap with no name gives a material named NO_IDENTIFIER.
    EXPECT_STREQ(Own(new CMaterialObject(&nameless))->GetName(), "NO_IDENTIFIER");
}

TEST_F(MaterialObjectTest, ArchiveFormRoundTrips)
{
    CMaterialObject root;
    root.MakeFolder();
    root.SetContainer(1);
    CMaterialObject* a = new CMaterialObject("a");
    // Not standalone and saved to a.mat so the archive has a file name to carry; the save's result
    // is not checked.
    a->SetStandalone(0);
    (void)a->SaveAs((dir / "a.mat").string().c_str());
    CMaterialObject* folder = new CMaterialObject;
    folder->MakeFolder();
    root.AddChild(a, 0);
    root.AddChild(folder, 0);
    // The stored form keeps, per child, whether it is a folder, whether it is standalone and its
    // file name, but not the material.
    Archive out = Archive::ForStoring();
    root.Serialize(out);
    ASSERT_FALSE(out.Failed());

    CMaterialObject* back = Own(new CMaterialObject);
    back->SetContainer(1);
    Archive in = Archive::ForLoading(out.Bytes());
    back->Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.Error();
    ASSERT_EQ(back->GetChildren().size(), 2u);
    EXPECT_FALSE(back->GetChildren()[0]->IsFolder());
    EXPECT_FALSE(back->GetChildren()[0]->IsStandalone());
    EXPECT_STREQ(back->GetChildren()[0]->GetFileName(), (dir / "a.mat").string().c_str());
    EXPECT_EQ(back->GetChildren()[0]->GetMaterial(), nullptr) << "the material is not stored";
    EXPECT_TRUE(back->GetChildren()[1]->IsFolder());
    EXPECT_EQ(back->GetChildren()[1]->GetFileName(), nullptr);

    // Cut at every byte: a clean failure and nothing half made that leaks.
    const std::vector<uint8_t>& whole = out.Bytes();
    // Every shorter prefix must fail; whatever each partial load built is detached and deleted by
    // hand, since these stack roots are not passed to Own.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        CMaterialObject partial;
        partial.SetContainer(1);
        Archive cutIn = Archive::ForLoading(whole.data(), cut);
        partial.Serialize(cutIn);
        EXPECT_TRUE(cutIn.Failed());
        std::vector<CMaterialObject*> children = partial.GetChildren();
        for (CMaterialObject* child : children) {
            partial.RemoveChild(child);
            delete child;
        }
    }
    // A count no archive of its size could hold.
    Archive hostile = Archive::ForLoading(ByteBuilder().U32le(0x7FFFFFFF).Data(), 4);
    CMaterialObject partial;
    partial.SetContainer(1);
    partial.Serialize(hostile);
    EXPECT_TRUE(hostile.Failed());
    EXPECT_TRUE(partial.GetChildren().empty());
    // root lives on the stack, so its heap children are detached and deleted here.
    std::vector<CMaterialObject*> children = root.GetChildren();
    for (CMaterialObject* child : children) {
        root.RemoveChild(child);
        delete child;
    }
}

// Thumbnails: from the texture when the material has one, else a rendered swatch; at the screen
// depth recorded when the item was made; none (and tried again later) while nothing can render.
TEST_F(MaterialObjectTest, Thumbnails)
{
    // Set before any item exists; every thumbnail below is 16 bits deep.
    SetScreenColourDepth(16);
    CPixelmapObject map(TinyIndexedPixelmap("rust", 8, 8), kPixelmapKindTexture);
    // An indexed texture with a 256-entry palette lets a thumbnail be made from the texture
    // without a renderer.
    ts_pixelmap* palette = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, nullptr, 0);
    map.GetPixelmap()->map = palette;
    CMaterialObject* textured = Own(new CMaterialObject("textured"));
    textured->SetColourMap(&map);
    // The large thumbnail is 60 by 60 and the small one 20 wide; the large one is built once and
    // the same image is returned after that.
    const BitmapImage* large = textured->GetLargeThumbnail();
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->width, 60);
    EXPECT_EQ(large->height, 60);
    EXPECT_EQ(large->bits, 16);
    EXPECT_EQ(textured->GetLargeThumbnail(), large) << "kept";
    ASSERT_NE(textured->GetSmallThumbnail(), nullptr);
    EXPECT_EQ(textured->GetSmallThumbnail()->width, 20);

    CMaterialObject* plain = Own(new CMaterialObject("plain"));
    // With no device or renderer yet, the plain material gets no thumbnail and RebuildThumbnails
    // reports 0.
    EXPECT_EQ(plain->GetLargeThumbnail(), nullptr) << "no renderer yet";
    EXPECT_EQ(plain->RebuildThumbnails(), 0);

    // A memory device and the soft renderer are registered, a 64 by 64, 16-bit memory screen and a
    // z-buffer are opened, and the registered material then renders a swatch; all of it is torn
    // down at the end.
    ASSERT_EQ(MemoryDeviceRegister(), uint32_t(TS_RESULT_OK));
    ASSERT_EQ(SoftRendererRegister(), uint32_t(TS_RESULT_OK));
    ts_pixelmap* screen = nullptr;
    ASSERT_EQ(TsDevBegin(&screen, "MEMORY,w=64,h=64,b=16"), uint32_t(TS_RESULT_OK));
    TsZbBegin();
    plain->Register();
    const BitmapImage* swatch = plain->GetLargeThumbnail();
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->bits, 16);
    EXPECT_EQ(plain->RebuildThumbnails(), 1);
    TsZbEnd();
    TsPixelmapFree(screen);
    TsImageBuiltinRemove("softrend");
    TsImageBuiltinRemove("MEMORY");
}

TEST_F(MaterialObjectTest, ReloadingTexturesDrawsWithTheNewPixelmap)
{
    const std::string path = (dir / "rust.pix").string();
    ASSERT_TRUE(WriteEnginePixelmaps(path, {"rust"}));
    auto* map = new CPixelmapObject(kPixelmapKindTexture);
    std::unique_ptr<CPixelmapObject, void (*)(CPixelmapObject*)> owner(map,
                                                                       CPixelmapObject::DeleteTree);
    ASSERT_EQ(map->LoadFile(kPixelmapFilePix, path.c_str()), 1);
    CMaterialObject* leaf = Own(new CMaterialObject("rusty"));
    leaf->SetColourMap(map);
    leaf->Register();
    // The old pointer is kept to check it was replaced and is freed by the test at the end.
    ts_pixelmap* before = map->GetPixelmap();
    // Reloading rereads the colour map's file, gives the pixelmap item a new pixelmap and points
    // the material at it.
    EXPECT_EQ(leaf->ReloadTextures(0), 1);
    EXPECT_NE(map->GetPixelmap(), before);
    EXPECT_EQ(leaf->GetMaterial()->colour_map, map->GetPixelmap());

    CMaterialObject* folder = Own(new CMaterialObject);
    folder->MakeFolder();
    // An empty folder and a material without a texture both report success.
    EXPECT_EQ(folder->ReloadTextures(1), 1);
    CMaterialObject* plain = Own(new CMaterialObject("plain"));
    EXPECT_EQ(plain->ReloadTextures(0), 1) << "nothing to reload";
    std::filesystem::remove(path);
    // With the file removed the reload fails and returns 0.
    EXPECT_EQ(leaf->ReloadTextures(0), 0) << "the file is gone";
    leaf->SetColourMap(nullptr);
    TsPixelmapFree(before);
}
