// The biped builder, the body's destruction, its drawing and the callbacks that keep it together
// while joints and handles are dragged.
#include "CharacterFixture.h"

#include "app/glue/ActorControlRecord.h"
#include "app/glue/ActorTransforms.h"
#include "app/glue/InternalObject.h"
#include "app/glue/RegistryQueries.h"
#include "app/glue/SceneRender.h"
#include "app/glue/SelectionSet.h"
#include "app/glue/StockObjects.h"
#include "v1db/v1db_private.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

class BodyTest : public CharacterTest
{
protected:
    static uint32_t ChildCount(const ts_actor* a)
    {
        uint32_t n = 0;
        for (const ts_actor* c = a->children; c != nullptr; c = c->next)
            n++;
        return n;
    }

    static std::string Identifier(const ts_actor* a)
    {
        return a->identifier != nullptr ? a->identifier : "";
    }

    static std::string InternalName(uint32_t kind, const char* name)
    {
        std::string s;
        MakeInternalIdentifier(s, kind, 0, name);
        return s;
    }
};

// [SECTION] Building

TEST_F(BodyTest, ABipedIsBuiltFromTheTables)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(GetActiveBody(), body);
    EXPECT_EQ(body->kind, kBodyKindBiped);
    ASSERT_EQ(body->jointCount, 21u);
    ASSERT_EQ(body->boneCount, 20u);
    EXPECT_EQ(body->firstBone, &body->bones[0]);

    ts_actor* root = body->root;
    EXPECT_EQ(root->type, TS_ACTOR_NONE);
    EXPECT_EQ(root->type_data, nullptr);
    EXPECT_EQ(Identifier(root), InternalName(0, "Biped Skeleton"));
    // 21 joints, 20 bones and 30 handles.
    EXPECT_EQ(ChildCount(root), 71u);

    ts_model* sphere = CreateStockModel(kStockSphere, nullptr, nullptr, nullptr);
    for (uint32_t j = 0; j < body->jointCount; j++) {
        SCOPED_TRACE(kBipedJoints[j].name);
        ts_actor* joint = body->joints[j];
        EXPECT_EQ(joint->parent, root);
        EXPECT_EQ(joint->type, TS_ACTOR_MODEL);
        EXPECT_EQ(joint->model, sphere);
        EXPECT_EQ(joint->material, GetStockMaterial(kStockRed, 1));
        EXPECT_EQ(joint->render_style, TS_RSTYLE_FACES);
        EXPECT_EQ(Identifier(joint), InternalName(0x40141, kBipedJoints[j].name));
        EXPECT_VEC_NEAR(JointAt(body, j), kBipedJoints[j].x, kBipedJoints[j].y, kBipedJoints[j].z,
                        0);
        const ActorControlRecord* control = GetActorControlRecord(joint);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->flags, kActorChangeThroughCallback);
        EXPECT_EQ(control->locks, 0u);
        EXPECT_EQ(control->select, OnJointSelected);
        EXPECT_EQ(control->deselect, OnJointDeselected);
        EXPECT_EQ(control->change, OnJointMoved);
        const BodyJoint* record = Joint(body, j);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->body, body);
        EXPECT_EQ(record->mirrored, kBipedJoints[j].twin >= 0 ? 1u : 0u);
        if (kBipedJoints[j].twin >= 0) {
            EXPECT_EQ(record->twin, uint8_t(kBipedJoints[j].twin));
        }
        EXPECT_EQ(record->owner,
                  kBipedJoints[j].owner >= 0 ? &body->bones[kBipedJoints[j].owner] : nullptr);
        EXPECT_EQ(record->patch, nullptr);
        EXPECT_EQ(record->firstTieCount, 0);
        EXPECT_EQ(record->firstTies, nullptr);
        EXPECT_EQ(record->secondTieCount, 0);
        EXPECT_EQ(record->secondTies, nullptr);
    }

    ts_model* boneModel = FindFirstModel("Bone");
    ASSERT_NE(boneModel, nullptr);
    EXPECT_EQ(boneModel->nvertices, 6);
    EXPECT_EQ(boneModel->nfaces, 8);
    EXPECT_EQ(boneModel->flags & TS_MODF_UPDATEABLE, TS_MODF_UPDATEABLE);
    EXPECT_NEAR(boneModel->vertices[5].p.v[0], 1.0f, 0);
    EXPECT_EQ(boneModel->faces[4].vertices[0], 5);

    for (uint32_t b = 0; b < body->boneCount; b++) {
        const BipedBoneSpec& spec = kBipedBones[b];
        const BodyBone& bone = body->bones[b];
        SCOPED_TRACE(spec.name);
        EXPECT_EQ(bone.name, spec.name);
        EXPECT_EQ(bone.axisCode, spec.axisCode);
        EXPECT_EQ(bone.flags, kBoneDirty);
        EXPECT_EQ(bone.jointCount, 2u);
        EXPECT_EQ(bone.joints[0], body->joints[spec.startJoint]);
        EXPECT_EQ(bone.joints[1], body->joints[spec.endJoint]);
        EXPECT_EQ(bone.parent, spec.parent >= 0 ? &body->bones[spec.parent] : nullptr);
        EXPECT_EQ(bone.parentJoint, spec.parent >= 0 ? 1 : 0);
        EXPECT_EQ(bone.next, spec.next >= 0 ? &body->bones[spec.next] : nullptr);
        EXPECT_EQ(bone.piece, nullptr);
        // Rest positions start as the joint positions, so a built body can be sliced.
        for (int k = 0; k < 2; k++)
            EXPECT_EQ(Distance(bone.restPositions[k], GetActorTranslation(bone.joints[k])), 0);

        ASSERT_NE(bone.boneActor, nullptr);
        EXPECT_EQ(bone.boneActor->parent, root);
        EXPECT_EQ(bone.boneActor->model, boneModel);
        EXPECT_EQ(bone.boneActor->render_style, TS_RSTYLE_NONE);
        EXPECT_EQ(bone.boneActor->identifier, nullptr);
        const ActorControlRecord* boneControl = GetActorControlRecord(bone.boneActor);
        ASSERT_NE(boneControl, nullptr);
        EXPECT_EQ(boneControl->flags, 0u);
        EXPECT_EQ(boneControl->change, nullptr);

        struct HandleCase
        {
            ts_actor* actor;
            int32_t lock;
            int32_t axis;
            float offset;
            const char* name;
        };
        // An end handle facing back along its bone stands 0.2 short of the end joint; the
        // spine's, facing on, half a unit from the start joint.
        const ts_vector3 from = GetActorTranslation(bone.joints[0]);
        const ts_vector3 to = GetActorTranslation(bone.joints[1]);
        const bool spine = b == kLowerSpine || b == kUpperSpine;
        const HandleCase handles[] = {
            {bone.startHandle, spec.startLock, int32_t(spec.startFacing), 0.2f, "Start"},
            {bone.endHandle, spec.endLock, int32_t(spec.endFacing),
             spine ? 0.5f : Distance(from, to) - 0.2f, "End"}};
        for (const HandleCase& h : handles) {
            SCOPED_TRACE(h.name);
            if (h.lock == kBipedNoHandle) {
                EXPECT_EQ(h.actor, nullptr);
                continue;
            }
            ASSERT_NE(h.actor, nullptr);
            EXPECT_EQ(h.actor->parent, root);
            EXPECT_EQ(h.actor->render_style, TS_RSTYLE_NONE);
            ASSERT_NE(h.actor->model, nullptr);
            EXPECT_STREQ(h.actor->model->identifier, "X PLANE");
            EXPECT_EQ(Identifier(h.actor), InternalName(0x60304, h.name));
            ts_matrix34 expected;
            SetAxisRotationMatrix(&expected, h.axis);
            expected.m[3][0] = h.offset;
            EXPECT_EQ(h.actor->t.type, TS_TRANSFORM_MATRIX34);
            for (int r = 0; r < 4; r++)
                for (int c = 0; c < 3; c++)
                    EXPECT_NEAR(h.actor->t.t.mat.m[r][c], expected.m[r][c], 1e-6f) << r << "," << c;
            const ActorControlRecord* control = GetActorControlRecord(h.actor);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->flags, kActorChangeThroughCallback);
            EXPECT_EQ(control->locks, uint32_t(h.lock));
            EXPECT_EQ(control->select, nullptr);
            EXPECT_EQ(control->deselect, nullptr);
            EXPECT_EQ(control->change, ConstrainBoneHandle);
            EXPECT_EQ(control->user, &bone);
        }
    }
    EXPECT_TRUE(Failures().empty());
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(BodyTest, OnlyTheBipedKindIsBuiltAndOnlyOneBodyAtATime)
{
    EXPECT_EQ(CreateBody(1), nullptr);
    EXPECT_EQ(CreateBody(0xFFFFFFFF), nullptr);
    EXPECT_EQ(GetActiveBody(), nullptr);
    // The "Bone" model is made whatever the kind.
    EXPECT_NE(FindFirstModel("Bone"), nullptr);

    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(CreateBody(kBodyKindBiped), nullptr) << "the active body must be destroyed first";
    EXPECT_EQ(CreateBody(7), nullptr);
    EXPECT_EQ(GetActiveBody(), body);
}

