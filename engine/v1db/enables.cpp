// The enable lists of lights, clip planes and horizon planes, the environment actor, and their
// set-up as renderer state at every scene-render begin. A list's slot array is allocated on
// first enable; an empty slot is NULL; count is the number of non-empty slots.
#include "v1db/actor_private.h"

#include <cmath>
#include <cstring>

// [SECTION] Enable lists

static const double kAngleToRadians = 9.58738e-05; // 2 pi / 65536

// Adds a to list e and keeps each actor in at most one slot, so enabling the same actor twice
// leaves the slots and count unchanged. If the slot array cannot be allocated, the call returns
// without enabling anything.
static void actor_enable(v1db_enable_list* e, ts_actor* a)
{
    V1DB_CHECK("actorEnable NULL pointer to an actor", a != NULL);
    // The list's type must match the actor's type, so a light cannot land in the clip plane list.
    V1DB_CHECK_BARE(a->type == e->type);
    if (e->enabled == NULL) {
        // The array is allocated lazily and sized once by max. A list that was never enabled keeps
        // enabled NULL, and the set-up functions below treat that as nothing to send.
        e->enabled = (ts_actor**)TsResAllocate(v1db.res, sizeof(ts_actor*) * size_t(e->max),
                                               TS_MEMORY_ENABLED_ACTORS);
        if (e->enabled == NULL)
            return;
        // Zeroing marks every slot empty, which the scan below and the NULL tests in the set-up
        // loops rely on.
        std::memset(e->enabled, 0, sizeof(ts_actor*) * size_t(e->max));
    }
    // The scan runs over all slots instead of stopping at the first hole, because it also looks
    // for a. With slots {L1, NULL, L2} and a == L2, stopping at slot 1 would store L2 a second
    // time.
    int32_t empty = -1;
    for (int32_t i = 0; i < e->max; i++) {
        if (e->enabled[i] == a)
            return;
        if (e->enabled[i] == NULL && empty < 0)
            empty = i;
    }
    // empty is still -1 only when all max slots hold other actors.
    if (empty < 0) {
        // Too many is the user's doing (one light more): a warning, the actor stays disabled.
        TsWarning("too many enabled %ss", e->name);
        return;
    }
    e->enabled[empty] = a;
    e->count++;
}

// Clears the slot holding a and decrements count. An actor that is not in the list, or a list
// whose array was never allocated, leaves everything unchanged, so a second disable has no effect.
static void actor_disable(v1db_enable_list* e, ts_actor* a)
{
    V1DB_CHECK("actorDisable NULL pointer to an actor", a != NULL);
    V1DB_CHECK_BARE(a->type == e->type);
    if (e->enabled == NULL)
        return;
    // Returning at the first match is enough because actor_enable never stores an actor twice.
    for (int32_t i = 0; i < e->max; i++) {
        if (e->enabled[i] == a) {
            e->enabled[i] = NULL;
            e->count--;
            return;
        }
    }
}

void TsLightEnable(ts_actor* l)
{
    // Each public wrapper checks the pointer itself, so the message names the caller, then hands
    // over to the shared routine for its own list.
    V1DB_CHECK("TsLightEnable NULL pointer to a light actor", l != NULL);
    actor_enable(&v1db.enabled_lights, l);
}

void TsLightDisable(ts_actor* l)
{
    V1DB_CHECK("TsLightDisable NULL pointer to a light actor", l != NULL);
    actor_disable(&v1db.enabled_lights, l);
}

void TsClipPlaneEnable(ts_actor* c)
{
    V1DB_CHECK("TsClipPlaneEnable NULL pointer to a clip plane actor", c != NULL);
    actor_enable(&v1db.enabled_clip_planes, c);
}

void TsClipPlaneDisable(ts_actor* c)
{
    V1DB_CHECK("TsClipPlaneDisable NULL pointer to a clip plane actor", c != NULL);
    actor_disable(&v1db.enabled_clip_planes, c);
}

void TsHorizonPlaneEnable(ts_actor* h)
{
    V1DB_CHECK("TsHorizonPlaneEnable NULL pointer to a horizon plane actor", h != NULL);
    // Horizon planes are kept in a list like the others, but TsSetupHorizons below sends nothing
    // from it.
    actor_enable(&v1db.enabled_horizon_planes, h);
}

void TsHorizonPlaneDisable(ts_actor* h)
{
    V1DB_CHECK("TsHorizonPlaneDisable NULL pointer to a horizon plane actor", h != NULL);
    actor_disable(&v1db.enabled_horizon_planes, h);
}

