// Skeleton files: the layout of a new biped's file read back independently, a skeleton stored
// earlier read as it was written, the round trip, and files that are cut, too long or damaged,
// which are refused with the active body left alone.
#include "CharacterFixture.h"

#include "app/character/SkeletonFile.h"
#include "app/character/SkeletonFileFormat.h"

#include "app/glue/ActorTransforms.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

class SkeletonFileTest : public CharacterTest
{
protected:
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        return m_dir.Write(name, std::string(bytes.begin(), bytes.end())).string();
    }

    static std::vector<uint8_t> ReadBytes(const std::string& path)
    {
        const std::string s = TempDir::Read(path);
        return std::vector<uint8_t>(s.begin(), s.end());
    }

    static uint32_t U32(const std::vector<uint8_t>& b, size_t at)
    {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    }

    static float F32(const std::vector<uint8_t>& b, size_t at)
    {
        const uint32_t bits = U32(b, at);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    static void PutF32(std::vector<uint8_t>& b, size_t at, float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; i++)
            b[at + i] = uint8_t(bits >> (8 * i));
    }

    // Where the joint positions start in a new biped's file.
    static constexpr size_t kJointsAt = 1836 - 21 * 12;

    TempDir m_dir;
};

// [SECTION] Layout

TEST_F(SkeletonFileTest, ANewBipedsFileHasTheDocumentedLayout)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    const std::string path = PathOf("new.skl");
    ASSERT_EQ(SaveBody(path.c_str(), body), 1);
    const std::vector<uint8_t> b = ReadBytes(path);
    ASSERT_EQ(b.size(), 1836u);

    // Read back without the codec: kind, then per bone its flags and placements.
    EXPECT_EQ(U32(b, 0), 0u);
    const uint8_t kFlags[20] = {2, 3, 3, 1, 3, 3, 1, 3, 3, 2, 3, 3, 1, 2, 3, 3, 1, 2, 1, 2};
    size_t at = 4;
    for (uint32_t bone = 0; bone < 20; bone++) {
        SCOPED_TRACE(kBipedBones[bone].name);
        ASSERT_EQ(b[at], kFlags[bone]);
        at += 1;
        const ts_actor* handles[2] = {body->bones[bone].startHandle, body->bones[bone].endHandle};
        for (int h = 0; h < 2; h++) {
            if (!(kFlags[bone] & (1 << h)))
                continue;
            EXPECT_EQ(b[at] | b[at + 1] << 8, TS_TRANSFORM_MATRIX34);
            EXPECT_EQ(b[at + 2] | b[at + 3] << 8, 0) << "the two bytes after the type are zero";
            for (int r = 0; r < 4; r++)
                for (int c = 0; c < 3; c++)
                    EXPECT_EQ(F32(b, at + 4 + 4 * (3 * r + c)), handles[h]->t.t.mat.m[r][c]);
            at += 52;
        }
    }
    ASSERT_EQ(at, kJointsAt);
    for (uint32_t j = 0; j < 21; j++) {
        EXPECT_EQ(F32(b, at), kBipedJoints[j].x);
        EXPECT_EQ(F32(b, at + 4), kBipedJoints[j].y);
        EXPECT_EQ(F32(b, at + 8), kBipedJoints[j].z);
        at += 12;
    }
}

TEST_F(SkeletonFileTest, ASkeletonStoredEarlierReadsAsItWasWritten)
{
    // The fuzz seed was written by a script of its own from the tables as they were before new
    // bipeds turned their limb handles to face their pieces: a stored skeleton whose handles face
    // and stand otherwise than a new biped's.
    const std::string seed = std::string(TRELLIK_SOURCE_DIR) + "/fuzz/corpus/skeleton/biped.skl";
    const std::vector<uint8_t> stored = ReadBytes(seed);
    ASSERT_EQ(stored.size(), 1836u);
    Body* loaded = LoadBody(seed.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(EncodeSkeleton(loaded), stored);
    EXPECT_EQ(loaded->bones[kHead].startHandle->t.t.mat.m[0][1], -1.0f) << "facing down";
    EXPECT_EQ(loaded->bones[kRightUpperLeg].endHandle->t.t.mat.m[3][0], 0.5f);
    ASSERT_EQ(DestroyBody(loaded), 1);

    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bones[kHead].startHandle->t.t.mat.m[0][1], 1.0f) << "facing up";
    EXPECT_EQ(EncodeSkeleton(body).size(), stored.size()) << "the same layout";
}

// [SECTION] Round trip

