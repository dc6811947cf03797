/*
 * Builds the registry browser's lists and actor tree from the engine's registries, renames
 * registry entries, and counts them. Each list is filled by one of the engine's enumerations,
 * whose callback receives the RegistryList as a void pointer and puts a row of formatted cells
 * first. Rows therefore end up in the reverse of enumeration order. The actor tree is built by
 * having TsActorEnum call AddActorTreeItem again on each child. Renaming replaces the identifier
 * through ReplaceEngineString and tells the document what changed so that it can be saved and its
 * views redrawn.
 */
#include "app/tools/RegistryBrowser.h"

#include "app/document/EngineStrings.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/TrellikDoc.h"
#include "platform/Numbers.h"

#include <cassert>
#include <cstring>

namespace {

// The identifier column is wider than the other columns, which share the two narrower widths.
constexpr int kIdentifierWidth = 100;
constexpr int kModelColumnWidth = 75;
constexpr int kFieldColumnWidth = 50;

// AddModelRow writes its cells in this order: identifier, vertices, faces.
constexpr RegistryColumn kModelColumns[] = {
    {"Identifier", kIdentifierWidth},
    {"# Vertices", kModelColumnWidth},
    {"# Faces", kModelColumnWidth},
};

// AddMaterialRow's ten cells follow this order, one to one.
constexpr RegistryColumn kMaterialColumns[] = {
    {"Identifier", kIdentifierWidth}, {"ka", kFieldColumnWidth},
    {"kd", kFieldColumnWidth},        {"ks", kFieldColumnWidth},
    {"Power", kFieldColumnWidth},     {"UIndex", kFieldColumnWidth},
    {"Range", kFieldColumnWidth},     {"S.Table?", kFieldColumnWidth},
    {"B.Table?", kFieldColumnWidth},  {"Texture?", kFieldColumnWidth},
};

// Texture maps and shade tables show the same fields.
constexpr RegistryColumn kPixelmapColumns[] = {
    {"Identifier", kIdentifierWidth}, {"X Orig.", kFieldColumnWidth},
    {"Y Orig.", kFieldColumnWidth},   {"Width", kFieldColumnWidth},
    {"Height", kFieldColumnWidth},    {"X Base", kFieldColumnWidth},
    {"Y Base", kFieldColumnWidth},    {"C.Map?", kFieldColumnWidth},
};

std::string Signed(int value)
{
    return platform::FormatC("%i", value);
}

std::string Unsigned(unsigned value)
{
    return platform::FormatC("%u", value);
}

std::string Real(float value)
{
    return platform::FormatC("%f", double(value));
}

// Inserts at the front, so rows enumerated as A, B, C are listed C, B, A. The cells are moved into
// the row.
void PutRowFirst(void* list, void* object, std::vector<std::string> cells)
{
    assert(list != nullptr && "registry row without a list");
    auto* rows = static_cast<RegistryList*>(list);
    rows->rows.insert(rows->rows.begin(), RegistryRow{object, std::move(cells)});
}

// Shared by texture maps and shade tables, which show the same eight columns. Its map cell shows
// the referenced pixelmap's name, or the no-reference text.
uint32_t AddPixelmapRow(void* object, void* list)
{
    const auto* pm = static_cast<const ts_pixelmap*>(object);
    PutRowFirst(list, object,
                {RegistryIdentifierText(pm->identifier), Signed(pm->origin_x), Signed(pm->origin_y),
                 Unsigned(pm->width), Unsigned(pm->height), Unsigned(pm->base_x),
                 Unsigned(pm->base_y), RegistryReferenceText(pm->map)});
    return 0;
}

// Counts this actor, then enumerates its children with itself as the callback, so the whole
// subtree is counted. CountRegistries calls it directly on the root, so the root is counted as
// well.
uint32_t CountActors(ts_actor* actor, void* count)
{
    ++*static_cast<uint32_t*>(count);
    return TsActorEnum(actor, CountActors, count);
}

// Adds to the totals already in stats, which must start at zero, as RegistryStats does in
// CountRegistries.
uint32_t CountModelGeometry(void* object, void* stats)
{
    const auto* model = static_cast<const ts_model*>(object);
    auto* s = static_cast<RegistryStats*>(stats);
    s->faceCount += model->nfaces;
    s->vertexCount += model->nvertices;
    return 0;
}

} // namespace

