// Axis matrices and constrained actor transforms.
#include "app/glue/ActorTransforms.h"

#include "app/glue/ActorControlRecord.h"

// [SECTION] Axis matrices

static void set_diagonal(ts_matrix34* m, ts_scalar x, ts_scalar y, ts_scalar z)
{
    // A null matrix is a caller error: the assertion reports it and the matrix is left unwritten.
    TS_UASSERT("NULL pointer to a matrix" && m != nullptr);
    if (m != nullptr)
        TsMatrix34Scale(m, x, y, z);
}

void SetMirrorXMatrix(ts_matrix34* m)
{
    set_diagonal(m, -1, 1, 1);
}

void SetMirrorYMatrix(ts_matrix34* m)
{
    set_diagonal(m, 1, -1, 1);
}

void SetMirrorZMatrix(ts_matrix34* m)
{
    set_diagonal(m, 1, 1, -1);
}

int32_t GetOppositeAxisDirection(int32_t code)
{
    if (code < kAxisPlusX || code > kAxisMinusZ)
        return kAxisNone;
    // Codes 0 to 2 are the plus axes and 3 to 5 the minus axes in the same order, so adding or
    // subtracting 3 flips the sign: 1 (+Y) gives 4 (-Y), and 5 (-Z) gives 2 (+Z).
    return code < kAxisMinusX ? code + 3 : code - 3;
}

void SetAxisDirectionVector(ts_vector3* v, int32_t code)
{
    TS_UASSERT("NULL pointer to a vector" && v != nullptr);
    if (v == nullptr)
        return;
    *v = ts_vector3{{1, 0, 0}};
    // The +X default is written before the range check, so an out-of-range code still leaves a
    // defined vector.
    if (code < kAxisPlusX || code > kAxisMinusZ)
        return;
    *v = ts_vector3{{0, 0, 0}};
    // code % 3 picks the component and the half of the range picks the sign: 4 gives component 1
    // and -1, so (0, -1, 0).
    v->v[code % 3] = code < kAxisMinusX ? 1.0f : -1.0f;
}

void SetAxisRotationMatrix(ts_matrix34* m, int32_t code)
{
    TS_UASSERT("NULL pointer to a matrix" && m != nullptr);
    if (m == nullptr || code < kAxisPlusX || code > kAxisMinusZ)
        return;
    // The table is indexed by the code itself, so the range check above must come first.
    static const ts_scalar kRows[6][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
    };
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            m->m[r][c] = kRows[code][r][c];
    // Row 3 is the translation; zeroing it leaves a pure rotation.
    for (int c = 0; c < 3; c++)
        m->m[3][c] = 0;
}

// [SECTION] Constraints

void ConstrainActorTransform(ts_actor* actor, uint32_t flags, ts_transform* transform)
{
    TS_UASSERT("NULL pointer to an actor or transform" && actor != nullptr && transform != nullptr);
    // A null actor or an actor of another type has no record, so its transform passes through
    // unchanged.
    const ActorControlRecord* record = GetActorControlRecord(actor);
    if (record == nullptr || transform == nullptr)
        return;
    ts_matrix34 m;
    TsTransformToMatrix34(&m, transform);
    bool changed = false;

    if (flags & kTransformLockTranslation) {
        ts_matrix34 current;
        // A locked component is copied from the actor's current translation, so a drag along that
        // axis leaves the actor where it is.
        TsTransformToMatrix34(&current, &actor->t);
        const uint32_t locks[3] = {kActorLockTranslateX, kActorLockTranslateY,
                                   kActorLockTranslateZ};
        for (int k = 0; k < 3; k++)
            if (record->locks & locks[k]) {
                m.m[3][k] = current.m[3][k];
                changed = true;
            }
    }

    if ((flags & kTransformLockRotation) &&
        (record->locks & (kActorRotateXOnly | kActorRotateYOnly | kActorRotateZOnly))) {
        // The translation is saved here and written back after the axis rotation, so only the 3x3
        // part changes.
        const ts_vector3 translation = {{m.m[3][0], m.m[3][1], m.m[3][2]}};
        ts_euler e = {};
        e.order = TS_EULER_XYZ_S;
        TsMatrix34ToEuler(&e, &m);
        // Only the Euler angle about the locked axis is kept and the other two are dropped. When
        // more than one lock bit is set, X wins over Y, and Y over Z.
        if (record->locks & kActorRotateXOnly)
            TsMatrix34RotateX(&m, e.a);
        else if (record->locks & kActorRotateYOnly)
            TsMatrix34RotateY(&m, e.b);
        else
            TsMatrix34RotateZ(&m, e.c);
        for (int k = 0; k < 3; k++)
            m.m[3][k] = translation.v[k];
        changed = true;
    }

    // The transform is rebuilt only when a lock applied, so an unconstrained transform keeps its
    // kind.
    if (changed)
        TsMatrix34ToTransform(transform, &m);
}

