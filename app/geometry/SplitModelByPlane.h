// Cutting a model in two by a plane: the part in front of the plane (signed distance 0 or more,
// PolygonList.h) and the part behind, each as a new model. The track preprocessor's subdivision
// and the editor's model cuts use it.
#pragma once

#include "app/geometry/PolygonList.h"

// Cuts model by plane: its faces become a polygon list (three corners each, referring to the
// model's vertices; smoothing, material and face bytes copied), the list is split by the plane
// with tolerance 0, and each half is built into a new model "NODE" (BuildModelFromPolygonList;
// unregistered, unprepared). A half with no polygons becomes a model with no vertices and no faces.
// The built models have TS_MODF_CUSTOM_NORMALS exactly when model has it: their vertices carry the
// model's normals only when those mean something.
// Only the halves whose out place is given are built (a null place: that half is not wanted).
// 0 with the models stored; 1, making no models and storing nothing, when a list or a polygon
// would overflow or a half cannot be built (more than 65,535 vertices or faces; reported as a
// warning). A null model is a caller error (an assertion) and gives 1.
int SplitModelByPlane(ts_model* model, const ts_vector4& plane, ts_model** front,
                      ts_model** back);

// The model of the list (BuildModelFromPolygonList), or, for a list without polygons, a new empty
// model "NODE" with TS_MODF_UPDATEABLE (no vertices, no faces). Null when the build fails or memory
// runs out; a null list is a caller error and gives null.
ts_model* BuildPieceModel(PolygonList* list);
