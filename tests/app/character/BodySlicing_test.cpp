// Slicing a mesh by the body: every piece and patch of a humanoid made of boxes, each inside its
// planes; a new biped's first slice of the sample ped and of the humanoid; ties to the first
// coincident vertex; the straightening walk; slicing again; and what is refused.
#include "CharacterFixture.h"
#include "Humanoid.h"

#include "app/character/BodySlicing.h"

#include "app/glue/ActorTransforms.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/ModelCuts.h"
#include "app/glue/RegistryQueries.h"
#include "app/glue/VectorUtilities.h"
#include "v1db/v1db_private.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The cut tables, transcribed on their own: (kind, bone, negated) per plane.
enum Kind { kH, kX, kStart, kEnd };
struct Plane
{
    Kind kind;
    int bone;
    bool negate;
};
struct PieceCase
{
    BipedBone bone;
    const char* name;
    std::vector<Plane> planes;
};
struct PatchCase
{
    BipedJoint joint;
    const char* name;
    std::vector<Plane> planes;
    BipedBone first, second;
};

Plane H(bool neg = false)
{
    return {kH, 0, neg};
}
Plane Xp(bool neg = false)
{
    return {kX, 0, neg};
}
Plane St(int b, bool neg = false)
{
    return {kStart, b, neg};
}
Plane En(int b, bool neg = false)
{
    return {kEnd, b, neg};
}

const std::vector<PieceCase>& Pieces()
{
    static const std::vector<PieceCase> pieces = {
        {kHead, "Head", {St(kHead)}},
        {kLeftHand, "Left Hand", {H(), St(kLeftHand)}},
        {kLeftLowerArm, "Left Lower Arm", {H(), St(kLeftLowerArm), En(kLeftLowerArm)}},
        {kLeftUpperArm, "Left Upper Arm", {H(), St(kLeftUpperArm), En(kLeftUpperArm)}},
        {kRightHand, "Right Hand", {H(), St(kRightHand)}},
        {kRightLowerArm, "Right Lower Arm", {H(), St(kRightLowerArm), En(kRightLowerArm)}},
        {kRightUpperArm, "Right Upper Arm", {H(), St(kRightUpperArm), En(kRightUpperArm)}},
        {kLeftFoot, "Left Foot", {H(true), Xp(), St(kLeftFoot)}},
        {kLeftLowerLeg, "Left Lower Leg", {H(true), Xp(), St(kLeftLowerLeg), En(kLeftLowerLeg)}},
        {kRightFoot, "Right Foot", {H(true), Xp(true), St(kRightFoot)}},
        {kRightLowerLeg,
         "Right Lower Leg",
         {H(true), Xp(true), St(kRightLowerLeg), En(kRightLowerLeg)}},
        {kLeftUpperLeg, "Left Upper Leg", {H(true), Xp(), St(kLeftUpperLeg), En(kLeftUpperLeg)}},
        {kRightUpperLeg,
         "Right Upper Leg",
         {H(true), Xp(true), St(kRightUpperLeg), En(kRightUpperLeg)}},
        {kLeftPelvis, "Pelvis", {En(kRightPelvis), En(kLeftPelvis), St(kLowerSpine)}},
        {kLowerSpine, "Lower Spine", {En(kLowerSpine), St(kUpperSpine)}},
        {kUpperSpine,
         "Upper Spine",
         {En(kUpperSpine), En(kNeck), En(kLeftCollar), En(kRightCollar)}},
    };
    return pieces;
}

