// Actors: allocation with their default type data, the hierarchy (link at the head, unlink,
// relink keeping the world placement), enumeration, path search, actor-to-actor and
// actor-to-screen matrices, camera projections and subtree bounds.
//
// Invariants: prev is NULL exactly when the actor is in no tree; depth is the number of
// ancestors; an actor's type data and identifier are resource children of the actor unless the
// caller supplied the type data. A tree never holds a cycle: linking refuses a parent inside the
// actor's own subtree.
#include "v1db/actor_private.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

// [SECTION] Default type data

static const ts_scalar kDefaultCameraHither = 1.0f;
static const ts_scalar kDefaultCameraYon = 10.0f;
static const ts_angle kDefaultCameraFieldOfView = 8190;
static const uint32_t kDefaultLightColour = 0xFFFFFF;
static const ts_angle kDefaultLightConeOuter = 2730;
static const ts_angle kDefaultLightConeInner = 1820;

// Allocates the default record for an actor type as a resource child of the actor, so freeing the
// actor frees it. Model, none and reserved types get NULL, and so does a failed allocation;
// TsActorAllocate still returns the actor then, with no type data.
static void* default_type_data(ts_actor* a, uint8_t type)
{
    switch (type) {
    case TS_ACTOR_LIGHT: {
        // A new light is a direct light with the default colour and constant attenuation 1. The
        // memset leaves the linear and quadratic terms at zero.
        ts_light* l = (ts_light*)TsResAllocate(a, sizeof(ts_light), TS_MEMORY_LIGHT);
        if (l == NULL)
            return NULL;
        std::memset(l, 0, sizeof *l);
        l->type = TS_LIGHT_DIRECT;
        l->colour = kDefaultLightColour;
        l->attenuation_c = 1.0f;
        l->cone_outer = kDefaultLightConeOuter;
        l->cone_inner = kDefaultLightConeInner;
        return l;
    }
    case TS_ACTOR_CAMERA: {
        // A new camera is perspective with aspect 1. The memset leaves width and height at 0, so
        // switching it to a parallel kind draws the zero-size warnings in CameraToScreenMatrix4.
        ts_camera* c = (ts_camera*)TsResAllocate(a, sizeof(ts_camera), TS_MEMORY_CAMERA);
        if (c == NULL)
            return NULL;
        std::memset(c, 0, sizeof *c);
        c->type = TS_CAMERA_PERSPECTIVE;
        c->field_of_view = kDefaultCameraFieldOfView;
        c->hither_z = kDefaultCameraHither;
        c->yon_z = kDefaultCameraYon;
        c->aspect = 1.0f;
        return c;
    }
    // Both box types share one record kind; the box starts as a single point at the origin.
    case TS_ACTOR_BOUNDS:
    case TS_ACTOR_BOUNDS_CORRECT: {
        ts_bounds3* b = (ts_bounds3*)TsResAllocate(a, sizeof(ts_bounds3), TS_MEMORY_BOUNDS);
        if (b != NULL)
            std::memset(b, 0, sizeof *b);
        return b;
    }
    case TS_ACTOR_CLIP_PLANE: {
        // Planes are allocated with the class of boxes, as they always were.
        ts_vector4* p = (ts_vector4*)TsResAllocate(a, sizeof(ts_vector4), TS_MEMORY_BOUNDS);
        // The default plane equation is (0, 0, 1, 0).
        if (p != NULL)
            *p = ts_vector4{{0, 0, 1, 0}};
        return p;
    }
    default:
        return NULL;
    }
}

// [SECTION] Allocation and the hierarchy

