// Cutting a model in two by a plane, through a polygon list of its faces.
//
// The two output lists have room for as many polygons as the model has faces: one plane cuts each
// triangle into at most one piece per side, of at most four corners, so a split of a whole model
// never overflows; the check stays for lists made some other way.
#include "app/geometry/SplitModelByPlane.h"

#include <initializer_list>

static constexpr const char* kPieceModelName = "NODE";

ts_model* BuildPieceModel(PolygonList* list)
{
    TS_UASSERT("NULL pointer to a polygon list" && list != nullptr);
    if (list == nullptr)
        return nullptr;
    if (list->count > 0)
        return BuildModelFromPolygonList(list);
    ts_model* empty = TsModelAllocate(kPieceModelName, 0, 0);
    if (empty != nullptr)
        empty->flags = uint16_t((empty->flags | TS_MODF_UPDATEABLE) &
                                ~(TS_MODF_DONT_WELD | TS_MODF_CUSTOM_NORMALS));
    return empty;
}

int SplitModelByPlane(ts_model* model, const ts_vector4& plane, ts_model** front,
                      ts_model** back)
{
    TS_UASSERT("NULL pointer to a model" && model != nullptr);
    if (model == nullptr)
        return 1;
    PolygonList* input = MakePolygonListFromModel(model);
    PolygonList* frontList = input != nullptr ? AllocatePolygonList(input->capacity, model) : nullptr;
    PolygonList* backList = input != nullptr ? AllocatePolygonList(input->capacity, model) : nullptr;
    int result = 1;
    ts_model* frontModel = nullptr;
    ts_model* backModel = nullptr;
    if (input != nullptr && frontList != nullptr && backList != nullptr) {
        const int split = SplitPolygonList(input, plane, frontList, backList, 0.0f);
        if (split == kSplitDone) {
            frontModel = front != nullptr ? BuildPieceModel(frontList) : nullptr;
            backModel = back != nullptr ? BuildPieceModel(backList) : nullptr;
            if ((front == nullptr || frontModel != nullptr) &&
                (back == nullptr || backModel != nullptr))
                result = 0;
        } else {
            TsWarning("Model '%s' could not be cut: a piece would not fit its polygon list",
                      model->identifier != nullptr ? model->identifier : "");
        }
    }
    FreePolygonList(input);
    FreePolygonList(frontList);
    FreePolygonList(backList);

    if (result != 0) {
        if (frontModel != nullptr)
            TsModelFree(frontModel);
        if (backModel != nullptr)
            TsModelFree(backModel);
        return 1;
    }
    const uint16_t normals = model->flags & TS_MODF_CUSTOM_NORMALS;
    for (ts_model* piece : {frontModel, backModel})
        if (piece != nullptr)
            piece->flags = uint16_t((piece->flags & ~TS_MODF_CUSTOM_NORMALS) | normals);
    if (front != nullptr)
        *front = frontModel;
    if (back != nullptr)
        *back = backModel;
    return 0;
}
