// Screen projection inside a scene render (model-to-view and model-to-screen queries, points
// to screen with clip outcodes) and the conversions between screen Z, depth-buffer values,
// Z-sort depths and camera-space Z. The screen mapping is x = vp_width X/W + vp_ox,
// y = vp_height Y/W + vp_oy, z = -32767 Z/W + bias, with the viewport values that the scene
// render sets from the colour buffer (relative to the buffer's own top-left corner on both axes).
#include "v1db/actor_private.h"

#include <cstring>

// [SECTION] Screen-Z bias

ts_scalar v1db_screen_z_bias = 0.0f;

// Indexed by the level given to TsScreenZOffsetSet. Level 0 adds nothing, and each level above it
// moves screen Z a further 1.5 negative, so level 6 adds -9.
static const ts_scalar kScreenZBias[] = {0.0f, -1.5f, -3.0f, -4.5f, -6.0f, -7.5f, -9.0f};

// Sets the bias that map_xyz adds to every projected screen Z. Only projections made after the
// call see the new value; points already projected keep theirs.
void TsScreenZOffsetSet(int32_t level)
{
    // The table's element count bounds the level, so a negative or too large level, such as -1 or
    // 7, resets the bias to 0 instead of reading outside the table.
    if (level >= 0 && level < int32_t(sizeof kScreenZBias / sizeof kScreenZBias[0]))
        v1db_screen_z_bias = kScreenZBias[level];
    else
        v1db_screen_z_bias = 0.0f;
}

// [SECTION] Matrix queries

static const ts_scalar kScreenZScale = -32767.0f;

// Copies the renderer's current model-to-view matrix. Inside a walk, the result depends on which
// actor is being drawn when the call is made.
void TsModelToViewQuery(ts_matrix34* dest)
{
    V1DB_CHECK_BARE(v1db.renderer);
    V1DB_CHECK_BARE(dest != NULL);
    ts_object* r = v1db.renderer;
    ts_value v;
    v.u = 0;
    // The destination is a buffer of exactly one 3x4 matrix; the renderer fills it according to
    // the format token.
    TS_RENDERER_DISPATCH(r)->partQueryBuffer(r, TS_TOKEN_MATRIX, 0, &v, dest, sizeof *dest,
                                             TS_TOKEN_MODEL_TO_VIEW_M34_F);
}

// Builds the full model-to-clip matrix from two renderer queries; both must be made while the same
// model is current.
void TsModelToScreenQuery(ts_matrix4* dest)
{
    V1DB_CHECK_BARE(v1db.renderer);
    V1DB_CHECK_BARE(dest != NULL);
    ts_object* r = v1db.renderer;
    ts_matrix4 view_to_screen;
    ts_matrix34 model_to_view;
    // Both factors start as identity, so a query that leaves its buffer untouched contributes an
    // identity factor instead of stack garbage.
    TsMatrix4Identity(&view_to_screen);
    TsMatrix34Identity(&model_to_view);
    ts_value v;
    v.u = 0;
    TS_RENDERER_DISPATCH(r)->partQueryBuffer(r, TS_TOKEN_MATRIX, 0, &v, &view_to_screen,
                                             sizeof view_to_screen, TS_TOKEN_VIEW_TO_SCREEN_M4_F);
    TS_RENDERER_DISPATCH(r)->partQueryBuffer(r, TS_TOKEN_MATRIX, 0, &v, &model_to_view,
                                             sizeof model_to_view, TS_TOKEN_MODEL_TO_VIEW_M34_F);
    // Model-to-view is applied first and view-to-screen second, so a model point times dest gives
    // homogeneous X, Y, Z, W ready for the divide in map_xy.
    TsMatrix4Mul34(dest, &model_to_view, &view_to_screen);
}

// The cached model-to-screen matrix, refilled once per model; NULL outside a scene render.
static const ts_matrix4* model_to_screen(void)
{
    V1DB_CHECK_BARE(v1db.rendering, NULL);
    V1DB_CHECK_BARE(v1db.renderer, NULL);
    // model_render and render_begin clear the flag, so the two renderer queries run at most once
    // per model, however many points are projected for it.
    if (!v1db.model_to_screen_valid) {
        TsModelToScreenQuery(&v1db.model_to_screen);
        v1db.model_to_screen_valid = 1;
    }
    return &v1db.model_to_screen;
}

// [SECTION] Points to screen

