// The game tools as the frame's commands run them, over a document whose render engine runs on the
// headless device with the software renderer (so the map can be drawn and the sample car opens
// with its textures): selection, dialogs (driven through the modal runner), the hooks a quick map
// asks for its material through, the boxes through the scripted facades, the steps through world
// objects, the files written and the hints sent. What the file tools and the quick map do is
// tested without a window (tests/app/tools/GameToolOperations_test.cpp).
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/GameTools.h"

#include "app/dialogs/MapDialog.h"
#include "app/dialogs/Vrakk2WheelsDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/DataFile.h"
#include "support/GameToolsFixture.h"
#include "support/ReusedAddress.h"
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

// The sample car's folder in the source tree, built from the TRELLIK_SOURCE_DIR definition;
// car.kdf is opened from it.
const fs::path kCar = fs::path(TRELLIK_SOURCE_DIR) / "samples" / "car";

// Adds a modal dialog runner so that no dialog blocks. Each run is counted, and the test's script
// decides the result. With no script set, the run fails the test and returns Rejected, so the tool
// sees a cancel and the test goes on.
class GameToolsTest : public game_tools_test::GameToolsTest
{
protected:
    void SetUp() override
    {
        game_tools_test::GameToolsTest::SetUp();
        SetModalDialogRunner([this](QDialog& dialog) {
            ++dialogsRun;
            if (!script) {
                ADD_FAILURE() << "a dialog ran that the test did not expect";
                return int(QDialog::Rejected);
            }
            return script(dialog);
        });
    }

    // The three hooks are emptied before the base tears down, because their lambdas capture this
    // test's members and locals by reference and must not be called after the test ends.
    void TearDown() override
    {
        SetModalDialogRunner({});
        SetMaterialChooser({});
        SetMaterialStatusSetter({});
        game_tools_test::GameToolsTest::TearDown();
    }

    OffscreenApplication application;
    // The owner widget the tools are called with; the map dialog is expected to get it as its
    // parent.
    QWidget frame;
    // What the next modal dialog does; its result is the dialog's.
    std::function<int(QDialog&)> script;
    // Counts every dialog the runner was asked to run, scripted or not.
    int dialogsRun = 0;
};

// Reads a member's value as a string. GetMember must return 1; otherwise a failure naming the key
// is added and an empty string comes back.
std::string Text(CDataObject* record, const char* key)
{
    std::string value;
    EXPECT_EQ(record->GetMember(key, kMemberValue, &value, nullptr, nullptr), 1) << key;
    return value;
}

// Works the same way for any value type. The value is value-initialised, so a failed read gives
// zero or null.
template <class T> T Value(CDataObject* record, const char* key)
{
    T value{};
    EXPECT_EQ(record->GetMember(key, kMemberValue, &value, nullptr, nullptr), 1) << key;
    return value;
}

