// The matrix editor's cubic-volume marker on an engine scene: placed carrying the matrix, taken
// back unchanged or moved, found among other children, and left alone without a shown actor.
#include "app/gamedata/DataItemMatrix34Model.h"

#include "EditorSceneKit.h"

#include "app/glue/StockObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using editorscene::EditorSceneTest;

namespace {

class DataItemMatrix34ModelTest : public EditorSceneTest
{
protected:
    DataItemMatrix34Model volume{scene};
};

} // namespace

TEST_F(DataItemMatrix34ModelTest, VisibleTwiceLeavesTheMatrix)
{
    const float values[12] = {0.5f, 0, 0, 0, 2.0f, 0, 0, 0, 1.0f / 3.0f, 1.25f, -2.5f, 7.0f};
    const uint32_t models = TsModelCount("*");
    ASSERT_EQ(volume.PlaceVolumeMarker(values), 1);
    ts_actor* marker = volume.FindVolumeMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parent, shown);
    EXPECT_STREQ(marker->identifier, DataItemMatrix34Model::MarkerIdentifier().c_str());
    std::string expected;
    MakeInternalIdentifier(expected, 8, 0, "Cubic volume");
    EXPECT_EQ(DataItemMatrix34Model::MarkerIdentifier(), expected);
    ASSERT_NE(marker->model, nullptr);
    EXPECT_STREQ(marker->model->identifier, "CUBIC VOLUME");
    EXPECT_EQ(TsModelCount("*"), models + 1);
    EXPECT_EQ(std::memcmp(&marker->t.t.mat, values, sizeof values), 0);
    EXPECT_EQ(scene.selected, marker);
    EXPECT_EQ(scene.markerHints, 1);

    float back[12] = {};
    ASSERT_EQ(volume.TakeBackVolumeMarker(back), 1);
    EXPECT_EQ(std::memcmp(back, values, sizeof values), 0);
    EXPECT_EQ(volume.FindVolumeMarker(), nullptr);
    EXPECT_EQ(shown->children, nullptr);
    EXPECT_EQ(TsModelCount("*"), models);
    EXPECT_EQ(scene.selected, nullptr);
    EXPECT_EQ(scene.forgotten, (std::vector<ts_actor*>{marker}));
    EXPECT_EQ(scene.markerHints, 2);
    EXPECT_EQ(volume.TakeBackVolumeMarker(back), 0) << "nothing left to take back";
    EXPECT_EQ(scene.markerHints, 2);
}

TEST_F(DataItemMatrix34ModelTest, MovedMarkerGivesItsMatrix)
{
    float values[12];
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    std::memcpy(values, &identity, sizeof values);
    ASSERT_EQ(volume.PlaceVolumeMarker(values), 1);

    // The scene tools turn it a quarter about X, scale it and move it.
    ts_actor* marker = volume.FindVolumeMarker();
    ts_matrix34 moved;
    TsMatrix34Translate(&moved, 1.0f, 2.0f, 3.0f);
    TsMatrix34PreRotateX(&moved, 16384);
    TsMatrix34PostScale(&moved, 2.0f, 2.0f, 2.0f);
    TsMatrix34Copy(&marker->t.t.mat, &moved);

    ASSERT_EQ(volume.TakeBackVolumeMarker(values), 1);
    EXPECT_EQ(std::memcmp(values, &moved, sizeof values), 0);

    // A placement the tools left in another kind is read as its matrix.
    ASSERT_EQ(volume.PlaceVolumeMarker(values), 1);
    marker = volume.FindVolumeMarker();
    marker->t.type = TS_TRANSFORM_TRANSLATION;
    marker->t.t.translate.t = ts_vector3{{4.0f, 5.0f, 6.0f}};
    ASSERT_EQ(volume.TakeBackVolumeMarker(values), 1);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[4], 1.0f);
    EXPECT_EQ(values[9], 4.0f);
    EXPECT_EQ(values[11], 6.0f);
}

TEST_F(DataItemMatrix34ModelTest, FoundAmongOtherChildren)
{
    // A plane marker (no bit 8) and a user child come first; a volume marker is found behind them.
    std::string plane;
    MakeInternalIdentifier(plane, 0x344, 0, "X axis aligned plane");
    const float values[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    ASSERT_EQ(volume.PlaceVolumeMarker(values), 1);
    ts_actor* marker = volume.FindVolumeMarker();
    Actor(plane.c_str(), shown);
    Actor("USER", shown);
    EXPECT_EQ(volume.FindVolumeMarker(), marker);
    ASSERT_EQ(volume.TakeBackVolumeMarker(nullptr), 1) << "taken back unread";
    EXPECT_EQ(volume.FindVolumeMarker(), nullptr);
    EXPECT_EQ(InternalChildren().size(), 1u);
}

TEST_F(DataItemMatrix34ModelTest, DiscardedUnreadAndAfterTheShownActorWent)
{
    const float values[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const uint32_t models = TsModelCount(nullptr);
    ASSERT_EQ(volume.PlaceVolumeMarker(values), 1);
    volume.FindVolumeMarker()->t.t.mat.m[3][0] = 9.0f;
    volume.DiscardVolumeMarker();
    EXPECT_EQ(volume.FindVolumeMarker(), nullptr);
    EXPECT_EQ(TsModelCount(nullptr), models);

    // Placed again, then the shown actor goes with the marker: its model goes on discard.
    ASSERT_EQ(volume.PlaceVolumeMarker(values), 1);
    ts_actor* marker = volume.FindVolumeMarker();
    TsActorRemove(marker);
    TsActorFree(marker);
    scene.shown = nullptr;
    EXPECT_EQ(TsModelCount(nullptr), models + 1);
    volume.DiscardVolumeMarker();
    EXPECT_EQ(TsModelCount(nullptr), models);
}

TEST_F(DataItemMatrix34ModelTest, WithoutTheShownActorNothingHappens)
{
    scene.shown = nullptr;
    const float values[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(volume.PlaceVolumeMarker(values), 0);
    float back[12] = {};
    EXPECT_EQ(volume.TakeBackVolumeMarker(back), 0);
    EXPECT_EQ(shown->children, nullptr);
    EXPECT_EQ(scene.markerHints, 0);
}
