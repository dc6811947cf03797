// The object commands through the scripted file dialog and message box: a data file's set brought
// in (a dotted folder keeps its name), refused choices, saving and saving as (faces cleared first,
// never-saved objects asked for a name, replacing only with leave), removing the selected object,
// the imports of one file and the refused 3D Studio import.
#include "FrameCommandFixture.h"

#include "app/dialogs/DialogFields.h"
#include "app/dialogs/ModalRun.h"
#include "app/dialogs/NewObjectDialog.h"
#include "app/dialogs/ObjectProperties.h"
#include "app/document/MaterialObject.h"
#include "app/document/RecentFileList.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/TrackData.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The sample set that CopyCar copies; its files with stem "car" form the set.
const fs::path kCar = fs::path(TRELLIK_SOURCE_DIR) / "samples" / "car";

// Adds helpers to the frame command fixture for copying sample sets, writing model files, checking
// hint order and letting unasked boxes through.
class ObjectCommandTest : public FrameCommandTest
{
protected:
    // The sample car copied into folder with its set renamed base (the textures keep their names).
    static void CopyCar(const fs::path& folder, const std::string& base)
    {
        // copy_file with default options fails on an existing target, so each call needs a folder
        // the set was not yet copied into.
        fs::create_directories(folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(kCar)) {
            const std::string name = entry.path().filename().string();
            const std::string to =
                entry.path().stem() == "car" ? base + entry.path().extension().string() : name;
            fs::copy_file(entry.path(), folder / to);
        }
    }

    // Whether the hints include these, in this order (others may come between).
    bool HintsInOrder(const std::vector<Hint>& wanted) const
    {
        // Greedy subsequence match, with at counting the wanted hints met so far. For wanted {A,
        // B}, log A, C, B gives 2 and true, and log B, A gives 1 and false; an empty list is
        // always true.
        size_t at = 0;
        for (const HintLog::Entry& e : log.entries)
            if (at < wanted.size() && e.hint == wanted[at])
                at++;
        return at == wanted.size();
    }

    // A model file of one box named name, written with the engine's writer.
    static void WriteModelFile(const fs::path& path, const char* name)
    {
        // Allocated with three and one. Vertex 0 is left as allocated, vertices 1 and 2 go on the
        // X and Y axes, and face 0 joins the three.
        ts_model* m = TsModelAllocate(name, 3, 1);
        m->vertices[1].p = ts_vector3{{1, 0, 0}};
        m->vertices[2].p = ts_vector3{{0, 1, 0}};
        m->faces[0].vertices[0] = 0;
        m->faces[0].vertices[1] = 1;
        m->faces[0].vertices[2] = 2;
        // The saver reports 1 on success. On failure the ASSERT returns from this helper only, and
        // the caller goes on.
        ASSERT_EQ(TsModelSave(path.string().c_str(), m), 1u);
        TsModelFree(m);
    }

    // Lets boxes come without queued answers (those the file-set code shows itself).
    void AllowUnaskedBoxes()
    {
        // The handler ignores the box text, so boxes without a queued answer pass. Their texts
        // still reach BoxTexts, as the broken-set test shows.
        ui.MessageBox().SetUnexpectedCallHandler([](const std::string&) {});
    }
};

} // namespace

// [SECTION] New object

