// The sheets' rules without windows: the light and camera kind buttons against their type bytes,
// titles, close codes, the pixelmap type names and the bounding box of an object page.
#include "app/tools/LightPropertiesValues.h"
#include "app/tools/ObjectPropertiesValues.h"

#include "ToolsFixture.h"

#include <string>

namespace {

TEST(LightPropertiesValues, KindButtonsOfTypeBytes)
{
    struct Case
    {
        uint8_t type;
        int button;
    };
    // The low two bits 0, 1 and 2 pick point, direct and spot, and bit 4 is ignored. Bits 8 or 16,
    // or the value 3, give no button (0).
    const Case cases[] = {
        {0, kLightPointButton},
        {1, kLightDirectButton},
        {2, kLightSpotButton},
        {4, kLightPointButton},
        {5, kLightDirectButton},
        {6, kLightSpotButton},
        {8, 0},
        {16, 0},
        {4 | 8, 0},
        {3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(LightKindButton(c.type), c.button);
    }
}

TEST(LightPropertiesValues, TypeByteFromControls)
{
    struct Case
    {
        const char* name;
        uint8_t type;
        int checked;
        bool viewSpace;
        uint8_t expected;
    };
    // A checked kind sets the low bits and drops bits 8 and 16. The view-space box sets or clears
    // bit 4. With no kind checked, the rest of the byte is kept.
    const Case cases[] = {
        {"point in view space stays 4", 4, kLightPointButton, true, 4},
        {"a kind click drops bit 8", 8 | 4, kLightSpotButton, true, 2 | 4},
        {"a kind click drops bit 16", 16, kLightDirectButton, false, 1},
        {"no kind checked keeps the byte", 16 | 1, 0, false, 16 | 1},
        {"no kind checked, view space added", 16, 0, true, 16 | 4},
        {"view space cleared", 2 | 4, kLightSpotButton, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LightTypeFromControls(c.type, c.checked, c.viewSpace), c.expected);
    }
}

TEST(LightPropertiesValues, CameraKinds)
{
    // Type 3 is the only parallel case among those shown, and both 0 and 1 read as perspective.
    EXPECT_EQ(CameraKindButton(3), kCameraParallelButton);
    EXPECT_EQ(CameraKindButton(0), kCameraPerspectiveButton);
    EXPECT_EQ(CameraKindButton(1), kCameraPerspectiveButton);
    EXPECT_EQ(CameraTypeFromControls(0, kCameraParallelButton), 3);
    EXPECT_EQ(CameraTypeFromControls(0, kCameraPerspectiveButton), 1);
    // With no button checked, the old type 4 is returned unchanged.
    EXPECT_EQ(CameraTypeFromControls(4, 0), 4);
}

TEST(PropertySheetTitles, NamesOrTheMissingForm)
{
    EXPECT_EQ(LightPropertiesTitle("LIGHT"), "Light Properties - 'LIGHT'");
    EXPECT_EQ(LightPropertiesTitle(nullptr), "Light Properties - '(no light identifier)'");
    EXPECT_EQ(CameraPropertiesTitle("cam"), "Camera Properties - 'cam'");
    EXPECT_EQ(CameraPropertiesTitle(nullptr), "Camera Properties - '(no camera identifier)'");
    EXPECT_EQ(ObjectPropertiesTitle("car"), "Object Properties - 'car'");
    EXPECT_EQ(ObjectPropertiesTitle(nullptr), "Object Properties - '(no object identifier)'");
    EXPECT_EQ(PixelmapPropertiesTitle("road.pix"), "Pixelmap Properties - 'road.pix'");
    EXPECT_EQ(PixelmapPropertiesTitle(nullptr), "Pixelmap Properties - '(no pixelmap identifier)'");
    // When the flag is false, "(none)" is shown whatever the name. A true flag with a null name
    // gives "(no identifier)".
    EXPECT_EQ(ObjectIdentifierText(false, "x"), "(none)");
    EXPECT_EQ(ObjectIdentifierText(true, nullptr), "(no identifier)");
    EXPECT_EQ(ObjectIdentifierText(true, "x"), "x");
}

TEST(PropertySheetTitles, PixelmapCloseCodes)
{
    EXPECT_EQ(PixelmapPropertiesCloseCode(0), 148u);
    EXPECT_EQ(PixelmapPropertiesCloseCode(1), 155u);
    EXPECT_EQ(PixelmapPropertiesCloseCode(2), 156u);
    // A value outside 0 to 2, here 7, gives the same code as 0.
    EXPECT_EQ(PixelmapPropertiesCloseCode(7), 148u);
}

TEST(PixelmapTypeNames, Table)
{
    struct Case
    {
        int type;
        const char* page;
        const char* depth;
        const char* channels;
        const char* kind;
    };
    // Types with no entry (6, 31, 255) and negative types each fall back to the four "(unknown)"
    // texts.
    const Case cases[] = {
        {0, "TS_PMT_INDEX_1", "1bbp", "I:1", "indexed"},
        {5, "TS_PMT_RGB_565", "16bbp", "R:5 G:6 B:5", "true colour"},
        {6, "(unknown type)", "(unknown)", "(unknown)", "(unknown)"},
        {7, "TS_PMT_RGBX_888", "24bbp", "R:8 G:8 B:8 -:8", "true colour"},
        {11, "TS_PMT_DEPTH_16", "16bbp", "D:16", "depth"},
        {28, "TS_PMT_DEPTH_31", "31bbp", "D:16", "depth"},
        {30, "TS_PMT_DEPTH_FP15", "15bbp", "D:15(fp)", "depth"},
        {31, "(unknown type)", "(unknown)", "(unknown)", "(unknown)"},
        {255, "(unknown type)", "(unknown)", "(unknown)", "(unknown)"},
        {-1, "(unknown type)", "(unknown)", "(unknown)", "(unknown)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const PixelmapTypeNames& names = PixelmapTypeNamesOf(c.type);
        EXPECT_STREQ(names.pageName, c.page);
        EXPECT_STREQ(names.depth, c.depth);
        EXPECT_STREQ(names.channels, c.channels);
        EXPECT_STREQ(names.kind, c.kind);
    }
    EXPECT_EQ(PixelmapSizeText(64, 32), "64x32 pixels");
}

using BoundingBoxTest = tools_test::ToolsTest;

TEST_F(BoundingBoxTest, ModelOrSubtree)
{
    using tools_test::V;
    // "small" lies in the z = 0 plane and spans x from 0 to 1. "far" lies in the y = 0 plane and
    // spans x and z from 0 to 1.
    ts_model* small = MakeModel({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, {{0, 1, 2}}, "small");
    ts_model* far = MakeModel({V(0, 0, 0), V(1, 0, 0), V(0, 0, 1)}, {{0, 1, 2}}, "far");
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    actor->model = small;
    ts_actor* child = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    child->model = far;
    child->t.type = TS_TRANSFORM_MATRIX34;
    // The child is moved 10 along x, so its model spans x from 10 to 11 in the parent's space.
    TsMatrix34Translate(&child->t.t.mat, 10, 0, 0);
    TsActorAdd(actor, child);

    ts_bounds3 box = {};
    ASSERT_TRUE(ObjectBoundingBox(actor, false, &box));
    EXPECT_FLOAT_EQ(box.max.v[0], small->bounds.max.v[0]);
    ASSERT_TRUE(ObjectBoundingBox(actor, true, &box));
    // The subtree box joins the actor's model with the moved child: max x is 11 from the child and
    // max z is 1 from far.
    EXPECT_FLOAT_EQ(box.max.v[0], 11);
    EXPECT_FLOAT_EQ(box.max.v[2], 1);
    // Switching back gives the model's own box at once.
    ASSERT_TRUE(ObjectBoundingBox(actor, false, &box));
    EXPECT_FLOAT_EQ(box.max.v[0], 1);
    EXPECT_FLOAT_EQ(box.max.v[2], 0);

    // The box starts at 7 so the test can see that a failed call leaves the output as it was.
    ts_bounds3 untouched = {V(7, 7, 7), V(7, 7, 7)};
    actor->model = nullptr;
    // With no model on the actor, the subtree box fails as well, even though the child has a
    // model.
    EXPECT_FALSE(ObjectBoundingBox(actor, true, &untouched));
    EXPECT_FALSE(ObjectBoundingBox(nullptr, false, &untouched));
    EXPECT_FLOAT_EQ(untouched.min.v[0], 7);
    TsActorFree(actor);
}

} // namespace
