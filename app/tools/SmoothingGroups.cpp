// Automatic smoothing groups (see the header).
#include "app/tools/SmoothingGroups.h"

#include "app/geometry/PointGrid.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The degrees-to-radians factor the threshold is written with.
constexpr float kDegreesToRadians = 0.017453292f;
// Its sine, 0.5, is the largest 1 - dot that a joining face may have.
constexpr float kThresholdDegrees = 30.0f;
// Cells twice the touch distance: co-ordinates less than the distance apart are never more than
// one cell apart, whatever the rounding.
constexpr float kCellSize = 2.0f * kSmoothingTouchDistance;

bool Touch(const ts_vector3& a, const ts_vector3& b)
{
    // A strict per-axis box test: points exactly kSmoothingTouchDistance apart on any one axis do
    // not touch.
    return std::fabs(a.v[0] - b.v[0]) < kSmoothingTouchDistance &&
           std::fabs(a.v[1] - b.v[1]) < kSmoothingTouchDistance &&
           std::fabs(a.v[2] - b.v[2]) < kSmoothingTouchDistance;
}

// The faces that touch each face, found through a grid over the vertices.
class TouchFinder
{
public:
    explicit TouchFinder(const ts_model& model) : m_model(model), m_grid(kCellSize)
    {
        const uint32_t nv = model.nvertices;
        const uint32_t nf = model.nfaces;
        // Faces of each vertex (corners naming no vertex of the model are left out).
        std::vector<uint32_t> counts(nv + 1, 0);
        for (uint32_t f = 0; f < nf; ++f)
            for (uint16_t v : model.faces[f].vertices)
                if (v < nv)
                    ++counts[v + 1];
        for (uint32_t v = 0; v < nv; ++v)
            counts[v + 1] += counts[v];
        // The start offsets are kept here before counts is reused as each vertex's write cursor in
        // the fill loop.
        m_firstFace = counts;
        m_faces.resize(counts[nv]);
        for (uint32_t f = 0; f < nf; ++f)
            for (uint16_t v : model.faces[f].vertices)
                if (v < nv)
                    m_faces[counts[v]++] = f;
        // Only vertices that some face uses go into the grid, so a search never reaches a vertex
        // with no faces.
        for (uint32_t v = 0; v < nv; ++v)
            if (m_firstFace[v + 1] > m_firstFace[v])
                m_grid.Add(v, model.vertices[v].p);
        m_grid.Finish();
    }