TEST_F(ObjectCommandTest, ANewObjectGoesUnderTheFirstSelectedObjectOrAtTheTop)
{
    // A new object goes under the first selected object, or at the top level when none is
    // selected. The dialog's kind and data type decide the actor and record.
    CWorldObject* a = AddObject("a");
    CWorldObject* b = AddObject("b");
    // Two selected: an empty object under the first.
    SelectObjects({a, b});
    // Read from the dialog's parent field, to check which object it offers as parent.
    QString parentShown;
    OnNextModal([&](QWidget* window) {
        parentShown = window->findChild<QLineEdit*>(QString::number(kNewObjectParentName))->text();
        window->findChild<QLineEdit*>(QString::number(kNewObjectIdentifier))
            ->setText(QStringLiteral("lamp"));
        // The empty kind gives an actor of type TS_ACTOR_NONE and no data object.
        window->findChild<QRadioButton*>(QString::number(kNewObjectEmptyKind))->click();
        window->findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    log.entries.clear();
    ASSERT_TRUE(frame->OnCommand(kCmdNewObject));
    EXPECT_EQ(parentShown, QStringLiteral("a"));
    ASSERT_EQ(a->GetChildren().size(), 1u);
    CWorldObject* lamp = a->GetChildren()[0];
    EXPECT_STREQ(lamp->GetIdentifier(), "lamp");
    EXPECT_EQ(lamp->GetActor()->type, TS_ACTOR_NONE);
    EXPECT_EQ(lamp->GetActor()->parent, a->GetActor());
    EXPECT_EQ(lamp->GetDataObject(), nullptr);
    // Exactly one hint, the addition.
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::WorldObjectAdded});
    // Placed under a, so the top level still holds only a and b.
    EXPECT_EQ(TopLevelCount(), 2u);

    // None selected: a model object with the chosen model and a car record, at the top.
    SelectObjects({});
    ts_model* wheel = Box("wheel");
    // Set before the dialog runs, so the later check shows that the command rewrote the flags.
    wheel->flags = TS_MODF_CREASE;
    OnNextModal([&](QWidget* window) {
        auto* dialog = qobject_cast<CNewObjectDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        // The chooser is replaced, so clicking choose-model hands back wheel without a file
        // dialog.
        dialog->SetModelChooser([wheel](QWidget*) { return wheel; });
        window->findChild<QLineEdit*>(QString::number(kNewObjectIdentifier))
            ->setText(QStringLiteral("car"));
        window->findChild<QPushButton*>(QString::number(kNewObjectChooseModel))->click();
        // Index 1 of the data type list gives a car record; index 2, below, gives a track record.
        window->findChild<QComboBox*>(QString::number(kNewObjectDataType))->setCurrentIndex(1);
        window->findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    log.entries.clear();
    frame->OnCommand(kCmdNewObject);
    ASSERT_EQ(TopLevelCount(), 3u);
    // Third child: new top-level objects are appended after a and b.
    CWorldObject* car = doc->GetRootWorldObject()->GetChildren()[2];
    EXPECT_STREQ(car->GetIdentifier(), "car");
    // The actor uses the chosen model itself.
    EXPECT_EQ(car->GetActor()->model, wheel);
    EXPECT_EQ(wheel->flags, 0x83u) << "no welding, the original kept, updateable";
    EXPECT_NE(dynamic_cast<CCarData*>(car->GetDataObject()), nullptr);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::WorldObjectAdded});

    // No model chosen: an actor without a model, no model's flags touched; a track record.
    OnNextModal([](QWidget* window) {
        window->findChild<QLineEdit*>(QString::number(kNewObjectIdentifier))
            ->setText(QStringLiteral("track"));
        window->findChild<QComboBox*>(QString::number(kNewObjectDataType))->setCurrentIndex(2);
        window->findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    frame->OnCommand(kCmdNewObject);
    ASSERT_EQ(TopLevelCount(), 4u);
    CWorldObject* track = doc->GetRootWorldObject()->GetChildren()[3];
    // No kind button is clicked this time, and the actor is still a model actor, only without a
    // model.
    EXPECT_EQ(track->GetActor()->type, TS_ACTOR_MODEL);
    EXPECT_EQ(track->GetActor()->model, nullptr);
    EXPECT_NE(dynamic_cast<CTrackData*>(track->GetDataObject()), nullptr);

    // Cancel makes nothing.
    OnNextModal([](QWidget* window) {
        window->findChild<QPushButton*>(QString::number(kCancelButton))->click();
    });
    frame->OnCommand(kCmdNewObject);
    // Cancel leaves four top-level objects.
    EXPECT_EQ(TopLevelCount(), 4u);
}

// [SECTION] Data files

TEST_F(ObjectCommandTest, ImportingASetFromADottedFolderKeepsTheFolderInItsName)
{
    // The dotted folder checks that the base name is cut at the file's extension, not at the
    // folder's dot.
    const fs::path folder = dir / "scenes" / "car.old";
    CopyCar(folder, "body");
    // The textures are found where the user works: the set's own folder here.
    fs::current_path(folder);
    RecentFileList recent;
    // Only the recent-file list is given; a good import must put the chosen path at its front.
    frame->SetDocumentManager(nullptr, &recent);
    const std::string chosen = (folder / "body.kdf").string();
    ui.FileDialog().QueueChoice(chosen);
    // The toolbar command opens the same file dialog as the menu import.
    ASSERT_TRUE(frame->OnCommand(kCmdImportDataFileButton));

    ASSERT_EQ(ui.FileDialog().Calls().size(), 1u);
    const platform::FileDialogRequest& asked = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(asked.mode, platform::FileDialogMode::Open);
    EXPECT_EQ(asked.filter, "Korvane Data Files (*.kdf)|*.kdf||");
    EXPECT_EQ(asked.defaultExtension, "kdf");
    EXPECT_TRUE(BoxTexts().empty());

    ASSERT_EQ(TopLevelCount(), 1u);
    CWorldObject* body = doc->GetRootWorldObject()->GetChildren()[0];
    // The base name is the folder plus the set name without ".kdf", so "car.old" stays whole.
    EXPECT_EQ(body->GetBaseName(), (folder / "body").string());
    EXPECT_EQ(doc->GetSelectedWorldObject(1), body);
    ASSERT_NE(body->GetMaterialFolder(), nullptr);
    // The set's materials get their own folder directly under the document's material root.
    EXPECT_EQ(body->GetMaterialFolder()->GetParent(), doc->GetMaterialRoot());
    // Added, selected, materials added, then cameras aimed, with other hints allowed in between.
    EXPECT_TRUE(HintsInOrder(
        {Hint::WorldObjectAdded, Hint::SelectionChanged, Hint::MaterialAdded, Hint::AimCameras}));
    ASSERT_FALSE(recent.Files().empty());
    EXPECT_EQ(recent.Files()[0], chosen);

    // The extension is read without regard to case; the three commands are one.
    for (uint32_t id : {33024u, 33036u}) {
        // An upper-case ".KDF" is still accepted.
        ui.FileDialog().QueueChoice((folder / "body.KDF").string());
        frame->OnCommand(id);
    }
    // Three imports of the same set give three objects: a repeat is not refused.
    EXPECT_EQ(TopLevelCount(), 3u);
}

TEST_F(ObjectCommandTest, AChoiceThatIsNoDataFileDoesNothingAndShowsNothing)
{
    // The copied set makes the chosen paths real files, so only the names cause the refusals.
    CopyCar(dir / "car", "car");
    // Only a name ending in ".kdf" is taken: "car.kdf.bak" ends in ".bak", "car" has no extension,
    // and "car.kd" falls short.
    for (const char* name : {"car.dat", "car.kdf.bak", "car", "car.kd"}) {
        SCOPED_TRACE(name);
        ui.FileDialog().QueueChoice((dir / "car" / name).string());
        frame->OnCommand(kCmdImportDataFile);
    }
    ui.FileDialog().QueueCancel();
    frame->OnCommand(kCmdImportDataFile);
    EXPECT_EQ(TopLevelCount(), 0u);
    // None of the five choices gives a hint, a box or an object.
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
}

TEST_F(ObjectCommandTest, ASetThatDoesNotLoadLeavesTheDocumentAsItWas)
{
    // Materials that load, models that do not.
    CopyCar(dir / "broken", "broken");
    // Overwrites the set's model file with bytes that cannot load, while its materials stay good.
    std::ofstream(dir / "broken" / "broken.dat", std::ios::binary) << "not a model file";
    RenderEngine::SetHookOptionFlags(0);
    RecentFileList recent;
    frame->SetDocumentManager(nullptr, &recent);
    // The file-set code shows its own failure boxes, and none of them has a queued answer.
    AllowUnaskedBoxes();
    ui.FileDialog().QueueChoice((dir / "broken" / "broken.kdf").string());
    frame->OnCommand(kCmdImportDataFile);
    EXPECT_FALSE(BoxTexts().empty()) << "the file set says what failed";
    EXPECT_EQ(TopLevelCount(), 0u);
    // Materials that did load are taken out again rather than left in the document.
    EXPECT_TRUE(doc->GetMaterialRoot()->GetChildren().empty());
    EXPECT_EQ(log.Count(Hint::WorldObjectAdded), 0);
    EXPECT_EQ(log.Count(Hint::AimCameras), 0);
    // A failed import is not added to the recent list.
    EXPECT_TRUE(recent.Files().empty());
}

// [SECTION] Saving

TEST_F(ObjectCommandTest, SavingNeedsOneSelectedObjectNotExploded)
{
    // All three save commands refuse in the same words when nothing is selected, when too much is
    // selected, or while an explode dialog is open.
    CWorldObject* a = AddObject("a");
    CWorldObject* b = AddObject("b");
    struct Case
    {
        std::vector<CWorldObject*> selected;
        bool exploding;
        const char* text;
        const char* caption;
    };
    const Case kCases[] = {
        {{}, false, "No object selected.\nPlease select an object and try again.", "Error."},
        {{a, b},
         false,
         "Too many objects selected.\nPlease ensure that only one object is selected and try "
         "again.",
         "Error."},
        {{a},
         true,
         "You are currently exploding an object.\nObjects should not be saved whilst in an "
         "exploded state.\nPlease close the 'Explode' dialog and try again.",
         "Warning."},
    };
    // Only its presence as the explode tool dialog matters; it is never shown.
    QDialog explode;
    // Three raw command ids, each run through all three cases.
    for (uint32_t id : {33065u, 1031u, 33038u}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.text);
            SelectObjects(c.selected);
            // Registers the dialog for the exploding case and clears it otherwise.
            frame->SetToolDialog(ToolDialog::ExplodeView, c.exploding ? &explode : nullptr);
            ui.MessageBox().QueueAnswer(platform::kIdOk);
            frame->OnCommand(id);
            ASSERT_FALSE(ui.MessageBox().Calls().empty());
            EXPECT_EQ(ui.MessageBox().Calls().back().text, c.text);
            EXPECT_EQ(ui.MessageBox().Calls().back().caption, c.caption);
            // Errors and the warning alike use an OK box with the information icon.
            EXPECT_EQ(ui.MessageBox().Calls().back().type,
                      platform::kMbOk | platform::kMbIconInformation);
        }
    }
    // Cleared so the frame holds no pointer to this local dialog once the test body ends.
    frame->SetToolDialog(ToolDialog::ExplodeView, nullptr);
    // No refusal gets as far as asking for a file name.
    EXPECT_TRUE(ui.FileDialog().Calls().empty());
}

