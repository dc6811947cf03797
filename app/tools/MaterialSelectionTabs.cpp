// MaterialSelectionTabs: the selection dialog's tabs and pictures.
#include "app/tools/MaterialSelectionTabs.h"

#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/ScreenDepth.h"
#include "app/tools/MaterialEditorModel.h"

#include <cstring>

namespace {

// Turns a null name into an empty text so callers can build strings from it directly.
std::string NameOr(const char* name)
{
    return name != nullptr ? std::string(name) : std::string();
}

// A tab of the folder (null: the empty general tab): named after it, with the item itemOf(leaf,
// &item) fills for each leaf lying directly in it, last leaf first; a leaf for which it gives false
// carries nothing the mode shows and is left out.
template <class Folder, class ItemOf>
MaterialSelectionTab FolderTab(Folder* folder, const ItemOf& itemOf)
{
    MaterialSelectionTab tab;
    // A null folder gives the named tab with no items.
    if (folder == nullptr) {
        tab.name = kGeneralTabName;
        return tab;
    }
    tab.name = NameOr(folder->GetName());
    const auto& children = folder->GetChildren();
    // Walking the children back to front is what puts the last leaf first in the tab; folders
    // among the children are skipped.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        MaterialSelectionItem item;
        if (!(*it)->IsFolder() && itemOf(*it, &item))
            tab.items.push_back(std::move(item));
    }
    return tab;
}

// The root's tab, then one for each folder lying directly in the root, in its order.
template <class Folder, class TabOf>
std::vector<MaterialSelectionTab> RootAndFolderTabs(Folder* root, const TabOf& tabOf)
{
    std::vector<MaterialSelectionTab> tabs;
    // The root's tab is added even for a null root, so the result is never empty; only folders
    // lying directly in the root add further tabs.
    tabs.push_back(tabOf(root));
    if (root != nullptr)
        for (Folder* child : root->GetChildren())
            if (child->IsFolder())
                tabs.push_back(tabOf(child));
    return tabs;
}

MaterialSelectionTab MaterialTab(CMaterialObject* folder)
{
    MaterialSelectionTab tab =
        FolderTab(folder, [](CMaterialObject* leaf, MaterialSelectionItem* item) {
            // A leaf without an engine material is left out; its text is the engine material's
            // identifier, not the item's name.
            if (leaf->GetMaterial() == nullptr)
                return false;
            item->material = leaf;
            item->text = NameOr(leaf->GetMaterial()->identifier);
            return true;
        });
    // The folder is recorded after the items are gathered, so the tab keeps which folder it stands
    // for, null for the general tab.
    tab.materialFolder = folder;
    return tab;
}

MaterialSelectionTab PixelmapTab(CPixelmapObject* folder)
{
    MaterialSelectionTab tab =
        FolderTab(folder, [](CPixelmapObject* leaf, MaterialSelectionItem* item) {
            // Here the text is the item's own name, and a leaf without a pixelmap is left out.
            if (leaf->GetPixelmap() == nullptr)
                return false;
            item->pixelmap = leaf;
            item->text = NameOr(leaf->GetName());
            return true;
        });
    tab.pixelmapFolder = folder;
    return tab;
}

} // namespace

std::vector<MaterialSelectionTab> BuildMaterialSelectionTabs(CMaterialObject* root)
{
    return RootAndFolderTabs(root, MaterialTab);
}

std::vector<MaterialSelectionTab> BuildPixelmapSelectionTabs(CPixelmapObject* root)
{
    return RootAndFolderTabs(root, PixelmapTab);
}

std::unique_ptr<BitmapImage> SwatchBitmap(uint16_t colour, uint16_t width, uint16_t height)
{
    auto image = std::make_unique<BitmapImage>();
    image->width = width;
    image->height = height;
    image->bits = 16;
    // Two bytes per pixel, with the size computed in size_t so a large width times height cannot
    // overflow int; 32 x 32 gives 2048 bytes.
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
    // The colour map is tried first; if no image can be made from it, control falls through to the
    // colour swatch.
    if (material->colour_map != nullptr)
        if (auto image = CreateBitmapFromPixelmap(material->colour_map, kSelectionPictureSize,
                                                  kSelectionPictureSize, GetScreenColourDepth(), 0))
            return image;
    return SwatchBitmap(MaterialSwatchColour(material->colour), kSelectionPictureSize,
                        kSelectionPictureSize);
}

std::unique_ptr<BitmapImage> PixelmapSelectionPicture(const CPixelmapObject* item)
{
    // Unlike a material, a pixelmap has no swatch to fall back on, so a failed conversion returns
    // null.
    if (item == nullptr || item->GetPixelmap() == nullptr)
        return nullptr;
    return CreateBitmapFromPixelmap(item->GetPixelmap(), kSelectionPictureSize,
                                    kSelectionPictureSize, GetScreenColourDepth(), 0);
}
