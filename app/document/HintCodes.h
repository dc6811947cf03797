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

// What a hint carries: nothing, or one of the document's items, a selection hint or an actor.
using HintObject =
    std::variant<std::monostate, CWorldObject*, CMaterialObject*, CPixelmapObject*, CPaletteObject*,
                 CLightObject*, CCameraObject*, CBackgroundObject*, CSelectionHint*, ts_actor*>;
