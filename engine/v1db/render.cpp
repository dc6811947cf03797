// Scene rendering: the Z-buffer, Z-sort and Z-sort-with-buffer scene renders, the walk of the
// actor tree, the style functions and the render-bounds callback.
//
// Invariants of the walk: the renderer's model-to-view matrix always equals the product of the
// transforms from the current actor up to the camera; every StatePush of the matrix part is
// paired with a StatePop on every path out of the actor that pushed; v1db.ttype is the
// transform kind of the matrix at the top of the walk (the world's), the walk passes the current
// kind down as an argument. An actor pushes only when its transform is not the identity, so leaf
// lights and cameras cost nothing.
//
// A render that cannot draw (a colour buffer under 2 x 2 pixels, a camera that cannot project)
// is reported as a warning at Begin and then runs empty: Add and model renders do nothing until
// End, so callers keep their Begin/Add/End pairing.
#include "v1db/actor_private.h"
#include "v1db/render_private.h"

#include <cstring>

// [SECTION] State

// True between the Begin and End of a render that draws nothing.
static bool scene_empty = false;

// Every renderer call in this file goes through this table for the current renderer.
static const ts_renderer_dispatch* rd(void)
{
    return TS_RENDERER_DISPATCH(v1db.renderer);
}

// Sets one token of a renderer part, always on instance 0.
static void part_set(ts_token part, ts_token token, ts_value v)
{
    rd()->partSet(v1db.renderer, part, 0, token, v);
}

static void part_set_t(ts_token part, ts_token token, ts_token t)
{
    // The union is zeroed first, so bytes that the token member does not cover are 0.
    ts_value v;
    v.u = 0;
    v.t = t;
    part_set(part, token, v);
}

// Sets a pointer token, such as an output buffer or an order table; NULL is passed through as it
// is.
static void part_set_p(ts_token part, ts_token token, void* p)
{
    ts_value v;
    v.p = p;
    part_set(part, token, v);
}

// [SECTION] Bounds box model

// The box drawn by the bounding styles: corner k has x max when bit 2 of k is set, y max with
// bit 1, z max with bit 0. Edges join corners that differ in one bit; face diagonals are hidden.
static const uint16_t kBoxFaces[12][3] = {{5, 6, 7}, {5, 4, 6}, {7, 6, 2}, {7, 2, 3},
                                          {1, 5, 7}, {1, 7, 3}, {3, 0, 1}, {3, 2, 0},
                                          {1, 0, 4}, {1, 4, 5}, {0, 6, 4}, {0, 2, 6}};
// One normal per face of kBoxFaces, two triangles per side: +x, +y, +z, then -x, -y, -z. For
// example, faces 0 and 1 use only corners with bit 2 set.
static const float kBoxNormals[12][3] = {{1, 0, 0},  {1, 0, 0},  {0, 1, 0},  {0, 1, 0},
                                         {0, 0, 1},  {0, 0, 1},  {-1, 0, 0}, {-1, 0, 0},
                                         {0, -1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, -1}};
static const float kBoxVertexNormals[8][3] = {
    {-0.666f, -0.333f, -0.666f}, {-0.333f, -0.666f, 0.666f}, {-0.408f, 0.816f, -0.408f},
    {-0.816f, 0.408f, 0.408f},   {0.408f, -0.816f, -0.408f}, {0.816f, -0.408f, 0.408f},
    {0.666f, 0.333f, -0.666f},   {0.333f, 0.666f, 0.666f}};
// nedges is one more than this, because edge number 0 marks the hidden face diagonals.
static const int kBoxEdgeCount = 12;

// One static block holding the box's prepared model header, its single group and every array that
// the group points into, plus the ts_model that wraps them.
struct BoxModel
{
    v11model header;
    v11group group;
    v11face faces[12];
    v11vertex vertices[8];
    uint32_t face_colours[12];
    uint32_t vertex_colours[8];
    uint16_t face_user[12];
    uint16_t vertex_user[8];
    ts_model model;
};

static BoxModel box;

// Edge number (1..12) of the box edge between corners a and b, 0 for a face diagonal.
static uint16_t box_edge(uint16_t a, uint16_t b)
{
    // d has a single bit set exactly when a and b differ on one axis. Any other pair, such as 5
    // and 6 (d = 3), is a face diagonal.
    uint16_t d = a ^ b;
    if (d != 1 && d != 2 && d != 4)
        return 0;
    // The lower-numbered corner is the one without the differing bit, since the two corners differ
    // only in that bit.
    uint16_t low = a < b ? a : b;
    int axis = d == 4 ? 0 : d == 2 ? 1 : 2;
    // The four edges along one axis start at the corners without that bit.
    int slot = 0;
    // For example, corners 5 and 7 differ in bit value 2, which is axis 1. Of the corners below 5,
    // those without that bit are 0, 1 and 4, so slot is 3 and the edge is 1 * 4 + 3 + 1 = 8. x
    // edges are 1 to 4, y edges 5 to 8, z edges 9 to 12.
    for (uint16_t k = 0; k < low; k++)
        if ((k & d) == 0)
            slot++;
    return uint16_t(axis * 4 + slot + 1);
}

