// The scene render into a MEMORY screen: hooks newest first, the camera's own children unseen,
// vertex markers and name labels where the projection puts them (pixel by pixel, also in a
// viewport that is a part of a larger buffer), label texts, and labels gathered only by the scene
// render.
#include "app/glue/SceneRender.h"

#include "app/glue/ActorControlRecord.h"
#include "app/glue/InternalObject.h"
#include "app/glue/Previews.h"
#include "app/glue/SelectionSet.h"

#include "GlueRenderFixture.h"

#include <string>
#include <vector>

namespace {

// Records hook calls in the order they run. Its fields are static because the hooks are plain
// function pointers with no context of their own.
struct HookLog
{
    inline static std::vector<std::string> calls;
    inline static ts_pixelmap* colour = nullptr;
    inline static ts_actor* camera = nullptr;
    // Keeps the first argument (the colour buffer) and the fourth (the camera) so the test can
    // compare them with what RenderScene was given.
    static void A(ts_pixelmap* c, ts_pixelmap*, ts_actor*, ts_actor* cam)
    {
        calls.push_back("A");
        colour = c;
        camera = cam;
    }
    static void B(ts_pixelmap*, ts_pixelmap*, ts_actor*, ts_actor*) { calls.push_back("B"); }
};

// Walks the label list from the oldest label along the newer links, so the result follows the
// order the labels were made.
std::vector<ScreenLabel*> Labels()
{
    std::vector<ScreenLabel*> out; // oldest first
    for (ScreenLabel* l = GetOldestScreenLabel(); l != nullptr; l = l->newer)
        out.push_back(l);
    return out;
}

class SceneRenderTest : public GlueRenderTest
{
protected:
    // The diamond of a marker at label position (x, y) of a buffer whose origin is (ox, oy): the
    // twelve pixels of its four lines, in buffer pixels.
    static std::vector<std::pair<int, int>> Diamond(float x, float y, int ox, int oy)
    {
        // Truncation is done relative to the origin, so points left of or above it round toward
        // the origin. With x = 53.1 and ox = 80, trunc(-26.9) = -26 gives cx = 54, not 53.
        const int cx = int(std::trunc(x - ox)) + ox, cy = int(std::trunc(y - oy)) + oy;
        std::vector<std::pair<int, int>> out;
        // Each step adds one pixel to each of four three-pixel lines two pixels from the centre
        // (top, right, bottom, left), giving twelve pixels in all.
        for (int d = -1; d <= 1; d++) {
            out.push_back({cx + d, cy - 2});
            out.push_back({cx + 2, cy + d});
            out.push_back({cx + d, cy + 2});
            out.push_back({cx - 2, cy + d});
        }
        return out;
    }
};

} // namespace

