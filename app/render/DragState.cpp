/*
 * One drag record, made on first use, shared by every 3D view.
 */
#include "app/render/DragState.h"

DragState& TheDragState()
{
    static DragState state;
    return state;
}

void ClearDragActor()
{
    TheDragState().dragActor = nullptr;
}
