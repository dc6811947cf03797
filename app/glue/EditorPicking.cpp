// Editor picking.
//
// The list is kept sorted by depth, stable for equal depths, with a pointer to its last result:
// results arriving in depth order (all of a rectangle's, at depth 0) go straight to the end.
#include "app/glue/EditorPicking.h"

#include "app/glue/GlueState.h"
#include "app/glue/InternalObject.h"
#include "app/glue/SceneRender.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Results are handed out from chunks that the store keeps from pick to pick: a rectangle over a
// whole track makes a hundred thousand of them, and allocating each alone would cost more than
// the pick.
constexpr size_t kResultsPerChunk = 1024;

// The first label depth, and the step from one label to the next (d = d + 1 + first).
constexpr ts_scalar kFirstLabelDepth = 0.000001f;

// Whether results of the actor are left out: internal actors without the pickable bit.
bool dropped(const ts_actor* actor)
{
    return actor != nullptr && IsInternalActor(actor) &&
           !(GetInternalTypeCode(actor) & kPickableInternalBit);
}

// A cleared result from the store, or null for an actor whose results are left out.
PickResult* new_result(uint32_t mode, ts_actor* actor, ts_model* model)
{
    if (dropped(actor))
        return nullptr;
    GlueState& glue = TheGlueState();
    const size_t chunk = glue.pickResultsUsed / kResultsPerChunk;
    if (chunk == glue.pickChunks.size())
        glue.pickChunks.push_back(std::make_unique<PickResult[]>(kResultsPerChunk));
    PickResult* r = &glue.pickChunks[chunk][glue.pickResultsUsed % kResultsPerChunk];
    glue.pickResultsUsed++;
    *r = PickResult{};
    r->mode = mode;
    r->actor = actor;
    r->model = model;
    return r;
}

void add_result(PickResult* r)
{
    GlueState& glue = TheGlueState();
    r->next = nullptr;
    r->previous = nullptr;
    if (glue.pickTail == nullptr) {
        glue.pickHead = glue.pickTail = r;
        return;
    }
    if (glue.pickTail->depth <= r->depth) {
        r->previous = glue.pickTail;
        glue.pickTail->next = r;
        glue.pickTail = r;
        return;
    }
    PickResult* after = glue.pickHead;
    while (after != nullptr && after->depth <= r->depth)
        after = after->next;
    // after is the first result deeper than r (it exists: the tail is).
    r->next = after;
    r->previous = after->previous;
    if (after->previous != nullptr)
        after->previous->next = r;
    else
        glue.pickHead = r;
    after->previous = r;
}

bool box_contains(const ScreenLabel* label, int32_t x, int32_t y)
{
    return label->boxX <= x && x <= label->boxX + label->boxWidth && label->boxY <= y &&
           y <= label->boxY + label->boxHeight;
}

bool pickable(const ScreenLabel* label)
{
    return (label->type & kLabelPickable) != 0;
}

// [SECTION] Point picks

struct PointPick
{
    uint32_t mode;
    ts_actor* actor;
    ts_scalar tNear, tFar;
};

int face_hit(ts_model* model, ts_material* material, ts_vector3* rayPos, ts_vector3* rayDir,
             ts_scalar t, int face, int edge, int vertex, ts_vector3* point, ts_vector2* map,
             void* arg)
{
    const PointPick* pick = static_cast<const PointPick*>(arg);
    if (auto selectable = TheGlueState().materialSelectable;
        selectable != nullptr && material != nullptr && selectable(material) == 0)
        return 0;
    PickResult* r = new_result(pick->mode, pick->actor, model);
    if (r == nullptr)
        return 0;
    r->material = material;
    r->rayPosition = *rayPos;
    r->rayDirection = *rayDir;
    r->tNear = pick->tNear;
    r->tFar = pick->tFar;
    r->depth = t;
    r->face = uint32_t(face);
    // The engine numbers the sides 0 (corner 2 to 0), 1 (1 to 2), 2 (0 to 1) and the corners 0, 2,
    // 1; the editor numbers both in corner order.
    r->edge = uint32_t(edge == 0 ? 2 : edge == 2 ? 0 : edge);
    const int corner = vertex == 1 ? 2 : vertex == 2 ? 1 : vertex;
    if (face >= 0 && face < model->nfaces && corner >= 0 && corner < 3)
        r->vertex = model->faces[face].vertices[corner];
    r->point = *point;
    r->map = *map;
    add_result(r);
    return 0;
}

