// Road-segment texture mapping.
//
// A quad's two triangles a and b share an edge. The lone corner of a (with respect to b) is its
// first corner that is the same point as no corner of b; A0 is that corner and A1, A2 the two that
// follow it in a's order; B0, B1, B2 likewise for b. With consistent winding A1 and B2 are one
// point, and so are A2 and B1. Which pair lies on the quad's start rung depends on how the quad
// was split, which the orientation flag tells from the neighbouring quad.
//
// Everything that can refuse the mapping (counts, indices, missing lone corners, a first rung of no
// width) is checked before the first co-ordinate is written.
#include "app/glue/RoadMapping.h"

#include "app/glue/MeshEditing.h"
#include "app/glue/SelectionSet.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <cmath>
#include <vector>

namespace {

constexpr char kLimitText[] = "Texture co-ordinate limit exceeded.";
constexpr const char* kLimitCaption = platform::kCaptionWarning;
constexpr char kProblemText[] =
    "Because of the large size of a road segment it was not possible\n"
    "to ensure the that texture co-ordinate limit was not exceeded.\n"
    "Mapping will continue, but if the road shows problems in the game then it will\n"
    "need to be split up to a higher degree along its length and re-mapped.";
constexpr char kProblemCaption[] = "Problem.";

// Squared distance below which two corners are one point.
constexpr float kSamePoint2 = 0.01f * 0.01f;

struct Mapper
{
    SelectionSet* set;
    ts_model* model;

    const ts_face& face(uint32_t item) const { return model->faces[set->indices[item]]; }
    const ts_vector3& pos(uint16_t v) const { return model->vertices[v].p; }

    bool same(uint16_t a, uint16_t b) const
    {
        if (a == b)
            return true;
        const ts_vector3& p = pos(a);
        const ts_vector3& q = pos(b);
        float d2 = 0.0f;
        for (int k = 0; k < 3; k++)
            d2 += (p.v[k] - q.v[k]) * (p.v[k] - q.v[k]);
        return d2 < kSamePoint2;
    }

    bool is_corner_of(uint16_t v, uint32_t item) const
    {
        for (uint16_t c : face(item).vertices)
            if (same(v, c))
                return true;
        return false;
    }