ts_actor* TsActorAllocate(uint8_t type, void* type_data)
{
    // The type is checked before the database state, so an out-of-range type fails even when the
    // database is not begun.
    V1DB_CHECK_BARE(type < TS_ACTOR_MAX, NULL);
    if (!v1db.active) {
        TsFailure("The scene database is not begun");
        return NULL;
    }
    // The actor is a resource child of the database's root resource; its own type data and
    // identifier hang below it.
    ts_actor* a = (ts_actor*)TsResAllocate(v1db.res, sizeof(ts_actor), TS_MEMORY_ACTOR);
    if (a == NULL)
        return NULL;
    // Zeroing leaves prev, next, parent and children NULL and depth 0: the actor starts as a
    // free-standing root.
    std::memset(a, 0, sizeof *a);
    a->type = type;
    // The placement starts as an identity matrix of matrix kind, not as TS_TRANSFORM_IDENTITY.
    // v1db_transform_set_keeping_placement therefore keeps it a matrix, and every move can store
    // any placement in it.
    a->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Identity(&a->t.t.mat);
    // Type data supplied by the caller is stored as given and is not made a child of the actor
    // here.
    a->type_data = type_data != NULL ? type_data : default_type_data(a, type);
    return a;
}

// Precondition: prev is not NULL. prev points at the word that links to a (the parent's children
// word or the previous sibling's next), so one write through it takes a out of the list. Depth is
// left alone; callers renumber it.
static void unlink_actor(ts_actor* a)
{
    *a->prev = a->next;
    if (a->next != NULL)
        a->next->prev = a->prev;
    a->next = NULL;
    a->prev = NULL;
    a->parent = NULL;
}

// Repeatedly takes the head child until the list is empty, unlinking each before recursing so that
// it is a root when freed. The recursion is as deep as the subtree.
static void free_subtree(ts_actor* a)
{
    while (a->children != NULL) {
        ts_actor* c = a->children;
        unlink_actor(c);
        free_subtree(c);
    }
    TsActorEnableCheck(a);
    // Freeing the actor's resource also frees its resource children: its own type data and
    // identifier.
    TsResFree(a);
}

// Only a root may be freed; an actor still linked in a tree must be taken out with TsActorRemove
// first.
void TsActorFree(ts_actor* a)
{
    V1DB_CHECK("NULL actor pointer", a != NULL);
    V1DB_CHECK("Actor still in hierarchy, call TsActorRemove.", a->prev == NULL);
    free_subtree(a);
}

static void renumber_depth(ts_actor* a, uint16_t depth)
{
    a->depth = depth;
    for (ts_actor* c = a->children; c != NULL; c = c->next)
        renumber_depth(c, uint16_t(depth + 1));
}

// Walks x's ancestor chain, x included. Adding A below its grandchild G visits G, then G's parent,
// then A, and returns true.
static bool is_in_subtree(const ts_actor* x, const ts_actor* root)
{
    for (; x != NULL; x = x->parent)
        if (x == root)
            return true;
    return false;
}

// a must be a root. Linking at the head reverses insertion order: adding A and then B to an empty
// parent leaves the children B, A.
ts_actor* TsActorAdd(ts_actor* parent, ts_actor* a)
{
    V1DB_CHECK("NULL pointer to the parent's new child", a != NULL, NULL);
    V1DB_CHECK("NULL pointer to the parental actor", parent != NULL, NULL);
    V1DB_CHECK_BARE(a->prev == NULL, NULL);
    if (is_in_subtree(parent, a)) {
        TsFailure("Cannot add an actor below itself");
        return NULL;
    }
    a->next = parent->children;
    // The old head's back link now points at a's next word, which holds it.
    if (a->next != NULL)
        a->next->prev = &a->next;
    a->prev = &parent->children;
    parent->children = a;
    a->parent = parent;
    // A parent at depth 2 gives a depth 3 and its children depth 4, recursively through a's whole
    // subtree.
    renumber_depth(a, uint16_t(parent->depth + 1));
    return a;
}

// The actor becomes a root of depth 0 and keeps its own subtree and transform.
ts_actor* TsActorRemove(ts_actor* a)
{
    V1DB_CHECK("NULL pointer to the hierrachy to remove", a != NULL, NULL);
    V1DB_CHECK_BARE(a->prev != NULL, NULL);
    unlink_actor(a);
    renumber_depth(a, 0);
    return a;
}

