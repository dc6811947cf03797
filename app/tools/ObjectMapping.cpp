// Object mapping: the dialog's choices turned into the engine's map fitting and application.
#include "app/tools/ObjectMapping.h"

int32_t EngineMapType(int typeIndex)
{
    switch (typeIndex) {
    case kObjectMapPlane:
        return TS_APPLYMAP_PLANE;
    case kObjectMapDisc:
        return TS_APPLYMAP_DISC;
    case kObjectMapCylindrical:
        return TS_APPLYMAP_CYLINDER;
    case kObjectMapSpherical:
        return TS_APPLYMAP_SPHERE;
    default:
        return -1;
    }
}

bool ApplyObjectMapping(ts_model* model, const ObjectMappingValues& values)
{
    // The type is looked up first so that a bad type, a bad axis and a missing model all refuse
    // before any engine call, leaving the model unchanged.
    const int32_t mapType = EngineMapType(values.type);
    if (model == nullptr || model->vertices == nullptr || mapType < 0 || values.axis0 < 0 ||
        values.axis0 >= kObjectMapAxes || values.axis1 < 0 || values.axis1 >= kObjectMapAxes)
        return false;
    ts_matrix34 transform;
    // The fitted transform is written here and read by TsModelApplyMap, so fitting has to come
    // first.
    TsModelFitMap(model, values.axis0, values.axis1, &transform);
    TsModelApplyMap(model, mapType, &transform);
    TsModelUpdate(model, TS_MODU_VERTICES);
    return true;
}
