// The character commands against a scripted document and scripted message boxes and file dialogs:
// what each shows, asks, reads, writes and announces.
#include "CharacterFixture.h"
#include "Humanoid.h"

#include "app/character/BodyCommands.h"
#include "app/character/SkeletonFile.h"

#include "app/glue/ActorControlRecord.h"
#include "app/glue/InternalObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderEngine.h"
#include "platform/ScriptedUi.h"
#include "platform/WriteFault.h"
#include "support/FifoWatchdog.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The text the scripted document shows when nothing is selected; tests compare box texts against
// it.
constexpr const char* kNoObject =
    "No object is currently selected.\nPlease select an object and then try again.";

// The document as the commands see it: a selected object's actor (or none, when the document
// tells the user so, as the editor's does), the hints sent, and a render engine of its own (no
// device: only its selection sets are used).
class ScriptedDocument : public BodyDocument
{
public:
    // Shows its box through Ui(), so a test that clears the selection must queue an answer first,
    // or the unexpected-call handler fails it.
    ts_actor* GetSelectedObjectActor() override
    {
        if (selected == nullptr)
            platform::Ui().messageBox->Show(kNoObject, "Sorry.", platform::kMbOk);
        return selected;
    }
    // Every hint is kept in order, so a test can compare the whole sequence a command sent.
    void UpdateAllViews(uint32_t hint) override { hints.push_back(hint); }
    RenderEngine* GetRenderEngine() override { return engine.get(); }

    // The objects selection set of the document's own engine, where the commands put selected
    // joints and pieces.
    SelectionSet* Objects() { return engine->GetSelection(kSelectionObjects); }

    ts_actor* selected = nullptr;
    std::vector<uint32_t> hints;
    std::unique_ptr<RenderEngine> engine = std::make_unique<RenderEngine>();
};

class BodyCommandsTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        // A box or dialog with no queued answer becomes a test failure with its description,
        // rather than the default print and abort.
        m_ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        m_object = Actor("object", world);
        // Selected by default, so the commands find an object to work under unless a test clears
        // this.
        m_doc.selected = m_object;
    }

    void TearDown() override
    {
        // A queued answer left over means a box or dialog the test expected never appeared.
        EXPECT_EQ(m_ui.MessageBox().PendingAnswers(), 0u) << "a box was not shown";
        EXPECT_EQ(m_ui.FileDialog().PendingAnswers(), 0u) << "a dialog was not shown";
        // The selection goes before the body it may point into.
        m_doc.engine.reset();
        CharacterTest::TearDown();
    }

    // A path inside the test's temporary folder; nothing needs to exist there.
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    // The texts of the boxes shown so far.
    std::vector<std::string> Boxes()
    {
        // In the order the boxes were shown, so tests compare whole sequences.
        std::vector<std::string> texts;
        for (const platform::MessageBoxCall& call : m_ui.MessageBox().Calls())
            texts.push_back(call.text);
        return texts;
    }

    // A skeleton file of a biped whose head top stands at (0, 12, 0).
    std::string TallSkeleton()
    {
        // The head top is moved so a body loaded from this file can be told apart from a freshly
        // built default one by that joint.
        Body* body = CreateBody(kBodyKindBiped);
        EXPECT_NE(body, nullptr);
        SetActorTranslation(body->joints[kHeadTopJoint], V(0, 12, 0));
        const std::string path = PathOf("tall.skl");
        EXPECT_EQ(SaveBody(path.c_str(), body), 1);
        DestroyBody(body);
        return path;
    }

    platform::ScriptedUi m_ui;
    ScriptedDocument m_doc;
    ts_actor* m_object = nullptr;
    TempDir m_dir;
};

using Hints = std::vector<uint32_t>;
using Texts = std::vector<std::string>;

// [SECTION] New biped