static void box_init(void)
{
    // The static box is filled once. After that, box_set rewrites only positions, plane distances
    // and bounds.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Zeroing leaves the group's material NULL and the model's stored geometry NULL, so the box
    // always draws through its prepared data.
    std::memset(&box, 0, sizeof box);
    box.header.size = sizeof box.header;
    box.header.ngroups = 1;
    box.header.groups = &box.group;
    box.group.material = NULL;
    box.group.faces = box.faces;
    box.group.face_colours = box.face_colours;
    box.group.face_user = box.face_user;
    box.group.vertices = box.vertices;
    box.group.vertex_colours = box.vertex_colours;
    box.group.vertex_user = box.vertex_user;
    box.group.nfaces = 12;
    box.group.nvertices = 8;
    box.group.nedges = kBoxEdgeCount + 1;
    for (int f = 0; f < 12; f++) {
        for (int k = 0; k < 3; k++) {
            box.faces[f].vertices[k] = kBoxFaces[f][k];
            // Edge k runs from triangle corner k to the next corner, wrapping from corner 2 back
            // to corner 0.
            box.faces[f].edges[k] = box_edge(kBoxFaces[f][k], kBoxFaces[f][(k + 1) % 3]);
            box.faces[f].eqn.v[k] = kBoxNormals[f][k];
        }
        box.face_user[f] = uint16_t(f);
    }
    for (int v = 0; v < 8; v++) {
        for (int k = 0; k < 3; k++)
            box.vertices[v].n.v[k] = kBoxVertexNormals[v][k];
        // Map coordinates come from the x and y bits, so the two corners that differ only in z
        // share one.
        box.vertices[v].map.v[0] = (v & 4) ? 1.0f : 0.0f;
        box.vertices[v].map.v[1] = (v & 2) ? 1.0f : 0.0f;
        box.vertex_user[v] = uint16_t(v);
    }
    // The cast drops const only to fit the field; nothing here writes to the string.
    box.model.identifier = (char*)"Bounds";
    // The model points at its own header as prepared data, so render_prepared can draw it without
    // it ever being added to a registry.
    box.model.prepared = &box.header;
}

// Shapes the box to bounds.
static void box_set(const ts_bounds3* b)
{
    box_init();
    for (int v = 0; v < 8; v++) {
        // Corner v takes the maximum on each axis whose bit is set, matching the numbering of
        // kBoxFaces.
        box.vertices[v].p.v[0] = (v & 4) ? b->max.v[0] : b->min.v[0];
        box.vertices[v].p.v[1] = (v & 2) ? b->max.v[1] : b->min.v[1];
        box.vertices[v].p.v[2] = (v & 1) ? b->max.v[2] : b->min.v[2];
    }
    for (int f = 0; f < 6; f++)
        box.faces[f].eqn.v[3] = b->max.v[f / 2];
    for (int f = 6; f < 12; f++)
        box.faces[f].eqn.v[3] = -b->min.v[(f - 6) / 2];
    box.model.bounds = *b;
}

// [SECTION] Style functions

// The renderer's flush: everything handed over to it drawn (see the Model render section).
static void renderer_finish(void)
{
    // Nothing is flushed for an empty render, where no output buffer was set at Begin.
    if (v1db.renderer != NULL && !scene_empty)
        rd()->flush(v1db.renderer, 1);
}

typedef void (*style_fn)(ts_actor* actor, ts_model* model, ts_material* material, void* render_data,
                         uint8_t style, ts_token on_screen);

// Draws through the geometry format object, using its on-screen entry when the caller's test
// returned ACCEPT. Without a format object or prepared data, or when the chosen entry is absent,
// nothing is drawn.
static void render_prepared(const ts_model* model, const ts_material* material, ts_token on_screen,
                            ts_token type)
{
    ts_object* f = v1db.format_model;
    if (f == NULL || model->prepared == NULL)
        return;
    const ts_geometry_format_dispatch* fd = TS_GEOMETRY_FORMAT_DISPATCH(f);
    auto fn = on_screen == TS_TOKEN_ACCEPT ? fd->renderOnScreen : fd->render;
    if (fn != NULL)
        fn(f, v1db.renderer, model->prepared, material->stored_state, type);
}

static void style_faces(ts_actor*, ts_model* model, ts_material* material, void*, uint8_t,
                        ts_token on_screen)
{
    // Stored geometry takes precedence over prepared data and is always drawn as triangles.
    if (model->stored_geometry != NULL) {
        ts_object* g = model->stored_geometry;
        const ts_stored_geometry_dispatch* gd = TS_STORED_GEOMETRY_DISPATCH(g);
        auto fn = on_screen == TS_TOKEN_ACCEPT ? gd->renderOnScreen : gd->render;
        if (fn != NULL)
            fn(g, v1db.renderer, material->stored_state, TS_TOKEN_TRIANGLE);
        return;
    }
    render_prepared(model, material, on_screen, TS_TOKEN_TRIANGLE);
}

// The edge and point styles use only prepared data, so a model with stored geometry alone draws
// nothing in these styles.
static void style_edges(ts_actor*, ts_model* model, ts_material* material, void*, uint8_t,
                        ts_token on_screen)
{
    render_prepared(model, material, on_screen, TS_TOKEN_LINE);
}

static void style_points(ts_actor*, ts_model* model, ts_material* material, void*, uint8_t,
                         ts_token on_screen)
{
    render_prepared(model, material, on_screen, TS_TOKEN_POINT);
}

static void style_none(ts_actor*, ts_model*, ts_material*, void*, uint8_t, ts_token) {}

static void style_bounding(ts_actor* actor, ts_model* model, ts_material* material,
                           void* render_data, uint8_t style, ts_token on_screen)
{
    ts_bounds3 drawn;
    // The box is one model, shaped anew for each actor: the one before it drawn first.
    renderer_finish();
    // The box takes the model's drawn bounds, and the chosen variant draws it with the actor's
    // material and the same on-screen token.
    box_set(v1db_drawn_bounds(model, &drawn));
    switch (style) {
    case TS_RSTYLE_BOUNDING_POINTS:
        style_points(actor, &box.model, material, render_data, style, on_screen);
        break;
    case TS_RSTYLE_BOUNDING_EDGES:
        style_edges(actor, &box.model, material, render_data, style, on_screen);
        break;
    // Any other style that reaches this function draws the box's faces.
    default:
        style_faces(actor, &box.model, material, render_data, style, on_screen);
        break;
    }
}

// Indexed by render style: 0 and 4 draw faces, 1 draws nothing, 2 points, 3 edges, and 5 to 7 the
// bounds box.
static const style_fn kStyleFunctions[8] = {style_faces,    style_none,    style_points,
                                            style_edges,    style_faces,   style_bounding,
                                            style_bounding, style_bounding};

// [SECTION] Model render
//
// While the engine walks an actor tree, the renderer may go on drawing a model after the engine
// has handed it over (several models drawn at once); the renderer's flush waits until everything
// handed over is drawn. The engine flushes before anyone but the engine and the renderer may look
// at the buffers or change what is drawn: at the end of each walk, before a custom model callback,
// after a model drawn outside a walk, and at the end of the scene render. The render-bounds
// callback is called within the walk (see ts_render_bounds_cbfn).

