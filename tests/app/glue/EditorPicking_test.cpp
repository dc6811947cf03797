// Editor picking: point picks that find where the projection put a point, for both camera kinds;
// the numbering of edges and corners; labels against geometry around depth 0.000001; labels oldest
// first; rectangles per mode against a brute-force reference; internal actors; points behind the
// eye; the list's order and hand-over.
#include "app/glue/EditorPicking.h"

#include "app/glue/InternalObject.h"
#include "app/glue/SelectionSet.h"

#include "GlueRenderFixture.h"

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Walks the next links from head into a vector; a null head gives an empty one.
std::vector<PickResult*> List(PickResult* head)
{
    std::vector<PickResult*> out;
    for (PickResult* r = head; r != nullptr; r = r->next)
        out.push_back(r);
    return out;
}

// Picking fixture over the render fixture's world, screen and depth buffers; each test adds its
// own cameras and actors.
class EditorPickingTest : public GlueRenderTest
{
protected:
    // A grid of n x n unit cells from -n/2 to n/2 at z, two faces a cell.
    ts_model* Grid(int n, float z = 0)
    {
        // For n 4 this allocates 25 vertices and 32 faces spanning -2..2 on x and y; vertex (x, y)
        // sits at index y * (n + 1) + x.
        ts_model* m = Own(TsModelAllocate("grid", (n + 1) * (n + 1), 2 * n * n));
        m->flags = TS_MODF_UPDATEABLE;
        for (int y = 0; y <= n; y++)
            for (int x = 0; x <= n; x++)
                m->vertices[y * (n + 1) + x].p = ts_vector3{{x - n / 2.0f, y - n / 2.0f, z}};
        int f = 0;
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) {
                // a and b are a cell's lower corners, c and d its upper ones; the cell is cut
                // along a-d into (a, b, d) and (a, d, c), and every index must fit in uint16_t.
                const uint16_t a = uint16_t(y * (n + 1) + x), b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + n + 1), d = uint16_t(c + 1);
                const uint16_t tri[2][3] = {{a, b, d}, {a, d, c}};
                for (const auto& t : tri) {
                    for (int k = 0; k < 3; k++)
                        m->faces[f].vertices[k] = t[k];
                    f++;
                }
            }
        TsModelAdd(m);
        return m;
    }

    // The pixel whose centre is nearest the view-space point.
    static std::pair<int, int> PixelOf(uint8_t type, float x, float y, float zView)
    {
        const ts_vector2 s = Project(type, x, y, zView);
        // Flooring the projected coordinates gives the pixel that contains the point.
        return {int(std::floor(s.v[0])), int(std::floor(s.v[1]))};
    }

    PickResult* PickPoint(uint32_t mode, ts_actor* camera, std::pair<int, int> at)
    {
        // Earlier results are freed first, because a pick adds to the stored list rather than
        // replacing it; width and height 0 make it a point pick.
        FreePickResults();
        return PickScene(mode, world, camera, screen, at.first, at.second, 0, 0);
    }
};

} // namespace