void v1db_transform_set_keeping_placement(ts_transform* xform, const ts_matrix34* m)
{
    // The identity and translation kinds are tested by exact comparison, without tolerance.
    bool linear_identity = true;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (m->m[i][j] != (i == j ? 1.0f : 0.0f))
                linear_identity = false;
    bool no_translation = m->m[3][0] == 0 && m->m[3][1] == 0 && m->m[3][2] == 0;
    bool fits = true;
    // Any other kind goes on to the round-trip test below.
    if (xform->type == TS_TRANSFORM_IDENTITY)
        fits = linear_identity && no_translation;
    else if (xform->type == TS_TRANSFORM_TRANSLATION)
        fits = linear_identity;
    if (!fits) {
        xform->type = TS_TRANSFORM_MATRIX34;
        xform->t.mat = *m;
        return;
    }
    // An identity that fits has nothing to store.
    if (xform->type == TS_TRANSFORM_IDENTITY)
        return;
    // A rotation kind cannot hold scale or shear, and a look-up transform keeps its up vector:
    // when the kind cannot give back the matrix, the actor takes the matrix itself, so its
    // placement in the world does not change.
    ts_transform t = *xform;
    TsMatrix34ToTransform(&t, m);
    ts_matrix34 back;
    TsMatrix34Identity(&back);
    TsTransformToMatrix34(&back, &t);
    // The tolerance scales with the largest entry of m, and is never below 1e-4. Entries up to 500
    // allow a difference of 0.05 per entry.
    float size = 1.0f;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++)
            size = std::max(size, std::fabs(m->m[i][j]));
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++)
            if (!(std::fabs(back.m[i][j] - m->m[i][j]) <= 1e-4f * size)) {
                xform->type = TS_TRANSFORM_MATRIX34;
                xform->t.mat = *m;
                return;
            }
    *xform = t;
}

void TsActorRelink(ts_actor* parent, ts_actor* a)
{
    V1DB_CHECK("NULL pointer to the new parent", parent != NULL);
    V1DB_CHECK("NULL pointer to the actor to move", a != NULL);
    // Moving to the current parent changes nothing, not even the transform kind.
    if (a->parent == parent)
        return;
    if (is_in_subtree(parent, a)) {
        TsFailure("Cannot move an actor below itself");
        return;
    }
    // The placement relative to the new parent is taken while a is still in its old tree, so the
    // path between the two actors still exists.
    ts_matrix34 m;
    TsActorToActorMatrix34(&m, a, parent);
    v1db_transform_set_keeping_placement(&a->t, &m);
    // A root actor is not in a list, so there is nothing to remove.
    if (a->prev != NULL)
        TsActorRemove(a);
    TsActorAdd(parent, a);
}

uint32_t TsActorEnum(ts_actor* parent, ts_actor_enum_cbfn callback, void* arg)
{
    V1DB_CHECK("NULL pointer to the actor whose children are to be enumerated", parent != NULL, 0);
    V1DB_CHECK("NULL pointer to the callback function to be called for each child actor",
               callback != NULL, 0);
    // next is read before the callback, so the callback may remove or free the child it is given.
    // The first nonzero result stops the walk and is returned. Only direct children are visited.
    for (ts_actor* c = parent->children; c != NULL;) {
        ts_actor* next = c->next;
        uint32_t r = callback(c, arg);
        if (r != 0)
            return r;
        c = next;
    }
    return 0;
}

// [SECTION] Path search