// Only one environment actor is held at a time. The previous one, possibly NULL, is returned so
// the caller can restore it; passing NULL clears it. No type check is made.
ts_actor* TsEnvironmentSet(ts_actor* actor)
{
    ts_actor* old = v1db.enabled_environment;
    v1db.enabled_environment = actor;
    return old;
}

// Removes every reference the enable state holds to actor: the environment slot whatever its type,
// and the one list matching its type. Other actor types lose only the environment reference.
void TsActorEnableCheck(ts_actor* actor)
{
    if (actor == NULL)
        return;
    if (v1db.enabled_environment == actor)
        v1db.enabled_environment = NULL;
    // Because the type picks the list, actor_disable's type check always holds here.
    switch (actor->type) {
    case TS_ACTOR_LIGHT:
        actor_disable(&v1db.enabled_lights, actor);
        break;
    case TS_ACTOR_CLIP_PLANE:
        actor_disable(&v1db.enabled_clip_planes, actor);
        break;
    case TS_ACTOR_HORIZON_PLANE:
        actor_disable(&v1db.enabled_horizon_planes, actor);
        break;
    default:
        break;
    }
}

// [SECTION] Set-up for a render

// this_to_view = this_to_world x world_to_view and its inverse; false when actor is not below
// world.
static bool setup_view(ts_matrix34* view_to_this, ts_matrix34* this_to_view,
                       const ts_matrix34* world_to_view, uint8_t world_to_view_kind,
                       ts_actor* world, ts_actor* actor)
{
    ts_matrix34 this_to_world;
    uint8_t kind = TS_TRANSFORM_IDENTITY;
    // Fails when actor is not reached by walking up to world. On success, kind receives the
    // transform class of this_to_world.
    if (!TsActorToRootMatrix34Typed(actor, world, &this_to_world, &kind))
        return false;
    TsMatrix34Mul(this_to_view, &this_to_world, world_to_view);
    // An out-of-range kind would index past TransformCombineTypes, so it is treated as a general
    // matrix, which takes the full inverse.
    if (kind >= TS_TRANSFORM_MAX || world_to_view_kind >= TS_TRANSFORM_MAX)
        kind = TS_TRANSFORM_MATRIX34;
    else
        kind = TransformCombineTypes[kind][world_to_view_kind];
    // TsMatrix34LPInverse is used for every combined class other than TS_TRANSFORM_MATRIX34.
    if (kind == TS_TRANSFORM_MATRIX34)
        TsMatrix34Inverse(view_to_this, this_to_view);
    else
        TsMatrix34LPInverse(view_to_this, this_to_view);
    return true;
}

static ts_token_value tv_u(ts_token t, uint32_t u)
{
    ts_token_value tv;
    tv.t = t;
    // The whole union is zeroed first, so bytes the 32-bit member does not cover hold no stale
    // data if a wider member is read.
    tv.v.u = 0;
    tv.v.u32 = u;
    return tv;
}

static ts_token_value tv_f(ts_token t, float f)
{
    ts_token_value tv;
    tv.t = t;
    tv.v.u = 0;
    tv.v.f = f;
    return tv;
}

static ts_token_value tv_p(ts_token t, float* p)
{
    ts_token_value tv;
    tv.t = t;
    // Only the pointer is stored. The array it points to must stay alive until partSetMany has
    // read it.
    tv.v.vf = p;
    return tv;
}

// Sets TYPE_T NONE on the slots from first up to (not including) end.
static void parts_clear(ts_token part, int32_t first, int32_t end)
{
    ts_object* r = v1db.renderer;
    for (int32_t i = first; i < end; i++) {
        ts_value v;
        v.u = 0;
        v.t = TS_TOKEN_NONE;
        TS_RENDERER_DISPATCH(r)->partSet(r, part, i, TS_TOKEN_TYPE_T, v);
    }
}