static uint32_t outcode(const ts_vector4* p)
{
    ts_scalar x = p->v[0], y = p->v[1], z = p->v[2], w = p->v[3];
    // Each failed plane test flips one low bit and a matching bit 16 places higher in the start
    // value; for example, x < -w flips 0x1 and 0x10000. A point on x = w, y = w or z = w counts as
    // outside, while one on -w counts as inside.
    uint32_t code = TS_OUTCODE_START;
    if (x < -w)
        code ^= 0x1u | 0x10000u;
    if (x >= w)
        code ^= 0x2u | 0x20000u;
    if (y >= w)
        code ^= 0x4u | 0x40000u;
    if (y < -w)
        code ^= 0x8u | 0x80000u;
    if (z >= w)
        code ^= 0x10u | 0x100000u;
    if (z < -w)
        code ^= 0x20u | 0x200000u;
    return code;
}

static void map_xy(ts_scalar* s, const ts_vector4* p)
{
    // With a 320-wide buffer, vp_width is 160 and vp_ox is 160.5, so X/W = -1 lands on 0.5 and X/W
    // = 1 on 320.5. vp_height is negative, so Y/W = 1 lands on the top row.
    s[0] = v1db.vp_width * p->v[0] / p->v[3] + v1db.vp_ox;
    s[1] = v1db.vp_height * p->v[1] / p->v[3] + v1db.vp_oy;
}

static void map_xyz(ts_vector3* s, const ts_vector4* p)
{
    map_xy(s->v, p);
    // Z/W = -1 gives 32767 plus the bias and Z/W = 1 gives -32767 plus the bias, so screen Z falls
    // as Z/W rises.
    s->v[2] = p->v[2] * kScreenZScale / p->v[3] + v1db_screen_z_bias;
}

// Screen x, y unless W is 0 (there is no screen position for it); 1 when Z > 0.
static int project_xy(ts_vector2* screen, const ts_vector4* p)
{
    // With W equal to 0 there is nothing to divide by, and the destination is left as it was.
    if (p->v[3] != 0)
        map_xy(screen->v, p);
    // The return reports only the sign of Z; it does not say whether x and y were written.
    return p->v[2] > 0 ? 1 : 0;
}

static uint32_t project_xyzo(ts_vector3* screen, const ts_vector4* p)
{
    uint32_t code = outcode(p);
    // Screen coordinates are written only for points inside all six planes. For any other point,
    // the destination keeps its old contents and the outcode is the caller's only result.
    if ((code & TS_OUTCODE_OUTSIDE_MASK) == 0)
        map_xyz(screen, p);
    return code;
}

static void origin_row(ts_vector4* p, const ts_matrix4* m)
{
    // Row 3 is the image of the model origin (0, 0, 0, 1), so the origin projects without a
    // multiply.
    for (int i = 0; i < 4; i++)
        p->v[i] = m->m[3][i];
}

int TsOriginToScreenXY(ts_vector2* screen)
{
    V1DB_CHECK_BARE(screen != NULL, 0);
    const ts_matrix4* m = model_to_screen();
    // Outside a scene render, or without a renderer, the call returns 0 and leaves the screen
    // vector untouched.
    if (m == NULL)
        return 0;
    ts_vector4 p;
    origin_row(&p, m);
    return project_xy(screen, &p);
}

uint32_t TsOriginToScreenXYZO(ts_vector3* screen)
{
    V1DB_CHECK_BARE(screen != NULL, 0);
    const ts_matrix4* m = model_to_screen();
    if (m == NULL)
        return 0;
    ts_vector4 p;
    origin_row(&p, m);
    return project_xyzo(screen, &p);
}

int TsPointToScreenXY(ts_vector2* screen, const ts_vector3* point)
{
    V1DB_CHECK("TsPointToScreenXY NULL pointer to the destination screen vector", screen != NULL,
               0);
    V1DB_CHECK("TsPointToScreenXY NULL pointer to the source vector containing the coords of the "
               "point to project",
               point != NULL, 0);
    // The cached matrix is shared with the other projection calls for the current model.
    const ts_matrix4* m = model_to_screen();
    if (m == NULL)
        return 0;
    ts_vector4 p;
    // TsMatrix4ApplyP treats the point as having W = 1, so the translation row contributes, just
    // as the origin row does above.
    TsMatrix4ApplyP(&p, point, m);
    return project_xy(screen, &p);
}

uint32_t TsPointToScreenXYZO(ts_vector3* screen, const ts_vector3* point)
{
    V1DB_CHECK_BARE(screen != NULL, 0);
    V1DB_CHECK_BARE(point != NULL, 0);
    const ts_matrix4* m = model_to_screen();
    if (m == NULL)
        return 0;
    ts_vector4 p;
    TsMatrix4ApplyP(&p, point, m);
    return project_xyzo(screen, &p);
}

