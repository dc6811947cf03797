// The material editor's logic: the working copy that never shadows the real material's name, the
// game-data word (types of 24 and more, no entry, refused parameters), the Cancel-versus-Apply
// table, sliders and factors, identifiers, colours, textures chosen, cleared and loaded, the
// selectable mark, Apply and switching to another material.
#include "app/tools/MaterialEditorModel.h"

#include "MaterialToolsFixture.h"

#include "app/document/ImageFixtures.h"
#include "app/document/ScreenDepth.h"
#include "support/TempDir.h"

#include <memory>

namespace {

class MaterialEditorModelTest : public MaterialToolsTest
{
protected:
    void SetUp() override
    {
        MaterialToolsTest::SetUp();
        // Brick's colour 0x804020 is the value the tests below expect to find unchanged when
        // nothing has been applied.
        brick = Material("brick", nullptr, 0x804020);
        brick->GetMaterial()->ka = 0.25f;
        brick->GetMaterial()->kd = 0.5f;
        brick->GetMaterial()->ks = 0.125f;
        brick->GetMaterial()->power = 20;
        // Bits 0x8000 and 0x400000 are outside the flag rows' mask. They stay set so the tests can
        // check that editing the flags keeps them.
        brick->GetMaterial()->flags = TS_MATF_LIGHT | TS_MATF_SMOOTH | 0x8000u | 0x400000u;
        brick->GetGameData();
    }
    void TearDown() override
    {
        // The editor is destroyed before the base teardown, which takes its working copy out of
        // the registry. The screen depth goes back to the 16 bits the colour test changes.
        model.reset();
        SetScreenColourDepth(16);
        MaterialToolsTest::TearDown();
    }

    // The editor opened on the item, as its window opens it.
    MaterialEditorModel& Open(CMaterialObject* item)
    {
        // The model is built and OnInitDialog is run, as the window does. The recorder is then
        // cleared so hints raised while opening are not counted by later checks.
        model = std::make_unique<MaterialEditorModel>(item, doc.get());
        model->OnInitDialog();
        recorder.Clear();
        return *model;
    }

    // Reads the pixel at column 0, row 0 of the pixelmap.
    static uint32_t CentrePixel(ts_pixelmap* pm) { return TsPixelmapPixelGet(pm, 0, 0); }

    CMaterialObject* brick = nullptr;
    std::unique_ptr<MaterialEditorModel> model;
};

} // namespace

TEST(MaterialEditorHelpers, GameDataWordsAndSwatches)
{
    struct Case
    {
        uint32_t word;
        int type;
        int parameter;
    };
    // The word's low byte is the type, and values of 24 or more read as type 0. Bits 8 to 11 are
    // the parameter. For example, 0x317 gives type 23 and parameter 3, while 0x1F00 gives
    // parameter 15, since only four bits are taken.
    static const Case kCases[] = {
        {0x000, 0, 0}, {0x317, 23, 3}, {0x018, 0, 0},
        {0x01E, 0, 0}, {0xF05, 5, 15}, {0x1F00, 0, 15},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(MaterialTypeOfGameData(c.word), c.type);
        EXPECT_EQ(MaterialParameterOfGameData(c.word), c.parameter);
    }
    // Building a word puts the parameter above the type: 23 with 15 gives 0xF17. Entry -1 is
    // written as type 0, and type 24 gives a word of 0 even with parameter 0.
    EXPECT_EQ(MaterialGameDataWord(-1, 2), 0x200u) << "no entry is type 0";
    EXPECT_EQ(MaterialGameDataWord(24, 0), 0u);
    EXPECT_EQ(MaterialGameDataWord(23, 15), 0xF17u);

    // A 24-bit RGB colour is reduced to the 5-6-5 layout.
    EXPECT_EQ(MaterialSwatchColour(0xFF0000), 0xF800) << "pure red";
    EXPECT_EQ(MaterialSwatchColour(0x00FF00), 0x07E0) << "six bits of green";
    EXPECT_EQ(MaterialSwatchColour(0x0000FF), 0x001F);
    EXPECT_EQ(MaterialSwatchColour(0xFFFFFF), 0xFFFF);

    // Positions are factor times 100 with the fraction dropped toward zero (0.999 gives 99, -0.019
    // gives -1), and they are not limited (1.5 gives 150).
    EXPECT_EQ(MaterialSliderPosition(0.999f), 99);
    EXPECT_EQ(MaterialSliderPosition(0.37f), 37);
    EXPECT_EQ(MaterialSliderPosition(1.5f), 150);
    EXPECT_EQ(MaterialSliderPosition(-0.019f), -1);
    // The text drops trailing zeros, so 20.0 shows as "20".
    EXPECT_EQ(MaterialFactorText(0.37f), "0.37");
    EXPECT_EQ(MaterialFactorText(20.0f), "20");

    EXPECT_EQ(kMaterialFlagRows[15].label, std::string("Map Anitaliasing"));
    EXPECT_EQ(MaterialFlagRowMask(), 0x3F7FFFu) << "bits 0x8000 and from 0x400000 are not shown";
}

