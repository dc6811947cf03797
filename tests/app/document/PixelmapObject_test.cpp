// Pixelmap items: every file type from tiny fixtures into the registry of the item's kind, folders
// from files of several pixelmaps, names from file names, reloads, and saves that never write the
// engine's format over an image of another format.
#include "app/document/PixelmapObject.h"

#include "DocumentEngineFixture.h"
#include "ImageFixtures.h"
#include "app/glue/RegistryQueries.h"

#include "support/FifoWatchdog.h"
#include "support/TempDir.h"

#include <filesystem>
#include <unistd.h>

namespace {

// Tests pixelmap items across every importer. Each load must land the pixelmap in the registry of
// the item's kind and no other. A file of several pixelmaps makes a folder, and an unnamed
// pixelmap takes its file's name. Failed loads leave the item untouched, and reloads swap the
// registered pixelmap. Saving an image of another format writes a new .pix beside it. The fixture
// deletes owned items as trees before the base teardown, and CurrentFolder switches the process's
// current folder for relative paths and switches back when it goes out of scope.
class PixelmapObjectTest : public DocumentEngineTest
{
protected:
    void TearDown() override
    {
        for (CPixelmapObject* item : m_items)
            CPixelmapObject::DeleteTree(item);
        DocumentEngineTest::TearDown();
    }
    // Records a heap item for TearDown and hands it back, so tests can write Own(new ...) inline.
    CPixelmapObject* Own(CPixelmapObject* item)
    {
        m_items.push_back(item);
        return item;
    }
    // Whether the pixelmap is in the registry of the kind (found by pointer: names of imported
    // images are paths, which a registry pattern cannot spell).
    static bool Registered(int kind, const ts_pixelmap* pm)
    {
        // The texture kind is checked in the map registry; every other kind is checked in the
        // table registry.
        return kind == kPixelmapKindTexture ? IsMapRegistered(pm) : IsTableRegistered(pm);
    }