void TsPointToScreenXYMany(ts_vector2* screens, const ts_vector3* points, uint32_t count)
{
    V1DB_CHECK_BARE(screens != NULL);
    V1DB_CHECK_BARE(points != NULL);
    // The matrix is fetched once for the whole array. A count of 0 does nothing after the checks.
    const ts_matrix4* m = model_to_screen();
    if (m == NULL)
        return;
    for (uint32_t i = 0; i < count; i++) {
        ts_vector4 p;
        TsMatrix4ApplyP(&p, &points[i], m);
        // The per-point Z sign from project_xy is dropped; a point with W equal to 0 leaves its
        // screen entry unchanged.
        project_xy(&screens[i], &p);
    }
}

// outcodes[i] pairs with screens[i]; the screen entries of outside points keep their old contents.
void TsPointToScreenXYZOMany(ts_vector3* screens, uint32_t* outcodes, const ts_vector3* points,
                             uint32_t count)
{
    V1DB_CHECK_BARE(screens != NULL);
    V1DB_CHECK_BARE(outcodes != NULL);
    V1DB_CHECK_BARE(points != NULL);
    const ts_matrix4* m = model_to_screen();
    if (m == NULL)
        return;
    for (uint32_t i = 0; i < count; i++) {
        ts_vector4 p;
        TsMatrix4ApplyP(&p, &points[i], m);
        outcodes[i] = project_xyzo(&screens[i], &p);
    }
}

// [SECTION] Depth conversions

static const ts_scalar kScreenZMax = 32768.0f;
// One screen-Z unit is 65536 depth-buffer steps, so the full 32-bit depth range covers screen Z
// -32768 to 32768.
static const ts_scalar kDepthFraction = 65536.0f;
static const ts_scalar kHalfScreenZ = 16384.0f;
// Flipping the top bit turns unsigned depth order into signed order: depth 0 becomes INT32_MIN,
// and 0x80000000 becomes 0.
static const uint32_t kDepthSignFlip = 0x80000000u;

ts_scalar TsZbDepthToScreenZ(uint32_t depth, const ts_camera* camera)
{
    V1DB_CHECK("TsZbDepthToScreenZ NULL pointer to camera being used for rendering", camera != NULL,
               0);
    // For example, depth 0x80018000 becomes 0x00018000 = 98304, and 98304 / 65536 = 1.5. The
    // camera is only checked here, not used.
    return ts_scalar(int32_t(depth ^ kDepthSignFlip)) / kDepthFraction;
}

uint32_t TsZbScreenZToDepth(ts_scalar sz, const ts_camera* camera)
{
    V1DB_CHECK("TsZbScreenZToDepth NULL pointer to camera being used for rendering", camera != NULL,
               0);
    // The clamps keep sz * 65536 inside int32. Any value at or beyond ±32768 saturates to the
    // smallest or largest depth.
    if (sz <= -kScreenZMax)
        return 0;
    if (sz >= kScreenZMax)
        return 0xFFFFFFFFu;
    // This is the inverse of TsZbDepthToScreenZ: sz 1.5 gives 98304, which gives 0x80018000. The
    // int32 cast truncates toward zero, so sz -0.00001 gives depth 0x80000000.
    return uint32_t(int32_t(sz * kDepthFraction)) ^ kDepthSignFlip;
}

ts_scalar TsZsDepthToScreenZ(ts_scalar depth, const ts_camera* camera)
{
    V1DB_CHECK_BARE(camera != NULL, 0);
    // Hither maps to -32768 and yon to 32768, linearly in between. Every depth at or below hither,
    // or at or above yon, returns early, so the divide below runs only when yon exceeds hither.
    if (depth <= camera->hither_z)
        return -kScreenZMax;
    if (depth >= camera->yon_z)
        return kScreenZMax;
    // This equals (2d - yon - hither) * 32768 / (yon - hither). With hither 1 and yon 101, depth
    // 26 gives -50 * 32768 / 100 = -16384, and depth 51 gives 0.
    return 2.0f * ((2.0f * depth - camera->yon_z - camera->hither_z) * kHalfScreenZ /
                   (camera->yon_z - camera->hither_z));
}

