// The editor's scene render, its hooks and its screen labels.
//
// Positions. The engine's screen positions (TsPointToScreenXY) are pixels from the colour buffer's
// own top-left corner, also in a sub-pixelmap; the rectangle the render-bounds callback gets is
// relative to the buffer's origin; the engine's drawing takes positions relative to the origin and
// the text box (DrawTextBox) buffer pixels. Labels keep each value as it comes and the drawing
// converts, so the markers and leader lines land on the projected points in any viewport.
#include "app/glue/SceneRender.h"

#include "app/glue/ActorControlRecord.h"
#include "app/glue/InternalObject.h"
#include "app/glue/OverlayDrawing.h"
#include "app/glue/SelectionSet.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Labels live in chunks kept from frame to frame; a render starts handing them out again from the
// first.
constexpr size_t kLabelsPerChunk = 32;

struct SceneRenderState
{
    RenderHookNode* hooks = nullptr;
    std::vector<std::unique_ptr<ScreenLabel[]>> chunks;
    size_t labelsUsed = 0;
    ScreenLabel* newest = nullptr;
    ScreenLabel* oldest = nullptr;
    const SelectionSet* objectSet = nullptr;
    SelectionSet* vertexSet = nullptr;
    ts_pixelmap* colour = nullptr;
    bool rendering = false;
};

SceneRenderState g_scene;

ScreenLabel* new_label(uint32_t type)
{
    const size_t chunk = g_scene.labelsUsed / kLabelsPerChunk;
    if (chunk == g_scene.chunks.size())
        g_scene.chunks.push_back(std::make_unique<ScreenLabel[]>(kLabelsPerChunk));
    ScreenLabel* label = &g_scene.chunks[chunk][g_scene.labelsUsed % kLabelsPerChunk];
    g_scene.labelsUsed++;
    std::memset(label, 0, sizeof *label);
    label->type = type;
    // New labels go to the head: the newest.
    label->older = g_scene.newest;
    if (g_scene.newest != nullptr)
        g_scene.newest->newer = label;
    else
        g_scene.oldest = label;
    g_scene.newest = label;
    return label;
}

void drop_labels()
{
    g_scene.labelsUsed = 0;
    g_scene.newest = nullptr;
    g_scene.oldest = nullptr;
}

void set_text(ScreenLabel* label, const char* text)
{
    if (text == nullptr)
        return;
    std::strncpy(label->text, text, kLabelTextSize - 1);
    label->text[kLabelTextSize - 1] = '\0';
}

} // namespace

// [SECTION] Render hooks

int AddRenderHook(RenderHookCallback callback)
{
    RenderHookNode* node = new RenderHookNode{callback, g_scene.hooks};
    g_scene.hooks = node;
    return 1;
}

// [SECTION] Labels

ScreenLabel* GetNewestScreenLabel()
{
    return g_scene.newest;
}

ScreenLabel* GetOldestScreenLabel()
{
    return g_scene.oldest;
}

// Whether the model-space point lies in front of the eye (the screen position of a point at or
// behind it means nothing). Without the matrix every point counts as in front.
static bool in_front(const ts_vector3& p, const ts_matrix4* modelToScreen)
{
    if (modelToScreen == nullptr)
        return true;
    ts_vector4 h;
    TsMatrix4ApplyP(&h, &p, modelToScreen);
    return h.v[3] > 0;
}

static void add_vertex_markers(ts_actor* actor, ts_model* model, const ts_matrix4* modelToScreen)
{
    SelectionSet* set = g_scene.vertexSet;
    if (set == nullptr || set->count == 0 || set->actor != actor ||
        (set->kind & (kSelectActors | kSelectKindMask)) != kSelectVertices)
        return;
    set->model = model;
    if (model == nullptr || model->vertices == nullptr)
        return;
    for (uint32_t i = 0; i < set->count; i++) {
        if (set->indices[i] >= model->nvertices)
            continue;
        const ts_vector3& p = model->vertices[set->indices[i]].p;
        if (!in_front(p, modelToScreen))
            continue;
        ts_vector2 xy = {{0, 0}};
        TsPointToScreenXY(&xy, &p);
        ScreenLabel* label = new_label(kLabelMarker);
        label->x = xy.v[0];
        label->y = xy.v[1];
    }
}

static void add_name_label(ts_actor* actor, ts_model* model, const ts_matrix4* modelToScreen,
                           const int32_t rect[4])
{
    ScreenLabel* label = new_label(kLabelTextBox | kLabelPickable);
    label->actor = actor;
    label->x = float(rect[2]);
    label->y = float(rect[1]);
    // The leader line goes to the first vertex; when that is not in front of the camera, to the
    // middle of the drawn rectangle.
    const ts_pixelmap* colour = g_scene.colour;
    const float ox = colour != nullptr ? colour->origin_x : 0;
    const float oy = colour != nullptr ? colour->origin_y : 0;
    ts_vector2 anchor = {{ox + (rect[0] + rect[2]) / 2.0f, oy + (rect[1] + rect[3]) / 2.0f}};
    if (model != nullptr && model->vertices != nullptr && model->nvertices > 0 &&
        in_front(model->vertices[0].p, modelToScreen))
        TsPointToScreenXY(&anchor, &model->vertices[0].p);
    label->anchor[0] = anchor.v[0];
    label->anchor[1] = anchor.v[1];
    set_text(label, IsInternalActor(actor) ? GetInternalDisplayName(actor) : actor->identifier);
}

