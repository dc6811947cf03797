// DragState: what the 3D views remember of the mouse between events, one record for all of them:
// the actor a left-button drag moves, the last points and their difference, the viewport under
// the last point and the mouse's position in the world.
#pragma once

#include "tessera.h"

#include <cstdint>

struct DragState
{
    ts_actor* dragActor = nullptr; // none when nothing is dragged
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t previousX = 0;
    int32_t previousY = 0;
    int32_t deltaX = 0;
    int32_t deltaY = 0;
    // The last point in the viewport under it.
    int32_t viewportX = 0;
    int32_t viewportY = 0;
    // The viewport bit under the last point, plus kViewportOnLabel on its camera label.
    uint32_t hitViewport = 0;
    // In the world actor's parent space.
    ts_vector3 mouseWorld = {};
};

// The one drag state.
DragState& TheDragState();
// Forgets the dragged actor (it is about to go, or a long operation begins).
void ClearDragActor();
