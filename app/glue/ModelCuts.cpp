// Cutting models by planes.
//
// SplitModelByPlanes keeps three polygon lists of the model's face count: the current input, the
// front it is cut into and a scratch list for the part behind, which is dropped. A cut never puts
// more polygons in front than the input holds, so the lists never fill; what can overflow is a
// polygon's corners (each plane may add one, and a polygon holds at most 8), which is checked on
// every cut.
#include "app/glue/ModelCuts.h"

#include "app/geometry/PolygonList.h"
#include "app/geometry/SplitModelByPlane.h"

#include <utility>

static const char* name_of(const ts_model* m)
{
    return m != nullptr && m->identifier != nullptr ? m->identifier : "";
}

bool CutActorModelByPlane(ts_actor* actor, uint32_t /*unused*/, const PlaneCut* cut)
{
    TS_UASSERT("Cutting needs an actor with a model and a cut" && actor != nullptr &&
               cut != nullptr && (actor == nullptr || actor->model != nullptr));
    if (actor == nullptr || cut == nullptr || actor->model == nullptr)
        return true;
    const uint32_t type = cut->type & kCutTypeMask;
    TS_UASSERT("A list of planes cannot cut an actor's model" && type != kCutPlaneList);
    if (type != kCutOnePlane)
        return true;
    ts_model* front = nullptr;
    if (SplitModelByPlane(actor->model, cut->plane, &front, nullptr) != 0)
        return true;
    TsModelAdd(front);
    actor->model = front;
    return false;
}

ts_model* SplitModelByPlanes(ts_model* model, const PlaneCut* cut)
{
    TS_UASSERT("Cutting needs a model and a cut" && model != nullptr && cut != nullptr);
    if (model == nullptr || cut == nullptr)
        return nullptr;
    const uint32_t type = cut->type & kCutTypeMask;
    TS_UASSERT("Only a list of planes cuts a model here" && type == kCutPlaneList);
    TS_UASSERT("A list of planes without its planes" && (cut->count == 0 || cut->planes != nullptr));
    if (type != kCutPlaneList || (cut->count > 0 && cut->planes == nullptr))
        return nullptr;

    PolygonList* input = MakePolygonListFromModel(model);
    if (input == nullptr)
        return nullptr;
    PolygonList* front = AllocatePolygonList(input->capacity, model);
    PolygonList* scratch = AllocatePolygonList(input->capacity, model);
    ts_model* result = nullptr;
    bool cutDone = front != nullptr && scratch != nullptr;
    for (uint32_t p = 0; cutDone && p < cut->count; p++) {
        const int split = SplitPolygonList(input, cut->planes[p], front, scratch, 0.0f);
        if (split != kSplitDone) {
            TsWarning("Model '%s' could not be cut: %s", name_of(model),
                      split == kSplitTooManyCorners ? "a piece would need more than 8 corners"
                                                    : "a piece would not fit its list");
            cutDone = false;
            break;
        }
        std::swap(input, front);
    }
    if (cutDone)
        result = BuildPieceModel(input);
    FreePolygonList(input);
    FreePolygonList(front);
    FreePolygonList(scratch);
    return result;
}