TEST(MaterialEditorHelpers, TextureKindsByTheirLastThreeCharacters)
{
    struct Case
    {
        const char* path;
        int kind;
    };
    // Kinds are chosen by the path's last three characters, compared without regard to case.
    // "a.tiff" ends in "iff" and so gives kind 5. Paths shorter than three characters, or with
    // unknown endings, give 0.
    static const Case kCases[] = {
        {"a.pix", 1},
        {"a.tga", 2},
        {"a.gif", 3},
        {"a.bmp", 4},
        {"a.iff", 5},
        {"a.tif", 7},
        {"A.TIF", 7},
        {"dir/x.Bmp", 4},
        {"a.png", 0},
        {"if", 0},
        {"", 0},
        // Only the last three characters count.
        {"notapix", 1},
        {"a.tiff", 5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TextureFileKind(c.path), c.kind);
    }
}

TEST_F(MaterialEditorModelTest, TheRealMaterialKeepsItsNameWhileTheEditorIsOpen)
{
    ts_material* real = brick->GetMaterial();
    MaterialEditorModel& m = Open(brick);
    ts_material* copy = m.GetWorkingCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, real);
    // The working copy is registered under an internal identifier of its own, so a lookup by the
    // real name still returns the real material.
    EXPECT_EQ(TsMaterialFind("brick"), real) << "a lookup by name finds the real material";
    EXPECT_EQ(TsMaterialFind(MaterialEditorModel::WorkingCopyIdentifier()), copy);
    EXPECT_EQ(std::string(copy->identifier).rfind("__INTERNAL_", 0), 0u);
    // The copy's user pointer names the item being edited, just as the real material's does.
    EXPECT_EQ(copy->user, static_cast<void*>(brick));
    EXPECT_EQ(copy->colour, real->colour);
    EXPECT_EQ(copy->flags, real->flags);
    // The editor shows the real identifier.
    EXPECT_EQ(m.Controls().identifier, "brick");
    EXPECT_EQ(m.GetWorkingIdentifier(), std::optional<std::string>("brick"));

    // A new identifier reaches the working copy through a panel change, the real material only
    // through Apply.
    m.Controls().identifier = "stone";
    // Changing panel is what copies the typed identifier into the working state.
    m.ChoosePanel(MaterialEditorPanel::Lighting);
    EXPECT_EQ(m.GetWorkingIdentifier(), std::optional<std::string>("stone"));
    EXPECT_STREQ(real->identifier, "brick");
    EXPECT_EQ(TsMaterialFind("stone"), nullptr);
    m.OnApply();
    EXPECT_STREQ(real->identifier, "stone");
    EXPECT_EQ(TsMaterialFind("stone"), real);
    EXPECT_EQ(real->user, static_cast<void*>(brick));

    // Destroying the model, the same as closing the editor, removes the working copy from the
    // registry and leaves the renamed real material in place.
    model.reset();
    EXPECT_EQ(TsMaterialFind(MaterialEditorModel::WorkingCopyIdentifier()), nullptr)
        << "closing takes the copy out of the registry";
    EXPECT_EQ(TsMaterialFind("stone"), real);
}

