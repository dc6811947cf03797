// What the texture selection dialog lists: the pixelmaps registered with the engine of one kind
// (0 textures, the registered maps; 1 shade tables, the registered tables; 2 blend tables, none),
// each row with its identifier, width and height, and the dialog's caption for the kind.
//
// Row order: each pixelmap the engine's enumeration gives goes in as the second row (the first
// lands first because the list is empty), so maps enumerated A, B, C read A, C, B.
#pragma once

#include "tessera.h"

#include <string>
#include <vector>

inline constexpr int kTextureKindTexture = 0;
inline constexpr int kTextureKindShadeTable = 1;
inline constexpr int kTextureKindBlendTable = 2;

// The text of a row whose pixelmap has no identifier.
inline constexpr const char* kNoPixelmapIdentifierText = "(NO_IDENTIFIER)";

struct TextureRow
{
    ts_pixelmap* pixelmap = nullptr; // the engine's; not owned
    std::string identifier;
    std::string width;
    std::string height;
};

// "Select a texture...", "Select a shade table...", "Select a blend table...", or "You should
// never see this text..." for any other kind.
const char* SelectTextureCaption(int kind);

// The rows of the kind, in the order the dialog shows them.
std::vector<TextureRow> ListTextureRows(int kind);
