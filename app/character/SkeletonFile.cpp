// Skeleton files: an explicit little-endian codec of the layout in SkeletonFileFormat.h, read
// through one bounded cursor so that no count or length is trusted.
#include "app/character/SkeletonFile.h"

#include "app/character/BodyInternal.h"
#include "app/character/SkeletonFileFormat.h"

#include <cmath>
#include <cstring>

namespace {

// [SECTION] Writing

void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    // The lowest byte goes first: 0x01020304 is written as 04 03 02 01, which is the order get_u32
    // puts back together.
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

void put_f32(std::vector<uint8_t>& out, float f)
{
    uint32_t bits;
    // The float's bits are copied, not converted, so get_f32 reads back exactly the same value.
    std::memcpy(&bits, &f, sizeof bits);
    put_u32(out, bits);
}

void put_transform(std::vector<uint8_t>& out, const ts_transform& t)
{
    ts_transform written = t;
    // The reader's get_transform accepts only the two matrix kinds, so any other kind of placement
    // is saved as its matrix. Without this step, a file saved from such a handle could not be
    // loaded again.
    if (written.type != TS_TRANSFORM_MATRIX34 && written.type != TS_TRANSFORM_MATRIX34_LP) {
        ts_matrix34 m;
        TsMatrix34Identity(&m);
        TsTransformToMatrix34(&m, &t);
        written = ts_transform{};
        written.type = TS_TRANSFORM_MATRIX34;
        written.t.mat = m;
    }
    uint8_t record[kSkeletonTransformSize];
    // Every placement takes exactly kSkeletonTransformSize bytes, the same number that
    // get_transform takes when it reads one.
    TsTransformEncode(record, sizeof record, &written);
    out.insert(out.end(), record, record + sizeof record);
}

// [SECTION] Reading

struct ByteCursor
{
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool failed;
};

const uint8_t* take(ByteCursor& c, size_t n)
{
    // Subtracting instead of adding cannot overflow, because pos never passes size. For example,
    // with size 10, pos 8 and n 4, only 2 bytes are left, so the take fails. Once a take fails,
    // every later take fails too, so a run of reads needs only one check at the end.
    if (c.failed || c.size - c.pos < n) {
        c.failed = true;
        return nullptr;
    }
    const uint8_t* p = c.data + c.pos;
    c.pos += n;
    return p;
}

uint32_t get_u32(ByteCursor& c)
{
    const uint8_t* p = take(c, 4);
    // A short read gives 0, which is also a valid value, so callers must check c.failed.
    if (p == nullptr)
        return 0;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float get_f32(ByteCursor& c)
{
    const uint32_t bits = get_u32(c);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A handle's placement: a known matrix kind holding finite numbers.
bool get_transform(ByteCursor& c, ts_transform& t)
{
    const uint8_t* p = take(c, kSkeletonTransformSize);
    if (p == nullptr || TsTransformDecode(&t, p, kSkeletonTransformSize) != 0)
        return false;
    if (t.type != TS_TRANSFORM_MATRIX34 && t.type != TS_TRANSFORM_MATRIX34_LP)
        return false;
    for (const auto& row : t.t.mat.m)
        for (float v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

} // namespace

std::vector<uint8_t> EncodeSkeleton(const Body* body)
{
    std::vector<uint8_t> out;
    // The kind comes first, as a 32-bit word; then each bone in order writes one flags byte
    // followed by its start and end placements, if it has them; then each joint writes three
    // floats.
    put_u32(out, body->kind);
    for (uint32_t b = 0; b < body->boneCount; b++) {
        const BodyBone& bone = body->bones[b];
        uint8_t flags = 0;
        if (bone.startHandle != nullptr)
            flags |= kSkeletonHasStartHandle;
        if (bone.endHandle != nullptr)
            flags |= kSkeletonHasEndHandle;
        out.push_back(flags);
        if (bone.startHandle != nullptr)
            put_transform(out, bone.startHandle->t);
        if (bone.endHandle != nullptr)
            put_transform(out, bone.endHandle->t);
    }
    for (uint32_t j = 0; j < body->jointCount; j++) {
        const ts_vector3 p = GetActorTranslation(body->joints[j]);
        for (float v : p.v)
            put_f32(out, v);
    }
    return out;
}

bool DecodeSkeleton(const uint8_t* data, size_t size, SkeletonFileContents& contents)
{
    if (data == nullptr && size != 0)
        return false;
    ByteCursor c = {data, size, 0, false};
    contents.kind = get_u32(c);
    // Only the biped kind is accepted. The number of bones and joints read comes from the biped
    // tables, not from the file.
    if (c.failed || contents.kind != kBodyKindBiped)
        return false;
    for (uint32_t b = 0; b < kBipedBoneCount; b++) {
        const BipedBoneSpec& spec = kBipedBones[b];
        SkeletonFileContents::Handles& handles = contents.bones[b];
        const uint8_t* flags = take(c, kSkeletonFlagsSize);
        // A flags byte with any bit outside kSkeletonFlagsMask is refused.
        if (flags == nullptr || (*flags & ~kSkeletonFlagsMask) != 0)
            return false;
        handles.hasStart = (*flags & kSkeletonHasStartHandle) != 0;
        handles.hasEnd = (*flags & kSkeletonHasEndHandle) != 0;
        // A handle is refused when the file announces it for a bone whose spec marks that end
        // kBipedNoHandle.
        if ((handles.hasStart && spec.startLock == kBipedNoHandle) ||
            (handles.hasEnd && spec.endLock == kBipedNoHandle))
            return false;
        if (handles.hasStart && !get_transform(c, handles.start))
            return false;
        if (handles.hasEnd && !get_transform(c, handles.end))
            return false;
    }
    for (uint32_t j = 0; j < kBipedJointCount; j++)
        for (float& v : contents.joints[j].v) {
            v = get_f32(c);
            if (c.failed || !std::isfinite(v))
                return false;
        }
    // A file with bytes left over after the last joint is refused as well, so both short and long
    // files fail.
    return c.pos == c.size;
}

bool ReadSkeletonFile(const char* fileName, SkeletonFileContents& contents)
{
    if (fileName == nullptr)
        return false;
    ts_file* file = TsFileOpenRead(fileName, 0, nullptr, nullptr);
    if (file == nullptr)
        return false;
    // One byte more than the longest file, so that a longer one shows.
    std::vector<uint8_t> bytes(kSkeletonMaxFileSize + 1);
    size_t size = 0;
    // One read may return fewer bytes than asked for, so the loop keeps reading until the buffer
    // is full or a read returns 0.
    while (size < bytes.size()) {
        const size_t n = TsFileRead(bytes.data() + size, 1, bytes.size() - size, file);
        if (n == 0)
            break;
        size += n;
    }
    // The file is closed before decoding, on every path after it was opened.
    TsFileClose(file);
    return DecodeSkeleton(bytes.data(), size, contents);
}

Body* BuildBodyFromSkeleton(const SkeletonFileContents& contents)
{
    Body* body = CreateBody(contents.kind);
    if (body == nullptr)
        return nullptr;
    // Both limits are kept, so neither the body's arrays nor the file's arrays are overrun.
    for (uint32_t b = 0; b < body->boneCount && b < kBipedBoneCount; b++) {
        BodyBone& bone = body->bones[b];
        const SkeletonFileContents::Handles& handles = contents.bones[b];
        if (handles.hasStart && bone.startHandle != nullptr)
            bone.startHandle->t = handles.start;
        if (handles.hasEnd && bone.endHandle != nullptr)
            bone.endHandle->t = handles.end;
    }
    for (uint32_t j = 0; j < body->jointCount && j < kBipedJointCount; j++)
        SetActorTranslation(body->joints[j], contents.joints[j]);
    // The rest positions are taken only after every joint has been placed, so each bone's rest
    // positions match the file rather than the builder's defaults.
    for (uint32_t b = 0; b < body->boneCount; b++) {
        BodyBone& bone = body->bones[b];
        for (uint32_t j = 0; j < bone.jointCount; j++)
            bone.restPositions[j] = GetActorTranslation(bone.joints[j]);
    }
    return body;
}

int SaveBody(const char* fileName, Body* body)
{
    if (fileName == nullptr || body == nullptr)
        return 0;
    const std::vector<uint8_t> bytes = EncodeSkeleton(body);
    ts_file* file = TsFileOpenWrite(fileName, TS_FS_MODE_BINARY);
    if (file == nullptr)
        return 0;
    const bool written = TsFileWrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even when the write came up short. The result is 1 only when the whole
    // write succeeded and the checked close reports success.
    const bool saved = TsFileCloseChecked(file) != 0;
    return written && saved ? 1 : 0;
}

Body* LoadBody(const char* fileName)
{
    SkeletonFileContents contents;
    // The file is read and checked in full before CreateBody runs, so a refused file leaves no new
    // active body behind.
    if (!ReadSkeletonFile(fileName, contents))
        return nullptr;
    return BuildBodyFromSkeleton(contents);
}
