// The manual mapping view's points, tile window, mouse and operations (see the header).
#include "app/tools/ManualMappingModel.h"

#include "app/document/TrellikDoc.h"
#include "app/glue/RegistryQueries.h"
#include "app/glue/SelectionSet.h"
#include "app/glue/VectorUtilities.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>

namespace {

// Reset turns by degrees times 65536 / 360, cut to 16 bits.
constexpr float kResetAngleUnitsPerDegree = 182.04444f;
// Screen and tile arithmetic holds co-ordinates within this bound, so that no float far beyond
// the window (or not a number at all) is ever turned into an int.
constexpr float kCoordinateLimit = 1.0e6f;
constexpr float kPixelLimit = 1.0e9f;

const char* const kNoVerticesSelected = "No vertices selected!";

int SafeTrunc(float value, float limit)
{
    if (std::isnan(value))
        return 0;
    return int(std::trunc(std::clamp(value, -limit, limit)));
}

ts_angle AngleFromUnits(float units)
{
    return ts_angle(int32_t(std::trunc(units)));
}

ts_vector3 Apply(const ts_matrix34& m, const ts_vector3& p)
{
    ts_vector3 out;
    TsMatrix34ApplyP(&out, &p, &m);
    return out;
}

bool SamePoint(const ts_vector3& a, const ts_vector3& b)
{
    return a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2];
}

// The uniform scale that brings the larger of the two spans to size; a span of 0 (or one that is
// not a finite number) gives no scale, and with neither the points stay as large as they are.
float UniformScale(const MappingExtents& e, float uSize, float vSize)
{
    float s = 0.0f;
    bool any = false;
    const float spans[2] = {std::fabs(e.maxU - e.minU), std::fabs(e.maxV - e.minV)};
    const float sizes[2] = {uSize, vSize};
    for (int k = 0; k < 2; ++k) {
        const float scale = sizes[k] / spans[k];
        if (spans[k] == 0.0f || !std::isfinite(scale))
            continue;
        s = any ? std::min(s, scale) : scale;
        any = true;
    }
    return any ? s : 1.0f;
}

void Gather(MappingExtents* e, float u, float v)
{
    e->minU = std::min(e->minU, u);
    e->maxU = std::max(e->maxU, u);
    e->minV = std::min(e->minV, v);
    e->maxV = std::max(e->maxV, v);
}

} // namespace

// [SECTION] Building

bool ManualMappingModel::Build(SelectionSet* faces)
{
    // Detach clears the points and mouse state first, and the two lines after it drop the set and
    // material, so any early false return leaves the model empty and detached.
    Detach();
    m_set = nullptr;
    m_material = nullptr;
    // Only the kind bits under kSelectKindMask are compared, so other flags in the kind do not
    // stop a face selection from being accepted.
    if (faces == nullptr || (faces->kind & kSelectKindMask) != kSelectFaces)
        return false;
    ts_model* copy = faces->highlightModel;
    if (copy == nullptr || copy->vertices == nullptr || copy->faces == nullptr)
        return false;
    m_set = faces;
    m_model = copy;
    // The vertex count is recorded so that IsAttached can tell when the same copy pointer now
    // holds a rebuilt vertex array of another size.
    m_vertexCount = copy->nvertices;

    // The loop stops at the first non-null saved material, so earlier faces in selection order
    // win; the actor's material is used only when none of them has one.
    if (faces->savedMaterials != nullptr)
        for (uint32_t i = 0; i < faces->count && m_material == nullptr; ++i)
            m_material = faces->savedMaterials[i];
    if (m_material == nullptr && faces->actor != nullptr)
        m_material = faces->actor->material;

    // pointOf maps a vertex index to its point index, -1 while unseen, so a vertex shared by
    // several faces gets one point. Points are made in first-seen order, and a vertex no face
    // names gets no point at all.
    std::vector<int32_t> pointOf(copy->nvertices, -1);
    for (uint32_t f = 0; f < copy->nfaces; ++f) {
        int32_t corner[3];
        for (int k = 0; k < 3; ++k) {
            const uint16_t n = copy->faces[f].vertices[k];
            corner[k] = -1;
            // A corner naming no vertex of the copy keeps -1 and is skipped both here and in the
            // linking below.
            if (n >= copy->nvertices)
                continue;
            if (pointOf[n] < 0) {
                pointOf[n] = int32_t(m_points.size());
                MappingPoint point;
                point.vertex = n;
                m_points.push_back(point);
            }
            corner[k] = pointOf[n];
        }
        // Each corner is linked to the face's other two corners. A face that repeats a vertex
        // would give a != b or a != c false, so no point is linked to itself. Each pair is offered
        // twice per face, and LinkPoints keeps only one entry.
        for (int k = 0; k < 3; ++k) {
            const int32_t a = corner[k], b = corner[(k + 1) % 3], c = corner[(k + 2) % 3];
            if (a < 0)
                continue;
            if (b >= 0 && b != a)
                LinkPoints(uint32_t(a), uint32_t(b));
            if (c >= 0 && c != a)
                LinkPoints(uint32_t(a), uint32_t(c));
        }
    }
    // Live update is switched on each time a build succeeds, whatever the view had before.
    m_attached = true;
    m_liveUpdate = true;
    return true;
}

