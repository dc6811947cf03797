// The viewport setup dialog's tables, presets and checks, and the values read from and applied to
// a running render engine.
#include "RenderEngineFixture.h"

#include "app/render/ViewportSetupValues.h"

#include <limits>

TEST(ViewportSetupValues, Tables)
{
    // Style index to layout number. The loop checks the mapping both ways, so each of the six
    // styles and layouts pairs with exactly one of the other.
    const uint32_t layouts[6] = {1, 5, 3, 2, 6, 4};
    for (int style = 0; style < 6; style++) {
        EXPECT_EQ(ViewportLayoutOfStyle(style), layouts[style]);
        EXPECT_EQ(ViewportStyleOfLayout(layouts[style]), style);
    }
    // Styles outside 0..5 fall back to layout 1, which is style 0's layout. Layouts outside the
    // table fall back to style 0.
    EXPECT_EQ(ViewportLayoutOfStyle(6), 1u);
    EXPECT_EQ(ViewportLayoutOfStyle(-1), 1u);
    EXPECT_EQ(ViewportStyleOfLayout(0), 0);
    EXPECT_EQ(ViewportStyleOfLayout(7), 0);

    // View item index to view kind. Items 7 and 8 have kind 0, as does item 9, which is past the
    // table.
    const uint32_t kinds[9] = {2, 3, 1, 9, 16, 8, 4, 0, 0};
    for (int item = 0; item < 9; item++)
        EXPECT_EQ(ViewKindOfViewItem(item), kinds[item]) << item;
    EXPECT_EQ(ViewKindOfViewItem(9), 0u);
    // Only items 0..6 map back. With true, each of their kinds gives its own item back; with
    // false, every one of them gives kViewItemNoCamera.
    for (int item = 0; item < 7; item++) {
        EXPECT_EQ(ViewItemOfViewKind(kinds[item], true), item);
        EXPECT_EQ(ViewItemOfViewKind(kinds[item], false), kViewItemNoCamera);
    }
    // Kinds that no item uses, including 0 and kinds past the table, give kViewItemNone.
    for (uint32_t kind : {0u, 5u, 6u, 7u, 99u})
        EXPECT_EQ(ViewItemOfViewKind(kind, false), kViewItemNone) << kind;
}

TEST(ViewportSetupValues, Presets)
{
    // One row of four view items per style. Rows 2 and 4 are the same.
    const int presets[6][4] = {{0, 1, 2, 3}, {3, 0, 6, 1}, {0, 3, 1, 6},
                               {3, 6, 6, 6}, {0, 3, 1, 6}, {3, 6, 0, 1}};
    for (int style = 0; style < 6; style++) {
        ViewportSetupValues v;
        // Every slot starts at 8, a value that appears in no row, so a slot the preset skipped
        // would fail the check.
        v.views[0] = v.views[1] = v.views[2] = v.views[3] = 8;
        ApplyViewportSetupPreset(&v, style);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(v.views[i], presets[style][i]) << style << "/" << i;
    }
    // Style 6 is past the preset table. The only check is that the fourth view ends as 3, the
    // value row 0 also gives it.
    ViewportSetupValues v;
    ApplyViewportSetupPreset(&v, 6);
    EXPECT_EQ(v.views[3], 3);
}

TEST(ViewportSetupValues, ClippingCheck)
{
    // The cases show the rule: near must be above zero, far must be finite and strictly above
    // near, and NaN on either side fails. The tiny 1e-6/1e-5 pair still passes.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float nearZ, farZ;
        bool ok;
    };
    static const Case kCases[] = {
        {0.1f, 400, true}, {0, 400, false},      {-1, 400, false},
        {5, 5, false},     {6, 5, false},        {nan, 5, false},
        {1, nan, false},   {1e-6f, 1e-5f, true}, {1, std::numeric_limits<float>::infinity(), false},
    };
    for (const Case& c : kCases) {
        ViewportSetupValues v;
        v.nearZ = c.nearZ;
        v.farZ = c.farZ;
        std::string message;
        EXPECT_EQ(CheckViewportSetupClipping(v, &message), c.ok) << c.nearZ << " " << c.farZ;
        // On success the message is left empty; on failure it is set to
        // kViewportSetupClippingMessage.
        EXPECT_EQ(message, c.ok ? "" : kViewportSetupClippingMessage);
    }
}