// [SECTION] Lists

std::span<const RegistryColumn> RegistryColumns(RegistryKind kind)
{
    // Actors have no columns, because they are shown as a tree: the span is empty.
    switch (kind) {
    case RegistryKind::Models:
        return kModelColumns;
    case RegistryKind::Materials:
        return kMaterialColumns;
    case RegistryKind::Maps:
    case RegistryKind::Tables:
        return kPixelmapColumns;
    case RegistryKind::Actors:
        break;
    }
    return {};
}

// The model identifier is shown through RegistryIdentifierText, so an unnamed model still gets a
// text.
uint32_t AddModelRow(void* model, void* list)
{
    const auto* m = static_cast<const ts_model*>(model);
    PutRowFirst(list, model,
                {RegistryIdentifierText(m->identifier), Signed(m->nvertices), Signed(m->nfaces)});
    return 0;
}

uint32_t AddMaterialRow(void* material, void* list)
{
    const auto* m = static_cast<const ts_material*>(material);
    PutRowFirst(list, material,
                {RegistryIdentifierText(m->identifier), Real(m->ka), Real(m->kd), Real(m->ks),
                 Real(m->power), Unsigned(m->index_base), Unsigned(m->index_range),
                 RegistryReferenceText(m->index_shade), RegistryReferenceText(m->index_blend),
                 RegistryReferenceText(m->colour_map)});
    return 0;
}

uint32_t AddMapRow(void* map, void* list)
{
    return AddPixelmapRow(map, list);
}

uint32_t AddTableRow(void* table, void* list)
{
    return AddPixelmapRow(table, list);
}

// Actors give an empty list; ListActorTree serves them.
RegistryList ListRegistry(RegistryKind kind)
{
    // A null pattern takes every entry: "*" would leave out the objects without identifier.
    RegistryList list;
    switch (kind) {
    case RegistryKind::Models:
        TsModelEnum(nullptr, AddModelRow, &list);
        break;
    case RegistryKind::Materials:
        TsMaterialEnum(nullptr, AddMaterialRow, &list);
        break;
    case RegistryKind::Maps:
        TsMapEnum(nullptr, AddMapRow, &list);
        break;
    case RegistryKind::Tables:
        TsTableEnum(nullptr, AddTableRow, &list);
        break;
    case RegistryKind::Actors:
        break;
    }
    return list;
}

// [SECTION] Actor tree

uint32_t AddActorTreeItem(ts_actor* actor, void* parentItem)
{
    // Each item fills its own children first, through the same enumeration, and is then moved into
    // its parent. What the children's enumeration returned is passed up.
    assert(parentItem != nullptr && "actor tree item without a parent");
    RegistryTreeItem item{RegistryIdentifierText(actor->identifier), actor, {}};
    const uint32_t result = TsActorEnum(actor, AddActorTreeItem, &item);
    static_cast<RegistryTreeItem*>(parentItem)->children.push_back(std::move(item));
    return result;
}

// A null root gives an item with no text and no children.
RegistryTreeItem ListActorTree(ts_actor* root)
{
    RegistryTreeItem item;
    if (root == nullptr)
        return item;
    item.text = RegistryIdentifierText(root->identifier);
    TsActorEnum(root, AddActorTreeItem, &item);
    return item;
}

// [SECTION] Texts

std::string RegistryIdentifierText(const char* identifier)
{
    return identifier != nullptr ? std::string(identifier) : std::string(kRegistryNoIdentifier);
}

std::string RegistryReferenceText(const ts_pixelmap* pixelmap)
{
    // Shows an absent pixelmap differently from one that is present but unnamed.
    if (pixelmap == nullptr)
        return kRegistryNoReference;
    return pixelmap->identifier != nullptr ? std::string(pixelmap->identifier)
                                           : std::string(kRegistryUnnamedReference);
}