TEST_F(EditorPickingTest, PointPicksFindWhatTheProjectionPutThere)
{
    for (uint8_t type : {uint8_t(TS_CAMERA_PERSPECTIVE), uint8_t(TS_CAMERA_PARALLEL_PLAIN)}) {
        SCOPED_TRACE(int(type));
        // The camera sits at z 20 and the panel at z 0, so the points lie at view depth -20.
        ts_actor* camera = Camera(type, 0, 0, 20);
        ts_model* panel = Panel(-4, -3, 4, 3);
        ts_actor* actor = ModelActor("panel", panel);
        ts_material* own = TsMaterialAllocate("own");
        actor->material = own;
        const float points[][2] = {{1.3f, -1.7f}, {-2.6f, 1.1f}, {0.2f, 0.05f}};
        for (const auto& p : points) {
            SCOPED_TRACE(std::to_string(p[0]) + ", " + std::to_string(p[1]));
            const std::vector<PickResult*> hits =
                List(PickPoint(kPickFaces, camera, PixelOf(type, p[0], p[1], -20)));
            ASSERT_EQ(hits.size(), 1u);
            const PickResult* r = hits[0];
            EXPECT_EQ(r->mode, kPickFaces);
            EXPECT_EQ(r->actor, actor);
            EXPECT_EQ(r->model, panel);
            EXPECT_EQ(r->material, own) << "the face inherits the actor's material";
            // Face 0 lies below the diagonal from (-4, -3) to (4, 3): (1.3, -1.7) gives 0.66
            // against 0.22, face 0; (-2.6, 1.1) gives 0.18 against 0.68, face 1; (0.2, 0.05) gives
            // 0.525 against 0.508, just inside face 0.
            EXPECT_EQ(r->face, (p[0] + 4) / 8 >= (p[1] + 3) / 6 ? 0u : 1u);
            // The ray goes through the chosen pixel, not the exact point, so the hit may land a
            // fraction of a pixel away.
            EXPECT_NEAR(r->point.v[0], p[0], 0.07);
            EXPECT_NEAR(r->point.v[1], p[1], 0.09);
            EXPECT_NEAR(r->point.v[2], 0, 1e-4);
            // u runs from 0 at x -4 to 1 at x 4, so it is checked against the hit point rather
            // than the requested one.
            EXPECT_NEAR(r->map.v[0], (r->point.v[0] + 4) / 8, 1e-3) << "map u across the panel";
            EXPECT_EQ(r->label, nullptr);
            EXPECT_LE(r->tNear, r->depth);
            EXPECT_GE(r->tFar, r->depth);
        }
        // x 4.5 lies past the panel's right edge at 4, so nothing is hit.
        EXPECT_EQ(PickPoint(kPickFaces, camera, PixelOf(type, 4.5f, 0, -20)), nullptr)
            << "empty space";
        // The actors and the material are removed and freed each round so the other camera kind
        // sees only its own scene.
        TsActorRemove(camera);
        TsActorFree(camera);
        TsActorRemove(actor);
        TsActorFree(actor);
        TsMaterialFree(own);
    }
}

TEST_F(EditorPickingTest, EdgesAndCornersAreNumberedInCornerOrder)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    ts_model* panel = Panel(-4, -3, 4, 3); // face 0: corners (-4, -3), (4, -3), (4, 3)
    ModelActor("panel", panel);
    struct Case
    {
        const char* name;
        float x, y;
        int edge;   // -1: not checked
        int vertex; // -1: not checked
    };
    // Edge k is the side from corner k to corner k + 1 mod 3, and (1.0, 0.6) lies 0.15 below the
    // diagonal y = 0.75 x, inside face 0; corner 2 reads vertex 3 while corners 0 and 1 read 0 and
    // 1, so the vertex field does not follow the corner position alone.
    const Case kCases[] = {
        {"near corner 0", -3.8f, -2.9f, -1, 0},
        {"near corner 1", 3.85f, -2.95f, -1, 1},
        {"near corner 2", 3.9f, 2.7f, -1, 3},
        {"side from corner 0 to 1", 0.3f, -2.9f, 0, -1},
        {"side from corner 1 to 2", 3.9f, 0.2f, 1, -1},
        {"side from corner 2 to 0", 1.0f, 0.6f, 2, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<PickResult*> hits =
            List(PickPoint(kPickEdges, camera, PixelOf(TS_CAMERA_PERSPECTIVE, c.x, c.y, -20)));
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0]->face, 0u);
        // -1 leaves a field unchecked: corner cases test only the vertex, side cases only the
        // edge.
        if (c.edge >= 0) {
            EXPECT_EQ(hits[0]->edge, uint32_t(c.edge));
        }
        if (c.vertex >= 0) {
            EXPECT_EQ(hits[0]->vertex, c.vertex);
        }
    }
}

TEST_F(EditorPickingTest, NearerHitsComeFirst)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    // Panels are made far, near, middle at z -3, 2 and 0, so the expected order cannot come from
    // creation order; pixel (175, 110) lies over all three.
    ts_actor* far = ModelActor("far", Panel(-4, -4, 4, 4, -3));
    ts_actor* near = ModelActor("near", Panel(-4, -4, 4, 4, 2));
    ts_actor* middle = ModelActor("middle", Panel(-4, -4, 4, 4, 0));
    const std::vector<PickResult*> hits = List(PickPoint(kPickFaces, camera, {175, 110}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0]->actor, near);
    EXPECT_EQ(hits[1]->actor, middle);
    EXPECT_EQ(hits[2]->actor, far);
    EXPECT_LT(hits[0]->depth, hits[1]->depth);
    // previous links run back along the list, so it can be walked both ways.
    EXPECT_EQ(hits[1]->previous, hits[0]);
    EXPECT_EQ(hits[2]->previous, hits[1]);
}