TEST_F(MaterialEditorModelTest, GameDataTypesBeyondTheListShowNoneAndApplyAsNone)
{
    brick->SetGameData(0x31E); // type 30, parameter 3
    MaterialEditorModel& m = Open(brick);
    m.ChoosePanel(MaterialEditorPanel::GameData);
    // Type 30 is beyond the list, so the "None" entry is shown, while the parameter 3 is still
    // shown.
    EXPECT_EQ(m.Controls().typeEntry, 0) << "\"None\"";
    EXPECT_EQ(m.Controls().parameter, "3");
    // Applying writes type 0 with the kept parameter: 0x300.
    m.ApplyGameData();
    EXPECT_EQ(brick->GetGameData(), 0x300u);

    m.Controls().typeEntry = -1;
    m.Controls().parameter = "7";
    m.ApplyGameData();
    EXPECT_EQ(brick->GetGameData(), 0x700u) << "no entry selected writes type 0";
}

TEST_F(MaterialEditorModelTest, RefusedParametersAreNotStored)
{
    brick->SetGameData(0x205);
    MaterialEditorModel& m = Open(brick);
    m.ChoosePanel(MaterialEditorPanel::GameData);
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Parameters outside 0 to 15 ask for a parameter, and text that is no integer asks for an
    // integer. Each refusal shows one box, and its OK answer is queued first.
    static const Case kCases[] = {{"16", kEnterParameter},
                                  {"-1", kEnterParameter},
                                  {"x", kEnterInteger},
                                  {"", kEnterInteger}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        m.Controls().typeEntry = 9;
        m.Controls().parameter = c.text;
        m.ApplyGameData();
        ASSERT_FALSE(ui.MessageBox().Calls().empty());
        EXPECT_EQ(ui.MessageBox().Calls().back().text, c.message);
        // Even when the parameter is refused, type 9 is written and the old parameter 2 is kept,
        // giving 0x209.
        EXPECT_EQ(brick->GetGameData(), 0x209u) << "the type is taken, the parameter kept";
    }
    // Spaces around the number are accepted: 15 with type 9 gives 0xF09.
    m.Controls().parameter = " 15 ";
    m.ApplyGameData();
    EXPECT_EQ(brick->GetGameData(), 0xF09u);
}

