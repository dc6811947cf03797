// DataItemArrayModel: the array editor without its window. It edits a float array member in place
// (the member's DataArray, owned by the record) and shows one row per element, its value "%.3f".
//
// For an array whose element type carries an extent hint (x, y or z), each row has a check icon:
// clicking it places an axis-aligned plane marker at the element's value under the shown object's
// actor and selects it, so the user can move it with the scene tools; clicking again takes the
// marker back, its position along the axis becoming the element. A marker of row r is the
// internal actor with type code 0x344 (x), 0x544 (y) or 0x944 (z) and sub-index r. Other float
// arrays show their rows without icons.
//
// Invariants:
// - The rows mirror the array: one per element, in order, each the "%.3f" text of its element.
// - A row is marked exactly while the editor has placed a marker for it (or tried to: a marker
//   whose model could not be made leaves the row marked until the next click clears it).
// - Every change the editor makes to the array is reported (EditorSceneHost::RecordChanged);
//   placing and taking back markers is announced (MarkersChanged).
// - The array is written only by the user's own actions and CommitPlaneMarkers; markers taken
//   away unread (DiscardPlaneMarkers) never touch it, so a record that is gone is never written.
#pragma once

#include "app/gamedata/EditorScene.h"
#include "platform/MessageBox.h"

#include <cstdint>
#include <string>
#include <vector>

class DataArray;

// The axis of an extent hint.
enum class PlaneAxis { None, X, Y, Z };

// The axis that the element type's hint names, or None.
PlaneAxis PlaneAxisOf(uint32_t elementType);

// The internal type code and display name of the plane markers of an axis (0 and empty for None).
uint32_t PlaneMarkerType(PlaneAxis axis);
const char* PlaneMarkerName(PlaneAxis axis);

struct DataArrayRow
{
    std::string text;    // the element, "%.3f"
    bool marked = false; // the check icon is set
};

// The array editor's messages and their captions.
inline constexpr const char* kArrayAddFailed = "Failed to add new array entry.";
inline constexpr const char* kArrayAddCaption = platform::kCaptionError;
inline constexpr const char* kArrayNoSelection =
    "No entry is selected.\nPlease select an entry and try again.";
inline constexpr const char* kArrayRemoveCaption = platform::kCaptionErrorDot;

class DataItemArrayModel
{
public:
    // array: the member's array (must stay valid while the editor is open); scene: the document.
    DataItemArrayModel(DataArray* array, EditorSceneHost& scene);
    DataItemArrayModel(const DataItemArrayModel&) = delete;
    DataItemArrayModel& operator=(const DataItemArrayModel&) = delete;

    PlaneAxis Axis() const { return m_axis; }
    // Whether rows carry check icons (an extent hint).
    bool HasMarkers() const { return m_axis != PlaneAxis::None; }
    const std::vector<DataArrayRow>& Rows() const { return m_rows; }
    // The rows' texts, what the page reads back.
    std::vector<std::string> RowTexts() const;

    // One unmarked row per element.
    void FillList();
    // A click on row's check icon: places the row's marker when it has none, else takes it back.
    // False when nothing happened (no such row, no icons, no shown actor to place it under).
    bool OnClickIcon(int row);
    // Takes back the marker of row (of every marked row for -1): the element and the row's text
    // become the marker's position along the axis, the marker leaves the scene and the row is
    // unmarked. The views are told once when any marker was taken back. Returns how many were.
    int CommitPlaneMarkers(int row);
    // Takes every marker out of the scene without reading it; rows unmarked, the array untouched.
    // When the shown actor has gone (with the markers under it), the markers' models left in the
    // model registry go too.
    void DiscardPlaneMarkers();
    // Appends an element 0 and its row; says "Failed to add new array entry." and returns false
    // when the array cannot grow.
    bool OnAdd();
    // Removes the element of the selected row (-1: none, which is said) after taking every marker
    // back. False when nothing was removed.
    bool OnRemove(int selectedRow);

    // The marker of row among the shown actor's children, first to last; null when none.
    ts_actor* FindMarker(int row) const;
    // The identifier a marker of row is given.
    std::string MarkerIdentifier(int row) const;

private:
    void PlaceMarker(int row);
    // Takes row's marker back (into the element when read), unmarking the row. True when a marker
    // was found.
    bool TakeBack(int row, bool read);

    DataArray* m_array;
    EditorSceneHost& m_scene;
    PlaneAxis m_axis;
    std::vector<DataArrayRow> m_rows;
    std::vector<ts_model*> m_models; // of the markers placed and not yet taken back
};
