// The document's new, open, save and clear, checked by the hints a view hears: opens with and
// without a materials file and with the open option on and off, a failed open, saves with faces
// selected and of an empty document, clearing that leaves nothing reachable, and project files.
#include "DocumentFixture.h"

#include "app/document/MaterialObject.h"
#include "app/document/PaletteObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/DataFile.h"
#include "app/glue/RegistryQueries.h"
#include "platform/AtomicFileGroup.h"
#include "platform/WriteFault.h"
#include "support/FileDates.h"
#include "support/ReusedAddress.h"
#include "support/TempDir.h"

#include "ImageFixtures.h"
#include "TriangleModel.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;
using filedates::AgedFiles;
using filedates::FilesIn;
using filedates::FileStates;
using filedates::Rewritten;
using filedates::Untouched;

class DocumentFilesTest : public DocumentTest
{
protected:
    // Writes the set folder/name.{mat,dat,act,kdf}: a crate model with one material (game word
    // 0x307) and a wheel below it, and a car record; each name after prefix (sets of one document
    // name different things). Nothing of it stays in the engine.
    static void WriteSet(const fs::path& folder, const std::string& name,
                         const std::string& prefix = std::string())
    {
        fs::create_directories(folder);
        CMaterialObject* paint = new CMaterialObject((prefix + "paint").c_str());
        paint->SetGameData(0x307);
        paint->Register();
        ts_actor* crate = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        crate->identifier = TsResStrDup(crate, (prefix + "crate").c_str());
        crate->model = TriangleModel((prefix + "crate").c_str(), paint->GetMaterial());
        ts_actor* wheel = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        wheel->identifier = TsResStrDup(wheel, (prefix + "wheel").c_str());
        wheel->model = TriangleModel((prefix + "wheel").c_str(), nullptr);
        TsActorAdd(crate, wheel);
        {
            CWorldObject object(crate);
            object.SetDataObject(new CCarData);
            ASSERT_EQ(object.SaveObjectAs((folder / (name + ".kdf")).string().c_str()), 1);
        }
        delete paint;
    }
    // Selects the first face of the actor's model in the render engine.
    void SelectFace(ts_actor* actor)
    {
        SelectionSet* set = AllocSelectionSet(kSelectFaces, 1);
        SelectionItem item = {};
        item.model = actor->model;
        item.actor = actor;
        AddToSelectionSet(set, &item);
        engine->EditSelection(kSelectionFaces | kSelectionAdd, set);
        FreeSelectionSet(set);
    }

    // The first set opened and two more imported beside it, each from a folder of its own (the
    // sets "one", "two" and "three"), unchanged.
    void OpenThreeSets()
    {
        for (const char* name : {"one", "two", "three"})
            WriteSet(dir / name, name, std::string(name) + "-");
        ASSERT_TRUE(doc->OnOpenDocument((dir / "one" / "one.kdf").string().c_str()));
        for (const char* name : {"two", "three"})
            ASSERT_NE(doc->LoadObject((dir / name / (std::string(name) + ".kdf")).string().c_str(),
                                      &CWorldObject::LoadObjectFiles,
                                      CTrellikDoc::ObjectSource::Imported),
                      nullptr);
        ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 3u);
        ASSERT_FALSE(doc->IsModified()) << "sets as they were read";
    }
    // A new object "lid" (one triangle), the fourth top-level object, without a set of its own.
    void AddLid()
    {
        ts_actor* lid = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        lid->identifier = TsResStrDup(lid, "lid");
        lid->model = TriangleModel("lid", nullptr);
        ASSERT_EQ(doc->AddActorObject(lid), 1);
    }
    CWorldObject* Top(size_t index) const
    {
        return doc->GetRootWorldObject()->GetChildren().at(index);
    }
    // An edit of the object that its actor file shows.
    void Edit(CWorldObject* object)
    {
        object->GetActor()->render_style = TS_RSTYLE_EDGES;
        doc->UpdateAllViews(nullptr, Hint::ObjectChanged, object);
    }
    TempDir dir;
};

const std::vector<int> kClearHints = {310, 321, 313};

int ChildCount(const ts_actor* a)
{
    int n = 0;
    for (const ts_actor* c = a->children; c != nullptr; c = c->next)
        ++n;
    return n;
}