TEST_F(MaterialEditorModelTest, CancelKeepsWhatWasWrittenToTheItemAndDropsTheRest)
{
    struct Case
    {
        const char* name;
        bool switchPanelsFirst;
        uint32_t gameDataAfter;
    };
    // A type change is written when the data panel is left; Cancel while it is shown loses it.
    static const Case kCases[] = {
        {"type changed, panel switched, Cancel", true, 12},
        {"type changed, Cancel on the data panel", false, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        brick->SetGameData(4);
        MaterialEditorModel& m = Open(brick);
        m.ChoosePanel(MaterialEditorPanel::GameData);
        m.Controls().typeEntry = 12;
        if (c.switchPanelsFirst)
            m.ChoosePanel(MaterialEditorPanel::Flags);
        // Destroying the model without OnApply stands in for Cancel.
        model.reset(); // Cancel: closed without Apply
        EXPECT_EQ(brick->GetGameData(), c.gameDataAfter);
    }

    // A flag change and Cancel leave the real material as it was.
    const uint32_t flags = brick->GetMaterial()->flags;
    MaterialEditorModel& m = Open(brick);
    m.ChoosePanel(MaterialEditorPanel::Flags);
    // Only the bits inside the flag rows' mask are shown as checks, so 0x8000 and 0x400000 are
    // absent here.
    EXPECT_EQ(m.Controls().flagChecks, TS_MATF_LIGHT | TS_MATF_SMOOTH);
    m.Controls().flagChecks |= TS_MATF_TWO_SIDED;
    // A click writes the checks into the working copy only.
    m.OnFlagClicked();
    EXPECT_TRUE(m.GetWorkingCopy()->flags & TS_MATF_TWO_SIDED);
    model.reset();
    EXPECT_EQ(brick->GetMaterial()->flags, flags);
}

TEST_F(MaterialEditorModelTest, FlagsApplyOnlyTheirOwnBits)
{
    MaterialEditorModel& m = Open(brick);
    m.ChoosePanel(MaterialEditorPanel::Flags);
    m.Controls().flagChecks = TS_MATF_DECAL | 0x80u | TS_MATF_QUAD_MAPPING_ZTRANSPARENCY;
    m.OnFlagClicked();
    m.OnApply();
    // The shown bits are replaced as a whole, so LIGHT and SMOOTH go, while the hidden 0x8000 and
    // 0x400000 stay.
    EXPECT_EQ(brick->GetMaterial()->flags,
              TS_MATF_DECAL | 0x80u | TS_MATF_QUAD_MAPPING_ZTRANSPARENCY | 0x8000u | 0x400000u);
}

TEST_F(MaterialEditorModelTest, SlidersAndFactors)
{
    brick->GetMaterial()->ka = 0.999f;
    MaterialEditorModel& m = Open(brick);
    m.ChoosePanel(MaterialEditorPanel::Lighting);
    // The slider truncates 0.999 to 99, while the text keeps "0.999". The directional slider shows
    // kd 0.5 as 50.
    EXPECT_EQ(m.Controls().sliders[int(MaterialSlider::Ambient)], 99);
    EXPECT_EQ(m.Controls().sliders[int(MaterialSlider::Directional)], 50);
    EXPECT_EQ(m.Controls().ambient, "0.999");
    EXPECT_EQ(m.Controls().power, "20");

    const unsigned previews = m.GetPreviewCount();
    // A slider step writes position divided by 100 into the working copy and its text, and renders
    // a new preview.
    m.OnHScroll(MaterialSlider::Ambient, 37);
    EXPECT_EQ(m.Controls().ambient, "0.37");
    EXPECT_FLOAT_EQ(m.GetWorkingCopy()->ka, 0.37f);
    EXPECT_GT(m.GetPreviewCount(), previews) << "every slider step renders a preview";
    m.OnHScroll(MaterialSlider::Specular, 0);
    EXPECT_FLOAT_EQ(m.GetWorkingCopy()->ks, 0.0f);
    EXPECT_FLOAT_EQ(brick->GetMaterial()->ka, 0.999f) << "not applied yet";

    // Typed values are not limited; text that is no number is refused and the factor kept.
    m.Controls().directional = "2.5";
    m.Controls().power = "lots";
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // RefreshWorkingCopy reads every text field. The directional 2.5 is taken with no upper limit,
    // while "lots" shows one box and power stays at 20.
    m.RefreshWorkingCopy();
    EXPECT_EQ(ui.MessageBox().Calls().back().text, kEnterNumber);
    EXPECT_FLOAT_EQ(m.GetWorkingCopy()->kd, 2.5f);
    EXPECT_FLOAT_EQ(m.GetWorkingCopy()->power, 20.0f);
}

TEST_F(MaterialEditorModelTest, AnEmptyIdentifierAppliedLeavesNone)
{
    MaterialEditorModel& m = Open(brick);
    m.Controls().identifier = "";
    m.OnApply();
    // An empty identifier is applied as no identifier at all. The working copy keeps its internal
    // one, so the lookups by that identifier keep working.
    EXPECT_EQ(brick->GetMaterial()->identifier, nullptr);
    EXPECT_EQ(m.GetWorkingIdentifier(), std::nullopt);
    EXPECT_EQ(m.Controls().identifier, "");
    EXPECT_STREQ(m.GetWorkingCopy()->identifier, MaterialEditorModel::WorkingCopyIdentifier());
}

TEST_F(MaterialEditorModelTest, ApplyCopiesTheWorkingCopyAndTellsTheViews)
{
    // With no specular factor, the preview's first pixel carries only the material's own colour.
    brick->GetMaterial()->ks = 0; // no white highlight
    MaterialEditorModel& m = Open(brick);
    m.OnColourChosen(0x00FF0000);
    EXPECT_EQ(m.Controls().swatch, 0xF800);
    ts_pixelmap* preview = m.GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->width, kMaterialPreviewSize);
    EXPECT_EQ(preview->type, TS_PMT_RGB_565);
    EXPECT_NE(CentrePixel(preview), 0u);
    // In 5-6-5, masking with 0x07FF keeps the green and blue bits. Both are zero for red.
    EXPECT_EQ(CentrePixel(preview) & 0x07FF, 0u) << "a red material previews red";
    EXPECT_EQ(brick->GetMaterial()->colour, 0x804020u);
    // Choosing a colour changes only the working copy and raises no hint.
    EXPECT_TRUE(recorder.hints.empty());

    m.OnApply();
    EXPECT_EQ(brick->GetMaterial()->colour, 0xFF0000u);
    // Apply copies the colour to the real material and raises exactly one hint, code 115, naming
    // the item. It also leaves a large thumbnail on the item.
    ASSERT_EQ(recorder.Codes(), std::vector<int>{115});
    EXPECT_EQ(std::get<CMaterialObject*>(recorder.hints[0].object), brick);
    EXPECT_NE(brick->GetLargeThumbnail(), nullptr);
}