static void model_render(ts_actor* actor, ts_model* model, ts_material* material,
                         void* render_data, uint8_t style, ts_token on_screen, int use_custom);

void TsDbModelRender(ts_actor* actor, ts_model* model, ts_material* material, void* render_data,
                     uint8_t style, ts_token on_screen, int use_custom)
{
    // Inside a walk, the flush waits for the walk's end, so several models may be in flight at
    // once. Outside a walk, each call is flushed before it returns.
    model_render(actor, model, material, render_data, style, on_screen, use_custom);
    if (v1db.walking == 0)
        renderer_finish();
}

static void model_render(ts_actor* actor, ts_model* model, ts_material* material,
                         void* render_data, uint8_t style, ts_token on_screen, int use_custom)
{
    V1DB_UCHECK_SHOWN("v1db.rendering != RENDERING_NONE", v1db.rendering != V1DB_RENDERING_NONE);
    V1DB_CHECK("Invalid TsDbModelRender pointer", actor != NULL);
    V1DB_CHECK("Invalid TsDbModelRender pointer", model != NULL);
    V1DB_CHECK("Invalid TsDbModelRender pointer", material != NULL);
    // The checks above still report misuse in an empty render; only the drawing is skipped.
    if (scene_empty || v1db.renderer == NULL)
        return;
    // Each model may sit under a different model-to-view matrix, so the cached model-to-screen
    // matrix is rebuilt on its next use.
    v1db.model_to_screen_valid = 0;

    // Custom models are handed to their callback only when the caller asked for custom handling;
    // otherwise they fall through and draw like any other model.
    if (use_custom && (model->flags & TS_MODF_CUSTOM)) {
        if (model->custom == NULL) {
            TsWarning("Custom model %s has no call-back : model->custom != NULL",
                      model->identifier != NULL ? model->identifier : "<NULL>");
            return;
        }
        // The callback is the application's: everything before it drawn, and what it draws
        // drawn before it returns.
        renderer_finish();
        // walking is zeroed so that every TsDbModelRender made by the callback flushes before
        // returning. It is restored afterwards so the walk still ends with exactly one flush.
        const int32_t walking = v1db.walking;
        v1db.walking = 0;
        model->custom(actor, model, material, render_data, style, on_screen);
        v1db.walking = walking;
        return;
    }
    // A model needs either prepared data or stored geometry to be drawn.
    if (model->prepared == NULL && model->stored_geometry == NULL) {
        TsWarning("Tried to render un-prepared model %s",
                  model->identifier != NULL ? model->identifier : "<NULL>");
        return;
    }

    // A Z-sort render sends every model through an order table. A Z-sort-with-buffer render does
    // so only for models using see-through, or for models with TS_MODF_NULL_MATERIAL whose
    // material is see-through.
    bool sorted =
        v1db.rendering == V1DB_RENDERING_ZS ||
        (v1db.rendering == V1DB_RENDERING_ZSB &&
         ((model->flags & TS_MODF_USES_SEE_THROUGH) ||
          ((model->flags & TS_MODF_NULL_MATERIAL) && v1db_material_see_through(material))));
    // Models without render data, as in a Z-buffer render, never reach the order-table set-up.
    if (sorted && render_data != NULL) {
        ts_order_table* table = (ts_order_table*)render_data;
        ts_bounds3 drawn;
        SetOrderTableBounds(v1db_drawn_bounds(model, &drawn), table);
        // The first model to find visits at 0 clears the table and adds it to the render's table
        // list; later models only raise the count. zsort_begin sets the default table's visits to
        // 0.
        if (table->visits == 0) {
            TsZsOrderTableClear(table);
            insertOrderTableList(table);
        }
        table->visits++;
        part_set_p(TS_TOKEN_HIDDEN_SURFACE, TS_TOKEN_V1ORDER_TABLE_P, table);
        if (v1db.insert_function != NULL) {
            // The token list ends with token 0, and the insert function gets the actor, model and
            // material as its three arguments.
            ts_token_value tv[5];
            tv[0].t = TS_TOKEN_V1INSERT_FUNCTION_P;
            tv[0].v.p = v1db.insert_function;
            tv[1].t = TS_TOKEN_V1INSERT_ARG1_P;
            tv[1].v.p = actor;
            tv[2].t = TS_TOKEN_V1INSERT_ARG2_P;
            tv[2].v.p = model;
            tv[3].t = TS_TOKEN_V1INSERT_ARG3_P;
            tv[3].v.p = material;
            tv[4].t = 0;
            tv[4].v.u = 0;
            uint32_t count = 0;
            rd()->partSetMany(v1db.renderer, TS_TOKEN_HIDDEN_SURFACE, 0, tv, &count);
        }
    }

    // Styles 8 and above fall back to the entry for TS_RSTYLE_DEFAULT.
    style_fn fn = kStyleFunctions[style < 8 ? style : TS_RSTYLE_DEFAULT];
    if (v1db.bounds_call == NULL) {
        fn(actor, model, material, render_data, style, on_screen);
        return;
    }
    // Bounds are reset before drawing, so the query afterwards reports only this model.
    rd()->stateDefault(v1db.renderer, TS_STATE_BOUNDS);
    fn(actor, model, material, render_data, style, on_screen);

    // Scratch space that the query may point the min and max vectors into. The starting min (0, 0)
    // lies past max (-1, -1), so if nothing is written there the rectangle test below fails.
    float extra[4] = {0, 0, -1, -1};
    ts_token_value tv[3];
    tv[0].t = TS_TOKEN_MIN_V2_F;
    tv[0].v.p = NULL;
    tv[1].t = TS_TOKEN_MAX_V2_F;
    tv[1].v.p = NULL;
    tv[2].t = 0;
    tv[2].v.u = 0;
    uint32_t count = 0;
    // A failed query, or a vector still NULL, skips the callback.
    if (rd()->partQueryMany(v1db.renderer, TS_TOKEN_BOUNDS, 0, tv, extra, sizeof extra, &count) !=
            TS_RESULT_OK ||
        tv[0].v.vf == NULL || tv[1].v.vf == NULL)
        return;
    const ts_pixelmap* cb = v1db.colour_buffer;
    int32_t r[4] = {int32_t(tv[0].v.vf[0]), int32_t(tv[0].v.vf[1]), int32_t(tv[1].v.vf[0]),
                    int32_t(tv[1].v.vf[1])};
    for (int i = 0; i < 4; i++) {
        if (r[i] < 0)
            r[i] = 0;
        // Each corner is clamped to 0 to width-1 or 0 to height-1 and then made relative to the
        // buffer origin. For example, with width 320 and origin_x 160, a min x of -7 becomes 0 and
        // then -160.
        int32_t limit = (i % 2 == 0 ? int32_t(cb->width) : int32_t(cb->height)) - 1;
        if (r[i] > limit)
            r[i] = limit;
        r[i] -= i % 2 == 0 ? cb->origin_x : cb->origin_y;
    }
    // An empty rectangle, where min passes max on either axis, calls nothing. The matrix cache was
    // cleared at the start of this model, so the matrix passed belongs to this model.
    if (r[0] <= r[2] && r[1] <= r[3]) {
        if (!v1db.model_to_screen_valid) {
            TsModelToScreenQuery(&v1db.model_to_screen);
            v1db.model_to_screen_valid = 1;
        }
        v1db.bounds_call(actor, model, material, render_data, style, &v1db.model_to_screen, r);
    }
}

