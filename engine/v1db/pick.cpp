// Picking: the models under a viewport pixel (a ray through the actor tree, tested against model
// and bounds-actor boxes), the faces of one model a ray hits, and the box variant.
//
// The pick matrix maps the current actor's space to pick space, where the ray runs along the z
// axis through x = y = 0 and away from the camera towards -z. Each level of the walk saves it,
// pre-multiplies its actor's transform and restores it on every way out, so it is the same
// before and after each call. The pick space of each camera type is built to match the camera's
// projection and the screen mapping of docs/renderer.md: the ray of pixel (px, py) from the
// viewport's origin passes through the centre of the pixel (px + origin_x, py + origin_y). Like
// the scene render, the walk starts below the world: the world's own transform and model are not
// part of the scene.
#include "v1db/actor_private.h"

#include <cfloat>
#include <cmath>

// [SECTION] State

static ts_matrix34 pick_matrix;

static const ts_scalar kRayEpsilon = 2.3841858e-07f;
static const ts_scalar kPickTolerance = 0.001f;
static const ts_scalar kAngleToRadians = 9.58738e-05f;

// [SECTION] Boxes

// Slab test of the ray P(t) = pos - t dir against bounds for t in [t_near, t_far].
static bool PickBoundsTestRay(const ts_bounds3* bounds, const ts_vector3* pos,
                              const ts_vector3* dir, ts_scalar t_near, ts_scalar t_far,
                              ts_scalar* out_near, ts_scalar* out_far)
{
    for (int i = 0; i < 3; i++) {
        ts_scalar p = pos->v[i], d = dir->v[i];
        ts_scalar lo = bounds->min.v[i], hi = bounds->max.v[i];
        if (std::fabs(d) <= kRayEpsilon) {
            if (p < lo || p > hi)
                return false;
            continue;
        }
        ts_scalar a = (p - hi) / d, b = (p - lo) / d;
        if (d < 0) {
            ts_scalar s = a;
            a = b;
            b = s;
        }
        if (a > t_near)
            t_near = a;
        if (b < t_far)
            t_far = b;
    }
    if (!(t_near <= t_far))
        return false;
    *out_near = t_near;
    *out_far = t_far;
    return true;
}

// Does bounds (in pick space) carried into the actor's space overlap box on every axis?
static bool PickBoundsTestBox(const ts_bounds3* box, const ts_bounds3* bounds)
{
    ts_matrix34 to_actor;
    if (TsMatrix34Inverse(&to_actor, &pick_matrix) == 0)
        return false;
    ts_bounds3 b;
    BoundsTransformMatrix34(&b, bounds, &to_actor);
    for (int i = 0; i < 3; i++)
        if (b.max.v[i] < box->min.v[i] || b.min.v[i] > box->max.v[i])
            return false;
    return true;
}

// [SECTION] Scene pick

// The ray of the current pick matrix in the actor's space: the pick-space origin and the pick
// z axis (the ray runs along minus it). False when the matrix cannot be inverted.
static bool pick_ray(ts_vector3* pos, ts_vector3* zrow)
{
    ts_matrix34 inverse;
    if (TsMatrix34Inverse(&inverse, &pick_matrix) == 0)
        return false;
    for (int k = 0; k < 3; k++) {
        pos->v[k] = inverse.m[3][k];
        zrow->v[k] = inverse.m[2][k];
    }
    return true;
}

// The box test of a model or bounds actor; on a hit the ray (along minus zrow) and its interval.
static bool pick_box(const ts_bounds3* box, ts_vector3* pos, ts_vector3* dir, ts_scalar* t_near,
                     ts_scalar* t_far)
{
    ts_vector3 zrow;
    if (!pick_ray(pos, &zrow))
        return false;
    if (!PickBoundsTestRay(box, pos, &zrow, 0.0f, FLT_MAX, t_near, t_far))
        return false;
    for (int k = 0; k < 3; k++)
        dir->v[k] = -zrow.v[k];
    return true;
}