TEST_F(MaterialEditorModelTest, AColourOnAScreenThatIsNot16BitsIsKept)
{
    MaterialEditorModel& m = Open(brick);
    // At any depth other than 16 bits, a chosen colour is refused with one box, and the working
    // copy keeps its old colour.
    SetScreenColourDepth(8);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    m.OnColourChosen(0x0000FF);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, kStrangeScreenDepth);
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, kStrangeScreenDepthCaption);
    EXPECT_EQ(m.GetWorkingCopy()->colour, 0x804020u);
}

TEST_F(MaterialEditorModelTest, TexturesChosenClearedAndLoaded)
{
    CPixelmapObject* wood = Texture("wood.pix");
    MaterialEditorModel& m = Open(brick);
    EXPECT_EQ(m.Controls().textureName, "(none)");
    // Choosing no texture leaves the colour map empty.
    m.OnTextureChosen(nullptr);
    EXPECT_EQ(m.GetWorkingCopy()->colour_map, nullptr);
    m.OnTextureChosen(wood);
    EXPECT_EQ(m.GetWorkingCopy()->colour_map, wood->GetPixelmap());
    EXPECT_EQ(m.Controls().textureName, "wood.pix");
    EXPECT_EQ(brick->GetMaterial()->colour_map, nullptr) << "not applied yet";
    m.OnClearTexture();
    EXPECT_EQ(m.GetWorkingCopy()->colour_map, nullptr);
    EXPECT_EQ(m.Controls().textureName, "(none)");

    TempDir dir;
    // The file is written with an upper-case name and ending. It is later loaded by that path, so
    // the ".BMP" ending has to match without regard to case.
    const std::string bmp = dir.Write("GRAIN.BMP", TinyBmp(4, 4)).string();
    const std::string broken = dir.Write("broken.tga", "not an image").string();
    recorder.Clear();
    // A ".png" ending is an unknown kind: the call returns 0 with no box and no hint.
    EXPECT_EQ(m.LoadTexture((dir / "grain.png").string()), 0) << "an unknown kind does nothing";
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // A known ending with unreadable content shows the load-failure box and returns 0.
    EXPECT_EQ(m.LoadTexture(broken), 0);
    EXPECT_EQ(ui.MessageBox().Calls().back().text, kTextureLoadFailed);
    EXPECT_EQ(ui.MessageBox().Calls().back().caption, kTextureLoadFailedCaption);
    EXPECT_TRUE(recorder.hints.empty());

    ASSERT_EQ(m.LoadTexture(bmp), 1) << "endings compare without regard to case";
    // A successful load adds a pixelmap item under the document's pixelmap root and raises one
    // hint, code 145, naming it. The working copy takes its pixelmap, but the real material only
    // gets it on Apply.
    ASSERT_EQ(recorder.Codes(), std::vector<int>{145});
    auto* loaded = std::get<CPixelmapObject*>(recorder.hints[0].object);
    EXPECT_EQ(loaded->GetParent(), doc->GetPixelmapRoot());
    EXPECT_EQ(m.GetWorkingCopy()->colour_map, loaded->GetPixelmap());
    EXPECT_EQ(m.Controls().textureName, loaded->GetName());
    m.OnApply();
    EXPECT_EQ(brick->GetMaterial()->colour_map, loaded->GetPixelmap());
}