void TsZbModelRender(ts_actor* actor, ts_model* model, ts_material* material, uint8_t style,
                     ts_token on_screen, int use_custom)
{
    // Z-buffer model renders pass no order table, so their models never take the sorted path.
    TsDbModelRender(actor, model, material, NULL, style, on_screen, use_custom);
}

void TsZsModelRender(ts_actor* actor, ts_model* model, ts_material* material,
                     ts_order_table* order_table, uint8_t style, ts_token on_screen, int use_custom)
{
    // Z-sort model renders need a table; a NULL table is refused before anything is drawn.
    V1DB_CHECK_BARE(order_table != NULL);
    TsDbModelRender(actor, model, material, order_table, style, on_screen, use_custom);
}

ts_token TsOnScreenCheck(const ts_bounds3* bounds)
{
    V1DB_CHECK("TsOnScreenCheck NULL pointer to a bounding box", bounds != NULL, TS_TOKEN_PARTIAL);
    V1DB_CHECK("No renderer present", v1db.renderer != NULL, TS_TOKEN_PARTIAL);
    ts_token r = TS_TOKEN_PARTIAL;
    // A failed test counts as PARTIAL, so the caller still draws the model, through the entry that
    // is not the on-screen one.
    if (rd()->boundsTest(v1db.renderer, &r, bounds) != TS_RESULT_OK)
        return TS_TOKEN_PARTIAL;
    return r;
}

// [SECTION] The walk

static void hint_set(uint8_t kind)
{
    // Any kind other than the general MATRIX34 tells the renderer that the model-to-view matrix
    // preserves lengths.
    part_set_t(TS_TOKEN_MATRIX, TS_TOKEN_MODEL_TO_VIEW_HINT_T,
               kind != TS_TRANSFORM_MATRIX34 ? TS_TOKEN_LENGTH_PRESERVING : TS_TOKEN_NONE);
}

static uint8_t combine(uint8_t a, uint8_t b)
{
    // Out-of-range kinds give MATRIX34, the kind that assumes nothing about the matrix.
    if (a >= TS_TRANSFORM_MAX || b >= TS_TRANSFORM_MAX)
        return TS_TRANSFORM_MATRIX34;
    return TransformCombineTypes[a][b];
}

static uint8_t prependMatrix(const ts_matrix34* m, uint8_t mtype, uint8_t ttype)
{
    // Multiplies the renderer's model-to-view matrix by m and then sets the hint for the combined
    // kind, so the hint always describes the matrix now in place.
    rd()->modelMul(v1db.renderer, m);
    uint8_t kind = combine(ttype, mtype);
    hint_set(kind);
    return kind;
}

static uint8_t prependActorTransform(const ts_actor* actor, uint8_t ttype)
{
    // Matrix kinds are used as stored; every other kind is first expanded into a temporary 3x4
    // matrix.
    if (actor->t.type == TS_TRANSFORM_MATRIX34 || actor->t.type == TS_TRANSFORM_MATRIX34_LP)
        return prependMatrix(&actor->t.t.mat, uint8_t(actor->t.type), ttype);
    ts_matrix34 m;
    TsMatrix34Identity(&m);
    TsTransformToMatrix34(&m, &actor->t);
    return prependMatrix(&m, uint8_t(actor->t.type), ttype);
}

// The box of a bounds actor; NULL (no test) when the actor has none.
static const ts_bounds3* actor_box(const ts_actor* actor)
{
    // For bounds actors, type_data holds the box in the actor's own space.
    return (const ts_bounds3*)actor->type_data;
}

// Walks a subtree already known to be on screen, drawing every model with ACCEPT and no further
// bounds tests.
static void actorRenderOnScreen(ts_actor* actor, ts_model* model, ts_material* material,
                                void* render_data, uint8_t style, uint8_t ttype)
{
    // An actor's own style, model, material and render data override the inherited ones for the
    // actor and its whole subtree. A style of NONE cuts the subtree off.
    if (actor->render_style != TS_RSTYLE_DEFAULT)
        style = actor->render_style;
    if (style == TS_RSTYLE_NONE)
        return;
    if (actor->model != NULL)
        model = actor->model;
    if (actor->material != NULL)
        material = actor->material;
    if (actor->render_data != NULL)
        render_data = actor->render_data;
    // Identity transforms neither push nor multiply; the flag lets the pop below match the push
    // exactly.
    bool pushed = actor->t.type != TS_TRANSFORM_IDENTITY;
    if (pushed) {
        rd()->statePush(v1db.renderer, TS_STATE_MATRIX);
        ttype = prependActorTransform(actor, ttype);
    }
    if (actor->type == TS_ACTOR_MODEL)
        TsDbModelRender(actor, model, material, render_data, style, TS_TOKEN_ACCEPT,
                        TS_MODEL_RENDER_CUSTOM);
    for (ts_actor* c = actor->children; c != NULL; c = c->next)
        actorRenderOnScreen(c, model, material, render_data, style, ttype);
    if (pushed)
        rd()->statePop(v1db.renderer, TS_STATE_MATRIX);
}

