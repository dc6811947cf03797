// AboutBoxTexts, AppModule, CommandLineInfo, DocumentManager and RecentFileList.
// What the application does without its windows: the module table's order at start and end, the
// command line, the about box's figures, and New, Open and the recent files over the one document.
#include "app/document/AboutBox.h"
#include "app/document/AppModules.h"
#include "app/document/CommandLine.h"
#include "app/document/DocumentManager.h"
#include "app/document/RecentFileList.h"

#include "DocumentFixture.h"

#include "app/document/WorldObject.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Records the module functions' calls in the order they happen. It is shared by the tests in this
// file and cleared just before the run whose order is checked.
std::vector<std::string> g_calls;

} // namespace

// [SECTION] Modules

TEST(AppModules, TheEditorsTableInItsOrder)
{
    // Four places in a fixed order. The rig tools' place starts with neither function, and
    // progress is wired to InitProgress and ExitProgress.
    const std::vector<AppModule>& modules = EditorModules();
    ASSERT_EQ(modules.size(), 4u);
    EXPECT_STREQ(modules[0].name, "engine");
    EXPECT_STREQ(modules[1].name, "character rig tools");
    EXPECT_STREQ(modules[2].name, "progress");
    EXPECT_STREQ(modules[3].name, "undo stack");
    EXPECT_NE(modules[0].start, nullptr);
    EXPECT_EQ(modules[1].start, nullptr) << "the application fills the rig tools' place";
    EXPECT_EQ(modules[2].start, &InitProgress);
    EXPECT_EQ(modules[2].stop, &ExitProgress);
    EXPECT_NE(modules[3].stop, nullptr);
}

TEST(AppModules, TheApplicationFillsAPlaceByName)
{
    // Captureless lambdas, so unary + turns them into plain function pointers that can be stored
    // in the table and compared.
    static auto start = [] { g_calls.push_back("start rig"); };
    static auto stop = [] { g_calls.push_back("stop rig"); };
    // WithModuleFunctions returns a filled copy of the table: only the place named
    // kCharacterModuleName takes the pointers. An unknown name leaves every start as it was, and
    // the table keeps its length.
    const std::vector<AppModule> filled =
        WithModuleFunctions(EditorModules(), kCharacterModuleName, +start, +stop);
    ASSERT_EQ(filled.size(), EditorModules().size());
    EXPECT_EQ(filled[1].start, +start);
    EXPECT_EQ(filled[1].stop, +stop);
    EXPECT_EQ(filled[0].start, EditorModules()[0].start) << "the other places stay";
    const std::vector<AppModule> unknown =
        WithModuleFunctions(EditorModules(), "no such module", +start, +stop);
    for (size_t i = 0; i < unknown.size(); i++)
        EXPECT_EQ(unknown[i].start, EditorModules()[i].start);
}

TEST(AppModules, StartAndEndInTableOrder)
{
    // A table with a place "b" that has no functions at all.
    const std::vector<AppModule> recording = {
        {"a", [] { g_calls.push_back("start a"); }, [] { g_calls.push_back("stop a"); }},
        {"b", nullptr, nullptr},
        {"c", [] { g_calls.push_back("start c"); }, [] { g_calls.push_back("stop c"); }},
        {"d", [] { g_calls.push_back("start d"); }, [] { g_calls.push_back("stop d"); }},
    };
    g_calls.clear();
    // Starting runs a, c, d, and stopping runs them in the same order, not reversed. The place
    // with null functions is skipped both times.
    StartModules(recording);
    StopModules(recording);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"start a", "start c", "start d", "stop a",
                                                 "stop c", "stop d"}));
}

