// CPaletteObject: the document's item for a palette, an engine pixelmap of the colours 8-bit
// images are shown with, and the file it came from. The item never frees its palette: the engine
// frees it with the pixelmap module, and a palette replaced by a later load stays where it is.
#pragma once

#include "tessera.h"

#include <string>

class Archive;

class CPaletteObject
{
public:
    CPaletteObject() = default;
    explicit CPaletteObject(ts_pixelmap* palette) : m_palette(palette) {}
    CPaletteObject(const CPaletteObject&) = delete;
    CPaletteObject& operator=(const CPaletteObject&) = delete;

    ts_pixelmap* GetPalette() const { return m_palette; }
    // The file path, or null.
    const char* GetFileName() const { return m_filePath.empty() ? nullptr : m_filePath.c_str(); }
    // The palette's identifier, null without a palette.
    const char* GetName() const;
    // Renames the palette pixelmap; nothing without a palette or for a null name.
    void SetName(const char* name);

    // Loads the first pixelmap of the engine pixelmap file as the palette. 1; or the warning
    // "Error loading '<path>'", 0 and the item as it was.
    int LoadFile(const char* path);
    // Writes the palette to the stored file; 0 without a path or palette or when the write fails.
    int Save();
    // Takes path as the stored path, then Save().
    int SaveAs(const char* path);

    // The file path as a string (empty: none); loading sets only the path.
    void Serialize(Archive& archive);

private:
    ts_pixelmap* m_palette = nullptr;
    std::string m_filePath;
};
