// Skeleton files: a fitted body saved and read back (the layout is in SkeletonFileFormat.h).
//
// A file is read and checked whole before any body is built or changed: one that is short or
// long, of a kind the builder does not know, with a flags byte that has other bits or announces a
// handle the bone does not have, or holding a placement that is not a matrix or a number that is
// not finite, is refused and nothing happens. A handle the file leaves out keeps the builder's
// placement. Files are written through the engine's file layer, which puts a new file in place
// only when it was written whole.
#pragma once

#include "app/character/BipedTables.h"
#include "app/character/Body.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What a skeleton file holds, decoded and checked.
struct SkeletonFileContents
{
    uint32_t kind = kBodyKindBiped;
    struct Handles
    {
        bool hasStart = false;
        bool hasEnd = false;
        ts_transform start{};
        ts_transform end{};
    };
    Handles bones[kBipedBoneCount];
    ts_vector3 joints[kBipedJointCount] = {};
};

// The bytes of the body's file. Handles whose placement is of a kind that is not a matrix are
// written as the matrix of that placement.
std::vector<uint8_t> EncodeSkeleton(const Body* body);

// Decodes a whole file; false when it is refused (see above), contents then undefined.
bool DecodeSkeleton(const uint8_t* data, size_t size, SkeletonFileContents& contents);

// Reads and decodes the file (binary, through the engine's file layer); false when the name is
// null, the file does not open or is refused.
bool ReadSkeletonFile(const char* fileName, SkeletonFileContents& contents);

// Builds a body of the file's kind (CreateBody: it becomes the active body), places its handles
// and joints as the file says and takes the joint positions as every bone's rest positions. Null
// when CreateBody gives none (a body is still active, or the engine failed).
Body* BuildBodyFromSkeleton(const SkeletonFileContents& contents);

// Saves the body: 1 when the whole file was written and put in place; 0 when the name or the body
// is null, or the file cannot be written (the old file is kept).
int SaveBody(const char* fileName, Body* body);

// Reads the file and builds its body (BuildBodyFromSkeleton), which becomes the active body. Null
// when the name is null, the file does not open or is refused, or no body can be built; then
// nothing changed.
Body* LoadBody(const char* fileName);