int actor_hit(ts_actor* actor, ts_model* model, ts_material* material, ts_vector3* rayPos,
              ts_vector3* rayDir, ts_scalar tNear, ts_scalar tFar, void* arg)
{
    if (model == nullptr || model->nfaces == 0 || model->faces == nullptr)
        return 0;
    PointPick* pick = static_cast<PointPick*>(arg);
    pick->actor = actor;
    pick->tNear = tNear;
    pick->tFar = tFar;
    TsModelPick2D(model, material, rayPos, rayDir, tNear, tFar, face_hit, pick);
    return 0;
}

// [SECTION] Rectangle picks

struct Window
{
    ts_scalar left, top, right, bottom;
};

enum class Seen : uint8_t {
    Untested,
    Outside, // behind the hither side, or outside the window
    Inside,
    Behind // not in front of the camera
};

// Where each vertex of the actor's model projects, worked out once per vertex.
class Projection
{
public:
    Projection(const ts_matrix4& m, const ts_model* model, const Window& window)
        : m_matrix(m), m_model(model), m_window(window), m_seen(model->nvertices, Seen::Untested)
    {
    }

    Seen At(uint16_t v)
    {
        if (v >= m_seen.size())
            return Seen::Behind;
        if (m_seen[v] == Seen::Untested)
            m_seen[v] = Test(m_model->vertices[v].p);
        return m_seen[v];
    }

private:
    Seen Test(const ts_vector3& p) const
    {
        ts_vector4 h;
        TsMatrix4ApplyP(&h, &p, &m_matrix);
        const ts_scalar w = h.v[3];
        // At or behind the eye a point has no place on the screen.
        if (!(w > 0))
            return Seen::Behind;
        const ts_scalar x = h.v[0] / w, y = -(h.v[1] / w), z = h.v[2] / w;
        if (!(z <= 0))
            return Seen::Behind;
        if (m_window.left <= x && x <= m_window.right && m_window.top <= y && y <= m_window.bottom)
            return Seen::Inside;
        return Seen::Outside;
    }

    const ts_matrix4& m_matrix;
    const ts_model* m_model;
    const Window& m_window;
    std::vector<Seen> m_seen;
};

void pick_actor_in_window(uint32_t mode, ts_actor* actor, ts_actor* camera, const Window& window)
{
    ts_model* model = actor->model;
    if (model == nullptr || model->nfaces == 0 || model->nvertices == 0 ||
        model->faces == nullptr || model->vertices == nullptr || dropped(actor))
        return;
    ts_matrix4 m;
    if (TsActorToScreenMatrix4(&m, actor, camera) == 0)
        return;
    Projection seen(m, model, window);

    if (mode == kPickObjects) {
        bool anyInside = false;
        for (uint32_t f = 0; f < model->nfaces; f++)
            for (uint16_t v : model->faces[f].vertices) {
                const Seen s = seen.At(v);
                if (s == Seen::Outside)
                    return;
                anyInside = anyInside || s == Seen::Inside;
            }
        if (anyInside)
            add_result(new_result(mode, actor, model));
        return;
    }

    std::vector<bool> reported(mode == kPickVertices ? model->nvertices : 0, false);
    for (uint32_t f = 0; f < model->nfaces; f++) {
        const uint16_t* corners = model->faces[f].vertices;
        if (mode == kPickVertices) {
            for (int k = 0; k < 3; k++) {
                const uint16_t v = corners[k];
                if (v >= model->nvertices || reported[v] || seen.At(v) != Seen::Inside)
                    continue;
                reported[v] = true;
                PickResult* r = new_result(mode, actor, model);
                r->face = f;
                r->vertex = v;
                r->point = model->vertices[v].p;
                r->map = model->vertices[v].map;
                add_result(r);
            }
        } else if (mode == kPickFaces) {
            if (seen.At(corners[0]) == Seen::Inside && seen.At(corners[1]) == Seen::Inside &&
                seen.At(corners[2]) == Seen::Inside) {
                PickResult* r = new_result(mode, actor, model);
                r->face = f;
                add_result(r);
            }
        } else if (mode == kPickEdges) {
            for (uint32_t e = 0; e < 3; e++)
                if (seen.At(corners[e]) == Seen::Inside &&
                    seen.At(corners[(e + 1) % 3]) == Seen::Inside) {
                    PickResult* r = new_result(mode, actor, model);
                    r->face = f;
                    r->edge = e;
                    add_result(r);
                }
        }
    }
}