// [SECTION] Applying

// Whether a placement of the kind is a rotation and translation only.
static bool rigid_kind(uint16_t type)
{
    return type != TS_TRANSFORM_MATRIX34 && type < TS_TRANSFORM_MAX;
}

uint8_t ApplyActorTransform(ts_actor* actor, uint32_t flags, const ts_transform* transform)
{
    TS_UASSERT("NULL pointer to an actor or transform" && actor != nullptr && transform != nullptr);
    if (actor == nullptr || transform == nullptr)
        return 0;
    // Without one of the three operation bits, nothing changes and 0 is returned.
    if (!(flags & (kTransformSet | kTransformPre | kTransformPost)))
        return 0;
    ActorControlRecord* record = GetActorControlRecord(actor);
    const bool routed = record != nullptr && (record->flags & kActorChangeThroughCallback);
    TS_UASSERT("An actor record that routes changes needs its change callback" &&
               (!routed || record->change != nullptr));
    // This repeats the assertion so that a build without assertions returns 0 instead of calling a
    // null callback.
    if (routed && record->change == nullptr)
        return 0;

    // Constraints work on this copy, which keeps the caller's transform unchanged.
    ts_transform given = *transform;
    if (record != nullptr)
        ConstrainActorTransform(actor, flags, &given);

    ts_transform result;
    if (flags & kTransformSet) {
        // Taking the centre off and putting it back leave a set placement as given.
        result = given;
    } else {
        ts_matrix34 m;
        TsTransformToMatrix34(&m, &actor->t);
        ts_vector3 centre = {{0, 0, 0}};
        // The centre is the midpoint of the model's bounds, taken to world space by the current
        // placement. For example, bounds (0,0,0) to (2,4,6) give the local point (1,2,3).
        if ((flags & kTransformAboutCentre) && actor->model != nullptr) {
            const ts_bounds3& b = actor->model->bounds;
            const ts_vector3 local = {{(b.min.v[0] + b.max.v[0]) / 2, (b.min.v[1] + b.max.v[1]) / 2,
                                       (b.min.v[2] + b.max.v[2]) / 2}};
            TsMatrix34ApplyP(&centre, &local, &m);
        }
        // Shifting the centre to the origin before composing and back afterwards makes a rotation
        // turn about it. Without the flag the centre is the origin and both loops change nothing.
        for (int k = 0; k < 3; k++)
            m.m[3][k] -= centre.v[k];
        if (flags & kTransformPre)
            TsMatrix34PreTransform(&m, &given);
        else
            TsMatrix34PostTransform(&m, &given);
        for (int k = 0; k < 3; k++)
            m.m[3][k] += centre.v[k];
        // The _LP kind is kept only when the actor already has it and the given transform is
        // rigid; every other case becomes a general TS_TRANSFORM_MATRIX34.
        result.type = actor->t.type == TS_TRANSFORM_MATRIX34_LP && rigid_kind(given.type)
                          ? uint16_t(TS_TRANSFORM_MATRIX34_LP)
                          : uint16_t(TS_TRANSFORM_MATRIX34);
        result._reserved = 0;
        result.t.mat = m;
    }

    // For a routed change actor->t is left alone, and the callback's byte is the result.
    if (routed)
        return record->change(actor, &result);
    actor->t = result;
    return 0;
}