TEST_F(EditorPickingTest, FacesOfMaterialsTheQueryRefusesAreNotHit)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    ts_model* glassModel = Panel(-4, -4, 4, 4, 2, "glass");
    ts_material* glass = TsMaterialAllocate("glass");
    for (int f = 0; f < glassModel->nfaces; f++)
        glassModel->faces[f].material = glass;
    ts_actor* near = ModelActor("near", glassModel);
    ts_actor* far = ModelActor("far", Panel(-4, -4, 4, 4, 0));
    // The lambda must convert to a plain function pointer and so cannot capture; a static local is
    // reachable without a capture. The query returns 0 to refuse a material.
    static const ts_material* refused = nullptr;
    refused = glass;
    SetMaterialSelectableQuery([](const ts_material* m) { return m == refused ? 0 : 1; });
    std::vector<PickResult*> hits = List(PickPoint(kPickFaces, camera, {175, 110}));
    ASSERT_EQ(hits.size(), 1u) << "the glass is passed over";
    EXPECT_EQ(hits[0]->actor, far);

    // With no query every material is selectable, and the nearer glass comes first.
    SetMaterialSelectableQuery(nullptr);
    hits = List(PickPoint(kPickFaces, camera, {175, 110}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->actor, near);
    FreePickResults();
    // The faces drop their pointer to glass before it is freed, so the model keeps none.
    for (int f = 0; f < glassModel->nfaces; f++)
        glassModel->faces[f].material = nullptr;
    TsMaterialFree(glass);
}

