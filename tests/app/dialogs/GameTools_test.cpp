// The game tools as the frame's commands run them, over a document whose render engine runs on the
// headless device with the software renderer (so the map can be drawn and the sample car opens
// with its textures): selection, dialogs (driven through the modal runner), file choices and
// boxes through the scripted facades, the steps through world objects, the files written and the
// hints sent.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/GameTools.h"

#include "app/dialogs/MapDialog.h"
#include "app/dialogs/Vrakk2WheelsDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/DataFile.h"
#include "support/EngineDocumentFixture.h"
#include "support/TempDir.h"
#include "support/qt/Controls.h"
#include "support/qt/OffscreenApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCar = fs::path(TRELLIK_SOURCE_DIR) / "samples" / "car";

// A 3D Studio scene of one triangle: the worked example of the non-car files.
const char* const kTriangleScene = "Named object: \"Box\"\n"
                                   "Tri-mesh, Vertices: 3 Faces: 1\n"
                                   "Vertex list:\n"
                                   "Vertex 0: X: 0 Y: 0 Z: 0\n"
                                   "Vertex 1: X: 2 Y: 0 Z: 0\n"
                                   "Vertex 2: X: 0 Y: 1 Z: 4\n"
                                   "Face list:\n"
                                   "Face 0: A:0 B:1 C:2 AB:1 BC:1 CA:1\n";
// A face naming a vertex the mesh does not have: the scene is refused.
const char* const kBrokenScene = "Named object: \"Box\"\n"
                                 "Tri-mesh, Vertices: 3 Faces: 1\n"
                                 "Vertex list:\n"
                                 "Vertex 0: X: 0 Y: 0 Z: 0\n"
                                 "Vertex 1: X: 2 Y: 0 Z: 0\n"
                                 "Vertex 2: X: 0 Y: 1 Z: 4\n"
                                 "Face list:\n"
                                 "Face 0: A:0 B:1 C:9 AB:1 BC:1 CA:1\n";

constexpr const char* kMissingMaterials =
    "Missing materials file.\nMay simply be because the object uses no materials at present.\n"
    "Continue loading...";

class GameToolsTest : public EngineDocumentTest
{
protected:
    GameToolsTest() : EngineDocumentTest(Reports::Recorded) {}

    void SetUp() override
    {
        EngineDocumentTest::SetUp();
        SetModalDialogRunner([this](QDialog& dialog) {
            ++dialogsRun;
            if (!script) {
                ADD_FAILURE() << "a dialog ran that the test did not expect";
                return int(QDialog::Rejected);
            }
            return script(dialog);
        });
    }

    void TearDown() override
    {
        SetModalDialogRunner({});
        SetMaterialChooser({});
        SetMaterialStatusSetter({});
        EngineDocumentTest::TearDown();
        EXPECT_EQ(ui.MessageBox().PendingAnswers(), 0u) << "a queued answer was not asked for";
        EXPECT_EQ(ui.FileDialog().PendingAnswers(), 0u) << "a queued file was not asked for";
    }

    // A box model from min to max (eight corners, two faces), vertices kept; registered when its
    // actor's object is added.
    static ts_model* Box(const char* name, ts_vector3 min, ts_vector3 max)
    {
        ts_model* m = TsModelAllocate(name, 8, 2);
        m->flags = TS_MODF_UPDATEABLE;
        for (int i = 0; i < 8; ++i)
            m->vertices[i].p =
                ts_vector3{{(i & 1) ? max.v[0] : min.v[0], (i & 2) ? max.v[1] : min.v[1],
                            (i & 4) ? max.v[2] : min.v[2]}};
        const uint16_t faces[2][3] = {{0, 1, 3}, {0, 3, 2}};
        for (int f = 0; f < 2; ++f)
            for (int k = 0; k < 3; ++k)
                m->faces[f].vertices[k] = faces[f][k];
        return m;
    }

    // An actor named name under parent (null: a new top-level actor), with the model when given.
    static ts_actor* NewActor(const char* name, ts_actor* parent, ts_model* model = nullptr)
    {
        ts_actor* a = TsActorAllocate(model != nullptr ? TS_ACTOR_MODEL : TS_ACTOR_NONE, nullptr);
        a->identifier = TsResStrDup(a, name);
        a->model = model;
        if (parent != nullptr)
            TsActorAdd(parent, a);
        return a;
    }

