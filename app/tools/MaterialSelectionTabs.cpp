// MaterialSelectionTabs: the selection dialog's tabs and pictures.
#include "app/tools/MaterialSelectionTabs.h"

#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/ScreenDepth.h"
#include "app/tools/MaterialEditorModel.h"

#include <cstring>

namespace {

std::string NameOr(const char* name)
{
    return name != nullptr ? std::string(name) : std::string();
}

MaterialSelectionTab MaterialTab(CMaterialObject* folder)
{
    MaterialSelectionTab tab;
    tab.materialFolder = folder;
    if (folder == nullptr) {
        tab.name = kGeneralTabName;
        return tab;
    }
    tab.name = NameOr(folder->GetName());
    const auto& children = folder->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CMaterialObject* child = *it;
        if (child->IsFolder() || child->GetMaterial() == nullptr)
            continue;
        MaterialSelectionItem item;
        item.material = child;
        item.text = NameOr(child->GetMaterial()->identifier);
        tab.items.push_back(std::move(item));
    }
    return tab;
}

MaterialSelectionTab PixelmapTab(CPixelmapObject* folder)
{
    MaterialSelectionTab tab;
    tab.pixelmapFolder = folder;
    if (folder == nullptr) {
        tab.name = kGeneralTabName;
        return tab;
    }
    tab.name = NameOr(folder->GetName());
    const auto& children = folder->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CPixelmapObject* child = *it;
        if (child->IsFolder() || child->GetPixelmap() == nullptr)
            continue;
        MaterialSelectionItem item;
        item.pixelmap = child;
        item.text = NameOr(child->GetName());
        tab.items.push_back(std::move(item));
    }
    return tab;
}

} // namespace

std::vector<MaterialSelectionTab> BuildMaterialSelectionTabs(CMaterialObject* root)
{
    std::vector<MaterialSelectionTab> tabs;
    tabs.push_back(MaterialTab(root));
    if (root != nullptr)
        for (CMaterialObject* child : root->GetChildren())
            if (child->IsFolder())
                tabs.push_back(MaterialTab(child));
    return tabs;
}

std::vector<MaterialSelectionTab> BuildPixelmapSelectionTabs(CPixelmapObject* root)
{
    std::vector<MaterialSelectionTab> tabs;
    tabs.push_back(PixelmapTab(root));
    if (root != nullptr)
        for (CPixelmapObject* child : root->GetChildren())
            if (child->IsFolder())
                tabs.push_back(PixelmapTab(child));
    return tabs;
}

std::unique_ptr<BitmapImage> SwatchBitmap(uint16_t colour, uint16_t width, uint16_t height)
{
    auto image = std::make_unique<BitmapImage>();
    image->width = width;
    image->height = height;
    image->bits = 16;
    image->rows.resize(size_t(width) * height * 2);
    for (size_t i = 0; i < size_t(width) * height; i++)
        std::memcpy(&image->rows[i * 2], &colour, 2);
    return image;
}

std::unique_ptr<BitmapImage> MaterialSelectionPicture(const CMaterialObject* item)
{
    const ts_material* material = item != nullptr ? item->GetMaterial() : nullptr;
    if (material == nullptr)
        return nullptr;
    if (material->colour_map != nullptr)
        if (auto image = CreateBitmapFromPixelmap(material->colour_map, kSelectionPictureSize,
                                                  kSelectionPictureSize, GetScreenColourDepth(), 0))
            return image;
    return SwatchBitmap(MaterialSwatchColour(material->colour), kSelectionPictureSize,
                        kSelectionPictureSize);
}

std::unique_ptr<BitmapImage> PixelmapSelectionPicture(const CPixelmapObject* item)
{
    if (item == nullptr || item->GetPixelmap() == nullptr)
        return nullptr;
    return CreateBitmapFromPixelmap(item->GetPixelmap(), kSelectionPictureSize,
                                    kSelectionPictureSize, GetScreenColourDepth(), 0);
}