    // Corners of a starting at its lone corner with respect to b, the two that follow it being
    // corners of b too; false when a and b do not share exactly one edge that way.
    bool lone_order(uint32_t a, uint32_t b, uint16_t out[3]) const
    {
        const uint16_t* va = face(a).vertices;
        for (int k = 0; k < 3; k++) {
            if (is_corner_of(va[k], b))
                continue;
            for (int j = 0; j < 3; j++)
                out[j] = va[(k + j) % 3];
            return is_corner_of(out[1], b) && is_corner_of(out[2], b);
        }
        return false;
    }
};

// One quad of a strip: its two rungs, low-u side first, and the corners that copy a rung corner.
struct Quad
{
    uint16_t startLow, startHigh, endLow, endHigh;
    uint16_t copyTo[2], copyFrom[2];
};

float distance(const ts_vector3& p, const ts_vector3& q)
{
    float d2 = 0.0f;
    for (int k = 0; k < 3; k++)
        d2 += (p.v[k] - q.v[k]) * (p.v[k] - q.v[k]);
    return std::sqrt(d2);
}

// The rungs of quad k of a strip of quads quads; false when a triangle has no lone corner.
bool strip_quad(const Mapper& m, uint32_t k, uint32_t quads, Quad& q)
{
    const uint32_t i = 2 * k;
    uint16_t A[3], B[3];
    if (!m.lone_order(i, i + 1, A) || !m.lone_order(i + 1, i, B))
        return false;
    const bool f = k + 1 < quads ? !m.is_corner_of(A[1], i + 2) : m.is_corner_of(A[1], i - 1);
    if (f)
        q = Quad{A[0], A[1], B[1], B[0], {B[2], A[2]}, {A[1], B[1]}};
    else
        q = Quad{A[2], A[0], B[0], B[2], {A[1], B[1]}, {B[2], A[2]}};
    return true;
}

void set_map(ts_model* model, uint16_t v, float u, float vv)
{
    model->vertices[v].map = ts_vector2{{u, vv}};
}

void show(const char* text, const char* caption)
{
    platform::Ui().messageBox->Show(text, caption, platform::kMbOkInformation);
}

// Writes quad q's co-ordinates from vStart to vEnd.
void write_quad(const Mapper& m, const Quad& q, uint32_t mode, float uWidth, float w0,
                float vStart, float vEnd)
{
    const ts_vector3& sl = m.pos(q.startLow);
    const ts_vector3& sh = m.pos(q.startHigh);
    const ts_vector3& el = m.pos(q.endLow);
    const ts_vector3& eh = m.pos(q.endHigh);
    float uLowS = 0.0f, uHighS = uWidth, uLowE = 0.0f, uHighE = uWidth;
    if (mode == kRoadMapScaledWidth) {
        const float h = uWidth / 2.0f;
        const float w1 = distance(sl, sh), w2 = distance(el, eh);
        uLowS = h - (w1 / w0) * h;
        uHighS = h + (w1 / w0) * h;
        uLowE = h - (w2 / w0) * h;
        uHighE = h + (w2 / w0) * h;
    }
    set_map(m.model, q.startLow, uLowS, vStart);
    set_map(m.model, q.startHigh, uHighS, vStart);
    set_map(m.model, q.endLow, uLowE, vEnd);
    set_map(m.model, q.endHigh, uHighE, vEnd);
    for (int k = 0; k < 2; k++)
        m.model->vertices[q.copyTo[k]].map = m.model->vertices[q.copyFrom[k]].map;
}

// The v at the end of quad q starting at vStart.
float end_v(const Mapper& m, const Quad& q, float vScale, float w0, float vStart)
{
    ts_vector3 a, b;
    for (int k = 0; k < 3; k++) {
        a.v[k] = (m.pos(q.startLow).v[k] + m.pos(q.startHigh).v[k]) * 0.5f;
        b.v[k] = (m.pos(q.endLow).v[k] + m.pos(q.endHigh).v[k]) * 0.5f;
    }
    return distance(a, b) * vScale / w0 + vStart;
}

// Gives the faces of items first .. count - 1 their own vertices; false when they would not fit.
bool unweld_from(const Mapper& m, uint32_t first)
{
    std::vector<uint16_t> faces(m.set->indices + first, m.set->indices + m.set->count);
    if (faces.size() > kMaxModelItems)
        return false;
    return UnweldSelectedFaces(m.model, uint16_t(faces.size()), faces.data()) == 0;
}

void map_strip(const Mapper& m, uint32_t mode, float uWidth, float vScale, float w0)
{
    const uint32_t quads = m.set->count / 2;
    float vStart = 0.0f;
    for (uint32_t k = 0; k < quads; k++) {
        bool unwelded = false;
        for (;;) {
            Quad q;
            strip_quad(m, k, quads, q); // checked before mapping began; unwelding keeps positions
            const float vEnd = end_v(m, q, vScale, w0, vStart);
            if (vEnd <= kRoadMapVLimit) {
                write_quad(m, q, mode, uWidth, w0, vStart, vEnd);
                vStart = vEnd;
                break;
            }
            if (!unwelded) {
                unwelded = true;
                if (!unweld_from(m, 2 * k)) {
                    write_quad(m, q, mode, uWidth, w0, vStart, vEnd);
                    show(kProblemText, kProblemCaption);
                    vStart = vEnd;
                    break;
                }
                if (k == 0) {
                    write_quad(m, q, mode, uWidth, w0, vStart, vEnd);
                    show(kLimitText, kLimitCaption);
                    vStart = vEnd;
                    break;
                }
                vStart -= std::floor(vStart);
                continue;
            }
            write_quad(m, q, mode, uWidth, w0, vStart, vEnd);
            show(kProblemText, kProblemCaption);
            vStart = vEnd;
            break;
        }
    }
}

// One step of turning the unit square's corners: (u, v) to (v, 1 - u).
ts_vector2 quarter_turn(const ts_vector2& uv)
{
    return ts_vector2{{uv.v[1], 1.0f - uv.v[0]}};
}

int map_quad(const Mapper& m, float rotation)
{
    uint16_t A[3], B[3];
    if (!m.lone_order(0, 1, A) || !m.lone_order(1, 0, B))
        return 0;
    // Corners A0, A1, A2, B0, B1, B2 of the four tables.
    static const float kTables[4][6][2] = {
        {{1, 0}, {0, 0}, {1, 1}, {0, 1}, {1, 1}, {0, 0}},
        {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 0}, {0, 1}},
        {{0, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 0}, {1, 1}},
        {{1, 1}, {1, 0}, {0, 1}, {0, 0}, {0, 1}, {1, 0}},
    };
    ts_vector4 plane;
    TsPlaneEquation(&plane, &m.pos(A[0]), &m.pos(A[1]), &m.pos(A[2]));
    const ts_vector3& a0 = m.pos(A[0]);
    const ts_vector3& a2 = m.pos(A[2]);
    const ts_vector3& b0 = m.pos(B[0]);
    const ts_vector3& b2 = m.pos(B[2]);
    int table;
    if (plane.v[1] >= 0.5f) {
        const float mz = (a0.v[2] + b0.v[2]) * 0.5f;
        if (a0.v[2] < b0.v[2])
            table = mz <= a2.v[2] ? 0 : 1;
        else
            table = mz <= b2.v[2] ? 2 : 3;
    } else {
        const float my = (a0.v[1] + b0.v[1]) * 0.5f;
        if (a0.v[1] <= b0.v[1])
            table = my >= b2.v[1] ? 2 : 3;
        else
            table = my < a2.v[1] ? 1 : 0;
    }
    int turns = 0;
    if (std::isfinite(rotation))
        turns = ((int(std::fmod(double(rotation), 4.0)) % 4) + 4) % 4;
    const uint16_t corners[6] = {A[0], A[1], A[2], B[0], B[1], B[2]};
    for (int c = 0; c < 6; c++) {
        ts_vector2 uv{{kTables[table][c][0], kTables[table][c][1]}};
        for (int t = 0; t < turns; t++)
            uv = quarter_turn(uv);
        m.model->vertices[corners[c]].map = uv;
    }
    return 1;
}