void ManualMappingModel::LinkPoints(uint32_t a, uint32_t b)
{
    // Out-of-range indices are ignored rather than growing the list.
    if (a >= m_points.size() || b >= m_points.size())
        return;
    std::vector<uint32_t>& la = m_points[a].neighbours;
    // Linear search keeps each neighbour list free of duplicates. The cost is proportional to the
    // point's current neighbour count.
    if (std::find(la.begin(), la.end(), b) == la.end())
        la.push_back(b);
    std::vector<uint32_t>& lb = m_points[b].neighbours;
    if (std::find(lb.begin(), lb.end(), a) == lb.end())
        lb.push_back(a);
}

bool ManualMappingModel::IsAttached()
{
    if (!m_attached)
        return false;
    // The pointer test catches a selection that freed or replaced its copy. The count test catches
    // a copy rebuilt at the same address. Either one detaches for good, because only Build sets
    // m_attached again.
    if (m_set->highlightModel != m_model || m_model->vertices == nullptr ||
        m_model->nvertices != m_vertexCount) {
        Detach();
        return false;
    }
    return true;
}

void ManualMappingModel::Detach()
{
    // m_set and m_material are left as they were, so GetSelection and GetMaterial still answer
    // after a detach.
    m_points.clear();
    m_attached = false;
    m_model = nullptr;
    m_vertexCount = 0;
    // The mouse flags are cleared so that a drag or selection begun before the copy was lost
    // cannot carry on afterwards.
    m_selectionActive = false;
    m_buttonHeld = false;
    m_grabbed = false;
}

ts_vector2* ManualMappingModel::PointMap(uint32_t point)
{
    if (!IsAttached() || point >= m_points.size())
        return nullptr;
    // The pointer points into the copy's own vertex array. It stays valid only while that copy
    // stays attached.
    return &m_model->vertices[m_points[point].vertex].map;
}

const ts_vector3* ManualMappingModel::PointPosition(uint32_t point)
{
    if (!IsAttached() || point >= m_points.size())
        return nullptr;
    return &m_model->vertices[m_points[point].vertex].p;
}

// [SECTION] Tile window and layout

void ManualMappingModel::FitTilesToPoints()
{
    MappingExtents e;
    if (!GetUVExtents(&e)) {
        // With no uncropped point, the window falls back to one tile each way with zero offsets.
        m_uTiles = m_vTiles = kMappingMinTiles;
        m_uOffset = m_vOffset = 0.0f;
        return;
    }
    auto fit = [](float lo, float hi, int* tiles, float* offset) {
        lo = std::clamp(lo, -kCoordinateLimit, kCoordinateLimit);
        hi = std::clamp(hi, -kCoordinateLimit, kCoordinateLimit);
        // first is the whole number at or below lo for lo >= 0. For negative lo it is -trunc(1 -
        // lo): lo = -0.5 gives -1, lo = -2 gives -3. last: hi = 2.3 gives 3, hi = 2 gives 3, hi =
        // -0.5 gives 0. With lo = -0.5 and hi = 2.3 the result is 4 tiles and offset 1, so the
        // window shows u from -1 to 3.
        const int first = lo >= 0.0f ? int(std::trunc(lo)) : -int(std::trunc(1.0f - lo));
        const int last = hi >= 0.0f ? int(std::trunc(hi + 1.0f)) : -int(std::trunc(-hi));
        *tiles = std::clamp(last - first, kMappingMinTiles, kMappingMaxTiles);
        // The window starts at the first whole number, also above 0, so that it always reaches
        // the points.
        *offset = float(-first);
    };
    fit(e.minU, e.maxU, &m_uTiles, &m_uOffset);
    fit(e.minV, e.maxV, &m_vTiles, &m_vOffset);
}

void ManualMappingModel::SetTiles(int uTiles, int vTiles)
{
    m_uTiles = std::clamp(uTiles, kMappingMinTiles, kMappingMaxTiles);
    m_vTiles = std::clamp(vTiles, kMappingMinTiles, kMappingMaxTiles);
}

void ManualMappingModel::SetOffsets(float uOffset, float vOffset)
{
    m_uOffset = uOffset;
    m_vOffset = vOffset;
}

void ManualMappingModel::SetClientSize(int width, int height)
{
    // Negative sizes become 0, so the layout below never divides a negative area.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
}