TEST_F(SkeletonFileTest, AFittedBodyComesBackAsItWasSaved)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    PoseBody(body, nullptr);
    // Fit it: a mirrored drag, a handle moved and turned about its locked axis.
    ts_transform knee = MoveTo(-2.5f, 3, 1);
    OnJointMoved(body->joints[kRightKneeJoint], &knee);
    ts_transform handle = body->bones[kHead].startHandle->t;
    TsMatrix34PreRotateX(&handle.t.mat, 5000);
    handle.t.mat.m[3][0] = 0.3f;
    ConstrainBoneHandle(body->bones[kHead].startHandle, &handle);

    std::vector<ts_vector3> joints;
    for (uint32_t j = 0; j < body->jointCount; j++)
        joints.push_back(JointAt(body, j));
    std::vector<ts_transform> handles;
    for (uint32_t b = 0; b < body->boneCount; b++)
        for (ts_actor* h : {body->bones[b].startHandle, body->bones[b].endHandle})
            if (h != nullptr)
                handles.push_back(h->t);

    const std::string path = PathOf("fitted.skl");
    ASSERT_EQ(SaveBody(path.c_str(), body), 1);
    ASSERT_EQ(DestroyBody(body), 1);

    Body* loaded = LoadBody(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(GetActiveBody(), loaded);
    for (uint32_t j = 0; j < loaded->jointCount; j++)
        EXPECT_EQ(Distance(JointAt(loaded, j), joints[j]), 0) << kBipedJoints[j].name;
    size_t next = 0;
    for (uint32_t b = 0; b < loaded->boneCount; b++) {
        const BodyBone& bone = loaded->bones[b];
        for (ts_actor* h : {bone.startHandle, bone.endHandle}) {
            if (h == nullptr)
                continue;
            EXPECT_EQ(h->t.type, handles[next].type);
            EXPECT_EQ(std::memcmp(&h->t.t.mat, &handles[next].t.mat, sizeof(ts_matrix34)), 0)
                << bone.name;
            next++;
        }
        // Rest positions are the loaded joint positions; the first draw works the bone out.
        for (uint32_t k = 0; k < bone.jointCount; k++)
            EXPECT_EQ(Distance(bone.restPositions[k], GetActorTranslation(bone.joints[k])), 0);
        EXPECT_EQ(bone.flags & kBoneDirty, kBoneDirty);
    }
    EXPECT_EQ(next, handles.size());
    EXPECT_EQ(EncodeSkeleton(loaded), ReadBytes(path));
}

TEST_F(SkeletonFileTest, APlacementOfAnotherKindIsSavedAsItsMatrix)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    ts_actor* handle = body->bones[kNeck].endHandle;
    handle->t.type = TS_TRANSFORM_TRANSLATION;
    handle->t.t.translate.t = V(0.4f, 0, 0);
    const std::vector<uint8_t> bytes = EncodeSkeleton(body);
    SkeletonFileContents contents;
    ASSERT_TRUE(DecodeSkeleton(bytes.data(), bytes.size(), contents));
    const ts_transform& read = contents.bones[kNeck].end;
    EXPECT_EQ(read.type, TS_TRANSFORM_MATRIX34);
    EXPECT_EQ(read.t.mat.m[0][0], 1);
    EXPECT_EQ(read.t.mat.m[3][0], 0.4f);
}

// [SECTION] Refused files

TEST_F(SkeletonFileTest, EveryCutAndALongerFileAreRefused)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    const std::vector<uint8_t> whole = EncodeSkeleton(body);
    SkeletonFileContents contents;
    ASSERT_TRUE(DecodeSkeleton(whole.data(), whole.size(), contents));
    for (size_t n = 0; n < whole.size(); n++)
        EXPECT_FALSE(DecodeSkeleton(whole.data(), n, contents)) << "cut at " << n;
    std::vector<uint8_t> longer = whole;
    longer.push_back(0);
    EXPECT_FALSE(DecodeSkeleton(longer.data(), longer.size(), contents));

    // Through a file: the active body stays as it was.
    for (size_t n : {size_t(0), size_t(3), size_t(4), size_t(1000), whole.size() - 1}) {
        const std::string path =
            WriteBytes("cut.skl", std::vector<uint8_t>(whole.begin(), whole.begin() + n));
        EXPECT_EQ(LoadBody(path.c_str()), nullptr) << n;
    }
    EXPECT_EQ(LoadBody(WriteBytes("long.skl", longer).c_str()), nullptr);
    // Far longer than any skeleton file.
    EXPECT_EQ(LoadBody(WriteBytes("huge.skl", std::vector<uint8_t>(100000, 0)).c_str()), nullptr);
    EXPECT_EQ(GetActiveBody(), body);
    EXPECT_VEC_NEAR(JointAt(body, kHeadTopJoint), 0, 10, 0, 0);
}

