// A document of several objects, as a user builds one: the sample track opened, the sample car
// imported beside it from its own folder (its textures and shade table found there, nothing
// asked). Then each object keeps its own edits: File > Save (F2) writes the track and the car when
// the car was moved, and leaves the car's files alone when only the track was edited; closing asks
// about the objects that hold edits and saves them all; an object without a set of its own is
// asked a name for, and Cancel keeps its edits; a car whose folder cannot be written is reported,
// keeps its edits and keeps the window open. A drag of the whole scene (nothing selected) moves
// every object where its set keeps it: saved, reopened there, undone and done again as one step.
#include "EditorFixture.h"

#include "app/dialogs/NewObjectDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/render/DragState.h"
#include "app/render/ViewDrag.h"
#include "support/ReadOnlyFolder.h"

#include <algorithm>
#include <cmath>

#include <QLineEdit>

using namespace journeys;

namespace {

class SeveralObjects : public EditorTest
{
protected:
    // The editor on the track, the car imported (Shift+F3) from its own folder.
    void StartWithTheCar()
    {
        Start({(Sample("track") / "TRACK.KDF").string()});
        ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
        ui->FileDialog().QueueChoice((Sample("car") / "car.kdf").string());
        PressKey(Qt::Key_F3, Qt::ShiftModifier);
        ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 2u);
        ASSERT_EQ(ui->FileDialog().PendingAnswers(), 0u);
    }

    CWorldObject* Track() const { return doc->GetRootWorldObject()->GetChildren().at(0); }
    CWorldObject* Car() const { return doc->GetRootWorldObject()->GetChildren().at(1); }

    // The car dragged in the Top view at object level with the move tool (O, T); the actor moved
    // is the car's.
    void MoveTheCar()
    {
        PressKey(Qt::Key_O);
        PressKey(Qt::Key_T);
        const uint32_t top = ViewportOfKind(kViewTop);
        ASSERT_NE(top, 0u);
        CWorldObject* body = nullptr;
        for (CWorldObject* part : Car()->GetChildren())
            if (part->GetActor() != nullptr && part->GetActor()->model != nullptr &&
                body == nullptr)
                body = part;
        ASSERT_NE(body, nullptr);
        const std::optional<QPoint> at = ModelCentreIn(body->GetActor(), top);
        ASSERT_TRUE(at.has_value());
        DragInView(*at, *at + QPoint(30, 20));
        ts_actor* dragged = TheDragState().dragActor;
        ASSERT_NE(dragged, nullptr);
        EXPECT_NE(Car()->FindByActor(dragged), nullptr) << "the car was dragged";
    }

    // An edit of the track alone: the textures of its first model flipped (Shift+K).
    void EditTheTrack()
    {
        CWorldObject* part = FirstPartWithModel(Track());
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(doc->SelectWorldObject(part), 1);
        PressKey(Qt::Key_K, Qt::ShiftModifier);
    }

    // Closes the main window as the user does; whether it closed.
    bool Close()
    {
        const bool closed = frame->close();
        QApplication::processEvents();
        return closed;
    }
};

} // namespace

TEST_F(SeveralObjects, AnImportedCarFindsItsTexturesBesideItAndTheTrackIsAsItWas)
{
    Start({(Sample("track") / "TRACK.KDF").string()});
    const fs::path folder = fs::current_path();
    const std::string working = doc->GetWorkingFolder();
    // What the track found, by item.
    std::vector<std::pair<CPixelmapObject*, ts_pixelmap*>> found;
    for (CPixelmapObject* item : doc->GetPixelmapRoot()->GetChildren())
        found.emplace_back(item, item->GetPixelmap());
    ASSERT_FALSE(found.empty());

    // Any question or message fails the test (the fixture's scripted facades).
    ui->FileDialog().QueueChoice((Sample("car") / "car.kdf").string());
    PressKey(Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 2u);
    EXPECT_EQ(ui->FileDialog().Calls().size(), 1u) << "the import's own dialog alone";
    EXPECT_TRUE(Boxes().empty());
    // The car's materials with their textures and shade table from the car's folder.
    for (const char* name : {"rim", "tyre", "paint", "helmet", "glass"}) {
        SCOPED_TRACE(name);
        CMaterialObject* item = doc->GetMaterialRoot()->FindByName(name);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item->GetMaterial()->colour_map, nullptr);
        EXPECT_NE(item->GetMaterial()->index_shade, nullptr);
    }
    EXPECT_FALSE(doc->IsModified()) << "the car as it was read";
    EXPECT_EQ(fs::current_path(), folder);
    EXPECT_EQ(doc->GetWorkingFolder(), working);
    for (const auto& [item, pixelmap] : found)
        EXPECT_EQ(item->GetPixelmap(), pixelmap);
}

