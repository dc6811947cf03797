// Polygon lists: a model's faces as small convex polygons that can be cut by planes and built back
// into a model.
//
// A PolygonList is a head and an array of PolygonRecord in engine resource memory (class
// APPLICATION, no parent). Each record is one polygon of at most kPolygonMaxCorners corners; a
// corner either refers to a vertex of the list's source model or carries a vertex of its own (a
// corner made by a cut). Splitting writes straight into the next record of each output list and
// never allocates; only BuildModelFromPolygonList does.
//
// Invariants the functions keep: a record's corner count never exceeds kPolygonMaxCorners, and a
// list's count never exceeds its capacity. A split that would break either stops and says so in its
// result instead of writing past the record or the array.
//
// A plane is a ts_vector4 (a, b, c, d); the signed distance of p is d + a*p.x + b*p.y + c*p.z, and
// the front side is distance 0 or more.
#pragma once

#include "tessera.h"

#include <cstdint>

constexpr int kPolygonMaxCorners = 8;

enum class CornerKind : uint8_t {
    Reference = 0, // a vertex of the source model, by index
    OwnVertex = 1, // a vertex held in the corner
};

struct PolygonCorner
{
    CornerKind kind;
    union {
        struct
        {
            ts_model* model;
            uint16_t index; // into model->vertices
        } ref;
        ts_vertex vertex;
    };
    uint16_t buildNumber; // order of appearance of own vertices, written by the model build
};

// The face attributes a polygon carries through the split into every face built from it: the
// prelit face colour and the edge flags of ts_face, copied unchanged.
struct PolygonFaceBytes
{
    uint8_t index;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};

struct PolygonRecord
{
    PolygonCorner corners[kPolygonMaxCorners];
    uint8_t cornerCount;
    uint16_t smoothing;
    ts_material* material;
    PolygonFaceBytes faceBytes;
    uint8_t mark; // cleared when made, copied by the split, read by the callers only
};

struct PolygonList
{
    PolygonRecord* records; // capacity records, a resource child of the list; null for capacity 0
    uint32_t count;         // records in use
    uint32_t capacity;
    ts_model* sourceModel; // the model reference corners point into
};

// Results of ClassifyPolygonAgainstPlane.
constexpr int kPolygonMustSplit = 0;
constexpr int kPolygonBehind = 1;
constexpr int kPolygonInFront = 2;

// Results of SplitPolygonByPlane.
constexpr int kPiecesFrontOnly = 0;
constexpr int kPiecesBackOnly = 1;
constexpr int kPiecesBoth = 2;
constexpr int kPiecesTooManyCorners = 3; // a piece needed more than kPolygonMaxCorners corners

// Results of SplitPolygonList.
constexpr int kSplitDone = 0;
constexpr int kSplitListFull = 1;
constexpr int kSplitTooManyCorners = 2;

// An empty list (count 0) with room for capacity records over sourceModel (may be null), in
// engine memory of class APPLICATION with no parent. Null, reported, when the engine has no memory
// for it. The caller frees it with FreePolygonList.
PolygonList* AllocatePolygonList(uint32_t capacity, ts_model* sourceModel);
// Frees the list and its records; null is allowed.
void FreePolygonList(PolygonList* list);

// A new list with one three-corner record per face of model, in face order: corners refer to the
// face's vertices; smoothing, material and face bytes are copied and the mark cleared. Count and
// capacity are the face count. A face that names a vertex beyond the model's vertex array is left
// out with a warning (the count is then smaller than the capacity). Null for a null model or when
// memory runs out.
PolygonList* MakePolygonListFromModel(ts_model* model);

// The position of a corner: its own, or the referenced vertex's. A reference past its model's
// vertex array gives the origin (the list functions never make one).
ts_vector3 PolygonCornerPosition(const PolygonCorner& corner);

// Signed distance of p from plane.
float PlaneDistance(const ts_vector4& plane, const ts_vector3& p);

// kPolygonMustSplit, kPolygonBehind or kPolygonInFront. A tolerance of exactly 0 always asks for a
// split; otherwise a polygon that pokes through the plane by less than the tolerance belongs whole
// to the side that holds most of it. A polygon in the plane is in front.
int ClassifyPolygonAgainstPlane(const PolygonRecord& record, const ts_vector4& plane,
                                float tolerance);

// Cuts input by plane into front and back in one pass round the polygon, keeping its winding.
// Corners on the plane belong to the front; a crossing edge gets a new own-vertex corner in both
// pieces, interpolated in position, map coordinates and (truncated) colour, with the normal of the
// edge's first corner. Both outputs get the input's smoothing, material, face bytes and mark.
// Returns kPiecesBoth when an edge crossed, else kPiecesBackOnly or kPiecesFrontOnly by the side
// of the corners, or kPiecesTooManyCorners, with the outputs incomplete, when a piece would need
// more than kPolygonMaxCorners corners. Pieces of zero area (a corner exactly on the plane) are
// kept. input must not be front or back.
int SplitPolygonByPlane(const PolygonRecord& input, PolygonRecord& front, PolygonRecord& back,
                        const ts_vector4& plane);

// Empties both outputs, then sends each input record to front, back or both (cut) by
// ClassifyPolygonAgainstPlane with the tolerance. Returns kSplitDone; kSplitListFull as soon as a
// record does not fit its output list (that record is not written, the lists keep what they had);
// kSplitTooManyCorners as soon as a cut would make a polygon of more than kPolygonMaxCorners
// corners (that polygon is written to neither list). The outputs' source model becomes the
// input's. A capacity of at least the input's count is enough for every outcome.
int SplitPolygonList(const PolygonList* input, const ts_vector4& plane, PolygonList* front,
                     PolygonList* back, float tolerance);

// Writes the record's polygon as the fan of triangles (0, k, k + 1) from faces[0] on, each with
// the record's smoothing, material and face bytes; vertices[k] is the model vertex of corner k.
// Returns the faces written: two fewer than the corners, none for fewer than three.
uint32_t WritePolygonFan(const PolygonRecord& record, const uint16_t* vertices, ts_face* faces);

// A new model "NODE" (not registered, not prepared) made of the list: the source vertices that
// reference corners use, whole and in source order, then the own vertices in order of appearance;
// each polygon becomes a fan of triangles (0, k, k + 1) that keep its smoothing, material and face
// bytes. Writes the build number of every own-vertex corner. Model flags: UPDATEABLE set, DONT_WELD
// and CUSTOM_NORMALS clear. Null for a null or empty list; null with a warning when the model
// would need more than 65535 vertices or faces, when a record has more than kPolygonMaxCorners
// corners, or when a reference does not name a vertex of the list's source model.
ts_model* BuildModelFromPolygonList(PolygonList* list);