// Save on an object with no base name asks for one; cancelling writes nothing, but the faces have
// already been cleared.
TEST_F(ObjectCommandTest, ANeverSavedObjectIsAskedForANameAndCancelWritesNothing)
{
    CWorldObject* crate = AddObject("crate");
    SelectObjects({crate});
    // Two faces are selected so that their clearing shows in the counts and hints.
    SelectFaces(crate, 2);
    log.entries.clear();
    ui.FileDialog().QueueCancel();
    frame->OnCommand(kCmdSaveObject);

    // The faces went first, and the views heard of it (as File > Save clears them).
    EXPECT_EQ(Counts(), (std::vector<uint32_t>{1, 0, 0, 0}));
    std::vector<uint32_t> cleared;
    for (const HintLog::Entry& e : log.entries)
        if (e.hint == Hint::SelectionChanged)
            cleared.push_back(e.setKind);
    // One SelectionChanged hint each for faces, vertices and edges, in that order.
    EXPECT_EQ(cleared, (std::vector<uint32_t>{kSelectFaces, kSelectVertices, kSelectEdges}));

    ASSERT_EQ(ui.FileDialog().Calls().size(), 1u);
    const platform::FileDialogRequest& asked = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(asked.mode, platform::FileDialogMode::Save);
    EXPECT_EQ(asked.filter, "Korvane Data Files (*.kdf)|*.kdf||");
    EXPECT_EQ(asked.defaultExtension, "kdf");
    EXPECT_FALSE(asked.confirmOverwrite) << "the command asks itself, for the whole set";
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    // Cancel leaves the base name empty.
    EXPECT_TRUE(crate->GetBaseName().empty());
    // Neither the working folder nor dir/work gains a file.
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
    EXPECT_TRUE(fs::is_empty(dir / "work"));
}