TEST_F(BodyTest, WithoutTheStockSphereNoBodyIsBuilt)
{
    ShutdownTesseraLayer();
    ResetGlueState();
    EXPECT_EQ(CreateBody(kBodyKindBiped), nullptr);
    EXPECT_EQ(GetActiveBody(), nullptr);
}

TEST_F(BodyTest, EveryBodySharesOneBoneModelAndOneHandlePlane)
{
    for (int round = 0; round < 3; round++) {
        Body* body = NewBiped();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(DestroyBody(body), 1);
    }
    EXPECT_EQ(TsModelCount("Bone"), 1u);
    EXPECT_EQ(TsModelCount("X PLANE"), 1u);
}

// [SECTION] Destroying

TEST_F(BodyTest, DestroyingTakesTheBodyOutAndKeepsTheSharedModels)
{
    // A first body makes the shared models; the second must give back all it takes.
    ASSERT_EQ(DestroyBody(NewBiped()), 1);
    const size_t before = TsResSizeTotal(v1db.res);

    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    BodyBone* selected = &body->bones[kHead];
    SetSelectedBone(selected);
    EXPECT_EQ(m_holder->children, body->root);
    EXPECT_EQ(DestroyBody(body), 1);
    EXPECT_EQ(GetActiveBody(), nullptr);
    EXPECT_EQ(GetSelectedBone(), nullptr) << "a bone of a destroyed body stays selected";
    EXPECT_EQ(m_holder->children, nullptr);
    EXPECT_EQ(TsResSizeTotal(v1db.res), before);

    ts_model* sphere = CreateStockModel(kStockSphere, nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsModelRegistered(sphere)) << "the stock sphere is shared with the 3D view";
    EXPECT_NE(FindFirstModel("Bone"), nullptr);
    EXPECT_NE(FindFirstModel("X PLANE"), nullptr);
    EXPECT_EQ(DestroyBody(nullptr), 0);

    // A body that was never added under a scene actor goes as well.
    Body* loose = CreateBody(kBodyKindBiped);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(DestroyBody(loose), 1);
    EXPECT_EQ(GetActiveBody(), nullptr);
}

