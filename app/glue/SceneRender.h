// The editor's scene render: the one render call every 3D viewport uses. Other modules add their
// own drawing to it through render hooks, and it overlays on-screen labels: markers on the selected
// vertices and the names of the selected objects (and of actors whose editor record asks for a
// label). The labels are gathered while the scene is drawn, by the render-bounds callback the
// render engine installs, and stay until the next scene render, so that picking can find them.
//
// All of it is state of the user-interface thread, in the glue's state record (GlueState.h); the
// labels are blocks of its frame pool (made on first use when the engine layer was not started).
#pragma once

#include "tessera.h"

#include <cstddef>
#include <cstdint>

struct SelectionSet;

// [SECTION] Render hooks

// Called during every scene render, after the world has been added and before the render ends,
// with the colour and depth buffers, the world and the camera.
typedef void (*RenderHookCallback)(ts_pixelmap* colour, ts_pixelmap* depth, ts_actor* world,
                                   ts_actor* camera);

struct RenderHookNode
{
    RenderHookCallback callback;
    RenderHookNode* next;
};

// Adds a hook in front of the others, so hooks run newest first. Hooks are never removed. Returns
// 1.
int AddRenderHook(RenderHookCallback callback);

// [SECTION] Screen labels

// Kinds (the low four bits of a label's type) and the pickable bit.
inline constexpr uint32_t kLabelKindMask = 0xF;
inline constexpr uint32_t kLabelMarker = 2;  // a vertex marker
inline constexpr uint32_t kLabelTextBox = 4; // a name in a box, with a leader line
inline constexpr uint32_t kLabelPickable = 0x10;
// The most characters a label's text keeps (longer names are cut).
inline constexpr size_t kLabelTextSize = 128;
// Colours: markers, and the text box's outline, text and leader line (fill 0).
inline constexpr uint32_t kMarkerColour = 0x07C0;
inline constexpr uint32_t kLabelColour = 0xFF;

struct ScreenLabel
{
    uint32_t type;
    // A marker's position, or a text box's top-left corner. Markers are in pixels from the colour
    // buffer's top-left corner; text boxes relative to its origin.
    float x, y;
    // The point (pixels from the buffer's top-left corner) a text box's leader line goes to; the
    // third value is not used.
    float anchor[3];
    // The text box as drawn, in buffer pixels (written when it is drawn).
    uint16_t boxX, boxY, boxWidth, boxHeight;
    ts_actor* actor;
    char text[kLabelTextSize];
    ScreenLabel* newer;
    ScreenLabel* older;
};

// The labels of the last scene render: the newest, and the oldest (null when there are none).
// Follow older from the newest, or newer from the oldest.
ScreenLabel* GetNewestScreenLabel();
ScreenLabel* GetOldestScreenLabel();

// [SECTION] Scene render

// Renders one viewport into colour (and depth) through the Z-buffer scene render: the camera's own
// children are taken out for the render (so the camera's model is not drawn) and put back; the
// labels of the previous render are dropped; the world is added; the hooks are called; the render
// ends and the labels are drawn. objectSet (actors) and vertexSet (vertices) are the selections
// whose labels are gathered; either may be null. The spare words are not read.
void RenderScene(ts_actor* world, ts_actor* camera, ts_pixelmap* colour, ts_pixelmap* depth,
                 uint32_t spare1, const SelectionSet* objectSet, SelectionSet* vertexSet,
                 uint32_t spare2);

// The render-bounds callback (TsZbSetRenderBoundsCallback) that gathers labels for each model
// drawn by a RenderScene (it gathers nothing in other renders): markers at the selected vertices of
// the vertex set's actor (whose drawn model becomes the set's model), and a pickable name box at
// the top-right corner of the drawn rectangle for each selected object and each actor whose editor
// record asks for a label. Markers at vertices that are not in front of the camera are left out.
void CollectScreenLabels(ts_actor* actor, ts_model* model, ts_material* material, void* renderData,
                         uint8_t style, ts_matrix4* modelToScreen, int32_t rect[4]);

// Draws the labels, newest first, into the colour buffer: markers as small diamonds, names as
// one-line text boxes with a line to their anchor. The boxes are recorded in the labels.
void DrawScreenLabels(ts_pixelmap* colour);