TEST_F(BodyCommandsTest, ToggleBuildsABipedAndThenRemovesIt)
{
    // The first toggle builds a biped whose root hangs under the selected object.
    ToggleDefaultBody(m_doc);
    Body* body = GetActiveBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->root->parent, m_object);
    EXPECT_EQ(m_doc.hints, (Hints{322, 304}));

    ToggleDefaultBody(m_doc);
    EXPECT_EQ(GetActiveBody(), nullptr);
    // Removing the body leaves the object with no children at all.
    EXPECT_EQ(m_object->children, nullptr);
    EXPECT_EQ(m_doc.hints, (Hints{322, 304, 323, 304}));
    EXPECT_TRUE(m_ui.MessageBox().Calls().empty());
}

TEST_F(BodyCommandsTest, ToggleWithNothingSelectedOnlyTellsSo)
{
    m_doc.selected = nullptr;
    // Answers the kNoObject box the document shows; the toggle then does nothing more, so no hint
    // is sent.
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    ToggleDefaultBody(m_doc);
    EXPECT_EQ(GetActiveBody(), nullptr);
    EXPECT_EQ(Boxes(), (Texts{kNoObject}));
    EXPECT_TRUE(m_doc.hints.empty());

    // A body is removed whatever is selected.
    m_doc.selected = m_object;
    ToggleDefaultBody(m_doc);
    m_doc.selected = nullptr;
    // No answer is queued here: had the removal shown a box, the handler would fail the test.
    ToggleDefaultBody(m_doc);
    EXPECT_EQ(GetActiveBody(), nullptr);
}

TEST_F(BodyCommandsTest, RemovingABodyTakesItsJointsOutOfTheSelectionFirst)
{
    ToggleDefaultBody(m_doc);
    // A highlighted joint (its highlight hangs under it) and an object of the user's.
    SelectBodyBoneFromCombo(m_doc, kRightKneeJoint);
    SelectionItem item{};
    item.value = m_object;
    ASSERT_EQ(AddToSelectionSet(m_doc.Objects(), &item), 1);
    ASSERT_EQ(m_doc.Objects()->count, 2u);
    ToggleDefaultBody(m_doc);
    EXPECT_EQ(GetActiveBody(), nullptr);
    // Only the user's object stays; the removed body's joint left the set before the body went.
    ASSERT_EQ(m_doc.Objects()->count, 1u);
    EXPECT_EQ(m_doc.Objects()->values[0], m_object);

    // The same when a file replaces the body.
    ToggleDefaultBody(m_doc);
    SelectBodyBoneFromCombo(m_doc, kHeadTopJoint);
    const std::string path = PathOf("again.skl");
    ASSERT_EQ(SaveBody(path.c_str(), GetActiveBody()), 1);
    // The file is chosen first, then Yes answers the replace prompt.
    m_ui.FileDialog().QueueChoice(path);
    m_ui.MessageBox().QueueAnswer(platform::kIdYes);
    OpenBodyFile(m_doc);
    EXPECT_NE(GetActiveBody(), nullptr);
    // The head top joint selected before the load is no longer in the set.
    EXPECT_EQ(m_doc.Objects()->count, 0u);
}

// [SECTION] Loading

TEST_F(BodyCommandsTest, OpeningAndImportingLoadUnderTheSelectedObject)
{
    const std::string tall = TallSkeleton();
    struct Case
    {
        const char* name;
        void (*command)(BodyDocument&);
        Hints hints;
    };
    // Opening sends the hint 304 alone, while importing sends 322 before it.
    const Case kCases[] = {{"open", OpenBodyFile, {304}},
                           {"import", ImportSkeletonFile, {322, 304}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_doc.hints.clear();
        m_ui.FileDialog().QueueChoice(tall);
        c.command(m_doc);
        Body* body = GetActiveBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->root->parent, m_object);
        // The head top at (0, 12, 0) shows the body came from the file and not from the default
        // build.
        EXPECT_VEC_NEAR(JointAt(body, kHeadTopJoint), 0, 12, 0, 0);
        EXPECT_EQ(m_doc.hints, c.hints);
        const platform::FileDialogRequest& asked = m_ui.FileDialog().Calls().back().request;
        EXPECT_EQ(asked.mode, platform::FileDialogMode::Open);
        EXPECT_EQ(asked.filter, "Korvane Skeleton Files (*.skl)|*.skl||");
        EXPECT_EQ(asked.defaultExtension, "skl");
        // Destroyed so the next case finds no body to replace and no prompt is shown, as the final
        // check expects.
        DestroyBody(body);
    }
    EXPECT_TRUE(m_ui.MessageBox().Calls().empty());
}