    // Scratch folder for each test's files.
    TempDir dir;

private:
    // Items deleted as trees in TearDown.
    std::vector<CPixelmapObject*> m_items;
};

// Changes the current folder for the life of the object.
class CurrentFolder
{
public:
    explicit CurrentFolder(const std::filesystem::path& folder)
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

} // namespace

TEST_F(PixelmapObjectTest, EveryFileTypeLoadsIntoTheRegistryOfTheKind)
{
    ASSERT_TRUE(WriteEnginePixelmaps((dir / "one.pix").string(), {"one"}));
    ASSERT_TRUE(WriteEnginePixelmaps((dir / "first.pix").string(), {"first", "second"}));
    dir.Write("wall.tga", TinyTga(3, 2));
    dir.Write("brick.gif", TinyGif(3, 2));
    dir.Write("stone.bmp", TinyBmp(3, 2));
    dir.Write("tile.iff", TinyIff(4, 2));
    std::filesystem::create_directories(dir / "tiffrgb");
    ASSERT_TRUE(WriteTinyTiff((dir / "tiffrgb" / "grass.tif").string()));
    ASSERT_TRUE(WriteTinyTiff((dir / "tiffrgb" / "sand.tif").string()));
    // From here the converted case's bare name and any relative path resolve against the temp
    // folder.
    CurrentFolder here(dir.Path());

    struct Case
    {
        int type;
        const char* file;
        int kind;
    };
    // Blend and shade kinds belong to the table registry and the texture kind to the map registry,
    // so the cases reach both.
    const Case kCases[] = {
        {kPixelmapFilePix, "one.pix", kPixelmapKindTexture},
        {kPixelmapFileTga, "wall.tga", kPixelmapKindTexture},
        {kPixelmapFileGif, "brick.gif", kPixelmapKindBlendTable},
        {kPixelmapFileBmp, "stone.bmp", kPixelmapKindTexture},
        {kPixelmapFileIff, "tile.iff", kPixelmapKindShadeTable},
        {kPixelmapFileTable, "first.pix", kPixelmapKindShadeTable},
        {kPixelmapFileTif, "tiffrgb/grass.tif", kPixelmapKindTexture},
        {kPixelmapFileConverted, "sand", kPixelmapKindTexture},
        {42, "one.pix", kPixelmapKindTexture}, // no such type: nothing loads
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        CPixelmapObject* item = Own(new CPixelmapObject(c.kind));
        // Every case but the converted one is given a full path.
        const std::string path =
            c.type == kPixelmapFileConverted ? c.file : (dir / c.file).string();
        // An unknown type returns 0 and leaves the item with no pixelmap.
        if (c.type == 42) {
            EXPECT_EQ(item->LoadFile(c.type, path.c_str()), 0);
            EXPECT_EQ(item->GetPixelmap(), nullptr);
            continue;
        }
        ASSERT_EQ(item->LoadFile(c.type, path.c_str()), 1);
        ASSERT_NE(item->GetPixelmap(), nullptr);
        EXPECT_FALSE(item->IsFolder());
        EXPECT_TRUE(item->IsRegistered());
        EXPECT_EQ(item->GetFileType(), c.type);
        // The file name is kept exactly as passed.
        EXPECT_STREQ(item->GetFileName(), path.c_str());
        ASSERT_NE(item->GetName(), nullptr);
        EXPECT_TRUE(Registered(c.kind, item->GetPixelmap()));
        const int other =
            c.kind == kPixelmapKindTexture ? kPixelmapKindShadeTable : kPixelmapKindTexture;
        EXPECT_FALSE(Registered(other, item->GetPixelmap())) << "only its kind's registry";
        // The pixelmap's user field leads back to its item.
        EXPECT_EQ(CPixelmapObject::FromUser(item->GetPixelmap()->user), item);
    }
}

TEST_F(PixelmapObjectTest, AFileOfSeveralPixelmapsMakesAFolder)
{
    const std::string three = (dir / "three.pix").string();
    ASSERT_TRUE(WriteEnginePixelmaps(three, {"red", "green", "blue"}));
    CPixelmapObject* folder = Own(new CPixelmapObject(kPixelmapKindTexture));
    // Three pixelmaps in one file make a folder named by the full path with no pixelmap of its
    // own; each child is registered under its own name.
    ASSERT_EQ(folder->LoadFile(kPixelmapFilePix, three.c_str()), 1);
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_STREQ(folder->GetName(), three.c_str());
    EXPECT_EQ(folder->GetPixelmap(), nullptr);
    ASSERT_EQ(folder->GetChildren().size(), 3u);
    const char* names[] = {"red", "green", "blue"};
    for (size_t i = 0; i < 3; ++i) {
        CPixelmapObject* child = folder->GetChildren()[i];
        EXPECT_STREQ(child->GetName(), names[i]);
        EXPECT_EQ(child->GetParent(), folder);
        EXPECT_TRUE(child->IsRegistered());
        EXPECT_EQ(TsMapFind(names[i]), child->GetPixelmap());
        EXPECT_EQ(folder->FindItem(child), child);
    }
    // A reload never turns a leaf into a folder.
    const std::string one = (dir / "one.pix").string();
    ASSERT_TRUE(WriteEnginePixelmaps(one, {"one"}));
    CPixelmapObject* leaf = Own(new CPixelmapObject(kPixelmapKindTexture));
    ASSERT_EQ(leaf->LoadFile(kPixelmapFilePix, one.c_str()), 1);
    ts_pixelmap* before = leaf->GetPixelmap();
    // The file is rewritten with three pixelmaps; Reload on a leaf then fails and keeps the old
    // pixelmap.
    ASSERT_TRUE(WriteEnginePixelmaps(one, {"one", "two", "three"}));
    EXPECT_EQ(leaf->Reload(), 0);
    EXPECT_FALSE(leaf->IsFolder());
    EXPECT_EQ(leaf->GetPixelmap(), before);
}

TEST_F(PixelmapObjectTest, AnUnnamedPixelmapIsNamedAfterItsFile)
{
    const std::string path = (dir / "sub.dir" / "wall.old.pix").string();
    std::filesystem::create_directories(dir / "sub.dir");
    // A null name writes a pixelmap with no identifier; the item then takes the file name without
    // its folder or last extension, so wall.old.pix gives wall.old.
    ASSERT_TRUE(WriteEnginePixelmaps(path, {nullptr}));
    CPixelmapObject* item = Own(new CPixelmapObject(kPixelmapKindTexture));
    ASSERT_EQ(item->LoadFile(kPixelmapFileTable, path.c_str()), 1);
    ASSERT_NE(item->GetName(), nullptr);
    EXPECT_STREQ(item->GetName(), "wall.old");
}

TEST_F(PixelmapObjectTest, FailedLoadsLeaveTheItemAsItWas)
{
    CPixelmapObject* item = Own(new CPixelmapObject(kPixelmapKindTexture));
    EXPECT_EQ(item->LoadFile(kPixelmapFileTga, (dir / "missing.tga").string().c_str()), 0);
    dir.Write("broken.tga", "not a targa");
    EXPECT_EQ(item->LoadFile(kPixelmapFileTga, (dir / "broken.tga").string().c_str()), 0);
    EXPECT_EQ(item->LoadFile(kPixelmapFilePix, nullptr), 0) << "nothing stored to reload";
    EXPECT_EQ(item->Reload(), 0);
    // None of these failures set a pixelmap, file name or type, so Save has nothing to write.
    EXPECT_EQ(item->GetPixelmap(), nullptr);
    EXPECT_EQ(item->GetFileName(), nullptr);
    EXPECT_EQ(item->GetFileType(), 0);
    EXPECT_EQ(item->Save(), 0);
}

TEST_F(PixelmapObjectTest, AReloadReplacesTheRegisteredPixelmap)
{
    const std::string path = (dir / "sky.pix").string();
    ASSERT_TRUE(WriteEnginePixelmaps(path, {"sky"}));
    CPixelmapObject* item = Own(new CPixelmapObject(kPixelmapKindShadeTable));
    ASSERT_EQ(item->LoadFile(kPixelmapFilePix, path.c_str()), 1);
    ts_pixelmap* old = item->GetPixelmap();
    ASSERT_EQ(TsTableFind("sky"), old);
    // Reload puts the new pixelmap in the table registry under the same name, and the count of one
    // shows the old entry is gone.
    ASSERT_EQ(item->Reload(), 1);
    EXPECT_NE(item->GetPixelmap(), old);
    EXPECT_EQ(TsTableFind("sky"), item->GetPixelmap());
    EXPECT_EQ(TsTableCount("sky"), 1u) << "the old pixelmap left the registry";
    EXPECT_EQ(item->GetFileType(), kPixelmapFilePix);
    EXPECT_NE(old->user, item) << "the old pixelmap no longer names the item";
}

TEST_F(PixelmapObjectTest, SavesWriteTheEngineFormatOnlyWhereItBelongs)
{
    dir.Write("wall.tga", TinyTga(3, 2));
    const std::string tga = (dir / "wall.tga").string();
    CPixelmapObject* item = Own(new CPixelmapObject(kPixelmapKindTexture));
    ASSERT_EQ(item->LoadFile(kPixelmapFileTga, tga.c_str()), 1);
    const std::string original = TempDir::Read(tga);
    // Saving an item loaded from TGA writes a .pix with the same stem beside it and switches the
    // item's file name and type to that file.
    ASSERT_EQ(item->Save(), 1);
    EXPECT_EQ(TempDir::Read(tga), original) << "the source image is left alone";
    const std::string pix = (dir / "wall.pix").string();
    EXPECT_STREQ(item->GetFileName(), pix.c_str());
    EXPECT_EQ(item->GetFileType(), kPixelmapFilePix);
    ts_pixelmap* back = TsPixelmapLoad(pix.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    TsPixelmapFree(back);

    // An engine file is written in place; SaveAs keeps the path it was given even on failure.
    ASSERT_EQ(item->SaveAs((dir / "copy.pix").string().c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "copy.pix"));
    const std::string unwritable = (dir / "no-such-folder" / "x.pix").string();
    // SaveAs takes the path before writing, so it stays even though this save fails.
    EXPECT_EQ(item->SaveAs(unwritable.c_str()), 0);
    EXPECT_STREQ(item->GetFileName(), unwritable.c_str());
}

TEST_F(PixelmapObjectTest, AFolderSavesAllItsPixelmapsInOneFile)
{
    const std::string path = (dir / "set.pix").string();
    ASSERT_TRUE(WriteEnginePixelmaps(path, {"a", "b", "c"}));
    CPixelmapObject* folder = Own(new CPixelmapObject(kPixelmapKindTexture));
    ASSERT_EQ(folder->LoadFile(kPixelmapFilePix, path.c_str()), 1);
    const std::string copy = (dir / "copy.pix").string();
    ASSERT_EQ(folder->SaveAs(copy.c_str()), 1);
    ts_pixelmap* back[4] = {};
    // Asking for four shows that exactly three were written, one per child.
    EXPECT_EQ(TsPixelmapLoadMany(copy.c_str(), back, 4), 3u);
    for (ts_pixelmap* pm : back)
        if (pm != nullptr)
            TsPixelmapFree(pm);
}

TEST_F(PixelmapObjectTest, NewItemsAndTheTree)
{
    ts_pixelmap* palette = TinyIndexedPixelmap("palette", 1, 256);
    // New items take their palette from queries.palette, so it is set first and cleared before it
    // is freed.
    queries.palette = palette;
    CPixelmapObject* root = Own(new CPixelmapObject(kPixelmapKindTexture));
    root->MakeFolder();
    root->SetName("Pixelmaps");
    // A named new item gets a 256 by 256 indexed pixelmap using that palette and stays out of the
    // registry until it joins a folder.
    CPixelmapObject* item = new CPixelmapObject("canvas", kPixelmapKindTexture);
    ASSERT_NE(item->GetPixelmap(), nullptr);
    EXPECT_EQ(item->GetPixelmap()->type, TS_PMT_INDEX_8);
    EXPECT_EQ(item->GetPixelmap()->width, 256);
    EXPECT_EQ(item->GetPixelmap()->height, 256);
    EXPECT_EQ(item->GetPixelmap()->map, palette);
    EXPECT_FALSE(item->IsRegistered());
    EXPECT_EQ(TsMapFind("canvas"), nullptr);

    // Adding registers the pixelmap under its current name; after a rename, removing unregisters
    // it under the new name and clears the parent.
    EXPECT_EQ(root->AddChild(item), 1);
    EXPECT_EQ(TsMapFind("canvas"), item->GetPixelmap());
    item->SetName("renamed");
    EXPECT_STREQ(item->GetName(), "renamed");
    EXPECT_EQ(root->RemoveChild(item), 1);
    EXPECT_EQ(root->RemoveChild(item), 0);
    EXPECT_EQ(item->GetParent(), nullptr);
    EXPECT_EQ(TsMapFind("renamed"), nullptr);
    // Deleted where the compiler does not see it: what is checked next is that the address no
    // longer names an item, which an optimising compiler would otherwise take for a use of it.
    CPixelmapObject::DeleteTree(item);
    EXPECT_EQ(CPixelmapObject::FromUser(item), nullptr) << "a deleted item is not found again";
    queries.palette = nullptr;
    TsPixelmapFree(palette);
}

// A pixelmap picked as a fifo or a folder, of any importer's type, is refused unread and named; the
// item keeps nothing.
TEST_F(PixelmapObjectTest, AFileThatIsNoRegularFileIsRefusedByName)
{
    struct Case
    {
        const char* name;
        int type;
        const char* extension;
    };
    // Each importer's type with a fitting extension, each tried as a fifo and as a folder.
    static const Case kCases[] = {
        {"pixelmap file", kPixelmapFilePix, ".pix"}, {"TGA", kPixelmapFileTga, ".tga"},
        {"GIF", kPixelmapFileGif, ".gif"},           {"BMP", kPixelmapFileBmp, ".bmp"},
        {"IFF", kPixelmapFileIff, ".iff"},           {"shade tables", kPixelmapFileTable, ".tab"},
        {"TIFF", kPixelmapFileTif, ".tif"},
    };
    for (const Case& c : kCases) {
        for (const bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fifo ? " as a fifo" : " as a folder"));
            const std::filesystem::path file =
                dir / (std::string(fifo ? "fifo" : "folder") + c.extension);
            std::string why;
            ASSERT_TRUE(MakeNotRegular(file, fifo ? NotRegular::Fifo : NotRegular::Folder, &why))
                << why;
            // Watches the path through the load; checked after it.
            FifoWatchdog watchdog({file});
            const std::string path = file.string();
            CPixelmapObject* item = Own(new CPixelmapObject(kPixelmapKindTexture));
            // Each refused load adds exactly one two-line warning.
            const size_t before = Warnings().size();
            EXPECT_EQ(item->LoadFile(c.type, path.c_str()), 0);
            EXPECT_EQ(item->GetPixelmap(), nullptr);
            ASSERT_EQ(Warnings().size(), before + 1);
            EXPECT_EQ(Warnings().back(),
                      "Warning: Error loading '" + path + "'\n" + path + " is not a regular file.");
            EXPECT_FALSE(watchdog.Released()) << "the load waited on the fifo";
        }
    }
}