TEST(AppModules, TheEditorsModulesStartAndEnd)
{
    // The engine begins with the editor's handler and ends; the undo stack starts empty.
    RenderEngine::ResetSharedState();
    // The engine's shared state is reset before and after, so this run neither sees nor leaves
    // behind another test's state. In between, an undo record is pushed and the stack cleared
    // while the modules run.
    StartModules(EditorModules());
    ts_actor* a = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    ASSERT_NE(a, nullptr) << "the engine runs";
    UndoRecord* r = AllocUndoRecord();
    r->kind = kUndoTransformStep;
    r->actor = a;
    r->flags = kUndoSetMode | kUndoTranslation;
    r->newTransform = a->t;
    PushUndoRecord(r);
    TsActorFree(a);
    ClearUndoStack();
    StopModules(EditorModules());
    RenderEngine::ResetSharedState();
}

// [SECTION] Command line

TEST(CommandLine, SplashSwitchAndFile)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool splash;
        const char* file;
        size_t ignored;
    };
    // The splash goes off when "--nosplash" comes before or after a file. Only the first file is
    // kept: "a.kdf b.kdf" keeps a.kdf and ignores one argument. An unknown option such as
    // "--verbose" is ignored. After "--" the next argument is a file even if it looks like a
    // switch, and a lone "-" is a file.
    const Case kCases[] = {
        {{}, true, "", 0},
        {{"--nosplash"}, false, "", 0},
        {{"car.kdf"}, true, "car.kdf", 0},
        {{"--nosplash", "sets/car.kdf"}, false, "sets/car.kdf", 0},
        {{"car.kdf", "--nosplash"}, false, "car.kdf", 0},
        {{"a.kdf", "b.kdf"}, true, "a.kdf", 1},
        {{"--verbose", "a.kdf"}, true, "a.kdf", 1},
        {{"--", "--nosplash"}, true, "--nosplash", 0},
        {{"-"}, true, "-", 0},
    };
    for (const Case& c : kCases) {
        const CommandLineInfo info = ParseCommandLine(c.arguments);
        EXPECT_EQ(info.showSplash, c.splash);
        EXPECT_EQ(info.file, c.file);
        EXPECT_EQ(info.ignored.size(), c.ignored);
    }
}