// The file dialog in force while it lives: it lets the document change while it is open, as a
// real dialog's event loop may, then answers as the scripted one does.
class FileDialogWithEvents : public platform::IFileDialog
{
public:
    explicit FileDialogWithEvents(std::function<void()> whileOpen)
        : m_whileOpen(std::move(whileOpen)), m_previous(platform::Ui())
    {
        platform::SetUi({m_previous.messageBox, this, m_previous.progress});
    }
    ~FileDialogWithEvents() override { platform::SetUi(m_previous); }

    platform::FileDialogResult Show(const platform::FileDialogRequest& request) override
    {
        if (m_whileOpen)
            std::exchange(m_whileOpen, nullptr)();
        return m_previous.fileDialog->Show(request);
    }

private:
    std::function<void()> m_whileOpen;
    platform::UiFacades m_previous;
};

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(DocumentFilesTest, OpeningASetAndItsHints)
{
    WriteSet(dir.Path(), "car");
    for (bool option : {false, true}) {
        SCOPED_TRACE(option ? "with the open option" : "without it");
        RenderEngine::SetStateFlags(option ? kStateMaterialPen : 0);
        recorder.Clear();
        ASSERT_TRUE(doc->OnOpenDocument((dir / "car.kdf").string().c_str()));
        std::vector<int> expected = Join(kClearHints, {132, 310, 106, 304, 321, 313});
        if (option)
            expected.push_back(313);
        EXPECT_EQ(recorder.Codes(), expected);
        EXPECT_EQ(recorder.hints[0].selectionKind, kHintItemRemoved);
        EXPECT_EQ(recorder.hints[0].setKind, 64u);
        ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
        CWorldObject* object = doc->GetRootWorldObject()->GetChildren()[0];
        EXPECT_STREQ(object->GetIdentifier(), "crate");
        EXPECT_EQ(object->GetBaseName(), (dir / "car").string());
        EXPECT_EQ(object->GetActor()->parent, doc->GetRootWorldObject()->GetActor());
        EXPECT_EQ(doc->GetSelectedWorldObject(1), object);
        ASSERT_EQ(doc->GetMaterialRoot()->GetChildren().size(), 1u);
        CMaterialObject* paint = doc->GetMaterialRoot()->GetChildren()[0];
        EXPECT_STREQ(paint->GetName(), "paint");
        EXPECT_EQ(paint->GetGameData(), 0x307u);
        EXPECT_EQ(fs::current_path(), fs::canonical(dir.Path())) << "the set's folder is current";
        ASSERT_NE(object->GetDataObject(), nullptr);
    }
}

TEST_F(DocumentFilesTest, OpeningWithoutMaterialsAndARelativePath)
{
    WriteSet(dir.Path() / "sets.v2", "car");
    fs::remove(dir.Path() / "sets.v2" / "car.mat");
    fs::current_path(dir.Path());
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    ASSERT_TRUE(doc->OnOpenDocument("sets.v2/car.act"));
    EXPECT_EQ(recorder.Codes(), Join(kClearHints, {132, 310, 304, 321, 313}));
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Warning...");
    EXPECT_TRUE(doc->GetMaterialRoot()->GetChildren().empty());
}

TEST_F(DocumentFilesTest, ModifiedUntilSavedOpenedOrCleared)
{
    WriteSet(dir.Path(), "car");
    EXPECT_FALSE(doc->IsModified());
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->OnOpenDocument((dir / "car.kdf").string().c_str()));
    EXPECT_FALSE(doc->IsModified()) << "a freshly opened set";
    doc->SetModifiedFlag();
    fs::create_directories(dir.Path() / "out");
    ASSERT_TRUE(doc->OnSaveDocument((dir.Path() / "out" / "car.kdf").string().c_str()));
    EXPECT_FALSE(doc->IsModified()) << "saved";
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_FALSE(doc->IsModified()) << "cleared";
}