// B was added last and runs first.
TEST_F(SceneRenderTest, HooksRunNewestFirstWithTheRendersBuffers)
{
    HookLog::calls.clear();
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    EXPECT_EQ(AddRenderHook(HookLog::A), 1);
    EXPECT_EQ(AddRenderHook(HookLog::B), 1);
    RenderScene(world, camera, screen, depth, 0, nullptr, nullptr, 0);
    // Each hook runs once per render.
    EXPECT_EQ(HookLog::calls, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(HookLog::colour, screen);
    EXPECT_EQ(HookLog::camera, camera);
}

TEST_F(SceneRenderTest, TheCamerasOwnChildrenAreNotSeen)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    ts_actor* held = ModelActor("held", Panel(-2, -2, 2, 2, -10), camera);
    Clear();
    RenderScene(world, camera, screen, depth, 0, nullptr, nullptr, 0);
    EXPECT_EQ(Drawn(screen)[0], -1) << "nothing drawn";
    // After the render the camera's child is still attached to it.
    EXPECT_EQ(camera->children, held) << "and the child is back";
    EXPECT_EQ(held->parent, camera);

    // The same panel in the world, where the camera's child was, is seen.
    ts_actor* free = ModelActor("free", held->model);
    // Moving the shared panel along z puts it, as a world actor, where it stood as the camera's
    // child, so only the parenting differs between the two renders.
    TsMatrix34Translate(&free->t.t.mat, 0, 0, 20);
    Clear();
    RenderScene(world, camera, screen, depth, 0, nullptr, nullptr, 0);
    EXPECT_NE(Drawn(screen)[0], -1);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(SceneRenderTest, MarkersSitOnTheSelectedVertices)
{
    // Each camera type runs with a fresh camera and actor, both removed and freed at the end of
    // the loop so the next pass starts from the same world.
    for (uint8_t type : {uint8_t(TS_CAMERA_PERSPECTIVE), uint8_t(TS_CAMERA_PARALLEL_PLAIN)}) {
        SCOPED_TRACE(int(type));
        ts_actor* camera = Camera(type, 0, 0, 20);
        ts_model* panel = Panel(-2.3f, -1.7f, 2.6f, 1.9f);
        ts_actor* actor = ModelActor("panel", panel);
        SelectionSet* vertices = Own(AllocSelectionSet(kSelectVertices, 4));
        for (uint16_t v : {0, 3}) {
            SelectionItem item{};
            item.index = v;
            item.model = panel;
            item.actor = actor;
            AddToSelectionSet(vertices, &item);
        }
        vertices->model = nullptr; // the render records the model it draws
        Clear();
        RenderScene(world, camera, screen, depth, 0, nullptr, vertices, 0);
        EXPECT_EQ(vertices->model, panel);
        const std::vector<ScreenLabel*> labels = Labels();
        ASSERT_EQ(labels.size(), 2u);
        for (size_t i = 0; i < 2; i++) {
            const ts_vector3& p = panel->vertices[vertices->indices[i]].p;
            // The expected place is the fixture's projection of the vertex, with z shifted by the
            // camera's 20.
            const ts_vector2 want = Project(type, p.v[0], p.v[1], p.v[2] - 20);
            EXPECT_EQ(labels[i]->type, kLabelMarker);
            EXPECT_NEAR(labels[i]->x, want.v[0], 1e-3);
            EXPECT_NEAR(labels[i]->y, want.v[1], 1e-3);
            // Every pixel of the marker diamond must carry the marker colour.
            for (auto [x, y] : Diamond(labels[i]->x, labels[i]->y, kOx, kOy))
                EXPECT_EQ(Pixel(screen, x, y), kMarkerColour) << x << ", " << y;
        }
        TsActorRemove(camera);
        TsActorFree(camera);
        TsActorRemove(actor);
        TsActorFree(actor);
    }
}

TEST_F(SceneRenderTest, NameLabelsSitAtTheTopRightOfTheDrawnModel)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    ts_model* panel = Panel(-6, -1, -3.5f, 2.5f);
    ts_actor* actor = ModelActor("crate", panel);
    Clear();
    RenderScene(world, camera, screen, depth, 0, nullptr, nullptr, 0);
    const std::vector<int> drawn = Drawn(screen);
    ASSERT_NE(drawn[0], -1);
    // An actor that is neither selected nor flagged gets no name label.
    EXPECT_TRUE(Labels().empty());

    SelectionSet* objects = Own(AllocSelectionSet(kSelectActors, 1));
    SelectionItem item{};
    item.value = actor;
    AddToSelectionSet(objects, &item);
    Clear();
    RenderScene(world, camera, screen, depth, 0, objects, nullptr, 0);
    const std::vector<ScreenLabel*> labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    const ScreenLabel* label = labels[0];
    EXPECT_EQ(label->type, kLabelTextBox | kLabelPickable);
    EXPECT_EQ(label->actor, actor);
    EXPECT_STREQ(label->text, "crate");
    // The label's position is the drawn corner given relative to the screen origin, while boxX and
    // boxY keep it in buffer pixels.
    EXPECT_EQ(label->x, float(drawn[2] - kOx));
    EXPECT_EQ(label->y, float(drawn[1] - kOy));
    // The anchor is the projection of the panel's first vertex, (-6, -1) at the panel's depth.
    const ts_vector2 first = Project(TS_CAMERA_PERSPECTIVE, -6, -1, -20);
    EXPECT_NEAR(label->anchor[0], first.v[0], 1e-3);
    EXPECT_NEAR(label->anchor[1], first.v[1], 1e-3);
    // The box: at the label's place in buffer pixels, outlined in the label colour, with a line
    // from its lower-left corner to the first vertex.
    EXPECT_EQ(label->boxX, drawn[2]);
    EXPECT_EQ(label->boxY, drawn[1]);
    const int textWidth = TsPixelmapTextWidth(screen, nullptr, "crate");
    // The box is five pixels wider than the text and 13 pixels high, and its outline is one pixel
    // further out on the right and bottom.
    EXPECT_EQ(label->boxWidth, textWidth + 5);
    EXPECT_EQ(label->boxHeight, 13);
    EXPECT_EQ(Pixel(screen, label->boxX, label->boxY + 1), kLabelColour);
    EXPECT_EQ(Pixel(screen, label->boxX + textWidth + 6, label->boxY + 13), kLabelColour);
    EXPECT_EQ(Pixel(screen, label->boxX + 2, label->boxY + 6), 0u) << "filled with 0";
    EXPECT_EQ(Pixel(screen, int(std::trunc(first.v[0])), int(std::trunc(first.v[1]))), kLabelColour)
        << "the leader line ends at the anchor";
}