TEST_F(EditorPickingTest, LabelsSortAgainstGeometryAroundAMillionth)
{
    // A parallel camera at the origin: the pick depth runs from 0 at hither (1) to 1 at yon (101),
    // so a panel at distance 1 + 100 t is hit at depth t.
    ts_actor* camera = Camera(TS_CAMERA_PARALLEL_PLAIN, 0, 0, 0, 1, 101);
    struct Case
    {
        const char* name;
        float t;
        bool labelFirst;
    };
    // The label's depth is 0.000001: a panel hit at 5e-7 lies in front of it, one at 2e-6 behind.
    const Case kCases[] = {{"nearer than the label", 5e-7f, false},
                           {"farther than the label", 2e-6f, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // z -(1 + 100 t) puts the panel at distance 1 + 100 t, e.g. t 5e-7 gives z -1.00005 and
        // depth 5e-7.
        ts_actor* actor = ModelActor("sign", Panel(-3, -2, 2, 1, -(1 + 100 * c.t)));
        SelectionSet* objects = Own(AllocSelectionSet(kSelectActors, 1));
        SelectionItem item{};
        item.value = actor;
        AddToSelectionSet(objects, &item);
        Clear();
        RenderScene(world, camera, screen, depth, 0, objects, nullptr, 0);
        // Rendering with the actor in the selection set gives it a screen label, fetched here as
        // the newest.
        ScreenLabel* label = GetNewestScreenLabel();
        ASSERT_NE(label, nullptr);
        // The label's box begins on the panel's last drawn column.
        const std::pair<int, int> at = {label->boxX, label->boxY + 5};
        // The pixel just left of the box is drawn, so the point lies over both the panel and the
        // label.
        ASSERT_NE(Pixel(screen, at.first - 1, at.second), 0u);
        const std::vector<PickResult*> hits = List(PickPoint(kPickFaces, camera, at));
        ASSERT_EQ(hits.size(), 2u);
        const PickResult* l = hits[c.labelFirst ? 0 : 1];
        const PickResult* g = hits[c.labelFirst ? 1 : 0];
        EXPECT_EQ(l->label, label);
        EXPECT_EQ(l->actor, actor);
        EXPECT_EQ(l->model, actor->model);
        EXPECT_FLOAT_EQ(l->depth, 0.000001f);
        EXPECT_EQ(g->label, nullptr);
        EXPECT_NEAR(g->depth, c.t, 2e-8);
        EXPECT_EQ(FindScreenLabelAt(at.first, at.second), label);
        // The box's right and bottom edges, at x + width and y + height, still count as inside.
        EXPECT_EQ(FindScreenLabelAt(label->boxX + label->boxWidth, label->boxY + label->boxHeight),
                  label)
            << "edges included";
        EXPECT_EQ(FindScreenLabelAt(label->boxX - 1, at.second), nullptr);
        TsActorRemove(actor);
        TsActorFree(actor);
    }
}

TEST_F(EditorPickingTest, TwoLabelsComeOldestFirst)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    ts_model* panel = Panel(-3, -2, 1, 1);
    ts_actor* a = ModelActor("a", panel);
    // Both actors share one panel and both are selected, so rendering makes two labels, linked
    // from oldest to newer.
    ts_actor* b = ModelActor("b", panel);
    SelectionSet* objects = Own(AllocSelectionSet(kSelectActors, 2));
    for (ts_actor* actor : {a, b}) {
        SelectionItem item{};
        item.value = actor;
        AddToSelectionSet(objects, &item);
    }
    RenderScene(world, camera, screen, depth, 0, objects, nullptr, 0);
    ScreenLabel* oldest = GetOldestScreenLabel();
    ASSERT_NE(oldest, nullptr);
    ASSERT_NE(oldest->newer, nullptr);
    // Right of the panel, inside both boxes.
    const std::vector<PickResult*> hits =
        List(PickPoint(kPickObjects, camera, {oldest->boxX + 8, oldest->boxY + 4}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->label, oldest);
    EXPECT_EQ(hits[1]->label, oldest->newer);
    EXPECT_FLOAT_EQ(hits[0]->depth, 0.000001f);
    // The newer label is picked at the larger depth, 1.000002, so the list keeps the labels oldest
    // first.
    EXPECT_FLOAT_EQ(hits[1]->depth, 1.000002f);
    EXPECT_EQ(hits[0]->mode, kPickObjects);
}

TEST_F(EditorPickingTest, RectanglesPickByMode)
{
    // Through a parallel camera of view 10 x 10, pixels (140..180, 105..135) are the view's
    // -1.25..1.25 on both axes: the inner 3 x 3 vertices of a 4 x 4 grid.
    ts_actor* camera = Camera(TS_CAMERA_PARALLEL_PLAIN, 0, 0, 20);
    // The grid's vertices sit at -2..2 in steps of 1, so those within 1.25 are the inner 3 x 3;
    // the small panel at z 1 has its four corners at 0.5, all inside.
    ts_model* grid = Grid(4);
    ts_actor* gridActor = ModelActor("grid", grid);
    ts_model* small = Panel(-0.5f, -0.5f, 0.5f, 0.5f, 1);
    ts_actor* smallActor = ModelActor("small", small);
    // Only x and y are tested: the depth plays no part in which vertices the rectangle takes.
    auto inside = [](const ts_model* m, uint16_t v) {
        return std::fabs(m->vertices[v].p.v[0]) <= 1.25f &&
               std::fabs(m->vertices[v].p.v[1]) <= 1.25f;
    };
    using Key = std::tuple<ts_actor*, uint32_t, uint32_t, uint32_t>; // actor, face, edge, vertex
    // The reference is built by brute force: vertices once each per model, edges per face with
    // both ends inside (an edge shared by two faces appears twice, hence multisets), faces with
    // all three corners inside, and objects with every vertex inside, which the grid's outer ring
    // rules out.
    for (uint32_t mode : {kPickVertices, kPickFaces, kPickEdges, kPickObjects}) {
        SCOPED_TRACE(mode);
        std::multiset<Key> want;
        for (auto [actor, m] : {std::pair{gridActor, grid}, std::pair{smallActor, small}}) {
            std::set<uint16_t> seen;
            bool all = true;
            for (uint32_t f = 0; f < m->nfaces; f++) {
                const uint16_t* v = m->faces[f].vertices;
                for (int k = 0; k < 3; k++) {
                    all = all && inside(m, v[k]);
                    if (mode == kPickVertices && inside(m, v[k]) && seen.insert(v[k]).second)
                        want.insert({actor, f, 0, v[k]});
                    if (mode == kPickEdges && inside(m, v[k]) && inside(m, v[(k + 1) % 3]))
                        want.insert({actor, f, uint32_t(k), 0});
                }
                if (mode == kPickFaces && inside(m, v[0]) && inside(m, v[1]) && inside(m, v[2]))
                    want.insert({actor, f, 0, 0});
            }
            if (mode == kPickObjects && all)
                want.insert({actor, 0, 0, 0});
        }
        FreePickResults();
        std::multiset<Key> got;
        for (const PickResult* r : List(PickScene(mode, world, camera, screen, 140, 105, 40, 30))) {
            got.insert({r->actor, r->face, r->edge, r->vertex});
            EXPECT_EQ(r->mode, mode);
            // Rectangle picks report depth 0.
            EXPECT_EQ(r->depth, 0.0f);
            EXPECT_EQ(r->model, r->actor->model);
            if (mode == kPickVertices) {
                // The actors are untransformed, so a vertex pick's point is the model vertex
                // itself.
                EXPECT_EQ(r->point.v[0], r->model->vertices[r->vertex].p.v[0]);
            }
        }
        EXPECT_EQ(got, want);
        // Guards against both sets being empty and comparing equal.
        EXPECT_FALSE(want.empty());
    }
    // The object list from the last round was not freed, so the small panel's entry remains: 1 + 9
    // + 4 = 14.
    EXPECT_EQ(List(PickScene(kPickVertices, world, camera, screen, 140, 105, 40, 30)).size(),
              1u + 9u + 4u)
        << "a new pick adds to the list (after the one object picked last)";
    FreePickResults();
    // Dragged from the other corner, the same rectangle.
    EXPECT_EQ(List(PickScene(kPickVertices, world, camera, screen, 180, 135, -40, -30)).size(),
              13u);
}

TEST_F(EditorPickingTest, InternalActorsArePickedOnlyWithTheirBit)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    std::string hidden, shown;
    // The identifiers differ only in the number passed; the test expects the first actor never
    // picked and the second always.
    MakeInternalIdentifier(hidden, 0x20304, -1, "Guide");
    MakeInternalIdentifier(shown, 0x60304, -1, "Start"); // the start marker has the bit
    ts_actor* a = ModelActor(hidden.c_str(), Panel(-4, -4, 4, 4, 1));
    ts_actor* b = ModelActor(shown.c_str(), Panel(-4, -4, 4, 4, 0));
    for (bool rectangle : {false, true}) {
        SCOPED_TRACE(rectangle ? "rectangle" : "point");
        FreePickResults();
        // The rectangle covers the whole 320 x 240 screen; the point is its centre.
        const std::vector<PickResult*> hits =
            rectangle ? List(PickScene(kPickObjects, world, camera, screen, 0, 0, 319, 239))
                      : List(PickScene(kPickFaces, world, camera, screen, 160, 120, 0, 0));
        ASSERT_FALSE(hits.empty());
        for (const PickResult* r : hits) {
            EXPECT_NE(r->actor, a);
            EXPECT_EQ(r->actor, b);
        }
    }
}

