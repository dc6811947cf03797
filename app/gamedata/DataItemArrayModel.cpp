// DataItemArrayModel: the array editor's logic (see the header).
#include "app/gamedata/DataItemArrayModel.h"

#include "app/gamedata/DataArray.h"
#include "app/gamedata/DataObject.h"
#include "app/gamedata/DataTypeCode.h"
#include "app/glue/InternalObject.h"
#include "app/glue/StockObjects.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <climits>
#include <cstring>

namespace {

// Every plane marker's type code has these bits, and the bit of its axis.
constexpr uint32_t kPlaneMarkerBits = 0x4 | 0x40;

// Each entry ties an axis to its marker's internal type code, to the one bit FindMarker requires
// for that axis, to the stock object kind that is placed, and to the translation component (0, 1
// or 2 of row 3) that carries the element's value.
struct AxisMarker
{
    uint32_t type;
    uint32_t axisBit;
    int32_t stockKind;
    int coordinate; // the translation component set from the element
    const char* name;
};

// Returns null for None, which covers every array without an extent hint. Each caller treats null
// as "no markers" and returns before it touches the scene.
const AxisMarker* MarkerOf(PlaneAxis axis)
{
    static const AxisMarker kMarkers[] = {
        {0x344, 0x200, kStockXPlane, 0, "X axis aligned plane"},
        {0x544, 0x400, kStockYPlane, 1, "Y axis aligned plane"},
        {0x944, 0x800, kStockZPlane, 2, "Z axis aligned plane"},
    };
    switch (axis) {
    case PlaneAxis::X:
        return &kMarkers[0];
    case PlaneAxis::Y:
        return &kMarkers[1];
    case PlaneAxis::Z:
        return &kMarkers[2];
    case PlaneAxis::None:
        break;
    }
    return nullptr;
}

std::string RowText(float value)
{
    // The value is widened to double and given three decimals, so 1.23456f becomes "1.235". The
    // page reads back only the rows whose text no longer matches this form.
    return platform::FormatC("%.3f", double(value));
}

void Tell(const char* text, const char* caption)
{
    platform::Ui().messageBox->Show(text, caption, platform::kMbOkInformation);
}

} // namespace

// The kind is tested before the hint, so an extent hint on a non-float element type never enables
// markers.
PlaneAxis PlaneAxisOf(uint32_t elementType)
{
    if (DataKind(elementType) != kKindFloat)
        return PlaneAxis::None;
    switch (DataHint(elementType)) {
    case kHintExtentX:
        return PlaneAxis::X;
    case kHintExtentY:
        return PlaneAxis::Y;
    case kHintExtentZ:
        return PlaneAxis::Z;
    default:
        return PlaneAxis::None;
    }
}

uint32_t PlaneMarkerType(PlaneAxis axis)
{
    const AxisMarker* marker = MarkerOf(axis);
    return marker != nullptr ? marker->type : 0;
}

const char* PlaneMarkerName(PlaneAxis axis)
{
    const AxisMarker* marker = MarkerOf(axis);
    return marker != nullptr ? marker->name : "";
}

// The axis is fixed once, here. A null array gives None, so HasMarkers stays false for the
// editor's whole life.
DataItemArrayModel::DataItemArrayModel(DataArray* array, EditorSceneHost& scene)
    : m_array(array), m_scene(scene),
      m_axis(array != nullptr ? PlaneAxisOf(array->elementType) : PlaneAxis::None)
{
}

std::vector<std::string> DataItemArrayModel::RowTexts() const
{
    std::vector<std::string> texts;
    texts.reserve(m_rows.size());
    for (const DataArrayRow& row : m_rows)
        texts.push_back(row.text);
    return texts;
}

void DataItemArrayModel::FillList()
{
    // Markers are discarded unread before the rows are rebuilt. Their rows lose the marked flag,
    // so leaving the markers in the scene would strand actors that no row would ever take back.
    DiscardPlaneMarkers();
    m_rows.clear();
    if (m_array == nullptr || DataKind(m_array->elementType) != kKindFloat)
        return;
    for (int i = 0; i < m_array->count; ++i)
        m_rows.push_back({RowText(m_array->Elements<float>()[i]), false});
}

std::string DataItemArrayModel::MarkerIdentifier(int row) const
{
    std::string identifier;
    if (const AxisMarker* marker = MarkerOf(m_axis))
        MakeInternalIdentifier(identifier, marker->type, row, marker->name);
    return identifier;
}

ts_actor* DataItemArrayModel::FindMarker(int row) const
{
    const AxisMarker* marker = MarkerOf(m_axis);
    ts_actor* shown = m_scene.ShownActor();
    // A negative row is rejected here because uint32_t(row) below would wrap it to a large
    // sub-index.
    if (marker == nullptr || shown == nullptr || row < 0)
        return nullptr;
    // A child matches only when every shared plane bit and this axis's bit are set and its
    // sub-index equals the row. The first match in child order wins.
    const uint32_t bits = kPlaneMarkerBits | marker->axisBit;
    for (ts_actor* child = shown->children; child != nullptr; child = child->next)
        if (IsInternalActor(child) && (GetInternalTypeCode(child) & bits) == bits &&
            GetInternalSubIndex(child) == uint32_t(row))
            return child;
    return nullptr;
}

