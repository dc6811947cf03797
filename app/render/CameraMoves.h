// What the 3D view does to its cameras, without the window: aiming every camera at an actor, the
// keyboard's camera moves in the active viewport, and the steps of the action factor that sizes
// those moves. Keys are virtual keys (ViewInput.h).
#pragma once

#include "tessera.h"

#include <cstdint>

class RenderEngine;

// Puts every camera of the engine (the six parallel views and the 3D view) at its side of the
// cube around the actor's box, looking at the cube's centre; a parallel camera gets the cube's
// side as its width and height, widened to its viewport's shape. A box of no extent is taken as
// a cube of side 1. Nothing happens without a world.
void AimCamerasAt(RenderEngine& engine, ts_actor* actor);

// The key with its keypad twin folded onto it (keypad 4 is Left, 9 is Page Up, ...).
int NavigationKey(int key);
// The arrows, Home, End, Page Up and Page Down, or their keypad twins.
bool IsNavigationKey(int key);

// One press of a camera key on the camera of a viewport showing the view kind, by the action
// factor: A and Z move a perspective camera forward and back and zoom a parallel one in and out;
// on a perspective camera the arrows, Home and Page Up turn it and End and Page Down move it
// sideways; on a parallel camera the arrows move it across its view. key is a navigation key
// already folded (NavigationKey). A camera without camera data does not move.
void MoveCamera(ts_actor* camera, uint32_t kind, int key, float factor);

// The action factor after a release of keypad * (up a step) or keypad / (down a step), or 0 when
// the key or the factor leaves it as it is.
float NextActionFactor(int key, float factor);