    // Wraps the actor tree in an object under the document's root and selects it.
    CWorldObject* AddSelected(ts_actor* actor)
    {
        EXPECT_EQ(doc->AddActorObject(actor), 1);
        CWorldObject* object = doc->FindWorldObjectByActor(actor);
        EXPECT_NE(object, nullptr);
        doc->SelectWorldObject(object);
        recorder.Clear();
        // The scene a test builds is the document as it was opened: nothing to save yet.
        doc->SetModifiedFlag(0);
        return object;
    }

    const std::vector<platform::MessageBoxCall>& Boxes() { return ui.MessageBox().Calls(); }

    // The boxes shown, as "caption: text".
    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const platform::MessageBoxCall& call : Boxes())
            texts.push_back(call.caption + ": " + call.text);
        return texts;
    }

    void QueueOk(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            ui.MessageBox().QueueAnswer(platform::kIdOk);
    }

    OffscreenApplication application;
    QWidget frame;
    // What the next modal dialog does; its result is the dialog's.
    std::function<int(QDialog&)> script;
    int dialogsRun = 0;
};

std::string Text(CDataObject* record, const char* key)
{
    std::string value;
    EXPECT_EQ(record->GetMember(key, kMemberValue, &value, nullptr, nullptr), 1) << key;
    return value;
}

template <class T> T Value(CDataObject* record, const char* key)
{
    T value{};
    EXPECT_EQ(record->GetMember(key, kMemberValue, &value, nullptr, nullptr), 1) << key;
    return value;
}

std::vector<CDataObject*> Entries(CDataObject* record, const char* list)
{
    int count = 0;
    record->CreateListEntry(ListOperation::Count, list, &count);
    std::vector<CDataObject*> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(record->CreateListEntry(ListOperation::Get, list, &i));
    return entries;
}

} // namespace

// [SECTION] Wheel set-up

class SetupWheelsTest : public GameToolsTest
{
protected:
    void SetUp() override
    {
        GameToolsTest::SetUp();
        car = NewActor("CAR.ACT", nullptr, Box("body", {{-1, 0, -2}}, {{1, 1, 2}}));
        const float x[4] = {0.5f, -1.0f, 0.5f, -1.0f};
        const float z[4] = {1.25f, 1.25f, -2.0f, -2.0f};
        const char* const names[4] = {"w1", "w2", "w3", "w4"};
        for (int i = 0; i < 4; ++i) {
            wheels[i] =
                NewActor(names[i], car,
                         Box(names[i], {{x[i], 0, z[i]}}, {{x[i] + 0.5f, 0.75f, z[i] + 0.5f}}));
            wheels[i]->t.t.mat.m[3][1] = 9; // moved away: the set-up discards it
        }
        object = AddSelected(car);
    }

    // The dialog script that enters the four corners (front ones steer) and presses Done.
    std::function<int(QDialog&)> EnterCorners(const char* const (&names)[4])
    {
        return [names](QDialog& dialog) {
            auto* wheels = dynamic_cast<CVrakk2WheelsDialog*>(&dialog);
            EXPECT_NE(wheels, nullptr);
            EXPECT_EQ(dialog.parentWidget(), nullptr) << "the wheels dialog has no owner";
            auto* list = Control<QComboBox>(dialog, kWheelsCorner);
            auto* name = Control<QLineEdit>(dialog, kWheelsActorName);
            auto* steer = Control<QCheckBox>(dialog, kWheelsSteerable);
            for (int slot = 0; slot < 4; ++slot) {
                list->setCurrentIndex(slot);
                name->setText(QString::fromUtf8(names[slot]));
                steer->setChecked(slot < 2);
            }
            Control<QPushButton>(dialog, kOkButton)->click();
            return dialog.result();
        };
    }

    ts_actor* car = nullptr;
    ts_actor* wheels[4] = {};
    CWorldObject* object = nullptr;
};