// Save As writes the set and Save rewrites it in place. Save As over any existing file of the set
// asks first.
TEST_F(ObjectCommandTest, SaveAsReplacesAnExistingSetOnlyWithLeave)
{
    CWorldObject* crate = AddObject("crate");
    SelectObjects({crate});
    const fs::path out = dir / "out";
    fs::create_directories(out);

    ui.FileDialog().QueueChoice((out / "crate.kdf").string());
    // The answer for the success box that follows a good save.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->OnCommand(kCmdSaveObjectAs);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Object saved.");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Success");
    // The base name is the chosen path without its extension.
    EXPECT_EQ(crate->GetBaseName(), (out / "crate").string());
    // An object without materials has no materials file.
    for (const char* file : {"crate.dat", "crate.act", "crate.kdf"})
        EXPECT_TRUE(fs::exists(out / file)) << file;

    // Saved once, Save writes without asking for a name.
    std::ofstream(out / "crate.dat", std::ios::binary) << "old";
    // Only the success box is answered and no file choice is queued, so the file dialog count must
    // stay at one.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->OnCommand(kCmdSaveObjectButton);
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "Object saved.");
    // The "old" content is replaced, showing that Save rewrote the model file.
    EXPECT_NE(TempDir::Read(out / "crate.dat"), "old");
    EXPECT_EQ(ui.FileDialog().Calls().size(), 1u);

    // Save As over the set asks; No writes nothing, Yes replaces it. Any file of the set counts.
    fs::remove(out / "crate.kdf");
    // With crate.kdf removed, the old crate.dat alone triggers the question.
    std::ofstream(out / "crate.dat", std::ios::binary) << "old";
    ui.FileDialog().QueueChoice((out / "crate.kdf").string());
    ui.MessageBox().QueueAnswer(platform::kIdNo);
    frame->OnCommand(kCmdSaveObjectAs);
    const platform::MessageBoxCall& asked = ui.MessageBox().Calls().back();
    EXPECT_NE(asked.text.find("already exists"), std::string::npos);
    EXPECT_EQ(asked.type, platform::kMbYesNo | platform::kMbIconQuestion);
    // No leaves crate.dat as it was and does not recreate crate.kdf.
    EXPECT_EQ(TempDir::Read(out / "crate.dat"), "old");
    EXPECT_FALSE(fs::exists(out / "crate.kdf"));

    ui.FileDialog().QueueChoice((out / "crate.kdf").string());
    // Two answers, in order: Yes to the replace question, then OK for the success box.
    ui.MessageBox().QueueAnswer(platform::kIdYes);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->OnCommand(kCmdSaveObjectAs);
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "Object saved.");
    EXPECT_NE(TempDir::Read(out / "crate.dat"), "old");
    EXPECT_TRUE(fs::exists(out / "crate.kdf"));
}

