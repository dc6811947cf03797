// DataItemMatrix34Model: the matrix editor's marker (see the header).
#include "app/gamedata/DataItemMatrix34Model.h"

#include "app/glue/InternalObject.h"
#include "app/glue/StockObjects.h"

#include <cstring>

// Both memcpy calls move the twelve floats straight into and out of ts_matrix34, which works only
// if the type has exactly this size.
static_assert(sizeof(ts_matrix34) == 12 * sizeof(float), "a matrix is its twelve floats");

std::string DataItemMatrix34Model::MarkerIdentifier()
{
    std::string identifier;
    // The sub-index is always 0 because the editor keeps at most one volume marker.
    MakeInternalIdentifier(identifier, kVolumeMarkerType, 0, kVolumeMarkerName);
    return identifier;
}

ts_actor* DataItemMatrix34Model::FindVolumeMarker() const
{
    ts_actor* shown = m_scene.ShownActor();
    if (shown == nullptr)
        return nullptr;
    for (ts_actor* child = shown->children; child != nullptr; child = child->next)
        if (IsInternalActor(child) && (GetInternalTypeCode(child) & kVolumeMarkerType) != 0)
            return child;
    return nullptr;
}

int DataItemMatrix34Model::TakeBackVolumeMarker(float* values)
{
    ts_actor* marker = FindVolumeMarker();
    if (marker == nullptr)
        return 0;
    if (values != nullptr) {
        const ts_matrix34 matrix = ActorMatrix(marker);
        // The matrix is copied row by row, with row 3 the translation, straight into the twelve
        // values.
        std::memcpy(values, &matrix, sizeof matrix);
    }
    std::erase(m_models, marker->model);
    m_scene.ClearObjectSelection();
    m_scene.ForgetMarker(marker);
    FreeMarker(marker);
    m_scene.MarkersChanged();
    return 1;
}

void DataItemMatrix34Model::DiscardVolumeMarker()
{
    // The marker is taken back unread, so null values leave the editor's matrix untouched.
    TakeBackVolumeMarker(nullptr);
    if (m_scene.ShownActor() == nullptr)
        FreeOrphanedMarkerModels(m_models);
    else
        m_models.clear(); // any left belong to a marker moved elsewhere, still in use
}

int DataItemMatrix34Model::PlaceVolumeMarker(const float* values)
{
    ts_actor* shown = m_scene.ShownActor();
    if (shown == nullptr || values == nullptr)
        return 0;
    ts_matrix34 placement;
    std::memcpy(&placement, values, sizeof placement);
    const ts_vector3 first = {{0.0f, 0.0f, 0.0f}};
    const ts_vector3 size = {{2.0f, 2.0f, 2.0f}};
    // The start, size and scale vectors are fixed; only the placement matrix comes from the edited
    // values.
    const ts_vector3 mapScale = {{10.0f, 0.0f, 0.0f}};
    ts_actor* marker =
        PlaceMarker(shown, kStockCubicVolume, first, size, mapScale, placement, MarkerIdentifier());
    if (marker == nullptr)
        return 0;
    m_models.push_back(marker->model);
    m_scene.SelectMarker(marker);
    m_scene.MarkersChanged();
    return 1;
}