    // The faces other than f that touch it, in index order.
    void Touching(uint32_t f, std::vector<uint32_t>& out) const
    {
        out.clear();
        const uint32_t nv = m_model.nvertices;
        for (uint16_t u : m_model.faces[f].vertices) {
            if (u >= nv)
                continue;
            const ts_vector3& pu = m_model.vertices[u].p;
            m_grid.ForEachNear(pu, [&](uint32_t w) {
                if (!Touch(pu, m_model.vertices[w].p))
                    return;
                // Face f's own vertices are found too, since each touches itself, which is why f
                // is skipped; a face reached through several vertices is pushed several times and
                // deduplicated by the sort and unique below.
                for (uint32_t i = m_firstFace[w]; i < m_firstFace[w + 1]; ++i)
                    if (m_faces[i] != f)
                        out.push_back(m_faces[i]);
            });
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

private:
    const ts_model& m_model;
    PointGrid m_grid;
    std::vector<uint32_t> m_firstFace; // per vertex, into m_faces; one more entry than vertices
    std::vector<uint32_t> m_faces;
};

float NormalDot(const ts_face& a, const ts_face& b)
{
    return a.eqn.v[0] * b.eqn.v[0] + a.eqn.v[1] * b.eqn.v[1] + a.eqn.v[2] * b.eqn.v[2];
}

// One level of the flood: the face flooded from, the faces touching it and how far it got.
struct FloodFrame
{
    uint32_t face;
    std::vector<uint32_t> touching;
    size_t next;
};

} // namespace

void CalculateSmoothingGroups(ts_model* model)
{
    if (model == nullptr) {
        TsWarning("Smoothing groups: no model");
        return;
    }
    platform::IProgress& progress = *platform::Ui().progress;
    const uint32_t nf = model->faces != nullptr ? model->nfaces : 0;
    progress.SetRange(0, int(nf), 1);
    progress.SetText("Calculating Smoothing Groups ...");
    // This early path zeroes the words and sets the flag, but does not call TsModelUpdate.
    if (nf == 0 || model->vertices == nullptr || model->nvertices == 0) {
        model->flags |= TS_MODF_UPDATEABLE;
        for (uint32_t f = 0; f < nf; ++f)
            model->faces[f].smoothing = 0;
        return;
    }

    ts_face* faces = model->faces;
    for (uint32_t f = 0; f < nf; ++f)
        faces[f].smoothing = 0;

    const float threshold = std::sin(kThresholdDegrees * kDegreesToRadians);
    const TouchFinder finder(*model);
    std::vector<uint32_t> group;
    std::vector<FloodFrame> stack;

    for (uint32_t start = 0; start < nf; ++start) {
        // A nonzero word is either a finished group's single bit or the marker of the group being
        // flooded, so only faces still at 0 can start a new group.
        if (faces[start].smoothing == 0) {
            group.assign(1, start);
            faces[start].smoothing = kSmoothingFloodMarker;
            uint32_t neighbourBits = 0;
            stack.clear();
            stack.push_back(FloodFrame{start, {}, 0});
            finder.Touching(start, stack.back().touching);
            while (!stack.empty()) {
                // top is a reference into stack; it is not used after the push_back below, which
                // may reallocate the vector.
                FloodFrame& top = stack.back();
                if (top.next == top.touching.size()) {
                    stack.pop_back();
                    continue;
                }
                const uint32_t g = top.touching[top.next++];
                const uint16_t word = faces[g].smoothing;
                if (word == 0) {
                    // The normal is compared with the face the flood came from, not with the
                    // group's first face, so a group can bend gradually past 60 degrees overall.
                    if (1.0f - NormalDot(faces[g], faces[top.face]) <= threshold) {
                        faces[g].smoothing = kSmoothingFloodMarker;
                        group.push_back(g);
                        stack.push_back(FloodFrame{g, {}, 0});
                        finder.Touching(g, stack.back().touching);
                    }
                } else if (word != kSmoothingFloodMarker) {
                    // Faces of earlier groups that touch this group contribute the bits the new
                    // group has to avoid.
                    neighbourBits |= word;
                }
            }
            uint16_t bit = 1;
            // Example: neighbours holding bits 0 and 2 (word 5) give bit 1, word 2; with bits 0 to
            // 14 all held, bit keeps its starting value 1.
            for (int b = 0; b < kSmoothingGroupBits; ++b) {
                if (!(neighbourBits & (1u << b))) {
                    bit = uint16_t(1u << b);
                    break;
                }
            }
            for (uint32_t f : group)
                faces[f].smoothing = bit;
        }
        // Every start index takes a step, including faces already grouped, so the progress reaches
        // the face count.
        progress.Step();
    }

    model->flags |= TS_MODF_UPDATEABLE;
    TsModelUpdate(model, TS_MODU_ALL);
}

void CalculateModelSmoothingGroups(ts_model* model)
{
    CalculateSmoothingGroups(model);
}

void CalculateHierarchySmoothingGroups(ts_actor* actor)
{
    if (actor == nullptr)
        return;
    // Pre-order below actor, without recursion: a stack of the next sibling to visit.
    std::vector<ts_actor*> pending;
    for (ts_actor* c = actor->children; c != nullptr; c = c->next)
        pending.push_back(c);
    // Reversing puts the first child at the back, so it is popped first.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        ts_actor* a = pending.back();
        pending.pop_back();
        if (a->model != nullptr)
            CalculateSmoothingGroups(a->model);
        const size_t mark = pending.size();
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            pending.push_back(c);
        // Reversing only the newly pushed children keeps earlier siblings beneath them: with
        // children A and B, and A's children A1 and A2, the order is A, A1, A2, B.
        std::reverse(pending.begin() + std::ptrdiff_t(mark), pending.end());
    }
}
