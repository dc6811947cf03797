// A humanoid made of boxes, for slicing: a torso, a head with its neck, two arms held out along X,
// two legs and two feet pointing along +Z, round a biped in the T pose (TPose below). Each box
// side is a grid of n x n squares of two triangles, so the face count grows with n (96 n^2). The
// boxes are separate (no shared vertices), as a modeller's primitives often are.
#pragma once

#include "app/character/BipedTables.h"
#include "app/character/Body.h"
#include "app/character/BodyInternal.h"

#include "app/glue/ActorTransforms.h"
#include "tessera.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace humanoid {

struct Box
{
    float x0, y0, z0, x1, y1, z1;
};

inline const Box kBoxes[] = {
    {-0.9f, 4.6f, -0.5f, 0.9f, 8.6f, 0.5f},  // torso
    {-0.4f, 8.6f, -0.4f, 0.4f, 10.2f, 0.4f}, // neck and head
    {0.4f, 7.6f, -0.4f, 7.2f, 8.4f, 0.4f},   // left arm
    {-7.2f, 7.6f, -0.4f, -0.4f, 8.4f, 0.4f}, // right arm
    {0.2f, 0.6f, -0.5f, 1.6f, 5.0f, 0.5f},   // left leg
    {-1.6f, 0.6f, -0.5f, -0.2f, 5.0f, 0.5f}, // right leg
    {0.6f, 0.4f, -0.3f, 1.4f, 0.9f, 1.3f},   // left foot
    {-1.4f, 0.4f, -0.3f, -0.6f, 0.9f, 1.3f}, // right foot
};

// A new registered model "HUMANOID" of the boxes, each side cut into n x n squares.
inline ts_model* Make(int n)
{
    std::vector<ts_vector3> points;
    std::vector<uint16_t> corners;
    for (const Box& b : kBoxes) {
        const float lo[3] = {b.x0, b.y0, b.z0};
        const float hi[3] = {b.x1, b.y1, b.z1};
        // Each side: the fixed axis, its value, and the two axes it spans (ordered so that the
        // faces point out).
        for (int axis = 0; axis < 3; axis++)
            for (int side = 0; side < 2; side++) {
                const int u = (axis + (side ? 1 : 2)) % 3;
                const int v = (axis + (side ? 2 : 1)) % 3;
                const uint16_t base = uint16_t(points.size());
                for (int j = 0; j <= n; j++)
                    for (int i = 0; i <= n; i++) {
                        ts_vector3 p;
                        p.v[axis] = side ? hi[axis] : lo[axis];
                        p.v[u] = lo[u] + (hi[u] - lo[u]) * float(i) / float(n);
                        p.v[v] = lo[v] + (hi[v] - lo[v]) * float(j) / float(n);
                        points.push_back(p);
                    }
                for (int j = 0; j < n; j++)
                    for (int i = 0; i < n; i++) {
                        const uint16_t a = uint16_t(base + j * (n + 1) + i);
                        const uint16_t c = uint16_t(a + n + 1);
                        const uint16_t quad[6] = {a, uint16_t(a + 1), uint16_t(c + 1),
                                                  a, uint16_t(c + 1), c};
                        corners.insert(corners.end(), quad, quad + 6);
                    }
            }
    }
    ts_model* m = TsModelAllocate("HUMANOID", int32_t(points.size()), int32_t(corners.size() / 3));
    m->flags = TS_MODF_UPDATEABLE;
    for (size_t i = 0; i < points.size(); i++)
        m->vertices[i].p = points[i];
    for (size_t f = 0; f < corners.size() / 3; f++)
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = corners[3 * f + k];
    TsModelAdd(m);
    return m;
}

// The joint positions of the T pose the boxes are made round.
inline const ts_vector3 kTPose[kBipedJointCount] = {
    {{0, 5, 0}}, {{-1, 5, 0}}, {{1, 5, 0}},  {{-1, 3, 0}}, {{-1, 1, 0}}, {{1, 3, 0}},  {{1, 1, 0}},
    {{0, 6, 0}}, {{0, 8, 0}},  {{-2, 8, 0}}, {{-4, 8, 0}}, {{-6, 8, 0}}, {{2, 8, 0}},  {{4, 8, 0}},
    {{6, 8, 0}}, {{0, 9, 0}},  {{0, 10, 0}}, {{-7, 8, 0}}, {{7, 8, 0}},  {{-1, 1, 1}}, {{1, 1, 1}},
};

// Sets the handles so that every piece lies between its bone's handles and every patch between
// the handles that meet at its joint: the limbs', neck's, head's and collars' start handles face
// along the bone and their end handles back (start 0.2 from the start joint, end 0.2 short of the
// end joint, as the joints stand); the spine's and pelvis's keep the builder's.
inline void FitHandles(Body* body)
{
    for (uint32_t b = 0; b < kBipedBoneCount; b++) {
        BodyBone& bone = body->bones[b];
        bone.flags |= kBoneDirty;
        if (b == kLowerSpine || b == kUpperSpine || b == kRightPelvis || b == kLeftPelvis)
            continue;
        const ts_vector3 s = GetActorTranslation(bone.joints[0]);
        const ts_vector3 e = GetActorTranslation(bone.joints[1]);
        const float dx = e.v[0] - s.v[0], dy = e.v[1] - s.v[1], dz = e.v[2] - s.v[2];
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (bone.startHandle != nullptr) {
            SetAxisRotationMatrix(&bone.startHandle->t.t.mat, int32_t(bone.axisCode));
            bone.startHandle->t.t.mat.m[3][0] = 0.2f;
        }
        if (bone.endHandle != nullptr) {
            SetAxisRotationMatrix(&bone.endHandle->t.t.mat,
                                  GetOppositeAxisDirection(int32_t(bone.axisCode)));
            bone.endHandle->t.t.mat.m[3][0] = length - 0.2f;
        }
    }
}

// Puts the body in the T pose the boxes are made round, its handles fitted (FitHandles).
inline void TPose(Body* body)
{
    for (uint32_t j = 0; j < kBipedJointCount; j++)
        SetActorTranslation(body->joints[j], kTPose[j]);
    FitHandles(body);
}

} // namespace humanoid
