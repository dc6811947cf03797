/*
 * Wraps one engine pixelmap loaded as a palette, together with the file it came from. Its name is
 * the pixelmap's identifier, and the archive keeps only the file path.
 */
#include "app/document/PaletteObject.h"

#include "app/document/Archive.h"
#include "app/document/EngineStrings.h"
#include "app/glue/EngineLayer.h"
#include "platform/FileErrors.h"

const char* CPaletteObject::GetName() const
{
    return m_palette != nullptr ? m_palette->identifier : nullptr;
}

void CPaletteObject::SetName(const char* name)
{
    if (m_palette == nullptr || name == nullptr)
        return;
    m_palette->identifier = ReplaceEngineString(m_palette, m_palette->identifier, name);
}

int CPaletteObject::LoadFile(const char* path)
{
    ts_pixelmap* palette = path != nullptr ? LoadSinglePixelmap(path) : nullptr;
    // A failed load warns and leaves the previous palette and path in place.
    if (palette == nullptr) {
        // A fifo or a folder is refused unread, and named as such.
        const std::string refused = path != nullptr ? platform::NotRegularFileLine(path) : "";
        TsWarning("Error loading '%s'%s", path != nullptr ? path : "", refused.c_str());
        return 0;
    }
    m_palette = palette;
    m_filePath = path;
    return 1;
}

int CPaletteObject::Save()
{
    if (m_filePath.empty() || m_palette == nullptr)
        return 0;
    return TsPixelmapSave(m_filePath.c_str(), m_palette) != 0 ? 1 : 0;
}

int CPaletteObject::SaveAs(const char* path)
{
    // The path is stored before the write, so it stays even when the write fails; a null path
    // stores an empty one, and Save then returns 0.
    m_filePath = path != nullptr ? path : "";
    return Save();
}

void CPaletteObject::Serialize(Archive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteString(m_filePath);
        return;
    }
    std::string path;
    if (archive.ReadString(&path))
        m_filePath = path;
}