static uint32_t find_many(ts_actor* root, const char* path, ts_actor** actors, int32_t max)
{
    const char* rest = NULL;
    // Splits off the first segment. For "/a//b", path becomes "a//b" and rest becomes "b", with
    // both runs of slashes skipped. A trailing slash leaves rest empty, so the matched children
    // themselves are results.
    if (path != NULL) {
        while (*path == '/')
            path++;
        rest = path;
        while (*rest != '\0' && *rest != '/')
            rest++;
        while (*rest == '/')
            rest++;
    }
    uint32_t found = 0;
    // Children are searched depth-first in list order; max counts down through the recursion, so
    // the results never exceed it.
    for (ts_actor* c = root->children; c != NULL && max > 0; c = c->next) {
        if (!TsNamePatternMatch(path, c->identifier))
            continue;
        if (rest != NULL && *rest != '\0') {
            // Each deeper call gets the slots after those already filled.
            uint32_t n = find_many(c, rest, actors + found, max);
            found += n;
            max -= int32_t(n);
        } else {
            actors[found++] = c;
            max--;
        }
    }
    return found;
}

uint32_t TsActorFindManyByPath(ts_actor* root, const char* path, ts_actor** actors, int32_t max)
{
    V1DB_CHECK("NULL pointer to an actor", root != NULL, 0);
    V1DB_CHECK("NULL pointer to a series of actor pointers", actors != NULL, 0);
    return find_many(root, path, actors, max);
}

// With room for one, this returns the first match in depth-first order, or NULL when nothing
// matches.
ts_actor* TsActorFindByPath(ts_actor* root, const char* path)
{
    ts_actor* a = NULL;
    return TsActorFindManyByPath(root, path, &a, 1) == 1 ? a : NULL;
}

// [SECTION] Matrices between actors

static void inverse_of_kind(ts_matrix34* d, const ts_matrix34* s, uint8_t kind)
{
    // Only the matrix kind takes the general inverse; every other kind uses TsMatrix34LPInverse.
    if (kind == TS_TRANSFORM_MATRIX34)
        TsMatrix34Inverse(d, s);
    else
        TsMatrix34LPInverse(d, s);
}

// Post-multiplying while walking upward builds the matrix from the starting actor's space into the
// space where the walk stops. The kind is combined through TransformCombineTypes. Identity and
// out-of-range kinds are skipped and leave both unchanged.
static void accumulate(ts_matrix34* m, uint8_t* kind, const ts_actor* a)
{
    if (a->t.type == TS_TRANSFORM_IDENTITY || a->t.type >= TS_TRANSFORM_MAX)
        return;
    TsMatrix34PostTransform(m, &a->t);
    *kind = TransformCombineTypes[*kind][a->t.type];
}

uint32_t TsActorToRootMatrix34Typed(ts_actor* a, ts_actor* world, ts_matrix34* m, uint8_t* type_out)
{
    V1DB_CHECK("NULL pointer to the destination matrix", m != NULL, 0);
    V1DB_CHECK("NULL pointer to an actor", a != NULL, 0);
    uint8_t kind = TS_TRANSFORM_IDENTITY;
    TsMatrix34Identity(m);
    for (; a != world && a != NULL; a = a->parent)
        accumulate(m, &kind, a);
    if (type_out != NULL)
        *type_out = kind;
    // Returns 1 when the walk reached world. A world outside a's ancestors gives 0, and the matrix
    // then runs to a's root. A NULL world always gives 1.
    return a == world ? 1 : 0;
}

uint32_t TsActorToRootMatrix34(ts_actor* a, ts_actor* world, ts_matrix34* m)
{
    return TsActorToRootMatrix34Typed(a, world, m, NULL);
}