TEST_F(SetupWheelsTest, SetsUpTheFourWheelsAndRebuildsTheObject)
{
    const char* const names[4] = {"w1", "w2", "w3", "w4"};
    script = EnterCorners(names);
    SetupWheels(&frame, *doc);
    EXPECT_EQ(dialogsRun, 1);
    EXPECT_TRUE(Boxes().empty());

    EXPECT_STREQ(wheels[0]->identifier, "FLWHEEL.ACT");
    EXPECT_STREQ(wheels[0]->parent->identifier, "FLPIVOT.ACT");
    EXPECT_STREQ(wheels[1]->parent->identifier, "FRPIVOT.ACT");
    EXPECT_EQ(wheels[2]->parent, car);
    EXPECT_STREQ(wheels[3]->model->identifier, "RRWHEEL.DAT");
    EXPECT_FLOAT_EQ(wheels[2]->t.t.mat.m[3][1], 0.375f) << "the former placement is discarded";

    // The object's children are the actors' children now, pivots carrying their wheels.
    std::vector<std::string> children;
    for (const CWorldObject* child : object->GetChildren())
        children.push_back(child->GetIdentifier());
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, (std::vector<std::string>{"FLPIVOT.ACT", "FRPIVOT.ACT", "RLWHEEL.ACT",
                                                  "RRWHEEL.ACT"}));
    CWorldObject* pivot = doc->FindWorldObjectByActor(wheels[0]->parent);
    ASSERT_NE(pivot, nullptr);
    ASSERT_EQ(pivot->GetChildren().size(), 1u);
    EXPECT_EQ(pivot->GetChildren()[0]->GetActor(), wheels[0]);
    EXPECT_EQ(wheels[0]->user, pivot->GetChildren()[0]);

    EXPECT_EQ(recorder.Codes(), (std::vector<int>{140, 321}));
    EXPECT_EQ(std::get<CWorldObject*>(recorder.hints[0].object), object);
    EXPECT_EQ(doc->IsModified(), 1);
}

TEST_F(SetupWheelsTest, CancelAndRefusalsLeaveTheSceneAlone)
{
    script = [](QDialog& dialog) {
        Control<QPushButton>(dialog, kCancelButton)->click();
        return dialog.result();
    };
    SetupWheels(&frame, *doc);
    EXPECT_STREQ(wheels[0]->identifier, "w1");

    // The same wheel on two corners.
    const char* const twice[4] = {"w1", "w2", "w3", "w1"};
    script = EnterCorners(twice);
    QueueOk();
    SetupWheels(&frame, *doc);
    ASSERT_EQ(BoxTexts(),
              (std::vector<std::string>{"Error!: Actor 'w1' is chosen for more than one wheel."}));
    EXPECT_EQ(Boxes()[0].type, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_STREQ(wheels[0]->identifier, "w1");
    EXPECT_EQ(wheels[0]->parent, car);
    EXPECT_FLOAT_EQ(wheels[0]->t.t.mat.m[3][1], 9);
    EXPECT_EQ(wheels[0]->model->vertices[0].p.v[0], 0.5f);
    EXPECT_TRUE(recorder.hints.empty());
    EXPECT_EQ(doc->IsModified(), 0);
}

TEST_F(SetupWheelsTest, WithoutASelectionNoDialogShows)
{
    doc->ClearObjectSelection();
    QueueOk();
    SetupWheels(&frame, *doc);
    EXPECT_EQ(dialogsRun, 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Sorry.");
}

// [SECTION] Car record

TEST_F(GameToolsTest, SetupCarFillsTheSampleCarFromItsChildren)
{
    ASSERT_TRUE(doc->OnOpenDocument((kCar / "car.kdf").string().c_str()));
    CWorldObject* car = doc->GetRootWorldObject()->GetChildren()[0];
    car->SetDataObject(nullptr);
    recorder.Clear();
    QueueOk();
    SetupCar(&frame, *doc);
    ASSERT_EQ(BoxTexts(),
              (std::vector<std::string>{"Info...: You should probably do a save now and rip the\n"
                                        "appropriate sections out of the .kdf file."}));
    auto* record = dynamic_cast<CCarData*>(car->GetDataObject());
    ASSERT_NE(record, nullptr);

    CDataObject* root =
        Value<CDataObject*>(Value<CDataObject*>(record, "Mechanics data"), "Root part");
    EXPECT_EQ(Text(root, "Identifier"), "CAR.ACT");
    // Pivots steer, wheels drive; the wheels below the pivots get no entry of their own.
    std::vector<std::string> wheels;
    for (CDataObject* wheel : Entries(root, "Wheels")) {
        const std::string name = Text(wheel, "Identifier");
        const bool pivot = name.find("PIVOT") != std::string::npos;
        EXPECT_EQ(Value<uint32_t>(wheel, "Steerable flags"), pivot ? 1u : 0u) << name;
        EXPECT_EQ(Value<uint32_t>(wheel, "Driven flags"), pivot ? 0u : 1u) << name;
        wheels.push_back(name);
    }
    std::sort(wheels.begin(), wheels.end());
    EXPECT_EQ(wheels, (std::vector<std::string>{"FLPIVOT.ACT", "FRPIVOT.ACT", "RLWHEEL.ACT",
                                                "RRWHEEL.ACT"}));
    std::vector<std::string> crush;
    for (CDataObject* entry :
         Entries(Value<CDataObject*>(record, "Master-crush data"), "Crush data"))
        crush.push_back(Text(entry, "Actor"));
    ASSERT_FALSE(crush.empty());
    EXPECT_EQ(crush.front(), "CAR.ACT") << "the car's own entry comes first";
    std::sort(crush.begin() + 1, crush.end());
    EXPECT_EQ(crush,
              (std::vector<std::string>{"CAR.ACT", "BONNET.ACT", "BUMPER.ACT", "DRIVER.ACT"}));
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{140, 321}));
    EXPECT_EQ(doc->IsModified(), 1);
}

