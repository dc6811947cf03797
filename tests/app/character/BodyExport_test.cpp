// The body's export: the bone text of a new biped line by line, the joint section with and without
// ties, the model file, and files that cannot be written.
#include "CharacterFixture.h"

#include "app/character/BodyExport.h"

#include "support/TempDir.h"

#include <filesystem>
#include <string>

namespace {

// Tests write their files under m_dir through PathOf, and hang models made by Piece on the body's
// bones and joints; each test takes those models off the body again before it ends.
class BodyExportTest : public CharacterTest
{
protected:
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    // A registered model of one face named name, freed after the test.
    ts_model* Piece(const char* name)
    {
        // Only vertices 1 and 2 and face indices 1 and 2 are set below; vertex 0 and index 0 keep
        // whatever TsModelAllocate leaves in them.
        ts_model* m = Own(TsModelAllocate(name, 3, 1));
        m->flags = TS_MODF_UPDATEABLE;
        m->vertices[1].p = V(1, 0, 0);
        m->vertices[2].p = V(0, 1, 0);
        m->faces[0].vertices[1] = 1;
        m->faces[0].vertices[2] = 2;
        TsModelAdd(m);
        return m;
    }

    TempDir m_dir;
};

// The text of a new biped, with "\r\n" line ends.
std::string NewBipedBoneText(const std::string& joints)
{
    // These are the exact bytes ExportBodyBones writes for NewBiped. Each bone gives its name, its
    // model (or NULL) and two position lines, then a blank line. Bip01 has no positions, and
    // Pelvis prints 0,0,0 without decimals. The joints header appears twice.
    const char* lines[] = {
        "BIPED1", "DEFBIP1", "", "START OF BONES", "", "Bip01", "NULL", "", "Bip01 Pelvis",
        "Pelvis", "0,0,0", "0,0,0", "",
        // Game bone, model, then the start joint twice.
        "Bip01 Spine", "Lower Spine", "0.000000,5.000000,0.000000", "0.000000,5.000000,0.000000",
        "", "Bip01 Spine1", "Upper Spine", "0.000000,6.000000,0.000000",
        "0.000000,6.000000,0.000000", "", "Bip01 Neck", "NULL", "", "0.000000,8.000000,0.000000",
        "0.000000,8.000000,0.000000", "", "Bip01 Head", "Head", "0.000000,9.000000,0.000000",
        "0.000000,9.000000,0.000000", "", "Bip01 L Arm", "NULL", "", "0.000000,8.000000,0.000000",
        "0.000000,8.000000,0.000000", "", "Bip01 L Arm1", "Left Upper Arm",
        "2.000000,8.000000,0.000000", "2.000000,8.000000,0.000000", "", "Bip01 L Arm2",
        "Left Lower Arm", "3.000000,6.000000,0.000000", "3.000000,6.000000,0.000000", "",
        "Bip01 L Hand", "Left Hand", "3.000000,5.000000,0.000000", "3.000000,5.000000,0.000000", "",
        "Bip01 R Arm", "NULL", "", "0.000000,8.000000,0.000000", "0.000000,8.000000,0.000000", "",
        "Bip01 R Arm1", "Right Upper Arm", "-2.000000,8.000000,0.000000",
        "-2.000000,8.000000,0.000000", "", "Bip01 R Arm2", "Right Lower Arm",
        "-3.000000,6.000000,0.000000", "-3.000000,6.000000,0.000000", "", "Bip01 R Hand",
        "Right Hand", "-3.000000,5.000000,0.000000", "-3.000000,5.000000,0.000000", "",
        "Bip01 L Leg", "Left Upper Leg", "1.000000,5.000000,0.000000", "1.000000,5.000000,0.000000",
        "", "Bip01 L Leg1", "Left Lower Leg", "2.000000,3.000000,0.000000",
        "2.000000,3.000000,0.000000", "", "Bip01 L Foot", "Left Foot", "2.000000,1.000000,0.000000",
        "2.000000,1.000000,0.000000", "", "Bip01 R Leg", "Right Upper Leg",
        "-1.000000,5.000000,0.000000", "-1.000000,5.000000,0.000000", "", "Bip01 R Leg1",
        "Right Lower Leg", "-2.000000,3.000000,0.000000", "-2.000000,3.000000,0.000000", "",
        "Bip01 R Foot", "Right Foot", "-2.000000,1.000000,0.000000", "-2.000000,1.000000,0.000000",
        "", "END OF BONES", "", "START OF JOINTS", "START OF JOINTS"};
    std::string text;
    // Every entry, blank ones included, gets "\r\n", so "" becomes an empty line.
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    // The joints text goes between the doubled header and END OF JOINTS, so passing "" gives a
    // section with no entries.
    return text + joints + "END OF JOINTS\r\n";
}

TEST_F(BodyExportTest, ANewBipedsBoneTextHasEveryBoneAndNoJoints)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    const std::string path = PathOf("biped.txt");
    // A return of 0 means the file was written; the whole file is compared, so any change in
    // spacing or float format fails here.
    EXPECT_EQ(ExportBodyBones(body, path.c_str()), 0);
    EXPECT_EQ(TempDir::Read(path), NewBipedBoneText(""));
}