uint8_t TsActorToActorMatrix34(ts_matrix34* m, ts_actor* a, ts_actor* b)
{
    V1DB_CHECK("NULL pointer to the destination matrix for the transform", m != NULL,
               TS_TRANSFORM_IDENTITY);
    V1DB_CHECK("NULL pointer to actor from whose co-ordinate space, co-ordinates are to be "
               "transformed",
               a != NULL, TS_TRANSFORM_IDENTITY);
    if (b == NULL) {
        // To the root of a's tree.
        uint8_t kind = TS_TRANSFORM_IDENTITY;
        TsActorToRootMatrix34Typed(a, NULL, m, &kind);
        return kind;
    }
    if (a == b) {
        TsMatrix34Identity(m);
        return TS_TRANSFORM_IDENTITY;
    }
    // Direct parent or child pairs use one transform, or its inverse, without walking.
    if (a->parent == b) {
        TsMatrix34Identity(m);
        TsTransformToMatrix34(m, &a->t);
        return uint8_t(a->t.type);
    }
    if (b->parent == a) {
        ts_matrix34 t;
        TsMatrix34Identity(&t);
        TsTransformToMatrix34(&t, &b->t);
        inverse_of_kind(m, &t, uint8_t(b->t.type));
        return uint8_t(b->t.type);
    }
    ts_matrix34 ma, mb;
    uint8_t ka = TS_TRANSFORM_IDENTITY, kb = TS_TRANSFORM_IDENTITY;
    TsMatrix34Identity(&ma);
    TsMatrix34Identity(&mb);
    // The deeper side climbs first, then both climb together until they meet at a common ancestor.
    // For a at depth 3 and b at depth 1, a climbs twice, then both step. Actors in different trees
    // climb until one side reaches NULL.
    while (a != NULL && b != NULL && a != b) {
        if (a->depth > b->depth) {
            accumulate(&ma, &ka, a);
            a = a->parent;
        } else if (a->depth == b->depth) {
            accumulate(&ma, &ka, a);
            accumulate(&mb, &kb, b);
            a = a->parent;
            b = b->parent;
        } else {
            accumulate(&mb, &kb, b);
            b = b->parent;
        }
    }
    // When b's side contributed nothing, the result is a's chain alone and no inverse is needed.
    if (kb == TS_TRANSFORM_IDENTITY) {
        *m = ma;
        return ka;
    }
    ts_matrix34 inv;
    inverse_of_kind(&inv, &mb, kb);
    if (ka == TS_TRANSFORM_IDENTITY) {
        *m = inv;
        return kb;
    }
    // The result maps a to the meeting point and then back down to b.
    TsMatrix34Mul(m, &ma, &inv);
    return TransformCombineTypes[ka][kb];
}

// [SECTION] Cameras

void TsMatrix4PerspectiveOffset(ts_matrix4* mat, ts_angle field_of_view, ts_scalar aspect,
                                ts_scalar hither, ts_scalar yon, ts_scalar ox, ts_scalar oy)
{
    V1DB_CHECK("field_of view is zero", field_of_view != 0);
    // hither and yon arrive negated (non-positive). With hither -1 and yon -10, m[2][2] is 11/9
    // and m[3][2] is 20/9.
    V1DB_CHECK_BARE(hither <= 0.0f);
    // Integer halving: c is the cotangent of half the field of view.
    ts_angle half = ts_angle(field_of_view / 2);
    ts_scalar s = TsAngleSin(half);
    V1DB_CHECK("Divide by zero error", s != 0);
    V1DB_CHECK("Divide by zero error, aspect=0", aspect != 0);
    V1DB_CHECK("Divide by zero error, yon-hither=0", yon - hither != 0);
    ts_scalar c = TsAngleCos(half) / s;
    std::memset(mat, 0, sizeof *mat);
    mat->m[0][0] = c / aspect;
    mat->m[1][1] = c;
    mat->m[2][2] = (yon + hither) / (yon - hither);
    mat->m[3][2] = -2.0f * yon * hither / (yon - hither);
    // ox and oy, in row 2, shift the projected centre by the screen origin. m[2][3] = -1 makes w
    // the negated view-space z.
    mat->m[2][0] = -ox;
    mat->m[2][1] = -oy;
    mat->m[2][3] = -1.0f;
}

// The checks of a parallel camera: its size comes back as 0 from actor files, so a zero size is
// a warning (nothing is drawn through it), not a failure.
static bool parallel_camera_ok(const ts_camera* c)
{
    if (c->width == 0) {
        TsWarning("Parallel camera has zero width");
        return false;
    }
    if (c->height == 0) {
        TsWarning("Parallel camera has zero height");
        return false;
    }
    if (c->yon_z <= c->hither_z) {
        TsWarning("Parallel camera has invalid yon and hither");
        return false;
    }
    return true;
}