MappingLayout ManualMappingModel::GetLayout() const
{
    MappingLayout l;
    // The 10-pixel margin is used only when at least 3 pixels of tile area remain each way. A
    // smaller client area uses the whole client with no margin.
    if (m_width >= kMappingMarginMinSize && m_height >= kMappingMarginMinSize) {
        l.margin = kMappingMargin;
        l.areaWidth = m_width - 2 * kMappingMargin;
        l.areaHeight = m_height - 2 * kMappingMargin;
    } else {
        l.areaWidth = m_width;
        l.areaHeight = m_height;
    }
    // Integer division drops the remainder. An area of 210 over 4 tiles gives tiles of 52 pixels,
    // and an area narrower than the tile count gives 0.
    l.tileWidth = l.areaWidth / m_uTiles;
    l.tileHeight = l.areaHeight / m_vTiles;
    return l;
}

int ManualMappingModel::TileX(int column) const
{
    const MappingLayout l = GetLayout();
    // The column is multiplied before dividing, so the remainder is spread over the row. With area
    // 210, margin 10 and 4 tiles, columns 1, 2 and 3 start at 62, 115 and 167.
    return l.margin + column * l.areaWidth / m_uTiles;
}

int ManualMappingModel::TileY(int row) const
{
    const MappingLayout l = GetLayout();
    return l.margin + row * l.areaHeight / m_vTiles;
}

float ManualMappingModel::ScreenCoordinate(float value, float offset, int margin, int tile) const
{
    // For example, u = 0.5, offset 1, margin 10 and tile 52 give 10 + 1.5 × 52 = 88.
    return float(margin) + (value + offset) * float(tile);
}

void ManualMappingModel::UpdateScreenPositions()
{
    if (!IsAttached())
        return;
    // Cropped points are laid out too. Picking and the band skip them by their flag, not by their
    // position.
    const MappingLayout l = GetLayout();
    for (MappingPoint& p : m_points) {
        const ts_vector2& m = m_model->vertices[p.vertex].map;
        // The positions are stored in the points, so picking, FinishBand and Crop all read the
        // positions from the last call. This must run after any edit or layout change before those
        // are used.
        p.screenX =
            SafeTrunc(ScreenCoordinate(m.v[0], m_uOffset, l.margin, l.tileWidth), kPixelLimit);
        p.screenY =
            SafeTrunc(ScreenCoordinate(m.v[1], m_vOffset, l.margin, l.tileHeight), kPixelLimit);
    }
}

// [SECTION] Extents

bool ManualMappingModel::GetUVExtents(MappingExtents* extents)
{
    *extents = MappingExtents();
    // The extents are reset before the attach test, so a false return always leaves them at their
    // start values.
    if (!IsAttached())
        return false;
    bool any = false;
    for (const MappingPoint& p : m_points) {
        if (p.cropped)
            continue;
        const ts_vector2& m = m_model->vertices[p.vertex].map;
        Gather(extents, m.v[0], m.v[1]);
        any = true;
    }
    return any;
}

void ManualMappingModel::GetUVCentre(float* cu, float* cv)
{
    MappingExtents e;
    // The result is ignored. With no uncropped point, each start min and max cancel, and the
    // centre is (0, 0).
    GetUVExtents(&e);
    *cu = (e.minU + e.maxU) / 2.0f;
    *cv = (e.minV + e.maxV) / 2.0f;
}

// [SECTION] Picking and the mouse

int ManualMappingModel::SelectFirstAt(int x, int y)
{
    if (!IsAttached())
        return -1;
    for (size_t i = 0; i < m_points.size(); ++i) {
        MappingPoint& p = m_points[i];
        // The strict test makes a 7 by 7 pixel square around each point. Other points' selections
        // are left as they were.
        if (!p.cropped && std::abs(p.screenX - x) < kMappingPickDistance &&
            std::abs(p.screenY - y) < kMappingPickDistance) {
            p.selected = true;
            return int(i);
        }
    }
    return -1;
}

int ManualMappingModel::SelectAllAt(int x, int y)
{
    if (!IsAttached())
        return -1;
    int last = -1;
    for (size_t i = 0; i < m_points.size(); ++i) {
        MappingPoint& p = m_points[i];
        if (!p.cropped && std::abs(p.screenX - x) < kMappingPickDistance &&
            std::abs(p.screenY - y) < kMappingPickDistance) {
            p.selected = true;
            // Every hit is marked. Only the index of the last one is returned, as proof of at
            // least one hit.
            last = int(i);
        }
    }
    return last;
}

MappingPress ManualMappingModel::LeftButtonDown(bool shift, int x, int y)
{
    if (!IsAttached())
        return MappingPress::Nothing;
    // m_grabbed is cleared on every press, so only a press that picked a point makes LeftButtonUp
    // deselect.
    m_grabbed = false;
    // The press position becomes the anchor that MouseMove measures its first delta from.
    m_lastX = x;
    m_lastY = y;
    // While a selection is in force, the press drags it as it stands without picking again, even
    // away from any point.
    if (m_selectionActive) {
        m_buttonHeld = true;
        return MappingPress::DragSelection;
    }
    // Shift picks only the first point under the cursor; otherwise all stacked points under it are
    // picked together.
    const int hit = shift ? SelectFirstAt(x, y) : SelectAllAt(x, y);
    if (hit >= 0) {
        m_selectionActive = true;
        m_buttonHeld = true;
        m_grabbed = true;
        return MappingPress::Picked;
    }
    return MappingPress::StartBand;
}

