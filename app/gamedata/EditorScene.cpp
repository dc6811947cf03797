// EditorScene: the member editors' scene work (see the header).
#include "app/gamedata/EditorScene.h"

#include "app/gamedata/DataTypeCode.h"
#include "app/glue/SelectionSet.h"
#include "app/glue/StockObjects.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <algorithm>

namespace {

void Tell(const char* text, const char* caption)
{
    platform::Ui().messageBox->Show(text, caption, platform::kMbOkInformation);
}

} // namespace

// [SECTION] Markers

ts_actor* PlaceMarker(ts_actor* parent, int32_t stockKind, const ts_vector3& first,
                      const ts_vector3& size, const ts_vector3& mapScale,
                      const ts_matrix34& placement, const std::string& identifier)
{
    // Without a parent the marker would hang nowhere, so nothing is allocated at all.
    if (parent == nullptr)
        return nullptr;
    ts_actor* marker = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    if (marker == nullptr)
        return nullptr;
    // CreateStockModel gets first and size by address and mapScale as its bare float array.
    ts_model* model = CreateStockModel(stockKind, &first, &size, mapScale.v);
    if (model == nullptr) {
        // The actor is not attached to anything yet, so freeing it here leaves nothing behind in
        // the scene.
        TsActorFree(marker);
        return nullptr;
    }
    // The identifier copy is made against the marker actor. If it fails, the model is freed while
    // still unregistered, and then the actor.
    char* name = TsResStrDup(marker, identifier.c_str());
    if (name == nullptr) {
        TsModelFree(model);
        TsActorFree(marker);
        return nullptr;
    }
    // Registration waits until every allocation has succeeded, so no failure path has to take a
    // model back out of the registry.
    TsModelAdd(model);
    marker->model = model;
    marker->identifier = name;
    // The transform kind is set to matrix before the copy, so placement is stored as a 3x4 matrix
    // whatever kind the new actor started with.
    marker->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Copy(&marker->t.t.mat, &placement);
    // Attached last, so the marker cannot be reached from the scene until it is complete.
    TsActorAdd(parent, marker);
    return marker;
}

void FreeMarker(ts_actor* marker)
{
    if (marker == nullptr)
        return;
    // The actor's model pointer is cleared before the model is unregistered and freed, so the
    // actor never holds a freed model.
    if (ts_model* model = marker->model) {
        marker->model = nullptr;
        TsModelRemove(model);
        TsModelFree(model);
    }
    // A marker that was never attached has no parent and is freed without being removed.
    if (marker->parent != nullptr)
        TsActorRemove(marker);
    TsActorFree(marker);
}

void FreeOrphanedMarkerModels(std::vector<ts_model*>& models)
{
    // An empty list skips the registry query entirely but is still cleared below.
    if (!models.empty()) {
        // Every registered model (a null pattern matches those without identifier too).
        std::vector<ts_model*> registered(TsModelCount(nullptr));
        // The buffer is sized to the registered count, then shrunk to the number TsModelFindMany
        // actually filled in.
        registered.resize(TsModelFindMany(nullptr, registered.data(), int32_t(registered.size())));
        for (ts_model* model : models) {
            // An address not found in the registry was freed elsewhere and is skipped, so no model
            // is freed twice.
            if (std::find(registered.begin(), registered.end(), model) == registered.end())
                continue;
            TsModelRemove(model);
            TsModelFree(model);
        }
    }
    models.clear();
}

ts_matrix34 ActorMatrix(const ts_actor* actor)
{
    ts_matrix34 matrix;
    // The matrix starts as the identity, so a null actor gives the identity matrix.
    TsMatrix34Identity(&matrix);
    if (actor != nullptr)
        TsTransformToMatrix34(&matrix, &actor->t);
    return matrix;
}

// [SECTION] Values fetched from the scene

bool FetchSelectedVertex(const SelectionSet* vertices, std::string* text)
{
    // The mask keeps only the kind bits of the set, so other bits in kind do not matter. Exactly
    // one index is required.
    if (vertices == nullptr || (vertices->kind & kSelectKindMask) != kSelectVertices ||
        vertices->count != 1 || vertices->indices == nullptr) {
        Tell(kSingleVertexNeeded, kSorryCaption);
        return false;
    }
    *text = platform::FormatC("%i", int(vertices->indices[0]));
    return true;
}

std::string SceneNameOf(const ts_actor* actor, uint32_t type)
{
    if (actor == nullptr)
        return {};
    const char* name = nullptr;
    // Only the kind byte of type chooses the name. Any other kind falls through and gives an empty
    // string.
    switch (DataKind(type)) {
    case kKindActorName:
        name = actor->identifier;
        break;
    case kKindModelName:
        // An actor without a model gives an empty model name rather than dereferencing null.
        name = actor->model != nullptr ? actor->model->identifier : nullptr;
        break;
    default:
        break;
    }
    // A null name is turned into an empty string, because a std::string cannot be built from null.
    return name != nullptr ? std::string(name) : std::string();
}

bool FetchObjectCentre(ts_actor* selected, ts_actor* shown, ts_vector3* centre)
{
    if (selected == nullptr || shown == nullptr)
        return false;
    const ts_model* model = selected->model;
    if (model == nullptr) {
        Tell(kNoModelInSelection, kErrorCaption);
        return false;
    }
    ts_vector3 local;
    for (int i = 0; i < 3; ++i)
        local.v[i] = (model->bounds.min.v[i] + model->bounds.max.v[i]) / 2.0f;
    ts_matrix34 toShown;
    // The matrix maps the selected actor's space into the shown actor's space. It is applied as a
    // point, so translation counts.
    TsActorToActorMatrix34(&toShown, selected, shown);
    TsMatrix34ApplyP(centre, &local, &toShown);
    return true;
}