ts_scalar TsZsScreenZToDepth(ts_scalar sz, const ts_camera* camera)
{
    V1DB_CHECK_BARE(camera != NULL, 0);
    if (sz <= -kScreenZMax)
        return camera->hither_z;
    if (sz >= kScreenZMax)
        return camera->yon_z;
    // This is the inverse of the mapping above, (yon + hither + (yon - hither) * sz / 32768) / 2,
    // so sz 0 gives the midpoint: 51 for hither 1 and yon 101.
    return (camera->yon_z + camera->hither_z +
            (camera->yon_z - camera->hither_z) * (sz / 2.0f) / kHalfScreenZ) /
           2.0f;
}

// The camera data of a camera actor, or NULL (reported).
static const ts_camera* camera_data(const ts_actor* camera)
{
    V1DB_CHECK_BARE(camera != NULL, NULL);
    const ts_camera* c = (const ts_camera*)camera->type_data;
    // The type data is read as a ts_camera whatever the actor's type.
    V1DB_CHECK("TsScreenZToCamera - invalid camera data", camera->type_data != NULL, NULL);
    return c;
}

ts_scalar TsScreenZToCamera(ts_actor* camera, ts_scalar sz)
{
    const ts_camera* data = camera_data(camera);
    if (data == NULL)
        return 0;
    ts_scalar h = data->hither_z, y = data->yon_z;
    // Results are camera-space Z values with the sign reversed: screen Z -32768 gives -hither and
    // 32768 gives -yon.
    if (sz <= -kScreenZMax)
        return -h;
    if (sz >= kScreenZMax)
        return -y;
    V1DB_CHECK_BARE(data->type == TS_CAMERA_PARALLEL || data->type == TS_CAMERA_PERSPECTIVE, 0);
    if (data->type == TS_CAMERA_PARALLEL)
        return (h - y) / 2.0f * (sz / 2.0f) / kHalfScreenZ - (h + y) / 2.0f;
    // The perspective inverse is hyperbolic: z = 2 * h * y / d. With hither 1, yon 100 and sz 0, d
    // is -101 and z is about -1.98, so the lower half of the screen-Z range covers only -1 to
    // -1.98.
    ts_scalar d = (y - h) * (sz / 2.0f) / kHalfScreenZ - (h + y);
    V1DB_CHECK_BARE(d != 0, 0);
    return (h * y / d) * 2.0f;
}

void TsScreenXYZToCamera(ts_vector3* point, ts_actor* camera, ts_pixelmap* screen, int16_t x,
                         int16_t y, ts_scalar sz)
{
    V1DB_CHECK_BARE(point != NULL);
    V1DB_CHECK_BARE(screen != NULL);
    const ts_camera* data = camera_data(camera);
    if (data == NULL)
        return;
    V1DB_CHECK_BARE(data->type == TS_CAMERA_PARALLEL || data->type == TS_CAMERA_PERSPECTIVE);
    V1DB_CHECK_BARE(screen->width != 0);
    V1DB_CHECK_BARE(screen->height != 0);
    // z is found first because both camera types use it, but x and y scale with it only for
    // perspective cameras.
    ts_scalar z = TsScreenZToCamera(camera, sz);
    int32_t width = screen->width, height = screen->height;
    // hx runs from 1 at the buffer's left edge to -1 at its right edge: with width 320, x +
    // origin_x = 0 gives 1 and 160 gives 0. hy runs from -1 at the top to 1 at the bottom.
    ts_scalar hx = ts_scalar(width - 2 * (x + screen->origin_x)) / ts_scalar(width);
    ts_scalar hy = ts_scalar(2 * (y + screen->origin_y) - height) / ts_scalar(height);
    if (data->type == TS_CAMERA_PARALLEL) {
        // Both are negated, so the left edge gives X = -width * aspect / 2 and the top edge gives
        // Y = height / 2.
        point->v[0] = data->width * data->aspect * (-hx) / 2.0f;
        point->v[1] = (-hy) * data->height / 2.0f;
        point->v[2] = z;
        return;
    }
    // The shift halves the field-of-view angle, and scale is the cotangent of that half angle.
    ts_angle half = ts_angle(data->field_of_view >> 1);
    ts_scalar s = TsAngleSin(half);
    V1DB_CHECK_BARE(s != 0);
    ts_scalar scale = TsAngleCos(half) / s;
    V1DB_CHECK_BARE(scale != 0);
    // x is scaled by aspect and y is not. With hx 1 at the left edge, a negative z gives a
    // negative x there, which matches the parallel case above.
    point->v[0] = data->aspect * hx * z / scale;
    point->v[1] = hy * z / scale;
    point->v[2] = z;
}