TEST_F(DocumentFilesTest, AFailedOpenLeavesTheDocumentEmpty)
{
    WriteSet(dir.Path(), "car");
    ASSERT_TRUE(doc->OnOpenDocument((dir / "car.kdf").string().c_str()));
    fs::remove(dir / "car.kdf");
    recorder.Clear();
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_FALSE(doc->OnOpenDocument((dir / "car.act").string().c_str()));
    EXPECT_EQ(recorder.Codes(), Join(kClearHints, {304, 321, 313}));
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text,
              "Error loading data!\nNo such file or folder: " + (dir / "car.kdf").string());
    EXPECT_TRUE(doc->GetRootWorldObject()->GetChildren().empty());
    EXPECT_TRUE(doc->GetMaterialRoot()->GetChildren().empty());
    EXPECT_EQ(doc->GetRootWorldObject()->GetActor()->children, nullptr);
    // What the failed open read is gone from the registry: its material folder was freed.
    EXPECT_EQ(FindFirstMaterial("paint"), nullptr);

    // A path whose folder name holds a dot and which names no set fails in that folder.
    fs::create_directories(dir / "blue.old");
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_FALSE(doc->OnOpenDocument((dir / "blue.old" / "car.kdf").string().c_str()));
    ASSERT_EQ(ui.MessageBox().Calls().size(), 6u);
    EXPECT_EQ(ui.MessageBox().Calls()[3].text,
              "Error loading '" + (dir / "blue.old" / "car.act").string() + "'");
}

TEST_F(DocumentFilesTest, SavingClearsFaceSelectionsFirst)
{
    WriteSet(dir.Path(), "car");
    ASSERT_TRUE(doc->OnOpenDocument((dir / "car.kdf").string().c_str()));
    ts_actor* crate = doc->GetRootWorldObject()->GetChildren()[0]->GetActor();
    SelectFace(crate);
    recorder.Clear();
    const std::string saved = (dir / "out" / "copy.kdf").string();
    fs::create_directories(dir / "out");
    ASSERT_TRUE(doc->OnSaveDocument(saved.c_str()));
    ASSERT_EQ(recorder.Codes(), (std::vector<int>{310, 310, 310, 304}));
    EXPECT_EQ(recorder.hints[0].setKind, 2u) << "the faces' clear names faces";
    EXPECT_EQ(recorder.hints[1].setKind, 4u);
    EXPECT_EQ(recorder.hints[2].setKind, 8u);
    uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
    engine->GetSelectionCounts(&objects, &faces, &vertices, &edges);
    EXPECT_EQ(faces, 0u);
    EXPECT_EQ(objects, 1u) << "object selections are kept";
    for (const char* ext : {"mat", "dat", "act", "kdf"})
        EXPECT_TRUE(fs::exists(dir / "out" / (std::string("copy.") + ext))) << ext;
    // The saved files hold no highlight copy: the actor file is the opened one's.
    EXPECT_EQ(TempDir::Read(dir / "out" / "copy.act"), TempDir::Read(dir / "car.act"));

    recorder.Clear();
    ASSERT_TRUE(doc->OnSaveDocument(saved.c_str()));
    EXPECT_TRUE(recorder.hints.empty()) << "only objects selected: no hint before writing";
}

TEST_F(DocumentFilesTest, SavingAnEmptyDocument)
{
    const std::string path = (dir / "root.kdf").string();
    ui.MessageBox().QueueAnswer(platform::kIdNo);
    EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text,
              "There appear to be no objects available to save.\nEmergency save the root object?");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Error!");
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbYesNo | platform::kMbIconQuestion);

    // The root holds no model, and a set without one does not open: the save says so and fails.
    ui.MessageBox().QueueAnswer(platform::kIdYes);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
    EXPECT_EQ(ui.MessageBox().Calls().back().text,
              "Error saving models!\nThe object has no model, and a set without one does not "
              "open again.");
    EXPECT_TRUE(fs::is_empty(dir.Path())) << "a save that fails writes none of the set's files";
}