TEST_F(BodyCommandsTest, NoToReplaceKeepsTheBodyAndReadsNoFile)
{
    ToggleDefaultBody(m_doc);
    Body* body = GetActiveBody();
    m_doc.hints.clear();
    // The file chosen is no skeleton: had it been read, "Load failed!" would show.
    const std::string junk = m_dir.Write("junk.skl", "not a skeleton").string();
    for (void (*command)(BodyDocument&) : {OpenBodyFile, ImportSkeletonFile}) {
        m_ui.FileDialog().QueueChoice(junk);
        m_ui.MessageBox().QueueAnswer(platform::kIdNo);
        command(m_doc);
    }
    EXPECT_EQ(GetActiveBody(), body);
    EXPECT_TRUE(m_doc.hints.empty());
    // One replace prompt per command, each answered No, and nothing else.
    ASSERT_EQ(m_ui.MessageBox().Calls().size(), 2u);
    const platform::MessageBoxCall& asked = m_ui.MessageBox().Calls()[0];
    EXPECT_EQ(asked.text, "You already have an active body.\nReplace?");
    EXPECT_EQ(asked.caption, "Warning!");
    EXPECT_EQ(asked.type, platform::kMbYesNo | platform::kMbIconQuestion);
}

TEST_F(BodyCommandsTest, ARefusedFileLeavesTheActiveBodyAsItWas)
{
    ToggleDefaultBody(m_doc);
    Body* body = GetActiveBody();
    m_doc.hints.clear();
    const std::string junk = m_dir.Write("junk.skl", "not a skeleton").string();
    for (void (*command)(BodyDocument&) : {OpenBodyFile, ImportSkeletonFile}) {
        m_ui.FileDialog().QueueChoice(junk);
        m_ui.MessageBox().QueueAnswer(platform::kIdYes);
        // Yes to replace, then OK for the "Load failed!" box that follows.
        m_ui.MessageBox().QueueAnswer(platform::kIdOk);
        command(m_doc);
        EXPECT_EQ(GetActiveBody(), body);
    }
    EXPECT_EQ(Boxes(), (Texts{"You already have an active body.\nReplace?", "Load failed!",
                              "You already have an active body.\nReplace?", "Load failed!"}));
    EXPECT_EQ(m_ui.MessageBox().Calls()[1].caption, "") << "the application's title";
    EXPECT_TRUE(m_doc.hints.empty());

    // Without a body to replace, the same.
    DestroyBody(body);
    m_ui.FileDialog().QueueChoice(PathOf("missing.skl"));
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    ImportSkeletonFile(m_doc);
    EXPECT_EQ(GetActiveBody(), nullptr);
    EXPECT_EQ(Boxes().back(), "Load failed!");

    // A fifo or a folder chosen is refused unread and named; nothing waits on the fifo.
    const std::string fifo = PathOf("fifo.skl");
    std::string why;
    ASSERT_TRUE(MakeFifo(fifo, &why)) << why;
    std::filesystem::create_directory(PathOf("folder.skl"));
    // The assertion below reads any release of this watchdog as the import having waited on the
    // fifo.
    FifoWatchdog watchdog({fifo});
    for (const std::string& path : {fifo, PathOf("folder.skl")}) {
        m_ui.FileDialog().QueueChoice(path);
        m_ui.MessageBox().QueueAnswer(platform::kIdOk);
        ImportSkeletonFile(m_doc);
        EXPECT_EQ(GetActiveBody(), nullptr);
        // The box names the refused path and why it was refused.
        EXPECT_EQ(Boxes().back(), "Load failed!\n" + path + " is not a regular file.");
    }
    EXPECT_FALSE(watchdog.Released()) << "the import waited on the fifo";
}