// A failed write reports the first failing file's reason. Save As and Save differ only in their
// first line.
TEST_F(ObjectCommandTest, ASaveThatFailsSaysSo)
{
    CWorldObject* crate = AddObject("crate");
    SelectObjects({crate});
    // Both the failure boxes and the later Save As success box come without queued answers.
    AllowUnaskedBoxes();
    ui.FileDialog().QueueChoice((dir / "no such folder" / "crate.kdf").string());
    frame->OnCommand(kCmdSaveObjectAs);
    // The last word gives the reason of the first file that could not be written.
    const std::string why =
        "\nNo such file or folder: " + (dir / "no such folder" / "crate.dat").string();
    ASSERT_FALSE(ui.MessageBox().Calls().empty());
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "Error saving file." + why);
    EXPECT_EQ(ui.MessageBox().Calls().back().caption, "Error!");
    EXPECT_EQ(crate->GetBaseName(), "") << "the name of a set that was not written is not taken";

    // With a stored name in a folder that went away, Save says the same in its words.
    const fs::path gone = dir / "gone";
    fs::create_directories(gone);
    // A good Save As into gone stores its base name.
    ui.FileDialog().QueueChoice((gone / "crate.kdf").string());
    frame->OnCommand(kCmdSaveObjectAs);
    ASSERT_EQ(crate->GetBaseName(), (gone / "crate").string());
    // The folder goes after the name is stored, so Save writes to a path that no longer exists.
    fs::remove_all(gone);
    frame->OnCommand(kCmdSaveObject);
    EXPECT_EQ(ui.MessageBox().Calls().back().text,
              "Error(s) whilst saving files.\nNo such file or folder: " +
                  (gone / "crate.dat").string());
    EXPECT_EQ(ui.MessageBox().Calls().back().caption, "Error!");
    // Neither failure creates the missing folder.
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
    EXPECT_FALSE(fs::exists(gone));
}