TEST_F(DocumentFilesTest, ClearingLeavesNothingReachable)
{
    // Items at every level of every tree, a removed one, a detached object, lights, palettes,
    // current and recent items, undo steps and selections.
    WriteSet(dir.Path(), "car");
    ASSERT_TRUE(doc->OnOpenDocument((dir / "car.kdf").string().c_str()));
    ASSERT_TRUE(WriteEnginePixelmaps((dir / "three.pix").string(), {"a", "b", "c"}));
    CPixelmapObject* folder = new CPixelmapObject(kPixelmapKindTexture);
    ASSERT_EQ(folder->LoadFile(kPixelmapFilePix, (dir / "three.pix").string().c_str()), 1);
    doc->AddPixelmap(nullptr, folder);
    ts_pixelmap* child = folder->GetChildren()[1]->GetPixelmap();
    ASSERT_TRUE(IsMapRegistered(child));
    doc->SelectPixelmap(folder->GetChildren()[1]);
    doc->SelectShadeTable(doc->CreateShadeTable("shade", 0, 0, 0));
    doc->SelectBlendTable(doc->CreateBlendTable("blend", 0, 0, 0));
    CPixelmapObject* removed = doc->CreatePixelmap("removed", 0, 0, 0);
    doc->RemovePixelmap(removed);
    CMaterialObject* material = doc->CreateMaterial("loose", nullptr);
    doc->SelectMaterial(material);
    CMaterialObject* removedMaterial = doc->CreateMaterial("gone", nullptr);
    doc->RemoveMaterial(removedMaterial);
    doc->CreateLight(0);
    doc->AddPalette(new CPaletteObject);
    ts_actor* extra = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    extra->identifier = TsResStrDup(extra, "extra");
    doc->AddActorObject(extra);
    doc->DetachWorldObject(doc->FindWorldObjectByActor(extra));
    ts_actor* crate = doc->GetRootWorldObject()->GetChildren()[0]->GetActor();
    SelectFace(crate);
    UndoRecord* r = AllocUndoRecord();
    r->kind = kUndoTransformStep;
    r->actor = crate;
    r->flags = kUndoSetMode | kUndoTranslation;
    r->newTransform = crate->t;
    PushUndoRecord(r);

    recorder.Clear();
    doc->DeleteContents();
    EXPECT_EQ(recorder.Codes(), kClearHints);
    EXPECT_FALSE(IsMapRegistered(child)) << "a folder's children go with it";
    EXPECT_EQ(doc->GetCurrentPixelmap(), nullptr);
    EXPECT_EQ(doc->GetCurrentShadeTable(), nullptr);
    EXPECT_EQ(doc->GetCurrentBlendTable(), nullptr);
    EXPECT_EQ(doc->GetRecentMaterial(-1), nullptr);
    EXPECT_EQ(doc->GetRecentMaterial(0), nullptr);
    EXPECT_TRUE(doc->GetLights().empty());
    EXPECT_TRUE(doc->GetPalettes().empty());
    EXPECT_EQ(doc->GetLightsActor()->children, nullptr);
    uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
    EXPECT_EQ(engine->GetSelectionCounts(&objects, &faces, &vertices, &edges), 0u);
    EXPECT_EQ(objects + faces + vertices, 0u);
    int steps = 0;
    ForEachUndoRecord([](UndoRecord*, void* n) { return ++*static_cast<int*>(n), 0; }, &steps);
    EXPECT_EQ(steps, 0);
    UndoLastAction(); // nothing to reach
    // The roots and the grid stay.
    EXPECT_TRUE(doc->IsGridShown());
    EXPECT_EQ(ChildCount(doc->GetWorldActor()), 4);
}

TEST_F(DocumentFilesTest, NewOpenAndCloseLeakNothing)
{
    WriteSet(dir.Path(), "car");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(doc->OnOpenDocument((dir / "car.kdf").string().c_str()));
        EXPECT_TRUE(doc->OnNewDocument());
        ASSERT_TRUE(doc->OnOpenDocument((dir / "car.kdf").string().c_str()));
    }
    doc->OnCloseDocument();
    EXPECT_TRUE(doc->GetRootWorldObject()->GetChildren().empty());
    // Whatever an open registered is gone with the clear.
    EXPECT_EQ(FindFirstModel("crate"), nullptr);
    EXPECT_EQ(FindFirstMaterial("paint"), nullptr);
}