static int actorPick2D(ts_actor* actor, ts_model* model, ts_material* material,
                       ts_pick2d_cbfn callback, void* arg);

static int children_pick2d(ts_actor* actor, ts_model* model, ts_material* material,
                           ts_pick2d_cbfn callback, void* arg)
{
    for (ts_actor* c = actor->children; c != NULL; c = c->next) {
        int r = actorPick2D(c, model, material, callback, arg);
        if (r != 0)
            return r;
    }
    return 0;
}

static int actor_pick2d_here(ts_actor* actor, ts_model* model, ts_material* material,
                             ts_pick2d_cbfn callback, void* arg)
{
    ts_vector3 pos, dir;
    ts_scalar t_near = 0, t_far = 0;
    switch (actor->type) {
    case TS_ACTOR_MODEL:
        ts_bounds3 drawn;
        if (pick_box(v1db_drawn_bounds(model, &drawn), &pos, &dir, &t_near, &t_far)) {
            int r = callback(actor, model, material, &pos, &dir, t_near, t_far, arg);
            if (r != 0)
                return r;
        }
        return children_pick2d(actor, model, material, callback, arg);
    case TS_ACTOR_BOUNDS:
    case TS_ACTOR_BOUNDS_CORRECT: {
        // An actor without its box tests nothing, as in the scene render.
        const ts_bounds3* box = (const ts_bounds3*)actor->type_data;
        if (box != NULL && !pick_box(box, &pos, &dir, &t_near, &t_far))
            return 0;
        return children_pick2d(actor, model, material, callback, arg);
    }
    default:
        return children_pick2d(actor, model, material, callback, arg);
    }
}

static int actorPick2D(ts_actor* actor, ts_model* model, ts_material* material,
                       ts_pick2d_cbfn callback, void* arg)
{
    if (actor->model != NULL)
        model = actor->model;
    if (actor->material != NULL)
        material = actor->material;
    ts_matrix34 saved = pick_matrix;
    TsMatrix34PreTransform(&pick_matrix, &actor->t);
    int r = actor_pick2d_here(actor, model, material, callback, arg);
    pick_matrix = saved;
    return r;
}