// [SECTION] Removing

TEST_F(ObjectCommandTest, RemoveDeletesTheOneSelectedObjectWithoutAsking)
{
    // Remove refuses with a plain box unless exactly one object is selected, and then deletes
    // without asking.
    CWorldObject* a = AddObject("a");
    CWorldObject* b = AddObject("b");
    // No selection and two selected objects get the same refusal.
    for (const std::vector<CWorldObject*>& selected :
         {std::vector<CWorldObject*>{}, std::vector<CWorldObject*>{a, b}}) {
        SelectObjects(selected);
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        frame->OnCommand(kCmdRemoveObject);
        EXPECT_EQ(ui.MessageBox().Calls().back().text,
                  "Error - you must select an object to be removed!");
        EXPECT_EQ(ui.MessageBox().Calls().back().caption, "");
        // A plain OK box with no caption and no icon.
        EXPECT_EQ(ui.MessageBox().Calls().back().type, platform::kMbOk);
        EXPECT_EQ(TopLevelCount(), 2u);
    }
    SelectObjects({a});
    // Sets the object pane to a, so the reset after removal can be seen.
    frame->SetObjectStatusText(a);
    log.entries.clear();
    frame->OnCommand(kCmdRemoveObject);
    EXPECT_EQ(TopLevelCount(), 1u);
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren()[0], b);
    EXPECT_EQ(log.Count(Hint::WorldObjectRemoved), 1);
    EXPECT_EQ(frame->GetObjectStatusText(), QStringLiteral("Obj: (no object selected)"));
    // The two refusals are the only boxes; the removal itself showed none.
    EXPECT_EQ(ui.MessageBox().Calls().size(), 2u);
}