TEST_F(EditorPickingTest, PointsAtOrBehindTheEyeAreNeverPicked)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    // Just behind the eye, near the axis: the projection flips it into the middle of the view.
    ts_actor* behind = ModelActor("behind", Panel(-0.01f, -0.01f, 0.01f, 0.01f, 20.5f));
    // behind sits 0.5 past the eye at z 20 and at lies in the eye's plane, so only front at z 0
    // may be hit in any mode.
    ts_actor* at = ModelActor("at", Panel(-0.01f, -0.01f, 0.01f, 0.01f, 20));
    ts_actor* front = ModelActor("front", Panel(-1, -1, 1, 1, 0));
    for (uint32_t mode : {kPickVertices, kPickFaces, kPickObjects}) {
        SCOPED_TRACE(mode);
        FreePickResults();
        const std::vector<PickResult*> hits =
            List(PickScene(mode, world, camera, screen, 0, 0, 320, 240));
        ASSERT_FALSE(hits.empty());
        for (const PickResult* r : hits) {
            EXPECT_NE(r->actor, behind);
            EXPECT_NE(r->actor, at);
            EXPECT_EQ(r->actor, front);
        }
    }
}

TEST_F(EditorPickingTest, TheListCanBeTakenOverAndGivenBack)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    ModelActor("a", Panel(-4, -4, 4, 4, 1));
    ModelActor("b", Panel(-4, -4, 4, 4, 0));
    PickResult* head = PickPoint(kPickFaces, camera, {175, 110});
    ASSERT_EQ(List(head).size(), 2u);
    // Keep only the second: the first is dropped from the list (the store still frees it).
    PickResult* second = head->next;
    second->previous = nullptr;
    SetPickResults(second);
    // A later pick goes after it in depth order, through the kept end of the list.
    PickResult* again = PickScene(kPickFaces, world, camera, screen, 175, 110, 0, 0);
    EXPECT_EQ(again, List(again)[0]);
    ASSERT_EQ(List(again).size(), 3u);
    EXPECT_LE(List(again)[0]->depth, List(again)[1]->depth);
    EXPECT_LE(List(again)[1]->depth, List(again)[2]->depth);
    FreePickResults();
    // After freeing, a pick at pixel (5, 5) hits nothing and returns null.
    EXPECT_EQ(PickScene(kPickFaces, world, camera, screen, 5, 5, 0, 0), nullptr);
}