MappingFinish ManualMappingModel::FinishBand(int x0, int y0, int x1, int y1)
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    // The corners are normalised so that a band dragged up or left works the same way. The
    // rectangle is kept for a later CropKeepIn or CropKeepOut.
    m_cropRect =
        MappingRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    const MappingRect& r = m_cropRect;
    bool any = false;
    for (MappingPoint& p : m_points) {
        // The edges are exclusive here, unlike in Crop. Cropped points, and points outside the
        // band, are deselected.
        p.selected = !p.cropped && r.left < p.screenX && p.screenX < r.right && r.top < p.screenY &&
                     p.screenY < r.bottom;
        any = any || p.selected;
    }
    m_selectionActive = any;
    return MappingFinish::Repaint;
}

MappingFinish ManualMappingModel::MouseMove(int x, int y)
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    const MappingLayout l = GetLayout();
    // The position is held to the tile area even when no button is held, but m_lastX and m_lastY
    // change only while dragging.
    x = std::clamp(x, l.margin, std::max(l.margin, l.areaWidth + kMappingMargin));
    y = std::clamp(y, l.margin, std::max(l.margin, l.areaHeight + kMappingMargin));
    if (!m_buttonHeld)
        return MappingFinish::Nothing;
    // The delta is taken between clamped positions, so moving past the edge adds nothing until the
    // cursor comes back.
    const int dx = x - m_lastX, dy = y - m_lastY;
    m_lastX = x;
    m_lastY = y;
    float cu, cv;
    GetUVCentre(&cu, &cv);
    if (m_actionMode == kMappingSlide) {
        for (MappingPoint& p : m_points) {
            if (!p.selected)
                continue;
            // For example, dx = 13 with 52-pixel tiles moves u by 0.25. The result is held between
            // -uOffset and uTiles - uOffset, so a slide cannot leave the shown window.
            ts_vector2& m = m_model->vertices[p.vertex].map;
            // A tile area narrower than its tile count has no pixels per tile: that axis stays.
            if (l.tileWidth > 0)
                m.v[0] = std::clamp(m.v[0] + float(dx) / float(l.tileWidth), -m_uOffset,
                                    float(m_uTiles) - m_uOffset);
            if (l.tileHeight > 0)
                m.v[1] = std::clamp(m.v[1] + float(dy) / float(l.tileHeight), -m_vOffset,
                                    float(m_vTiles) - m_vOffset);
        }
    } else if (m_actionMode == kMappingSpin) {
        // dx pixels give dx / 10 × 182 units, so 5 pixels gives 91. Rotate turns every uncropped
        // point about the centre, selected or not.
        Rotate(
            AngleFromUnits(float(dx) / kMappingSpinPixelsPerDegree * kMappingAngleUnitsPerDegree));
    }
    return MappingFinish::RepaintLive;
}

MappingFinish ManualMappingModel::LeftButtonUp(bool ctrl, int x, int y)
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    m_buttonHeld = false;
    MappingFinish finish = MappingFinish::Nothing;
    // The Ctrl toggle uses the screen positions from the last layout and stops at the first hit.
    if (ctrl) {
        for (MappingPoint& p : m_points) {
            if (!p.cropped && std::abs(p.screenX - x) < kMappingPickDistance &&
                std::abs(p.screenY - y) < kMappingPickDistance) {
                p.selected = !p.selected;
                break;
            }
        }
        finish = MappingFinish::Repaint;
    }
    // A point that was picked by the press is released, and all uncropped points are deselected
    // with it. A selection made by the band survives a drag, because m_grabbed is false for it.
    if (m_grabbed) {
        DeselectUncropped();
        m_selectionActive = false;
        m_buttonHeld = false;
        finish = MappingFinish::Repaint;
    }
    return finish;
}

MappingFinish ManualMappingModel::RightButtonUp()
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    // Cropped points keep their selection flags; only uncropped ones are cleared.
    DeselectUncropped();
    m_selectionActive = false;
    m_buttonHeld = false;
    return MappingFinish::Repaint;
}

void ManualMappingModel::DeselectUncropped()
{
    for (MappingPoint& p : m_points)
        if (!p.cropped)
            p.selected = false;
}

// [SECTION] Operations

void ManualMappingModel::SetActionMode(int mode)
{
    // Values outside slide to shear are ignored, and the mode stays as it was.
    if (mode >= kMappingSlide && mode <= kMappingShear)
        m_actionMode = mode;
}

void ManualMappingModel::IncreaseIncrement()
{
    // Starting from 1 the increment goes to 5, then 25, then stops. The test comes before
    // multiplying, so it can pass the ceiling once.
    if (m_increment < kMappingIncrementCeiling)
        m_increment *= kMappingIncrementFactor;
}

