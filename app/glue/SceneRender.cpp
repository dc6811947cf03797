// The editor's scene render, its hooks and its screen labels.
//
// Positions. The engine's screen positions (TsPointToScreenXY) are pixels from the colour buffer's
// own top-left corner, also in a sub-pixelmap; the rectangle the render-bounds callback gets is
// relative to the buffer's origin; the engine's drawing takes positions relative to the origin and
// the text box (DrawTextBox) buffer pixels. Labels keep each value as it comes and the drawing
// converts, so the markers and leader lines land on the projected points in any viewport.
#include "app/glue/SceneRender.h"

#include "app/glue/ActorControlRecord.h"
#include "app/glue/GlueState.h"
#include "app/glue/InternalObject.h"
#include "app/glue/OverlayDrawing.h"
#include "app/glue/SelectionSet.h"

#include <cmath>
#include <cstring>

namespace {

static_assert(sizeof(ScreenLabel) <= kFramePoolBlockSize, "a label fits a block of the frame pool");

// A cleared label at the head of the list (the newest), from the frame pool; null when there is
// no memory for it.
ScreenLabel* new_label(uint32_t type)
{
    GlueState& glue = TheGlueState();
    if (glue.framePool == nullptr)
        glue.framePool =
            TsPoolAllocate(kFramePoolBlockSize, kFramePoolBlocksPerChunk, TS_MEMORY_APPLICATION);
    if (glue.framePool == nullptr)
        return nullptr;
    ScreenLabel* label = static_cast<ScreenLabel*>(TsPoolBlockAllocate(glue.framePool));
    if (label == nullptr)
        return nullptr;
    std::memset(label, 0, sizeof *label);
    label->type = type;
    label->older = glue.newestLabel;
    if (glue.newestLabel != nullptr)
        glue.newestLabel->newer = label;
    else
        glue.oldestLabel = label;
    glue.newestLabel = label;
    return label;
}

// Empties the label list and the pool its labels came from.
void drop_labels()
{
    GlueState& glue = TheGlueState();
    if (glue.framePool != nullptr)
        TsPoolEmpty(glue.framePool);
    glue.newestLabel = nullptr;
    glue.oldestLabel = nullptr;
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
    GlueState& glue = TheGlueState();
    glue.renderHooks = new RenderHookNode{callback, glue.renderHooks};
    return 1;
}

// [SECTION] Labels

ScreenLabel* GetNewestScreenLabel()
{
    return TheGlueState().newestLabel;
}

ScreenLabel* GetOldestScreenLabel()
{
    return TheGlueState().oldestLabel;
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
    SelectionSet* set = TheGlueState().labelVertices;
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
        if (label == nullptr)
            return;
        label->x = xy.v[0];
        label->y = xy.v[1];
    }
}

static void add_name_label(ts_actor* actor, ts_model* model, const ts_matrix4* modelToScreen,
                           const int32_t rect[4])
{
    ScreenLabel* label = new_label(kLabelTextBox | kLabelPickable);
    if (label == nullptr)
        return;
    label->actor = actor;
    label->x = float(rect[2]);
    label->y = float(rect[1]);
    // The leader line goes to the first vertex; when that is not in front of the camera, to the
    // middle of the drawn rectangle.
    const ts_pixelmap* colour = TheGlueState().renderColour;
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
    if (!TheGlueState().sceneRendering || actor == nullptr || rect == nullptr)
        return;
    add_vertex_markers(actor, model, modelToScreen);

    const SelectionSet* objects = TheGlueState().labelObjects;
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
    for (ScreenLabel* label = TheGlueState().newestLabel; label != nullptr; label = label->older) {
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

    GlueState& glue = TheGlueState();
    glue.labelObjects = objectSet;
    glue.labelVertices = vertexSet;
    glue.renderColour = colour;
    drop_labels();
    glue.sceneRendering = true;
    TsZbSceneRenderBegin(world, camera, colour, depth);
    TsZbSceneRenderAdd(world);
    for (RenderHookNode* hook = glue.renderHooks; hook != nullptr; hook = hook->next)
        if (hook->callback != nullptr)
            hook->callback(colour, depth, world, camera);
    TsZbSceneRenderEnd();
    glue.sceneRendering = false;
    DrawScreenLabels(colour);

    glue.labelObjects = nullptr;
    glue.labelVertices = nullptr;
    glue.renderColour = nullptr;
    camera->children = cameraChildren;
}