TEST_F(BodyExportTest, PositionsAreTheJointsWhereTheyStandNow)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    // The right hip moves to (-0.25, 5.125, -1.5). The left upper leg is expected at (0.25, 5.125,
    // -1.5): x is mirrored while y and z are unchanged.
    ts_transform moved = MoveTo(-0.25f, 5.125f, -1.5f);
    OnJointMoved(body->joints[kRightHipJoint], &moved);
    const std::string path = PathOf("moved.txt");
    EXPECT_EQ(ExportBodyBones(body, path.c_str()), 0);
    const std::string text = TempDir::Read(path);
    // Positions print with six decimals, so 5.125 appears as 5.125000.
    EXPECT_NE(text.find("Bip01 R Leg\r\nRight Upper Leg\r\n-0.250000,5.125000,-1.500000\r\n"
                        "-0.250000,5.125000,-1.500000\r\n\r\n"),
              std::string::npos);
    // The twin moved with it.
    EXPECT_NE(text.find("Bip01 L Leg\r\nLeft Upper Leg\r\n0.250000,5.125000,-1.500000\r\n"),
              std::string::npos);
}

TEST_F(BodyExportTest, JointsWithPatchesListTheirTies)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    // Patches at the pelvis (with ties) and the right knee (without), in joint order whatever the
    // order they were made in.
    BodyJoint* knee = Joint(body, kRightKneeJoint);
    // The knee's patch is made before the pelvis's, yet the expected text lists JLowerChest first,
    // because output follows joint order.
    knee->patch = Piece("JRightKnee");
    BodyJoint* pelvis = Joint(body, kPelvisJoint);
    pelvis->patch = Piece("JLowerChest");
    uint32_t* first =
        static_cast<uint32_t*>(TsResAllocate(body->joints[kPelvisJoint], 8, TS_MEMORY_APPLICATION));
    // Each entry is written as one unsigned decimal: (1<<16)|0 is 65536, (3<<16)|2 is 196610, and
    // 0xFFFF0001 is 4294901761.
    first[0] = (1u << 16) | 0;
    first[1] = (3u << 16) | 2;
    pelvis->firstTies = first;
    pelvis->firstTieCount = 2;
    uint32_t* second =
        static_cast<uint32_t*>(TsResAllocate(body->joints[kPelvisJoint], 4, TS_MEMORY_APPLICATION));
    second[0] = 0xFFFF0001u;
    pelvis->secondTies = second;
    pelvis->secondTieCount = 1;

    const std::string path = PathOf("ties.txt");
    EXPECT_EQ(ExportBodyBones(body, path.c_str()), 0);
    // A patch entry is its name, the first tie count and ties, the second count and ties, then a
    // blank line. The knee has no ties, so it shows 0 and 0.
    EXPECT_EQ(TempDir::Read(path), NewBipedBoneText("JLowerChest\r\n2\r\n65536\r\n196610\r\n"
                                                    "1\r\n4294901761\r\n\r\n"
                                                    "JRightKnee\r\n0\r\n0\r\n\r\n"));
    // The patches are taken off the joints before the test ends.
    knee->patch = nullptr;
    pelvis->patch = nullptr;
}

