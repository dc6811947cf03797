// Scene display settings: the values of the grid dialog and the render styles of the rendering
// style dialog, read from and applied to the document without their windows.
#pragma once

#include <cstdint>
#include <string>

class CTrellikDoc;

// [SECTION] Grid

inline constexpr unsigned kGridCellsMin = 1;
inline constexpr unsigned kGridCellsMax = 100;
inline constexpr unsigned kGridSizeMin = 1;
inline constexpr unsigned kGridSizeMax = 4000;

struct GridValues
{
    int shown = 1;
    unsigned xCells = 10;
    unsigned zCells = 10;
    unsigned xSize = 100; // whole units: the grid's width
    unsigned zSize = 100; // and depth
    int colourIndex = 0;  // the grid material's first palette index
};

// The document's grid: shown flag, cell counts, width and depth truncated toward zero (a size
// that is not a number or below 0 reads 0), and the grid material's index base (0 without one).
GridValues ReadGridValues(const CTrellikDoc& document);
// Whether the grid can be built: cell counts in 1 to 100, sizes in 1 to 4000 and a colour index
// in 0 to 255. False with the range message of the first field that fails, in the order x cells,
// z cells, x size, z size.
bool CheckGridValues(const GridValues& values, std::string* message);
// Shows or hides the grid, gives the grid material (when there is one) the colour index and
// prepares it again (0x7FFF), then rebuilds the grid with the sizes and counts (Hint::GridChanged).
// Values CheckGridValues refuses change nothing (false).
bool ApplyGridValues(CTrellikDoc* document, const GridValues& values);

// [SECTION] Rendering style

// The strip's style buttons by id.
enum RenderStyleButtonId : int {
    kStyleFacesButton = 3,
    kStyleEdgesButton = 6,
    kStylePointsButton = 11,
    kStyleBoundingFacesButton = 7,
    kStyleBoundingEdgesButton = 4,
    kStyleBoundingPointsButton = 5,
    kStyleDefaultButton = 8,
    kStyleNoneButton = 9,
};

struct RenderStyleButton
{
    int id;           // the button's control id
    const char* text; // its text
    uint8_t style;    // the engine render style it sets (TS_RSTYLE_...)
};
inline constexpr int kRenderStyleButtonCount = 8;
// Faces, Edges, Points, the three bounding styles, Default and None, in the strip's order.
extern const RenderStyleButton kRenderStyleButtons[kRenderStyleButtonCount];

inline constexpr const char* kNoRootObjectMessage = "Internal error - no root object... coooool";

// Sets the style on the document's current world object, or the root object when there is none,
// and on every descendant, and sends Hint::ObjectChanged with that object. With neither, shows
// kNoRootObjectMessage and returns false.
bool ApplyRenderStyle(CTrellikDoc* document, uint8_t style);
// The wireframe toggle: a root object showing edges turns the scene to faces, any other style
// turns it to edges (nothing without a root object); then Hint::ObjectChanged without an object.
void ToggleWireframe(CTrellikDoc& document);