ts_token CameraToScreenMatrix4(ts_matrix4* mat, ts_actor* camera)
{
    V1DB_CHECK_BARE(mat != NULL, 0);
    V1DB_CHECK_BARE(camera != NULL, 0);
    V1DB_CHECK("Invalid camera", camera->type == TS_ACTOR_CAMERA, 0);
    const ts_camera* c = (const ts_camera*)camera->type_data;
    if (c == NULL) {
        TsWarning("Invalid camera data : camera->type_data != NULL");
        return 0;
    }
    // These range checks apply to every camera kind, TS_CAMERA_MATRIX_KEEP included.
    if (!(c->hither_z > 0.0f)) {
        TsWarning("Invalid camera data range : camera_type->hither_z > S0");
        return 0;
    }
    if (!(c->hither_z < c->yon_z)) {
        TsWarning("Invalid camera data condition1 : camera_type->hither_z < camera_type->yon_z");
        return 0;
    }
    ts_scalar ox = v1db.origin.v[0];
    ts_scalar oy = v1db.origin.v[1];
    ts_matrix34 m;
    switch (c->type) {
    case TS_CAMERA_PARALLEL:
        if (!parallel_camera_ok(c))
            return 0;
        // The size is scaled to 2 units across, the width by the aspect. With hither 1 and yon 10,
        // z is scaled by 2/9 and moved by 5.5, the middle of the depth range; the result is then
        // shifted by the screen origin.
        TsMatrix34Scale(&m, 2.0f / (c->width * c->aspect), 2.0f / c->height,
                        2.0f / (c->yon_z - c->hither_z));
        TsMatrix34PreTranslate(&m, 0, 0, (c->hither_z + c->yon_z) / 2.0f);
        TsMatrix34PostTranslate(&m, ox, oy, 0);
        TsMatrix4Copy34(mat, &m);
        return TS_TOKEN_PARALLEL;
    case TS_CAMERA_PERSPECTIVE:
        if (c->field_of_view == 0 || c->aspect == 0) {
            TsWarning("Invalid camera data : field of view and aspect must not be zero");
            return 0;
        }
        // View-space z is negative in front of the camera, hence the negated distances.
        TsMatrix4PerspectiveOffset(mat, c->field_of_view, c->aspect, -c->hither_z, -c->yon_z, ox,
                                   oy);
        return TS_TOKEN_PERSPECTIVE;
    // The destination matrix is left as the caller filled it.
    case TS_CAMERA_MATRIX_KEEP:
        return TS_TOKEN_PERSPECTIVE;
    // The plain parallel kind scales to 1 unit without the aspect, shifts by hither alone and
    // ignores the screen origin.
    case TS_CAMERA_PARALLEL_PLAIN:
        if (!parallel_camera_ok(c))
            return 0;
        TsMatrix34Scale(&m, 1.0f / c->width, 1.0f / c->height, 1.0f / (c->yon_z - c->hither_z));
        TsMatrix34PreTranslate(&m, 0, 0, c->hither_z);
        TsMatrix4Copy34(mat, &m);
        return TS_TOKEN_PARALLEL;
    case TS_CAMERA_PERSPECTIVE_PLAIN:
        // A field of view of 1 is refused as well as 0, even though the message names only zero.
        if (c->field_of_view < 2 || c->aspect == 0) {
            TsWarning("Invalid camera data : field of view and aspect must not be zero");
            return 0;
        }
        TsMatrix4Perspective(mat, c->field_of_view, c->aspect, -c->hither_z, -c->yon_z);
        return TS_TOKEN_PERSPECTIVE;
    default:
        return 0;
    }
}