TEST_F(BodyCommandsTest, YesToReplaceSwapsTheBodies)
{
    const std::string tall = TallSkeleton();
    struct Case
    {
        const char* name;
        void (*command)(BodyDocument&);
        Hints hints;
    };
    // Importing over a body sends 323 and 304 before 322 and 304, while opening sends 304 twice.
    const Case kCases[] = {{"open", OpenBodyFile, {304, 304}},
                           {"import", ImportSkeletonFile, {323, 304, 322, 304}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ToggleDefaultBody(m_doc);
        Body* old = GetActiveBody();
        m_doc.hints.clear();
        m_ui.FileDialog().QueueChoice(tall);
        m_ui.MessageBox().QueueAnswer(platform::kIdYes);
        c.command(m_doc);
        Body* body = GetActiveBody();
        ASSERT_NE(body, nullptr);
        EXPECT_VEC_NEAR(JointAt(body, kHeadTopJoint), 0, 12, 0, 0);
        // The object's only child is the new root, and the root has no sibling.
        EXPECT_EQ(m_object->children, body->root) << "the old body left the object";
        EXPECT_EQ(body->root->next, nullptr);
        EXPECT_EQ(m_doc.hints, c.hints);
        (void)old;
        // Removes the loaded body, so the next case starts again from a fresh toggle.
        ToggleDefaultBody(m_doc);
    }
}

TEST_F(BodyCommandsTest, LoadingWithoutASelectedObjectOrAFileDoesNothing)
{
    m_doc.selected = nullptr;
    // OpenBodyFile stops at the kNoObject box and never opens its dialog.
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    OpenBodyFile(m_doc);
    EXPECT_TRUE(m_ui.FileDialog().Calls().empty());
    m_doc.selected = m_object;
    // A cancelled dialog makes the import read nothing and show no box, so only the first box is
    // recorded.
    m_ui.FileDialog().QueueCancel();
    ImportSkeletonFile(m_doc);
    EXPECT_EQ(GetActiveBody(), nullptr);
    EXPECT_EQ(Boxes(), (Texts{kNoObject}));
}

// [SECTION] Saving

TEST_F(BodyCommandsTest, SavingWithoutABodyOpensNoDialog)
{
    // One answer per command: each reports the missing body and opens no dialog.
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    SaveBodyFile(m_doc);
    SaveSkeletonFile(m_doc);
    EXPECT_TRUE(m_ui.FileDialog().Calls().empty());
    ASSERT_EQ(m_ui.MessageBox().Calls().size(), 2u);
    for (const platform::MessageBoxCall& call : m_ui.MessageBox().Calls()) {
        EXPECT_EQ(call.caption, "Error!");
        EXPECT_EQ(call.type, platform::kMbOk | platform::kMbIconInformation);
    }
    EXPECT_EQ(Boxes(), (Texts{"No active body.", "No active skeleton."}));
}

TEST_F(BodyCommandsTest, SavingWritesTheChosenFileAndTellsWhenItCannot)
{
    ToggleDefaultBody(m_doc);
    for (void (*command)(BodyDocument&) : {SaveBodyFile, SaveSkeletonFile}) {
        const std::string path = PathOf("saved.skl");
        // Removed so the first save of each command writes the file afresh.
        std::filesystem::remove(path);
        m_ui.FileDialog().QueueChoice(path);
        command(m_doc);
        EXPECT_EQ(std::filesystem::file_size(path), 1836u);
        const platform::FileDialogRequest& asked = m_ui.FileDialog().Calls().back().request;
        EXPECT_EQ(asked.mode, platform::FileDialogMode::Save);
        EXPECT_EQ(asked.filter, "Korvane Skeleton Files (*.skl)|*.skl||");
        EXPECT_EQ(asked.defaultExtension, "skl");

        // A missing folder: the box gives the reason, then the path.
        m_ui.FileDialog().QueueChoice(PathOf("no/such/folder/x.skl"));
        m_ui.MessageBox().QueueAnswer(platform::kIdOk);
        command(m_doc);
        EXPECT_EQ(Boxes().back(),
                  "Error saving body!\nNo such file or folder: " + PathOf("no/such/folder/x.skl"));
        EXPECT_EQ(m_ui.MessageBox().Calls().back().caption, "");

        // The disk refuses the bytes: the reason is named and the file saved before stays.
        const std::string before = TempDir::Read(path);
        // The first write into the file that is to replace path fails with ENOSPC, which the box
        // words as "No space left on the device".
        platform::FailWriteOnce(path, 1, ENOSPC);
        m_ui.FileDialog().QueueChoice(path);
        m_ui.MessageBox().QueueAnswer(platform::kIdOk);
        command(m_doc);
        // Disarmed even if the command never wrote, so the fault cannot reach a later write.
        platform::ClearWriteFault();
        EXPECT_EQ(Boxes().back(), "Error saving body!\nNo space left on the device: " + path);
        // The failed write leaves the file from the earlier save exactly as it was.
        EXPECT_EQ(TempDir::Read(path), before);

        // A cancelled dialog shows no box, so it adds nothing to the count.
        m_ui.FileDialog().QueueCancel();
        command(m_doc);
    }
    // Two boxes per command, one for the missing folder and one for the full disk.
    EXPECT_EQ(m_ui.MessageBox().Calls().size(), 4u);
}

// [SECTION] Slicing

TEST_F(BodyCommandsTest, SlicingCutsTheSelectedObjectsMesh)
{
    m_object->type = TS_ACTOR_MODEL;
    // Gives the selected object a mesh for slicing to cut.
    m_object->model = Own(humanoid::Make(1));
    // Without a body.
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    SliceActiveBody(m_doc);
    EXPECT_EQ(Boxes(), (Texts{"No active body!"}));
    EXPECT_TRUE(m_doc.hints.empty());
    // Without a body the quick form is silent: the box count stays at one.
    QuickSliceActiveBody(m_doc);
    EXPECT_EQ(m_ui.MessageBox().Calls().size(), 1u);

    ToggleDefaultBody(m_doc);
    // The body is posed before slicing so its bones line up with the mesh.
    humanoid::TPose(GetActiveBody());
    m_doc.hints.clear();
    SliceActiveBody(m_doc);
    EXPECT_NE(GetActiveBody()->bones[kHead].piece, nullptr);
    EXPECT_EQ(m_doc.hints, (Hints{304}));

    // The quick form again, silently: new results in the same slots, and a redraw that shows
    // them (the parts go into the set's models file, so the document hears of them).
    ts_model* head = GetActiveBody()->bones[kHead].piece;
    m_doc.hints.clear();
    QuickSliceActiveBody(m_doc);
    EXPECT_NE(GetActiveBody()->bones[kHead].piece, nullptr);
    // The quick form puts a new piece in the head's slot in place of the earlier one.
    EXPECT_NE(GetActiveBody()->bones[kHead].piece, head);
    EXPECT_EQ(m_doc.hints, (Hints{304}));
    EXPECT_EQ(m_ui.MessageBox().Calls().size(), 1u);
}

TEST_F(BodyCommandsTest, SlicingAnObjectWithoutAMeshFails)
{
    ToggleDefaultBody(m_doc);
    m_doc.hints.clear();
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    SliceActiveBody(m_doc);
    EXPECT_EQ(Boxes(), (Texts{"Error munging the body!"}));
    EXPECT_EQ(m_ui.MessageBox().Calls().back().caption, "");
    // The hint 304 is sent even though slicing failed.
    EXPECT_EQ(m_doc.hints, (Hints{304}));
    // The quick form fails without a box.
    QuickSliceActiveBody(m_doc);
    EXPECT_EQ(m_ui.MessageBox().Calls().size(), 1u);

    // With nothing selected, the document's own kNoObject box is what appears.
    m_doc.selected = nullptr;
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    SliceActiveBody(m_doc);
    EXPECT_EQ(Boxes().back(), kNoObject);
}

TEST_F(BodyCommandsTest, SlicingAgainTakesAnEarlierPieceOutOfTheSelection)
{
    m_object->type = TS_ACTOR_MODEL;
    m_object->model = Own(humanoid::Make(1));
    ToggleDefaultBody(m_doc);
    humanoid::TPose(GetActiveBody());
    SliceActiveBody(m_doc);
    SelectionItem item{};
    // The actor of the head's piece is put in the objects set.
    item.value = GetActiveBody()->bones[kHead].pieceActor;
    ASSERT_EQ(AddToSelectionSet(m_doc.Objects(), &item), 1);
    SliceActiveBody(m_doc);
    // Slicing again takes that earlier piece out of the set.
    EXPECT_EQ(m_doc.Objects()->count, 0u);
    // A joint selected stays selected: it does not go.
    SelectBodyBoneFromCombo(m_doc, kPelvisJoint);
    QuickSliceActiveBody(m_doc);
    EXPECT_EQ(m_doc.Objects()->count, 1u);
}

// [SECTION] Exporting

class BodyExportCommandsTest : public BodyCommandsTest
{
protected:
    // A sliced body, so that there are models to write.
    void SlicedBody()
    {
        m_object->type = TS_ACTOR_MODEL;
        m_object->model = Own(humanoid::Make(1));
        ToggleDefaultBody(m_doc);
        humanoid::TPose(GetActiveBody());
        // The same mesh, pose and slice as in the slicing tests, so the export has pieces to
        // write.
        SliceActiveBody(m_doc);
    }
};

TEST_F(BodyExportCommandsTest, ExportingWithoutABodyOnlyTellsSo)
{
    // Both export forms stop at the missing body, each with one box and no dialog.
    for (void (*command)(BodyDocument&) : {ExportActiveBody, QuickExportActiveBody}) {
        m_ui.MessageBox().QueueAnswer(platform::kIdOk);
        command(m_doc);
    }
    EXPECT_EQ(Boxes(), (Texts{"No active body!", "No active body!"}));
    EXPECT_TRUE(m_ui.FileDialog().Calls().empty());
}

TEST_F(BodyExportCommandsTest, ExportWritesTheModelsAndTheBoneTextToTheChosenFiles)
{
    SlicedBody();
    const std::string models = PathOf("body.dat");
    const std::string bones = PathOf("body bones.txt");
    // The first dialog is for the models file and the second for the bone text.
    m_ui.FileDialog().QueueChoice(models);
    m_ui.FileDialog().QueueChoice(bones);
    ExportActiveBody(m_doc);
    EXPECT_TRUE(std::filesystem::exists(models));
    // rfind with a start of 0 returns 0 only when the text begins with that prefix.
    EXPECT_EQ(TempDir::Read(bones).rfind("BIPED1\r\nDEFBIP1\r\n", 0), 0u);
    const auto& calls = m_ui.FileDialog().Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].request.mode, platform::FileDialogMode::Save);
    EXPECT_EQ(calls[0].request.filter, "Tessera Model Files (*.dat)|*.dat||");
    EXPECT_EQ(calls[0].request.defaultExtension, "dat");
    EXPECT_EQ(calls[1].request.mode, platform::FileDialogMode::Save);
    EXPECT_EQ(calls[1].request.filter, "Fendrel Data Files (*.txt)|*.txt||");
    EXPECT_EQ(calls[1].request.defaultExtension, "txt");
    EXPECT_TRUE(m_ui.MessageBox().Calls().empty());
}

