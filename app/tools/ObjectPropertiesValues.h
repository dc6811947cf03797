// ObjectPropertiesValues: what the object, face, vertex and pixelmap property sheets show,
// without their windows: the sheets' titles, the texts of identifiers, the bounding box an object
// page shows and the table of pixelmap types with the names the pixelmap page and the pixelmap
// view give them.
#pragma once

#include "tessera.h"

#include <string>

class CPixelmapObject;

// [SECTION] Texts

inline constexpr const char* kNoIdentifierText = "(no identifier)";
inline constexpr const char* kNoneText = "(none)";
inline constexpr const char* kNoFileNameText = "(no filename)";
inline constexpr const char* kNoPixelmapToView = "There is no pixelmap to view!";

// The identifier, "(no identifier)" when it has none.
std::string IdentifierText(const char* identifier);
// "(none)" without an object (present false), else IdentifierText(identifier).
std::string ObjectIdentifierText(bool present, const char* identifier);

// "Object Properties - '<identifier>'", or "... - '(no object identifier)'".
std::string ObjectPropertiesTitle(const char* identifier);
// "Pixelmap Properties - '<name>'", or "... - '(no pixelmap identifier)'".
std::string PixelmapPropertiesTitle(const char* name);
// The code the pixelmap sheet of an item kind reports when it closes: 155 for shade tables
// (kind 1), 156 for blend tables (kind 2), 148 for pixelmaps (kind 0) and any other kind.
unsigned PixelmapPropertiesCloseCode(int kind);

// [SECTION] The bounding-box page

// The box the page shows for an actor: with descendants, the box of the actor's subtree in its
// own space (TsActorToBounds); without, its model's own bounds. False (box untouched) without an
// actor, or without a model when the model's bounds are asked for, or when the subtree holds no
// model.
bool ObjectBoundingBox(ts_actor* actor, bool includeDescendants, ts_bounds3* box);

// [SECTION] Pixelmap types

struct PixelmapTypeNames
{
    const char* pageName; // the pixelmap page's type box
    const char* depth;    // the view's depth
    const char* channels; // the view's channel structure
    const char* kind;     // the view's kind
};

// The names of a pixelmap type code; code 6 and every code from 31 on give the "(unknown type)"
// row.
const PixelmapTypeNames& PixelmapTypeNamesOf(int type);
// The pixelmap view's size text: "<width>x<height> pixels".
std::string PixelmapSizeText(int width, int height);