void CollectScreenLabels(ts_actor* actor, ts_model* model, ts_material* material, void* renderData,
                         uint8_t style, ts_matrix4* modelToScreen, int32_t rect[4])
{
    (void)material;
    (void)renderData;
    (void)style;
    if (!g_scene.rendering || actor == nullptr || rect == nullptr)
        return;
    add_vertex_markers(actor, model, modelToScreen);

    const SelectionSet* objects = g_scene.objectSet;
    if (objects != nullptr && (objects->kind & kSelectActors) && objects->values != nullptr)
        for (uint32_t i = 0; i < objects->count; i++)
            if (objects->values[i] == actor)
                add_name_label(actor, model, modelToScreen, rect);

    const ActorControlRecord* record = GetActorControlRecord(actor);
    if (record != nullptr && (record->flags & kActorShowNameLabel))
        add_name_label(actor, model, modelToScreen, rect);
}

void DrawScreenLabels(ts_pixelmap* colour)
{
    if (colour == nullptr)
        return;
    const int32_t ox = colour->origin_x;
    const int32_t oy = colour->origin_y;
    for (ScreenLabel* label = g_scene.newest; label != nullptr; label = label->older) {
        const uint32_t kind = label->type & kLabelKindMask;
        if (kind == kLabelMarker) {
            // A diamond of four lines around the point, relative to the origin as the engine's
            // drawing takes them.
            const int32_t cx = int32_t(std::trunc(label->x - ox));
            const int32_t cy = int32_t(std::trunc(label->y - oy));
            TsPixelmapLine(colour, cx - 1, cy - 2, cx + 1, cy - 2, kMarkerColour);
            TsPixelmapLine(colour, cx + 2, cy - 1, cx + 2, cy + 1, kMarkerColour);
            TsPixelmapLine(colour, cx + 1, cy + 2, cx - 1, cy + 2, kMarkerColour);
            TsPixelmapLine(colour, cx - 2, cy + 1, cx - 2, cy - 1, kMarkerColour);
        } else if (kind == kLabelTextBox) {
            int16_t x = int16_t(std::trunc(ox + label->x));
            int16_t y = int16_t(std::trunc(oy + label->y));
            const char* texts[1] = {label->text};
            int box[4] = {0, 0, 0, 0};
            DrawTextBox(colour, &x, &y, 1, texts, 0, kLabelColour, kLabelColour, box);
            label->boxX = uint16_t(box[0]);
            label->boxY = uint16_t(box[1]);
            label->boxWidth = uint16_t(box[2] - box[0]);
            label->boxHeight = uint16_t(box[3] - box[1]);
            const int32_t ax = int32_t(std::trunc(ox + label->anchor[0])) - 2 * ox;
            const int32_t ay = int32_t(std::trunc(oy + label->anchor[1])) - 2 * oy;
            TsPixelmapLine(colour, label->boxX - ox, label->boxY + label->boxHeight - oy, ax, ay,
                           kLabelColour);
        }
    }
}

// [SECTION] Scene render

void RenderScene(ts_actor* world, ts_actor* camera, ts_pixelmap* colour, ts_pixelmap* depth,
                 uint32_t spare1, const SelectionSet* objectSet, SelectionSet* vertexSet,
                 uint32_t spare2)
{
    (void)spare1;
    (void)spare2;
    TS_UASSERT("RenderScene needs a world, a camera and a colour buffer" && world != nullptr &&
               camera != nullptr && colour != nullptr);
    if (world == nullptr || camera == nullptr || colour == nullptr)
        return;
    // The camera's children (its own model) are out of the tree while it looks.
    ts_actor* cameraChildren = camera->children;
    camera->children = nullptr;

    g_scene.objectSet = objectSet;
    g_scene.vertexSet = vertexSet;
    g_scene.colour = colour;
    drop_labels();
    g_scene.rendering = true;
    TsZbSceneRenderBegin(world, camera, colour, depth);
    TsZbSceneRenderAdd(world);
    for (RenderHookNode* hook = g_scene.hooks; hook != nullptr; hook = hook->next)
        if (hook->callback != nullptr)
            hook->callback(colour, depth, world, camera);
    TsZbSceneRenderEnd();
    g_scene.rendering = false;
    DrawScreenLabels(colour);

    g_scene.objectSet = nullptr;
    g_scene.vertexSet = nullptr;
    g_scene.colour = nullptr;
    camera->children = cameraChildren;
}

void ResetSceneRender()
{
    while (g_scene.hooks != nullptr) {
        RenderHookNode* next = g_scene.hooks->next;
        delete g_scene.hooks;
        g_scene.hooks = next;
    }
    drop_labels();
    g_scene.chunks.clear();
    g_scene.objectSet = nullptr;
    g_scene.vertexSet = nullptr;
    g_scene.colour = nullptr;
    g_scene.rendering = false;
}
