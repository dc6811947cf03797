// DataItemMatrix34Model: the matrix editor's cubic-volume marker, without the window.
//
// While the editor is open, at most one cubic-volume marker of it hangs directly under the shown
// object's actor: an internal actor (type code 8, sub-index 0, name "Cubic volume") with a new
// stock cubic volume (kind 4, from (0, 0, 0), (2, 2, 2), (10, 0, 0)) whose matrix is the edited
// matrix. The user moves, turns and scales it with the scene tools; taking it back copies its
// matrix into the editor's twelve values (row by row, row 3 the translation).
//
// The marker is recognised as the first child of the shown actor that is internal and whose type
// code has the bit 8; nothing keeps a pointer to it.
#pragma once

#include "app/gamedata/EditorScene.h"

#include <string>
#include <vector>

// The type code and display name of the cubic-volume marker.
inline constexpr uint32_t kVolumeMarkerType = 8;
inline constexpr const char* kVolumeMarkerName = "Cubic volume";

class DataItemMatrix34Model
{
public:
    explicit DataItemMatrix34Model(EditorSceneHost& scene) : m_scene(scene) {}
    DataItemMatrix34Model(const DataItemMatrix34Model&) = delete;
    DataItemMatrix34Model& operator=(const DataItemMatrix34Model&) = delete;

    // The marker under the shown actor, or null.
    ts_actor* FindVolumeMarker() const;
    // Takes the marker back: its matrix into values (twelve floats; null: not read), the object
    // selection emptied, the marker out of the scene, the views told. 1 when a marker was taken
    // back, else 0.
    int TakeBackVolumeMarker(float* values);
    // Places a marker carrying values (twelve floats), selects it and tells the views. 1 when
    // placed; 0 without a shown actor or when the model cannot be made (nothing is said).
    int PlaceVolumeMarker(const float* values);
    // Takes the marker out of the scene unread; when the shown actor has gone (with the marker),
    // the marker's model left in the model registry goes too.
    void DiscardVolumeMarker();
    // The marker's identifier.
    static std::string MarkerIdentifier();

private:
    EditorSceneHost& m_scene;
    std::vector<ts_model*> m_models; // of the marker placed and not yet taken back
};