// Draws an actor and its subtree under its transform. Model and bounds actors are tested against
// the screen first, and other actor types only pass state on to their children.
static void actorRender(ts_actor* actor, ts_model* model, ts_material* material, void* render_data,
                        uint8_t style, uint8_t ttype)
{
    V1DB_CHECK("Invalid actorRender pointer", actor != NULL);
    V1DB_CHECK("Invalid actorRender pointer", model != NULL);
    V1DB_CHECK("Invalid actorRender pointer", material != NULL);
    // Childless actors other than models have nothing to draw, so they return before any state is
    // touched.
    if (actor->children == NULL && actor->type != TS_ACTOR_MODEL)
        return;
    if (actor->render_style != TS_RSTYLE_DEFAULT)
        style = actor->render_style;
    if (style == TS_RSTYLE_NONE)
        return;
    if (actor->model != NULL)
        model = actor->model;
    if (actor->material != NULL)
        material = actor->material;
    if (actor->render_data != NULL)
        render_data = actor->render_data;
    bool pushed = actor->t.type != TS_TRANSFORM_IDENTITY;
    if (pushed) {
        rd()->statePush(v1db.renderer, TS_STATE_MATRIX);
        ttype = prependActorTransform(actor, ttype);
    }
    bool children = true;
    switch (actor->type) {
    case TS_ACTOR_MODEL: {
        ts_bounds3 drawn;
        // The model's drawn bounds are tested under the matrix just pushed. REJECT skips only the
        // model; its children are still walked below.
        ts_token r = TsOnScreenCheck(v1db_drawn_bounds(model, &drawn));
        if (r != TS_TOKEN_REJECT)
            TsDbModelRender(actor, model, material, render_data, style, r, TS_MODEL_RENDER_CUSTOM);
        break;
    }
    case TS_ACTOR_BOUNDS:
    case TS_ACTOR_BOUNDS_CORRECT: {
        const ts_bounds3* b = actor_box(actor);
        // A bounds actor without a box tests nothing, and its children are walked as usual.
        ts_token r = b != NULL ? TsOnScreenCheck(b) : TS_TOKEN_PARTIAL;
        if (r == TS_TOKEN_REJECT) {
            children = false;
        } else if (r == TS_TOKEN_ACCEPT && actor->type == TS_ACTOR_BOUNDS_CORRECT) {
            for (ts_actor* c = actor->children; c != NULL; c = c->next)
                actorRenderOnScreen(c, model, material, render_data, style, ttype);
            children = false;
        }
        break;
    }
    default:
        break;
    }
    if (children)
        for (ts_actor* c = actor->children; c != NULL; c = c->next)
            actorRender(c, model, material, render_data, style, ttype);
    // Popping after the children restores the parent's matrix for the next sibling.
    if (pushed)
        rd()->statePop(v1db.renderer, TS_STATE_MATRIX);
}

// Draws each child of the world; the world's own transform is never applied, because the begin
// made the world's frame the base of model-to-view.
static void sceneRenderWorld(ts_actor* world)
{
    if (scene_empty)
        return;
    // The world's own attributes, falling back to the defaults set at Begin, are what its children
    // inherit.
    ts_model* model = world->model != NULL ? world->model : v1db.default_model;
    ts_material* material = world->material != NULL ? world->material : v1db.default_material;
    void* render_data = world->render_data != NULL ? world->render_data : v1db.default_render_data;
    uint8_t style = world->render_style;
    // walking counts nested walks, and only the outermost walk flushes when it ends.
    v1db.walking++;
    for (ts_actor* c = world->children; c != NULL; c = c->next)
        actorRender(c, model, material, render_data, style, uint8_t(v1db.ttype));
    if (--v1db.walking == 0)
        renderer_finish();
}

static void sceneRenderTree(ts_actor* tree);

// Draws one extra subtree inside a begun render. It does nothing in an empty render.
static void sceneRenderAdd(ts_actor* tree)
{
    if (scene_empty)
        return;
    v1db.walking++;
    sceneRenderTree(tree);
    if (--v1db.walking == 0)
        renderer_finish();
}

static void sceneRenderTree(ts_actor* tree)
{
    // An actor without a parent is drawn with the defaults, style 0 and the world's matrix kind.
    if (tree->parent == NULL) {
        actorRender(tree, v1db.default_model, v1db.default_material, v1db.default_render_data, 0,
                    uint8_t(v1db.ttype));
        return;
    }
    ts_model* model = NULL;
    ts_material* material = NULL;
    void* render_data = NULL;
    uint8_t style = 0;
    ts_matrix34 m;
    TsMatrix34Identity(&m);
    uint8_t kind = TS_TRANSFORM_IDENTITY;
    // Walks up from the parent, gathering the nearest non-NULL model, material and render data and
    // the nearest non-zero style. The render root's attributes count, but its transform does not,
    // because it is already the base of the view matrix.
    for (ts_actor* a = tree->parent; a != NULL; a = a->parent) {
        if (model == NULL)
            model = a->model;
        if (material == NULL)
            material = a->material;
        if (render_data == NULL)
            render_data = a->render_data;
        if (style == 0)
            style = a->render_style;
        if (a == v1db.render_root)
            break;
        if (a->t.type != TS_TRANSFORM_IDENTITY) {
            // Each ancestor's transform is post-applied in turn, so m takes the tree's parent
            // space up to the render root's space.
            TsMatrix34PostTransform(&m, &a->t);
            kind = combine(kind, uint8_t(a->t.type));
        }
    }
    if (model == NULL)
        model = v1db.default_model;
    if (material == NULL)
        material = v1db.default_material;
    if (render_data == NULL)
        render_data = v1db.default_render_data;
    // When no ancestor below the root has a transform, the tree draws under the current matrix
    // without a push.
    if (kind == TS_TRANSFORM_IDENTITY) {
        actorRender(tree, model, material, render_data, style, uint8_t(v1db.ttype));
        return;
    }
    // One push holds the whole path's matrix, and the pop afterwards returns to the world's
    // matrix.
    rd()->statePush(v1db.renderer, TS_STATE_MATRIX);
    uint8_t ttype = prependMatrix(&m, kind, uint8_t(v1db.ttype));
    actorRender(tree, model, material, render_data, style, ttype);
    rd()->statePop(v1db.renderer, TS_STATE_MATRIX);
}

