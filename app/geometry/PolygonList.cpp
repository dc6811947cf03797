// Polygon lists: making them from a model, splitting them by a plane and building a model back.
//
// The split is a single pass round each polygon that writes into records the caller provides;
// SplitPolygonList cuts into two records on the stack and copies each piece into its list only
// after checking the list has room, so neither a full list nor a ninth corner is ever written
// past. The build maps each used source vertex to its new index with one table made from the
// used-vertex bit set: the same numbers CountSetBitsUpTo(i) - 1 gives, without counting again for
// every corner.
#include "app/geometry/PolygonList.h"

#include "app/geometry/BitSet.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

static constexpr const char* kBuiltModelName = "NODE";
// These start below and above every finite float, so the first corner's distance replaces both.
static constexpr float kDistanceStartLargest = -3.4028235e38f;
static constexpr float kDistanceStartSmallest = 3.4028235e38f;
static constexpr uint32_t kModelCountLimit = 0xFFFF; // ts_model counts are 16-bit

// The records are allocated with the list as their resource parent; FreePolygonList frees only the
// list itself.
PolygonList* AllocatePolygonList(uint32_t capacity, ts_model* sourceModel)
{
    auto* list = static_cast<PolygonList*>(
        TsResAllocate(nullptr, sizeof(PolygonList), TS_MEMORY_APPLICATION));
    if (list == nullptr)
        return nullptr;
    // A zero capacity allocates no record array.
    if (capacity > 0) {
        list->records = static_cast<PolygonRecord*>(
            TsResAllocate(list, sizeof(PolygonRecord) * size_t(capacity), TS_MEMORY_APPLICATION));
        if (list->records == nullptr) {
            // When the records cannot be allocated, the list is freed too, so the caller gets null
            // and nothing to free.
            TsResFree(list);
            return nullptr;
        }
    }
    list->count = 0;
    list->capacity = capacity;
    list->sourceModel = sourceModel;
    return list;
}

void FreePolygonList(PolygonList* list)
{
    if (list != nullptr)
        TsResFree(list);
}

static bool face_is_valid(const ts_model& model, const ts_face& face)
{
    return face.vertices[0] < model.nvertices && face.vertices[1] < model.nvertices &&
           face.vertices[2] < model.nvertices;
}

PolygonList* MakePolygonListFromModel(ts_model* model)
{
    if (model == nullptr)
        return nullptr;
    // A model without a face array is taken as having no faces, giving an empty list whose source
    // is still the model.
    uint32_t nfaces = model->faces != nullptr ? model->nfaces : 0;
    PolygonList* list = AllocatePolygonList(nfaces, model);
    if (list == nullptr)
        return nullptr;
    // Bad faces are skipped instead of failing the list, so count can end below capacity. The
    // number skipped is reported once, after the loop.
    uint32_t skipped = 0;
    for (uint32_t f = 0; f < nfaces; ++f) {
        const ts_face& face = model->faces[f];
        // A missing vertex array skips every face; otherwise a face is kept only when all three
        // vertex numbers are below nvertices.
        if (model->vertices == nullptr || !face_is_valid(*model, face)) {
            ++skipped;
            continue;
        }
        // Each kept face becomes a triangle whose corners refer to the model's vertices instead of
        // copying them.
        PolygonRecord& rec = list->records[list->count++];
        rec.cornerCount = 3;
        for (int j = 0; j < 3; ++j) {
            rec.corners[j].kind = CornerKind::Reference;
            rec.corners[j].ref.model = model;
            rec.corners[j].ref.index = face.vertices[j];
            // buildNumber matters only for OwnVertex corners; BuildModelFromPolygonList assigns
            // it.
            rec.corners[j].buildNumber = 0;
        }
        rec.smoothing = face.smoothing;
        rec.material = face.material;
        // The face's bytes travel with the record, so WritePolygonFan gives every triangle of a
        // later fan the same values.
        rec.faceBytes = {face.index, face.red, face.green, face.blue, face.flags};
        rec.mark = 0;
    }
    if (skipped != 0)
        TsWarning("%u faces of model '%s' name missing vertices and were left out", skipped,
                  model->identifier != nullptr ? model->identifier : "");
    return list;
}

