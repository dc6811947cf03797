// Selection sets: the editor's typed lists of selected items. A set holds faces, vertices or edges
// of one model of one actor, or whole actors. The render engine keeps one set per kind; the 3D
// view, the main frame and the tools add to them, remove from them, switch their highlight on and
// off and apply materials through them.
//
// Highlight copy. A face set made with kSelectionKeepSecond carries a highlight copy: a child actor
// of the selected model's actor (internal type 0x5000) whose own model holds a private copy of each
// selected face, drawn in the highlight stock material, with the face's own material saved beside
// it. Face edits (smoothing, edge flags, map co-ordinates) are made on the copy and committed back.
// Invariant: highlight face i is the copy of item i and uses highlight vertices 3i, 3i + 1 and
// 3i + 2, so the copy holds count faces and 3 x count vertices; it therefore holds at most 21,845
// faces, and adds beyond that are refused. The copy is made with the first item and freed with the
// last (or with the set).
//
// Actor highlights. An actor set made with kSelectionKeepSecond can give each actor a child that
// draws its bounding edges (internal type 0x3000).
//
// Ownership. A set is a heap record made by AllocSelectionSet and freed by FreeSelectionSet; its
// arrays are its own; its matrix is its owner's. The highlight actors and models are engine
// objects in the scene below the selected actors: the scene must outlive the set, and freeing the
// set takes them out of it. Caller errors (a null set or item, a range beyond count, no direction
// in a query, a highlight operation on a face set without its copy) are assertions.
#pragma once

#include "tessera.h"

#include <cstdint>

// [SECTION] Kinds

// The low byte of a kind.
inline constexpr uint32_t kSelectFaces = 2;
inline constexpr uint32_t kSelectVertices = 4;
inline constexpr uint32_t kSelectEdges = 8; // face index and edge slot
inline constexpr uint32_t kSelectValues = 16;
inline constexpr uint32_t kSelectActors = 32; // any kind with this bit holds actors
inline constexpr uint32_t kSelectKindMask = 0xFF;
// Further bits.
inline constexpr uint32_t kSelectionMatrixValid = 0x100;
inline constexpr uint32_t kSelectionKeepSecond = 0x1000; // highlight copy / actor highlights

// Internal type codes of the highlight actors.
inline constexpr uint32_t kHighlightCopyType = 0x5000;
inline constexpr uint32_t kObjectHighlightType = 0x3000;

// The most faces a highlight copy holds (3 vertices each within 65,535).
inline constexpr uint32_t kMaxHighlightFaces = 21845;

// [SECTION] Records

struct SelectionSet
{
    uint32_t kind;
    ts_matrix34* matrix;          // the owner's; read only with kSelectionMatrixValid
    uint32_t count;               // items in use
    uint32_t capacity;            // items allocated
    ts_model* model;              // faces, vertices, edges: the model whose items these are
    ts_actor* actor;              // faces, vertices, edges: the actor holding that model
    void** values;                // values and actors: one per item (actor sets: the ts_actor)
    ts_actor** highlights;        // actor sets with kSelectionKeepSecond: per item, or null
    uint16_t* indices;            // faces, vertices, edges: the face or vertex index
    uint8_t* seconds;             // edges: the edge slot (the item's second number)
    ts_material** savedMaterials; // faces with kSelectionKeepSecond: per item
    ts_actor* highlightActor;     // faces with kSelectionKeepSecond: the copy's actor, or null
    ts_model* highlightModel;     // and its model
};

// An item given to the add functions.
struct SelectionItem
{
    uint32_t type;   // the caller's item type; not read
    uint16_t index;  // face or vertex index (faces, vertices, edges)
    uint8_t second;  // edges: the edge slot
    void* value;     // values and actors: the value (actor sets: the actor; null takes actor)
    ts_model* model; // faces, vertices, edges
    ts_actor* actor; // faces, vertices, edges
};

// Query flags.
inline constexpr uint32_t kFindForwards = 1;  // from the first item
inline constexpr uint32_t kFindBackwards = 2; // from the last item
inline constexpr uint32_t kFindNth = 16; // the n-th match (counted from 1) instead of the first

struct SelectionQuery
{
    uint32_t flags;
    uint32_t n;
    uint32_t reserved;
    uint16_t index;    // faces, vertices, edges
    uint8_t second;    // edges
    const void* value; // values and actors
    ts_model* model;   // faces, vertices, edges
    ts_actor* actor;
    uint32_t position; // the found item's position
};

// Highlight modes and states.
inline constexpr int kHighlightOn = 1;
inline constexpr int kHighlightOff = 2;
inline constexpr uint32_t kHighlightAll = 1;
inline constexpr uint32_t kHighlightNone = 2;
inline constexpr uint32_t kHighlightMixed = 4;

// [SECTION] Sets