TEST_F(BodyExportTest, TheModelFileHoldsThePiecesThenThePatches)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    const std::string path = PathOf("body.dat");
    // Nothing sliced: nothing to write, and no file.
    EXPECT_EQ(CountBodyExportModels(body), 0u);
    // With no pieces or patches the call returns 0 and creates no file at all.
    EXPECT_EQ(ExportBodyModel(body, path.c_str()), 0u);
    EXPECT_FALSE(std::filesystem::exists(path));

    // Head is attached before Lower Spine, yet the file lists Lower Spine first: pieces follow
    // bone order, and patches come after them.
    body->bones[kHead].piece = Piece("Head");
    body->bones[kLowerSpine].piece = Piece("Lower Spine");
    Joint(body, kHeadBaseJoint)->patch = Piece("JNeck");
    EXPECT_EQ(CountBodyExportModels(body), 3u);
    EXPECT_EQ(ExportBodyModel(body, path.c_str()), 3u);

    // Room for four models lets a stray fourth model show, while the load must return exactly 3.
    ts_model* read[4] = {};
    ASSERT_EQ(TsModelLoadMany(path.c_str(), read, 4), 3u);
    EXPECT_STREQ(read[0]->identifier, "Lower Spine");
    EXPECT_STREQ(read[1]->identifier, "Head");
    EXPECT_STREQ(read[2]->identifier, "JNeck");
    // read[3] stays nullptr, so only the loaded models are freed.
    for (ts_model* m : read)
        if (m != nullptr)
            TsModelFree(m);
    body->bones[kHead].piece = nullptr;
    body->bones[kLowerSpine].piece = nullptr;
    Joint(body, kHeadBaseJoint)->patch = nullptr;
}

TEST_F(BodyExportTest, FilesThatCannotBeWrittenKeepWhatWasThere)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    // Bone export reports failure as 1 for a null path, a null body, a missing directory, and a
    // path that is a directory.
    EXPECT_EQ(ExportBodyBones(body, nullptr), 1);
    EXPECT_EQ(ExportBodyBones(nullptr, PathOf("x.txt").c_str()), 1);
    EXPECT_EQ(ExportBodyBones(body, PathOf("no/such/x.txt").c_str()), 1);
    std::filesystem::create_directories(m_dir / "taken.txt");
    EXPECT_EQ(ExportBodyBones(body, PathOf("taken.txt").c_str()), 1);
    // The failed export leaves the directory in place.
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "taken.txt"));

    body->bones[kHead].piece = Piece("Head");
    // A piece without its arrays (as the registry leaves one it stripped) cannot be written: the
    // old file keeps both pieces.
    body->bones[kLowerSpine].piece = Piece("Lower Spine");
    // This first export of two whole pieces gives the bytes that the failed export below must
    // leave untouched.
    ASSERT_EQ(ExportBodyModel(body, PathOf("body.dat").c_str()), 2u);
    const std::string old = TempDir::Read(PathOf("body.dat"));
    ts_model* spine = body->bones[kLowerSpine].piece;
    ts_vertex* vertices = spine->vertices;
    ts_face* faces = spine->faces;
    // With its arrays and counts cleared, the spine cannot be written. The call then returns 1,
    // and body.dat still holds the earlier two-piece bytes.
    spine->vertices = nullptr;
    spine->faces = nullptr;
    spine->nvertices = spine->nfaces = 0;
    EXPECT_EQ(ExportBodyModel(body, PathOf("body.dat").c_str()), 1u);
    EXPECT_EQ(TempDir::Read(PathOf("body.dat")), old);
    // The arrays and the counts Piece gave (3 vertices, 1 face) are restored so the model is whole
    // again when it is freed.
    spine->vertices = vertices;
    spine->faces = faces;
    spine->nvertices = 3;
    spine->nfaces = 1;
    body->bones[kLowerSpine].piece = nullptr;

    // Model export reports these failures as 0 models written, unlike bone export's 1.
    EXPECT_EQ(ExportBodyModel(body, nullptr), 0u);
    EXPECT_EQ(ExportBodyModel(nullptr, PathOf("x.dat").c_str()), 0u);
    EXPECT_EQ(ExportBodyModel(body, PathOf("no/such/x.dat").c_str()), 0u);
    body->bones[kHead].piece = nullptr;
}

} // namespace