TEST(CommandLine, ARelativeFileIsNamedFromTheStartFolder)
{
    struct Case
    {
        const char* file;
        const char* start;
        const char* anchored;
    };
    // A relative name is joined to the start folder with "/", backslashes and ".." kept as typed.
    // A name starting with "/" or "\\" is left alone, as is any name when the start folder is
    // empty. An empty name stays empty.
    const Case kCases[] = {
        {"samples/track/TRACK.KDF", "/home/me/trellik", "/home/me/trellik/samples/track/TRACK.KDF"},
        {"../car.kdf", "/home/me/sets", "/home/me/sets/../car.kdf"},
        {"samples\\car\\car.kdf", "/home/me", "/home/me/samples\\car\\car.kdf"},
        {"/data/car.kdf", "/home/me", "/data/car.kdf"},
        {"\\data\\car.kdf", "/home/me", "\\data\\car.kdf"},
        {"car.kdf", "", "car.kdf"},
        {"", "/home/me", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        CommandLineInfo info;
        info.file = c.file;
        AnchorCommandLineFile(info, c.start);
        EXPECT_EQ(info.file, c.anchored);
    }
}

// [SECTION] About box

TEST(AboutBox, FiguresInKilobytesWithoutWrapping)
{
    const uint64_t gib = 1024ull * 1024 * 1024;
    // Bytes are divided by 1024 and the remainder dropped: 4 GiB + 1023 bytes gives 4194304 KB. At
    // 3000 GiB the disk text reaches 3145728000 KB, more than 32 bits hold. A failed read shows
    // "Unavailable" whatever the figure.
    EXPECT_EQ(FormatMemoryText(true, 16 * gib), "16777216 KB");
    EXPECT_EQ(FormatMemoryText(true, 4 * gib + 1023), "4194304 KB");
    EXPECT_EQ(FormatMemoryText(false, 0), "Unavailable");
    EXPECT_EQ(FormatDiskText(true, 5 * gib, "/home"), "5242880 KB Free on /home");
    EXPECT_EQ(FormatDiskText(true, 3000 * gib, "/"), "3145728000 KB Free on /");
    EXPECT_EQ(FormatDiskText(false, 5 * gib, "/"), "Unavailable");
}

TEST(AboutBox, ReadsTheMachinesFigures)
{
    TempDir dir;
    // Only the MemTotal line counts, its kB figure times 1024: 16318456 kB is 16318456 × 1024
    // bytes. A missing file, or a MemTotal that is not a number, gives false.
    const std::string meminfo =
        dir.Write("meminfo", "MemFree:   1024 kB\nMemTotal:  16318456 kB\nBuffers: 1 kB\n")
            .string();
    uint64_t bytes = 0;
    ASSERT_TRUE(ReadTotalMemory(meminfo, &bytes));
    EXPECT_EQ(bytes, 16318456ull * 1024);
    EXPECT_FALSE(ReadTotalMemory((dir / "none").string(), &bytes));
    EXPECT_FALSE(ReadTotalMemory(dir.Write("bad", "MemTotal: lots\n").string(), &bytes));

    std::string mount;
    // The mount point reported for the folder is a leading part of the folder's path.
    ASSERT_TRUE(ReadFreeDiskSpace(dir.Path().string(), &bytes, &mount));
    EXPECT_FALSE(mount.empty());
    EXPECT_EQ(fs::path(dir.Path()).string().rfind(mount, 0), 0u) << mount;

    const AboutBoxTexts texts = MakeAboutBoxTexts(meminfo, dir.Path().string());
    EXPECT_EQ(texts.memory, "16318456 KB");
    EXPECT_NE(texts.disk.find(" KB Free on "), std::string::npos);
    // A memory file and a folder that do not exist each turn into "Unavailable" rather than an
    // error.
    const AboutBoxTexts failing =
        MakeAboutBoxTexts((dir / "none").string(), (dir / "no-such-folder").string());
    EXPECT_EQ(failing.memory, "Unavailable");
    EXPECT_EQ(failing.disk, "Unavailable");
    // The real machine.
    EXPECT_NE(MakeAboutBoxTexts().memory, "Unavailable");
}

// [SECTION] Documents and recent files

namespace {

// A document fixture whose settings go to a config folder inside a temporary folder.
// TRELLIK_CONFIG_HOME is pointed there before the base SetUp and put back after its TearDown, as
// an empty string when it was unset before.
class DocumentManagerTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TRELLIK_CONFIG_HOME");
        m_config = old != nullptr ? old : "";
        setenv("TRELLIK_CONFIG_HOME", (dir / "config").c_str(), 1);
        DocumentTest::SetUp();
    }
    void TearDown() override
    {
        DocumentTest::TearDown();
        setenv("TRELLIK_CONFIG_HOME", m_config.c_str(), 1);
    }
    // An object set folder/name.* of one model actor (no materials).
    std::string WriteSet(const std::string& name)
    {
        // Writes one triangle-model actor with no materials to <dir>/<name>.kdf and returns the
        // path. SaveObjectAs has to return 1.
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        actor->identifier = TsResStrDup(actor, name.c_str());
        ts_model* model = TsModelAllocate(name.c_str(), 3, 1);
        for (int i = 0; i < 3; ++i) {
            model->vertices[i].p.v[i] = 1.0f;
            model->faces[0].vertices[i] = uint16_t(i);
        }
        actor->model = model;
        CWorldObject object(actor);
        const std::string path = (dir / (name + ".kdf")).string();
        EXPECT_EQ(object.SaveObjectAs(path.c_str()), 1);
        return path;
    }

    TempDir dir;

private:
    std::string m_config;
};

} // namespace