// Sends each enabled light as a LIGHT part, numbering parts densely from 0 in slot order. Example:
// slots {NULL, A, B}, with B not below world, give A index 0, and index ends at 1.
void TsSetupLights(ts_actor* world, const ts_matrix34* world_to_view, uint8_t kind)
{
    V1DB_CHECK("TsSetupLights NULL pointer to actor", world != NULL);
    v1db_enable_list* e = &v1db.enabled_lights;
    ts_object* r = v1db.renderer;
    if (e->enabled == NULL || r == NULL)
        return;
    // index counts the parts actually sent and can be lower than e->count.
    int32_t index = 0;
    for (int32_t i = 0; i < e->max; i++) {
        ts_actor* a = e->enabled[i];
        if (a == NULL)
            continue;
        const ts_light* light = (const ts_light*)a->type_data;
        if (light == NULL) {
            TsWarning("Invalid light data : light != NULL");
            continue;
        }
        ts_matrix34 view_to_this, this_to_view;
        // A light that is not below world is skipped and takes no index.
        if (!setup_view(&view_to_this, &this_to_view, world_to_view, kind, world, a))
            continue;
        // position is the translation row of this_to_view. direction is read from the third column
        // of view_to_this.
        float position[3] = {this_to_view.m[3][0], this_to_view.m[3][1], this_to_view.m[3][2]};
        float direction[3] = {view_to_this.m[0][2], view_to_this.m[1][2], view_to_this.m[2][2]};
        // The spot case writes the most, ten entries, with the terminator in tv[10].
        ts_token_value tv[16];
        int n = 0;
        tv[n++] = tv_u(TS_TOKEN_COLOUR_RGB, light->colour);
        tv[n++] = tv_f(TS_TOKEN_ATTENUATION_C_F, light->attenuation_c);
        tv[n++] = tv_f(TS_TOKEN_ATTENUATION_L_F, light->attenuation_l);
        tv[n++] = tv_f(TS_TOKEN_ATTENUATION_Q_F, light->attenuation_q);
        // The TS_LIGHT_VIEW bit selects view space; otherwise model space is sent.
        tv[n++] =
            tv_u(TS_TOKEN_SPACE_T, (light->type & TS_LIGHT_VIEW) ? TS_TOKEN_VIEW : TS_TOKEN_MODEL);
        switch (light->type & TS_LIGHT_KIND_MASK) {
        case TS_LIGHT_POINT:
            tv[n++] = tv_u(TS_TOKEN_TYPE_T, TS_TOKEN_POINT);
            tv[n++] = tv_p(TS_TOKEN_POSITION_V3_F, position);
            break;
        case TS_LIGHT_POINT_LOCAL_1:
            tv[n++] = tv_u(TS_TOKEN_TYPE_T, TS_TOKEN_POINT_LOCAL_1);
            tv[n++] = tv_p(TS_TOKEN_POSITION_V3_F, position);
            break;
        case TS_LIGHT_POINT_LOCAL_2:
            tv[n++] = tv_u(TS_TOKEN_TYPE_T, TS_TOKEN_POINT_LOCAL_2);
            tv[n++] = tv_p(TS_TOKEN_POSITION_V3_F, position);
            break;
        case TS_LIGHT_DIRECT:
            tv[n++] = tv_u(TS_TOKEN_TYPE_T, TS_TOKEN_DIRECT);
            tv[n++] = tv_p(TS_TOKEN_DIRECTION_V3_F, direction);
            break;
        case TS_LIGHT_SPOT:
            tv[n++] = tv_u(TS_TOKEN_TYPE_T, TS_TOKEN_SPOT);
            tv[n++] = tv_p(TS_TOKEN_POSITION_V3_F, position);
            tv[n++] = tv_p(TS_TOKEN_DIRECTION_V3_F, direction);
            // Cone angles use 65536 units per turn. Example: cone_outer 8192 gives 8192 ×
            // 9.58738e-05 ≈ 0.785 rad, so SPOT_OUTER is cos ≈ 0.707.
            tv[n++] =
                tv_f(TS_TOKEN_SPOT_OUTER_F, float(std::cos(light->cone_outer * kAngleToRadians)));
            tv[n++] =
                tv_f(TS_TOKEN_SPOT_INNER_F, float(std::cos(light->cone_inner * kAngleToRadians)));
            break;
        default:
            // continue skips index++, so the next light reuses this index.
            continue; // an unknown kind takes no index
        }
        // A zero token ends the list for partSetMany.
        tv[n].t = 0;
        tv[n].v.u = 0;
        uint32_t count = 0;
        TS_RENDERER_DISPATCH(r)->partSetMany(r, TS_TOKEN_LIGHT, index, tv, &count);
        index++;
    }
    // Slots from index up to the previous call's max_light were set last time but not now, so they
    // are turned off. Example: 3 lights before and 1 now clears slots 1 and 2. max_light then
    // records this call's count for the next one.
    parts_clear(TS_TOKEN_LIGHT, index, v1db.max_light);
    v1db.max_light = index;
}

