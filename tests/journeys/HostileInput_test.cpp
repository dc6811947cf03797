// Damaged files met while a changed document is open: object sets imported from the Object menu
// (a truncated models file, a data file with a count it cannot hold, a missing actor file, a
// texture that is there but cannot be read) and a project file cut in half. Each shows its
// message and the user goes on: the editor runs on, the open document is as it was, and no file
// on disk changes. Sets with a file cut in half or without their textures ask for each missing
// item once per open, however often the loaders look it up.
#include "EditorFixture.h"

#include "app/document/MaterialObject.h"
#include "app/glue/SelectionSet.h"

#include <QMouseEvent>

#include <cstdio>

using namespace journeys;

namespace {

ts_matrix34 Matrix(const ts_actor* actor)
{
    ts_matrix34 m;
    TsTransformToMatrix34(&m, &actor->t);
    return m;
}

bool SameMatrix(const ts_matrix34& a, const ts_matrix34& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class HostileInput : public EditorTest
{
protected:
    // A copy of a sample set under hostile/<name>, for damaging.
    fs::path Copy(const std::string& set, const std::string& name)
    {
        const fs::path to = m_dir / "hostile" / name;
        fs::create_directories(to.parent_path());
        fs::copy(Sample(set), to, fs::copy_options::recursive);
        return to;
    }

    // Object, Import data file (Shift+F3) on the path; every locate dialog it brings is
    // cancelled. The boxes shown, as "caption|text".
    std::vector<std::string> Import(const fs::path& path)
    {
        const size_t before = ui->MessageBox().Calls().size();
        ui->SetUnexpectedCallHandler([](const std::string&) {});
        ui->FileDialog().QueueChoice(path.string());
        PressKey(Qt::Key_F3, Qt::ShiftModifier);
        ui->SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        std::vector<std::string> shown;
        const auto& calls = ui->MessageBox().Calls();
        for (size_t i = before; i < calls.size(); i++)
            shown.push_back(calls[i].caption + "|" + calls[i].text);
        return shown;
    }

    // The file dialogs asked since the given count, by title.
    std::vector<std::string> DialogsSince(size_t count) const
    {
        std::vector<std::string> titles;
        for (size_t i = count; i < ui->FileDialog().Calls().size(); i++)
            titles.push_back(ui->FileDialog().Calls()[i].request.title);
        return titles;
    }

};

} // namespace

TEST_F(HostileInput, EachShowsItsMessageAndTheDocumentAndFilesStayAsTheyWere)
{
    // The damaged inputs, made from the samples.
    const fs::path truncated = Copy("car", "truncated");
    const std::string models = ReadFile(truncated / "car.dat");
    WriteFile(truncated / "car.dat", models.substr(0, models.size() / 2));
    const fs::path counted = Copy("car", "counted");
    std::string data = ReadFile(counted / "car.kdf");
    const size_t count = data.find("4                           // Number of 'Wheels' entries.");
    ASSERT_NE(count, std::string::npos);
    data.replace(count, 4, "9000");
    WriteFile(counted / "car.kdf", data);
    const fs::path actorless = Copy("car", "actorless");
    fs::remove(actorless / "car.act");
    // The folder the user works in holds the car, and the ped with its TIFF textures, as a
    // game's data folder does; the ped's texture is damaged.
    const fs::path game = m_dir / "game";
    fs::copy(Sample("car"), game, fs::copy_options::recursive);
    fs::copy(Sample("ped"), game, fs::copy_options::recursive);
    std::string tiff = ReadFile(game / "tiffrgb" / "pedskin.tif");
    for (size_t i = 8; i < tiff.size(); i += 7)
        tiff[i] = char(0xA5);
    WriteFile(game / "tiffrgb" / "pedskin.tif", tiff);
    const std::string project = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "Quorvel";
    WriteFile(m_dir / "hostile" / "half.qvp", project.substr(0, project.size() / 2));

    // The car opened and changed: moved a little with the mouse, not saved.
    Start();
    OpenThroughMenu(game / "car.kdf");
    ASSERT_TRUE(Boxes().empty());
    PressKey(Qt::Key_Space, Qt::ShiftModifier);
    CWorldObject* car = doc->GetRootWorldObject()->GetChildren().front();
    ts_actor* body = car->GetActor();
    PressKey(Qt::Key_O);
    PressKey(Qt::Key_T);
    const QPoint at = ViewportOrigin(kViewport8) + QPoint(100, 100);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
    DragTo(view, at + QPoint(30, 10));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 10));
    ASSERT_TRUE(doc->IsModified());
    const ts_matrix34 moved = Matrix(body);
    const std::map<std::string, std::string> disk = Snapshot(game);
    const std::map<std::string, std::string> hostile = Snapshot(m_dir / "hostile");
    const size_t materials = doc->GetMaterialRoot()->GetChildren().size();

    // The document as it was: the one moved car with its materials, changed and unsaved.
    auto expectDocumentAsItWas = [&] {
        ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
        EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().front(), car);
        EXPECT_TRUE(SameMatrix(moved, Matrix(car->GetActor())));
        EXPECT_EQ(doc->GetMaterialRoot()->GetChildren().size(), materials);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(EqualsBackBuffer(GrabView()));
        EXPECT_TRUE(s_quits.empty()) << "the editor runs on";
    };

    struct Case
    {
        const char* name;
        fs::path file;
        std::vector<std::string> boxes;
    };
    const Case kCases[] = {
        {"a truncated models file",
         truncated / "car.kdf",
         {"Quorvel2|Warning: Unexpected EOF in strructure",
          "Quorvel2|Warning: Unexpected end of file in '" + (truncated / "car.dat").string() + "'",
          "Error!|Error loading models!"}},
        {"a missing actor file",
         actorless / "car.kdf",
         {"Error!|Error loading '" + (actorless / "car.act").string() + "'",
          "Error!|Error loading actor hierachy!\nNo such file or folder: " +
              (actorless / "car.act").string()}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const size_t dialogs = ui->FileDialog().Calls().size();
        EXPECT_EQ(Import(c.file), c.boxes);
        // The import's own file dialog and no other: the car's models are found by name.
        EXPECT_EQ(DialogsSince(dialogs).size(), 1u);
        expectDocumentAsItWas();
    }

    // A data file with a count it cannot hold: the set comes in, its record not read but its
    // text kept whole, to be saved back as it is.
    {
        const size_t dialogs = ui->FileDialog().Calls().size();
        EXPECT_EQ(Import(counted / "car.kdf"),
                  (std::vector<std::string>{"Warning...|The data file '" +
                                            (counted / "car.kdf").string() +
                                            "' of type 'Car' is damaged.\nThe editor keeps its "
                                            "text and saves it back unchanged."}));
        EXPECT_EQ(DialogsSince(dialogs).size(), 1u);
        ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 2u);
        CWorldObject* imported = doc->GetRootWorldObject()->GetChildren().back();
        EXPECT_EQ(imported->GetDataObject(), nullptr);
        EXPECT_TRUE(imported->HasKeptDataText());
        EXPECT_EQ(imported->GetKeptDataText(), data);
        // Taken out again, with the materials it brought.
        if (imported->GetMaterialFolder() != nullptr) {
            ASSERT_EQ(doc->RemoveMaterial(imported->GetMaterialFolder()), 1);
        }
        ASSERT_EQ(doc->DeleteWorldObject(imported), 1);
        expectDocumentAsItWas();
    }

    // A texture that is there but cannot be read is named; the ped comes in without it.
    const size_t dialogs = ui->FileDialog().Calls().size();
    const std::vector<std::string> boxes = Import(game / "ped.kdf");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Quorvel2|Warning: The TIFF texture 'pedskin' is damaged or of a kind not read");
    EXPECT_EQ(DialogsSince(dialogs),
              (std::vector<std::string>{"", "Please locate the image: 'pedskin'..."}));
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 2u);
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().front(), car);
    EXPECT_TRUE(SameMatrix(moved, Matrix(car->GetActor())));
    CWorldObject* ped = doc->GetRootWorldObject()->GetChildren().back();
    ASSERT_NE(ped->GetActor()->model, nullptr);
    EXPECT_EQ(ped->GetActor()->model->faces[0].material->colour_map, nullptr);

    // A project file cut in half is refused, and nothing changes.
    ui->FileDialog().QueueChoice((m_dir / "hostile" / "half.qvp").string());
    ui->MessageBox().QueueAnswer(platform::kIdOk);
    const size_t before = ui->MessageBox().Calls().size();
    Trigger(kCmdOpenProject);
    ASSERT_EQ(ui->MessageBox().Calls().size(), before + 1);
    EXPECT_EQ(ui->MessageBox().Calls()[before].text,
              "The project file could not be read:\n" + (m_dir / "hostile" / "half.qvp").string());
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 2u);
    EXPECT_TRUE(doc->IsModified());

    // Nothing on disk was written, and the changed car still shows as it was.
    EXPECT_EQ(Snapshot(game), disk);
    EXPECT_EQ(Snapshot(m_dir / "hostile"), hostile);
    EXPECT_TRUE(EqualsBackBuffer(GrabView()));
    EXPECT_TRUE(s_quits.empty());
}

