// The main frame's undo and redo commands, the undo list, the empty commands, the game tools'
// commands and the plug-in command, which loads only the library of the program's own folder.
#include "FrameFixture.h"

#include "app/dialogs/UndoDialog.h"
#include "app/gamedata/CarData.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Reads a counter kept in the process environment. An unset variable counts as 0, and std::atoi
// also gives 0 for text that is no number, so a counter never written reads the same as one
// written as 0.
int Counter(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : 0;
}

using scene_items::PushMove;

} // namespace

// [SECTION] Undo and redo

TEST_F(FrameOperationsTest, UndoAndRedoRedrawEvenWithNothingToDo)
{
    // Both undo ids and both redo ids run on an empty document, where there is nothing to take
    // back or do again.
    for (uint32_t id : {kCmdEditUndo, kCmdUndo, kCmdEditRedo, kCmdRedo}) {
        SCOPED_TRACE(id);
        log.Clear();
        frame->OnCommand(id);
        // Each one still asks for exactly one redraw and leaves the document unmodified.
        EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});
        EXPECT_FALSE(doc->IsModified());
    }
    EXPECT_TRUE(doc->GetRootWorldObject()->GetChildren().empty());
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(FrameOperationsTest, UndoTakesBackAPlacementAndRedoDoesItAgain)
{
    // The box starts at x = 1, so its translation entry m[3][0] reads 1 until the move.
    CWorldObject* box = AddObject("box", Box("boxmodel"), nullptr, 1, 0, 0);
    ts_actor* actor = box->GetActor();
    // PushMove moves the actor to x = 5 through the undo list, which gives undo something to take
    // back.
    PushMove(actor, 5);
    EXPECT_EQ(actor->t.t.mat.m[3][0], 5.0f);
    // The flag is cleared before each command, so the checks after undo and redo show that the
    // command itself marks the document.
    doc->SetModifiedFlag(0);
    frame->OnCommand(kCmdEditUndo);
    EXPECT_EQ(actor->t.t.mat.m[3][0], 1.0f);
    EXPECT_TRUE(doc->IsModified()) << "the frame asks to save what was taken back";
    doc->SetModifiedFlag(0);
    frame->OnCommand(kCmdEditRedo);
    EXPECT_EQ(actor->t.t.mat.m[3][0], 5.0f);
    EXPECT_TRUE(doc->IsModified());
    // The second pair of ids does the same: back to 1, then again to 5.
    frame->OnCommand(kCmdUndo);
    EXPECT_EQ(actor->t.t.mat.m[3][0], 1.0f);
    frame->OnCommand(kCmdRedo);
    EXPECT_EQ(actor->t.t.mat.m[3][0], 5.0f);
}

TEST_F(FrameOperationsTest, TheUndoListRunsItsDialogOverTheFrame)
{
    int runs = 0;
    // The runner stands in for the dialog's modal loop. It checks the dialog's type and parent and
    // accepts it at once.
    RunDialogsWith([&](QDialog& dialog) {
        ++runs;
        EXPECT_NE(qobject_cast<CUndoDialog*>(&dialog), nullptr);
        EXPECT_EQ(dialog.parentWidget(), frame.get());
        return int(QDialog::Accepted);
    });
    frame->OnCommand(kCmdUndoList);
    EXPECT_EQ(runs, 1);
}

TEST_F(FrameOperationsTest, EmptyCommandsDoNothing)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Select(box);
    log.Clear();
    const uint32_t flags = RenderEngine::GetStateFlags();
    // OnCommand returns true for each of these ids, so each is handled, yet the checks after the
    // loop find no log entry, no message box, unchanged render state flags and the selected box
    // still at 12 faces.
    for (uint32_t id : {33208u, 33236u, 33214u, 33275u, 33286u, 33289u, 33291u, 2046u}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(frame->OnCommand(id));
    }
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(Boxes(), 0u);
    EXPECT_EQ(RenderEngine::GetStateFlags(), flags);
    EXPECT_EQ(box->GetActor()->model->nfaces, 12);
}

// [SECTION] Game tools