TEST_F(SeveralObjects, AMovedCarIsSavedWithTheTrack)
{
    StartWithTheCar();
    MoveTheCar();
    EXPECT_TRUE(doc->IsObjectChanged(Car()));
    EXPECT_FALSE(doc->IsObjectChanged(Track()));
    EXPECT_TRUE(frame->isWindowModified());
    const std::string act = ReadFile(Sample("car") / "car.act");

    PressKey(Qt::Key_F2);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_NE(ReadFile(Sample("car") / "car.act"), act) << "the car's set holds the move";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(frame->isWindowModified());
    EXPECT_TRUE(Close()) << "and nothing is asked";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SeveralObjects, AnEditOfTheTrackAloneLeavesTheCarsFiles)
{
    StartWithTheCar();
    const FileStates car = AgedFiles(SetFilesOf(Sample("car"), "car"));
    const FileStates track = AgedFiles(SetFilesOf(Sample("track"), "track", true));
    EditTheTrack();
    EXPECT_TRUE(doc->IsObjectChanged(Track()));
    EXPECT_FALSE(doc->IsObjectChanged(Car()));

    PressKey(Qt::Key_F2);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Rewritten(track));
    EXPECT_TRUE(Untouched(car)) << "bytes and dates";
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SeveralObjects, ClosingSavesEveryObjectThatHoldsEdits)
{
    StartWithTheCar();
    const FileStates car = AgedFiles(SetFilesOf(Sample("car"), "car"));
    const std::string carAct = ReadFile(Sample("car") / "car.act");
    const std::string trackFiles = ReadFile(Sample("track") / "TRACK.DAT");
    MoveTheCar();
    EditTheTrack();

    ui->MessageBox().QueueAnswer(platform::kIdYes);
    EXPECT_TRUE(Close());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"|Save changes to TRACK.KDF and car.kdf?"});
    EXPECT_TRUE(Rewritten(car));
    EXPECT_NE(ReadFile(Sample("car") / "car.act"), carAct);
    EXPECT_NE(ReadFile(Sample("track") / "TRACK.DAT"), trackFiles) << "the flipped textures";
}

TEST_F(SeveralObjects, ANewObjectIsAskedANameAndCancelKeepsItsEdits)
{
    StartWithTheCar();
    // A new object at the top (Insert, nothing selected).
    ASSERT_EQ(doc->ClearObjectSelection(), 1);
    WhenModal<CNewObjectDialog>([](CNewObjectDialog* dialog) {
        dialog->findChildren<QLineEdit*>().front()->setText(QStringLiteral("EXTRA"));
        dialog->accept();
    });
    PressKey(Qt::Key_Insert);
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 3u);
    CWorldObject* extra = doc->GetRootWorldObject()->GetChildren().back();
    ASSERT_STREQ(extra->GetIdentifier(), "EXTRA");
    EXPECT_EQ(doc->GetChangedObjects(), std::vector<CWorldObject*>{extra});

    // F2: the track is written, the new object's name is asked for; Cancel.
    const FileStates track = AgedFiles(SetFilesOf(Sample("track"), "track", true));
    ui->FileDialog().QueueCancel();
    ui->MessageBox().QueueAnswer(platform::kIdOk);
    PressKey(Qt::Key_F2);
    ASSERT_EQ(ui->FileDialog().Calls().size(), 2u);
    EXPECT_EQ(ui->FileDialog().Calls().back().request.title, "Save 'EXTRA' as");
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Error!|The save did not complete. Not saved:\nEXTRA (no name was "
                           "chosen)"});
    EXPECT_TRUE(Rewritten(track));
    EXPECT_TRUE(doc->IsObjectChanged(extra));
    EXPECT_TRUE(frame->isWindowModified());

    // Closing asks again; Cancel keeps the window.
    ui->MessageBox().QueueAnswer(platform::kIdCancel);
    EXPECT_FALSE(Close());
    EXPECT_EQ(Boxes().back(), "|Save changes to EXTRA?");
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(SeveralObjects, ACarThatCannotBeWrittenIsReportedAndKeepsItsEdits)
{
    StartWithTheCar();
    MoveTheCar();
    const FileStates car = AgedFiles(SetFilesOf(Sample("car"), "car"));
    const FileStates track = AgedFiles(SetFilesOf(Sample("track"), "track", true));
    ReadOnlyFolder readOnly(Sample("car"));
    if (!readOnly.Refuses())
        GTEST_SKIP() << "the car's folder cannot be made read-only here";
    // The car's set reports each file it could not write, as its writer does.
    ui->SetUnexpectedCallHandler([](const std::string&) {});

    PressKey(Qt::Key_F2);
    EXPECT_TRUE(Rewritten(track));
    EXPECT_TRUE(Untouched(car));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(),
              "Error!|The save did not complete. Not saved:\ncar.kdf (Permission denied)");
    EXPECT_TRUE(doc->IsObjectChanged(Car()));
    EXPECT_TRUE(frame->isWindowModified());

    // Closing asks about the car; Yes, and the save fails again: the window stays.
    const size_t shown = Boxes().size();
    ui->MessageBox().QueueAnswer(platform::kIdYes);
    EXPECT_FALSE(Close());
    ASSERT_GT(Boxes().size(), shown);
    EXPECT_EQ(Boxes()[shown], "|Save changes to car.kdf?");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(doc->IsObjectChanged(Car()));
    EXPECT_TRUE(Untouched(car));
}