void ManualMappingModel::DecreaseIncrement()
{
    // Starting from 1 the increment goes to 0.2, 0.04, then 0.008, and then stops below the floor.
    if (m_increment > kMappingIncrementFloor)
        m_increment /= kMappingIncrementFactor;
}

MappingFinish ManualMappingModel::Nudge(NudgeDirection direction)
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    const float inc = m_increment;
    const bool up = direction == NudgeDirection::Up || direction == NudgeDirection::UpRight ||
                    direction == NudgeDirection::UpLeft;
    const bool down = direction == NudgeDirection::Down || direction == NudgeDirection::DownRight ||
                      direction == NudgeDirection::DownLeft;
    const bool right = direction == NudgeDirection::Right || direction == NudgeDirection::UpRight ||
                       direction == NudgeDirection::DownRight;
    const bool left = direction == NudgeDirection::Left || direction == NudgeDirection::UpLeft ||
                      direction == NudgeDirection::DownLeft;
    // A diagonal needs both a vertical and a horizontal part. Spin and shear ignore diagonals;
    // scale uses them to change both axes.
    const bool diagonal = (up || down) && (left || right);

    switch (m_actionMode) {
    case kMappingSlide: {
        // A step of the increment over the whole client width (height); a client area of no size
        // moves nothing that way.
        const float stepU = m_width > 0 ? inc / float(m_width) : 0.0f;
        const float stepV = m_height > 0 ? inc / float(m_height) : 0.0f;
        // Down adds to v because screen y grows with v. For example, increment 1 on a
        // 200-pixel-wide client moves u by 0.005.
        const float du = right ? stepU : left ? -stepU : 0.0f;
        const float dv = down ? stepV : up ? -stepV : 0.0f;
        for (const MappingPoint& p : m_points) {
            if (p.cropped)
                continue;
            ts_vector2& m = m_model->vertices[p.vertex].map;
            m.v[0] += du;
            m.v[1] += dv;
        }
        break;
    }
    case kMappingSpin:
        // Only pure Right and Left turn the points, by increment × 182 units. Other directions
        // change nothing but still answer RepaintLive.
        if (direction == NudgeDirection::Right)
            Rotate(AngleFromUnits(inc * kMappingAngleUnitsPerDegree));
        else if (direction == NudgeDirection::Left)
            Rotate(AngleFromUnits(-inc * kMappingAngleUnitsPerDegree));
        break;
    case kMappingScale: {
        // Increment 1 gives factors 1.1 and 0.9. A diagonal grows or shrinks both axes by its up
        // or down part alone, whether it points left or right.
        const float grow = 1.0f + kMappingNudgeFraction * inc;
        const float shrink = 1.0f - kMappingNudgeFraction * inc;
        if (diagonal)
            Scale(up ? grow : shrink, up ? grow : shrink);
        else if (up || down)
            Scale(1.0f, up ? grow : shrink);
        else
            Scale(right ? grow : shrink, 1.0f);
        break;
    }
    case kMappingShear: {
        if (diagonal)
            break;
        MappingExtents e;
        float cu, cv;
        GetUVExtents(&e);
        GetUVCentre(&cu, &cv);
        const float k = kMappingNudgeFraction * inc;
        // The divisor is half the spread of the points; with no spread the shear has no measure
        // and nothing moves.
        if (up || down) {
            // v moves in proportion to u's distance from the centre. The point at maxU moves by
            // the full amount, the point at minU by its negative, and the centre stays put.
            const float half = e.maxU - cu;
            const float amount = up ? k : -k;
            if (half == 0.0f || !std::isfinite(half))
                break;
            for (const MappingPoint& p : m_points) {
                if (p.cropped)
                    continue;
                ts_vector2& m = m_model->vertices[p.vertex].map;
                m.v[1] += amount * (m.v[0] - cu) / half;
            }
        } else {
            const float half = e.maxV - cv;
            const float amount = right ? k : -k;
            if (half == 0.0f || !std::isfinite(half))
                break;
            for (const MappingPoint& p : m_points) {
                if (p.cropped)
                    continue;
                ts_vector2& m = m_model->vertices[p.vertex].map;
                m.v[0] += amount * (m.v[1] - cv) / half;
            }
        }
        break;
    }
    default:
        break;
    }
    // Every branch answers RepaintLive, even when nothing moved.
    return MappingFinish::RepaintLive;
}

MappingFinish ManualMappingModel::Scale(float fu, float fv)
{
    float cu, cv;
    // Scale checks no attachment itself; each caller checks before calling it. The factors apply
    // about the box centre of the uncropped points.
    GetUVCentre(&cu, &cv);
    for (const MappingPoint& p : m_points) {
        if (p.cropped)
            continue;
        ts_vector2& m = m_model->vertices[p.vertex].map;
        m.v[0] = (m.v[0] - cu) * fu + cu;
        m.v[1] = (m.v[1] - cv) * fv + cv;
    }
    return MappingFinish::RepaintLive;
}