TEST_F(DocumentFilesTest, ProjectFilesHoldNothing)
{
    const std::string path = (dir / "test.qvp").string();
    // A write of it cut short before it was in place; the next write settles what it left.
    platform::AtomicFileGroup::SetStepSeam([](platform::AtomicFileGroup::Step step, int) {
        return step == platform::AtomicFileGroup::Step::Rename
                   ? platform::AtomicFileGroup::StepAction::Crash
                   : platform::AtomicFileGroup::StepAction::Go;
    });
    EXPECT_FALSE(doc->StoreProject(path));
    platform::AtomicFileGroup::SetStepSeam({});
    EXPECT_GT(TempDir::Names(dir.Path()).size(), 1u);
    ASSERT_TRUE(doc->StoreProject(path));
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"test.qvp"});
    EXPECT_EQ(fs::file_size(path), 0u);
    WriteSet(dir.Path(), "car");
    ASSERT_TRUE(doc->OnOpenDocument((dir / "car.kdf").string().c_str()));
    recorder.Clear();
    EXPECT_TRUE(doc->LoadProject(path));
    EXPECT_TRUE(recorder.hints.empty());
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u) << "loading changes nothing";
    EXPECT_FALSE(doc->LoadProject((dir / "missing.qvp").string()));
    EXPECT_FALSE(doc->StoreProject((dir / "no-folder" / "x.qvp").string()));
    // A file holding anything is no project of the editor's: refused, and nothing changes.
    EXPECT_FALSE(doc->LoadProject(dir.Write("half.qvp", std::string("\x01\x02\x03", 3)).string()));
    EXPECT_TRUE(recorder.hints.empty());
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
}

// [SECTION] Documents of several objects

TEST_F(DocumentFilesTest, FileSaveWritesTheFirstObjectAndEveryOtherChangedOne)
{
    OpenThreeSets();
    const FileStates two = AgedFiles(FilesIn(dir / "two"));
    const FileStates three = AgedFiles(FilesIn(dir / "three"));
    const std::string act = TempDir::Read(dir / "two" / "two.act");
    Edit(Top(1));
    EXPECT_EQ(doc->GetChangedObjects(), std::vector<CWorldObject*>{Top(1)});

    const CTrellikDoc::DocumentSave saved =
        doc->SaveDocumentObjects((dir / "one" / "one.kdf").string().c_str());
    EXPECT_TRUE(saved.firstWritten);
    EXPECT_TRUE(saved.complete);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    EXPECT_TRUE(Rewritten(two));
    EXPECT_NE(TempDir::Read(dir / "two" / "two.act"), act) << "the edit is in the set";
    EXPECT_TRUE(Untouched(three)) << "an unchanged set keeps its bytes and dates";
}

TEST_F(DocumentFilesTest, AnObjectWithoutASetOfItsOwnIsAskedForAName)
{
    OpenThreeSets();
    ASSERT_NO_FATAL_FAILURE(AddLid());
    CWorldObject* object = Top(3);
    ASSERT_TRUE(doc->IsObjectChanged(object)) << "a new object";
    const std::string first = (dir / "one" / "one.kdf").string();

    // Cancelled: written nowhere, still marked, and the save says it did not complete.
    ui.FileDialog().QueueCancel();
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    CTrellikDoc::DocumentSave saved = doc->SaveDocumentObjects(first.c_str());
    EXPECT_TRUE(saved.firstWritten);
    EXPECT_FALSE(saved.complete);
    ASSERT_EQ(ui.FileDialog().Calls().size(), 1u);
    const platform::FileDialogRequest& asked = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(asked.mode, platform::FileDialogMode::Save);
    EXPECT_EQ(asked.title, "Save 'lid' as");
    EXPECT_EQ(asked.filter, "Korvane Data Files (*.kdf)|*.kdf||");
    EXPECT_EQ(asked.defaultExtension, "kdf");
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Error!");
    EXPECT_EQ(ui.MessageBox().Calls()[0].text,
              "The save did not complete. Not saved:\nlid (no name was chosen)");
    EXPECT_TRUE(doc->IsObjectChanged(object));
    EXPECT_TRUE(doc->IsModified());

    // A set that exists is replaced only when the user agrees.
    WriteSet(dir / "taken", "taken");
    const std::string taken = TempDir::Read(dir / "taken" / "taken.act");
    ui.FileDialog().QueueChoice((dir / "taken" / "taken.kdf").string());
    ui.MessageBox().QueueAnswer(platform::kIdNo);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_FALSE(doc->SaveDocumentObjects(first.c_str()).complete);
    EXPECT_EQ(ui.MessageBox().Calls()[1].text, (dir / "taken" / "taken.mat").string() +
                                                   " already exists.\nDo you want to replace it?");
    EXPECT_EQ(TempDir::Read(dir / "taken" / "taken.act"), taken);

    // Named: written there, and the set is its own from now on.
    ui.FileDialog().QueueChoice((dir / "lid.kdf").string());
    saved = doc->SaveDocumentObjects(first.c_str());
    EXPECT_TRUE(saved.complete);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(fs::exists(dir / "lid.act"));
    EXPECT_EQ(object->GetBaseName(), (dir / "lid").string());
}