// Actor a is labelled because it is selected; b and c because their control record asks for it; d
// for neither reason.
TEST_F(SceneRenderTest, LabelTextsAreDisplayNamesAndAreCut)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    std::string internal;
    // The internal identifier is built so that its display name is "Start", which is what the
    // label must show.
    MakeInternalIdentifier(internal, 0x60304, -1, "Start");
    const std::string longName(200, 'n');
    ActorControlRecord asks{};
    asks.flags = kActorShowNameLabel;
    ts_actor* a = ModelActor(internal.c_str(), Panel(-6, -1, -5, 0));
    ts_actor* b = ModelActor(longName.c_str(), Panel(-2, -1, -1, 0));
    b->type_data = &asks;
    ts_actor* c = ModelActor(nullptr, Panel(2, -1, 3, 0));
    c->type_data = &asks;
    ts_actor* d = ModelActor("quiet", Panel(5, -1, 6, 0));
    SelectionSet* objects = Own(AllocSelectionSet(kSelectActors, 1));
    SelectionItem item{};
    item.value = a;
    AddToSelectionSet(objects, &item);
    RenderScene(world, camera, screen, depth, 0, objects, nullptr, 0);
    std::vector<std::string> texts;
    std::vector<ts_actor*> actors;
    for (const ScreenLabel* l : Labels()) {
        texts.push_back(l->text);
        actors.push_back(l->actor);
    }
    // Only a, b and c produce labels, in whatever order the render meets them.
    EXPECT_EQ(actors.size(), 3u);
    for (size_t i = 0; i < actors.size(); i++) {
        SCOPED_TRACE(i);
        if (actors[i] == a) {
            EXPECT_EQ(texts[i], "Start");
        } else if (actors[i] == b) {
            // A 200-character name is cut to 127 characters in the label.
            EXPECT_EQ(texts[i], std::string(127, 'n'));
        } else {
            EXPECT_EQ(actors[i], c);
            // An actor with no name still gets a label, with empty text.
            EXPECT_EQ(texts[i], "");
        }
        EXPECT_NE(actors[i], d);
    }
}

TEST_F(SceneRenderTest, MarkersAndLeaderLinesLandOnTheirPointsInAPartOfTheBuffer)
{
    // The right half of the screen as a viewport of its own, its origin at its centre.
    ts_pixelmap* half = Own(TsPixelmapAllocateSub(screen, 0, -kOy, kOx, kHeight));
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->base_x, kOx);
    half->origin_x = kOx / 2;
    half->origin_y = kOy;
    // The depth buffer gets the same part and origin so that depth and colour pixels line up.
    ts_pixelmap* halfDepth = Own(TsPixelmapAllocateSub(depth, 0, -kOy, kOx, kHeight));
    halfDepth->origin_x = half->origin_x;
    halfDepth->origin_y = half->origin_y;

    ts_actor* camera = Camera(TS_CAMERA_PARALLEL_PLAIN, 0, 0, 20);
    ts_model* panel = Panel(-3.3f, -2.2f, 1.4f, 3.1f);
    ts_actor* actor = ModelActor("part", panel);
    SelectionSet* vertices = Own(AllocSelectionSet(kSelectVertices, 1));
    SelectionItem v{};
    v.index = 2;
    v.model = panel;
    v.actor = actor;
    AddToSelectionSet(vertices, &v);
    SelectionSet* objects = Own(AllocSelectionSet(kSelectActors, 1));
    SelectionItem o{};
    o.value = actor;
    AddToSelectionSet(objects, &o);
    Clear();
    RenderScene(world, camera, half, halfDepth, 0, objects, vertices, 0);
    const std::vector<ScreenLabel*> labels = Labels();
    ASSERT_EQ(labels.size(), 2u);
    // Expected positions in the viewport: a 160 x 240 view, centre (80.5, 120.5).
    const double sx = 80 * (-3.3 / 10) + 80.5, sy = -120 * (3.1 / 10) + 120.5;
    EXPECT_NEAR(labels[0]->x, sx, 1e-3);
    EXPECT_NEAR(labels[0]->y, sy, 1e-3);
    for (auto [x, y] : Diamond(labels[0]->x, labels[0]->y, half->origin_x, half->origin_y))
        EXPECT_EQ(Pixel(half, x, y), kMarkerColour) << x << ", " << y;
    // The leader line ends at the panel's (-3.3, -2.2) corner, projected in the same way as the
    // marker.
    const double ax = 80 * (-3.3 / 10) + 80.5, ay = -120 * (-2.2 / 10) + 120.5;
    EXPECT_EQ(Pixel(half, int(ax), int(ay)), kLabelColour) << "the leader line's end";
    EXPECT_EQ(Pixel(screen, 0, 0), 0u) << "nothing drawn in the left half";
}

