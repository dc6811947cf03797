// What the engine registry browser shows and changes: the scene's actor tree, one row per
// registered model, material, texture map and shade table with the object's main fields as text,
// the summary figures of the Stats page, and the renaming of an object in place.
//
// - An object without identifier shows "(NO IDENTIFIER)". A reference to a pixelmap shows the
//   pixelmap's identifier, "NO_IDENTIFIER" when the pixelmap has none, "(no)" when there is no
//   reference. Numbers are written as C's printf writes them in the C locale.
// - Each list is filled by one enumeration of its registry with the pattern "*" (newest first);
//   every row is put in at the top, so a list shows the registry in the reverse of that order.
// - The tree mirrors the hierarchy depth first, children in their list order. Every actor is
//   listed, the editor's own "__INTERNAL_" actors included.
// - Nothing here keeps state between calls: each page holds its own list.
#pragma once

#include "tessera.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CTrellikDoc;

// The registry (or, for actors, the tree) a page browses.
enum class RegistryKind { Actors, Models, Materials, Maps, Tables };

inline constexpr const char* kRegistryNoIdentifier = "(NO IDENTIFIER)";
inline constexpr const char* kRegistryUnnamedReference = "NO_IDENTIFIER";
inline constexpr const char* kRegistryNoReference = "(no)";

// [SECTION] Lists
struct RegistryColumn
{
    const char* title;
    int width;
};

// The columns of a list page, "Identifier" first; none for the actors.
std::span<const RegistryColumn> RegistryColumns(RegistryKind kind);

// One row: the object and its cells, one per column.
struct RegistryRow
{
    void* object;
    std::vector<std::string> cells;
};

// The rows of one list page in the order shown.
struct RegistryList
{
    std::vector<RegistryRow> rows;
};

// Enumeration callbacks of the list pages (ts_enum_cbfn): put the object's row at the top of the
// RegistryList that list points to. Each returns 0, so the enumeration goes on.
uint32_t AddModelRow(void* model, void* list);
uint32_t AddMaterialRow(void* material, void* list);
uint32_t AddMapRow(void* map, void* list);
uint32_t AddTableRow(void* table, void* list);

// The list of the kind (not Actors, which gives an empty list), from one enumeration of its
// registry.
RegistryList ListRegistry(RegistryKind kind);

// [SECTION] Actor tree
struct RegistryTreeItem
{
    std::string text;
    ts_actor* actor = nullptr; // null on the root item
    std::vector<RegistryTreeItem> children;
};

// Enumeration callback of the actors page (ts_actor_enum_cbfn): adds the actor's item last under
// the RegistryTreeItem that parentItem points to, then its children under it. Returns what the
// children's enumeration returned (0).
uint32_t AddActorTreeItem(ts_actor* actor, void* parentItem);

// The tree under root: the root item carries root's identifier and no actor. A null root gives a
// root item with no text and no children.
RegistryTreeItem ListActorTree(ts_actor* root);

// [SECTION] Texts
// The identifier, or "(NO IDENTIFIER)" for null.
std::string RegistryIdentifierText(const char* identifier);
// A reference column's text for the pixelmap referred to (null: none).
std::string RegistryReferenceText(const ts_pixelmap* pixelmap);
// The identifier of an object of the kind (null when it has none or for a null object).
const char* RegistryObjectIdentifier(RegistryKind kind, const void* object);

// [SECTION] Renaming
// The Set button's rule for a selected object of the kind. Frees the object's identifier (only
// when it is the object's own string: a constant or another object's string is left alone), then
// gives it a copy of text made under the object, or none for an empty text. Tells doc (may be
// null): a material whose user field is a live material item sends Hint::MaterialChanged with it, a
// texture map or shade table whose user field is a live pixelmap item sends
// Hint::RegistryItemChanged with it; actors and models send nothing. Returns the text the item now
// shows. A null object changes nothing and returns an empty text.
std::string SetRegistryIdentifier(RegistryKind kind, void* object, const std::string& text,
                                  CTrellikDoc* doc);

// [SECTION] Stats
// The Stats page's thirteen figures. The counts come from the registries and from the actor tree
// shown on the actors page (the root included); the engine keeps no memory totals, so those stay
// 0.
struct RegistryStats
{
    uint32_t actorCount = 0;
    uint32_t actorMemory = 0;
    uint32_t modelCount = 0;
    uint32_t modelMemory = 0;
    uint32_t materialCount = 0;
    uint32_t materialMemory = 0;
    uint32_t pixelmapCount = 0;
    uint32_t pixelmapMemory = 0;
    uint32_t tableCount = 0;
    uint32_t tableMemory = 0;
    uint32_t faceCount = 0;   // over the registered models
    uint32_t vertexCount = 0; // over the registered models
    uint32_t preparationMemory = 0;
};

// The figures for the actor tree under root (null: no actors) and the registries as they stand.
RegistryStats CountRegistries(ts_actor* root);