TEST_F(DocumentFilesTest, AnObjectThatIsNotWrittenDoesNotStopTheOthers)
{
    OpenThreeSets();
    // Each failing file of the set says so; the save's own word comes last.
    ui.SetUnexpectedCallHandler([](const std::string&) {});
    Edit(Top(1));
    Edit(Top(2));
    const FileStates three = AgedFiles(FilesIn(dir / "three"));
    fs::remove_all(dir / "two");

    const CTrellikDoc::DocumentSave saved =
        doc->SaveDocumentObjects((dir / "one" / "one.kdf").string().c_str());
    EXPECT_TRUE(saved.firstWritten);
    EXPECT_FALSE(saved.complete);
    EXPECT_TRUE(Rewritten(three)) << "the set after the one that failed";
    EXPECT_FALSE(doc->IsObjectChanged(Top(2)));
    EXPECT_TRUE(doc->IsObjectChanged(Top(1))) << "its edits are in no file";
    EXPECT_TRUE(doc->IsModified());
    ASSERT_FALSE(ui.MessageBox().Calls().empty());
    EXPECT_EQ(ui.MessageBox().Calls().back().text,
              "The save did not complete. Not saved:\ntwo.kdf (No such file or folder)");
    EXPECT_FALSE(fs::exists(dir / "two")) << "nothing is made where the set was";

    // Two objects never go into one set: the one saved first keeps it.
    fs::create_directories(dir / "two");
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_FALSE(doc->SaveDocumentObjects((dir / "two" / "two.kdf").string().c_str()).complete);
    EXPECT_EQ(ui.MessageBox().Calls().back().text,
              "The save did not complete. Not saved:\ntwo.kdf (its files are those of two.kdf)");
    EXPECT_TRUE(doc->IsObjectChanged(Top(1)));
}

TEST_F(DocumentFilesTest, AnObjectMadeDuringTheSaveWhereAnotherWasIsNotSavedForIt)
{
    OpenThreeSets();
    ReusedAddress<CWorldObject> place;
    const auto thing = [](const char* name) {
        ts_actor* a = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        a->identifier = TsResStrDup(a, name);
        a->model = TriangleModel(name, nullptr);
        return a;
    };
    ASSERT_EQ(doc->AddActorObject(thing("lid")), 1);
    CWorldObject* spare = place.Make(thing("spare"));
    ASSERT_EQ(doc->AddWorldObject(nullptr, spare), 1);
    ASSERT_TRUE(doc->IsObjectChanged(spare)) << "a new object";

    // While the name of "lid" is asked for, "spare" goes and a new object is made at its address.
    CWorldObject* intruder = nullptr;
    FileDialogWithEvents dialog([&] {
        ASSERT_EQ(doc->DetachWorldObject(spare), 1);
        place.End();
        intruder = place.Make(thing("intruder"));
        ASSERT_EQ(doc->AddWorldObject(nullptr, intruder), 1);
    });
    ui.FileDialog().QueueChoice((dir / "lid.kdf").string());
    const CTrellikDoc::DocumentSave saved =
        doc->SaveDocumentObjects((dir / "one" / "one.kdf").string().c_str());
    ASSERT_EQ(static_cast<void*>(intruder), place.Address());

    EXPECT_TRUE(saved.complete) << "every object that was to be saved, and is still there, was";
    EXPECT_EQ(ui.FileDialog().Calls().size(), 1u) << "no name is asked for the new object";
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    EXPECT_TRUE(fs::exists(dir / "lid.act"));
    EXPECT_TRUE(doc->IsObjectChanged(intruder)) << "it was not saved: it keeps its mark";
}