TEST_F(SkeletonFileTest, DamagedFilesAreRefused)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    const std::vector<uint8_t> whole = EncodeSkeleton(body);
    // Offsets in a new biped's file: bone 0 (flags 2) at 4 with its end handle at 5; bone 1 at 57.
    constexpr size_t kBone0Flags = 4;
    constexpr size_t kBone0End = 5;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
    };
    static float s_nan, s_inf;
    s_nan = nan;
    s_inf = inf;
    const Case kCases[] = {
        {"kind 1", [](std::vector<uint8_t>& b) { b[0] = 1; }},
        {"kind in a high byte", [](std::vector<uint8_t>& b) { b[3] = 0x80; }},
        {"flags with another bit", [](std::vector<uint8_t>& b) { b[kBone0Flags] = 2 | 4; }},
        {"a start handle the bone lacks",
         [](std::vector<uint8_t>& b) {
             // Right Pelvis has no start handle: announce one (and keep the length right).
             b[kBone0Flags] = 3;
             b.insert(b.begin() + kBone0End, b.begin() + kBone0End, b.begin() + kBone0End + 52);
         }},
        {"a handle's matrix not a number",
         [](std::vector<uint8_t>& b) { PutF32(b, kBone0End + 4 + 4, s_nan); }},
        {"a handle's translation infinite",
         [](std::vector<uint8_t>& b) { PutF32(b, kBone0End + 40, s_inf); }},
        {"a joint not a number", [](std::vector<uint8_t>& b) { PutF32(b, kJointsAt + 4, s_nan); }},
        {"the last joint infinite",
         [](std::vector<uint8_t>& b) { PutF32(b, b.size() - 4, -s_inf); }},
        {"a quaternion placement",
         [](std::vector<uint8_t>& b) { b[kBone0End] = TS_TRANSFORM_QUAT; }},
        {"an identity placement",
         [](std::vector<uint8_t>& b) { b[kBone0End] = TS_TRANSFORM_IDENTITY; }},
        {"an unknown placement type", [](std::vector<uint8_t>& b) { b[kBone0End] = 9; }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = whole;
        c.damage(bytes);
        SkeletonFileContents contents;
        EXPECT_FALSE(DecodeSkeleton(bytes.data(), bytes.size(), contents));
        EXPECT_EQ(LoadBody(WriteBytes("damaged.skl", bytes).c_str()), nullptr);
        EXPECT_EQ(GetActiveBody(), body);
    }

    // A handle the file leaves out keeps the builder's placement; a rotation-and-translation
    // placement is a matrix too.
    std::vector<uint8_t> bytes = whole;
    bytes[kBone0Flags] = 0;
    bytes.erase(bytes.begin() + kBone0End, bytes.begin() + kBone0End + 52);
    bytes[kBone0End + 1] = TS_TRANSFORM_MATRIX34_LP; // the next bone's start handle
    SkeletonFileContents contents;
    ASSERT_TRUE(DecodeSkeleton(bytes.data(), bytes.size(), contents));
    EXPECT_FALSE(contents.bones[kRightPelvis].hasEnd);
    EXPECT_EQ(contents.bones[kRightUpperLeg].start.type, TS_TRANSFORM_MATRIX34_LP);
    ASSERT_EQ(DestroyBody(body), 1);
    Body* loaded = LoadBody(WriteBytes("partial.skl", bytes).c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_VEC_NEAR(GetActorTranslation(loaded->bones[kRightPelvis].endHandle), 0.8f, 0, 0, 0);
}

TEST_F(SkeletonFileTest, NamesThatAreMissingOrCannotBeWrittenFail)
{
    Body* body = NewBiped();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(SaveBody(nullptr, body), 0);
    EXPECT_EQ(SaveBody(PathOf("x.skl").c_str(), nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x.skl"));
    EXPECT_EQ(SaveBody(PathOf("no/such/folder/x.skl").c_str(), body), 0);
    // The place of the file is taken by a folder: the save fails and the folder stays.
    std::filesystem::create_directories(m_dir / "taken.skl");
    EXPECT_EQ(SaveBody(PathOf("taken.skl").c_str(), body), 0);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "taken.skl"));

    EXPECT_EQ(LoadBody(nullptr), nullptr);
    EXPECT_EQ(LoadBody(PathOf("none.skl").c_str()), nullptr);
    EXPECT_EQ(GetActiveBody(), body);
    // A good file while a body is active builds nothing: the old body must go first.
    const std::string good = PathOf("good.skl");
    ASSERT_EQ(SaveBody(good.c_str(), body), 1);
    EXPECT_EQ(LoadBody(good.c_str()), nullptr);
    EXPECT_EQ(GetActiveBody(), body);
}

} // namespace