TEST_F(SeveralObjects, SaveChangesNamesThreeObjectsAndCountsTheRest)
{
    StartWithTheCar();
    for (const fs::path& path : {Sample("ped") / "ped.kdf", Sample("track") / "PROPS.ACT"}) {
        ui->FileDialog().QueueChoice(path.string());
        Trigger(path.extension() == ".kdf" ? kCmdImportDataFileButton : kCmdImportActorFile);
    }
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 4u);
    for (CWorldObject* object : doc->GetRootWorldObject()->GetChildren())
        doc->MarkObjectChanged(object);
    ui->MessageBox().QueueAnswer(platform::kIdCancel);
    frame->OnFileNew();
    EXPECT_EQ(Boxes().back(), "|Save changes to TRACK.KDF, car.kdf, ped.kdf and 1 more?");
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 4u);
}

// [SECTION] The whole scene dragged

namespace {

struct SceneTool
{
    const char* name;
    Qt::Key key;
};

void PrintTo(const SceneTool& tool, std::ostream* out)
{
    *out << tool.name;
}

const SceneTool kSceneTools[] = {
    {"Move", Qt::Key_T},
    {"Turn", Qt::Key_R},
    {"Scale", Qt::Key_S},
};

class SceneDragged : public SeveralObjects, public ::testing::WithParamInterface<SceneTool>
{
protected:
    static ts_matrix34 Placement(const CWorldObject* object)
    {
        return PlacementOf(object->GetActor());
    }

    // Equal but for float rounding in the larger of the two.
    static bool Near(const ts_matrix34& a, const ts_matrix34& b)
    {
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 3; k++) {
                const float scale = std::max({1.0f, std::fabs(a.m[r][k]), std::fabs(b.m[r][k])});
                if (!(std::fabs(a.m[r][k] - b.m[r][k]) <= 1e-5f * scale))
                    return false;
            }
        return true;
    }
};

} // namespace

TEST_P(SceneDragged, EveryObjectHoldsTheDragSavedReopenedUndoneAndDoneAgain)
{
    StartWithTheCar();
    // Object level (O), nothing selected (D), the tool.
    PressKey(Qt::Key_O);
    PressKey(Qt::Key_D);
    ASSERT_TRUE(doc->SelectedActors(kSelectionObjects).empty());
    PressKey(GetParam().key);
    ts_actor* root = doc->GetRootWorldObject()->GetActor();
    const ts_matrix34 rootBefore = PlacementOf(root);
    const ts_matrix34 trackBefore = Placement(Track());
    const ts_matrix34 carBefore = Placement(Car());

    // A drag in the Top view across the line from the root's origin (a turn sees the mouse go a
    // quarter round it).
    const uint32_t top = ViewportOfKind(kViewTop);
    ASSERT_NE(top, 0u);
    const std::optional<QPoint> origin = WindowPointOf(root, ts_vector3{{0, 0, 0}}, top);
    ASSERT_TRUE(origin.has_value());
    DragInView(*origin + QPoint(40, 0), *origin + QPoint(40, 40));
    EXPECT_EQ(TheDragState().dragActor, root) << "the whole scene was dragged";
    EXPECT_TRUE(Near(PlacementOf(root), rootBefore)) << "the root, in no file, stays";
    const ts_matrix34 trackAfter = Placement(Track());
    const ts_matrix34 carAfter = Placement(Car());
    EXPECT_FALSE(Near(trackAfter, trackBefore));
    EXPECT_FALSE(Near(carAfter, carBefore));
    EXPECT_TRUE(doc->IsObjectChanged(Track()));
    EXPECT_TRUE(doc->IsObjectChanged(Car()));
    EXPECT_TRUE(frame->isWindowModified());

    // Ctrl+Z puts both back, Ctrl+Y moves both again.
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Near(Placement(Track()), trackBefore));
    EXPECT_TRUE(Near(Placement(Car()), carBefore));
    PressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Near(Placement(Track()), trackAfter));
    EXPECT_TRUE(Near(Placement(Car()), carAfter));
    EXPECT_TRUE(EqualsBackBuffer(GrabView()));

    // F2 writes both sets; opened again, each object stands where the drag left it.
    PressKey(Qt::Key_F2);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(doc->IsModified());
    OpenThroughMenu(Sample("track") / "TRACK.KDF");
    ui->FileDialog().QueueChoice((Sample("car") / "car.kdf").string());
    PressKey(Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 2u);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Near(Placement(Track()), trackAfter));
    EXPECT_TRUE(Near(Placement(Car()), carAfter));
    EXPECT_FALSE(doc->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Tools, SceneDragged, ::testing::ValuesIn(kSceneTools),
                         [](const ::testing::TestParamInfo<SceneTool>& info) {
                             return std::string(info.param.name);
                         });