MappingFinish ManualMappingModel::Mirror()
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    // A factor of -1 reflects u through the centre: with u spanning 0..2, u = 0.5 becomes 1.5.
    return Scale(-1.0f, 1.0f);
}

MappingFinish ManualMappingModel::Flip()
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    return Scale(1.0f, -1.0f);
}

MappingFinish ManualMappingModel::Snap()
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    // The sums are kept in double and cast back to float only once they are divided.
    double su = 0.0, sv = 0.0;
    int n = 0;
    for (const MappingPoint& p : m_points) {
        if (p.cropped || !p.selected)
            continue;
        const ts_vector2& m = m_model->vertices[p.vertex].map;
        su += m.v[0];
        sv += m.v[1];
        ++n;
    }
    if (n == 0) {
        platform::Ui().messageBox->Show(kNoVerticesSelected, std::string(), platform::kMbOk);
        return MappingFinish::Nothing;
    }
    // For example, selected points at (0, 0) and (1, 2) both go to (0.5, 1).
    const float mu = float(su / n), mv = float(sv / n);
    for (const MappingPoint& p : m_points) {
        if (p.cropped || !p.selected)
            continue;
        ts_vector2& m = m_model->vertices[p.vertex].map;
        m.v[0] = mu;
        m.v[1] = mv;
    }
    // UpdateModel refreshes the model's mapping even when live update is off.
    return MappingFinish::UpdateModel;
}

MappingFinish ManualMappingModel::Align(int axis)
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    // The reference is the first selected uncropped point in list order. It is a pointer into the
    // copy's vertices, so it reads the value that point holds now. With fewer than two such points
    // nothing moves, but the answer is still UpdateModel.
    const ts_vector2* reference = nullptr;
    for (const MappingPoint& p : m_points) {
        if (p.cropped || !p.selected)
            continue;
        ts_vector2& m = m_model->vertices[p.vertex].map;
        if (reference == nullptr)
            reference = &m;
        else
            m.v[axis] = reference->v[axis];
    }
    return MappingFinish::UpdateModel;
}

MappingFinish ManualMappingModel::AlignHoriz()
{
    // Axis 1 is v, so the aligned points come to share a row.
    return Align(1);
}

MappingFinish ManualMappingModel::AlignVert()
{
    return Align(0);
}

MappingFinish ManualMappingModel::Crop(bool keepIn)
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    const MappingRect& r = m_cropRect;
    for (MappingPoint& p : m_points) {
        if (p.cropped)
            continue;
        // The left and top edges are inside, the right and bottom outside. This is a half-open
        // test, unlike the band's strict one.
        const bool inside = r.left <= p.screenX && p.screenX < r.right && r.top <= p.screenY &&
                            p.screenY < r.bottom;
        // KeepIn crops the points inside and KeepOut those outside. Nothing in this file clears
        // the cropped flag again.
        if (inside == keepIn)
            p.cropped = true;
    }
    m_selectionActive = false;
    return MappingFinish::Repaint;
}

MappingFinish ManualMappingModel::CropKeepIn()
{
    return Crop(true);
}

MappingFinish ManualMappingModel::CropKeepOut()
{
    return Crop(false);
}

MappingFinish ManualMappingModel::Rotate(ts_angle angle)
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    float cu, cv;
    GetUVCentre(&cu, &cv);
    ts_matrix23 turn;
    // The engine builds a 2 by 3 rotation. Each point is moved so the centre is at the origin,
    // turned, and moved back.
    TsMatrix23Rotate(&turn, angle);
    for (const MappingPoint& p : m_points) {
        if (p.cropped)
            continue;
        ts_vector2& m = m_model->vertices[p.vertex].map;
        const ts_vector2 from{{m.v[0] - cu, m.v[1] - cv}};
        ts_vector2 to;
        TsMatrix23ApplyP(&to, &from, &turn);
        m.v[0] = to.v[0] + cu;
        m.v[1] = to.v[1] + cv;
    }
    return MappingFinish::RepaintLive;
}

MappingFinish ManualMappingModel::Spin90()
{
    return Rotate(kMappingQuarterTurn);
}

MappingFinish ManualMappingModel::Spin90Anti()
{
    // 49152 is 65536 - 16384, three quarters of a turn forward, which is a quarter turn back.
    return Rotate(kMappingQuarterTurnBack);
}

MappingFinish ManualMappingModel::MaxFit()
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    MappingExtents e;
    // With no uncropped point there is nothing to fit, yet RepaintLive is still answered.
    if (!GetUVExtents(&e))
        return MappingFinish::RepaintLive;
    // Each axis gets its own factor. For example, u spanning 0.5..1.5 with 2 tiles gives sU = 2,
    // and u = 1 maps to 1.
    const float sU = float(m_uTiles) / std::fabs(e.maxU - e.minU);
    const float sV = float(m_vTiles) / std::fabs(e.maxV - e.minV);
    const bool fitU = e.maxU != e.minU && std::isfinite(sU);
    const bool fitV = e.maxV != e.minV && std::isfinite(sV);
    for (const MappingPoint& p : m_points) {
        if (p.cropped)
            continue;
        ts_vector2& m = m_model->vertices[p.vertex].map;
        if (fitU)
            m.v[0] = (m.v[0] - e.minU) * sU;
        if (fitV)
            m.v[1] = (m.v[1] - e.minV) * sV;
    }
    return MappingFinish::RepaintLive;
}

