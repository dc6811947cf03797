// MaterialSelectionTabs: what the material selection dialog shows, without its window.
//
// The dialog shows one tab per folder: the first for the root folder, then one for each direct
// sub-folder of the root in list order (folders further down get none). A tab lists the leaves
// lying directly in its folder, each with a 32 x 32 picture and a text, in the reverse of the
// folder's order; the last tab is the one shown first. In material mode a leaf is a material item
// with an engine material, in pixelmap mode a pixelmap item with a pixelmap.
//
// The tabs hold the document's items, never own them, and describe the tree as it was when they
// were built.
#pragma once

#include "app/glue/Previews.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMaterialObject;
class CPixelmapObject;

// The dialog's two modes.
enum class MaterialSelectionMode : int { Materials = 0, Pixelmaps = 1 };

inline constexpr int kSelectionPictureSize = 32;
// The text of the root's tab when there is no root.
inline constexpr const char* kGeneralTabName = "General";

struct MaterialSelectionItem
{
    CMaterialObject* material = nullptr; // material mode
    CPixelmapObject* pixelmap = nullptr; // pixelmap mode
    std::string text;
};

struct MaterialSelectionTab
{
    std::string name;
    CMaterialObject* materialFolder = nullptr;
    CPixelmapObject* pixelmapFolder = nullptr;
    std::vector<MaterialSelectionItem> items; // in the order shown
};

// The tabs over a material root (null: one empty "General" tab).
std::vector<MaterialSelectionTab> BuildMaterialSelectionTabs(CMaterialObject* root);
// The tabs over a pixelmap root (null: one empty "General" tab).
std::vector<MaterialSelectionTab> BuildPixelmapSelectionTabs(CPixelmapObject* root);

// A material's 32 x 32 picture at the screen's depth: its colour map made into an image, or, when
// it has none or the map cannot be made into one, a 16-bit swatch of its colour as RGB 565 with six
// bits of green (MaterialSwatchColour). Null only without a material.
std::unique_ptr<BitmapImage> MaterialSelectionPicture(const CMaterialObject* item);
// A pixelmap's 32 x 32 picture at the screen's depth; null when it cannot be made (the dialog
// then shows its stand-in picture).
std::unique_ptr<BitmapImage> PixelmapSelectionPicture(const CPixelmapObject* item);
// A 16-bit image of width x height filled with the RGB 565 value.
std::unique_ptr<BitmapImage> SwatchBitmap(uint16_t colour, uint16_t width, uint16_t height);
