// Fuzz target of the skeleton file reader: the input is read as a skeleton file through the
// engine's file layer (the in-memory file system of fuzz_image_harness.h) and decoded. A file is
// either refused or decodes into contents the builder can place: a known kind, handles only where
// the biped has them, placements of a matrix kind and finite numbers throughout. Seeds:
// fuzz/corpus/skeleton (a new biped's file).
#include "fuzz_image_harness.h"

#include "app/character/SkeletonFile.h"

#include <cmath>
#include <cstdlib>

static void check(const SkeletonFileContents& c)
{
    if (c.kind != kBodyKindBiped)
        std::abort();
    for (uint32_t b = 0; b < kBipedBoneCount; b++) {
        const SkeletonFileContents::Handles& h = c.bones[b];
        if ((h.hasStart && kBipedBones[b].startLock == kBipedNoHandle) ||
            (h.hasEnd && kBipedBones[b].endLock == kBipedNoHandle))
            std::abort();
        for (const ts_transform* t : {&h.start, &h.end}) {
            if ((t == &h.start && !h.hasStart) || (t == &h.end && !h.hasEnd))
                continue;
            if (t->type != TS_TRANSFORM_MATRIX34 && t->type != TS_TRANSFORM_MATRIX34_LP)
                std::abort();
            for (const auto& row : t->t.mat.m)
                for (float v : row)
                    if (!std::isfinite(v))
                        std::abort();
        }
    }
    for (const ts_vector3& p : c.joints)
        for (float v : p.v)
            if (!std::isfinite(v))
                std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_image::Run(data, size, [data, size] {
        SkeletonFileContents contents;
        const bool read = ReadSkeletonFile("input.skl", contents);
        SkeletonFileContents direct;
        if (DecodeSkeleton(data, size, direct) != read)
            std::abort();
        if (read)
            check(contents);
    });
}