// Every item's three highlight vertices take the map co-ordinates of its face's vertices.
void refresh_highlight(const Mapper& m)
{
    ts_model* copy = m.set->highlightModel;
    if (copy == nullptr || copy->vertices == nullptr)
        return;
    for (uint32_t i = 0; i < m.set->count && 3 * i + 2 < copy->nvertices; i++)
        for (int k = 0; k < 3; k++)
            copy->vertices[3 * i + k].map = m.model->vertices[m.face(i).vertices[k]].map;
    TsModelUpdate(copy, TS_MODU_ALL);
}

} // namespace

int MapRoadSegment(SelectionSet* set, uint32_t mode, uint32_t /*unusedA*/, uint32_t /*unusedB*/,
                   ts_scalar uWidth, ts_scalar vScale)
{
    TS_UASSERT("NULL pointer to a selection set" && set != nullptr);
    if (set == nullptr)
        return 0;
    const bool faces = (set->kind & kSelectKindMask) == kSelectFaces;
    if (mode == kRoadMapScaledWidth || mode == kRoadMapFixedWidth) {
        TS_UASSERT("Road mapping needs a face selection" && faces);
        if (!faces || set->count < 4 || set->count % 2 != 0)
            return 0;
        if (!std::isfinite(uWidth) || !std::isfinite(vScale))
            return 0;
    } else if (mode == kRoadMapQuad) {
        if (!faces || set->count != 2)
            return 0;
    } else {
        return 0;
    }
    ts_model* model = set->model;
    if (model == nullptr || model->faces == nullptr || model->vertices == nullptr ||
        set->indices == nullptr)
        return 0;
    for (uint32_t i = 0; i < set->count; i++) {
        if (set->indices[i] >= model->nfaces)
            return 0;
        for (uint16_t v : model->faces[set->indices[i]].vertices)
            if (v >= model->nvertices)
                return 0;
    }
    const Mapper m{set, model};

    if (mode == kRoadMapQuad) {
        if (map_quad(m, uWidth) == 0)
            return 0;
        refresh_highlight(m);
        return 1;
    }

    const uint32_t quads = set->count / 2;
    Quad first{};
    for (uint32_t k = 0; k < quads; k++) {
        Quad q;
        if (!strip_quad(m, k, quads, q))
            return 0;
        if (k == 0)
            first = q;
    }
    const float w0 = distance(m.pos(first.startLow), m.pos(first.startHigh));
    if (!(w0 > 0.0f) || !std::isfinite(w0))
        return 0;
    map_strip(m, mode, uWidth, vScale, w0);
    refresh_highlight(m);
    return 1;
}