// The disk refuses the data file of a changed set as File > Save writes it: the set's data step and
// the save's last word both give the reason, and no file of that set changes.
TEST_F(DocumentFilesTest, ADataFileTheDiskRefusesIsReportedWithItsReason)
{
    OpenThreeSets();
    Edit(Top(1));
    const FileStates two = AgedFiles(FilesIn(dir / "two"));
    const std::string data = (dir / "two" / "two.kdf").string();
    platform::FailWriteOnce(data, 1, ENOSPC);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    ui.MessageBox().QueueAnswer(platform::kIdOk);

    const CTrellikDoc::DocumentSave saved =
        doc->SaveDocumentObjects((dir / "one" / "one.kdf").string().c_str());
    platform::ClearWriteFault();
    EXPECT_TRUE(saved.firstWritten);
    EXPECT_FALSE(saved.complete);
    EXPECT_TRUE(doc->IsObjectChanged(Top(1)));
    ASSERT_EQ(ui.MessageBox().Calls().size(), 2u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text,
              "Error saving data!\nNo space left on the device: " + data);
    EXPECT_EQ(ui.MessageBox().Calls()[1].text,
              "The save did not complete. Not saved:\ntwo.kdf (No space left on the device)");
    EXPECT_TRUE(Untouched(two)) << "a file of the set changed";
    EXPECT_EQ(TempDir::Names(dir / "two"),
              (std::vector<std::string>{"two.act", "two.dat", "two.kdf", "two.mat"}));
}

// A full disk refuses the set as Object > Save object as writes it under a new name: the object
// keeps the name of its own set, so that its next save writes its own files and nothing where the
// write failed; a retry there takes the new name once the set is in place.
TEST_F(DocumentFilesTest, ASaveAsThatTheDiskRefusesKeepsTheObjectsOwnName)
{
    OpenThreeSets();
    CWorldObject* two = Top(1);
    const std::string own = (dir / "two" / "two").string();
    ASSERT_EQ(two->GetBaseName(), own);
    fs::create_directories(dir / "copy");
    const std::string copy = (dir / "copy" / "copy.kdf").string();
    Edit(two);

    platform::FailWriteOnce(copy, 1, ENOSPC);
    ui.FileDialog().QueueChoice(copy);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_EQ(doc->SaveObject(*two, CTrellikDoc::SaveName::Ask), CTrellikDoc::SaveResult::Failed);
    platform::ClearWriteFault();
    EXPECT_EQ(ui.MessageBox().Calls().back().text,
              "Error saving data!\nNo space left on the device: " + copy);
    EXPECT_EQ(two->GetBaseName(), own);
    EXPECT_EQ(doc->ObjectSetName(*two), "two.kdf");
    EXPECT_TRUE(doc->IsObjectChanged(two));
    EXPECT_TRUE(TempDir::Names(dir / "copy").empty());

    // Object > Save object: its own set, not the place that failed.
    const FileStates ownFiles = AgedFiles(FilesIn(dir / "two"));
    EXPECT_EQ(doc->SaveObject(*two, CTrellikDoc::SaveName::Stored), CTrellikDoc::SaveResult::Saved);
    EXPECT_TRUE(Rewritten(ownFiles));
    EXPECT_TRUE(TempDir::Names(dir / "copy").empty());
    EXPECT_FALSE(doc->IsObjectChanged(two));

    // Tried again where it failed: written, and the set there is the object's from now on.
    ui.FileDialog().QueueChoice(copy);
    EXPECT_EQ(doc->SaveObject(*two, CTrellikDoc::SaveName::Ask), CTrellikDoc::SaveResult::Saved);
    EXPECT_EQ(two->GetBaseName(), (dir / "copy" / "copy").string());
    EXPECT_EQ(TempDir::Names(dir / "copy"),
              (std::vector<std::string>{"copy.act", "copy.dat", "copy.kdf", "copy.mat"}));
}