TEST_F(SceneRenderTest, OtherRendersGatherNoLabels)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    ts_model* panel = Panel(-2, -2, 2, 2);
    ActorControlRecord asks{};
    asks.flags = kActorShowNameLabel;
    ts_actor* actor = ModelActor("asks", panel);
    actor->type_data = &asks;
    RenderScene(world, camera, screen, depth, 0, nullptr, nullptr, 0);
    ASSERT_EQ(Labels().size(), 1u);
    // A plain z-buffer render and a model preview run after the scene render, and they must leave
    // its labels in place.
    TsZbSceneRender(world, camera, screen, depth);
    ts_pixelmap* preview = RenderModelPreview(panel, TS_PMT_RGB_565, 32, 32, 0);
    EXPECT_NE(preview, nullptr);
    TsPixelmapFree(preview);
    ASSERT_EQ(Labels().size(), 1u) << "the scene render's labels stay for picking";
    EXPECT_EQ(Labels()[0]->actor, actor);
}

namespace {

// Draws the box actor's bounds box from inside a render hook. The actor itself has no render style
// of its own, so the hook is its only drawing.
struct BoxHook
{
    inline static ts_actor* box = nullptr;
    static void Draw(ts_pixelmap*, ts_pixelmap*, ts_actor*, ts_actor*)
    {
        RenderBoundsBox(box, box->model, nullptr, TS_RSTYLE_FACES, TS_TOKEN_PARTIAL, 0);
    }
};

} // namespace

TEST_F(SceneRenderTest, ABoundsBoxIsPlacedOverItsParentsModel)
{
    ts_actor* camera = Camera(TS_CAMERA_PERSPECTIVE, 0, 0, 20);
    ts_model* body = Panel(1, -3, 5, 2, -1);
    TsModelUpdate(body, TS_MODU_ALL);
    // Bounds x 1..5, y -3..2, z -2..-1 give size 4 x 5 x 1 and centre (3, -0.5, -1.5). The box
    // transform should be this scale followed by this translation.
    body->bounds.min.v[2] = -2; // a box 4 x 5 x 1 about (3, -0.5, -1.5)
    ts_actor* parent = ModelActor("body", body);
    // The parent is not drawn, so only its model's bounds matter to the box.
    parent->render_style = TS_RSTYLE_NONE;
    BoxHook::box = Actor("box", parent);
    BoxHook::box->model = Own(CreateStockModel(kStockCuboid, nullptr, nullptr, nullptr));
    TsModelAdd(BoxHook::box->model);
    BoxHook::box->render_style = TS_RSTYLE_NONE; // drawn only by the hook
    AddRenderHook(BoxHook::Draw);
    Clear();
    RenderScene(world, camera, screen, depth, 0, nullptr, nullptr, 0);
    ts_matrix34 want;
    TsMatrix34Scale(&want, 4, 5, 1);
    TsMatrix34PostTranslate(&want, 3, -0.5f, -1.5f);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_FLOAT_EQ(BoxHook::box->t.t.mat.m[r][c], want.m[r][c]);
    EXPECT_TRUE(Warnings().empty());

    ts_actor* orphan = Actor("orphan");
    orphan->t.t.mat.m[3][0] = 7;
    // Without a parent model the call leaves the actor's matrix as it was.
    RenderBoundsBox(orphan, nullptr, nullptr, TS_RSTYLE_FACES, TS_TOKEN_PARTIAL, 0);
    EXPECT_EQ(orphan->t.t.mat.m[3][0], 7.0f) << "no parent model: nothing";
}
