// The model list offered for choosing (its order, the models it leaves out, their texts) and the
// turning preview, with and without a renderer.
#include "app/tools/ModelSelection.h"

#include "ToolsFixture.h"
#include "app/document/ScreenDepth.h"
#include "app/glue/GlueRenderFixture.h"

using tools_test::ToolsTest;

namespace {

// Models registered by a test stay in the global registry until TearDown removes and frees them.
class ModelSelectionTest : public ToolsTest
{
protected:
    void TearDown() override
    {
        for (ts_model* m : models) {
            TsModelRemove(m);
            TsModelFree(m);
        }
        ToolsTest::TearDown();
    }
    ts_model* Register(const char* name)
    {
        ts_model* m = TsModelAllocate(name, 0, 0);
        // Register(nullptr) frees any identifier the allocation gave the model and nulls it, so
        // the model has no identifier.
        if (name == nullptr && m->identifier != nullptr) {
            TsResFree(m->identifier);
            m->identifier = nullptr;
        }
        TsModelAdd(m);
        models.push_back(m);
        return m;
    }
    static std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const ModelListEntry& e : ListSelectableModels())
            texts.push_back(e.text);
        return texts;
    }

    std::vector<ts_model*> models;
};

} // namespace

TEST_F(ModelSelectionTest, ListsTheRegistryReversed)
{
    // The registry enumerates newest first: registered C, B, A it gives A, B, C.
    for (const char* name : {"C", "B", "A"})
        Register(name);
    std::vector<std::string> enumerated;
    TsModelEnum(
        "*",
        [](void* item, void* arg) -> uint32_t {
            static_cast<std::vector<std::string>*>(arg)->push_back(
                static_cast<ts_model*>(item)->identifier);
            return 0;
        },
        &enumerated);
    ASSERT_EQ(enumerated, (std::vector<std::string>{"A", "B", "C"}));
    // The list reverses the enumeration, so it comes out in registration order, C, B, A, and
    // entries[0] is the first model registered.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"C", "B", "A"}));
    const std::vector<ModelListEntry> entries = ListSelectableModels();
    EXPECT_EQ(entries[0].model, models[0]) << "each entry carries its model";
}

TEST_F(ModelSelectionTest, LeavesOutTheEditorsOwnModels)
{
    struct Case
    {
        const char* name;
        bool listed;
        const char* text;
    };
    // Only identifiers that begin with "__INTERNAL_", trailing underscore included and in exact
    // case, are hidden; a null identifier is listed as "(no identifier)".
    const Case cases[] = {
        {"__INTERNAL_GRID", false, nullptr},    {"__INTERNAL_", false, nullptr},
        {"__INTERNAL", true, "__INTERNAL"},     {"__internal_grid", true, "__internal_grid"},
        {"x__INTERNAL_", true, "x__INTERNAL_"}, {nullptr, true, "(no identifier)"},
    };
    // Models build up from case to case, so each check looks only at the newest one, which is the
    // last entry when listed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        ts_model* m = Register(c.name);
        EXPECT_EQ(IsHiddenFromModelList(m), !c.listed);
        // The newest model is enumerated first, so when listed it comes last.
        const std::vector<ModelListEntry> entries = ListSelectableModels();
        EXPECT_EQ(!entries.empty() && entries.back().model == m, c.listed);
        if (c.listed) {
            EXPECT_EQ(entries.back().text, c.text);
        }
    }
}

// Ticks do nothing until a model is chosen; after that each tick adds 728 to the angle and renders
// once.
TEST_F(ModelSelectionTest, TenTicksTurnTheAngleBy7280)
{
    ModelPreview preview;
    for (int i = 0; i < 10; ++i)
        preview.Tick();
    EXPECT_EQ(preview.GetAngle(), 0) << "nothing turns before a model is chosen";
    EXPECT_EQ(preview.GetRenderCount(), 0);

    ts_model* m = Register("A");
    preview.Choose(m);
    EXPECT_EQ(preview.GetChosenModel(), m);
    // Choosing a model renders it once, so the later ten ticks bring the count to 11.
    EXPECT_EQ(preview.GetRenderCount(), 1);
    EXPECT_EQ(preview.GetBitmap(), nullptr) << "no renderer is running";
    for (int i = 0; i < 10; ++i)
        preview.Tick();
    EXPECT_EQ(preview.GetAngle(), 7280);
    EXPECT_EQ(preview.GetRenderCount(), 11);
    for (int i = 0; i < 80; ++i)
        preview.Tick();
    // The 90 ticks since choosing give 90 × 728 = 65520 units.
    EXPECT_EQ(preview.GetAngle(), ts_angle(90 * 728)) << "a 16-bit angle wraps";
}

// Unlike ToolsTest, this fixture runs a renderer, so the preview really draws.
class ModelPreviewRenderTest : public GlueRenderTest
{
};

TEST_F(ModelPreviewRenderTest, DrawsTheChosenModelAtTheScreenDepth)
{
    ts_model* panel = Panel(-1, -1, 1, 1, 0.5f);
    ModelPreview preview;
    preview.Choose(panel);
    const BitmapImage* bitmap = preview.GetBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 128);
    EXPECT_EQ(bitmap->height, 128);
    EXPECT_EQ(bitmap->bits, GetScreenColourDepth());
    // Pixels are counted in two-byte steps, so a pixel is white when both its bytes are 0xFF.
    int white = 0;
    for (size_t i = 0; i + 1 < bitmap->rows.size(); i += 2)
        if (bitmap->rows[i] == 0xFF && bitmap->rows[i + 1] == 0xFF)
            ++white;
    // More than 1000 white pixels is the background; fewer than all 128 × 128 shows the panel was
    // drawn on it.
    EXPECT_GT(white, 1000) << "the background";
    EXPECT_LT(white, 128 * 128) << "and the model on it";
    preview.Tick();
    EXPECT_NE(preview.GetBitmap(), nullptr);
    // Release drops the bitmap but keeps the chosen model.
    preview.Release();
    EXPECT_EQ(preview.GetBitmap(), nullptr);
    EXPECT_EQ(preview.GetChosenModel(), panel);
}