// [SECTION] Drawing

class BodyDrawTest : public BodyTest
{
protected:
    void Draw(Body* body) { PoseBody(body, nullptr); }

    // The bone's segment carries the model's (0, 0, 0) to its start joint and (1, 0, 0) to its
    // end joint.
    void ExpectSegmentSpansItsJoints(const BodyBone& bone)
    {
        const ts_vector3 start = GetActorTranslation(bone.joints[0]);
        const ts_vector3 end = GetActorTranslation(bone.joints[1]);
        EXPECT_LT(Distance(Apply(bone.segments[0].matrix, V(0, 0, 0)), start), 1e-5f);
        EXPECT_LT(Distance(Apply(bone.segments[0].matrix, V(1, 0, 0)), end), 1e-3f);
    }
};

TEST_F(BodyDrawTest, ANewBipedDrawnOnceHasItsBonesOverItsJoints)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    Draw(body);
    struct Case
    {
        BipedBone bone;
        float length;
    };
    const Case kLengths[] = {{kRightPelvis, 1.0f},
                             {kRightUpperLeg, 2.23606797f},
                             {kHead, 1.0f},
                             {kLeftHand, 1.41421356f}};
    for (const Case& c : kLengths)
        EXPECT_NEAR(body->bones[c.bone].length, c.length, 1e-6f) << body->bones[c.bone].name;
    for (uint32_t b = 0; b < body->boneCount; b++) {
        const BodyBone& bone = body->bones[b];
        SCOPED_TRACE(bone.name);
        EXPECT_EQ(bone.flags & kBoneDirty, 0u);
        ExpectSegmentSpansItsJoints(bone);
        // The bone keeps its thickness across the bone.
        const ts_matrix34& m = bone.segments[0].matrix;
        const float side =
            std::sqrt(m.m[1][0] * m.m[1][0] + m.m[1][1] * m.m[1][1] + m.m[1][2] * m.m[1][2]);
        EXPECT_NEAR(side, 0.8f, 1e-5f);
        // Placements are as they were; the bones are not drawn by the scene render.
        EXPECT_EQ(bone.boneActor->render_style, TS_RSTYLE_NONE);
        EXPECT_EQ(bone.boneActor->material, GetStockMaterial(kStockGreen, 1));
        EXPECT_VEC_NEAR(GetActorTranslation(bone.boneActor), 0, 0, 0, 0);
    }
    EXPECT_VEC_NEAR(GetActorTranslation(body->bones[kRightUpperLeg].endHandle), 2.23606797f - 0.2f,
                    0, 0, 1e-6f);
}

