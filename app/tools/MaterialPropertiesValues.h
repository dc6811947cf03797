// MaterialPropertiesValues: what the material property sheet does to a material item, without its
// window. Unlike the material editor, the sheet edits the real material directly: every change is
// followed by the item's update (engine and thumbnails) and Hint::MaterialChanged with the item.
#pragma once

#include "platform/MessageBox.h"

#include <string>

class CMaterialObject;
class CTrellikDoc;

// [SECTION] Texts

inline constexpr const char* kRemoveTextureQuestion =
    "Are you sure you wish to remove the texture from this material?";
inline constexpr const char* kRemoveTextureCaption = platform::kCaptionWarning;
inline constexpr const char* kNoMaterialSelected = "No material is currently selected";
inline constexpr const char* kNoPixelmapForMaterial =
    "No pixelmap is associated with this material!";
inline constexpr const char* kEnterFactor = "Please enter a number between 0 and 1.";

// "Material Properties - '<name>'"; "Material Properties - '<folder>\<name>'" for a material kept
// with others in its folder's material file; "Material Properties - '(no material identifier)'"
// without a material (or without a name).
std::string MaterialPropertiesTitle(const CMaterialObject* material);

// [SECTION] Changes

// The item's update, then Hint::MaterialChanged with the item (no hint without a document).
void NotifyMaterialChanged(CMaterialObject* material, CTrellikDoc* document);

// With a colour map set, asks whether to remove it (Yes and No); on Yes the colour map goes.
// True when it went; false (nothing changed, nothing asked) without a colour map.
bool ClearMaterialTexture(CMaterialObject* material);

// Loads an image as the material editor does: the kind from the path's last three characters
// (nothing for any other ending), a new pixelmap item added to the document's pixelmaps
// (Hint::PixelmapAdded) and, unless the file held several pixelmaps, made the material's colour
// map. A file that does not load is reported ("Error loading image file!") and changes nothing. 1
// when the item was added; 0 also without a document (nothing would keep the item).
int LoadMaterialTexture(CMaterialObject* material, CTrellikDoc* document, const std::string& path);

// The lighting page's Apply: the ambient, directional and specular texts must each be a number
// from 0 to 1 and the power a number; the first text refused is reported ("Please enter a
// number." or "Please enter a number between 0 and 1.") and nothing is written. Otherwise the
// material's factors and power are set; true.
struct MaterialLightingTexts
{
    std::string ambient;
    std::string directional;
    std::string specular;
    std::string power;
};
bool ApplyMaterialLighting(CMaterialObject* material, const MaterialLightingTexts& texts);