// A new empty set of the kind with room for capacity items (arrays of the kind only when capacity
// is above 0; the second arrays only with kSelectionKeepSecond; none for a kind that holds no
// items). Null when memory runs out.
SelectionSet* AllocSelectionSet(uint32_t kind, uint32_t capacity);
// Takes the set's highlight copy and actor highlights out of the scene and frees them, then frees
// the set. Null does nothing.
void FreeSelectionSet(SelectionSet* set);
// Re-allocates the arrays for capacity items, keeping the first min(count, capacity); items cut off
// are removed as RemoveFromSelectionSet removes them. 1, or 0 when memory runs out (set unchanged).
int ResizeSelectionSet(SelectionSet* set, uint32_t capacity);

// 1 with query->position set to the first (or n-th) match in the query's direction, else 0.
// Faces and vertices match on index, model and actor; edges also on the edge slot; values and
// actors on the value alone.
int FindInSelectionSet(const SelectionSet* set, SelectionQuery* query);

// Appends the item: 1, or 0 when it is refused and nothing changed (an item of another model or
// actor than the set's items, a face or vertex the model does not have, a full highlight copy, a
// kind that holds no items). Sets grow by doubling (at least 8 more). A face added to a highlight
// copy is copied there (the first makes the copy and registers and prepares its model); an actor
// added to an actor set has its record's select callback called.
int AddToSelectionSet(SelectionSet* set, const SelectionItem* item);
// Appends the n items in order, as AddToSelectionSet would one by one (refused items are left out),
// but grows the arrays and the highlight copy once. Returns 1; n = 0 is a caller error.
int AddManyToSelectionSet(SelectionSet* set, uint32_t n, const SelectionItem* items);
// Removes items first .. first + n - 1: their highlight faces and vertices (the last item frees the
// copy and clears model and actor; otherwise the copy is prepared again), their actor highlights,
// and calls each removed actor's deselect callback. Returns 0.
int RemoveFromSelectionSet(SelectionSet* set, uint32_t first, uint32_t n);

// [SECTION] Highlight

// Mode kHighlightOn or kHighlightOff for items first .. first + n - 1. Faces: each highlight face
// shows the highlight material (its own material null) or its saved material again; the copy is
// prepared again. Actors: each item gets (or loses) a child drawing its bounding edges in stock
// material 7 with its model (or its first child's). Returns 0 for an empty set, else 1.
int SetSelectionHighlight(SelectionSet* set, uint32_t first, uint32_t n, int mode);
// Writes kHighlightAll, kHighlightNone or kHighlightMixed for items first .. first + n - 1 into
// out, or 0 when it cannot tell (another kind, no items in the range). Returns 1.
int GetSelectionHighlightState(const SelectionSet* set, uint32_t first, uint32_t n, uint32_t* out);
// Face sets with a highlight copy: each model face of items first .. first + n - 1 (n = 0: to the
// end) takes its copy's smoothing and edge flags and its saved material, and its vertices take the
// copy's map co-ordinates. Returns 1.
int CommitSelectionFaces(SelectionSet* set, uint32_t first, uint32_t n);
// Gives items first .. first + n - 1 (n = 0: to the end) the material: actors take it (and their
// model's faces lose theirs); face sets save it (and show it when not highlighted) or set it on the
// model's faces. A highlight copy that changed is prepared again. Returns 1.
int SetSelectionMaterial(SelectionSet* set, uint32_t first, uint32_t n, ts_material* material);

// [SECTION] Geometry

// Face sets: the mean of the plane equations of the selected faces (those that span a plane). 1
// with out written, 0 when nothing could be averaged.
int AverageSelectionPlane(const SelectionSet* set, ts_vector4* out);
// Face sets: gives the selected faces their own copies of the vertices they share with unselected
// faces (appended in index order). Nothing when no vertex is shared or the copies would not fit
// the model. Returns 0.
int UnweldSelectionSetFaces(SelectionSet* set);
// Empties the vertex set and adds the three vertices of every face of the face set. Returns 1.
int SelectionFacesToVertices(const SelectionSet* faces, SelectionSet* vertices);

// [SECTION] Files

// Writes the set to an engine file: kind, the matrix when it is valid, count, the item arrays and
// for faces, vertices and edges the model's and the actor's identifiers (all little-endian). 1, or
// 0 when a write fails.
int WriteSelectionSet(const SelectionSet* set, ts_file* file);
// Reads a face, vertex or edge set back, finding its actor by identifier at or below root and its
// model among the registered models. The matrix (when stored) goes into matrixStorage, which the
// set then points at (null: it is read and dropped). A set that is short, too long, of another
// kind, names no actor or model that exists, or holds an index the model does not have is reported
// as a warning and gives null.
SelectionSet* ReadSelectionSet(ts_actor* root, ts_file* file, ts_matrix34* matrixStorage);