// [SECTION] Begin and end

// Viewport values of the colour buffer: the camera offset in -1..1 units, and the screen mapping
// of the projection queries, relative to the buffer's own top-left corner on both axes (the
// sub-pixelmap base is added by the renderer only when it addresses memory).
static void SetOrigin(const ts_pixelmap* buffer)
{
    // The halves are integer halves, so a 321-wide buffer uses 160. With width 320, origin_x 160
    // gives 0 and origin_x 0 gives -1. With height 200, origin_y 0 gives 1, because Y is reversed.
    ts_scalar hw = ts_scalar(buffer->width / 2), hh = ts_scalar(buffer->height / 2);
    v1db.origin.v[0] = (ts_scalar(buffer->origin_x) - hw) / hw;
    v1db.origin.v[1] = -((ts_scalar(buffer->origin_y) - hh) / hh);
}

static void SetViewport(const ts_pixelmap* buffer)
{
    int32_t hw = buffer->width / 2, hh = buffer->height / 2;
    // The 0.5 offset puts X/W = 0 at 160.5 for a 320-wide buffer, and the negative height makes
    // Y/W = 1 the top edge.
    v1db.vp_ox = ts_scalar(hw) + 0.5f;
    v1db.vp_width = ts_scalar(hw);
    v1db.vp_oy = ts_scalar(hh) + 0.5f;
    v1db.vp_height = -ts_scalar(hh);
}

// The checks and the output set-up common to the three begins; false when the render cannot
// start at all (it is then not in progress).
static bool render_begin(int32_t kind, ts_actor* world, ts_actor* camera,
                         ts_pixelmap* colour_buffer)
{
    V1DB_CHECK("No renderer present", v1db.renderer != NULL, false);
    V1DB_UCHECK_SHOWN("v1db.rendering == RENDERING_NONE", v1db.rendering == V1DB_RENDERING_NONE,
                      false);
    V1DB_CHECK("Invalid scene render world pointer", world != NULL, false);
    V1DB_CHECK("Invalid scene render camera pointer", camera != NULL, false);
    V1DB_CHECK("Invalid scene render pixelmap pointer", colour_buffer != NULL, false);
    // The render counts as begun from here even if it turns out empty, so End must still follow.
    v1db.rendering = kind;
    v1db.render_root = world;
    v1db.colour_buffer = colour_buffer;
    v1db.model_to_screen_valid = 0;
    scene_empty = false;
    // A half-width of 0 means a width under 2, and SetOrigin would divide by that half.
    if (colour_buffer->width / 2 == 0) {
        TsWarning("SetOrigin divide by zero error : TsIntToScalar(buffer->width/2) != 0");
        scene_empty = true;
    } else if (colour_buffer->height / 2 == 0) {
        TsWarning("SetOrigin divide by zero error : TsIntToScalar(buffer->height/2) != 0");
        scene_empty = true;
    }
    if (scene_empty)
        return true;
    SetOrigin(colour_buffer);
    SetViewport(colour_buffer);
    return true;
}

// Builds the camera-to-world matrix by walking up from the camera and records each step in
// camera_path. It returns the actor where the walk stopped.
static ts_actor* camera_parent_walk(ts_actor* world, ts_actor* camera, ts_matrix34* m,
                                    uint8_t* kind)
{
    // All entries are cleared, so none keeps an actor from an earlier render.
    for (int i = 0; i < V1DB_CAMERA_PATH_MAX; i++)
        v1db.camera_path[i].a = NULL;
    // The entry at the camera's depth gets identity. Each step up stores, in the next shallower
    // entry, the matrix from camera space into the frame of the ancestor at that depth, and names
    // the actor just passed in the entry at its own depth.
    int i = camera->depth;
    TsMatrix34Identity(m);
    *kind = TS_TRANSFORM_IDENTITY;
    if (i < V1DB_CAMERA_PATH_MAX) {
        v1db.camera_path[i].m = *m;
        v1db.camera_path[i].transform_type = *kind;
    }
    ts_actor* a = camera;
    // The walk stops at the world or at depth 0, so the returned actor is the world only when the
    // camera lies under it at a consistent depth.
    while (i > 0 && a != world) {
        V1DB_CHECK_BARE(a != NULL, NULL);
        if (a->t.type != TS_TRANSFORM_IDENTITY) {
            TsMatrix34PostTransform(m, &a->t);
            *kind = combine(*kind, uint8_t(a->t.type));
        }
        // Deeper cameras than the path holds still render; their upper steps are not kept.
        if (i - 1 < V1DB_CAMERA_PATH_MAX) {
            v1db.camera_path[i - 1].m = *m;
            v1db.camera_path[i - 1].transform_type = *kind;
        }
        if (i < V1DB_CAMERA_PATH_MAX)
            v1db.camera_path[i].a = a;
        i--;
        a = a->parent;
    }
    return a;
}

