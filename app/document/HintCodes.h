// The codes with which the document announces a change to its views, and the object a hint
// carries. The numbers are the ones the editor has always used; a view tests the codes it cares
// about and ignores the rest.
#pragma once

#include "tessera.h"

#include <cstdint>
#include <variant>

class CBackgroundObject;
class CCameraObject;
class CLightObject;
class CMaterialObject;
class CPaletteObject;
class CPixelmapObject;
class CSelectionHint;
class CWorldObject;

enum class Hint : int32_t {
    PaletteAdded = 103,    // the CPaletteObject
    MaterialAdded = 106,   // the CMaterialObject
    MaterialRemoved = 107, // the CMaterialObject
    LightAdded = 108,      // the CLightObject
    LightRemoved = 109,    // the CLightObject
    LightChanged = 111,
    CameraChanged = 113,
    PaletteApplied = 114,  // the CPaletteObject to display
    MaterialChanged = 115, // the CMaterialObject
    ActorChanged = 117,
    BackgroundAdded = 120,
    BackgroundApplied = 123,  // the CBackgroundObject to display
    WorldObjectRemoved = 127, // the CWorldObject taken out of the tree
    WorldObjectAdded = 132,   // the CWorldObject
    MaterialSelected = 133,   // the current CMaterialObject
    LightSelected = 137,
    ObjectChanged = 140, // the CWorldObject
    PixelmapAdded = 145, // the CPixelmapObject
    PixelmapRemoved = 146,
    PixelmapSelected = 147, // the current CPixelmapObject
    ShadeTableAdded = 149,
    ShadeTableRemoved = 150,
    BlendTableAdded = 151,
    BlendTableRemoved = 152,
    ShadeTableSelected = 153,
    BlendTableSelected = 154,
    MaterialRenamed = 168, // the CMaterialObject
    GridChanged = 171,     // no object
    SelectionToleranceChanged = 185,
    RegistryItemChanged = 247,
    PixelmapPropertiesApplied = 248,
    MaterialFolderSelected = 260, // the folder CMaterialObject
    AimCameras = 269,
    PickModeChanged = 270,
    Redraw = 304,            // no object
    SelectionChanged = 310,  // a CSelectionHint
    MaterialsReloaded = 313, // no object: the material tree is rebuilt whole
    GameDataChanged = 314,
    DataRecordChanged = 320,
    HierarchyRebuilt = 321, // no object: the object tree is rebuilt whole
    BodyCreated = 322,
    BodyDestroyed = 323,
};

// Whether a hint tells of a change to what a save writes (the objects' actors, models, materials,
// pixelmap names and game records) or only to what the views show. When it broadcasts a content
// hint the document marks the objects the hint's object reaches, or those of the command's edit
// scope, or every object (CTrellikDoc::UpdateAllViews, MarkEdited), so an edit that tells the
// views about itself cannot be left out of "Save changes". Every code is content but those
// listed here: selections and current items, cameras, viewports, pick mode and tolerance, the
// grid, palettes, backgrounds and lights (none of which a set's files hold), and items the find
// hooks add or the material tree's rebuild. A redraw is content: a view-only redraw goes through
// CTrellikDoc::RefreshViews. The character body counts as content: its bones and sliced parts
// hang below the object's actor, and their models go into the set's models file.
enum class HintScope { Content, View };

constexpr HintScope ScopeOfHint(Hint hint)
{
    switch (hint) {
    case Hint::PaletteAdded:
    case Hint::MaterialAdded:
    case Hint::MaterialRemoved:
    case Hint::LightAdded:
    case Hint::LightRemoved:
    case Hint::LightChanged:
    case Hint::CameraChanged:
    case Hint::PaletteApplied:
    case Hint::BackgroundAdded:
    case Hint::BackgroundApplied:
    case Hint::MaterialSelected:
    case Hint::LightSelected:
    case Hint::PixelmapAdded:
    case Hint::PixelmapRemoved:
    case Hint::PixelmapSelected:
    case Hint::ShadeTableAdded:
    case Hint::ShadeTableRemoved:
    case Hint::BlendTableAdded:
    case Hint::BlendTableRemoved:
    case Hint::ShadeTableSelected:
    case Hint::BlendTableSelected:
    case Hint::GridChanged:
    case Hint::SelectionToleranceChanged:
    case Hint::MaterialFolderSelected:
    case Hint::AimCameras:
    case Hint::PickModeChanged:
    case Hint::SelectionChanged:
    case Hint::MaterialsReloaded:
        return HintScope::View;
    default:
        return HintScope::Content;
    }
}

// What a hint carries: nothing, or one of the document's items, a selection hint or an actor.
using HintObject =
    std::variant<std::monostate, CWorldObject*, CMaterialObject*, CPixelmapObject*, CPaletteObject*,
                 CLightObject*, CCameraObject*, CBackgroundObject*, CSelectionHint*, ts_actor*>;