bool DataItemArrayModel::OnClickIcon(int row)
{
    if (!HasMarkers() || row < 0 || size_t(row) >= m_rows.size())
        return false;
    // The row is flagged before placement, so a placement that fails still leaves it marked. The
    // next click then takes the other branch, finds no marker and only clears the flag.
    if (!m_rows[size_t(row)].marked) {
        if (m_scene.ShownActor() == nullptr)
            return false;
        m_rows[size_t(row)].marked = true;
        PlaceMarker(row);
        return true;
    }
    // Unmarking reads the marker's position into the element. The views are told only when a
    // marker was found, but the click counts as handled either way.
    m_rows[size_t(row)].marked = false;
    if (TakeBack(row, true))
        m_scene.MarkersChanged();
    return true;
}

void DataItemArrayModel::PlaceMarker(int row)
{
    const AxisMarker* marker = MarkerOf(m_axis);
    ts_actor* shown = m_scene.ShownActor();
    if (marker == nullptr || shown == nullptr || m_array == nullptr || row >= m_array->count)
        return;
    ts_matrix34 placement;
    TsMatrix34Identity(&placement);
    // For an X-axis element of 2.5, the identity matrix gets row 3 = (2.5, 0, 0), which places the
    // plane 2.5 along x.
    placement.m[3][marker->coordinate] = m_array->Elements<float>()[row];
    const ts_vector3 zero = {{0.0f, 0.0f, 0.0f}};
    const ts_vector3 unit = {{1.0f, 1.0f, 1.0f}};
    ts_actor* placed =
        ::PlaceMarker(shown, marker->stockKind, zero, unit, zero, placement, MarkerIdentifier(row));
    if (placed == nullptr)
        return;
    // The model is remembered so that DiscardPlaneMarkers can free it if the shown actor goes away
    // together with the marker.
    m_models.push_back(placed->model);
    m_scene.SelectMarker(placed);
    m_scene.MarkersChanged();
}

bool DataItemArrayModel::TakeBack(int row, bool read)
{
    ts_actor* found = FindMarker(row);
    if (found == nullptr)
        return false;
    if (read && m_array != nullptr && row < m_array->count) {
        const ts_matrix34 placement = ActorMatrix(found);
        const float value = placement.m[3][MarkerOf(m_axis)->coordinate];
        float& element = m_array->Elements<float>()[row];
        // The comparison is bitwise, so RecordChanged fires only when the stored bits change.
        // Moving a marker away and back to the same value records nothing.
        if (std::memcmp(&element, &value, sizeof value) != 0) {
            element = value;
            m_scene.RecordChanged();
        }
        if (size_t(row) < m_rows.size())
            m_rows[size_t(row)].text = RowText(value);
    }
    // The selection is cleared and the scene told to forget the marker before FreeMarker, so the
    // scene holds no pointer to the freed actor.
    std::erase(m_models, found->model);
    m_scene.ClearObjectSelection();
    m_scene.ForgetMarker(found);
    FreeMarker(found);
    return true;
}

int DataItemArrayModel::CommitPlaneMarkers(int row)
{
    int taken = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // A row of -1 takes every marked row; any other value takes only that row, and only if it
        // is marked.
        if ((row != -1 && size_t(row) != i) || !m_rows[i].marked)
            continue;
        m_rows[i].marked = false;
        if (TakeBack(int(i), true))
            ++taken;
    }
    if (taken > 0)
        m_scene.MarkersChanged();
    return taken;
}

void DataItemArrayModel::DiscardPlaneMarkers()
{
    bool taken = false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].marked)
            continue;
        m_rows[i].marked = false;
        // TakeBack is written first so that the short-circuit of || never skips it once taken is
        // true.
        taken = TakeBack(int(i), false) || taken;
    }
    if (taken)
        m_scene.MarkersChanged();
    if (m_scene.ShownActor() == nullptr)
        FreeOrphanedMarkerModels(m_models);
    else
        m_models.clear(); // any left belong to markers moved elsewhere, still in use
}

// The INT_MAX test keeps count + 1 from overflowing. Each failure, including a null array, shows
// the same message and leaves the rows untouched.
bool DataItemArrayModel::OnAdd()
{
    // Only float arrays are edited here: the rows and the elements written are floats.
    if (m_array == nullptr || DataKind(m_array->elementType) != kKindFloat ||
        m_array->count >= INT_MAX || !CDataObject::ResizeArray(m_array, m_array->count + 1)) {
        Tell(kArrayAddFailed, kArrayAddCaption);
        return false;
    }
    // The element is written explicitly, so the new row's text is "0.000" whatever the grown
    // storage held.
    float& added = m_array->Elements<float>()[m_array->count - 1];
    added = 0.0f;
    m_rows.push_back({RowText(added), false});
    m_scene.RecordChanged();
    return true;
}

bool DataItemArrayModel::OnRemove(int selectedRow)
{
    if (selectedRow < 0 || size_t(selectedRow) >= m_rows.size()) {
        Tell(kArrayNoSelection, kArrayRemoveCaption);
        return false;
    }
    // Markers are identified by row index, so they are committed before the shift. Otherwise
    // marker r would write into what used to be element r+1.
    CommitPlaneMarkers(-1);
    if (m_array == nullptr || selectedRow >= m_array->count)
        return false;
    float* elements = m_array->Elements<float>();
    // With count 4 and row 1 removed, elements 2 and 3 move to 1 and 2. The resize then keeps the
    // first three and drops the stale copy at the end.
    for (int i = selectedRow; i + 1 < m_array->count; ++i)
        elements[i] = elements[i + 1];
    CDataObject::ResizeArray(m_array, m_array->count - 1);
    m_rows.erase(m_rows.begin() + selectedRow);
    m_scene.RecordChanged();
    return true;
}