TEST_F(DocumentManagerTest, RecentFilesKeepFourNewestFirstAndLoseFailures)
{
    // Loading from the fresh config folder gives an empty list.
    RecentFileList recent;
    recent.Load();
    EXPECT_TRUE(recent.Files().empty());
    DocumentManager manager(*doc, recent);
    std::vector<std::string> sets;
    // Opening five sets keeps the four newest, newest first: e, d, c, b.
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        sets.push_back(WriteSet(name));
        ui.MessageBox().QueueAnswer(platform::kIdOk); // no materials file
        ASSERT_TRUE(manager.OpenDocument(sets.back()));
        EXPECT_EQ(manager.GetPathName(), sets.back());
    }
    EXPECT_EQ(recent.Files(), (std::vector<std::string>{sets[4], sets[3], sets[2], sets[1]}));
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // Recent entry 2 is c. Opening it moves it to the front without growing the list past four.
    ASSERT_TRUE(manager.OpenRecentFile(2));
    EXPECT_EQ(recent.Files().front(), sets[2]);
    EXPECT_EQ(recent.Files().size(), 4u);

    RecentFileList stored;
    stored.Load();
    // A second list loaded from the settings matches, so each change is written as it happens.
    EXPECT_EQ(stored.Files(), recent.Files()) << "kept in the settings";

    // A file that no longer opens leaves the list and the document empty.
    fs::remove(dir / "d.kdf");
    // Opening the deleted d.kdf raises two message boxes. Afterwards the path and document are
    // empty, d is gone from the list and from the settings (three entries left), and index 9 is
    // refused.
    for (int i = 0; i < 2; ++i)
        ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_FALSE(manager.OpenDocument(sets[3]));
    EXPECT_EQ(manager.GetPathName(), "");
    EXPECT_EQ(std::find(recent.Files().begin(), recent.Files().end(), sets[3]),
              recent.Files().end());
    EXPECT_TRUE(doc->GetRootWorldObject()->GetChildren().empty());
    stored.Load();
    EXPECT_EQ(stored.Files().size(), 3u);
    EXPECT_FALSE(manager.OpenRecentFile(9));
}

TEST_F(DocumentManagerTest, NewSaveAndTheCommandLine)
{
    RecentFileList recent;
    DocumentManager manager(*doc, recent);
    // A command-line file is opened like any other: one model in the document. The OK queued just
    // before answers the no-materials box.
    const std::string set = WriteSet("car");
    CommandLineInfo info;
    info.file = set;
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_TRUE(manager.ProcessCommandLine(info));
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
    EXPECT_TRUE(manager.SaveDocument());
    const std::string copy = (dir / "copy.kdf").string();
    // Save As moves the document's path to the copy and puts the copy at the head of the recent
    // list.
    EXPECT_TRUE(manager.SaveDocumentAs(copy));
    EXPECT_EQ(manager.GetPathName(), copy);
    EXPECT_EQ(recent.Files().front(), copy);

    // New empties the document and its path. Save then fails because there is no file to write to.
    EXPECT_TRUE(manager.NewDocument());
    EXPECT_EQ(manager.GetPathName(), "");
    EXPECT_TRUE(doc->GetRootWorldObject()->GetChildren().empty());
    EXPECT_FALSE(manager.SaveDocument()) << "no file yet";
    ui.MessageBox().QueueAnswer(platform::kIdNo); // nothing to save: no emergency save
    EXPECT_FALSE(manager.SaveDocumentAs(copy));

    // A command-line file that does not open leaves an empty document.
    info.file = (dir / "missing.kdf").string();
    // Up to five OKs are queued for the boxes a missing file can raise. The failed open leaves an
    // empty document, and an empty command-line file opens nothing and succeeds.
    for (int i = 0; i < 5; ++i)
        ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_FALSE(manager.ProcessCommandLine(info));
    EXPECT_TRUE(doc->GetRootWorldObject()->GetChildren().empty());
    info.file.clear();
    EXPECT_TRUE(manager.ProcessCommandLine(info));
}
