// PalettePickerModel: the palette picker's hit test and mouse states.
#include "app/tools/PalettePickerModel.h"

#include "app/tools/MaterialEditorModel.h"

namespace {

// 16 columns of 16-pixel cells give 256 pixels; 256 entries over 16 columns give 16 rows, so the
// grid is square.
constexpr int kGridSpan = kPaletteColumns * kPaletteCellPitch; // 256 pixels

bool IsEntry(int entry)
{
    // Valid entries are 0..255; -1, the "none" value, fails, so helpers taking an entry ignore it.
    return entry >= 0 && entry < kPaletteEntries;
}

// The read-out text of an entry ("----" for none).
std::string EntryText(int entry)
{
    return IsEntry(entry) ? std::to_string(entry) : std::string(kNoPaletteEntry);
}

} // namespace

int PaletteEntryAt(int x, int y)
{
    const int dx = x - kPaletteGridX, dy = y - kPaletteGridY;
    // Points left of, above, right of or below the 256-pixel square hit nothing.
    if (dx < 0 || dx >= kGridSpan || dy < 0 || dy >= kGridSpan)
        return -1;
    // The last 4 pixels of each 16-pixel cell are a gap. Example: (50, 40) gives dx 33, dy 17; 33
    // % 16 = 1 and 17 % 16 = 1 are under 12, so the entry is 16·1 + 33/16 = 18.
    if (dx % kPaletteCellPitch >= kPaletteHitSize || dy % kPaletteCellPitch >= kPaletteHitSize)
        return -1;
    return kPaletteColumns * (dy / kPaletteCellPitch) + dx / kPaletteCellPitch;
}

int PaletteCellX(int entry)
{
    // No range check: entry 18 gives X 17 + 16·2 = 49, Y 23 + 16·1 = 39.
    return kPaletteGridX + kPaletteCellPitch * (entry % kPaletteColumns);
}

int PaletteCellY(int entry)
{
    return kPaletteGridY + kPaletteCellPitch * (entry / kPaletteColumns);
}

uint16_t PaletteSwatchColour(ts_pixelmap* palette, int entry)
{
    // Entries past the palette's rows, and an empty palette, give black (0).
    if (palette == nullptr || entry < 0 || entry >= palette->height || palette->width == 0)
        return 0;
    const uint32_t pixel =
        TsPixelmapPixelGet(palette, -palette->origin_x, entry - palette->origin_y);
    switch (palette->type) {
    case TS_PMT_RGB_888:
    case TS_PMT_RGBX_888:
    case TS_PMT_RGBA_8888:
        // True-colour pixels are converted; every other type keeps its low 16 bits.
        return MaterialSwatchColour(pixel);
    default:
        return uint16_t(pixel & 0xFFFF);
    }
}

// [SECTION] The model

PalettePickerModel::PalettePickerModel(PalettePickMode mode, int initial)
    : m_mode(mode), m_selected(initial)
{
}

const char* PalettePickerModel::GetCaption() const
{
    // Both range modes share one caption.
    return m_mode == PalettePickMode::Entry ? kPaletteCaptionEntry : kPaletteCaptionRange;
}

bool PalettePickerModel::IsInverted(int entry) const
{
    return IsEntry(entry) && m_inverted[size_t(entry)];
}

PaletteFrame PalettePickerModel::GetFrame(int entry) const
{
    return IsEntry(entry) ? m_frames[size_t(entry)] : PaletteFrame::None;
}

void PalettePickerModel::InvertFrame(int entry)
{
    // Toggles parity: inverting twice removes the hover frame again.
    if (IsEntry(entry))
        m_inverted[size_t(entry)] = !m_inverted[size_t(entry)];
}

void PalettePickerModel::InvertRange(int first, int last)
{
    if (!IsEntry(first) || !IsEntry(last) || last < first)
        return;
    // Inverting the same range twice restores it, which OnMouseMove relies on to undo the previous
    // drag range.
    for (int e = first; e <= last; e++)
        InvertFrame(e);
}

void PalettePickerModel::DrawFrame(int entry, PaletteFrame frame)
{
    if (IsEntry(entry))
        m_frames[size_t(entry)] = frame;
}

void PalettePickerModel::OnInitDialog()
{
    m_hover = -1;
    m_previousFramed = -1;
    m_rangeEnd = -1;
    m_dragging = false;
    m_moved = false;
    m_currentText = m_rangeText = m_toText = kNoPaletteEntry;
}

void PalettePickerModel::OnMouseMove(int x, int y)
{
    // Set for any move, even off the grid, so OnLButtonUp treats the press as a drag rather than a
    // click.
    m_moved = true;
    const int entry = PaletteEntryAt(x, y);
    m_currentText = EntryText(entry);
    // Off the grid only the read-out changes; frames and range stay.
    if (entry < 0)
        return;
    if (m_dragging && entry != m_hover) {
        // The entry under the pointer stays as it was while dragging.
        InvertRange(m_selected, m_rangeEnd);
        m_rangeEnd = entry;
        InvertRange(m_selected, m_rangeEnd);
        m_rangeText = EntryText(m_selected);
        m_toText = EntryText(m_rangeEnd);
    } else if (entry != m_hover) {
        // The old hover frame is undone before the new one is drawn; m_hover -1 is ignored.
        InvertFrame(m_hover);
        InvertFrame(entry);
        m_hover = entry;
    }
}

void PalettePickerModel::OnLButtonDown(int x, int y)
{
    // Only the range modes drag; mode 0 picks with clicks and double clicks.
    if (m_mode != PalettePickMode::Entry)
        m_dragging = true;
    // Keeps the old selection so that a click can erase its solid frame.
    if (m_selected != -1)
        m_previousFramed = m_selected;
    m_moved = false;
    // Undoes the range highlight left by the previous drag.
    if (m_selected != -1 && m_rangeEnd != -1)
        InvertRange(m_selected, m_rangeEnd);
    // Mode 2 keeps its fixed first entry; the others take the pressed entry, or -1 off the grid.
    if (m_mode != PalettePickMode::RangeFromFirst)
        m_selected = PaletteEntryAt(x, y);
    m_rangeEnd = -1;
}

void PalettePickerModel::OnLButtonUp(int, int)
{
    m_dragging = false;
    // After a drag, the range stays as dragged.
    if (m_moved)
        return;
    // A plain click erases the earlier solid frame and frames the new entry; the range becomes
    // that one entry.
    DrawFrame(m_previousFramed, PaletteFrame::Erased);
    m_rangeText = m_toText = EntryText(m_selected);
    m_rangeEnd = m_selected;
    DrawFrame(m_selected, PaletteFrame::Selection);
}

bool PalettePickerModel::OnLButtonDblClk(int x, int y)
{
    // Returning false lets the range modes ignore double clicks.
    if (m_mode != PalettePickMode::Entry)
        return false;
    const int entry = PaletteEntryAt(x, y);
    if (entry < 0)
        return false;
    m_selected = entry;
    // Mode 0 has no range end.
    m_rangeEnd = -1;
    return true;
}

bool PalettePickerModel::OnOK(std::string* message)
{
    if (m_mode == PalettePickMode::Entry) {
        // message must not be null whenever a choice is incomplete.
        if (m_selected == -1) {
            *message = kPaletteNeedsEntry;
            return false;
        }
    } else if (m_selected == -1 || m_rangeEnd == -1) {
        *message = kPaletteNeedsRange;
        return false;
    }
    return true;
}

void PalettePickerModel::OnCancel()
{
    // The caller reads -1 from both getters after a cancel.
    m_selected = -1;
    m_rangeEnd = -1;
}