// The object pane names the last selected top-level object, and the material pane names the
// current material.
TEST_F(ObjectCommandTest, TheStatusPanesFollowTheObjectSelectionAndTheCurrentMaterial)
{
    CWorldObject* crate = AddObject("crate");
    CWorldObject* barrel = AddObject("barrel");
    // An actor of the barrel's that is no object of its own (a marker).
    ts_actor* marker = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    marker->identifier = TsResStrDup(marker, "marker");
    TsActorAdd(barrel->GetActor(), marker);
    CMaterialObject* red = doc->CreateMaterial("red", nullptr);
    ASSERT_NE(red, nullptr);
    auto pane = [&](uint32_t id) {
        // Pane texts are refreshed by this pass, so each read runs it first.
        frame->UpdateCommandUI(); // what the frame's update pass does
        return frame->GetStatusPaneText(id).toStdString();
    };

    // Each way of selecting: the document's (Hint::SelectionChanged), a pick's (several objects,
    // the last one picked named), an actor below an object, and the clear.
    ASSERT_EQ(doc->SelectActor(crate->GetActor()), 1);
    EXPECT_EQ(pane(kPaneObject), "Obj: crate");
    SelectObjects({crate, barrel});
    // With two selected, the pane names the last one, barrel.
    EXPECT_EQ(pane(kPaneObject), "Obj: barrel");
    // Clears the engine's object selection directly, past the document.
    engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    SelectionSet* one = AllocSelectionSet(kSelectActors, 1);
    SelectionItem item{};
    item.value = marker;
    AddToSelectionSet(one, &item);
    // Selecting only the marker actor names barrel, the object above it.
    engine->EditSelection(kSelectionObjects | kSelectionAdd, one);
    FreeSelectionSet(one);
    EXPECT_EQ(pane(kPaneObject), "Obj: barrel");
    ASSERT_EQ(doc->ClearObjectSelection(), 1);
    EXPECT_EQ(pane(kPaneObject), "Obj: (no object selected)");

    // A text set by a command stands until the selection changes.
    SelectObjects({crate});
    EXPECT_EQ(pane(kPaneObject), "Obj: crate");
    // A text set directly replaces the selection's name until the next selection change.
    frame->SetObjectStatusText(barrel);
    EXPECT_EQ(pane(kPaneObject), "Obj: barrel");
    SelectObjects({});
    EXPECT_EQ(pane(kPaneObject), "Obj: (no object selected)");

    // The material pane names the current material, however it became current.
    ASSERT_EQ(doc->SelectMaterial(red), 1);
    EXPECT_EQ(pane(kPaneMaterial), "Mat: red");
    SelectObjects({crate});
    // A new document resets both panes.
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(pane(kPaneObject), "Obj: (no object selected)");
    EXPECT_EQ(pane(kPaneMaterial), "Mat: (no material selected)");
}

// Removing another object leaves an open properties sheet alone, while removing the sheet's own
// object closes and deletes it.
TEST_F(ObjectCommandTest, RemoveLeavesAnObjectSheetOnAnotherObjectAndClosesOneOnThisObject)
{
    CWorldObject* a = AddObject("a");
    CWorldObject* b = AddObject("b");
    // QPointer turns null when the sheet is deleted, which the checks below rely on.
    QPointer<CObjectProperties> sheet =
        new CObjectProperties(b, QStringLiteral("Object Properties"), frame.get());
    sheet->Create(-1, -1);
    // Registered with the frame so that Remove can find the sheet.
    frame->SetToolDialog(ToolDialog::ObjectProperties, sheet);

    SelectObjects({a});
    frame->OnCommand(kCmdRemoveObject);
    // Runs pending deleteLater deletions now, so a deleted sheet shows as a null QPointer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TopLevelCount(), 1u);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->GetWorldObject(), b);
    // The frame still holds the same sheet.
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::ObjectProperties), sheet.data());

    SelectObjects({b});
    frame->OnCommand(kCmdRemoveObject);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TopLevelCount(), 0u);
    EXPECT_TRUE(sheet.isNull());
    // The frame drops its pointer together with the sheet.
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::ObjectProperties), nullptr);
    EXPECT_TRUE(BoxTexts().empty());
}