TEST_F(MaterialEditorModelTest, TheSelectableMarkIsWrittenAtOnce)
{
    MaterialEditorModel& m = Open(brick);
    EXPECT_TRUE(m.Controls().selectable);
    m.Controls().selectable = false;
    // The selectable mark goes straight to the item rather than the working copy, so closing
    // without Apply keeps it, and reopening shows it.
    m.OnSelectable();
    EXPECT_EQ(brick->GetSelectable(), 0);
    model.reset();
    EXPECT_EQ(brick->GetSelectable(), 0) << "Cancel keeps it";
    MaterialEditorModel& again = Open(brick);
    EXPECT_FALSE(again.Controls().selectable);
}

TEST_F(MaterialEditorModelTest, SwitchingToAnotherMaterialKeepsOneWorkingCopy)
{
    CMaterialObject* glass = Material("glass", nullptr, 0x0000FF);
    glass->SetGameData(0x507);
    CMaterialObject* folder = MaterialFolder("metals");
    MaterialEditorModel& m = Open(brick);
    ts_material* copy = m.GetWorkingCopy();
    m.ChoosePanel(MaterialEditorPanel::GameData);
    // A folder is refused with 0, and the editor stays on brick.
    EXPECT_EQ(m.SetMaterial(folder), 0) << "a folder is never edited";
    EXPECT_EQ(m.GetMaterialObject(), brick);
    ASSERT_EQ(m.SetMaterial(glass), 1);
    // Switching reuses the same working copy. It takes glass's colour and user pointer but keeps
    // the internal identifier, so only one material in the registry holds that name.
    EXPECT_EQ(m.GetWorkingCopy(), copy);
    EXPECT_EQ(m.GetMaterialObject(), glass);
    EXPECT_EQ(copy->colour, 0x0000FFu);
    EXPECT_EQ(copy->user, static_cast<void*>(glass));
    EXPECT_STREQ(copy->identifier, MaterialEditorModel::WorkingCopyIdentifier());
    EXPECT_EQ(TsMaterialCount(MaterialEditorModel::WorkingCopyIdentifier()), 1u);
    EXPECT_EQ(m.Controls().identifier, "glass");
    // Glass's word 0x507 shows as type entry 7 and parameter "5", and its blue 0x0000FF shows as
    // the swatch 0x001F.
    EXPECT_EQ(m.Controls().typeEntry, 7);
    EXPECT_EQ(m.Controls().parameter, "5");
    EXPECT_EQ(m.Controls().swatch, 0x001F);
    EXPECT_EQ(TsMaterialFind("glass"), glass->GetMaterial());
}