// File > Save As whose first set the disk refuses, and File > Save whose object without a set of
// its own is refused under the name the user gave: neither object takes the name that failed (the
// one without a set is asked again the next time).
TEST_F(DocumentFilesTest, ADocumentSaveThatTheDiskRefusesTakesNoName)
{
    OpenThreeSets();
    ASSERT_NO_FATAL_FAILURE(AddLid());
    CWorldObject* object = Top(3);
    ui.SetUnexpectedCallHandler([](const std::string&) {});

    const std::string elsewhere = (dir / "elsewhere.kdf").string();
    platform::FailWriteOnce(elsewhere, 1, ENOSPC);
    ui.FileDialog().QueueCancel();
    CTrellikDoc::DocumentSave saved = doc->SaveDocumentObjects(elsewhere.c_str());
    platform::ClearWriteFault();
    EXPECT_FALSE(saved.firstWritten);
    EXPECT_EQ(Top(0)->GetBaseName(), (dir / "one" / "one").string());
    EXPECT_FALSE(fs::exists(dir / "elsewhere.act"));

    const std::string named = (dir / "lid.kdf").string();
    platform::FailWriteOnce(named, 1, ENOSPC);
    ui.FileDialog().QueueChoice(named);
    saved = doc->SaveDocumentObjects((dir / "one" / "one.kdf").string().c_str());
    platform::ClearWriteFault();
    EXPECT_TRUE(saved.firstWritten);
    EXPECT_FALSE(saved.complete);
    EXPECT_EQ(object->GetBaseName(), "");
    EXPECT_TRUE(doc->IsObjectChanged(object));
    EXPECT_FALSE(fs::exists(dir / "lid.act"));
    ui.FileDialog().QueueChoice(named);
    EXPECT_TRUE(doc->SaveDocumentObjects((dir / "one" / "one.kdf").string().c_str()).complete);
    EXPECT_EQ(ui.FileDialog().Calls().size(), 3u) << "the name was asked for again";
    EXPECT_EQ(object->GetBaseName(), (dir / "lid").string());
}

TEST_F(DocumentFilesTest, SavingAnObjectClearsItsOwnMarkOnly)
{
    OpenThreeSets();
    Edit(Top(0));
    Edit(Top(1));
    EXPECT_EQ(doc->SaveObject(*Top(1), CTrellikDoc::SaveName::Stored),
              CTrellikDoc::SaveResult::Saved);
    EXPECT_EQ(doc->GetChangedObjects(), std::vector<CWorldObject*>{Top(0)});

    // A part saved as a set of its own leaves its object's other edits unsaved.
    CWorldObject* wheel = Top(0)->GetChildren().at(0);
    ui.FileDialog().QueueChoice((dir / "wheel.kdf").string());
    EXPECT_EQ(doc->SaveObject(*wheel, CTrellikDoc::SaveName::Stored),
              CTrellikDoc::SaveResult::Saved);
    EXPECT_TRUE(fs::exists(dir / "wheel.act"));
    EXPECT_TRUE(doc->IsObjectChanged(Top(0)));
    ui.FileDialog().QueueCancel();
    EXPECT_EQ(doc->SaveObject(*Top(0), CTrellikDoc::SaveName::Ask),
              CTrellikDoc::SaveResult::Cancelled);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocumentFilesTest, AnImportLeavesTheCurrentFolderAndIsMarkedOnlyWithoutASet)
{
    OpenThreeSets();
    EXPECT_EQ(fs::current_path(), fs::canonical(dir / "one")) << "the opened set's folder";
    // A model file: an object that no set holds yet.
    WriteSet(dir / "four", "four", "four-");
    CWorldObject* models =
        doc->LoadObject((dir / "four" / "four.dat").string().c_str(), &CWorldObject::LoadModelFile,
                        CTrellikDoc::ObjectSource::Imported);
    ASSERT_NE(models, nullptr);
    EXPECT_EQ(doc->GetChangedObjects(), std::vector<CWorldObject*>{models});
    EXPECT_EQ(fs::current_path(), fs::canonical(dir / "one"));
    // What does not load adds nothing.
    ui.SetUnexpectedCallHandler([](const std::string&) {});
    EXPECT_EQ(doc->LoadObject((dir / "none.kdf").string().c_str(), &CWorldObject::LoadObjectFiles,
                              CTrellikDoc::ObjectSource::Imported),
              nullptr);
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 4u);
}