// The whole vertex of a corner; a reference that names no vertex gives a zero vertex.
static ts_vertex corner_vertex(const PolygonCorner& corner)
{
    // This differs from PolygonCornerPosition only in giving the whole vertex (map, colours,
    // normal) that crossing_corner interpolates.
    if (corner.kind != CornerKind::Reference)
        return corner.vertex;
    const ts_model* m = corner.ref.model;
    if (m != nullptr && m->vertices != nullptr && corner.ref.index < m->nvertices)
        return m->vertices[corner.ref.index];
    ts_vertex none;
    std::memset(&none, 0, sizeof none);
    return none;
}

ts_vector3 PolygonCornerPosition(const PolygonCorner& corner)
{
    if (corner.kind != CornerKind::Reference)
        return corner.vertex.p;
    const ts_model* m = corner.ref.model;
    if (m != nullptr && m->vertices != nullptr && corner.ref.index < m->nvertices)
        return m->vertices[corner.ref.index].p;
    return ts_vector3{{0.0f, 0.0f, 0.0f}};
}

// The signed value of the plane equation at p: positive in front, negative behind. It is a true
// distance only for a unit normal.
float PlaneDistance(const ts_vector4& plane, const ts_vector3& p)
{
    return plane.v[W] + plane.v[X] * p.v[X] + plane.v[Y] * p.v[Y] + plane.v[Z] * p.v[Z];
}

int ClassifyPolygonAgainstPlane(const PolygonRecord& record, const ts_vector4& plane,
                                float tolerance)
{
    // A tolerance of zero skips the test and sends every polygon to SplitPolygonByPlane, which
    // still puts a polygon that is not cut into one piece.
    if (tolerance == 0.0f)
        return kPolygonMustSplit;
    float largest = kDistanceStartLargest;
    float smallest = kDistanceStartSmallest;
    // Corner counts over the maximum are clamped, so no corner past the array is read.
    int n = record.cornerCount <= kPolygonMaxCorners ? record.cornerCount : kPolygonMaxCorners;
    for (int i = 0; i < n; ++i) {
        float d = PlaneDistance(plane, PolygonCornerPosition(record.corners[i]));
        if (d > largest)
            largest = d;
        if (d < smallest)
            smallest = d;
    }
    // A corner on the plane counts as in front, so a polygon lying in the plane is front.
    if (smallest >= 0.0f)
        return kPolygonInFront;
    if (largest <= 0.0f)
        return kPolygonBehind;
    float depthBehind = std::fabs(smallest);
    // A crossing polygon stays whole on its deeper side when its other side reaches less than
    // tolerance past the plane. With tolerance 0.5, distances -0.1 and 2 give InFront, -1 and 0.3
    // give Behind, and -1 and 2 must split.
    if (depthBehind >= largest)
        return largest >= tolerance ? kPolygonMustSplit : kPolygonBehind;
    return depthBehind >= tolerance ? kPolygonMustSplit : kPolygonInFront;
}

