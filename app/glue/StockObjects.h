// Stock models and stock materials: the markers, guides and highlights the editor draws with, and
// the small model utilities the rest of the editor copies and centres models with, and the shade
// table used for display on RGB 565 screens.
//
// - Stock models of the kinds built in code are new models on every call (made with
//   TsModelAllocate, not registered): the caller owns them. The kinds loaded at start-up are
//   shared and returned as they are.
// - The eight stock materials are engine materials made on first use, registered (and so
//   prepared) and kept for the life of the engine (in the glue's state record, GlueState.h).
//   Several of them draw with the render engine's shade table and palette
//   (RenderEngineQueries.h), read when the material is made.
#pragma once

#include "tessera.h"

#include <cstdint>

// [SECTION] Stock models

// The kinds of CreateStockModel.
enum StockModelKind : int32_t {
    kStockEagle = 0,           // shared, loaded from "eagle3.dat"
    kStockLightbox = 1,        // shared, loaded from "lightbox.dat"
    kStockCamera = 2,          // shared, loaded from "camera.dat"
    kStockPoint = 3,           // "POINT": the four diagonals of a box, drawn in the red material
    kStockCubicVolume = 4,     // "CUBIC VOLUME": a 2 x 2 x 2 cube, grid materials out and in
    kStockXPlane = 5,          // "X PLANE": two-sided square across X
    kStockYPlane = 6,          // "Y PLANE"
    kStockZPlane = 7,          // "Z PLANE"
    kStockInvertedCuboid = 8,  // "INVERTED CUBOID": the 2 x 2 x 2 cube facing in
    kStockObjectHighlight = 9, // "OBJECT HIGHLIGHT": corner brackets of the unit cube
    kStockSphere = 10,         // shared, loaded from "TrellikSphere.dat"
    kStockCuboid = 11,         // "CUBIOD": a box of the given size
    kStockModelKinds = 12
};

// The model of the kind: a new model for kinds 3-9 and 11, the shared model that start-up
// (InitTesseraLayer) loaded for 0-2 and 10 (null before it did), null for any other kind or when
// allocation fails. unused is not
// read. size gives the box of kinds 3, 5, 6, 7 and 11 (half sizes size/2; null: a unit box);
// mapScale (null: none) multiplies the map co-ordinates of kind 4 by mapScale[0]. Making a point
// marker sets the shared red stock material's flags to 0x3800 and updates it, for every user.
ts_model* CreateStockModel(int32_t kind, const void* unused, const ts_vector3* size,
                           const float* mapScale);

// Shows or hides a marker of owner: shown, when *marker is null, a new model actor of the stock
// kind drawn in the style is added under owner and kept in *marker (nothing when the actor cannot
// be made); hidden, a *marker there is taken out of the tree, freed and cleared. The marker
// belongs to owner's tree.
void ShowStockMarker(ts_actor* owner, ts_actor** marker, int shown, int32_t kind, uint8_t style);

// [SECTION] Stock materials

enum StockMaterialIndex : uint32_t {
    kStockRed = 0,
    kStockGreen = 1,
    kStockBlue = 2,
    kStockWhite = 3,
    kStockRedGrid = 4,    // "__INTERNAL_RED50_STOCK_MATERIAL", the "RedGrid" map
    kStockYellowGrid = 5, // "__INTERNAL_YELLOW50_STOCK_MATERIAL", the "YellowGrid" map
    kStockHighlight = 6,  // face highlights
    kStockObjectBox = 7,  // object highlight boxes; same identifier as 6
    kStockMaterials = 8
};

// The stock material of the index (0-7), made, flagged 0x4 and registered the first time it is
// asked for. shared non-zero: the shared material (kept by the glue). shared 0: a new, unregistered
// engine material with the stock material's properties and its own copy of the identifier, which
// the caller frees with TsMaterialFree. Null for an index above 7 or when the engine cannot make
// the material.
ts_material* GetStockMaterial(uint32_t index, int shared);

// Copies flags, ka, kd, ks, power, colour, index_base, index_range, index_shade, index_blend,
// colour_map, map_transform and user from src to dst; dst's identifier becomes its own copy of
// src's (null when src has none), and the copy it had is freed. Opacity, screendoor, the fog
// fields and subdivide_tolerance are not copied. Returns dst, or null when either is null.
ts_material* CopyMaterialProperties(ts_material* dst, const ts_material* src);

// [SECTION] Models

// A new, unregistered model with src's identifier, counts, pivot, flags, the header fields that
// follow up to and including the bounds, and copies of every face and vertex (CopyModelFace,
// CopyModelVertex). A null src or a failed allocation is a caller error (an assertion) and gives
// null.
ts_model* DuplicateModel(const ts_model* src);
// Makes dst a copy of src in place (identifier, header fields and arrays as DuplicateModel); an
// array whose count differs is reallocated. Returns dst; null arguments are caller errors.
ts_model* CopyModelContents(ts_model* dst, const ts_model* src);

// Moves the model of the actor so that its bounds are centred on the actor's origin, and the
// actor's translation by the same amount, so nothing moves in the world: the model's bounds are
// refreshed (TsModelUpdate with 1), c = their centre is taken off every vertex and added to the
// actor's translation. Nothing without a model with vertices and faces.
void CentreActorModel(ts_actor* actor);
// The same for the actor and then every actor below it, each direct child's translation taking
// off what its parent's model moved, so every model keeps its place in the world.
void CentreActorTreeModels(ts_actor* actor);

// [SECTION] Shade table and boxes

// A new RGB 565 pixelmap "Shade Table" of width n (the palette's entries, one per row) and height
// count: row j ramps each palette colour c up from black (t = j / count below 0.75:
// trunc(c t / 0.75)) and then towards white (trunc((1 - f) c + 255 f), f = (t - 0.75) / 0.25).
// The palette must hold 32-bit entries (RGBX 888 or RGBA 8888); null for any other palette, a null
// palette, no entries or a count of 0.
ts_pixelmap* MakeShadeTable(ts_pixelmap* palette, uint16_t count);

// Places the box actor over the bounds of its parent's model (scaled by their size, moved to their
// centre) and renders the model with the engine's Z-buffer model render and these arguments.
// Nothing when the parent has no model.
void RenderBoundsBox(ts_actor* box, ts_model* model, ts_material* material, uint8_t style,
                     ts_token onScreen, int useCustom);