TEST_F(BodyExportCommandsTest, CancellingTheSecondDialogLeavesOnlyTheModelFile)
{
    SlicedBody();
    m_ui.FileDialog().QueueChoice(PathOf("body.dat"));
    m_ui.FileDialog().QueueCancel();
    ExportActiveBody(m_doc);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "body.dat"));
    size_t files = 0;
    // Counts every entry left in the temporary folder: only the models file should be there.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        (void)entry;
        files++;
    }
    EXPECT_EQ(files, 1u);

    // Cancelling the first writes nothing and asks no more.
    m_ui.FileDialog().QueueCancel();
    ExportActiveBody(m_doc);
    // Two dialogs from the first export plus the one cancelled here: no second dialog follows a
    // cancelled first.
    EXPECT_EQ(m_ui.FileDialog().Calls().size(), 3u);
}

TEST_F(BodyExportCommandsTest, QuickExportWritesTheBoneTextBesideTheModels)
{
    SlicedBody();
    const std::string models = PathOf("ped.dat");
    // One Open dialog for the models file; the bone text takes the same name with .txt in place of
    // .dat.
    m_ui.FileDialog().QueueChoice(models);
    QuickExportActiveBody(m_doc);
    EXPECT_TRUE(std::filesystem::exists(models));
    EXPECT_EQ(TempDir::Read(PathOf("ped.txt")).rfind("BIPED1\r\n", 0), 0u);
    const platform::FileDialogRequest& asked = m_ui.FileDialog().Calls().back().request;
    EXPECT_EQ(asked.mode, platform::FileDialogMode::Open);
    EXPECT_EQ(asked.filter, "Tessera Model Files (*.dat)|*.dat||");

    // A model file named .txt keeps its models: the text goes beside it.
    const std::string odd = PathOf("odd.txt");
    m_ui.FileDialog().QueueChoice(odd);
    QuickExportActiveBody(m_doc);
    // The models file keeps its own contents, and the bone text goes to a name with ".txt"
    // appended.
    EXPECT_EQ(TempDir::Read(odd).rfind("BIPED1", 0), std::string::npos);
    EXPECT_EQ(TempDir::Read(odd + ".txt").rfind("BIPED1\r\n", 0), 0u);
    EXPECT_TRUE(m_ui.MessageBox().Calls().empty());
}