void ManualMappingModel::ScaleFromCorner(const MappingExtents& e, float s)
{
    for (MappingPoint& p : m_points) {
        if (p.cropped)
            continue;
        ts_vector2& m = m_model->vertices[p.vertex].map;
        m.v[0] = (m.v[0] - e.minU) * s;
        m.v[1] = (m.v[1] - e.minV) * s;
        // Every uncropped point ends deselected; the selections of cropped points are kept.
        p.selected = false;
    }
}

MappingFinish ManualMappingModel::ProjectFromAxes(int uAxis, int vAxis)
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    auto coordinate = [](const ts_vector3& p, int axis) {
        const float value = p.v[axis % 3];
        // axis % 3 picks x, y or z, and codes from kAxisNegX up negate it: kAxisNegZ (5) gives -z.
        return axis >= kAxisNegX ? -value : value;
    };
    MappingExtents e;
    for (const MappingPoint& p : m_points) {
        if (p.cropped)
            continue;
        ts_vertex& vertex = m_model->vertices[p.vertex];
        vertex.map.v[0] = coordinate(vertex.p, uAxis);
        vertex.map.v[1] = coordinate(vertex.p, vAxis);
        Gather(&e, vertex.map.v[0], vertex.map.v[1]);
    }
    // The extents are those of the projected values. For example, spreads of 4 and 2 give a scale
    // of 0.25, so u covers 0..1 and v covers 0..0.5.
    ScaleFromCorner(e, UniformScale(e, 1.0f, 1.0f));
    // The offsets become 0, so the window starts at the corner where the points now begin.
    m_uOffset = 0.0f;
    m_vOffset = 0.0f;
    m_selectionActive = false;
    m_buttonHeld = false;
    return MappingFinish::RepaintLive;
}

// Reset lays the selected faces flat, seen along their average normal, and takes the flattened x
// and z as u and v:
// 1. N is the normal of the face selection's average plane, or +Y when there is none.
// 2. M3 turns N onto +Y about N x Y (with that axis zero: the identity for +Y, the negation of all
//    three axes for -Y, as the rotation formula gives).
// 3. The uncropped points' vertices are put in order of their x (when N.y >= 0.5), else their y;
//    equal keys keep the points' order.
// 4. P1 is the last vertex in that order and P2 the one before, moved earlier while it lies on P1,
//    both turned by M3.
// 5. M4 turns about +Y by the angle between +Z and P1 - P2 with the sign rules below. Without two
//    distinct points there is no direction and M4 stays the identity.
// 6. Every uncropped point's (u, v) is the (x, z) of its position turned by M3 then M4, scaled
//    uniformly to the tile counts from its least corner.
MappingFinish ManualMappingModel::ResetMapping()
{
    if (!IsAttached())
        return MappingFinish::Nothing;
    const ts_vector3 yAxis{{0.0f, 1.0f, 0.0f}};
    const ts_vector3 zAxis{{0.0f, 0.0f, 1.0f}};

    ts_vector3 n = yAxis;
    ts_vector4 plane;
    // A nonzero answer means a plane was found, and its first three components are taken as N.
    if (m_set != nullptr && AverageSelectionPlane(m_set, &plane) != 0)
        n = ts_vector3{{plane.v[0], plane.v[1], plane.v[2]}};
    // (nx, ny, nz) × (0, 1, 0) is (-nz, 0, nx), so only x and z need to be worked out.
    ts_vector3 axis{{-n.v[2], 0.0f, n.v[0]}}; // N x Y
    const float length = std::sqrt(axis.v[0] * axis.v[0] + axis.v[2] * axis.v[2]);
    if (length > 0.0f) {
        axis.v[0] /= length;
        axis.v[2] /= length;
    }
    ts_matrix34 m3;
    TsMatrix34Rotate(
        &m3, AngleFromUnits(AngleBetweenVectors(&n, &yAxis) * kResetAngleUnitsPerDegree), &axis);

    std::vector<uint32_t> order;
    for (const MappingPoint& p : m_points)
        if (!p.cropped)
            order.push_back(p.vertex);
    const int key = n.v[1] >= 0.5f ? 0 : 1;
    const ts_vertex* vertices = m_model->vertices;
    // stable_sort keeps list order among equal keys, so the chosen last and next-to-last vertices
    // do not depend on how the sort is done.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return vertices[a].p.v[key] < vertices[b].p.v[key];
    });

    ts_matrix34 m4;
    TsMatrix34Identity(&m4);
    if (order.size() >= 2) {
        const ts_vector3 p1 = Apply(m3, vertices[order.back()].p);
        size_t i = order.size() - 2;
        ts_vector3 p2 = Apply(m3, vertices[order[i]].p);
        // i stops at 0, so if every vertex lies on P1 the test below finds no direction.
        while (SamePoint(p1, p2) && i > 0)
            p2 = Apply(m3, vertices[order[--i]].p);
        if (!SamePoint(p1, p2)) {
            const ts_vector3 d{{p1.v[0] - p2.v[0], p1.v[1] - p2.v[1], p1.v[2] - p2.v[2]}};
            // The angle is cut toward zero when converted to engine units.
            int32_t a = int32_t(AngleBetweenVectors(&zAxis, &d) * kResetAngleUnitsPerDegree);
            const float z1 = p1.v[2], z2 = p2.v[2];
            // For example, z1 = 2 and z2 = -1 differ in sign with z1 > z2, so the angle is
            // negated. For z1 = 1 and z2 = 3 they share a sign and |z2| is not below |z1|, so it
            // is not.
            const bool negate = z1 * z2 < 0.0f ? z1 > z2 : std::fabs(z2) < std::fabs(z1);
            if (negate)
                a = -a;
            TsMatrix34Rotate(&m4, ts_angle(a), &yAxis);
        }
    }

    MappingExtents e;
    for (const MappingPoint& p : m_points) {
        if (p.cropped)
            continue;
        ts_vertex& vertex = m_model->vertices[p.vertex];
        const ts_vector3 r = Apply(m4, Apply(m3, vertex.p));
        vertex.map.v[0] = r.v[0];
        vertex.map.v[1] = r.v[2];
        Gather(&e, r.v[0], r.v[2]);
    }
    // The scale is the smaller of tiles over spread. Spreads of 2 and 1 with 4 tiles each give 2,
    // so u covers 0..4 and v covers 0..2. The offsets are kept, unlike in ProjectFromAxes.
    ScaleFromCorner(e, UniformScale(e, float(m_uTiles), float(m_vTiles)));
    m_selectionActive = false;
    m_buttonHeld = false;
    return MappingFinish::RepaintLive;
}

