// The sample car end to end, as the editor opens it: a render engine started on the headless
// device with the document as its find-hook target (so the textures and the shade table the
// materials name are found beside the set and become document items), then the set saved to a
// folder of its own, byte for byte the sample's files, and opened again from there.
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataObject.h"
#include "support/EngineDocumentFixture.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"
#include "support/TestActors.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const fs::path kCar = fs::path(TRELLIK_SOURCE_DIR) / "samples" / "car";

class CarSampleTest : public EngineDocumentTest
{
protected:
    void SetUp() override
    {
        CDataFile::SetClock(FixedClock);
        EngineDocumentTest::SetUp();
    }
    void TearDown() override
    {
        EngineDocumentTest::TearDown();
        CDataFile::SetClock(nullptr);
    }
};

} // namespace

TEST_F(CarSampleTest, OpensSavesTheSameBytesAndOpensAgain)
{
    ASSERT_TRUE(doc->OnOpenDocument((kCar / "car.kdf").string().c_str()));
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
    CWorldObject* car = doc->GetRootWorldObject()->GetChildren()[0];
    EXPECT_EQ(CountActors(car->GetActor()), 10);
    ASSERT_NE(car->GetDataObject(), nullptr);
    EXPECT_EQ(car->GetDataObject()->GetName(), "Car");
    ASSERT_NE(car->GetMaterialFolder(), nullptr);
    EXPECT_EQ(car->GetMaterialFolder()->GetChildren().size(), 8u);
    EXPECT_EQ(car->GetMaterialFolder()->GetParent(), doc->GetMaterialRoot());
    // The textures the materials draw (the cracked glass is the crush data's alone) and the shade
    // table were found beside the set and became items.
    EXPECT_EQ(doc->GetPixelmapRoot()->GetChildren().size(), 5u);
    EXPECT_EQ(doc->GetShadeTableRoot()->GetChildren().size(), 1u);
    for (CMaterialObject* m : car->GetMaterialFolder()->GetChildren()) {
        if (m->GetMaterial()->colour_map != nullptr) {
            EXPECT_NE(m->GetColourMapObject(), nullptr) << m->GetName();
        }
    }

    const fs::path out = dir / "saved";
    fs::create_directories(out);
    ASSERT_TRUE(doc->OnSaveDocument((out / "car.kdf").string().c_str()));
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    for (const char* file : {"car.mat", "car.dat", "car.act", "car.kdf"})
        EXPECT_TRUE(TempDir::Read(out / file) == TempDir::Read(kCar / file)) << file;

    // The saved set opens again from its own folder (its textures are not there: copied in).
    for (const char* file : {"glass.pix", "glasscrk.pix", "helmet.pix", "livery.pix", "rim.pix",
                             "tyre.pix", "shade.tab"})
        fs::copy_file(kCar / file, out / file);
    recorder.Clear();
    ASSERT_TRUE(doc->OnOpenDocument((out / "car.kdf").string().c_str()));
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
    EXPECT_EQ(CountActors(doc->GetRootWorldObject()->GetChildren()[0]->GetActor()), 10);
    EXPECT_EQ(doc->GetPixelmapRoot()->GetChildren().size(), 5u) << "the first open's are gone";
}