// Moves each enabled plane, stored in its actor's own space, into screen space and sends it as a
// CLIP part, numbered densely like the lights.
void TsSetupClipPlanes(ts_actor* world, const ts_matrix34* world_to_view, uint8_t kind,
                       const ts_matrix4* view_to_screen)
{
    V1DB_CHECK("TsSetupClipPlanes NULL pointer to actor", world != NULL);
    v1db_enable_list* e = &v1db.enabled_clip_planes;
    ts_object* r = v1db.renderer;
    if (e->enabled == NULL || r == NULL)
        return;
    ts_matrix4 screen_to_view;
    // The inverse is computed only when some plane is enabled. With count 0 every slot is NULL, so
    // the loop never reads screen_to_view.
    if (e->count > 0)
        TsMatrix4Inverse(&screen_to_view, view_to_screen);
    int32_t index = 0;
    for (int32_t i = 0; i < e->max; i++) {
        ts_actor* a = e->enabled[i];
        if (a == NULL)
            continue;
        const ts_vector4* plane = (const ts_vector4*)a->type_data;
        if (plane == NULL) {
            TsWarning("Invalid clip plane data : plane != NULL");
            continue;
        }
        ts_matrix34 view_to_this, this_to_view;
        if (!setup_view(&view_to_this, &this_to_view, world_to_view, kind, world, a))
            continue;
        ts_matrix4 view_to_this4, screen_to_this;
        TsMatrix4Copy34(&view_to_this4, &view_to_this);
        // Plane coefficients map through the inverse of the point transform, so the
        // actor-to-screen plane is built from screen_to_this rather than from actor-to-screen.
        TsMatrix4Mul(&screen_to_this, &screen_to_view, &view_to_this4);
        ts_vector4 screen_plane;
        TsMatrix4TApply(&screen_plane, plane, &screen_to_this);
        ts_token_value tv[3];
        tv[0] = tv_u(TS_TOKEN_TYPE_T, TS_TOKEN_PLANE);
        tv[1] = tv_p(TS_TOKEN_PLANE_V4_F, screen_plane.v);
        tv[2].t = 0;
        tv[2].v.u = 0;
        uint32_t count = 0;
        TS_RENDERER_DISPATCH(r)->partSetMany(r, TS_TOKEN_CLIP, index, tv, &count);
        index++;
    }
    // This clears the stale slots the same way as the lights, with max_clip kept for the next
    // call.
    parts_clear(TS_TOKEN_CLIP, index, v1db.max_clip);
    v1db.max_clip = index;
}

void TsSetupEnvironment(ts_actor* world, const ts_matrix34* world_to_view, uint8_t kind)
{
    V1DB_CHECK("TsSetupEnvironment NULL pointer to actor", world != NULL);
    ts_object* r = v1db.renderer;
    if (r == NULL)
        return;
    // The hint stays DONT_CARE when there is no environment or it is not below world. It becomes
    // NONE only once a matrix has been computed.
    ts_token hint = TS_TOKEN_DONT_CARE;
    ts_matrix34 view_to_environment;
    ts_actor* env = v1db.enabled_environment;
    // When the environment is world itself, this_to_world is the identity, so inverting
    // world_to_view alone is enough and no hierarchy walk is needed.
    if (env != NULL && env == world) {
        if (kind == TS_TRANSFORM_MATRIX34)
            TsMatrix34Inverse(&view_to_environment, world_to_view);
        else
            TsMatrix34LPInverse(&view_to_environment, world_to_view);
        hint = TS_TOKEN_NONE;
    } else if (env != NULL) {
        ts_matrix34 environment_to_view;
        if (setup_view(&view_to_environment, &environment_to_view, world_to_view, kind, world, env))
            hint = TS_TOKEN_NONE;
    }
    ts_value v;
    // The matrix is sent only when it was computed, but the hint is sent on every call, so a
    // cleared environment reaches the renderer as DONT_CARE.
    if (hint != TS_TOKEN_DONT_CARE) {
        v.vf = &view_to_environment.m[0][0];
        TS_RENDERER_DISPATCH(r)->partSet(r, TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_ENVIRONMENT_M34_F,
                                         v);
    }
    // The union is zeroed before the token is written, as the tv_ helpers do.
    v.u = 0;
    v.t = hint;
    TS_RENDERER_DISPATCH(r)->partSet(r, TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_ENVIRONMENT_HINT_T, v);
}

// This takes the same arguments as the other set-up functions but sends nothing, so enabled
// horizon planes have no effect on the renderer.
void TsSetupHorizons(ts_actor*, const ts_matrix34*, uint8_t) {}
