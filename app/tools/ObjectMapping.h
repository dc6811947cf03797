// What the object mapping dialog chooses and what the object mapping command does with it: a
// projection type and two fitting axes, with which a whole model is mapped through the engine's
// map fitting (the model's bounds onto -1..1 along the two axes) and map application.
#pragma once

#include "platform/MessageBox.h"
#include "tessera.h"

#include <cstdint>

// The dialog's type list, in its order.
inline constexpr int kObjectMapPlane = 0;
inline constexpr int kObjectMapDisc = 1;
inline constexpr int kObjectMapCylindrical = 2;
inline constexpr int kObjectMapSpherical = 3;
inline constexpr int kObjectMapTypes = 4;
// The axis lists: X, Y, Z, -X, -Y, -Z, the engine's fit axes in the same order.
inline constexpr int kObjectMapAxes = 6;

inline constexpr const char* kObjectHasNoModelText = "Selected object contains no model data!";
inline constexpr const char* kObjectHasNoModelCaption = platform::kCaptionErrorBang;

struct ObjectMappingValues
{
    int type = kObjectMapPlane;
    int axis0 = 0;
    int axis1 = 1;
};

// The engine's map type of a type index: plane 0, disc 3, cylindrical 2, spherical 1; -1 for an
// index that is no type.
int32_t EngineMapType(int typeIndex);

// Fits the map to the model along the two axes, applies it with the chosen type and prepares the
// model's mapping again. False, changing nothing, for a null model, a model without vertices or
// a type or axis outside its list.
bool ApplyObjectMapping(ts_model* model, const ObjectMappingValues& values);
