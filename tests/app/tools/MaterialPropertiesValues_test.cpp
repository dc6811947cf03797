// The material sheet's changes to a real material: its title, the texture's removal after the
// question, loading an image as its texture, and the lighting page's Apply with its refusals.
#include "app/tools/MaterialPropertiesValues.h"

#include "MaterialToolsFixture.h"
#include "app/document/ImageFixtures.h"
#include "app/tools/MaterialEditorModel.h"
#include "support/TempDir.h"

namespace {

using MaterialPropertiesTest = MaterialToolsTest;

TEST_F(MaterialPropertiesTest, Titles)
{
    CMaterialObject* brick = Material("brick");
    EXPECT_EQ(MaterialPropertiesTitle(brick), "Material Properties - 'brick'");
    // With no item, the title names the fallback text instead of an identifier.
    EXPECT_EQ(MaterialPropertiesTitle(nullptr), "Material Properties - '(no material identifier)'");
    // A material kept with others in its folder's file names the folder too.
    CMaterialObject* folder = MaterialFolder("F");
    CMaterialObject* m = Material("M", folder);
    EXPECT_EQ(MaterialPropertiesTitle(m), "Material Properties - 'M'");
    // Once the material is no longer standalone, the title prefixes the folder's name and a
    // backslash.
    m->SetStandalone(0);
    EXPECT_EQ(MaterialPropertiesTitle(m), "Material Properties - 'F\\M'");
}

TEST_F(MaterialPropertiesTest, ClearAsksFirst)
{
    CMaterialObject* brick = Material("brick");
    // With no texture set, the call returns false without showing any box.
    EXPECT_FALSE(ClearMaterialTexture(brick)) << "nothing to clear, nothing asked";
    CPixelmapObject* wood = Texture("wood.pix");
    brick->SetColourMap(wood);
    // Answering No keeps the texture and returns false. Answering Yes below clears the texture and
    // returns true.
    ui.MessageBox().QueueAnswer(platform::kIdNo);
    EXPECT_FALSE(ClearMaterialTexture(brick));
    EXPECT_EQ(brick->GetMaterial()->colour_map, wood->GetPixelmap());
    const platform::MessageBoxCall& asked = ui.MessageBox().Calls().back();
    EXPECT_EQ(asked.text, "Are you sure you wish to remove the texture from this material?");
    EXPECT_EQ(asked.caption, "Warning");
    EXPECT_EQ(asked.type, platform::kMbYesNo | platform::kMbIconQuestion);
    ui.MessageBox().QueueAnswer(platform::kIdYes);
    EXPECT_TRUE(ClearMaterialTexture(brick));
    EXPECT_EQ(brick->GetMaterial()->colour_map, nullptr);
}

TEST_F(MaterialPropertiesTest, LoadsAnImageAsTheTexture)
{
    CMaterialObject* brick = Material("brick");
    TempDir dir;
    const std::string bmp = dir.Write("GRAIN.BMP", TinyBmp(4, 4)).string();
    const std::string broken = dir.Write("broken.tga", "not an image").string();
    recorder.Clear();
    // An unknown ending returns 0 and shows no box.
    EXPECT_EQ(LoadMaterialTexture(brick, doc.get(), (dir / "grain.png").string()), 0);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_EQ(LoadMaterialTexture(brick, doc.get(), broken), 0);
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "Error loading image file!");
    EXPECT_TRUE(recorder.hints.empty());
    // Even a readable image is refused when there is no document to hold the new pixelmap item.
    EXPECT_EQ(LoadMaterialTexture(brick, nullptr, bmp), 0) << "nothing would keep the item";

    ASSERT_EQ(LoadMaterialTexture(brick, doc.get(), bmp), 1);
    // One hint, code 145, names the new pixelmap item, whose pixelmap becomes the real material's
    // colour map.
    ASSERT_EQ(recorder.Codes(), std::vector<int>{145});
    auto* loaded = std::get<CPixelmapObject*>(recorder.hints[0].object);
    EXPECT_EQ(brick->GetMaterial()->colour_map, loaded->GetPixelmap());
}

TEST_F(MaterialPropertiesTest, LightingApply)
{
    CMaterialObject* brick = Material("brick");
    ts_material* m = brick->GetMaterial();
    m->ka = 0.1f;
    struct Case
    {
        const char* name;
        MaterialLightingTexts texts;
        bool taken;
        const char* message;
    };
    // The first and fourth texts are checked as ka and power, and the second as kd. The first
    // three fields must lie between 0 and 1. Any field that is not a number, including an empty
    // one or one with trailing letters, is refused.
    const Case cases[] = {
        {"all taken", {"0.5", "1", "0", "20"}, true, nullptr},
        {"above 1", {"1.5", "1", "0", "20"}, false, "Please enter a number between 0 and 1."},
        {"below 0", {"0.5", "-0.1", "0", "20"}, false, "Please enter a number between 0 and 1."},
        {"not a number", {"0.5", "1", "x", "20"}, false, "Please enter a number."},
        {"power not a number", {"0.5", "1", "0", ""}, false, "Please enter a number."},
        {"trailing letters", {"0.5abc", "1", "0", "20"}, false, "Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ka is reset on each pass, so a refusal can be seen by ka still holding 0.1.
        m->ka = 0.1f;
        // An OK answer is queued only for rows that expect a box.
        if (c.message != nullptr)
            ui.MessageBox().QueueAnswer(platform::kIdOk);
        EXPECT_EQ(ApplyMaterialLighting(brick, c.texts), c.taken);
        if (c.taken) {
            EXPECT_FLOAT_EQ(m->ka, 0.5f);
            EXPECT_FLOAT_EQ(m->kd, 1);
            EXPECT_FLOAT_EQ(m->power, 20);
        } else {
            // A refusal writes no field, not even the valid ones, and the box names the first rule
            // that was broken.
            EXPECT_FLOAT_EQ(m->ka, 0.1f) << "nothing is written";
            EXPECT_EQ(ui.MessageBox().Calls().back().text, c.message);
        }
    }
}

TEST_F(MaterialPropertiesTest, NotifyUpdatesAndTells)
{
    CMaterialObject* brick = Material("brick");
    recorder.Clear();
    // Notifying raises exactly one hint, code 115, naming the item.
    NotifyMaterialChanged(brick, doc.get());
    ASSERT_EQ(recorder.Codes(), std::vector<int>{115});
    EXPECT_EQ(std::get<CMaterialObject*>(recorder.hints[0].object), brick);
}

} // namespace