// Asks for the list's size with Count, then fetches each entry by index with Get, keeping index
// order.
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
        // The car body spans -1 to 1 in x and -2 to 2 in z; the four wheels are added as its
        // children.
        car = NewActor("CAR.ACT", nullptr, Box("body", {{-1, 0, -2}}, {{1, 1, 2}}));
        // Each wheel box is 0.5 wide and deep and 0.75 high, starting at the given x and z. For
        // example, w1 has its low corner at (0.5, 0, 1.25).
        const float x[4] = {0.5f, -1.0f, 0.5f, -1.0f};
        const float z[4] = {1.25f, 1.25f, -2.0f, -2.0f};
        const char* const names[4] = {"w1", "w2", "w3", "w4"};
        for (int i = 0; i < 4; ++i) {
            wheels[i] =
                NewActor(names[i], car,
                         Box(names[i], {{x[i], 0, z[i]}}, {{x[i] + 0.5f, 0.75f, z[i] + 0.5f}}));
            wheels[i]->t.t.mat.m[3][1] = 9; // moved away: the set-up discards it
        }
        // The car becomes the selected object, which is what SetupWheels works on.
        object = AddSelected(car);
    }

    // The dialog script that enters the four corners (front ones steer) and presses Done.
    std::function<int(QDialog&)> EnterCorners(const char* const (&names)[4])
    {
        // Capturing the array by copy copies its four pointers, so the lambda does not depend on
        // the caller's array staying alive.
        return [names](QDialog& dialog) {
            auto* wheels = dynamic_cast<CVrakk2WheelsDialog*>(&dialog);
            EXPECT_NE(wheels, nullptr);
            EXPECT_EQ(dialog.parentWidget(), nullptr) << "the wheels dialog has no owner";
            auto* list = Control<QComboBox>(dialog, kWheelsCorner);
            auto* name = Control<QLineEdit>(dialog, kWheelsActorName);
            auto* steer = Control<QCheckBox>(dialog, kWheelsSteerable);
            // Selecting a slot stores the slot being left and loads the new one. Slots 0 to 2 are
            // therefore stored by the moves and slot 3 at Done. Slots 0 and 1, the front corners,
            // steer.
            for (int slot = 0; slot < 4; ++slot) {
                list->setCurrentIndex(slot);
                name->setText(QString::fromUtf8(names[slot]));
                steer->setChecked(slot < 2);
            }
            Control<QPushButton>(dialog, kOkButton)->click();
            // The script returns the dialog's own result, so a Done the dialog refuses leaves the
            // result at its initial 0, which is Rejected.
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
    // w1 to w4 go to front left, front right, rear left and rear right, in that order.
    script = EnterCorners(names);
    SetupWheels(&frame, *doc);
    EXPECT_EQ(dialogsRun, 1);
    // The set-up finishes without any message box.
    EXPECT_TRUE(Boxes().empty());

    // Front wheels are renamed and put under new pivot actors. Rear wheels are renamed but stay
    // under the car. Models are renamed too, as RRWHEEL.DAT shows.
    EXPECT_STREQ(wheels[0]->identifier, "FLWHEEL.ACT");
    EXPECT_STREQ(wheels[0]->parent->identifier, "FLPIVOT.ACT");
    EXPECT_STREQ(wheels[1]->parent->identifier, "FRPIVOT.ACT");
    EXPECT_EQ(wheels[2]->parent, car);
    EXPECT_STREQ(wheels[3]->model->identifier, "RRWHEEL.DAT");
    // 0.375 is half the wheel box's height of 0.75, so the 9 set in SetUp is gone.
    EXPECT_FLOAT_EQ(wheels[2]->t.t.mat.m[3][1], 0.375f) << "the former placement is discarded";

    // The object's children are the actors' children now, pivots carrying their wheels.
    std::vector<std::string> children;
    // The names are sorted before comparing, since only the set of children is checked.
    for (const CWorldObject* child : object->GetChildren())
        children.push_back(child->GetIdentifier());
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, (std::vector<std::string>{"FLPIVOT.ACT", "FRPIVOT.ACT", "RLWHEEL.ACT",
                                                  "RRWHEEL.ACT"}));
    CWorldObject* pivot = doc->FindWorldObjectByActor(wheels[0]->parent);
    ASSERT_NE(pivot, nullptr);
    ASSERT_EQ(pivot->GetChildren().size(), 1u);
    EXPECT_EQ(pivot->GetChildren()[0]->GetActor(), wheels[0]);
    // The wheel actor's user field points back at its own world object under the pivot.
    EXPECT_EQ(wheels[0]->user, pivot->GetChildren()[0]);

    // Two hints are sent, and the first one carries the car's object.
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{140, 321}));
    EXPECT_EQ(std::get<CWorldObject*>(recorder.hints[0].object), object);
    EXPECT_EQ(doc->IsModified(), 1);
}

