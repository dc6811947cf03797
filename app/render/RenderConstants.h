// The numbers the render engine shares with its callers: viewport bits and layouts, view kinds,
// the state flags word, the find hooks' option word, selection codes, pick options and the kinds
// of a selection hint. They are the values the editor has always stored and passed around, so
// they stay plain unsigned words.
#pragma once

#include <cstdint>

// [SECTION] Viewports

// Viewports are named by bits; a set of viewports is an OR of bits, 0 in a rendering request
// meaning all of them.
inline constexpr uint32_t kViewport1 = 1; // top-left
inline constexpr uint32_t kViewport2 = 2; // top-right
inline constexpr uint32_t kViewport4 = 4; // bottom-left
inline constexpr uint32_t kViewport8 = 8; // bottom-right
inline constexpr uint32_t kViewportsAll = 0;
// The active viewport while the viewports are being rebuilt.
inline constexpr uint32_t kViewportRebuilding = 16;
// Added to a hit test's viewport bit when the point lies on the viewport's camera label.
inline constexpr uint32_t kViewportOnLabel = 32;

// Viewport layouts (ViewportLayout): 0 none; 1 four quarters; 2 one viewport; 3 two above and a
// wide one below; 4 a wide one above and two below; 5 a tall one left and two right; 6 two left
// and a tall one right.
inline constexpr uint32_t kLayoutNone = 0;
inline constexpr uint32_t kLayoutQuad = 1;
inline constexpr uint32_t kLayoutSingle = 2;
inline constexpr uint32_t kLayoutTwoAboveOneBelow = 3;
inline constexpr uint32_t kLayoutOneAboveTwoBelow = 4;
inline constexpr uint32_t kLayoutOneLeftTwoRight = 5;
inline constexpr uint32_t kLayoutTwoLeftOneRight = 6;
inline constexpr uint32_t kLayoutLast = 6;

// [SECTION] View kinds

// The camera a viewport shows (ViewKind); 0, 5, 6, 7 and any other number name no camera.
inline constexpr uint32_t kViewNone = 0;
inline constexpr uint32_t kViewRight = 1;
inline constexpr uint32_t kViewTop = 2;
inline constexpr uint32_t kViewFront = 3;
inline constexpr uint32_t kView3D = 4;
inline constexpr uint32_t kViewLeft = 8;
inline constexpr uint32_t kViewBottom = 9;
inline constexpr uint32_t kViewBack = 16;

// [SECTION] State flags word

inline constexpr uint32_t kStateAxisX = 0x1;
inline constexpr uint32_t kStateAxisY = 0x2;
inline constexpr uint32_t kStateAxisZ = 0x4;
inline constexpr uint32_t kStateTranslate = 0x8;
inline constexpr uint32_t kStateRotate = 0x10;
inline constexpr uint32_t kStateScale = 0x20;
inline constexpr uint32_t kStateObjectLevel = 0x40;
// While set, the right button re-renders every viewport instead of opening a context menu.
inline constexpr uint32_t kStateLevelC = 0x80;
inline constexpr uint32_t kStateFaceLevel = 0x100;
inline constexpr uint32_t kStateVertexLevel = 0x200;
inline constexpr uint32_t kStateEdgeLevel = 0x400;
// While set, the navigation keys move no camera and only redraw the active viewport.
inline constexpr uint32_t kStateLevelM = 0x800;
inline constexpr uint32_t kStateRuler = 0x1000;
// Reserved tool modes: while either is set the right button opens no context menu.
inline constexpr uint32_t kStateToolModeA = 0x2000;
inline constexpr uint32_t kStateToolModeB = 0x4000;
inline constexpr uint32_t kStatePickMode = 0x8000;
inline constexpr uint32_t kStatePickModeB = 0x10000; // reserved
inline constexpr uint32_t kStatePickModeC = 0x20000; // reserved
inline constexpr uint32_t kStatePickModes = 0x38000;
// Redraw while dragging: normally, as wireframe, as bounding boxes (one of the three).
inline constexpr uint32_t kStateDragNormal = 0x40000;
inline constexpr uint32_t kStateDragWireframe = 0x80000;
inline constexpr uint32_t kStateDragBoxes = 0x100000;
// Rotation method: first (trackball) or second (one of the two).
inline constexpr uint32_t kStateRotateFirst = 0x200000;
inline constexpr uint32_t kStateRotateSecond = 0x400000;
// Both a preference option and a pen: the material pick pen, and the option read when a
// document is opened.
inline constexpr uint32_t kStateMaterialPen = 0x800000;
// Both a preference option and a pen: the road-map pen, and aiming the cameras at the selection
// after an object operation.
inline constexpr uint32_t kStateRoadMapPen = 0x1000000;