TEST_F(HostileInput, OpeningADamagedSetAsksToSaveFirstAndThenAsksForEachMissingModelOnce)
{
    const fs::path truncated = Copy("car", "truncated");
    const std::string models = ReadFile(truncated / "car.dat");
    WriteFile(truncated / "car.dat", models.substr(0, models.size() / 2));
    const std::map<std::string, std::string> disk = Snapshot(m_dir / "hostile");

    // A changed document: the car moved with the mouse.
    Start();
    OpenThroughMenu(Sample("car") / "car.kdf");
    CWorldObject* car = doc->GetRootWorldObject()->GetChildren().front();
    PressKey(Qt::Key_O);
    PressKey(Qt::Key_T);
    const QPoint at = ViewportOrigin(kViewport8) + QPoint(100, 100);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
    DragTo(view, at + QPoint(20, 0));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at + QPoint(20, 0));
    ASSERT_TRUE(doc->IsModified());

    // File, Open on the damaged set: the editor asks about the changes first; Cancel reads
    // nothing and keeps the document.
    ui->MessageBox().QueueAnswer(platform::kIdCancel);
    OpenThroughMenu(truncated / "car.kdf");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"|Save changes to car.kdf?"});
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().front(), car);
    EXPECT_TRUE(doc->IsModified());

    // No: the changes are let go and the damaged set is read. Its messages show once each, and
    // each model its actors name is asked for once (and cancelled); the document is left empty,
    // as a failed open leaves it.
    ui->MessageBox().QueueAnswer(platform::kIdNo);
    for (int i = 0; i < 3; i++)
        ui->MessageBox().QueueAnswer(platform::kIdOk);
    ui->FileDialog().QueueChoice((truncated / "car.kdf").string());
    for (int i = 0; i < 8; i++)
        ui->FileDialog().QueueCancel();
    const size_t dialogs = ui->FileDialog().Calls().size() + 1; // after the open dialog
    Trigger(kCmdFileOpen);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[2], "Quorvel2|Warning: Unexpected EOF in strructure");
    EXPECT_EQ(boxes[4], "Error!|Error loading models!");
    const std::vector<std::string> asked = DialogsSince(dialogs);
    EXPECT_EQ(asked.size(), 8u);
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), 8u)
        << "no model is asked for twice";
    EXPECT_TRUE(doc->GetRootWorldObject()->GetChildren().empty());
    EXPECT_EQ(manager->GetPathName(), "");
    EXPECT_EQ(Snapshot(m_dir / "hostile"), disk);
    EXPECT_EQ(ReadFile(Sample("car") / "car.act"), ReadFile(SamplesFolder() / "car" / "car.act"))
        << "the changes were let go, not saved";
    EXPECT_TRUE(EqualsBackBuffer(GrabView()));
    EXPECT_TRUE(s_quits.empty());
}