const std::vector<PatchCase>& Patches()
{
    const bool n = true;
    static const std::vector<PatchCase> patches = {
        {kHeadBaseJoint, "JNeck", {St(kHead, n), En(kNeck, n)}, kUpperSpine, kHead},
        {kLeftShoulderJoint,
         "JLeftShoulder",
         {St(kLeftUpperArm, n), En(kLeftCollar, n), St(kHead, n), H()},
         kUpperSpine,
         kLeftUpperArm},
        {kLeftElbowJoint,
         "JLeftElbow",
         {En(kLeftUpperArm, n), St(kLeftLowerArm, n), H()},
         kLeftUpperArm,
         kLeftLowerArm},
        {kLeftWristJoint,
         "JLeftWrist",
         {En(kLeftLowerArm, n), St(kLeftHand, n), H()},
         kLeftLowerArm,
         kLeftHand},
        {kRightShoulderJoint,
         "JRightShoulder",
         {St(kRightUpperArm, n), En(kRightCollar, n), St(kHead, n), H()},
         kUpperSpine,
         kRightUpperArm},
        {kRightElbowJoint,
         "JRightElbow",
         {En(kRightUpperArm, n), St(kRightLowerArm, n), H()},
         kRightUpperArm,
         kRightLowerArm},
        {kRightWristJoint,
         "JRightWrist",
         {En(kRightLowerArm, n), St(kRightHand, n), H()},
         kRightLowerArm,
         kRightHand},
        {kMidSpineJoint,
         "JUpperChest",
         {St(kUpperSpine, n), En(kUpperSpine, n)},
         kLowerSpine,
         kUpperSpine},
        {kPelvisJoint,
         "JLowerChest",
         {St(kLowerSpine, n), En(kLowerSpine, n)},
         kLeftPelvis,
         kLowerSpine},
        {kLeftHipJoint,
         "JLeftHip",
         {Xp(), H(n), En(kLeftPelvis, n), St(kLeftUpperLeg, n)},
         kLeftPelvis,
         kLeftUpperLeg},
        {kLeftKneeJoint,
         "JLeftKnee",
         {Xp(), En(kLeftUpperLeg, n), St(kLeftLowerLeg, n)},
         kLeftUpperLeg,
         kLeftLowerLeg},
        {kLeftAnkleJoint,
         "JLeftAnkle",
         {Xp(), En(kLeftLowerLeg, n), St(kLeftFoot, n)},
         kLeftLowerLeg,
         kLeftFoot},
        {kRightHipJoint,
         "JRightHip",
         {Xp(n), H(n), En(kRightPelvis, n), St(kRightUpperLeg, n)},
         kLeftPelvis,
         kRightUpperLeg},
        {kRightKneeJoint,
         "JRightKnee",
         {Xp(n), En(kRightUpperLeg, n), St(kRightLowerLeg, n)},
         kRightUpperLeg,
         kRightLowerLeg},
        {kRightAnkleJoint,
         "JRightAnkle",
         {Xp(n), En(kRightLowerLeg, n), St(kRightFoot, n)},
         kRightLowerLeg,
         kRightFoot},
    };
    return patches;
}

class BodySlicingTest : public CharacterTest
{
protected:
    // The humanoid on a model actor of the world, with a T-posed biped under it.
    Body* SlicedHumanoid(int n = 2)
    {
        m_mesh = Own(humanoid::Make(n));
        m_meshActor = ModelActor("humanoid", m_mesh);
        Body* body = CreateBody(kBodyKindBiped);
        if (body == nullptr)
            return nullptr;
        TsActorAdd(m_meshActor, body->root);
        humanoid::TPose(body);
        // The planes the slicing will use are those of the body as it stands.
        PoseBody(body, nullptr);
        m_height = HeightPlane(m_mesh);
        EXPECT_EQ(SliceByBody(m_meshActor, body), 0);
        return body;
    }

    static ts_vector4 HeightPlane(const ts_model* mesh)
    {
        float low = mesh->vertices[0].p.v[1], high = low;
        for (uint32_t i = 0; i < mesh->nvertices; i++) {
            low = std::fmin(low, mesh->vertices[i].p.v[1]);
            high = std::fmax(high, mesh->vertices[i].p.v[1]);
        }
        return ts_vector4{{0, 1, 0, -(low + (high - low) * 0.6666666865348816f)}};
    }

    ts_vector4 PlaneOf(const Body* body, const Plane& p) const
    {
        ts_vector4 v = {};
        switch (p.kind) {
        case kH:
            v = m_height;
            break;
        case kX:
            v = ts_vector4{{1, 0, 0, 0}};
            break;
        case kStart:
            v = body->bones[p.bone].startPlane;
            break;
        case kEnd:
            v = body->bones[p.bone].endPlane;
            break;
        }
        if (p.negate)
            for (float& c : v.v)
                c = -c;
        return v;
    }

    // Every vertex of the model is on the kept side of every plane.
    void ExpectInside(const Body* body, const ts_model* model, const std::vector<Plane>& planes)
    {
        for (const Plane& p : planes) {
            const ts_vector4 v = PlaneOf(body, p);
            float worst = 0;
            for (uint32_t i = 0; i < model->nvertices; i++) {
                const ts_vector3& q = model->vertices[i].p;
                worst =
                    std::fmin(worst, v.v[0] * q.v[0] + v.v[1] * q.v[1] + v.v[2] * q.v[2] + v.v[3]);
            }
            EXPECT_GT(worst, -1e-4f) << "plane of kind " << p.kind << " bone " << p.bone;
        }
    }