// The word when no stored value can be read: translate tool, object level, wireframe while
// dragging, the second rotation method.
inline constexpr uint32_t kDefaultStateFlags = 0x480048;
// The bits every new render engine sets (the others are kept).
inline constexpr uint32_t kConstructorStateFlags =
    kStateAxisY | kStateAxisZ | kStateTranslate | kStateObjectLevel | kStateDragWireframe;

// [SECTION] Find hook options

inline constexpr uint32_t kHookAskModel = 0x1;
inline constexpr uint32_t kHookAskMaterial = 0x2;
inline constexpr uint32_t kHookAskImage = 0x4;
inline constexpr uint32_t kHookAskShadeTable = 0x8;
inline constexpr uint32_t kHookKeepModels = 0x10;
inline constexpr uint32_t kHookKeepMaterials = 0x20;
inline constexpr uint32_t kHookKeepShadeTables = 0x40;
inline constexpr uint32_t kHookUnused = 0x80; // shown on the loading page; no hook reads it
inline constexpr uint32_t kDefaultHookOptionFlags = 0xFF;

// [SECTION] Selection codes

// Kinds (bits 0 to 3).
inline constexpr uint32_t kSelectionObjects = 0x1;
inline constexpr uint32_t kSelectionFaces = 0x2;
inline constexpr uint32_t kSelectionVertices = 0x4;
inline constexpr uint32_t kSelectionEdges = 0x8;
inline constexpr uint32_t kSelectionKindMask = 0xF;
// Operations.
inline constexpr uint32_t kSelectionAdd = 0x10;
inline constexpr uint32_t kSelectionRemove = 0x20;
inline constexpr uint32_t kSelectionClear = 0x40;
inline constexpr uint32_t kSelectionNoOpA = 0x80;  // accepted, no effect
inline constexpr uint32_t kSelectionNoOpB = 0x100; // accepted, no effect
inline constexpr uint32_t kSelectionHighlightOn = 0x1000;
inline constexpr uint32_t kSelectionHighlightOff = 0x2000;
// What GetSelectionHighlight answers besides the two above.
inline constexpr uint32_t kSelectionHighlightMixed = 0x8000;

// Pick options (with a kind and, for adding, kSelectionAdd).
inline constexpr uint32_t kPickFillHint = 0x10000;
inline constexpr uint32_t kPickReport = 0x20000;
inline constexpr uint32_t kPickCycle = 0x40000;
inline constexpr uint32_t kPickToggle = 0x80000;
inline constexpr uint32_t kPickSkipStyle3 = 0x100000;

// The selection sets' type codes.
inline constexpr uint32_t kEngineObjectSetType = 0x1020;
inline constexpr uint32_t kEngineFaceSetType = 0x1002;
inline constexpr uint32_t kEngineVertexSetType = 0x1004;
inline constexpr uint32_t kEngineEdgeSetType = 0x1008;

// [SECTION] Selection hint kinds

inline constexpr uint32_t kHintSetGiven = 1;
inline constexpr uint32_t kHintItemsAdded = 2;
inline constexpr uint32_t kHintItemRemoved = 3;
inline constexpr uint32_t kHintNothingPicked = 4;
