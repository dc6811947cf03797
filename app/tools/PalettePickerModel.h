// PalettePickerModel: what the 256-colour palette picker computes, without its window: the grid's
// geometry and hit test, the read-outs, the frames drawn round entries, and the mouse's selection
// state from button down to button up.
//
// Grid: entry e = 16 row + column has its swatch at X = 17 + 16 column, Y = 23 + 16 row (11 x 11
// pixels), a hit area of 12 x 12 pixels from there and a frame through (X - 2, Y - 2) and
// (X + 12, Y + 12). Three kinds of frame are drawn: the hover frame, drawn by inverting the pixels
// under it (so drawing it twice takes it away), and two solid frames of 3 pixels, white for the
// selected entry and light grey (the dialog's background) to erase an earlier one. The model keeps
// what is drawn: for each entry whether its hover frame is inverted an odd number of times, and
// which solid frame it carries.
//
// Modes: 0 one entry (a double click chooses one), 1 a range dragged with the mouse, 2 a range from
// the fixed first entry given at construction. A range may end below its first entry (a backward
// drag) and is returned so.
#pragma once

#include "tessera.h"

#include <array>
#include <cstdint>
#include <string>

enum class PalettePickMode : int { Entry = 0, Range = 1, RangeFromFirst = 2 };

inline constexpr int kPaletteEntries = 256;
inline constexpr int kPaletteColumns = 16;
inline constexpr int kPaletteGridX = 17;
inline constexpr int kPaletteGridY = 23;
inline constexpr int kPaletteCellPitch = 16;
inline constexpr int kPaletteSwatchSize = 11;
inline constexpr int kPaletteHitSize = 12;
inline constexpr int kPaletteFrameOutset = 2;
// The solid frames' width and colours (0x00RRGGBB), and the hover frame's colour.
inline constexpr int kPaletteSolidFrameWidth = 3;
inline constexpr uint32_t kPaletteSelectionColour = 0xFFFFFF;
inline constexpr uint32_t kPaletteEraseColour = 0xC0C0C0;
inline constexpr uint32_t kPaletteHoverColour = 0xFF7C00;
// The read-outs' text for no entry.
inline constexpr const char* kNoPaletteEntry = "----";
// Captions and messages.
inline constexpr const char* kPaletteCaptionEntry = "Palette - Select an entry";
inline constexpr const char* kPaletteCaptionRange = "Palette - Select a range";
inline constexpr const char* kPaletteNeedsEntry = "You must make a selection - or press 'Cancel'!";
inline constexpr const char* kPaletteNeedsRange =
    "You must select a range of colours - or press 'Cancel!";

// The entry whose hit area holds the point of the dialog's client area, or -1.
int PaletteEntryAt(int x, int y);
// The top-left corner of the entry's swatch.
int PaletteCellX(int entry);
int PaletteCellY(int entry);
// The swatch colour of the entry as RGB 565 (six bits of green): the palette's pixel at x 0, y
// entry taken as 0x00RRGGBB for true-colour palettes, as it is for an RGB 565 palette, its low 16
// bits otherwise. 0 without a palette or for an entry the palette does not have.
uint16_t PaletteSwatchColour(ts_pixelmap* palette, int entry);

// The solid frame an entry carries.
enum class PaletteFrame : uint8_t { None, Selection, Erased };

class PalettePickerModel
{
public:
    // initial: the selected entry at the start (-1 none); in mode 2 the fixed first entry.
    PalettePickerModel(PalettePickMode mode, int initial);

    // [SECTION] Events
    // The window's start: the read-outs "----", no entry under the pointer, no range end.
    void OnInitDialog();
    void OnMouseMove(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    // Mode 0 only: a hit entry becomes the choice. True when the dialog is to end with OK.
    bool OnLButtonDblClk(int x, int y);
    // True when the choice is complete (the dialog ends with OK); otherwise the message to show
    // is in *message and the dialog stays open.
    bool OnOK(std::string* message);
    // Both results become -1.
    void OnCancel();

    // [SECTION] Results and state
    PalettePickMode GetMode() const { return m_mode; }
    int GetSelected() const { return m_selected; }
    int GetRangeEnd() const { return m_rangeEnd; }
    int GetEntryUnderPointer() const { return m_hover; }
    bool IsDragging() const { return m_dragging; }
    const std::string& GetCurrentText() const { return m_currentText; }
    const std::string& GetRangeText() const { return m_rangeText; }
    const std::string& GetToText() const { return m_toText; }
    // The frames drawn.
    bool IsInverted(int entry) const;
    PaletteFrame GetFrame(int entry) const;
    // The window caption for the mode.
    const char* GetCaption() const;

private:
    void InvertFrame(int entry);
    void InvertRange(int first, int last);
    void DrawFrame(int entry, PaletteFrame frame);

    PalettePickMode m_mode;
    int m_hover = -1;
    int m_previousFramed = -1;
    bool m_dragging = false;
    bool m_moved = false;
    int m_selected;
    int m_rangeEnd = -1;
    std::string m_currentText = kNoPaletteEntry;
    std::string m_rangeText = kNoPaletteEntry;
    std::string m_toText = kNoPaletteEntry;
    std::array<bool, kPaletteEntries> m_inverted = {};
    std::array<PaletteFrame, kPaletteEntries> m_frames = {};
};
