// ActorPlacement: world placements of actors as angles and a location, and back.
#include "app/tools/ActorPlacement.h"

#include <cmath>

namespace {

constexpr int kTranslationRow = 3;

ts_scalar RowLength(const ts_matrix34& m, int row)
{
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] +
                     m.m[row][2] * m.m[row][2]);
}

// The linear part's rows made unit length; a row of length 0 is left as it is.
void NormaliseRows(ts_matrix34* m)
{
    for (int row = 0; row < 3; row++) {
        const ts_scalar length = RowLength(*m, row);
        if (length > 0)
            for (int col = 0; col < 3; col++)
                m->m[row][col] /= length;
    }
}

bool IsIdentityLinear(const ts_matrix34& m)
{
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++)
            if (m.m[row][col] != (row == col ? 1.0f : 0.0f))
                return false;
    return true;
}

bool IsZeroTranslation(const ts_matrix34& m)
{
    return m.m[kTranslationRow][0] == 0 && m.m[kTranslationRow][1] == 0 &&
           m.m[kTranslationRow][2] == 0;
}

// The matrix from the space the actor's transform places it in (its parent's) to world's space.
void ParentToWorld(ts_matrix34* m, ts_actor* actor, ts_actor* world)
{
    if (actor->parent != nullptr) {
        TsActorToActorMatrix34(m, actor->parent, world);
        return;
    }
    // A root is placed in the common space of all trees, which world's own chain leads to (and
    // without a world the page works in that space).
    if (world == nullptr) {
        TsMatrix34Identity(m);
        return;
    }
    ts_matrix34 worldToCommon;
    TsActorToActorMatrix34(&worldToCommon, world, nullptr);
    if (TsMatrix34Inverse(m, &worldToCommon) == 0)
        TsMatrix34Identity(m);
}

void StorePlacement(ts_transform* xform, const ts_matrix34& m)
{
    if (xform->type == TS_TRANSFORM_IDENTITY || xform->type == TS_TRANSFORM_TRANSLATION) {
        if (!IsIdentityLinear(m)) {
            xform->type = TS_TRANSFORM_MATRIX34;
        } else if (xform->type == TS_TRANSFORM_IDENTITY && !IsZeroTranslation(m)) {
            xform->type = TS_TRANSFORM_TRANSLATION;
        }
    }
    TsMatrix34ToTransform(xform, &m);
}

} // namespace

ActorPlacement ReadActorPlacement(ts_actor* actor, ts_actor* world)
{
    ActorPlacement placement;
    if (actor == nullptr)
        return placement;
    ts_matrix34 m;
    TsActorToActorMatrix34(&m, actor, world);
    for (int i = 0; i < 3; i++)
        placement.location.v[i] = m.m[kTranslationRow][i];
    NormaliseRows(&m);
    ts_euler euler = {};
    euler.order = TS_EULER_XYZ_S;
    TsMatrix34ToEuler(&euler, &m);
    placement.angles[0] = euler.a;
    placement.angles[1] = euler.b;
    placement.angles[2] = euler.c;
    return placement;
}

bool WriteActorPlacement(ts_actor* actor, ts_actor* world, const ActorPlacement& placement)
{
    if (actor == nullptr)
        return false;
    ts_matrix34 parentToWorld, worldToParent;
    ParentToWorld(&parentToWorld, actor, world);
    if (TsMatrix34Inverse(&worldToParent, &parentToWorld) == 0)
        return false;

    ts_matrix34 local;
    TsMatrix34Identity(&local);
    TsTransformToMatrix34(&local, &actor->t);
    ts_scalar scale[3];
    for (int row = 0; row < 3; row++)
        scale[row] = RowLength(local, row);

    // The orientation wanted in world's space, seen from the parent, rows unit length again (a
    // scaled parent scales them), then the actor's own scale.
    ts_euler euler = {};
    euler.a = placement.angles[0];
    euler.b = placement.angles[1];
    euler.c = placement.angles[2];
    euler.order = TS_EULER_XYZ_S;
    ts_matrix34 worldRotation;
    TsEulerToMatrix34(&worldRotation, &euler);
    for (int col = 0; col < 3; col++)
        worldRotation.m[kTranslationRow][col] = 0;
    ts_matrix34 inverseLinear = worldToParent;
    for (int col = 0; col < 3; col++)
        inverseLinear.m[kTranslationRow][col] = 0;
    ts_matrix34 written;
    TsMatrix34Mul(&written, &worldRotation, &inverseLinear);
    NormaliseRows(&written);
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++)
            written.m[row][col] *= scale[row];

    ts_vector3 origin;
    TsMatrix34ApplyP(&origin, &placement.location, &worldToParent);
    for (int col = 0; col < 3; col++)
        written.m[kTranslationRow][col] = origin.v[col];

    StorePlacement(&actor->t, written);
    return true;
}