int TsScenePick2D(ts_actor* world, ts_actor* camera, ts_pixelmap* viewport, int32_t pick_x,
                  int32_t pick_y, ts_pick2d_cbfn callback, void* arg)
{
    V1DB_CHECK_BARE(world != NULL, 0);
    V1DB_CHECK_BARE(camera != NULL, 0);
    V1DB_CHECK_BARE(viewport != NULL, 0);
    V1DB_CHECK_BARE(callback != NULL, 0);
    V1DB_CHECK_BARE(camera->type == TS_ACTOR_CAMERA, 0);
    V1DB_CHECK_BARE(camera->type_data != NULL, 0);
    const ts_camera* c = (const ts_camera*)camera->type_data;
    // The renderer maps the volume onto 2 (width / 2) columns: so does the pick.
    int32_t hw = viewport->width / 2, hh = viewport->height / 2;
    if (hw == 0 || hh == 0) {
        TsWarning(hw == 0 ? "TsScenePick2D divide by zero error : viewport->width != 0"
                          : "TsScenePick2D divide by zero error : viewport->height != 0");
        return 0;
    }
    ts_scalar vw = ts_scalar(2 * hw), vh = ts_scalar(2 * hh);
    // Types 3 and 4 carry no viewport offset: their axis is at the buffer's centre.
    if (c->type == TS_CAMERA_PARALLEL_PLAIN || c->type == TS_CAMERA_PERSPECTIVE_PLAIN) {
        pick_x += viewport->origin_x - hw;
        pick_y += viewport->origin_y - hh;
    }

    ts_matrix34 saved = pick_matrix;
    ts_matrix34 camera_to_world;
    uint8_t kind = TS_TRANSFORM_IDENTITY;
    TsActorToRootMatrix34Typed(camera, world, &camera_to_world, &kind);
    if (kind == TS_TRANSFORM_MATRIX34)
        TsMatrix34Inverse(&pick_matrix, &camera_to_world);
    else
        TsMatrix34LPInverse(&pick_matrix, &camera_to_world);

    ts_scalar px = 2.0f * ts_scalar(pick_x) / vw, py = 2.0f * ts_scalar(pick_y) / vh;
    switch (c->type) {
    case TS_CAMERA_PARALLEL:
    case TS_CAMERA_PARALLEL_PLAIN: {
        if (c->width == 0 || c->height == 0 || c->yon_z <= c->hither_z || c->aspect == 0) {
            TsWarning("TsScenePick2D parallel camera without a view size");
            pick_matrix = saved;
            return 0;
        }
        // The view scale of each type's projection; z runs from 0 at hither to -1 at yon.
        ts_scalar sx =
            c->type == TS_CAMERA_PARALLEL ? 2.0f / (c->width * c->aspect) : 1.0f / c->width;
        ts_scalar sy = c->type == TS_CAMERA_PARALLEL ? 2.0f / c->height : 1.0f / c->height;
        TsMatrix34PostTranslate(&pick_matrix, 0, 0, c->hither_z);
        TsMatrix34PostScale(&pick_matrix, sx, sy, 1.0f / (c->yon_z - c->hither_z));
        TsMatrix34PostTranslate(&pick_matrix, -px, py, 0);
        break;
    }
    case TS_CAMERA_PERSPECTIVE:
    case TS_CAMERA_PERSPECTIVE_PLAIN: {
        ts_angle half = ts_angle(c->field_of_view / 2);
        ts_scalar a = ts_scalar(half) * kAngleToRadians;
        ts_scalar s = std::sin(a);
        if (s == 0 || c->aspect == 0 || c->yon_z == 0) {
            TsWarning("TsScenePick2D divide by zero error : "
                      "TS_SIN((ts_angle)(camera_data->field_of_view/2)) != 0");
            pick_matrix = saved;
            return 0;
        }
        ts_scalar d = std::cos(a) / s;
        TsMatrix34PostScale(&pick_matrix, d / c->aspect, d, 1);
        TsMatrix34PostShearZ(&pick_matrix, px, -py);
        TsMatrix34PostScale(&pick_matrix, 1, 1, 1.0f / c->yon_z);
        break;
    }
    default:
        break;
    }

    ts_model* model = world->model != NULL ? world->model : v1db.default_model;
    ts_material* material = world->material != NULL ? world->material : v1db.default_material;
    int r = children_pick2d(world, model, material, callback, arg);
    pick_matrix = saved;
    return r;
}

// [SECTION] Model pick

// The two axes the face is projected on: those other than its normal's largest component.
static void projection_axes(const ts_vector4* eqn, int* i, int* j)
{
    ts_scalar ax = std::fabs(eqn->v[0]), ay = std::fabs(eqn->v[1]), az = std::fabs(eqn->v[2]);
    int largest = 0;
    ts_scalar best = ax;
    if (ay > best) {
        largest = 1;
        best = ay;
    }
    if (az > best)
        largest = 2;
    *i = largest == 0 ? 1 : 0;
    *j = largest == 2 ? 1 : 2;
}

static void degenerate_face(int f)
{
    TsWarning("TsModelPick2D face %d has no area : v1 != 0", f);
}