TEST_F(BodyExportCommandsTest, AFailedExportIsReportedWithItsReason)
{
    SlicedBody();
    // The model file cannot be written: the bone text is not asked for.
    const std::string noModels = PathOf("no/such/body.dat");
    m_ui.FileDialog().QueueChoice(noModels);
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    ExportActiveBody(m_doc);
    EXPECT_EQ(Boxes(), (Texts{"Error exporting body!\nNo such file or folder: " + noModels}));
    // Once the models file fails, no dialog for the bone text follows.
    EXPECT_EQ(m_ui.FileDialog().Calls().size(), 1u);

    // The bone text cannot be written.
    const std::string noBones = PathOf("no/such/bones.txt");
    m_ui.FileDialog().QueueChoice(PathOf("body.dat"));
    m_ui.FileDialog().QueueChoice(noBones);
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    ExportActiveBody(m_doc);
    EXPECT_EQ(Boxes().back(), "Error exporting body!\nNo such file or folder: " + noBones);

    // The disk refuses the bytes of either file: its reason, and the files written before stay.
    const std::string models = PathOf("body.dat");
    const std::string bones = PathOf("bones.txt");
    // Written beforehand, so the loop can check that a refused export leaves it untouched.
    std::ofstream(bones) << "old bones";
    for (const std::string& refused : {models, bones}) {
        SCOPED_TRACE(refused);
        const std::string oldModels = TempDir::Read(models);
        platform::FailWriteOnce(refused, 1, EIO);
        m_ui.FileDialog().QueueChoice(models);
        // The bone text dialog is only reached when the models file succeeds, so it is queued only
        // when the bones are the refused file.
        if (refused == bones)
            m_ui.FileDialog().QueueChoice(bones);
        m_ui.MessageBox().QueueAnswer(platform::kIdOk);
        ExportActiveBody(m_doc);
        platform::ClearWriteFault();
        // EIO is worded as "Input/output error", followed by the path of the refused file.
        EXPECT_EQ(Boxes().back(), "Error exporting body!\nInput/output error: " + refused);
        EXPECT_EQ(TempDir::Read(models), oldModels);
        // Both files keep their earlier contents, whichever write failed.
        EXPECT_EQ(TempDir::Read(bones), "old bones");
    }
}