bool ManualMappingModel::SpinUTiles(int delta)
{
    // The sum is formed in 64 bits, so an extreme delta cannot overflow an int. A rejected spin
    // leaves the count as it was: 100 + 1 gives false.
    const int64_t tiles = int64_t(m_uTiles) + delta;
    if (tiles < kMappingMinTiles || tiles > kMappingMaxTiles)
        return false;
    m_uTiles = int(tiles);
    return true;
}

bool ManualMappingModel::SpinVTiles(int delta)
{
    const int64_t tiles = int64_t(m_vTiles) + delta;
    if (tiles < kMappingMinTiles || tiles > kMappingMaxTiles)
        return false;
    m_vTiles = int(tiles);
    return true;
}

// [SECTION] Finishing

MappingFinishEffects ManualMappingModel::FinishEffects(MappingFinish finish) const
{
    const bool moved = finish == MappingFinish::RepaintLive || finish == MappingFinish::UpdateModel;
    MappingFinishEffects effects;
    effects.markDocument = moved;
    // RepaintLive with live update off marks the document and repaints but neither updates the
    // model nor re-renders. Repaint only repaints.
    effects.updateModel = finish == MappingFinish::UpdateModel ||
                          (finish == MappingFinish::RepaintLive && m_liveUpdate);
    effects.repaint = finish != MappingFinish::Nothing;
    effects.renderViews = moved && m_liveUpdate;
    return effects;
}

MappingFinishEffects ManualMappingModel::ApplyFinish(MappingFinish finish, CTrellikDoc* document)
{
    const MappingFinishEffects effects = FinishEffects(finish);
    if (effects.markDocument && document != nullptr) {
        // The faces' model takes what their highlight copy was given.
        const SelectionSet* faces = IsAttached() ? m_set : nullptr;
        if (faces != nullptr && faces->model != nullptr)
            document->MarkModelChanged(faces->model);
        else
            document->SetModifiedFlag();
    }
    // The vertex update comes after the document is marked, and only while the copy is still
    // attached.
    if (effects.updateModel && IsAttached())
        TsModelUpdate(m_model, TS_MODU_VERTICES);
    return effects;
}

void ManualMappingModel::SetMaterialFlagsToClear(ts_material* material, uint32_t bits)
{
    m_flagsMaterial = material;
    m_flagsToClear = bits;
}

void ManualMappingModel::RestoreMaterialFlags()
{
    ts_material* material = m_flagsMaterial;
    const uint32_t bits = m_flagsToClear;
    // The fields are cleared before anything else, so a second call finds nothing and does
    // nothing.
    m_flagsMaterial = nullptr;
    m_flagsToClear = 0;
    // The registry check comes before any write to the material. Only the bits that were handed
    // over are cleared; the material's other flags stay as they were.
    if (material == nullptr || bits == 0 || !IsMaterialRegistered(material))
        return;
    material->flags &= ~bits;
    TsMaterialUpdate(material, TS_MATU_ALL);
}