TEST_F(RenderEngineTest, ViewportSetupReadsAndAppliesTheEngine)
{
    // After start-up the engine reads as style 0, views Right, Top, Front, 3D, and clipping 0.01
    // to 400.
    Start();
    ViewportSetupValues v = ReadViewportSetup(*engine);
    EXPECT_EQ(v.style, 0);
    EXPECT_EQ(v.views[0], 2); // Right
    EXPECT_EQ(v.views[1], 0); // Top
    EXPECT_EQ(v.views[2], 1); // Front
    EXPECT_EQ(v.views[3], 6); // 3D
    EXPECT_FLOAT_EQ(v.nearZ, 0.01f);
    EXPECT_FLOAT_EQ(v.farZ, 400.0f);

    // Style 3 (one viewport) with its preset; near and far into every camera.
    ApplyViewportSetupPreset(&v, 3);
    v.style = 3;
    v.nearZ = 0.5f;
    v.farZ = 250.0f;
    // Style 3's preset row is {3, 6, 6, 6}, so the single viewport gets item 3. The loop then
    // checks that the new near and far reached all seven camera kinds in the kind table.
    ApplyViewportSetup(engine.get(), v);
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutSingle);
    EXPECT_EQ(engine->GetViewportCamera(1, nullptr), engine->GetCameraOfKind(kViewBottom));
    for (uint32_t kind : {1u, 2u, 3u, 4u, 8u, 9u, 16u}) {
        const ts_camera* c =
            static_cast<const ts_camera*>(engine->GetCameraOfKind(kind)->type_data);
        EXPECT_EQ(c->hither_z, 0.5f);
        EXPECT_EQ(c->yon_z, 250.0f);
    }
    // Only the one viewport shows; the others have no camera in this layout.
    v = ReadViewportSetup(*engine);
    EXPECT_EQ(v.style, 3);
    EXPECT_EQ(v.views[0], 3);
    EXPECT_EQ(v.views[1], kViewItemNoCamera);

    // None in a quarter: no camera, the "Information" viewport; the dashed item stays camera-less.
    v.style = 0;
    v.views[0] = 0;
    v.views[1] = kViewItemNone;
    v.views[2] = kViewItemNoCamera;
    v.views[3] = 6;
    ApplyViewportSetup(engine.get(), v);
    EXPECT_EQ(engine->GetViewportCamera(2, nullptr), nullptr);
    EXPECT_EQ(engine->GetViewportCamera(4, nullptr), nullptr);
    EXPECT_TRUE([&] {
        for (int y = 246; y < 256; y++)
            for (int x = 6; x < 80; x++)
                if (Pixel(engine->GetBackBuffer(), x, y) == 0xFFFF)
                    return true;
        return false;
    }()) << "Information drawn in the last viewport without a camera";
    // Back in the quad layout, both None and NoCamera read back as kViewItemNone.
    v = ReadViewportSetup(*engine);
    EXPECT_EQ(v.views[1], kViewItemNone);
    EXPECT_EQ(v.views[2], kViewItemNone);

    // A view number beyond the table (or none chosen) leaves its viewport as it is.
    v = ReadViewportSetup(*engine);
    v.views[0] = 10;
    v.views[3] = -1;
    ApplyViewportSetup(engine.get(), v);
    uint32_t kind = 0;
    EXPECT_EQ(engine->GetViewportCamera(1, &kind), engine->GetCameraOfKind(kViewTop));
    EXPECT_EQ(engine->GetViewportCamera(8, &kind), engine->GetCameraOfKind(kView3D));
    v.views[0] = 9;
    ApplyViewportSetup(engine.get(), v);
    EXPECT_EQ(engine->GetViewportCamera(1, &kind), nullptr);
    EXPECT_EQ(kind, kViewNone);

    // Values the dialog refuses never reach the cameras.
    v.nearZ = 0.0f;
    ApplyViewportSetup(engine.get(), v);
    const ts_camera* c = static_cast<const ts_camera*>(engine->GetCameraOfKind(kView3D)->type_data);
    EXPECT_EQ(c->hither_z, 0.5f);
}