// [SECTION] The Character bar

TEST_F(BodyCommandsTest, ChoosingLKneeSelectsTheLeftKnee)
{
    ToggleDefaultBody(m_doc);
    Body* body = GetActiveBody();
    m_doc.hints.clear();
    ASSERT_STREQ(kBodyComboLabels[5], "L Knee");
    SelectBodyBoneFromCombo(m_doc, 5);
    ASSERT_EQ(m_doc.Objects()->count, 1u);
    // The combo index is the same as the index into the body's joints.
    EXPECT_EQ(m_doc.Objects()->values[0], body->joints[5]);
    EXPECT_STREQ(GetInternalDisplayName(body->joints[5]), "Left Knee");
    EXPECT_EQ(m_doc.engine->GetSelectionHighlight(kSelectionObjects), kSelectionHighlightOn);
    EXPECT_EQ(m_doc.hints, (Hints{304}));
    // Selected through the editor's record: the knee's handles are labelled.
    EXPECT_NE(GetActorControlRecord(body->bones[kLeftUpperLeg].endHandle)->flags &
                  kActorShowNameLabel,
              0u);

    // Another joint replaces it.
    SelectBodyBoneFromCombo(m_doc, 0);
    ASSERT_EQ(m_doc.Objects()->count, 1u);
    EXPECT_EQ(m_doc.Objects()->values[0], body->joints[0]);
    // Once another joint replaces the knee, the knee's handle loses its name label.
    EXPECT_EQ(GetActorControlRecord(body->bones[kLeftUpperLeg].endHandle)->flags &
                  kActorShowNameLabel,
              0u);
}