TEST_F(HostileInput, WithinOneOpenEachMissingNameIsAskedForOnce)
{
    // The car with its materials file cut in half, the car with its models file cut in half, and
    // the track without any of its textures.
    const fs::path halfMaterials = Copy("car", "half-materials");
    const std::string materials = ReadFile(halfMaterials / "car.mat");
    WriteFile(halfMaterials / "car.mat", materials.substr(0, materials.size() / 2));
    const fs::path halfModels = Copy("car", "half-models");
    const std::string models = ReadFile(halfModels / "car.dat");
    WriteFile(halfModels / "car.dat", models.substr(0, models.size() / 2));
    const fs::path bare = Copy("track", "bare");
    fs::remove_all(bare / "PIXELMAP");
    for (const fs::directory_entry& e : fs::directory_iterator(bare))
        if (e.path().extension() == ".PIX")
            fs::remove(e.path());

    Start();
    // The questions, in the order the loaders meet the names: the car's materials (its materials
    // file does not read at all when cut; the wheels and the body name the rim, the tyre, the
    // paint and the trim several times over), the models its actors name, the textures the
    // track's materials name.
    struct Case
    {
        const char* name;
        fs::path file;
        const char* question;
        std::vector<std::string> names;
    };
    const Case kCases[] = {
        {"materials file cut in half",
         halfMaterials / "car.kdf",
         "Please locate the material : '%s'...",
         {"rim", "tyre", "paint", "trim", "helmet", "glass", "lamp", "taillamp"}},
        {"models file cut in half",
         halfModels / "car.kdf",
         "Please locate the model : '%s'...",
         {"CAR.DAT", "DRIVER.DAT", "BUMPER.DAT", "BONNET.DAT", "RRWHEEL.DAT", "RLWHEEL.DAT",
          "FRWHEEL.DAT", "FLWHEEL.DAT"}},
        {"track without textures",
         bare / "TRACK.KDF",
         "Please locate the image: '%s'...",
         {"checker", "asphalt", "kerb", "grass", "brick", "window", "concrete", "bark", "foliage"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every box is answered OK and every question cancelled: Cancel stands for the name.
        ui->SetUnexpectedCallHandler([](const std::string&) {});
        const size_t dialogs = ui->FileDialog().Calls().size() + 1; // after the open dialog
        OpenThroughMenu(c.file);
        ui->SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        std::vector<std::string> questions;
        for (const std::string& name : c.names) {
            char title[256];
            std::snprintf(title, sizeof title, c.question, name.c_str());
            questions.push_back(title);
        }
        EXPECT_EQ(DialogsSince(dialogs), questions) << "one question for each missing name";
        EXPECT_TRUE(s_quits.empty());
    }

    // The next open is another operation: it asks again.
    ui->SetUnexpectedCallHandler([](const std::string&) {});
    const size_t dialogs = ui->FileDialog().Calls().size() + 1;
    OpenThroughMenu(halfMaterials / "car.kdf");
    ui->SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
    EXPECT_EQ(DialogsSince(dialogs).size(), 8u);
}