    void ExpectShown(const Body* body, ts_model* model, ts_actor* display, const char* name)
    {
        ASSERT_NE(model, nullptr) << name;
        EXPECT_GT(model->nfaces, 0);
        EXPECT_STREQ(model->identifier, name);
        EXPECT_EQ(model->flags & TS_MODF_UPDATEABLE, TS_MODF_UPDATEABLE);
        EXPECT_TRUE(IsModelRegistered(model));
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->parent, body->root);
        EXPECT_EQ(display->model, model);
        EXPECT_EQ(display->render_style, TS_RSTYLE_FACES);
    }

    // The mesh's faces that no piece's and no patch's planes would keep (taken at the centre of
    // each face), for the body as it stands; the slice takes these planes.
    size_t UncoveredFaces(Body* body, const ts_model* mesh)
    {
        PoseBody(body, nullptr);
        m_height = HeightPlane(mesh);
        std::vector<std::vector<ts_vector4>> rows;
        for (const PieceCase& c : Pieces())
            rows.push_back(PlanesOf(body, c.planes));
        for (const PatchCase& c : Patches())
            rows.push_back(PlanesOf(body, c.planes));
        size_t uncovered = 0;
        for (uint32_t f = 0; f < mesh->nfaces; f++) {
            ts_vector3 c = V(0, 0, 0);
            for (int k = 0; k < 3; k++)
                for (int a = 0; a < 3; a++)
                    c.v[a] += mesh->vertices[mesh->faces[f].vertices[k]].p.v[a] / 3;
            bool kept = false;
            for (const std::vector<ts_vector4>& row : rows) {
                bool inside = true;
                for (const ts_vector4& v : row)
                    inside =
                        inside && v.v[0] * c.v[0] + v.v[1] * c.v[1] + v.v[2] * c.v[2] + v.v[3] >= 0;
                kept = kept || inside;
            }
            uncovered += kept ? 0 : 1;
        }
        return uncovered;
    }

    std::vector<ts_vector4> PlanesOf(const Body* body, const std::vector<Plane>& planes) const
    {
        std::vector<ts_vector4> out;
        for (const Plane& p : planes)
            out.push_back(PlaneOf(body, p));
        return out;
    }

    ts_model* m_mesh = nullptr;
    ts_actor* m_meshActor = nullptr;
    ts_vector4 m_height = {};
};

// [SECTION] Pieces and patches