// Sets up the renderer's matrices for a camera and places the world's lights, clip planes,
// environment and horizons in view space. Outputs must already be set.
void TsDbSceneRenderBegin(ts_actor* world, ts_actor* camera)
{
    V1DB_CHECK("No renderer present", v1db.renderer != NULL);
    V1DB_CHECK("Invalid TsDbSceneRenderBegin world pointer", world != NULL);
    V1DB_CHECK("Invalid TsDbSceneRenderBegin camera pointer", camera != NULL);
    ts_matrix4 view_to_screen;
    TsMatrix4Identity(&view_to_screen);
    // A hint of 0 marks a projection that could not be built.
    ts_token hint = CameraToScreenMatrix4(&view_to_screen, camera);
    if (hint == 0) {
        // Reported by the projection: nothing can be drawn through this camera.
        scene_empty = true;
        return;
    }
    // The view-to-screen matrix and its hint are loaded before the model-to-view base.
    part_set_p(TS_TOKEN_MATRIX, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &view_to_screen.m[0][0]);
    part_set_t(TS_TOKEN_MATRIX, TS_TOKEN_VIEW_TO_SCREEN_HINT_T, hint);

    ts_matrix34 camera_to_world;
    uint8_t kind = TS_TRANSFORM_IDENTITY;
    ts_actor* top = camera_parent_walk(world, camera, &camera_to_world, &kind);
    if (top != world)
        TsFailure("camera is not in world hierachy");
    // Camera-to-world is loaded and then inverted in the renderer, so model-to-view becomes
    // world-to-view, the base that every walk multiplies onto.
    part_set_p(TS_TOKEN_MATRIX, TS_TOKEN_MODEL_TO_VIEW_M34_F, &camera_to_world.m[0][0]);
    v1db.ttype = kind;
    hint_set(kind);
    rd()->modelInvert(v1db.renderer);
    ts_matrix34 world_to_view;
    TsMatrix34Identity(&world_to_view);
    ts_value v;
    v.u = 0;
    // The inverse is read back so that lights, clip planes, environment and horizons are set up
    // with the same matrix that the walk starts from.
    rd()->partQueryBuffer(v1db.renderer, TS_TOKEN_MATRIX, 0, &v, &world_to_view,
                          sizeof world_to_view, TS_TOKEN_MODEL_TO_VIEW_M34_F);
    TsSetupLights(world, &world_to_view, kind);
    TsSetupClipPlanes(world, &world_to_view, kind, &view_to_screen);
    TsSetupEnvironment(world, &world_to_view, kind);
    TsSetupHorizons(world, &world_to_view, kind);
}