int TsModelPick2D(ts_model* model, ts_material* material, ts_vector3* ray_pos, ts_vector3* ray_dir,
                  ts_scalar t_near, ts_scalar t_far, ts_modelpick2d_cbfn callback, void* arg)
{
    V1DB_CHECK("TsModelPick2D NULL pointer to model", model != NULL, 0);
    V1DB_CHECK("TsModelPick2D NULL pointer to model's default material", material != NULL, 0);
    V1DB_CHECK("TsModelPick2D NULL pointer to a 3D vector", ray_pos != NULL, 0);
    V1DB_CHECK("TsModelPick2D NULL pointer to a 3D vector", ray_dir != NULL, 0);
    V1DB_CHECK("TsModelPick2D NULL pointer to call-back function", callback != NULL, 0);
    V1DB_UCHECK_SHOWN("t_near < t_far", t_far + kPickTolerance > t_near - kPickTolerance, 0);
    if (model->faces == NULL || model->vertices == NULL)
        return 0;
    // The ray comes in the actor's space, where the model is drawn minus its pivot; the faces are
    // tested where they are stored.
    ts_vector3 pos = *ray_pos;
    const ts_vector3 dir = *ray_dir;
    for (int k = 0; k < 3; k++)
        pos.v[k] += model->pivot.v[k];
    for (int f = 0; f < int(model->nfaces); f++) {
        ts_face* face = &model->faces[f];
        ts_material* m = face->material != NULL ? face->material : material;
        const ts_vector4* e = &face->eqn;
        ts_scalar num = e->v[3] - (e->v[0] * pos.v[0] + e->v[1] * pos.v[1] + e->v[2] * pos.v[2]);
        ts_scalar den = e->v[0] * dir.v[0] + e->v[1] * dir.v[1] + e->v[2] * dir.v[2];
        if (den > 0) {
            if (!(m->flags & (TS_MATF_ALWAYS_VISIBLE | TS_MATF_TWO_SIDED)) ||
                !(std::fabs(num) < den))
                continue;
        } else if (den < 0) {
            if (!(std::fabs(num) < -den))
                continue;
        } else {
            continue; // parallel to the plane, or no plane at all
        }
        ts_scalar t = num / den;
        if (t < t_near - kPickTolerance || t > t_far + kPickTolerance)
            continue;
        uint16_t i0 = face->vertices[0], i1 = face->vertices[1], i2 = face->vertices[2];
        if (i0 >= model->nvertices || i1 >= model->nvertices || i2 >= model->nvertices)
            continue;
        const ts_vertex* v0 = &model->vertices[i0];
        const ts_vertex* v1p = &model->vertices[i1];
        const ts_vertex* v2p = &model->vertices[i2];
        ts_vector3 p;
        for (int k = 0; k < 3; k++)
            p.v[k] = pos.v[k] + t * dir.v[k];
        int i, j;
        projection_axes(e, &i, &j);
        ts_scalar u1 = v1p->p.v[i] - v0->p.v[i], v1 = v1p->p.v[j] - v0->p.v[j];
        ts_scalar u2 = v2p->p.v[i] - v0->p.v[i], v2 = v2p->p.v[j] - v0->p.v[j];
        ts_scalar pu = p.v[i] - v0->p.v[i], pv = p.v[j] - v0->p.v[j];
        ts_scalar alpha, beta;
        if (std::fabs(u1) > kRayEpsilon) {
            ts_scalar nb = pv * u1 - pu * v1;
            ts_scalar db = v2 * u1 - u2 * v1;
            if (db == 0) {
                degenerate_face(f);
                continue;
            }
            if (!(std::fabs(nb) <= std::fabs(db)))
                continue;
            beta = nb / db;
            if (beta < 0 || beta > 1)
                continue;
            alpha = (pu - beta * u2) / u1;
        } else {
            if (u2 == 0 || v1 == 0) {
                degenerate_face(f);
                continue;
            }
            if (!(std::fabs(pu) <= std::fabs(u2)))
                continue;
            beta = pu / u2;
            if (beta < 0 || beta > 1)
                continue;
            alpha = (pv - beta * v2) / v1;
        }
        if (!(alpha >= 0) || !(alpha + beta <= 1))
            continue;
        ts_vector2 map;
        ts_scalar w0 = 1 - alpha - beta;
        for (int k = 0; k < 2; k++)
            map.v[k] = w0 * v0->map.v[k] + alpha * v1p->map.v[k] + beta * v2p->map.v[k];
        int vertex = 0, edge = 1;
        if (alpha > beta) {
            if (alpha < 1 - 2 * beta)
                edge = 2;
            if (alpha > 0.5f - beta / 2)
                vertex = 2;
        } else {
            if (alpha < 0.5f - beta / 2)
                edge = 0;
            if (alpha > 1 - 2 * beta)
                vertex = 1;
        }
        ts_vector3 rp = pos, rd = dir;
        int r = callback(model, m, &rp, &rd, t, f, edge, vertex, &p, &map, arg);
        if (r != 0)
            return r;
    }
    return 0;
}