TEST_F(SetupWheelsTest, CancelAndRefusalsLeaveTheSceneAlone)
{
    // Cancelling runs the dialog and leaves every wheel as it was.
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
    // The box is answered by the QueueOk above; each entry reads as "caption: text".
    ASSERT_EQ(BoxTexts(),
              (std::vector<std::string>{"Error!: Actor 'w1' is chosen for more than one wheel."}));
    EXPECT_EQ(Boxes()[0].type, platform::kMbOk | platform::kMbIconInformation);
    // Each part of w1 is checked unchanged: its name, its parent, the moved placement of 9, and
    // its first mesh vertex at the box's x of 0.5. Nothing is hinted or marked modified.
    EXPECT_STREQ(wheels[0]->identifier, "w1");
    EXPECT_EQ(wheels[0]->parent, car);
    EXPECT_FLOAT_EQ(wheels[0]->t.t.mat.m[3][1], 9);
    EXPECT_EQ(wheels[0]->model->vertices[0].p.v[0], 0.5f);
    EXPECT_TRUE(recorder.hints.empty());
    EXPECT_EQ(doc->IsModified(), 0);
}

TEST_F(SetupWheelsTest, WithoutASelectionNoDialogShows)
{
    // With nothing selected, the tool stops at a "Sorry." box before any dialog runs.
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
    // The sample car is opened, and the data object of its first top-level object is dropped so
    // that SetupCar has to build a new one.
    ASSERT_TRUE(doc->OnOpenDocument((kCar / "car.kdf").string().c_str()));
    CWorldObject* car = doc->GetRootWorldObject()->GetChildren()[0];
    car->SetDataObject(nullptr);
    // Hints from opening are cleared so that only SetupCar's hints are counted.
    recorder.Clear();
    QueueOk();
    SetupCar(&frame, *doc);
    ASSERT_EQ(BoxTexts(),
              (std::vector<std::string>{"Info...: You should probably do a save now and rip the\n"
                                        "appropriate sections out of the .kdf file."}));
    auto* record = dynamic_cast<CCarData*>(car->GetDataObject());
    ASSERT_NE(record, nullptr);

    // The root part sits inside the record's mechanics data.
    CDataObject* root =
        Value<CDataObject*>(Value<CDataObject*>(record, "Mechanics data"), "Root part");
    EXPECT_EQ(Text(root, "Identifier"), "CAR.ACT");
    // Pivots steer, wheels drive; the wheels below the pivots get no entry of their own.
    std::vector<std::string> wheels;
    // Each wheel entry is checked by its name: pivots get steerable 1 and driven 0, and the other
    // entries get the reverse.
    for (CDataObject* wheel : Entries(root, "Wheels")) {
        const std::string name = Text(wheel, "Identifier");
        const bool pivot = name.find("PIVOT") != std::string::npos;
        EXPECT_EQ(Value<uint32_t>(wheel, "Steerable flags"), pivot ? 1u : 0u) << name;
        EXPECT_EQ(Value<uint32_t>(wheel, "Driven flags"), pivot ? 0u : 1u) << name;
        wheels.push_back(name);
    }
    // The names are sorted, since the order of the entries is not checked.
    std::sort(wheels.begin(), wheels.end());
    EXPECT_EQ(wheels, (std::vector<std::string>{"FLPIVOT.ACT", "FRPIVOT.ACT", "RLWHEEL.ACT",
                                                "RRWHEEL.ACT"}));
    std::vector<std::string> crush;
    for (CDataObject* entry :
         Entries(Value<CDataObject*>(record, "Master-crush data"), "Crush data"))
        crush.push_back(Text(entry, "Actor"));
    ASSERT_FALSE(crush.empty());
    EXPECT_EQ(crush.front(), "CAR.ACT") << "the car's own entry comes first";
    // Only the entries after the first are sorted, because the car's own entry must stay in front.
    std::sort(crush.begin() + 1, crush.end());
    EXPECT_EQ(crush,
              (std::vector<std::string>{"CAR.ACT", "BONNET.ACT", "BUMPER.ACT", "DRIVER.ACT"}));
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{140, 321}));
    EXPECT_EQ(doc->IsModified(), 1);
}

TEST_F(GameToolsTest, SetupCarTwiceOnlyTellsTheSecondTime)
{
    // A car without a data object is added and selected.
    CWorldObject* object =
        AddSelected(NewActor("CAR.ACT", nullptr, Box("body", {{-1, 0, -2}}, {{1, 1, 2}})));
    // Two answers are queued up front: one for the information box of the first run, one for the
    // refusal box of the second.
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
    // The second run keeps the first record and sends no hint.
    EXPECT_EQ(object->GetDataObject(), first);
    EXPECT_TRUE(recorder.hints.empty());
}

