// What the pages of the Preferences sheet read and write. Each page owns some bits of global
// words kept by other parts of the editor:
// - Colours: the render engine's background colour, an RGB 565 word;
// - Loading: the find hooks' option word (RenderEngine::GetHookOptionFlags), rebuilt whole;
// - Saving: the naming bits of the engine layer's option word (GetTesseraStateFlags);
// - Optimisations and Interface: bits of the render engine's state word (GetStateFlags);
// - Transparency: the transparency options of texture loading (GetTransparencyOptions).
// A page reads its values once, when first shown (Read...), keeps them while the user edits
// them, and writes them back only when the sheet ends with OK (Apply...). A page never shown
// writes nothing.
//
// Colours travel as 0x00RRGGBB words or as RGB 565 words with five bits of green: the 565 word's
// bit 5 is always written 0 and ignored when read (mask 0x07C0), the form the background colour
// has always been stored in.
#pragma once

#include "app/render/RenderConstants.h"

#include <cstdint>

class RenderEngine;

// [SECTION] Colours
// 0x00RRGGBB to the swatch word: ((r << 8) & 0xF800) | ((g << 3) & 0x07C0) | ((b >> 3) & 0x1F).
uint32_t ColourTo565(uint32_t rgb);
// The swatch word back to 0x00RRGGBB: r = (w & 0xF800) >> 8, g = (w & 0x07C0) >> 3,
// b = (w & 0x1F) << 3.
uint32_t ColourFrom565(uint32_t word);

struct ColoursPageValues
{
    uint32_t background = 0; // RGB 565
};

// The render engine's background colour (0 without an engine).
ColoursPageValues ReadColoursPage(const RenderEngine* engine);
// Sets the background colour and renders every view with it; nothing without an engine.
void ApplyColoursPage(RenderEngine* engine, const ColoursPageValues& values);

// [SECTION] Loading
// The rows of the loading page, in the order shown.
inline constexpr int kLoadingRowModels = 0;
inline constexpr int kLoadingRowMaterials = 1;
inline constexpr int kLoadingRowPixelmaps = 2;
inline constexpr int kLoadingRowShadeTables = 3;
inline constexpr int kLoadingRows = 4;
// A row's radio choice: ask the user ("Prompt\nfor") or use a default.
inline constexpr int kLoadingPrompt = 0;
inline constexpr int kLoadingUseDefault = 1;
// Per row, the bit its "Prompt for" choice sets and the bit its "Keep all loaded?" box sets.
inline constexpr uint32_t kLoadingPromptBits[kLoadingRows] = {0x01, 0x02, 0x04, 0x08};
inline constexpr uint32_t kLoadingKeepBits[kLoadingRows] = {0x10, 0x20, 0x40, 0x80};

struct LoadingPageValues
{
    int radio[kLoadingRows] = {-1, -1, -1, -1}; // kLoadingPrompt, kLoadingUseDefault; -1 unread
    int keep[kLoadingRows] = {};                // 0 or 1
};

LoadingPageValues ReadLoadingPage(uint32_t hookFlags);
// The option word made from zero: bits above 0x80 end as 0.
uint32_t LoadingPageFlags(const LoadingPageValues& values);
// Stores LoadingPageFlags with RenderEngine::SetHookOptionFlags.
void ApplyLoadingPage(const LoadingPageValues& values);

// [SECTION] Saving
// The rows of the extension group: actors, models, materials, pixelmaps.
inline constexpr int kSavingRows = 4;
// A row's choice.
inline constexpr int kSavingDoNothing = 0;
inline constexpr int kSavingForceExtension = 1;
inline constexpr int kSavingForceNoExtension = 2;
// The case group's choice.
inline constexpr int kSavingCaseDoNothing = 0;
inline constexpr int kSavingCaseUpper = 1;
inline constexpr int kSavingCaseLower = 2;

struct SavingPageValues
{
    int extension[kSavingRows] = {};
    int letterCase = kSavingCaseDoNothing;
};

// "Force ext" wins when both of a row's bits are set; upper case wins over lower case.
SavingPageValues ReadSavingPage(uint32_t stateFlags);
// flags with the page's bits replaced; every other bit kept.
uint32_t SavingPageFlags(const SavingPageValues& values, uint32_t flags);
// Reads GetTesseraStateFlags again and stores SavingPageFlags of it.
void ApplySavingPage(const SavingPageValues& values);

// [SECTION] Optimisations
// The three redraw choices, in the order of their buttons.
inline constexpr uint32_t kRedrawBits[3] = {kStateDragNormal, kStateDragWireframe, kStateDragBoxes};

struct OptimisationsPageValues
{
    uint32_t redrawBit = 0; // one of kRedrawBits, or 0: no button chosen
};

// The first of kRedrawBits set in the state word; 0 when none is.
OptimisationsPageValues ReadOptimisationsPage(uint32_t stateFlags);
uint32_t OptimisationsPageFlags(const OptimisationsPageValues& values, uint32_t flags);
// Reads the state word, clears the three bits, adds the page's, stores it.
void ApplyOptimisationsPage(const OptimisationsPageValues& values);

// [SECTION] Interface
// The rotation method's two buttons, and the two check boxes (the same bits as two of the 3D
// view's pens).
inline constexpr uint32_t kInterfaceRotateFirst = kStateRotateFirst;
inline constexpr uint32_t kInterfaceRotateSecond = kStateRotateSecond;
inline constexpr uint32_t kInterfaceFirstCheck = kStateMaterialPen;
inline constexpr uint32_t kInterfaceSecondCheck = kStateRoadMapPen;

struct InterfacePageValues
{
    uint32_t rotationBit = 0; // kInterfaceRotateFirst or kInterfaceRotateSecond once read
    int firstCheck = 0;
    int secondCheck = 0;
    int radio = -1; // 0 for the first rotation button, 1 for the second; -1 unread
};

// The first rotation bit when it is set, else the second; each check box from its bit.
InterfacePageValues ReadInterfacePage(uint32_t stateFlags);
uint32_t InterfacePageFlags(const InterfacePageValues& values, uint32_t flags);
// Reads the state word again, replaces the page's bits, stores it.
void ApplyInterfacePage(const InterfacePageValues& values);

// [SECTION] Transparency
inline constexpr int kTransparencyAllow = 0;
inline constexpr int kTransparencyReplace = 1;

struct TransparencyPageValues
{
    int radio = kTransparencyAllow;
    uint32_t colour = 0; // 0x00RRGGBB
};

// From GetTransparencyOptions: allowed gives kTransparencyAllow, else kTransparencyReplace.
TransparencyPageValues ReadTransparencyPage();
// SetTransparencyOptions with allow 1 for kTransparencyAllow (0 otherwise) and the colour.
void ApplyTransparencyPage(const TransparencyPageValues& values);