// u * a + t * b truncated to a byte; out-of-range and NaN values (from bad positions) are held
// to the byte's range instead of converting undefined.
static uint8_t mix_byte(float u, uint8_t a, float t, uint8_t b)
{
    float v = u * float(a) + t * float(b);
    // The negated test is also true for NaN, so NaN gives 0 along with the negatives.
    if (!(v >= 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return uint8_t(v);
}

// The new corner lies at fraction t from prev to cur: t 0 gives prev and t 1 gives cur. Position,
// map and the byte colours are interpolated; the normal is copied from prev.
static PolygonCorner crossing_corner(const PolygonCorner& prev, const PolygonCorner& cur, float t)
{
    ts_vertex a = corner_vertex(prev);
    ts_vertex b = corner_vertex(cur);
    float u = 1.0f - t;
    PolygonCorner c;
    // Zeroing first leaves the fields not set below, such as ref and buildNumber, at zero.
    std::memset(&c, 0, sizeof c);
    c.kind = CornerKind::OwnVertex;
    for (int k = 0; k < 3; ++k)
        c.vertex.p.v[k] = u * a.p.v[k] + t * b.p.v[k];
    for (int k = 0; k < 2; ++k)
        c.vertex.map.v[k] = u * a.map.v[k] + t * b.map.v[k];
    c.vertex.index = mix_byte(u, a.index, t, b.index);
    c.vertex.red = mix_byte(u, a.red, t, b.red);
    c.vertex.green = mix_byte(u, a.green, t, b.green);
    c.vertex.blue = mix_byte(u, a.blue, t, b.blue);
    c.vertex.normal = a.normal;
    return c;
}

// Appends a corner to a piece; false, writing nothing, when the piece is full.
static bool append_corner(PolygonRecord& piece, const PolygonCorner& corner)
{
    // kPolygonMaxCorners bounds every piece, so a split that would need more corners reports
    // failure instead of writing past the array.
    if (piece.cornerCount >= kPolygonMaxCorners)
        return false;
    piece.corners[piece.cornerCount++] = corner;
    return true;
}

static void copy_attributes(const PolygonRecord& from, PolygonRecord& to)
{
    to.smoothing = from.smoothing;
    to.material = from.material;
    to.faceBytes = from.faceBytes;
    to.mark = from.mark;
}

// The corners are walked once, closing the loop back to corner 0, and each is appended to the
// piece of its side. Where two neighbours fall on different sides, the crossing corner goes to
// both pieces.
int SplitPolygonByPlane(const PolygonRecord& input, PolygonRecord& front, PolygonRecord& back,
                        const ts_vector4& plane)
{
    front.cornerCount = 0;
    back.cornerCount = 0;
    // Both pieces are reset and given the input's attributes before any return, so even a polygon
    // of zero corners gives empty pieces with its attributes.
    copy_attributes(input, front);
    copy_attributes(input, back);
    int n = input.cornerCount <= kPolygonMaxCorners ? input.cornerCount : kPolygonMaxCorners;
    if (n == 0)
        return kPiecesFrontOnly;
    PolygonRecord* pieces[2] = {&front, &back};

    const PolygonCorner* prev = &input.corners[0];
    float dprev = PlaneDistance(plane, PolygonCornerPosition(*prev));
    // Side 0 is front (distance at least 0) and side 1 is back; the side also indexes pieces.
    int sprev = dprev >= 0.0f ? 0 : 1;
    float d = dprev;
    bool cut = false;
    // The last step, i == n, revisits corner 0 only to test the closing edge from the last corner;
    // corner 0 is not appended a second time.
    for (int i = 0; i <= n; ++i) {
        const PolygonCorner* cur = &input.corners[i % n];
        d = PlaneDistance(plane, PolygonCornerPosition(*cur));
        int s = d >= 0.0f ? 0 : 1;
        if (s != sprev) {
            // The sides differ, so dprev and d never make dprev - d zero; e.g. dprev 2 and d -1
            // give t = 2/3, two thirds of the way from prev.
            float t = dprev / (dprev - d);
            PolygonCorner made = crossing_corner(*prev, *cur, t);
            // The crossing corner goes first to the side being left, then to the side entered, so
            // each piece keeps the input's winding order.
            if (!append_corner(*pieces[sprev], made) || !append_corner(*pieces[s], made))
                return kPiecesTooManyCorners;
            cut = true;
        }
        if (i != n && !append_corner(*pieces[s], *cur))
            return kPiecesTooManyCorners;
        prev = cur;
        dprev = d;
        sprev = s;
    }
    if (cut)
        return kPiecesBoth;
    // With no crossing, every corner is on one side; the last d is corner 0's distance, and it
    // decides which side.
    return d < 0.0f ? kPiecesBackOnly : kPiecesFrontOnly;
}

// Copies a record into the next slot of list; false, writing nothing, when the list is full.
static bool push_record(PolygonList* list, const PolygonRecord& rec)
{
    // A list without a record array counts as full.
    if (list->count >= list->capacity || list->records == nullptr)
        return false;
    list->records[list->count++] = rec;
    return true;
}

int SplitPolygonList(const PolygonList* input, const ts_vector4& plane, PolygonList* front,
                     PolygonList* back, float tolerance)
{
    TS_UASSERT("SplitPolygonList needs input, front and back lists" && input != nullptr &&
               front != nullptr && back != nullptr);
    // Where the assertion is inactive, a missing list is reported as a full list instead of being
    // dereferenced.
    if (input == nullptr || front == nullptr || back == nullptr)
        return kSplitListFull;
    // The output lists are emptied, not appended to, and take the input's source model so
    // BuildModelFromPolygonList can build them.
    front->count = 0;
    back->count = 0;
    front->sourceModel = input->sourceModel;
    back->sourceModel = input->sourceModel;
    for (uint32_t r = 0; r < input->count; ++r) {
        const PolygonRecord& rec = input->records[r];
        switch (ClassifyPolygonAgainstPlane(rec, plane, tolerance)) {
        case kPolygonInFront:
            if (!push_record(front, rec))
                return kSplitListFull;
            break;
        case kPolygonBehind:
            if (!push_record(back, rec))
                return kSplitListFull;
            break;
        // kPolygonMustSplit is cut here; a result of front only or back only still goes to a
        // single list.
        default: {
            PolygonRecord frontPiece;
            PolygonRecord backPiece;
            int pieces = SplitPolygonByPlane(rec, frontPiece, backPiece, plane);
            if (pieces == kPiecesTooManyCorners)
                return kSplitTooManyCorners;
            // When a push fails, the lists keep the records pushed so far, and the result code
            // marks the split as incomplete.
            if (pieces != kPiecesBackOnly && !push_record(front, frontPiece))
                return kSplitListFull;
            if (pieces != kPiecesFrontOnly && !push_record(back, backPiece))
                return kSplitListFull;
            break;
        }
        }
    }
    return kSplitDone;
}

static const char* model_name(const ts_model* m)
{
    return m != nullptr && m->identifier != nullptr ? m->identifier : "";
}

// A polygon of n corners becomes n - 2 triangles that share corner 0; 5 corners, for example, give
// (0,1,2), (0,2,3) and (0,3,4). Fewer than three corners write nothing. faces needs room for every
// triangle.
uint32_t WritePolygonFan(const PolygonRecord& record, const uint16_t* vertices, ts_face* faces)
{
    uint32_t written = 0;
    for (int k = 1; k + 1 < record.cornerCount; ++k) {
        ts_face& face = faces[written++];
        face.vertices[0] = vertices[0];
        face.vertices[1] = vertices[k];
        face.vertices[2] = vertices[k + 1];
        face.smoothing = record.smoothing;
        face.material = record.material;
        face.index = record.faceBytes.index;
        face.red = record.faceBytes.red;
        face.green = record.faceBytes.green;
        face.blue = record.faceBytes.blue;
        face.flags = record.faceBytes.flags;
    }
    return written;
}

ts_model* BuildModelFromPolygonList(PolygonList* list)
{
    // An empty list gives no model rather than an empty one.
    if (list == nullptr || list->count == 0 || list->records == nullptr)
        return nullptr;
    ts_model* source = list->sourceModel;
    uint32_t sourceVertices =
        source != nullptr && source->vertices != nullptr ? source->nvertices : 0;

    // There is one byte per eight vertices plus one, which covers every bit: 16 vertices and 17
    // vertices both get 3 bytes.
    std::vector<uint8_t> bytes(sourceVertices != 0 ? sourceVertices / 8 + 1 : 0, 0);
    BitSet used{bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size()), sourceVertices};

    // First pass: faces, used source vertices, build numbers.
    uint64_t faceTotal = 0;
    uint64_t ownTotal = 0;
    // Both passes also stop at capacity, so a count larger than the array is not followed.
    for (uint32_t r = 0; r < list->count && r < list->capacity; ++r) {
        PolygonRecord& rec = list->records[r];
        // This is checked before any corner is read, so the fixed-size index array of the second
        // pass is never overrun.
        if (rec.cornerCount > kPolygonMaxCorners) {
            TsWarning("A polygon of %u corners cannot be built into a model", rec.cornerCount);
            return nullptr;
        }
        if (rec.cornerCount >= 3)
            faceTotal += rec.cornerCount - 2u;
        for (int k = 0; k < rec.cornerCount; ++k) {
            PolygonCorner& c = rec.corners[k];
            if (c.kind == CornerKind::Reference) {
                // A reference to another model, or past the source's vertices, fails the whole
                // build, since only the source's vertices are copied.
                if (c.ref.model != source || c.ref.index >= sourceVertices) {
                    TsWarning("A polygon names a vertex that model '%s' does not have",
                              model_name(source));
                    return nullptr;
                }
                used.bytes[c.ref.index / 8] |= uint8_t(1u << (c.ref.index % 8));
            } else {
                // OwnVertex corners are numbered in the order they are met, across all records;
                // their slots come after the used source vertices.
                c.buildNumber = uint16_t(ownTotal);
                ++ownTotal;
            }
        }
    }
    uint32_t usedTotal = CountSetBits(used);
    // Both totals must fit ts_model's 16-bit counts; 65000 used plus 600 own vertices, for
    // example, fail.
    if (usedTotal + ownTotal > kModelCountLimit || faceTotal > kModelCountLimit) {
        TsWarning("The pieces of model '%s' need more than %u vertices or faces",
                  model_name(source), kModelCountLimit);
        return nullptr;
    }

    ts_model* model =
        TsModelAllocate(kBuiltModelName, int32_t(usedTotal + ownTotal), int32_t(faceTotal));
    if (model == nullptr)
        return nullptr;
    // The new model is forced updateable, and its no-weld and custom-normal flags are cleared.
    model->flags = uint16_t((model->flags | TS_MODF_UPDATEABLE) &
                            ~(TS_MODF_DONT_WELD | TS_MODF_CUSTOM_NORMALS));

    // Used source vertices, in source order; newIndex[i] is CountSetBitsUpTo(i) - 1 for a used i.
    std::vector<uint16_t> newIndex(sourceVertices, 0);
    uint32_t next = 0;
    // Used source vertices are copied in source order; used vertices 3 and 7, for example, become
    // 0 and 1.
    for (uint32_t i = 0; i < sourceVertices; ++i) {
        if ((used.bytes[i / 8] >> (i % 8)) & 1u) {
            newIndex[i] = uint16_t(next);
            model->vertices[next++] = source->vertices[i];
        }
    }

    uint32_t f = 0;
    for (uint32_t r = 0; r < list->count && r < list->capacity; ++r) {
        const PolygonRecord& rec = list->records[r];
        uint16_t index[kPolygonMaxCorners];
        for (int k = 0; k < rec.cornerCount; ++k) {
            const PolygonCorner& c = rec.corners[k];
            if (c.kind == CornerKind::Reference) {
                index[k] = newIndex[c.ref.index];
            } else {
                // An own vertex goes after the usedTotal copied source vertices, at its build
                // number: with 10 used vertices, build number 2 lands at 12.
                index[k] = uint16_t(usedTotal + c.buildNumber);
                model->vertices[index[k]] = c.vertex;
            }
        }
        // Fans are written back to back. f ends at faceTotal, since the first pass counted
        // cornerCount - 2 faces for each record of three or more corners.
        f += WritePolygonFan(rec, index, model->faces + f);
    }
    return model;
}