// [SECTION] File tools

// The operations themselves are tested in tests/app/tools; here, that the frame's commands reach
// them.
TEST_F(GameToolsTest, TheFileToolsForwardToTheirOperations)
{
    AddSelected(NewActor("crate", nullptr, Box("crate", {{0, 0, 0}}, {{2, 1, 4}})));
    // One cancel is queued for each tool's file dialog, so each tool stops right after asking for
    // its file; the titles show which operation each command reached.
    for (int i = 0; i < 3; ++i)
        ui.FileDialog().QueueCancel();
    ConvertAscToPhysicsShape(&frame, *doc);
    MungeAccessory(&frame, *doc);
    SaveNonCarTextFile(&frame, *doc);
    std::vector<std::string> titles;
    for (const auto& call : ui.FileDialog().Calls())
        titles.push_back(call.request.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Select ASC file to munge...",
                                                "Select accessory to munge...",
                                                "Enter non-car filename (with 2 digit index #)"}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(dialogsRun, 0);
}

// [SECTION] Track maps

class TrackToolsTest : public GameToolsTest
{
protected:
    void SetUp() override
    {
        GameToolsTest::SetUp();
        // Uses the fixture's track scene, and the output is map.pix in the test's folder.
        track = AddTrackScene();
        output = (dir / "map.pix").string();
    }