TEST_F(BodyDrawTest, HandlePlanesLieAcrossTheBoneAtTheHandlesOffsets)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    Draw(body);
    // Right Upper Leg runs from (-1, 5, 0) to (-2, 3, 0); its start handle faces down the leg
    // (its piece below it), its end handle, 0.2 short of the knee, back up (its piece above it).
    const BodyBone& leg = body->bones[kRightUpperLeg];
    const float s = 1 / std::sqrt(5.0f);
    const float length = std::sqrt(5.0f);
    const ts_vector3 atStart = V(-1 - 0.2f * s, 5 - 0.4f * s, 0);
    const ts_vector3 atEnd = V(-1 - (length - 0.2f) * s, 5 - 2 * (length - 0.2f) * s, 0);
    EXPECT_VEC_NEAR(V(leg.startPlane.v[0], leg.startPlane.v[1], leg.startPlane.v[2]), 0, -1, 0,
                    1e-6f);
    EXPECT_NEAR(leg.startPlane.v[3], atStart.v[1], 1e-4f);
    EXPECT_VEC_NEAR(V(leg.endPlane.v[0], leg.endPlane.v[1], leg.endPlane.v[2]), 0, 1, 0, 1e-6f);
    EXPECT_NEAR(leg.endPlane.v[3], -atEnd.v[1], 1e-4f);
    // The piece between them keeps the knee side of the hip and the hip side of the knee.
    auto kept = [](const ts_vector4& plane, const ts_vector3& p) {
        return plane.v[0] * p.v[0] + plane.v[1] * p.v[1] + plane.v[2] * p.v[2] + plane.v[3] >= 0;
    };
    const ts_vector3 middle = V(-1.5f, 4, 0);
    EXPECT_TRUE(kept(leg.startPlane, middle) && kept(leg.endPlane, middle));
    EXPECT_FALSE(kept(leg.startPlane, V(-1, 5, 0)));
    EXPECT_FALSE(kept(leg.endPlane, V(-2, 3, 0)));
}

TEST_F(BodyDrawTest, AZeroLengthBonePointsAlongPlusX)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    // Head Top dragged onto Head Base (neither has a twin).
    ts_transform onto = MoveTo(0, 9, 0);
    OnJointMoved(body->joints[kHeadTopJoint], &onto);
    Draw(body);
    const BodyBone& head = body->bones[kHead];
    EXPECT_EQ(head.length, 0);
    EXPECT_EQ(head.segments[0].flipped, 0u);
    EXPECT_VEC_NEAR(Apply(head.segments[0].matrix, V(1, 1, 1)), 0, 9.8f, 0.8f, 1e-6f);
    // The start handle sits 0.2 along +X from the joint; its plane faces +Y through y = 9.
    EXPECT_VEC_NEAR(V(head.startPlane.v[0], head.startPlane.v[1], head.startPlane.v[2]), 0, 1, 0,
                    1e-6f);
    EXPECT_NEAR(head.startPlane.v[3], -9, 1e-6f);
    const ts_vector3 offset = V(0.2f, 0, 0);
    ts_vector3 handle;
    TsMatrix34ApplyV(&handle, &offset, &head.segments[0].rotation);
    EXPECT_VEC_NEAR(handle, 0.2f, 0, 0, 1e-6f);
}