// [SECTION] Box pick

static int actorPick3D(ts_actor* actor, ts_model* model, ts_material* material,
                       const ts_bounds3* bounds, ts_pick3d_cbfn callback, void* arg);

static int children_pick3d(ts_actor* actor, ts_model* model, ts_material* material,
                           const ts_bounds3* bounds, ts_pick3d_cbfn callback, void* arg)
{
    for (ts_actor* c = actor->children; c != NULL; c = c->next) {
        int r = actorPick3D(c, model, material, bounds, callback, arg);
        if (r != 0)
            return r;
    }
    return 0;
}

static int actorPick3D(ts_actor* actor, ts_model* model, ts_material* material,
                       const ts_bounds3* bounds, ts_pick3d_cbfn callback, void* arg)
{
    if (actor->model != NULL)
        model = actor->model;
    if (actor->material != NULL)
        material = actor->material;
    ts_matrix34 saved = pick_matrix;
    TsMatrix34PreTransform(&pick_matrix, &actor->t);
    int r = 0;
    switch (actor->type) {
    case TS_ACTOR_MODEL:
        ts_bounds3 drawn;
        if (PickBoundsTestBox(v1db_drawn_bounds(model, &drawn), bounds)) {
            ts_matrix34 here = pick_matrix;
            ts_bounds3 b = *bounds;
            r = callback(actor, model, material, &here, &b, arg);
        }
        if (r == 0)
            r = children_pick3d(actor, model, material, bounds, callback, arg);
        break;
    case TS_ACTOR_BOUNDS:
    case TS_ACTOR_BOUNDS_CORRECT: {
        const ts_bounds3* box = (const ts_bounds3*)actor->type_data;
        if (box == NULL || PickBoundsTestBox(box, bounds))
            r = children_pick3d(actor, model, material, bounds, callback, arg);
        break;
    }
    default:
        r = children_pick3d(actor, model, material, bounds, callback, arg);
        break;
    }
    pick_matrix = saved;
    return r;
}

int TsScenePick3D(ts_actor* world, ts_actor* actor, ts_bounds3* bounds, ts_pick3d_cbfn callback,
                  void* arg)
{
    V1DB_CHECK_BARE(world != NULL, 0);
    V1DB_CHECK_BARE(actor != NULL, 0);
    V1DB_CHECK_BARE(bounds != NULL, 0);
    V1DB_CHECK_BARE(callback != NULL, 0);
    ts_matrix34 saved = pick_matrix;
    ts_matrix34 actor_to_world;
    uint8_t kind = TS_TRANSFORM_IDENTITY;
    TsActorToRootMatrix34Typed(actor, world, &actor_to_world, &kind);
    if (kind == TS_TRANSFORM_MATRIX34)
        TsMatrix34Inverse(&pick_matrix, &actor_to_world);
    else
        TsMatrix34LPInverse(&pick_matrix, &actor_to_world);
    ts_model* model = world->model != NULL ? world->model : v1db.default_model;
    ts_material* material = world->material != NULL ? world->material : v1db.default_material;
    int r = children_pick3d(world, model, material, bounds, callback, arg);
    pick_matrix = saved;
    return r;
}