void pick_window(uint32_t mode, ts_actor* world, ts_actor* camera, const Window& window)
{
    // Every actor below the world, each before its children, in child order.
    std::vector<ts_actor*> todo;
    for (ts_actor* c = world->children; c != nullptr; c = c->next)
        todo.push_back(c);
    std::reverse(todo.begin(), todo.end());
    while (!todo.empty()) {
        ts_actor* a = todo.back();
        todo.pop_back();
        pick_actor_in_window(mode, a, camera, window);
        const size_t at = todo.size();
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            todo.push_back(c);
        std::reverse(todo.begin() + ptrdiff_t(at), todo.end());
    }
}

} // namespace

void SetMaterialSelectableQuery(MaterialSelectableQuery query)
{
    TheGlueState().materialSelectable = query;
}

PickResult* PickScene(uint32_t mode, ts_actor* world, ts_actor* camera, ts_pixelmap* viewport,
                      int32_t x, int32_t y, int32_t w, int32_t h)
{
    TS_UASSERT("PickScene needs a world, a camera and a viewport" && world != nullptr &&
               camera != nullptr && viewport != nullptr);
    if (world == nullptr || camera == nullptr || viewport == nullptr)
        return TheGlueState().pickHead;

    // Labels under the point, oldest first.
    ts_scalar depth = kFirstLabelDepth;
    for (ScreenLabel* label = GetOldestScreenLabel(); label != nullptr; label = label->newer) {
        if (!pickable(label) || !box_contains(label, x, y))
            continue;
        ts_model* model = label->actor != nullptr ? label->actor->model : nullptr;
        if (PickResult* r = new_result(mode, label->actor, model)) {
            r->material = label->actor != nullptr ? label->actor->material : nullptr;
            r->tNear = r->tFar = r->depth = depth;
            r->label = label;
            add_result(r);
        }
        depth = (depth + 1.0f) + kFirstLabelDepth;
    }

    const int32_t ox = viewport->origin_x, oy = viewport->origin_y;
    if (w == 0 && h == 0) {
        PointPick pick = {mode, nullptr, 0, 0};
        TsScenePick2D(world, camera, viewport, x - ox, y - oy, actor_hit, &pick);
        return TheGlueState().pickHead;
    }

    // A rectangle dragged up or left is the same rectangle.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    if (ox <= 0 || oy <= 0)
        return TheGlueState().pickHead;
    const Window window = {ts_scalar(x - ox) / ox, ts_scalar(y - oy) / oy,
                           ts_scalar(x + w - ox) / ox, ts_scalar(y + h - oy) / oy};
    pick_window(mode, world, camera, window);
    return TheGlueState().pickHead;
}

void FreePickResults()
{
    GlueState& glue = TheGlueState();
    glue.pickHead = nullptr;
    glue.pickTail = nullptr;
    glue.pickResultsUsed = 0;
}

void SetPickResults(PickResult* head)
{
    GlueState& glue = TheGlueState();
    glue.pickHead = head;
    glue.pickTail = head;
    if (head != nullptr)
        head->previous = nullptr;
    while (glue.pickTail != nullptr && glue.pickTail->next != nullptr)
        glue.pickTail = glue.pickTail->next;
}

ScreenLabel* FindScreenLabelAt(int32_t x, int32_t y)
{
    for (ScreenLabel* label = GetOldestScreenLabel(); label != nullptr; label = label->newer)
        if (pickable(label) && box_contains(label, x, y))
            return label;
    return nullptr;
}