    // Sets the map dialog's controls and presses OK.
    std::function<int(QDialog&)> MapChoices(int resolution, int depth)
    {
        // Only resolution and depth are chosen, so rotation keeps its first entry. The file name
        // is set to the test's output path before OK.
        return [this, resolution, depth](QDialog& dialog) {
            EXPECT_NE(dynamic_cast<CMapDialog*>(&dialog), nullptr);
            // Unlike the wheels dialog, the map dialog is owned by the frame.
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
    // Index 1 is 640x400 and index 0 is 16bit. The transform shown starts with 320 and 200, half
    // of each side.
    script = MapChoices(1, 0);
    // The box that shows the transform needs one answer.
    QueueOk();
    GenerateTrackMap(&frame, *doc);
    ExpectMapTransformShown("\n320.000000, 200.000000, ");
    EXPECT_TRUE(fs::exists(output));
    // The track actor is back under the root's actor once the map is done.
    EXPECT_EQ(track->GetActor()->parent, doc->GetRootWorldObject()->GetActor());
    EXPECT_TRUE(recorder.hints.empty()) << "the map sends no hint";
}

TEST_F(TrackToolsTest, TheDefaultChoicesWriteMapPixInTheCurrentFolder)
{
    // The current folder is the test's folder, so the default relative name map.pix lands there.
    fs::current_path(dir.Path());
    script = [](QDialog& dialog) {
        Control<QPushButton>(dialog, kOkButton)->click();
        return dialog.result();
    };
    QueueOk();
    GenerateTrackMap(&frame, *doc);
    // 640 x 480 over a track 200 wide and 100 deep, centred on the origin.
    ExpectMapTransformShown("\n320.000000, 240.000000, ");
    EXPECT_TRUE(fs::exists(dir / "map.pix"));
}

TEST_F(TrackToolsTest, GenerateTrackMapRefusesEightBitsAndStopsOnCancel)
{
    ts_actor* parent = track->GetActor()->parent;
    ts_actor* firstSibling = parent->children;
    // Depth index 1 is 8bit.
    script = MapChoices(0, 1);
    QueueOk();
    GenerateTrackMap(&frame, *doc);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "8bit maps not supported yet");
    EXPECT_EQ(Boxes()[0].caption, "") << "a plain box under the application's title";
    EXPECT_EQ(Boxes()[0].type, platform::kMbOk);
    EXPECT_FALSE(fs::exists(output));
    // The track's parent and that parent's first child are unchanged, so the track was not moved
    // in the tree before the refusal.
    EXPECT_EQ(track->GetActor()->parent, parent) << "the track stays where it was";
    EXPECT_EQ(parent->children, firstSibling);

    script = [](QDialog& dialog) {
        Control<QPushButton>(dialog, kCancelButton)->click();
        return dialog.result();
    };
    // Cancel raises no further box and writes no file.
    GenerateTrackMap(&frame, *doc);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(TrackToolsTest, AnObjectMadeWhereTheTrackWasWhileTheDialogRanIsNotMapped)
{
    // ReusedAddress lets a second object be made in the memory the first one held.
    ReusedAddress<CWorldObject> place;
    CWorldObject* chosen = place.Make(NewActor("CHOSEN", nullptr, Ground()));
    ASSERT_EQ(doc->AddWorldObject(nullptr, chosen), 1);
    ASSERT_EQ(doc->SelectWorldObject(chosen), 1);
    const std::function<int(QDialog&)> choices = MapChoices(1, 0);
    CWorldObject* newcomer = nullptr;
    script = [&](QDialog& dialog) {
        // The chosen object goes while the dialog is open; a new one is made at its address.
        EXPECT_EQ(doc->DetachWorldObject(chosen), 1);
        place.End();
        newcomer = place.Make(NewActor("NEWCOMER", nullptr, Ground()));
        EXPECT_EQ(doc->AddWorldObject(nullptr, newcomer), 1);
        return choices(dialog);
    };
    GenerateTrackMap(&frame, *doc);
    // If the newcomer did not land on the same address, the test would prove nothing, so this is
    // asserted first.
    ASSERT_EQ(static_cast<void*>(newcomer), place.Address());
    EXPECT_EQ(dialogsRun, 1);
    EXPECT_FALSE(fs::exists(output)) << "nothing is mapped for an object the user did not choose";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TrackToolsTest, QuickMapAsksForAMaterialWhenNoneIsCurrent)
{
    // Until the application installs the material selection, asking says so and nothing changes.
    QueueOk();
    // Before any chooser is set, the box has an empty caption, hence the leading ": ".
    QuickMapTrack(&frame, *doc);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{": The material selection is not available yet."}));
    EXPECT_EQ(Boxes()[0].type, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_EQ(track->GetActor()->material, nullptr);
    EXPECT_TRUE(recorder.hints.empty());

    CMaterialObject* item = doc->CreateMaterial("grass", nullptr);
    recorder.Clear();
    // MaterialChoice pairs an OK flag with a material. The first answer is a cancel, the second is
    // OK with no material, and the third is OK with grass.
    std::vector<MaterialChoice> answers = {{false, item}, {true, nullptr}, {true, item}};
    int asked = 0;
    SetMaterialChooser([&](QWidget* owner, CTrellikDoc& document) {
        EXPECT_EQ(owner, &frame);
        EXPECT_EQ(&document, doc.get());
        // Each ask takes the next answer, and asked counts the asks.
        return answers[size_t(asked++)];
    });
    std::vector<CMaterialObject*> shown;
    // Records every material the tool reports as its status.
    SetMaterialStatusSetter([&](QWidget* owner, CMaterialObject* material) {
        EXPECT_EQ(owner, &frame);
        shown.push_back(material);
    });
    QuickMapTrack(&frame, *doc); // cancel
    QuickMapTrack(&frame, *doc); // OK without a material
    // Neither the cancel nor OK without a material sets the track's material or reports a status.
    EXPECT_EQ(track->GetActor()->material, nullptr);
    EXPECT_TRUE(shown.empty());
    QuickMapTrack(&frame, *doc);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(track->GetActor()->material, item->GetMaterial());
    EXPECT_EQ(doc->GetRecentMaterial(-1), item) << "the chosen material becomes the current one";
    EXPECT_EQ(shown, (std::vector<CMaterialObject*>{item}));
    // These two hints come from the third run.
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{133, 304}));

    // Now it is current: no more asking.
    QuickMapTrack(&frame, *doc);
    // With grass now current, the fourth run does not ask, so asked stays at 3.
    EXPECT_EQ(asked, 3);
}