TEST_F(FrameOperationsTest, AGameToolRunsOverTheFramesDocument)
{
    CWorldObject* box = AddObject("car", Box("carbody"));
    Select(box);
    Answer(platform::kIdOk); // the tool's advice when it is done
    frame->OnCommand(kCmdSetupCar);
    // Setting up the selected object as a car gives it a CCarData data object.
    EXPECT_NE(dynamic_cast<CCarData*>(box->GetDataObject()), nullptr);
    // Each tool reports its own refusals: with nothing selected the document says so.
    engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    // With the selection cleared, each of the three tools shows one box captioned "Sorry.", so one
    // answer is queued per pass.
    for (uint32_t id : {kCmdSetupCar, kCmdSetupWheels, kCmdSaveNonCarTextFile}) {
        SCOPED_TRACE(id);
        Answer(platform::kIdOk);
        frame->OnCommand(id);
        EXPECT_EQ(LastBox().caption, "Sorry.");
    }
}

// [SECTION] Plug-in

TEST_F(FrameOperationsTest, ThePlugInIsTakenFromTheProgramsFolderOnly)
{
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();
    // The real plug-in must be built next to the test program. std::filesystem::copy_file below
    // fails if the working folder already holds a file of that name, so the working folder must
    // not have one.
    ASSERT_TRUE(fs::exists(fs::path(programFolder) / "libPlugin.so"));
    // A library of that name in the current folder (the working folder) must never run.
    fs::copy_file(TRELLIK_PLUGIN_NO_ENTRY, fs::current_path() / "libPlugin.so");
    // The counters are read before the command, so the checks compare differences whatever earlier
    // tests left. The copy in the working folder is the library without its entry, and its load
    // counter, strangers, must stay as it was.
    const int inits = Counter("TRELLIK_TEST_PLUGIN_INITS");
    const int loads = Counter("TRELLIK_TEST_PLUGIN_LOADS");
    const int releases = Counter("TRELLIK_TEST_PLUGIN_RELEASES");
    const int strangers = Counter("TRELLIK_TEST_PLUGIN_NO_ENTRY_LOADS");
    // The command loads the program folder's library once, initialises it once and releases it
    // once.
    frame->OnCommand(kCmdRunPlugin);
    EXPECT_EQ(Counter("TRELLIK_TEST_PLUGIN_INITS"), inits + 1);
    EXPECT_EQ(Counter("TRELLIK_TEST_PLUGIN_LOADS"), loads + 1);
    EXPECT_EQ(Counter("TRELLIK_TEST_PLUGIN_RELEASES"), releases + 1) << "released once";
    EXPECT_EQ(Counter("TRELLIK_TEST_PLUGIN_NO_ENTRY_LOADS"), strangers);
    EXPECT_EQ(RunPluginLibrary("."), PluginResult::NotLoaded) << "a relative folder loads nothing";
    // An empty folder name also loads nothing, and neither call touches the working folder's copy.
    EXPECT_EQ(RunPluginLibrary(""), PluginResult::NotLoaded);
    EXPECT_EQ(Counter("TRELLIK_TEST_PLUGIN_NO_ENTRY_LOADS"), strangers);
    EXPECT_EQ(Boxes(), 0u);
}

TEST(PluginLibrary, WithoutItsEntryItIsLoadedAndReleasedOnceAndWithoutTheFileNothingHappens)
{
    TempDir dir;
    // An empty folder has no library to load.
    EXPECT_EQ(RunPluginLibrary(dir.Path().string()), PluginResult::NotLoaded);
    fs::copy_file(TRELLIK_PLUGIN_NO_ENTRY, dir / "libPlugin.so");
    const int loads = Counter("TRELLIK_TEST_PLUGIN_NO_ENTRY_LOADS");
    const int releases = Counter("TRELLIK_TEST_PLUGIN_NO_ENTRY_RELEASES");
    // The library loads but has no entry, so it is released again and the result is NoEntry. Each
    // of its two counters rises by one.
    EXPECT_EQ(RunPluginLibrary(dir.Path().string()), PluginResult::NoEntry);
    EXPECT_EQ(Counter("TRELLIK_TEST_PLUGIN_NO_ENTRY_LOADS"), loads + 1);
    EXPECT_EQ(Counter("TRELLIK_TEST_PLUGIN_NO_ENTRY_RELEASES"), releases + 1);
    // A file of that name that is no library is not loaded either.
    fs::remove(dir / "libPlugin.so");
    TempDir other;
    // A text file under the library's name, in a folder of its own.
    other.Write("libPlugin.so", "not a library");
    EXPECT_EQ(RunPluginLibrary(other.Path().string()), PluginResult::NotLoaded);
}