TEST_F(BodyDrawTest, BonesPointingAwayFromPlusXAreDrawnFlipped)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    Draw(body);
    struct Case
    {
        BipedBone bone;
        uint32_t flipped;
    };
    // Right Pelvis points along -X (180 degrees), Right Upper Leg 117 degrees away, the legs'
    // lower halves straight down (90: not flipped), the left arm's collar along +X.
    const Case kCases[] = {{kRightPelvis, 1}, {kRightUpperLeg, 1}, {kRightLowerLeg, 0},
                           {kLeftCollar, 0},  {kRightCollar, 1},   {kRightUpperArm, 1},
                           {kLeftUpperArm, 0}};
    for (const Case& c : kCases) {
        const BodyBone& bone = body->bones[c.bone];
        SCOPED_TRACE(bone.name);
        EXPECT_EQ(bone.segments[0].flipped, c.flipped);
        ExpectSegmentSpansItsJoints(bone);
        // Drawn through the negative X scale: the matrix turns the model inside out.
        const ts_matrix34& m = bone.segments[0].matrix;
        const float det = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
                          m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
                          m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
        EXPECT_EQ(det < 0, c.flipped == 1);
    }
    // A flipped bone's handles still sit at their offsets from the start joint, toward the end.
    const BodyBone& pelvis = body->bones[kRightPelvis];
    EXPECT_NEAR(pelvis.endPlane.v[0], 1, 1e-6f) << "the end handle faces back to the pelvis";
    EXPECT_NEAR(pelvis.endPlane.v[3], 0.8f, 1e-5f) << "x = -0.8: 0.2 short of the right hip";
    const BodyBone& arm = body->bones[kRightUpperArm]; // (-2, 8) to (-3, 6), axis -X
    const float s = 1 / std::sqrt(5.0f);
    EXPECT_NEAR(arm.startPlane.v[0], -1, 1e-6f) << "the start handle faces along the arm";
    EXPECT_NEAR(arm.startPlane.v[3], -2 - 0.2f * s, 1e-4f);
}

TEST_F(BodyDrawTest, TheSelectedBoneIsBlue)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    SetSelectedBone(&body->bones[kNeck]);
    Draw(body);
    EXPECT_EQ(body->bones[kNeck].boneActor->material, GetStockMaterial(kStockBlue, 1));
    EXPECT_EQ(body->bones[kHead].boneActor->material, GetStockMaterial(kStockGreen, 1));
}

TEST_F(BodyDrawTest, TheRenderHookDrawsTheActiveBodyIntoTheScene)
{
    InitBodyTools();
    ts_actor* camera = Camera(TS_CAMERA_PARALLEL_PLAIN, 0, 5, 20, 1, 101, 12);
    Clear();
    RenderScene(world, camera, screen, depth, 0, nullptr, nullptr, 0);
    EXPECT_EQ(Drawn(screen), (std::vector<int>{-1, -1, -1, -1}));

    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    // Joints only: hide them, so whatever is drawn comes from the hook.
    for (uint32_t j = 0; j < body->jointCount; j++)
        body->joints[j]->render_style = TS_RSTYLE_NONE;
    Clear();
    RenderScene(world, camera, screen, depth, 0, nullptr, nullptr, 0);
    const std::vector<int> box = Drawn(screen);
    ASSERT_GE(box[0], 0) << "the bones were drawn";
    // The pixel half way down the right lower leg (-2, 2, 0) is drawn; one well away is not.
    const ts_vector2 leg = Project(TS_CAMERA_PARALLEL_PLAIN, -2, 2 - 5, -20, 12);
    EXPECT_NE(Pixel(screen, int(leg.v[0]), int(leg.v[1])), 0u);
    const ts_vector2 empty = Project(TS_CAMERA_PARALLEL_PLAIN, 5, 9 - 5, -20, 12);
    EXPECT_EQ(Pixel(screen, int(empty.v[0]), int(empty.v[1])), 0u);
    EXPECT_EQ(body->bones[kRightLowerLeg].flags & kBoneDirty, 0u);
    EXPECT_EQ(body->bones[kRightLowerLeg].boneActor->render_style, TS_RSTYLE_NONE);
    EXPECT_TRUE(Failures().empty());

    // A render of another world leaves the body out.
    ts_actor* other = Actor("another world");
    ts_actor* otherCamera = TsActorAdd(other, TsActorAllocate(TS_ACTOR_CAMERA, nullptr));
    otherCamera->t = camera->t;
    *static_cast<ts_camera*>(otherCamera->type_data) = *static_cast<ts_camera*>(camera->type_data);
    Clear();
    RenderScene(other, otherCamera, screen, depth, 0, nullptr, nullptr, 0);
    EXPECT_EQ(Drawn(screen), (std::vector<int>{-1, -1, -1, -1}));

    // Destroyed: the hook draws nothing.
    DestroyBody(body);
    Clear();
    RenderScene(world, camera, screen, depth, 0, nullptr, nullptr, 0);
    EXPECT_EQ(Drawn(screen), (std::vector<int>{-1, -1, -1, -1}));
}