// Maps and tables are both pixelmaps; a null object gives null.
const char* RegistryObjectIdentifier(RegistryKind kind, const void* object)
{
    if (object == nullptr)
        return nullptr;
    switch (kind) {
    case RegistryKind::Actors:
        return static_cast<const ts_actor*>(object)->identifier;
    case RegistryKind::Models:
        return static_cast<const ts_model*>(object)->identifier;
    case RegistryKind::Materials:
        return static_cast<const ts_material*>(object)->identifier;
    case RegistryKind::Maps:
    case RegistryKind::Tables:
        return static_cast<const ts_pixelmap*>(object)->identifier;
    }
    return nullptr;
}

// [SECTION] Renaming

std::string SetRegistryIdentifier(RegistryKind kind, void* object, const std::string& text,
                                  CTrellikDoc* doc)
{
    if (object == nullptr)
        return std::string();
    // An empty text clears the identifier by passing null.
    const char* newText = text.empty() ? nullptr : text.c_str();
    // A name is what files use to refer to an item: a new one is a change to save.
    const char* old = RegistryObjectIdentifier(kind, object);
    // Two nulls count as unchanged, and a null on one side only counts as renamed; otherwise the
    // texts are compared. Renaming "wheel" to "wheel" still replaces the string but marks nothing
    // changed.
    const bool renamed =
        old == nullptr ? newText != nullptr : newText == nullptr || std::strcmp(old, newText) != 0;
    const char* shown = nullptr;
    switch (kind) {
    case RegistryKind::Actors: {
        auto* actor = static_cast<ts_actor*>(object);
        // ReplaceEngineString's result is stored back, and shown is read after it, so the returned
        // text is what the engine now holds.
        actor->identifier = ReplaceEngineString(actor, actor->identifier, newText);
        shown = actor->identifier;
        if (doc != nullptr && renamed)
            doc->MarkActorChanged(actor);
        break;
    }
    case RegistryKind::Models: {
        auto* model = static_cast<ts_model*>(object);
        model->identifier = ReplaceEngineString(model, model->identifier, newText);
        shown = model->identifier;
        if (doc != nullptr && renamed)
            doc->MarkModelChanged(model);
        break;
    }
    case RegistryKind::Materials: {
        auto* material = static_cast<ts_material*>(object);
        material->identifier = ReplaceEngineString(material, material->identifier, newText);
        shown = material->identifier;
        // Materials that have an item get their views refreshed, whether or not the name changed.
        CMaterialObject* item = CMaterialObject::FromUser(material->user);
        // A material without an item of its own may still be on faces of any object.
        if (doc != nullptr && renamed && item == nullptr)
            doc->SetModifiedFlag();
        if (doc != nullptr && item != nullptr)
            doc->UpdateAllViews(nullptr, Hint::MaterialChanged, item);
        break;
    }
    case RegistryKind::Maps:
    case RegistryKind::Tables: {
        auto* pm = static_cast<ts_pixelmap*>(object);
        pm->identifier = ReplaceEngineString(pm, pm->identifier, newText);
        shown = pm->identifier;
        if (doc != nullptr && renamed)
            doc->MarkPixelmapChanged(pm);
        // A pixelmap's views are refreshed whenever it has an item, even when the name did not
        // change.
        if (doc != nullptr)
            if (CPixelmapObject* item = CPixelmapObject::FromUser(pm->user))
                doc->UpdateAllViews(nullptr, Hint::RegistryItemChanged, item);
        break;
    }
    }
    // A cleared identifier comes back as the no-identifier text.
    return RegistryIdentifierText(shown);
}

// [SECTION] Stats

RegistryStats CountRegistries(ts_actor* root)
{
    RegistryStats stats;
    // Actors are counted only when there is a root, and the root itself is included.
    if (root != nullptr)
        CountActors(root, &stats.actorCount);
    // A null pattern is passed, as ListRegistry does when enumerating.
    stats.modelCount = TsModelCount(nullptr);
    stats.materialCount = TsMaterialCount(nullptr);
    stats.pixelmapCount = TsMapCount(nullptr);
    stats.tableCount = TsTableCount(nullptr);
    // Vertex and face counts are summed over every enumerated model.
    TsModelEnum(nullptr, CountModelGeometry, &stats);
    return stats;
}