// [SECTION] Imports

TEST_F(ObjectCommandTest, AOneModelFileBecomesOneSelectedTopLevelObjectFramedByTheCameras)
{
    const fs::path file = dir / "wheel.dat";
    WriteModelFile(file, "wheel");
    ui.FileDialog().QueueChoice(file.string());
    frame->OnCommand(kCmdImportModelFile);
    const platform::FileDialogRequest& asked = ui.FileDialog().Calls()[0].request;
    // The model import asks with its own filter and extension.
    EXPECT_EQ(asked.filter, "Tessera Model Files (*.dat)|*.dat||");
    EXPECT_EQ(asked.defaultExtension, "dat");
    ASSERT_EQ(TopLevelCount(), 1u);
    CWorldObject* wheel = doc->GetRootWorldObject()->GetChildren()[0];
    EXPECT_EQ(doc->GetSelectedWorldObject(1), wheel);
    // Added, then selected, then cameras aimed, other hints allowed between.
    EXPECT_TRUE(HintsInOrder({Hint::WorldObjectAdded, Hint::SelectionChanged, Hint::AimCameras}));
    EXPECT_TRUE(BoxTexts().empty());
}

// Each of three import commands is cancelled, then given a garbage file, then a missing path. None
// of these adds an object or changes the selection.
TEST_F(ObjectCommandTest, AnImportThatFailsOrIsCancelledLeavesTheDocumentAsItWas)
{
    struct Case
    {
        uint32_t id;
        const char* filter;
        const char* extension;
    };
    // The filters show which file kind each raw id asks for: model, actor or ASCII.
    const Case kCases[] = {
        {33197, "Tessera Model Files (*.dat)|*.dat||", "dat"},
        {33198, "Tessera Actor Files (*.act)|*.act||", "act"},
        {33195, "ASCII Files (*.asc)|*.asc||", "asc"},
    };
    CWorldObject* kept = AddObject("kept");
    SelectObjects({kept});
    // Write stores the text under dir and returns its path.
    const fs::path garbage = dir.Write("garbage.bin", "this is not a file of any kind");
    // Failing imports may show boxes that have no queued answers.
    AllowUnaskedBoxes();
    log.entries.clear();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        ui.FileDialog().QueueCancel();
        frame->OnCommand(c.id);
        EXPECT_EQ(ui.FileDialog().Calls().back().request.filter, c.filter);
        EXPECT_EQ(ui.FileDialog().Calls().back().request.defaultExtension, c.extension);
        // A garbage file first, then a path that does not exist.
        for (const fs::path& chosen : {garbage, dir / "missing.file"}) {
            ui.FileDialog().QueueChoice(chosen.string());
            frame->OnCommand(c.id);
        }
    }
    // kept stays the only top-level object and stays selected.
    EXPECT_EQ(TopLevelCount(), 1u);
    EXPECT_EQ(doc->GetSelectedWorldObject(1), kept);
    EXPECT_EQ(log.Count(Hint::WorldObjectAdded), 0);
    EXPECT_EQ(log.Count(Hint::AimCameras), 0);
}

// The 3D Studio import shows one box and does nothing else.
TEST_F(ObjectCommandTest, The3DStudioImportOnlySaysItIsNotSupported)
{
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    frame->OnCommand(kCmdImport3dsFile);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text,
              "3DStudio import not yet supported.\nTry the ASCII importer instead.");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Sorry.");
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbOk | platform::kMbIconInformation);
    // No file dialog opens and no hint is sent.
    EXPECT_TRUE(ui.FileDialog().Calls().empty());
    EXPECT_TRUE(log.entries.empty());
}
