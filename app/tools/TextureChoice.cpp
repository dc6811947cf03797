// The texture selection dialog's rows and caption (see the header).
#include "app/tools/TextureChoice.h"

#include <cstdio>

namespace {

// The enumeration's context: the rows built so far (no list is reached through a global).
uint32_t AddTextureRow(void* item, void* arg)
{
    // arg is the rows vector that ListTextureRows passes to the enumeration.
    auto* rows = static_cast<std::vector<TextureRow>*>(arg);
    auto* pixelmap = static_cast<ts_pixelmap*>(item);
    // A null item is skipped and adds no row.
    if (pixelmap == nullptr)
        return 0;
    TextureRow row;
    row.pixelmap = pixelmap;
    row.identifier =
        pixelmap->identifier != nullptr ? pixelmap->identifier : kNoPixelmapIdentifierText;
    // Sixteen bytes hold any 32-bit unsigned value in decimal with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%u", unsigned(pixelmap->width));
    row.width = text;
    std::snprintf(text, sizeof text, "%u", unsigned(pixelmap->height));
    row.height = text;
    // Inserting at index 1 once a row exists is what gives the header's A, C, B order.
    rows->insert(rows->begin() + std::ptrdiff_t(rows->empty() ? 0 : 1), std::move(row));
    return 0;
}

} // namespace

const char* SelectTextureCaption(int kind)
{
    switch (kind) {
    case kTextureKindTexture:
        return "Select a texture...";
    case kTextureKindShadeTable:
        return "Select a shade table...";
    case kTextureKindBlendTable:
        return "Select a blend table...";
    default:
        return "You should never see this text...";
    }
}

std::vector<TextureRow> ListTextureRows(int kind)
{
    std::vector<TextureRow> rows;
    // Blend tables and any unknown kind enumerate nothing and return an empty list.
    if (kind == kTextureKindTexture)
        TsMapEnum("*", AddTextureRow, &rows);
    else if (kind == kTextureKindShadeTable)
        TsTableEnum("*", AddTextureRow, &rows);
    return rows;
}