// [SECTION] Dragging joints

TEST_F(BodyTest, DraggingAMirroredJointMovesItsTwin)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    PoseBody(body, nullptr);
    // Through the editor's transform route: the record hands the change to the callback.
    const ts_transform knee = MoveTo(-2.5f, 3, 1);
    EXPECT_EQ(ApplyActorTransform(body->joints[kRightKneeJoint], kTransformSet, &knee), 0);
    EXPECT_VEC_NEAR(JointAt(body, kRightKneeJoint), -2.5f, 3, 1, 0);
    EXPECT_VEC_NEAR(JointAt(body, kLeftKneeJoint), 2.5f, 3, 1, 0);
    for (BipedBone b : {kRightUpperLeg, kRightLowerLeg, kLeftUpperLeg, kLeftLowerLeg})
        EXPECT_EQ(body->bones[b].flags & kBoneDirty, kBoneDirty) << body->bones[b].name;
    EXPECT_EQ(body->bones[kLeftFoot].flags & kBoneDirty, 0u);

    // The pelvis has no twin: nothing else moves.
    PoseBody(body, nullptr);
    const ts_transform pelvis = MoveTo(0, 4, 0);
    EXPECT_EQ(ApplyActorTransform(body->joints[kPelvisJoint], kTransformSet, &pelvis), 0);
    EXPECT_VEC_NEAR(JointAt(body, kPelvisJoint), 0, 4, 0, 0);
    for (uint32_t j = 1; j < body->jointCount; j++)
        if (j != kLeftKneeJoint && j != kRightKneeJoint)
            EXPECT_VEC_NEAR(JointAt(body, j), kBipedJoints[j].x, kBipedJoints[j].y,
                            kBipedJoints[j].z, 0);
    for (BipedBone b : {kRightPelvis, kLeftPelvis, kLowerSpine})
        EXPECT_EQ(body->bones[b].flags & kBoneDirty, kBoneDirty) << body->bones[b].name;
    EXPECT_EQ(body->bones[kRightUpperLeg].flags & kBoneDirty, 0u);
    // The next draw measures the moved bones.
    PoseBody(body, nullptr);
    EXPECT_NEAR(body->bones[kLowerSpine].length, 2, 1e-6f);
}

// [SECTION] Dragging handles

TEST_F(BodyTest, HandlesStayBetweenEachOtherAndOnTheBone)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    PoseBody(body, nullptr);
    BodyBone& leg = body->bones[kRightUpperLeg]; // length 2.236, start 0.2, end 0.5
    const float length = leg.length;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        bool start;
        float proposed;
        float taken;
        uint8_t held;
    };
    const Case kCases[] = {
        {"start within", true, 0.4f, 0.4f, 0},
        {"start beyond the end handle", true, 0.9f, 0.5f, 1},
        {"start below 0", true, -1.0f, 0.0f, 1},
        {"end below the start handle", false, 0.1f, 0.2f, 1},
        {"end beyond the length", false, 3.0f, length, 1},
        {"end at the length", false, length, length, 0},
        {"end not a number", false, nan, length, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_actor* handle = c.start ? leg.startHandle : leg.endHandle;
        // Every case starts from the builder's offsets.
        leg.startHandle->t.t.mat.m[3][0] = 0.2f;
        leg.endHandle->t.t.mat.m[3][0] = 0.5f;
        leg.flags = 0;
        ts_transform proposed = handle->t;
        proposed.t.mat.m[3][0] = c.proposed;
        EXPECT_EQ(ConstrainBoneHandle(handle, &proposed), c.held);
        EXPECT_EQ(handle->t.t.mat.m[3][0], c.taken);
        EXPECT_EQ(proposed.t.mat.m[3][0], c.taken);
        EXPECT_EQ(leg.flags & kBoneDirty, kBoneDirty);
    }

    // A bone with one handle is held only by its length; through the editor's transform route.
    BodyBone& pelvis = body->bones[kRightPelvis];
    ts_transform far = pelvis.endHandle->t;
    far.t.mat.m[3][0] = 5;
    EXPECT_EQ(ApplyActorTransform(pelvis.endHandle, kTransformSet, &far), 1);
    EXPECT_EQ(pelvis.endHandle->t.t.mat.m[3][0], 1.0f);
}