TEST_F(BodySlicingTest, EveryPieceAndPatchOfAHumanoidLiesInsideItsPlanes)
{
    Body* body = SlicedHumanoid();
    ASSERT_NE(body, nullptr);
    for (const PieceCase& c : Pieces()) {
        SCOPED_TRACE(c.name);
        const BodyBone& bone = body->bones[c.bone];
        ExpectShown(body, bone.piece, bone.pieceActor, c.name);
        if (bone.piece != nullptr)
            ExpectInside(body, bone.piece, c.planes);
    }
    for (BipedBone none : {kRightPelvis, kNeck, kRightCollar, kLeftCollar})
        EXPECT_EQ(body->bones[none].piece, nullptr) << body->bones[none].name;
    for (const PatchCase& c : Patches()) {
        SCOPED_TRACE(c.name);
        const BodyJoint* joint = Joint(body, c.joint);
        ExpectShown(body, joint->patch, joint->patchActor, c.name);
        if (joint->patch != nullptr)
            ExpectInside(body, joint->patch, c.planes);
    }
    // Welded: no two vertices of a piece in the same place.
    const ts_model* head = body->bones[kHead].piece;
    for (uint32_t i = 0; i < head->nvertices; i++)
        EXPECT_EQ(FindCoincidentVertex(head, &head->vertices[i].p, 1e-8f), int32_t(i) + 1);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(BodySlicingTest, EachPieceIsTheWholeMeshCutByItsPlanes)
{
    Body* body = SlicedHumanoid(3);
    ASSERT_NE(body, nullptr);
    // Cut the whole mesh by each row's planes and weld, as the tables say; the T pose does not
    // turn, so the results must be the same models (but for the rounding of a turn by nothing).
    auto expectSame = [&](const ts_model* made, const std::vector<Plane>& planes) {
        std::vector<ts_vector4> list;
        for (const Plane& p : planes)
            list.push_back(PlaneOf(body, p));
        PlaneCut cut = {};
        cut.type = kCutPlaneList;
        cut.planes = list.data();
        cut.count = uint8_t(list.size());
        ts_model* whole = Own(SplitModelByPlanes(m_mesh, &cut));
        ASSERT_NE(whole, nullptr);
        OptimiseModel(whole);
        ASSERT_EQ(made->nvertices, whole->nvertices);
        ASSERT_EQ(made->nfaces, whole->nfaces);
        for (uint32_t i = 0; i < made->nvertices; i++)
            ASSERT_LT(Distance(made->vertices[i].p, whole->vertices[i].p), 1e-5f) << i;
        for (uint32_t f = 0; f < made->nfaces; f++)
            for (int k = 0; k < 3; k++)
                ASSERT_EQ(made->faces[f].vertices[k], whole->faces[f].vertices[k]) << f;
    };
    for (const PieceCase& c : Pieces()) {
        SCOPED_TRACE(c.name);
        expectSame(body->bones[c.bone].piece, c.planes);
    }
    for (const PatchCase& c : Patches()) {
        SCOPED_TRACE(c.name);
        expectSame(Joint(body, c.joint)->patch, c.planes);
    }
}

TEST_F(BodySlicingTest, PatchVerticesAreTiedToTheFirstCoincidentVertexOfEachPiece)
{
    Body* body = SlicedHumanoid();
    ASSERT_NE(body, nullptr);
    for (const PatchCase& c : Patches()) {
        SCOPED_TRACE(c.name);
        const BodyJoint* joint = Joint(body, c.joint);
        ASSERT_NE(joint->patch, nullptr);
        const ts_model* patch = joint->patch;
        struct List
        {
            uint16_t count;
            const uint32_t* ties;
            const ts_model* piece;
        };
        const List lists[2] = {
            {joint->firstTieCount, joint->firstTies, body->bones[c.first].piece},
            {joint->secondTieCount, joint->secondTies, body->bones[c.second].piece}};
        for (const List& list : lists) {
            // The patch meets each piece along a cut: some of its vertices are tied.
            EXPECT_GT(list.count, 0);
            uint32_t expected = 0;
            for (uint32_t v = 0; v < patch->nvertices; v++) {
                const int32_t found =
                    FindCoincidentVertex(list.piece, &patch->vertices[v].p, kTieTolerance);
                if (found < 0)
                    continue;
                ASSERT_LT(expected, list.count);
                EXPECT_EQ(list.ties[expected], uint32_t(found) << 16 | v);
                expected++;
            }
            EXPECT_EQ(expected, list.count);
        }
    }
}

TEST_F(BodySlicingTest, ACoincidentVertexIsTheFirstWithinTheTolerance)
{
    ts_model* m = Own(TsModelAllocate("points", 4, 0));
    m->vertices[0].p = V(1, 0, 0);
    m->vertices[1].p = V(0, 0, 0.05f);
    m->vertices[2].p = V(0, 0, 0);
    m->vertices[3].p = V(0, 0, 0);
    struct Case
    {
        const char* name;
        ts_vector3 point;
        float tolerance;
        int32_t found;
    };
    const Case kCases[] = {
        {"two equal vertices: the lower index", V(0, 0, 0), 1e-6f, 3},
        {"a nearer one later loses to an earlier one in reach", V(0, 0, 0.01f), 0.01f, 2},
        {"a squared distance at the tolerance is not in reach", V(0, 0.1f, 0), 0.01f, -1},
        {"nothing in reach", V(5, 5, 5), 0.01f, -1},
        {"exactly on the first", V(1, 0, 0), 0.01f, 1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(FindCoincidentVertex(m, &c.point, c.tolerance), c.found) << c.name;
    const ts_vector3 origin = V(0, 0, 0);
    EXPECT_EQ(FindCoincidentVertex(nullptr, &origin, 1), -1);
    EXPECT_EQ(FindCoincidentVertex(m, nullptr, 1), -1);
}

// [SECTION] Straightening

TEST_F(BodySlicingTest, StraighteningTurnsEveryChainOntoItsAxes)
{
    // The sample ped stands round the default biped, which hangs its arms and spreads its legs.
    const std::string ped = std::string(TRELLIK_SOURCE_DIR) + "/samples/ped/ped.dat";
    ts_model* mesh = Own(TsModelLoad(ped.c_str()));
    ASSERT_NE(mesh, nullptr);
    mesh->flags = TS_MODF_UPDATEABLE;
    TsModelAdd(mesh);
    ts_actor* actor = ModelActor("ped", mesh);
    Body* body = CreateBody(kBodyKindBiped);
    ASSERT_NE(body, nullptr);
    TsActorAdd(actor, body->root);
    // A joint dragged after the body was built: slicing starts from the joints as they stand.
    ts_transform hip = MoveTo(-1.1f, 5, 0);
    OnJointMoved(body->joints[kRightHipJoint], &hip);
    const ts_vector3 elbowBefore = JointAt(body, kRightElbowJoint);

    ASSERT_EQ(SliceByBody(actor, body), 0);

    for (uint32_t b = 0; b < body->boneCount; b++) {
        const BodyBone& bone = body->bones[b];
        SCOPED_TRACE(bone.name);
        const ts_vector3 start = GetActorTranslation(bone.joints[0]);
        const ts_vector3 end = GetActorTranslation(bone.joints[1]);
        for (uint32_t k = 0; k < bone.jointCount; k++)
            EXPECT_EQ(Distance(bone.restPositions[k], GetActorTranslation(bone.joints[k])), 0);
        EXPECT_EQ(bone.flags & kBoneDirty, kBoneDirty) << "its joints moved";
        if (bone.parent == nullptr)
            continue;
        // A bone hanging on another now points along its axis, and keeps its length.
        ts_vector3 axis;
        SetAxisDirectionVector(&axis, int32_t(bone.axisCode));
        const ts_vector3 e = V(end.v[0] - start.v[0], end.v[1] - start.v[1], end.v[2] - start.v[2]);
        EXPECT_LT(AngleBetweenVectors(&e, &axis), 0.02f);
        const BipedBoneSpec& spec = kBipedBones[b];
        const float built =
            Distance(V(kBipedJoints[spec.startJoint].x, kBipedJoints[spec.startJoint].y,
                       kBipedJoints[spec.startJoint].z),
                     V(kBipedJoints[spec.endJoint].x, kBipedJoints[spec.endJoint].y,
                       kBipedJoints[spec.endJoint].z));
        if (b != kRightUpperLeg && b != kLeftUpperLeg) { // their hips were dragged
            EXPECT_NEAR(Distance(start, end), built, 1e-4f);
        }
    }
    // The chains without a parent stay; the arms swing up level with the shoulders.
    EXPECT_VEC_NEAR(JointAt(body, kPelvisJoint), 0, 5, 0, 0);
    EXPECT_VEC_NEAR(JointAt(body, kNeckBaseJoint), 0, 8, 0, 1e-5f);
    EXPECT_NE(Distance(JointAt(body, kRightElbowJoint), elbowBefore), 0);
    EXPECT_NEAR(JointAt(body, kRightElbowJoint).v[1], 8, 1e-3f);
    EXPECT_NEAR(JointAt(body, kRightElbowJoint).v[0], -2 - std::sqrt(5.0f), 1e-3f);

    EXPECT_TRUE(Failures().empty());
}

TEST_F(BodySlicingTest, AFreshBipedSlicesTheSamplePedBoneByBone)
{
    // The sample ped stands as a new biped stands: a new biped hung under it and sliced at once,
    // as a user's first slice after making one.
    const std::string ped = std::string(TRELLIK_SOURCE_DIR) + "/samples/ped/ped.dat";
    ts_model* mesh = Own(TsModelLoad(ped.c_str()));
    ASSERT_NE(mesh, nullptr);
    mesh->flags = TS_MODF_UPDATEABLE;
    TsModelAdd(mesh);
    ts_actor* actor = ModelActor("ped", mesh);
    Body* body = CreateBody(kBodyKindBiped);
    ASSERT_NE(body, nullptr);
    TsActorAdd(actor, body->root);
    const size_t uncovered = UncoveredFaces(body, mesh);
    ASSERT_EQ(SliceByBody(actor, body), 0);

    // A piece for each bone the rows reach. The forearms and hands hang below the two-thirds line
    // above which the arm rows keep the mesh, so no arm row reaches them: they fall to the rows
    // below it.
    for (const PieceCase& c : Pieces()) {
        SCOPED_TRACE(c.name);
        const bool hanging = c.bone == kLeftLowerArm || c.bone == kLeftHand ||
                             c.bone == kRightLowerArm || c.bone == kRightHand;
        if (!hanging) {
            ASSERT_NE(body->bones[c.bone].piece, nullptr);
            EXPECT_GT(body->bones[c.bone].piece->nfaces, 0u);
        }
    }
    // The head's piece is the head alone (it was once nearly the whole figure).
    const ts_model* head = body->bones[kHead].piece;
    for (uint32_t i = 0; i < head->nvertices; i++)
        EXPECT_GT(head->vertices[i].p.v[1], 9.2f - 1e-4f) << i;
    // Together the pieces and the patches are the whole mesh.
    EXPECT_EQ(uncovered, 0u);
}

TEST_F(BodySlicingTest, AFreshBipedPosedOnAFigureGivesEveryBoneAPiece)
{
    // The humanoid holds its arms out at shoulder height: a new biped's joints moved onto it, its
    // handles as the builder made them.
    m_mesh = Own(humanoid::Make(2));
    m_meshActor = ModelActor("humanoid", m_mesh);
    Body* body = CreateBody(kBodyKindBiped);
    ASSERT_NE(body, nullptr);
    TsActorAdd(m_meshActor, body->root);
    for (uint32_t j = 0; j < kBipedJointCount; j++) {
        ts_transform to =
            MoveTo(humanoid::kTPose[j].v[0], humanoid::kTPose[j].v[1], humanoid::kTPose[j].v[2]);
        OnJointMoved(body->joints[j], &to);
    }
    const size_t uncovered = UncoveredFaces(body, m_mesh);
    ASSERT_EQ(SliceByBody(m_meshActor, body), 0);
    for (const PieceCase& c : Pieces()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(body->bones[c.bone].piece, nullptr);
        EXPECT_GT(body->bones[c.bone].piece->nfaces, 0u);
    }
    EXPECT_EQ(uncovered, 0u);
}

TEST_F(BodySlicingTest, APieceAndThePatchAtItsEndJointTurnTogether)
{
    // The humanoid's left forearm stays along X while its bone is bent down to the left wrist at
    // (5, 7); straightening turns the bone back onto +X about the elbow, with its piece and the
    // wrist's patch.
    m_mesh = Own(humanoid::Make(2));
    m_meshActor = ModelActor("humanoid", m_mesh);
    Body* body = CreateBody(kBodyKindBiped);
    ASSERT_NE(body, nullptr);
    TsActorAdd(m_meshActor, body->root);
    humanoid::TPose(body);
    SetActorTranslation(body->joints[kLeftWristJoint], V(5, 7, 0));
    humanoid::FitHandles(body);
    ASSERT_EQ(SliceByBody(m_meshActor, body), 0);

    EXPECT_VEC_NEAR(JointAt(body, kLeftWristJoint), 4 + std::sqrt(2.0f), 8, 0, 1e-3f);
    uint32_t checked = 0;
    for (const PatchCase& c : Patches()) {
        const BodyJoint* joint = Joint(body, c.joint);
        // Only where the patch's joint ends the first bone do both move as one.
        if (joint->owner != &body->bones[c.first] || joint->patch == nullptr)
            continue;
        SCOPED_TRACE(c.name);
        const ts_model* piece = body->bones[c.first].piece;
        ASSERT_NE(piece, nullptr);
        for (uint16_t i = 0; i < joint->firstTieCount; i++) {
            const uint32_t entry = joint->firstTies[i];
            const ts_vector3& p = joint->patch->vertices[entry & 0xFFFF].p;
            const ts_vector3& q = piece->vertices[(entry >> 16) - 1].p;
            EXPECT_LT(Distance(p, q) * Distance(p, q), kTieTolerance); // as when tied
            checked++;
        }
    }
    EXPECT_GT(checked, 0u);
    EXPECT_GT(Joint(body, kLeftWristJoint)->firstTieCount, 0);
    // The forearm's piece was turned: it now leans (the mesh's forearm was level).
    const ts_model* forearm = body->bones[kLeftLowerArm].piece;
    ASSERT_NE(forearm, nullptr);
    float low = 1e9f, high = -1e9f;
    for (uint32_t i = 0; i < forearm->nvertices; i++) {
        low = std::fmin(low, forearm->vertices[i].p.v[1]);
        high = std::fmax(high, forearm->vertices[i].p.v[1]);
    }
    EXPECT_GT(high - low, 1.0f) << "a level forearm is 0.8 high";
}

// [SECTION] Again, and refused

TEST_F(BodySlicingTest, SlicingAgainFreesTheEarlierResults)
{
    Body* body = SlicedHumanoid();
    ASSERT_NE(body, nullptr);
    const size_t after = TsResSizeTotal(v1db.res);
    uint32_t children = 0;
    for (ts_actor* c = body->root->children; c != nullptr; c = c->next)
        children++;

    // In the T pose nothing moves, so a second slicing makes the same results in the same room.
    ASSERT_EQ(SliceByBody(m_meshActor, body), 0);
    EXPECT_EQ(TsResSizeTotal(v1db.res), after);
    uint32_t again = 0;
    for (ts_actor* c = body->root->children; c != nullptr; c = c->next)
        again++;
    EXPECT_EQ(again, children);
    EXPECT_EQ(TsModelCount("Head"), 1u);
    EXPECT_EQ(TsModelCount("JNeck"), 1u);

    // A piece another actor shows is let go but kept.
    ts_model* head = body->bones[kHead].piece;
    ts_actor* user = ModelActor("uses the head", head);
    ASSERT_EQ(SliceByBody(m_meshActor, body), 0);
    EXPECT_NE(body->bones[kHead].piece, head);
    EXPECT_EQ(user->model, head);
    EXPECT_EQ(head->nvertices, body->bones[kHead].piece->nvertices);
    EXPECT_TRUE(IsModelRegistered(head));
    TsModelRemove(head);
    Own(head);
}

TEST_F(BodySlicingTest, ACutThatLeavesNothingLeavesTheSlotEmpty)
{
    // Only a head: the legs' and arms' cuts find nothing.
    ts_model* mesh = Own(TsModelAllocate("head only", 4, 2));
    const ts_vector3 corners[4] = {V(-0.3f, 9.5f, 0), V(0.3f, 9.5f, 0), V(0.3f, 10, 0),
                                   V(-0.3f, 10, 0)};
    for (int i = 0; i < 4; i++)
        mesh->vertices[i].p = corners[i];
    const uint16_t faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; f++)
        for (int k = 0; k < 3; k++)
            mesh->faces[f].vertices[k] = faces[f][k];
    ts_actor* actor = ModelActor("head", mesh);
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    const size_t before = TsModelCount(nullptr);
    ASSERT_EQ(SliceByBody(actor, body), 0);
    // The lower leg lies between its handles, below the head.
    EXPECT_EQ(body->bones[kLeftLowerLeg].piece, nullptr);
    EXPECT_EQ(body->bones[kLeftLowerLeg].pieceActor, nullptr);
    EXPECT_EQ(Joint(body, kLeftKneeJoint)->patch, nullptr);
    EXPECT_EQ(Joint(body, kLeftKneeJoint)->firstTies, nullptr);
    uint32_t made = 0;
    for (uint32_t b = 0; b < body->boneCount; b++)
        made += body->bones[b].piece != nullptr;
    for (uint32_t j = 0; j < body->jointCount; j++)
        made += Joint(body, j)->patch != nullptr;
    EXPECT_EQ(TsModelCount(nullptr), before + made) << "only what holds faces is registered";
}

TEST_F(BodySlicingTest, NothingIsSlicedWithoutAnActorABodyOrAMesh)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    ts_actor* bare = Actor("no model", world);
    ts_model* empty = Own(TsModelAllocate("empty", 0, 0));
    ts_actor* hollow = ModelActor("empty", empty);
    ts_model* mesh = Own(humanoid::Make(1));
    ts_actor* actor = ModelActor("humanoid", mesh);
    EXPECT_EQ(SliceByBody(nullptr, body), 1);
    EXPECT_EQ(SliceByBody(actor, nullptr), 1);
    EXPECT_EQ(SliceByBody(bare, body), 1);
    EXPECT_EQ(SliceByBody(hollow, body), 1);
    for (uint32_t b = 0; b < body->boneCount; b++)
        EXPECT_EQ(body->bones[b].piece, nullptr);
}

} // namespace