// The Z-buffer begin; false when no render was begun (another one is in progress).
static bool zbuffer_begin(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer,
                          ts_pixelmap* depth_buffer)
{
    if (!render_begin(V1DB_RENDERING_ZB, world, camera, colour_buffer))
        return false;
    if (scene_empty)
        return true;
    // A Z-buffer render has no hidden-surface type and no default order table, so its models never
    // take the sorted path.
    part_set_p(TS_TOKEN_OUTPUT, TS_TOKEN_COLOUR_BUFFER_O, colour_buffer);
    part_set_p(TS_TOKEN_OUTPUT, TS_TOKEN_DEPTH_BUFFER_O, depth_buffer);
    part_set_t(TS_TOKEN_HIDDEN_SURFACE, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
    v1db.default_render_data = NULL;
    TsDbSceneRenderBegin(world, camera);
    return true;
}

void TsZbSceneRenderBegin(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer,
                          ts_pixelmap* depth_buffer)
{
    zbuffer_begin(world, camera, colour_buffer, depth_buffer);
}

// The Z-sort begins; false when no render was begun.
static bool zsort_begin(int32_t kind, ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer,
                        ts_pixelmap* depth_buffer)
{
    if (!render_begin(kind, world, camera, colour_buffer))
        return false;
    if (scene_empty)
        return true;
    part_set_p(TS_TOKEN_OUTPUT, TS_TOKEN_COLOUR_BUFFER_O, colour_buffer);
    // Depth output is cleared first and set only for the with-buffer variant, so a plain Z-sort
    // render never writes to a depth buffer left from an earlier render.
    part_set_p(TS_TOKEN_OUTPUT, TS_TOKEN_DEPTH_BUFFER_O, NULL);
    if (kind == V1DB_RENDERING_ZSB)
        part_set_p(TS_TOKEN_OUTPUT, TS_TOKEN_DEPTH_BUFFER_O, depth_buffer);
    // The primitive heap is reused from its base for each render.
    v1db.heap_current = v1db.heap.base;
    ts_order_table* t = v1db.default_order_table;
    const ts_camera* c = (const ts_camera*)camera->type_data;
    if (t != NULL) {
        // The default table spans the camera's hither to yon; without camera data it keeps its
        // previous range.
        if (c != NULL) {
            t->min_z = c->hither_z;
            t->max_z = c->yon_z;
        }
        t->visits = 0;
    }
    // Empties the list of tables used in this render; model_render adds to it.
    v1db.order_table_list = NULL;
    part_set_p(TS_TOKEN_HIDDEN_SURFACE, TS_TOKEN_V1ORDER_TABLE_P, t);
    part_set_p(TS_TOKEN_HIDDEN_SURFACE, TS_TOKEN_V1PRIMITIVE_HEAP_P, &v1db.heap);
    part_set_t(TS_TOKEN_HIDDEN_SURFACE, TS_TOKEN_TYPE_T,
               kind == V1DB_RENDERING_ZSB ? TS_TOKEN_BUCKET_AND_BUFFER : TS_TOKEN_BUCKET_SORT);
    // Models inherit the default table as their render data unless an actor sets its own.
    v1db.default_render_data = t;
    TsDbSceneRenderBegin(world, camera);
    return true;
}

void TsZsSceneRenderBegin(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer)
{
    zsort_begin(V1DB_RENDERING_ZS, world, camera, colour_buffer, NULL);
}

void TsZsbSceneRenderBegin(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer,
                           ts_pixelmap* depth_buffer)
{
    zsort_begin(V1DB_RENDERING_ZSB, world, camera, colour_buffer, depth_buffer);
}

static void render_reset(void)
{
    // The cached model-to-screen matrix is left in place, but model_to_screen refuses to use it
    // once rendering is NONE.
    v1db.rendering = V1DB_RENDERING_NONE;
    v1db.walking = 0;
    v1db.render_root = NULL;
    scene_empty = false;
}

void TsZbSceneRenderAdd(ts_actor* tree)
{
    V1DB_UCHECK_SHOWN("v1db.rendering == RENDERING_ZB", v1db.rendering == V1DB_RENDERING_ZB);
    V1DB_CHECK("Invalid TsZbSceneRenderAdd actor pointer", tree != NULL);
    sceneRenderAdd(tree);
}

void TsZsSceneRenderAdd(ts_actor* tree)
{
    V1DB_UCHECK_SHOWN("v1db.rendering == RENDERING_ZS", v1db.rendering == V1DB_RENDERING_ZS);
    V1DB_CHECK("Invalid TsZsSceneRenderAdd actor pointer", tree != NULL);
    sceneRenderAdd(tree);
}

void TsZsbSceneRenderAdd(ts_actor* tree)
{
    V1DB_UCHECK_SHOWN("v1db.rendering == RENDERING_ZSB", v1db.rendering == V1DB_RENDERING_ZSB);
    V1DB_CHECK("Invalid TsZsbSceneRenderAdd actor pointer", tree != NULL);
    sceneRenderAdd(tree);
}

void TsZbSceneRenderEnd(void)
{
    V1DB_UCHECK_SHOWN("v1db.rendering == RENDERING_ZB", v1db.rendering == V1DB_RENDERING_ZB);
    // End flushes with 0, while walks flush with 1. Either way, nothing is flushed for an empty
    // render.
    if (!scene_empty && v1db.renderer != NULL)
        rd()->flush(v1db.renderer, 0);
    render_reset();
}

static void zsort_end(void)
{
    if (!scene_empty && v1db.renderer != NULL) {
        // The colour buffer is set again before the buckets are drawn.
        part_set_p(TS_TOKEN_OUTPUT, TS_TOKEN_COLOUR_BUFFER_O, v1db.colour_buffer);
        if (v1db.format_buckets == NULL) {
            // Nothing can draw the buckets: the frame ends without them.
            TsFailure("Renderer does not support buckets");
        } else if (v1db.primary_order_table != NULL) {
            // A primary order table, when one is set, is drawn instead of the list of tables.
            renderPrimaryOrderTable();
        } else {
            renderOrderTableList();
        }
        rd()->flush(v1db.renderer, 0);
    }
    render_reset();
}

void TsZsSceneRenderEnd(void)
{
    V1DB_UCHECK_SHOWN("v1db.rendering == RENDERING_ZS", v1db.rendering == V1DB_RENDERING_ZS);
    zsort_end();
}

void TsZsbSceneRenderEnd(void)
{
    V1DB_UCHECK_SHOWN("v1db.rendering == RENDERING_ZSB", v1db.rendering == V1DB_RENDERING_ZSB);
    zsort_end();
}

void TsZbSceneRender(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer,
                     ts_pixelmap* depth_buffer)
{
    V1DB_CHECK("Invalid TsZbSceneRender world pointer", world != NULL);
    V1DB_CHECK("Invalid TsZbSceneRender camera pointer", camera != NULL);
    V1DB_CHECK("Invalid TsZbSceneRender pixelmap pointer", colour_buffer != NULL);
    V1DB_CHECK("No renderer present", v1db.renderer != NULL);
    // A failed begin returns before End, so a render already in progress is not reset.
    if (!zbuffer_begin(world, camera, colour_buffer, depth_buffer))
        return;
    sceneRenderWorld(world);
    TsZbSceneRenderEnd();
}

void TsZsSceneRender(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer)
{
    V1DB_CHECK("Invalid TsZsSceneRender world pointer", world != NULL);
    V1DB_CHECK("Invalid TsZsSceneRender camera pointer", camera != NULL);
    V1DB_CHECK("Invalid TsZsSceneRender pixelmap pointer", colour_buffer != NULL);
    V1DB_CHECK("No renderer present", v1db.renderer != NULL);
    if (!zsort_begin(V1DB_RENDERING_ZS, world, camera, colour_buffer, NULL))
        return;
    sceneRenderWorld(world);
    TsZsSceneRenderEnd();
}

void TsZsbSceneRender(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer,
                      ts_pixelmap* depth_buffer)
{
    V1DB_CHECK("Invalid TsZsbSceneRender world pointer", world != NULL);
    V1DB_CHECK("Invalid TsZsbSceneRender camera pointer", camera != NULL);
    V1DB_CHECK("Invalid TsZsbSceneRender pixelmap pointer", colour_buffer != NULL);
    V1DB_CHECK("No renderer present", v1db.renderer != NULL);
    if (!zsort_begin(V1DB_RENDERING_ZSB, world, camera, colour_buffer, depth_buffer))
        return;
    sceneRenderWorld(world);
    TsZsbSceneRenderEnd();
}

// [SECTION] Callbacks

ts_render_bounds_cbfn TsDbSetRenderBoundsCallback(ts_render_bounds_cbfn new_cbfn)
{
    // NULL is accepted here and switches off the bounds step in model_render.
    ts_render_bounds_cbfn old = v1db.bounds_call;
    v1db.bounds_call = new_cbfn;
    return old;
}

ts_render_bounds_cbfn TsZbSetRenderBoundsCallback(ts_render_bounds_cbfn new_cbfn)
{
    // The mode test comes before the NULL test, so a call made before TsZbBegin fails even with a
    // valid callback.
    if (!(v1db.mode & V1DB_MODE_ZB)) {
        TsFailure("TsZbSetRenderBoundsCallback called before TsZbBegin");
        return NULL;
    }
    V1DB_CHECK_BARE(new_cbfn != NULL, NULL);
    return TsDbSetRenderBoundsCallback(new_cbfn);
}

ts_render_bounds_cbfn TsZsSetRenderBoundsCallback(ts_render_bounds_cbfn new_cbfn)
{
    if (!(v1db.mode & V1DB_MODE_ZS)) {
        TsFailure("TsZsSetRenderBoundsCallback called before TsZsBegin");
        return NULL;
    }
    V1DB_CHECK_BARE(new_cbfn != NULL, NULL);
    return TsDbSetRenderBoundsCallback(new_cbfn);
}

void* TsZsInsertFunctionSet(void* function)
{
    // model_render reads this in sorted renders; while it is NULL, no insert tokens are sent to
    // the renderer.
    void* old = v1db.insert_function;
    v1db.insert_function = function;
    return old;
}