TEST_F(BodyTest, AHandleDragIsMirroredOntoTheTwinBone)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    PoseBody(body, nullptr);
    BodyBone& right = body->bones[kRightUpperArm]; // ends at the right elbow, twin of the left
    BodyBone& left = body->bones[kLeftUpperArm];
    ts_transform proposed = right.endHandle->t;
    proposed.t.mat.m[3][0] = 0.7f;
    proposed.t.mat.m[3][1] = 0.1f;
    EXPECT_EQ(ConstrainBoneHandle(right.endHandle, &proposed), 0);
    EXPECT_EQ(left.flags & kBoneDirty, kBoneDirty);
    // The left end handle: the right one's placement mirrored in X, at the same translation.
    ts_matrix34 expected = right.endHandle->t.t.mat;
    ts_matrix34 flip;
    SetMirrorXMatrix(&flip);
    TsMatrix34Post(&expected, &flip);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(left.endHandle->t.t.mat.m[r][c], expected.m[r][c]) << r << "," << c;
    EXPECT_VEC_NEAR(GetActorTranslation(left.endHandle), 0.7f, 0.1f, 0, 0);
    EXPECT_VEC_NEAR(GetActorTranslation(left.startHandle), 0.2f, 0, 0, 0);

    // A bone whose end joint has no twin changes only itself.
    BodyBone& spine = body->bones[kLowerSpine];
    const ts_transform before = body->bones[kUpperSpine].startHandle->t;
    ts_transform spineEnd = spine.endHandle->t;
    spineEnd.t.mat.m[3][0] = 0.6f;
    EXPECT_EQ(ConstrainBoneHandle(spine.endHandle, &spineEnd), 0);
    EXPECT_EQ(body->bones[kUpperSpine].startHandle->t.t.mat.m[3][0], before.t.mat.m[3][0]);
}

// [SECTION] Selecting joints

TEST_F(BodyTest, SelectingAJointLabelsTheHandlesAtIt)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    auto labelled = [](ts_actor* handle) {
        return (GetActorControlRecord(handle)->flags & kActorShowNameLabel) != 0;
    };
    SelectionSet* set = Own(AllocSelectionSet(kSelectActors, 1));
    ASSERT_NE(set, nullptr);
    SelectionItem item{};
    item.value = body->joints[kRightKneeJoint];
    ASSERT_EQ(AddToSelectionSet(set, &item), 1);
    // The right knee ends the upper leg and starts the lower leg.
    EXPECT_TRUE(labelled(body->bones[kRightUpperLeg].endHandle));
    EXPECT_TRUE(labelled(body->bones[kRightLowerLeg].startHandle));
    EXPECT_FALSE(labelled(body->bones[kRightUpperLeg].startHandle));
    EXPECT_FALSE(labelled(body->bones[kRightLowerLeg].endHandle));
    RemoveFromSelectionSet(set, 0, 1);
    EXPECT_FALSE(labelled(body->bones[kRightUpperLeg].endHandle));
    EXPECT_FALSE(labelled(body->bones[kRightLowerLeg].startHandle));

    // The pelvis starts three bones, two of which have no start handle: their end handle stands
    // in. The head top ends the head, which has no end handle: its start handle stands in.
    OnJointSelected(body->joints[kPelvisJoint]);
    EXPECT_TRUE(labelled(body->bones[kRightPelvis].endHandle));
    EXPECT_TRUE(labelled(body->bones[kLeftPelvis].endHandle));
    EXPECT_TRUE(labelled(body->bones[kLowerSpine].startHandle));
    EXPECT_FALSE(labelled(body->bones[kLowerSpine].endHandle));
    OnJointSelected(body->joints[kHeadTopJoint]);
    EXPECT_TRUE(labelled(body->bones[kHead].startHandle));
    OnJointDeselected(body->joints[kPelvisJoint]);
    EXPECT_FALSE(labelled(body->bones[kRightPelvis].endHandle));
    EXPECT_TRUE(labelled(body->bones[kHead].startHandle));
}

} // namespace