TEST_F(BodyCommandsTest, AComboWithNoJointChosenDoesNothing)
{
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    // With no body, the combo shows "No active body!" and selects nothing.
    SelectBodyBoneFromCombo(m_doc, 3);
    EXPECT_EQ(Boxes(), (Texts{"No active body!"}));
    ToggleDefaultBody(m_doc);
    m_doc.hints.clear();
    SelectBodyBoneFromCombo(m_doc, 2);
    m_doc.hints.clear();
    for (int index : {-1, 21, 1000})
        SelectBodyBoneFromCombo(m_doc, index);
    ASSERT_EQ(m_doc.Objects()->count, 1u) << "the selection stays as it was";
    EXPECT_EQ(m_doc.Objects()->values[0], GetActiveBody()->joints[2]);
    EXPECT_TRUE(m_doc.hints.empty());
    EXPECT_EQ(m_ui.MessageBox().Calls().size(), 1u);
}

TEST_F(BodyCommandsTest, TheComboListsTheJointsInOrder)
{
    const char* expected[] = {
        "Pelvis",    "R Hip",     "L Hip",      "R Knee",   "R Ankle",  "L Knee",     "L Ankle",
        "Mid Spine", "Neck Base", "R Shoulder", "R Elbow",  "R Wrist",  "L Shoulder", "L Elbow",
        "L Wrist",   "Head Base", "Head Top",   "R Finger", "L Finger", "R Toe",      "L Toe"};
    // Exactly 21 labels, in the order of the body's joints.
    ASSERT_EQ(std::size(kBodyComboLabels), std::size(expected));
    for (size_t i = 0; i < std::size(expected); i++)
        EXPECT_STREQ(kBodyComboLabels[i], expected[i]);
}

TEST_F(BodyCommandsTest, EachToolButtonLeavesOnlyItsBit)
{
    struct Case
    {
        void (*command)();
        uint32_t mode;
    };
    // Each button sets the mode to its own bit alone, not added to the last, and pressing one
    // twice leaves it unchanged.
    const Case kCases[] = {{SetBodyModeBit2, 2},
                           {SetBodyModeBit1, 1},
                           {SetBodyModeBit4, 4},
                           {SetBodyModeBit4, 4},
                           {SetBodyModeBit2, 2}};
    // The mode is expected to be 0 before any button is pressed.
    EXPECT_EQ(GetBodyMode(), 0u);
    for (const Case& c : kCases) {
        c.command();
        EXPECT_EQ(GetBodyMode(), c.mode);
    }
    // InitBodyTools puts the mode back to 0.
    InitBodyTools();
    EXPECT_EQ(GetBodyMode(), 0u) << "start-up clears it";
}

} // namespace