TEST_F(GameToolsTest, SetupCarTwiceOnlyTellsTheSecondTime)
{
    CWorldObject* object =
        AddSelected(NewActor("CAR.ACT", nullptr, Box("body", {{-1, 0, -2}}, {{1, 1, 2}})));
    QueueOk(2);
    SetupCar(&frame, *doc);
    CDataObject* first = object->GetDataObject();
    ASSERT_NE(first, nullptr);
    recorder.Clear();
    SetupCar(&frame, *doc);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, "Object already has data associated with it.");
    EXPECT_EQ(Boxes()[1].caption, "Error!");
    EXPECT_EQ(Boxes()[1].type, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_EQ(object->GetDataObject(), first);
    EXPECT_TRUE(recorder.hints.empty());
}

// [SECTION] Physics-shape files

TEST_F(GameToolsTest, ConvertsEveryChosenSceneAndSaysDone)
{
    fs::create_directories(dir / "old.cars");
    const std::vector<std::string> paths = {
        dir.Write("a.asc", kTriangleScene).string(),
        dir.Write("old.cars/wheel.asc", kTriangleScene).string(),
        dir.Write("c.ASC", kTriangleScene).string()};
    ui.FileDialog().QueueChoice(paths);
    QueueOk();
    ConvertAscToPhysicsShape(&frame, *doc);
    ASSERT_EQ(ui.FileDialog().Calls().size(), 1u);
    const platform::FileDialogRequest& request = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(request.mode, platform::FileDialogMode::Open);
    EXPECT_EQ(request.title, "Select ASC file to munge...");
    EXPECT_EQ(request.filter, "ASCII Files (*.asc)|*.asc||");
    EXPECT_EQ(request.defaultExtension, "asc");
    EXPECT_TRUE(request.severalFiles);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Finished.: Done"}));
    for (const char* txt : {"a.txt", "old.cars/wheel.txt", "c.txt"}) {
        const std::string text = TempDir::Read(dir / txt);
        EXPECT_NE(text.find("1\t\t\t\t\t// number of shapes\r\n\r\npolyhedron\r\n3\t"),
                  std::string::npos)
            << txt;
    }
    EXPECT_FALSE(fs::exists(dir / "old.txt")) << "the cut is made in the file name only";
}

TEST_F(GameToolsTest, ASceneThatDoesNotLoadStopsTheConversion)
{
    const std::vector<std::string> paths = {dir.Write("a.asc", kTriangleScene).string(),
                                            dir.Write("b.asc", kBrokenScene).string(),
                                            dir.Write("c.asc", kTriangleScene).string()};
    ui.FileDialog().QueueChoice(paths);
    QueueOk();
    ConvertAscToPhysicsShape(&frame, *doc);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Error!: Error loading ASCII bounding data file!"}));
    EXPECT_TRUE(fs::exists(dir / "a.txt"));
    EXPECT_FALSE(fs::exists(dir / "b.txt"));
    EXPECT_FALSE(fs::exists(dir / "c.txt"));

    ui.FileDialog().QueueCancel();
    ConvertAscToPhysicsShape(&frame, *doc);
    EXPECT_EQ(Boxes().size(), 1u) << "cancel shows nothing";
}

