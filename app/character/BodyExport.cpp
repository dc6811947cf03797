// The body's export: its models in one file and the bone text.
#include "app/character/BodyExport.h"

#include "app/character/BipedTables.h"
#include "app/character/BodyInternal.h"
#include "platform/AtomicFileGroup.h"

#include <vector>

namespace {

// The bones of the game's biped: its name, the body bone it takes its position from (and its
// model, unless the entry's model line is "NULL").
struct GameBone
{
    // Written as the bone's line in the bone text file, in the fixed order of this table.
    const char* name;
    // Indexes the body's bones: the bone's first joint gives the position lines, and its name
    // gives the model line.
    BipedBone bone;
    // When false, the entry gets "NULL" and an empty line in place of the bone's name.
    bool hasModel;
};

// Every entry reads body->bones[entry.bone] directly, which is why ExportBodyBones refuses a body
// with fewer than kBipedBoneCount bones.
constexpr GameBone kGameBones[] = {
    {"Bip01 Spine", kLowerSpine, true},     {"Bip01 Spine1", kUpperSpine, true},
    {"Bip01 Neck", kNeck, false},           {"Bip01 Head", kHead, true},
    {"Bip01 L Arm", kLeftCollar, false},    {"Bip01 L Arm1", kLeftUpperArm, true},
    {"Bip01 L Arm2", kLeftLowerArm, true},  {"Bip01 L Hand", kLeftHand, true},
    {"Bip01 R Arm", kRightCollar, false},   {"Bip01 R Arm1", kRightUpperArm, true},
    {"Bip01 R Arm2", kRightLowerArm, true}, {"Bip01 R Hand", kRightHand, true},
    {"Bip01 L Leg", kLeftUpperLeg, true},   {"Bip01 L Leg1", kLeftLowerLeg, true},
    {"Bip01 L Foot", kLeftFoot, true},      {"Bip01 R Leg", kRightUpperLeg, true},
    {"Bip01 R Leg1", kRightLowerLeg, true}, {"Bip01 R Foot", kRightFoot, true},
};

// The fixed head of the file, up to the first bone entry.
constexpr const char* kHeadLines[] = {
    "BIPED1", "DEFBIP1",      "",       "START OF BONES", "",      "Bip01", "NULL",
    "",       "Bip01 Pelvis", "Pelvis", "0,0,0",          "0,0,0", "",
};
constexpr const char* kNullModel = "NULL";
constexpr const char* kEndOfBones = "END OF BONES";
constexpr const char* kStartOfJoints = "START OF JOINTS";
constexpr const char* kEndOfJoints = "END OF JOINTS";

// Writes the count, then one tie per line; with null ties only the count line is written.
void write_ties(ts_file* file, uint16_t count, const uint32_t* ties)
{
    TsFilePrintf(file, "%i\n", int(count));
    for (uint16_t i = 0; i < count && ties != nullptr; i++)
        TsFilePrintf(file, "%u\n", unsigned(ties[i]));
}

} // namespace

// Counts in the same way ExportBodyModel collects its list. For example, 15 bones with pieces and
// 4 joints with patches give 19.
uint32_t CountBodyExportModels(const Body* body)
{
    uint32_t count = 0;
    if (body == nullptr)
        return 0;
    for (uint32_t b = 0; b < body->boneCount; b++)
        if (body->bones[b].piece != nullptr)
            count++;
    for (uint32_t j = 0; j < body->jointCount; j++) {
        const BodyJoint* joint = GetBodyJoint(body->joints[j]);
        if (joint != nullptr && joint->patch != nullptr)
            count++;
    }
    return count;
}

uint32_t ExportBodyModel(Body* body, const char* fileName)
{
    if (body == nullptr || fileName == nullptr)
        return 0;
    // The pieces come first in bone order, then the patches in joint order. The bone text lists
    // the patches in that same joint order.
    std::vector<ts_model*> models;
    for (uint32_t b = 0; b < body->boneCount; b++)
        if (body->bones[b].piece != nullptr)
            models.push_back(body->bones[b].piece);
    for (uint32_t j = 0; j < body->jointCount; j++) {
        const BodyJoint* joint = GetBodyJoint(body->joints[j]);
        if (joint != nullptr && joint->patch != nullptr)
            models.push_back(joint->patch);
    }
    // An empty list would make the engine save every registered model.
    if (models.empty() || models.size() > 0xFFFF)
        return 0;
    // A piece the engine cannot write (one whose arrays the registry let go) leaves the old file,
    // rather than one with a piece less.
    platform::AtomicFileGroup group;
    // The size check above keeps the uint16_t cast exact.
    const uint32_t written = TsModelSaveMany(fileName, models.data(), uint16_t(models.size()));
    // A short write returns its partial count without committing the group.
    if (written != models.size())
        return written;
    // A failed commit turns a full count into 0.
    return group.Commit() ? written : 0;
}

int ExportBodyBones(Body* body, const char* fileName)
{
    // Only a biped carries the fixed bone layout that kGameBones indexes.
    if (body == nullptr || fileName == nullptr || body->kind != kBodyKindBiped ||
        body->boneCount < kBipedBoneCount)
        return 1;
    ts_file* file = TsFileOpenWrite(fileName, TS_FS_MODE_TEXT);
    if (file == nullptr)
        return 1;
    // The head also writes the pelvis entry, with zero positions, ahead of the table's bones.
    for (const char* line : kHeadLines)
        TsFilePutLine(line, file);
    for (const GameBone& entry : kGameBones) {
        const BodyBone& bone = body->bones[entry.bone];
        // The bone's starting joint. Its translation fills both position lines below.
        const ts_vector3 p = GetActorTranslation(bone.joints[0]);
        TsFilePutLine(entry.name, file);
        if (entry.hasModel) {
            TsFilePutLine(bone.name.c_str(), file);
        } else {
            TsFilePutLine(kNullModel, file);
            TsFilePutLine("", file);
        }
        TsFilePrintf(file, "%.6f,%.6f,%.6f\n", double(p.v[0]), double(p.v[1]), double(p.v[2]));
        // The same start position is written twice; the extra newline leaves a blank line between
        // entries.
        TsFilePrintf(file, "%.6f,%.6f,%.6f\n\n", double(p.v[0]), double(p.v[1]), double(p.v[2]));
    }
    TsFilePutLine(kEndOfBones, file);
    TsFilePutLine("", file);
    TsFilePutLine(kStartOfJoints, file);
    TsFilePutLine(kStartOfJoints, file);
    // Joints without a patch are skipped, so only patched joints appear, matching the patches in
    // the model file.
    for (uint32_t j = 0; j < body->jointCount; j++) {
        const BodyJoint* joint = GetBodyJoint(body->joints[j]);
        if (joint == nullptr || joint->patch == nullptr)
            continue;
        // A patch with no identifier gets an empty name line.
        const char* name = joint->patch->identifier != nullptr ? joint->patch->identifier : "";
        TsFilePrintf(file, "%s\n", name);
        write_ties(file, joint->firstTieCount, joint->firstTies);
        write_ties(file, joint->secondTieCount, joint->secondTies);
        TsFilePutLine("", file);
    }
    TsFilePutLine(kEndOfJoints, file);
    // Close errors count as well, so 0 only when the checked close succeeds.
    return TsFileCloseChecked(file) != 0 ? 0 : 1;
}