ts_token TsActorToScreenMatrix4(ts_matrix4* m, ts_actor* a, ts_actor* camera)
{
    V1DB_CHECK("NULL pointer to the destination matrix", m != NULL, 0);
    V1DB_CHECK("NULL pointer to an actor", a != NULL, 0);
    V1DB_CHECK("NULL pointer to a camera actor", camera != NULL, 0);
    // The camera's token is returned whatever follows, 0 when its data was refused. For any other
    // actor, the actor-to-camera matrix is prepended.
    ts_token r = CameraToScreenMatrix4(m, camera);
    if (a != camera) {
        ts_matrix34 to_camera;
        TsActorToActorMatrix34(&to_camera, a, camera);
        TsMatrix4Pre34(m, &to_camera);
    }
    return r;
}

// [SECTION] Bounds

void BoundsTransformMatrix34(ts_bounds3* d, const ts_bounds3* s, const ts_matrix34* m)
{
    // For each output axis, the box starts from the translation and adds the smaller and the
    // larger of each term. A factor of -2 on a range of 1 to 3 gives -2 and -6, so min gains -6
    // and max gains -2. The result is the axis-aligned box around the transformed box.
    for (int i = 0; i < 3; i++) {
        d->min.v[i] = m->m[3][i];
        d->max.v[i] = m->m[3][i];
        for (int j = 0; j < 3; j++) {
            ts_scalar e = m->m[j][i];
            ts_scalar p = e * s->min.v[j];
            ts_scalar q = e * s->max.v[j];
            d->min.v[i] += p < q ? p : q;
            d->max.v[i] += p < q ? q : p;
        }
    }
}

static void bounds_merge(ts_bounds3* b, const ts_bounds3* s)
{
    for (int i = 0; i < 3; i++) {
        if (s->min.v[i] < b->min.v[i])
            b->min.v[i] = s->min.v[i];
        if (s->max.v[i] > b->max.v[i])
            b->max.v[i] = s->max.v[i];
    }
}

static void bounds_children(ts_bounds3* b, const ts_actor* a, const ts_model* model)
{
    // v1db.bounds_matrix holds the running child-to-a matrix. It is saved and restored around each
    // child, so each sibling starts from its parent's matrix. A child without a model takes its
    // parent's model, and only model actors add a box.
    for (const ts_actor* c = a->children; c != NULL; c = c->next) {
        const ts_model* m = c->model != NULL ? c->model : model;
        ts_matrix34 saved = v1db.bounds_matrix;
        TsMatrix34PreTransform(&v1db.bounds_matrix, &c->t);
        if (c->type == TS_ACTOR_MODEL && m != NULL) {
            ts_bounds3 t;
            BoundsTransformMatrix34(&t, &m->bounds, &v1db.bounds_matrix);
            bounds_merge(b, &t);
        }
        bounds_children(b, c, m);
        v1db.bounds_matrix = saved;
    }
}

ts_bounds3* TsActorToBounds(ts_bounds3* b, ts_actor* a)
{
    V1DB_CHECK("NULL pointer to the resulting bounding box", b != NULL, NULL);
    V1DB_CHECK("NULL pointer to actor whose bounding box is required", a != NULL, NULL);
    // With no model of its own, a uses the database's default model, and its children inherit that
    // too.
    const ts_model* model = a->model != NULL ? a->model : v1db.default_model;
    ts_matrix34 saved = v1db.bounds_matrix;
    TsMatrix34Identity(&v1db.bounds_matrix);
    // The actor's own box is taken in its own space, untransformed. Otherwise the box starts
    // inverted, so the first merge replaces it; if no model actor is found, min stays above max.
    if (a->type == TS_ACTOR_MODEL && model != NULL) {
        *b = model->bounds;
    } else {
        b->min = ts_vector3{{FLT_MAX, FLT_MAX, FLT_MAX}};
        b->max = ts_vector3{{-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    }
    bounds_children(b, a, model);
    // Restoring the shared matrix leaves it as the caller had it.
    v1db.bounds_matrix = saved;
    return b;
}