// [SECTION] Accessories

class MungeAccessoryTest : public GameToolsTest
{
protected:
    // Writes an accessory's file set (models, actors, data; no materials) under the name.
    void WriteAccessory(const std::string& kdfName, const char* identifier)
    {
        CWorldObject accessory(
            NewActor(identifier, nullptr, Box("barrel", {{0, 0, 0}}, {{1, 2, 1}})));
        accessory.SetWorldActor(doc->GetWorldActor()); // so that its model goes with it
        accessory.Attach();
        ASSERT_EQ(accessory.SaveObjectAs((dir / kdfName).string().c_str()), 1);
    }

    // The identifier the accessory's actor file holds now.
    std::string SavedIdentifier(const std::string& kdfName)
    {
        QueueOk(); // no materials file
        CWorldObject loaded;
        loaded.SetWorldActor(doc->GetWorldActor());
        EXPECT_EQ(loaded.LoadObjectFiles((dir / kdfName).string().c_str()), 1);
        return loaded.GetIdentifier() != nullptr ? loaded.GetIdentifier() : "";
    }
};

TEST_F(MungeAccessoryTest, WritesTheNonCarFileAndNamesTheActor)
{
    WriteAccessory("&05barrel.kdf", "barrel");
    dir.Write("barrel_box.asc", kTriangleScene); // found though the name asks for "_box.ASC"
    ui.FileDialog().QueueChoice((dir / "&05barrel.kdf").string());
    QueueOk(2);
    MungeAccessory(&frame, *doc);
    const platform::FileDialogRequest& request = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(request.title, "Select accessory to munge...");
    EXPECT_EQ(request.filter, "Korvane Data Files (*.kdf)|*.kdf||");
    EXPECT_EQ(request.defaultExtension, "kdf");
    EXPECT_FALSE(request.severalFiles);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{std::string("Warning...: ") + kMissingMaterials,
                                                    "Finished.: Done"}));
    const std::string text = TempDir::Read(dir / "05barrel.txt");
    EXPECT_EQ(text.rfind("101\t\t\t\t// version number\r\n\r\n5\t\t\t\t\t// non car number\r\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("\r\n125.000000, 125.000000\t"), std::string::npos) << text;
    EXPECT_EQ(SavedIdentifier("&05barrel.kdf"), "& 5barrel");

    // Run again: the identifier already begins with "&" and stays.
    ui.FileDialog().QueueChoice((dir / "&05barrel.kdf").string());
    QueueOk(2);
    MungeAccessory(&frame, *doc);
    EXPECT_EQ(SavedIdentifier("&05barrel.kdf"), "& 5barrel");
}

TEST_F(MungeAccessoryTest, RefusalsStopBeforeAnythingIsWritten)
{
    WriteAccessory("&11ramp.kdf", "ramp");
    dir.Write("ramp_box.asc", kBrokenScene);
    dir.Write("cone_box.asc", kTriangleScene);
    dir.Write("&09cone.kdf", "");
    const std::string rampActors = TempDir::Read(dir / "&11ramp.act");
    struct Case
    {
        const char* name;
        std::string chosen;
        std::vector<std::string> boxes;
        std::vector<unsigned> types;
    };
    const Case cases[] = {
        {"no number in the name",
         (dir / "barrel.kdf").string(),
         {": Incorrectly named file!"},
         {platform::kMbOk}},
        {"no digit after the \"&\"",
         (dir / "&barrel.kdf").string(),
         {": Incorrectly named file!"},
         {platform::kMbOk}},
        {"no bounding shape",
         (dir / "&07crate.kdf").string(),
         {"Missing file!: Missing bounding shape file.\nPlease ensure that '" +
          (dir / "crate_box.ASC").string() + "' exists."},
         {platform::kMbOk | platform::kMbIconInformation}},
        {"a set that does not load",
         (dir / "&09cone.kdf").string(),
         {std::string("Warning...: ") + kMissingMaterials,
          "Error!: Error loading models!\nNo such file or folder: " +
              (dir / "&09cone.dat").string(),
          "Error!: Error loading '" + (dir / "&09cone.act").string() + "'",
          "Error!: Error loading actor hierachy!\nNo such file or folder: " +
              (dir / "&09cone.act").string(),
          "Warning...: The data file '" + (dir / "&09cone.kdf").string() +
              "' is empty.\nThe editor keeps its text and saves it back unchanged."},
         {}},
        {"a bounding shape that does not load",
         (dir / "&11ramp.kdf").string(),
         {std::string("Warning...: ") + kMissingMaterials,
          "Error!: Error loading ASCII bounding data file!"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.FileDialog().QueueChoice(c.chosen);
        const size_t before = Boxes().size();
        QueueOk(int(c.boxes.size()));
        MungeAccessory(&frame, *doc);
        std::vector<std::string> shown = BoxTexts();
        shown.erase(shown.begin(), shown.begin() + long(before));
        EXPECT_EQ(shown, c.boxes);
        for (size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(Boxes()[before + i].type, c.types[i]);
    }
    for (const char* txt : {"barrel.txt", "07crate.txt", "09cone.txt", "11ramp.txt"})
        EXPECT_FALSE(fs::exists(dir / txt)) << txt;
    EXPECT_EQ(TempDir::Read(dir / "&11ramp.act"), rampActors) << "the set was not saved again";

    ui.FileDialog().QueueCancel();
    MungeAccessory(&frame, *doc);
}

// The non-car file and the set are one result: when the set cannot be saved (its model opened
// with neither vertices nor faces, which the save refuses), the non-car file is not written
// either, and the set's files keep their bytes.
TEST_F(MungeAccessoryTest, AFailedSaveWritesNoNonCarFile)
{
    WriteAccessory("&05barrel.kdf", "barrel");
    dir.Write("barrel_box.asc", kTriangleScene);
    dir.Write("05barrel.txt", "old text");
    std::string models = TempDir::Read(dir / "&05barrel.dat");
    // The vertex and face chunks get ids no model file uses, so both are skipped when read.
    for (const char id : {'\x17', '\x35'}) {
        const size_t at = models.find(std::string(3, '\0') + id, 16);
        ASSERT_NE(at, std::string::npos);
        models[at + 3] = char(id | 0x40);
    }
    dir.Write("&05barrel.dat", models);
    const std::string actors = TempDir::Read(dir / "&05barrel.act");
    const std::string data = TempDir::Read(dir / "&05barrel.kdf");
    ui.FileDialog().QueueChoice((dir / "&05barrel.kdf").string());
    QueueOk(2);
    MungeAccessory(&frame, *doc);
    EXPECT_EQ(BoxTexts().back(), "Error!: Error saving models!");
    EXPECT_EQ(TempDir::Read(dir / "05barrel.txt"), "old text");
    EXPECT_EQ(TempDir::Read(dir / "&05barrel.dat"), models);
    EXPECT_EQ(TempDir::Read(dir / "&05barrel.act"), actors);
    EXPECT_EQ(TempDir::Read(dir / "&05barrel.kdf"), data);
    EXPECT_EQ(TempDir::Names(dir.Path()),
              (std::vector<std::string>{"&05barrel.act", "&05barrel.dat", "&05barrel.kdf",
                                        "05barrel.txt", "barrel_box.asc"}))
        << "a temporary file was left";
}

// [SECTION] Non-car files

TEST_F(GameToolsTest, SavesTheSelectedModelAsANonCarFile)
{
    AddSelected(NewActor("crate", nullptr, Box("crate", {{0, 0, 0}}, {{2, 1, 4}})));
    ui.FileDialog().QueueChoice((dir / "08crate.txt").string());
    SaveNonCarTextFile(&frame, *doc);
    const platform::FileDialogRequest& request = ui.FileDialog().Calls()[0].request;
    EXPECT_EQ(request.mode, platform::FileDialogMode::Save) << "a new name may be typed";
    EXPECT_EQ(request.title, "Enter non-car filename (with 2 digit index #)");
    EXPECT_EQ(request.filter, "Non-car Text Files (*.txt)|*.txt||");
    EXPECT_EQ(request.defaultExtension, "txt");
    EXPECT_TRUE(Boxes().empty());
    const std::string text = TempDir::Read(dir / "08crate.txt");
    EXPECT_EQ(text.rfind("101\t\t\t\t// version number\r\n\r\n8\t\t\t\t\t// non car number\r\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("8\t\t\t\t\t// number of points"), std::string::npos);

    // Refusals: a name without number, a file that cannot be made, cancel.
    ui.FileDialog().QueueChoice((dir / "crate.txt").string());
    ui.FileDialog().QueueChoice((dir / "missing" / "12crate.txt").string());
    ui.FileDialog().QueueCancel();
    QueueOk(2);
    SaveNonCarTextFile(&frame, *doc);
    SaveNonCarTextFile(&frame, *doc);
    SaveNonCarTextFile(&frame, *doc);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Error!: Invalid non-car number!",
                                        "Error!: Could not create '" +
                                            (dir / "missing" / "12crate.txt").string() + "'."}));
    EXPECT_FALSE(fs::exists(dir / "crate.txt"));
}

TEST_F(GameToolsTest, SaveNonCarNeedsASelectedModel)
{
    AddSelected(NewActor("group", nullptr));
    QueueOk();
    SaveNonCarTextFile(&frame, *doc);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Error!: Selected object does not contain a model!"}));
    EXPECT_TRUE(ui.FileDialog().Calls().empty());
    doc->ClearObjectSelection();
    QueueOk();
    SaveNonCarTextFile(&frame, *doc);
    EXPECT_EQ(Boxes().back().caption, "Sorry.");
}

// [SECTION] Track maps

class TrackToolsTest : public GameToolsTest
{
protected:
    void SetUp() override
    {
        GameToolsTest::SetUp();
        ts_model* ground = TsModelAllocate("ground", 4, 2);
        ground->flags = TS_MODF_UPDATEABLE;
        const float corners[4][2] = {{-100, -50}, {100, -50}, {-100, 50}, {100, 50}};
        for (int i = 0; i < 4; ++i)
            ground->vertices[i].p = ts_vector3{{corners[i][0], 0, corners[i][1]}};
        const uint16_t faces[2][3] = {{0, 1, 3}, {0, 3, 2}};
        for (int f = 0; f < 2; ++f)
            for (int k = 0; k < 3; ++k)
                ground->faces[f].vertices[k] = faces[f][k];
        AddSelected(NewActor("OTHER", nullptr));
        track = AddSelected(NewActor("TRACK", nullptr, ground));
        output = (dir / "map.pix").string();
    }

    // Sets the map dialog's controls and presses OK.
    std::function<int(QDialog&)> MapChoices(int resolution, int depth)
    {
        return [this, resolution, depth](QDialog& dialog) {
            EXPECT_NE(dynamic_cast<CMapDialog*>(&dialog), nullptr);
            EXPECT_EQ(dialog.parentWidget(), &frame);
            Control<QComboBox>(dialog, kMapResolutionList)->setCurrentIndex(resolution);
            Control<QComboBox>(dialog, kMapDepthList)->setCurrentIndex(depth);
            Control<QLineEdit>(dialog, kMapFileName)->setText(QString::fromStdString(output));
            Control<QPushButton>(dialog, kOkButton)->click();
            return dialog.result();
        };
    }

    CWorldObject* track = nullptr;
    std::string output;
};

TEST_F(TrackToolsTest, GenerateTrackMapSavesTheImageAndShowsTheTransform)
{
    script = MapChoices(1, 0);
    QueueOk();
    GenerateTrackMap(&frame, *doc);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Info...");
    EXPECT_EQ(Boxes()[0].type, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_EQ(Boxes()[0].text.rfind("Map transform:\n\n3.200000, 0.000000, 0.000000\n", 0), 0u)
        << Boxes()[0].text;
    EXPECT_NE(Boxes()[0].text.find("\n320.000000, 200.000000, "), std::string::npos);
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(track->GetActor()->parent, doc->GetRootWorldObject()->GetActor());
    EXPECT_TRUE(recorder.hints.empty()) << "the map sends no hint";
}

TEST_F(TrackToolsTest, TheDefaultChoicesWriteMapPixInTheCurrentFolder)
{
    fs::current_path(dir.Path());
    script = [](QDialog& dialog) {
        Control<QPushButton>(dialog, kOkButton)->click();
        return dialog.result();
    };
    QueueOk();
    GenerateTrackMap(&frame, *doc);
    ASSERT_EQ(Boxes().size(), 1u);
    // 640 x 480 over a track 200 wide and 100 deep, centred on the origin.
    EXPECT_EQ(Boxes()[0].text.rfind("Map transform:\n\n3.200000, 0.000000, 0.000000\n", 0), 0u)
        << Boxes()[0].text;
    EXPECT_NE(Boxes()[0].text.find("\n320.000000, 240.000000, "), std::string::npos)
        << Boxes()[0].text;
    EXPECT_TRUE(fs::exists(dir / "map.pix"));
}

TEST_F(TrackToolsTest, GenerateTrackMapRefusesEightBitsAndStopsOnCancel)
{
    ts_actor* parent = track->GetActor()->parent;
    ts_actor* firstSibling = parent->children;
    script = MapChoices(0, 1);
    QueueOk();
    GenerateTrackMap(&frame, *doc);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "8bit maps not supported yet");
    EXPECT_EQ(Boxes()[0].caption, "") << "a plain box under the application's title";
    EXPECT_EQ(Boxes()[0].type, platform::kMbOk);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(track->GetActor()->parent, parent) << "the track stays where it was";
    EXPECT_EQ(parent->children, firstSibling);

    script = [](QDialog& dialog) {
        Control<QPushButton>(dialog, kCancelButton)->click();
        return dialog.result();
    };
    GenerateTrackMap(&frame, *doc);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(TrackToolsTest, QuickMapUsesTheCurrentMaterialWithoutAsking)
{
    CMaterialObject* item = doc->CreateMaterial("tarmac", nullptr);
    ASSERT_NE(item, nullptr);
    doc->SelectMaterial(item);
    recorder.Clear();
    SetMaterialChooser([](QWidget*, CTrellikDoc&) {
        ADD_FAILURE() << "asked for a material while one is current";
        return MaterialChoice{};
    });
    QuickMapTrack(&frame, *doc);
    ts_actor* actor = track->GetActor();
    EXPECT_EQ(actor->material, item->GetMaterial());
    EXPECT_FLOAT_EQ(actor->model->vertices[3].map.v[0], 500.5f);
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{304}));
    EXPECT_EQ(doc->IsModified(), 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TrackToolsTest, QuickMapAsksForAMaterialWhenNoneIsCurrent)
{
    // Until the application installs the material selection, asking says so and nothing changes.
    QueueOk();
    QuickMapTrack(&frame, *doc);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{": The material selection is not available yet."}));
    EXPECT_EQ(Boxes()[0].type, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_EQ(track->GetActor()->material, nullptr);
    EXPECT_TRUE(recorder.hints.empty());

    CMaterialObject* item = doc->CreateMaterial("grass", nullptr);
    recorder.Clear();
    std::vector<MaterialChoice> answers = {{false, item}, {true, nullptr}, {true, item}};
    int asked = 0;
    SetMaterialChooser([&](QWidget* owner, CTrellikDoc& document) {
        EXPECT_EQ(owner, &frame);
        EXPECT_EQ(&document, doc.get());
        return answers[size_t(asked++)];
    });
    std::vector<CMaterialObject*> shown;
    SetMaterialStatusSetter([&](QWidget* owner, CMaterialObject* material) {
        EXPECT_EQ(owner, &frame);
        shown.push_back(material);
    });
    QuickMapTrack(&frame, *doc); // cancel
    QuickMapTrack(&frame, *doc); // OK without a material
    EXPECT_EQ(track->GetActor()->material, nullptr);
    EXPECT_TRUE(shown.empty());
    QuickMapTrack(&frame, *doc);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(track->GetActor()->material, item->GetMaterial());
    EXPECT_EQ(doc->GetRecentMaterial(-1), item) << "the chosen material becomes the current one";
    EXPECT_EQ(shown, (std::vector<CMaterialObject*>{item}));
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{133, 304}));

    // Now it is current: no more asking.
    QuickMapTrack(&frame, *doc);
    EXPECT_EQ(asked, 3);
}

TEST_F(TrackToolsTest, QuickMapNeedsAModel)
{
    AddSelected(NewActor("EMPTY", nullptr));
    QueueOk();
    QuickMapTrack(&frame, *doc);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{": Object contains no model!"}));
    EXPECT_EQ(Boxes()[0].type, platform::kMbOk);
}
