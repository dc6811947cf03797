// ViewMouse: what the 3D view's left button does, over a document and a render engine on the
// headless device, without the window. What each event does in each mode; which actor a press
// drags, the selection it makes for the drag and takes back, and the locks that stop it; the grab
// of each tool; the marks and undo records of each move; a drag of the whole scene, which carries
// every object and leaves the root; the two pens. The window tests drive the
// same operations through the real widget (tests/app/shell/3DViewMouse_test.cpp).
#include "SceneOperationsFixture.h"

#include "app/document/MaterialObject.h"
#include "app/glue/ActorControlRecord.h"
#include "app/glue/SceneRender.h"
#include "app/render/ArcballState.h"
#include "app/render/DragState.h"
#include "app/render/ViewDrag.h"
#include "app/render/ViewInput.h"
#include "app/tools/UndoList.h"
#include "app/tools/UndoSteps.h"
#include "app/tools/ViewMouse.h"
#include "support/ReusedAddress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace scene_operations_test;

namespace {

// The device's size (the fixture's), four viewports of layout 1: Right, Top, Front, 3D.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Point
{
    int x, y;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
};

class ViewMouseTest : public SceneOperationsTest
{
protected:
    void SetUp() override
    {
        SceneOperationsTest::SetUp();
        TheDragState() = DragState{};
    }

    void TearDown() override
    {
        TheDragState() = DragState{};
        SceneOperationsTest::TearDown();
    }

    // The window point of the centre of a viewport, and of a point of the Front view (screen
    // right is +X, up is +Y).
    static Point Centre(uint32_t bit)
    {
        const int w = kWidth / 2, h = kHeight / 2;
        return {(bit == kViewport2 || bit == kViewport8) ? w + w / 2 : w / 2,
                (bit == kViewport4 || bit == kViewport8) ? h + h / 2 : h / 2};
    }
    Point OnFront(float x, float y) const
    {
        return Centre(kViewport4) + Point{int(std::lround(x / UnitsPerPixelX())),
                                          int(std::lround(-y / UnitsPerPixelY()))};
    }
    // The Front view's world units per pixel across and up: its camera spans twice its width
    // and height over the viewport's 160 by 120 pixels, so a pixel is not square.
    float UnitsPerPixelX() const { return 2 * FrontCamera()->width / float(kWidth / 2); }
    float UnitsPerPixelY() const { return 2 * FrontCamera()->height / float(kHeight / 2); }
    const ts_camera* FrontCamera() const
    {
        return static_cast<const ts_camera*>(engine->GetCameraOfKind(kViewFront)->type_data);
    }

    // The camera and buffer of the active viewport.
    ts_actor* Camera(uint32_t* kind = nullptr) const
    {
        return engine->GetViewportCamera(engine->GetActiveViewport(), kind);
    }
    ts_pixelmap* Buffer() const { return engine->GetViewportBuffer(engine->GetActiveViewport()); }

    // The mouse at p, as the view tracks it before it hands an event on.
    void Track(Point p)
    {
        engine->SetActiveViewportAt(p.x, p.y);
        uint32_t kind = kViewNone;
        ts_actor* camera = Camera(&kind);
        TrackMouse(*engine, engine->GetWorld(), camera, kind, Buffer(), p.x, p.y);
    }

    // A press of an object drag at p as the view makes it: the mouse tracked, the viewport under
    // it drawn (its labels), then the drag begun.
    ObjectDragStart Press(Point p, uint32_t mouseFlags = kMouseLeft)
    {
        ForgetLastDrag(drag);
        Track(p);
        last = p;
        engine->RenderViews(engine->GetActiveViewport());
        return BeginObjectDrag(Document(), *engine, RenderEngine::GetStateFlags(), mouseFlags,
                               Camera(), Buffer(), drag, arcball);
    }

    DragMove Move(Point p)
    {
        Track(p);
        const DragMove moved =
            DragObjectMove(Document(), *engine, RenderEngine::GetStateFlags(), Camera(), Buffer(),
                           p.x, p.y, p.x - last.x, p.y - last.y, drag, arcball);
        last = p;
        return moved;
    }

    // The document the operations are given: none once a test takes it away.
    CTrellikDoc* Document() const { return withDocument ? doc.get() : nullptr; }

    bool ReleaseDrag()
    {
        return EndObjectDrag(*engine, RenderEngine::GetStateFlags(), drag, arcball);
    }

    // The objects (none: nothing) become the object selection.
    void SelectOnly(const std::vector<CWorldObject*>& objects)
    {
        if (objects.empty())
            engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
        else
            SelectObjects(objects);
    }

    // An editor actor of the internal type under the world, made the object selection.
    ts_actor* SelectedMarker(uint32_t type)
    {
        std::string id;
        MakeInternalIdentifier(id, type, 0, "marker");
        ts_actor* marker = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        marker->identifier = TsResStrDup(marker, id.c_str());
        marker->model = Box("marker", 0.05f, 0.05f, 0.05f);
        TsActorAdd(doc->GetWorldActor(), marker);
        engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
        SelectionSet* one = AllocSelectionSet(kSelectActors, 1);
        SelectionItem item = {};
        item.value = marker;
        AddToSelectionSet(one, &item);
        engine->EditSelection(kSelectionObjects | kSelectionAdd, one);
        FreeSelectionSet(one);
        return marker;
    }

    static ts_vector3 Position(const ts_actor* actor) { return PositionOf(actor); }

    static bool Same(const ts_matrix34& a, const ts_matrix34& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    static bool Near(const ts_matrix34& a, const ts_matrix34& b, float within = 1e-4f)
    {
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 3; k++)
                if (!(std::fabs(a.m[r][k] - b.m[r][k]) <= within))
                    return false;
        return true;
    }
    // The motion that took a placement from before to after: inverse(before) x after.
    static ts_matrix34 Motion(const ts_matrix34& before, const ts_matrix34& after)
    {
        ts_matrix34 inverse, motion;
        EXPECT_NE(TsMatrix34Inverse(&inverse, &before), 0.0f);
        TsMatrix34Mul(&motion, &inverse, &after);
        return motion;
    }

    bool withDocument = true;
    ViewMouseDrag drag;
    ArcballState arcball;
    Point last = {0, 0};
};

} // namespace

// [SECTION] What the button does

TEST_F(ViewMouseTest, EachEventDoesWhatTheModeAsks)
{
    constexpr uint32_t kObject = kStateObjectLevel;
    constexpr uint32_t kVertex = kStateVertexLevel;
    constexpr uint32_t kT = kStateTranslate;

    struct PressCase
    {
        const char* name;
        uint32_t state;
        uint32_t vertices;
        LeftPress action;
    };
    const PressCase kPresses[] = {
        {"a pick mode before the level", kStatePickMode | kObject | kT, 0, LeftPress::PickStart},
        {"a reserved pick mode", kStatePickModeB, 0, LeftPress::PickStart},
        {"object level, any tool", kObject | kStateScale, 0, LeftPress::ObjectDrag},
        {"object level, no tool", kObject, 0, LeftPress::ObjectDrag},
        {"vertex level, translating selected vertices", kVertex | kT, 2, LeftPress::VertexDrag},
        {"vertex level without vertices", kVertex | kT, 0, LeftPress::None},
        {"vertex level, another tool", kVertex | kStateRotate, 2, LeftPress::None},
        {"face level", kStateFaceLevel | kT, 2, LeftPress::None},
    };
    for (const PressCase& c : kPresses) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeftPressAction(c.state, c.vertices), c.action);
    }

    ts_actor* actor = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f))->GetActor();
    struct MoveCase
    {
        const char* name;
        uint32_t state;
        uint32_t flags;
        const ts_actor* dragActor;
        uint32_t vertices;
        LeftMove action;
    };
    const MoveCase kMoves[] = {
        {"a pick mode, button up or down", kStatePickMode | kObject, 0, actor, 0, LeftMove::Pick},
        {"an object dragged", kObject | kT, kMouseLeft, actor, 0, LeftMove::ObjectDrag},
        {"no drag actor", kObject | kT, kMouseLeft, nullptr, 0, LeftMove::None},
        {"the button up", kObject | kT, 0, actor, 0, LeftMove::None},
        {"vertices translated", kVertex | kT, kMouseLeft, nullptr, 3, LeftMove::VertexDrag},
        {"vertices, no drag actor at object level too", kObject | kVertex | kT, kMouseLeft, nullptr,
         3, LeftMove::VertexDrag},
        {"vertices scaled", kVertex | kStateScale, kMouseLeft, nullptr, 3, LeftMove::None},
        {"no vertex selected", kVertex | kT, kMouseLeft, nullptr, 0, LeftMove::None},
    };
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeftMoveAction(c.state, c.flags, c.dragActor, c.vertices), c.action);
    }

    struct ReleaseCase
    {
        const char* name;
        uint32_t state;
        LeftRelease action;
    };
    const ReleaseCase kReleases[] = {
        {"object level", kObject | kT, LeftRelease::EndObjectDrag},
        {"object level before the material pen", kObject | kStateMaterialPen,
         LeftRelease::EndObjectDrag},
        {"vertex level", kVertex | kStateMaterialPen, LeftRelease::Redraw},
        {"face level", kStateFaceLevel, LeftRelease::Redraw},
        {"the material pen's bit alone", kStateMaterialPen, LeftRelease::MaterialPen},
        {"nothing", 0, LeftRelease::Redraw},
        {"the road-map pen before the material pen",
         kStatePickMode | kStateRoadMapPen | kStateMaterialPen, LeftRelease::RoadMapPen},
        {"the material pen before the pick", kStatePickMode | kStateMaterialPen | kStateFaceLevel,
         LeftRelease::MaterialPen},
        {"a pick", kStatePickMode | kStateFaceLevel, LeftRelease::Pick},
        {"a reserved pick mode", kStatePickModeB | kStateFaceLevel, LeftRelease::Redraw},
        {"the road-map pen's bit without a pick mode", kStateRoadMapPen, LeftRelease::Redraw},
    };
    for (const ReleaseCase& c : kReleases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeftReleaseAction(c.state), c.action);
    }
}

// [SECTION] Which actor a press drags

TEST_F(ViewMouseTest, WithNothingSelectedThePressDragsTheOneObjectAndTheReleaseDeselectsIt)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    doc->SetModifiedFlag(0);
    const ObjectDragStart start = Press(OnFront(0.6f, 0.4f));
    EXPECT_EQ(start.choice, DragChoice::Scene);
    EXPECT_EQ(start.actor, object->GetActor());
    EXPECT_EQ(TheDragState().dragActor, object->GetActor());
    EXPECT_TRUE(drag.temporarySelection);
    EXPECT_EQ(Count(kSelectionObjects), 1u);
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionObjects), kSelectionHighlightOn);
    EXPECT_FALSE(doc->IsModified()) << "a press changes nothing that is saved";

    EXPECT_TRUE(ReleaseDrag());
    EXPECT_FALSE(drag.temporarySelection);
    EXPECT_EQ(Count(kSelectionObjects), 0u);
    // The actor stays the drag actor until the next press.
    EXPECT_EQ(TheDragState().dragActor, object->GetActor());

    // Several objects: the scene's root.
    AddObject("other", Box("other", 0.2f, 0.2f, 0.2f), nullptr, 0.5f);
    EXPECT_EQ(Press(Centre(kViewport4)).actor, doc->GetRootWorldObject()->GetActor());
    EXPECT_TRUE(ReleaseDrag());
    EXPECT_EQ(Count(kSelectionObjects), 0u);
}

TEST_F(ViewMouseTest, TheSelectedObjectIsDraggedAndStaysSelected)
{
    CWorldObject* a = AddObject("a", Box("a", 0.2f, 0.2f, 0.2f), nullptr, -0.5f);
    AddObject("b", Box("b", 0.2f, 0.2f, 0.2f), nullptr, 0.5f);
    Select(a);
    const ObjectDragStart start = Press(Centre(kViewport4));
    EXPECT_EQ(start.choice, DragChoice::Selected);
    EXPECT_EQ(start.actor, a->GetActor());
    EXPECT_FALSE(drag.temporarySelection);
    EXPECT_FALSE(ReleaseDrag());
    EXPECT_EQ(Count(kSelectionObjects), 1u);
}

TEST_F(ViewMouseTest, EachToolDragsTheEditorActorsItsMaskAllows)
{
    // An editor actor whose type forbids rotation (0x40) but not translation or scaling.
    ts_actor* marker = SelectedMarker(0x40 | 0x1);

    EXPECT_EQ(DraggableActor(*engine, 0x80), marker);
    EXPECT_EQ(DraggableActor(*engine, 0x100), marker);
    EXPECT_EQ(DraggableActor(*engine, 0x40), nullptr);

    // Two selected objects: none of them.
    CWorldObject* a = AddObject("a", Box("a", 0.2f, 0.2f, 0.2f));
    CWorldObject* b = AddObject("b", Box("b", 0.2f, 0.2f, 0.2f));
    SelectObjects({a, b});
    EXPECT_EQ(DraggableActor(*engine, 0x80), nullptr);
    Select(a);
    EXPECT_EQ(DraggableActor(*engine, 0x80), a->GetActor());
}

TEST_F(ViewMouseTest, NoPressDragsALockedObject)
{
    // A group holding a locked box, and a free box beside it.
    CWorldObject* group = AddObject("group", Box("group", 0.1f, 0.1f, 0.1f), nullptr, -0.5f);
    CWorldObject* locked = AddObject("held", Box("held", 0.1f, 0.1f, 0.1f), group, 0, 0.3f);
    locked->SetLocked(1, 0);
    CWorldObject* free = AddObject("free", Box("free", 0.1f, 0.1f, 0.1f), nullptr, 0.5f);
    // The locked box stands at (-0.5, 0.3) in the world.
    const Point onHeld = OnFront(-0.5f, 0.3f);
    const Point onFree = OnFront(0.5f, 0);

    struct Case
    {
        const char* name;
        std::vector<CWorldObject*> selected;
        Point at;
        uint32_t flags;
        uint32_t selectedAfter; // the Ctrl pick leaves the locked box selected
    };
    const Case kCases[] = {
        {"nothing selected: the root holds the locked box", {}, onFree, kMouseLeft, 0},
        {"the group holding it selected", {group}, onFree, kMouseLeft, 1},
        {"the locked box itself selected", {locked}, onHeld, kMouseLeft, 1},
        {"the locked box picked with Ctrl", {}, onHeld, kMouseLeft | kMouseControl, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SelectOnly(c.selected);
        const ObjectDragStart start = Press(c.at, c.flags);
        EXPECT_EQ(start.choice, DragChoice::None);
        EXPECT_EQ(start.actor, nullptr);
        EXPECT_EQ(TheDragState().dragActor, nullptr);
        EXPECT_FALSE(drag.temporarySelection);
        EXPECT_EQ(Count(kSelectionObjects), c.selectedAfter);
    }

    // The free box is dragged when it is the one selected.
    Select(free);
    EXPECT_EQ(Press(onFree).actor, free->GetActor());
}

TEST_F(ViewMouseTest, CtrlPicksTheObjectUnderThePoint)
{
    CWorldObject* a = AddObject("a", Box("a", 0.1f, 0.1f, 0.1f), nullptr, -0.4f);
    AddObject("b", Box("b", 0.1f, 0.1f, 0.1f), nullptr, 0.4f);
    const ObjectDragStart start = Press(OnFront(-0.4f, 0), kMouseLeft | kMouseControl);
    EXPECT_EQ(start.choice, DragChoice::Picked);
    EXPECT_EQ(start.actor, a->GetActor());
    EXPECT_TRUE(drag.temporarySelection);
    EXPECT_TRUE(ReleaseDrag());
    EXPECT_EQ(Count(kSelectionObjects), 0u);

    // Without Ctrl the same press drags the scene's root.
    EXPECT_EQ(Press(OnFront(-0.4f, 0)).choice, DragChoice::Scene);
}

TEST_F(ViewMouseTest, ALabelUnderThePointNamesTheActorToDrag)
{
    // Two selected objects (no one selected object for the tool) carry their labels; an actor
    // that asks for a label of its own is not selected.
    CWorldObject* a = AddObject("a", Box("a", 0.1f, 0.1f, 0.1f), nullptr, -0.5f);
    CWorldObject* b = AddObject("b", Box("b", 0.1f, 0.1f, 0.1f), nullptr, 0.5f);
    CWorldObject* c = AddObject("c", Box("c", 0.1f, 0.1f, 0.1f), nullptr, 0, -0.5f);
    ActorControlRecord asks{};
    asks.flags = kActorShowNameLabel;
    c->GetActor()->type_data = &asks;
    SelectObjects({a, b});
    Track(Centre(kViewport4));
    engine->RenderViews(kViewport4);
    // The window point of the middle of each actor's label in the Front viewport.
    auto labelOf = [&](const ts_actor* actor) {
        for (ScreenLabel* l = GetOldestScreenLabel(); l != nullptr; l = l->newer)
            if (l->actor == actor)
                return Point{l->boxX + l->boxWidth / 2, kHeight / 2 + l->boxY + l->boxHeight / 2};
        ADD_FAILURE() << "no label of " << actor->identifier;
        return Point{0, 0};
    };
    const Point onB = labelOf(b->GetActor());
    const Point onC = labelOf(c->GetActor());

    ObjectDragStart start = Press(onB);
    EXPECT_EQ(start.choice, DragChoice::Label);
    EXPECT_EQ(start.actor, b->GetActor());
    EXPECT_FALSE(drag.temporarySelection) << "it was selected already";
    EXPECT_FALSE(ReleaseDrag());
    EXPECT_EQ(Count(kSelectionObjects), 2u);

    start = Press(onC);
    EXPECT_EQ(start.choice, DragChoice::Label);
    EXPECT_EQ(start.actor, c->GetActor());
    EXPECT_TRUE(drag.temporarySelection);
    EXPECT_EQ(Count(kSelectionObjects), 3u);
    EXPECT_TRUE(ReleaseDrag());
    EXPECT_EQ(Count(kSelectionObjects), 2u);
    c->GetActor()->type_data = nullptr;
}

// [SECTION] The grab of each tool

TEST_F(ViewMouseTest, ARotationPressWorksOnObjectsAndTakesHoldOfTheBall)
{
    CWorldObject* object =
        AddObject("box", Box("box", 0.2f, 0.2f, 0.2f), nullptr, 0.3f, 0.4f, 0.5f);
    ts_actor* actor = object->GetActor();
    const uint32_t state = kStateObjectLevel | kStateFaceLevel | kStateVertexLevel | kStateRotate |
                           kStateRotateFirst | kStateAxisX;
    RenderEngine::SetStateFlags(state);
    // The 3D view: the ball starts where the actor stands.
    ASSERT_EQ(Press(Centre(kViewport8)).actor, actor);
    EXPECT_EQ(RenderEngine::GetStateFlags(),
              kStateObjectLevel | kStateRotate | kStateRotateFirst | kStateAxisX);
    EXPECT_TRUE(Same(arcball.baseMatrix, PlacementOf(actor)));
    EXPECT_EQ(arcball.dragStarting, 1);
    EXPECT_FLOAT_EQ(drag.arcballPosition.v[0], 0.3f);
    EXPECT_FLOAT_EQ(drag.arcballPosition.v[2], 0.5f);
    // The first move sets where the ball is held; the next turns the actor in place.
    Move(Centre(kViewport8) + Point{5, 0});
    EXPECT_TRUE(Move(Centre(kViewport8) + Point{20, 0}).redraw);
    EXPECT_LT(PlacementOf(actor).m[0][0], 0.999f);
    EXPECT_NEAR(Position(actor).v[0], 0.3f, 1e-4f);
    EXPECT_NEAR(Position(actor).v[2], 0.5f, 1e-4f);
    EXPECT_EQ(CountUndoRecords(), 0) << "the trackball of a perspective view is not recorded";
    ReleaseDrag();
    EXPECT_TRUE(Same(arcball.baseMatrix, arcball.resultMatrix)) << "the ball's drag ended";

    // A parallel view: the grab point under the mouse at the actor's depth, and the placement.
    RenderEngine::SetStateFlags(state);
    ASSERT_EQ(Press(OnFront(0.5f, 0.6f)).actor, actor);
    EXPECT_TRUE(Same(drag.startMatrix, PlacementOf(actor)));
    EXPECT_NEAR(drag.rotateGrabPoint.v[0], 0.5f, UnitsPerPixelX());
    EXPECT_NEAR(drag.rotateGrabPoint.v[1], 0.6f, UnitsPerPixelY());
    EXPECT_NEAR(drag.rotateGrabPoint.v[2], 0.5f, 1e-4f);
}

TEST_F(ViewMouseTest, ATranslationPressKeepsTheActorsOffsetFromTheMouse)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f), nullptr, 0.3f, 0.2f);
    RenderEngine::SetStateFlags(kStateObjectLevel | kStateTranslate);
    ASSERT_EQ(Press(Centre(kViewport4)).actor, object->GetActor());
    EXPECT_NEAR(drag.grabOffset.v[0], 0.3f, UnitsPerPixelX());
    EXPECT_NEAR(drag.grabOffset.v[1], 0.2f, UnitsPerPixelY());
    EXPECT_NEAR(drag.grabOffset.v[2], 0, 1e-5f);
}

// [SECTION] Moves

TEST_F(ViewMouseTest, AMoveMarksTheObjectItDragsAndRecordsItsTool)
{
    struct Case
    {
        const char* name;
        uint32_t tool;
        bool redraw;
        const char* undo; // the record the drag leaves, or none
    };
    const Case kCases[] = {
        {"translation", kStateTranslate, true, "Translation of 'a'"},
        {"scaling", kStateScale, true, nullptr},
        {"the rolling ball", kStateRotate | kStateRotateSecond, true, "Rotation of 'a'"},
        // The turn is locked, but the drag is counted as an edit all the same.
        {"the rolling ball with two axes", kStateRotate | kStateAxisX | kStateAxisY, false,
         nullptr},
        {"the trackball of a parallel view", kStateRotate | kStateRotateFirst, true,
         "Rotation of 'a'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CWorldObject* a = AddObject("a", Box("a", 0.2f, 0.2f, 0.2f), nullptr, -0.5f);
        CWorldObject* b = AddObject("b", Box("b", 0.2f, 0.2f, 0.2f), nullptr, 0.5f);
        Select(a);
        doc->SetModifiedFlag(0);
        RenderEngine::SetStateFlags(kStateObjectLevel | c.tool);
        const Point p = OnFront(-0.6f, -0.1f);
        ASSERT_EQ(Press(p).actor, a->GetActor());
        const ts_matrix34 before = PlacementOf(a->GetActor());
        DragMove moved = Move(p + Point{6, -4});
        moved = Move(p + Point{12, -9});
        EXPECT_TRUE(moved.drawFast);
        EXPECT_EQ(moved.redraw, c.redraw);
        EXPECT_EQ(Same(before, PlacementOf(a->GetActor())), !c.redraw);
        EXPECT_TRUE(doc->IsObjectChanged(a));
        EXPECT_FALSE(doc->IsObjectChanged(b)) << "only the object the drag moves";
        EXPECT_EQ(CountUndoRecords(), c.undo != nullptr ? 1 : 0)
            << "the moves of one drag make one record";
        if (c.undo != nullptr) {
            std::string described;
            ForEachUndoRecord(
                [](UndoRecord* record, void* out) {
                    *static_cast<std::string*>(out) = DescribeUndoRecord(record);
                    return 1;
                },
                &described);
            EXPECT_EQ(described, c.undo);
        }
        ReleaseDrag();
        ASSERT_EQ(doc->DeleteWorldObject(a), 1);
        ASSERT_EQ(doc->DeleteWorldObject(b), 1);
        ClearUndoStack();
    }
}

TEST_F(ViewMouseTest, AMoveWithoutAToolOrOfAnEditorActorMarksNothing)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    doc->SetModifiedFlag(0);
    RenderEngine::SetStateFlags(kStateObjectLevel);
    ASSERT_EQ(Press(Centre(kViewport4)).actor, object->GetActor());
    const DragMove moved = Move(Centre(kViewport4) + Point{10, 0});
    EXPECT_FALSE(moved.drawFast);
    EXPECT_FALSE(moved.redraw);
    EXPECT_FALSE(doc->IsModified());
    ReleaseDrag();

    // An editor marker is dragged, but the document does not save it.
    ts_actor* marker = SelectedMarker(0x1);
    RenderEngine::SetStateFlags(kStateObjectLevel | kStateTranslate);
    ASSERT_EQ(Press(Centre(kViewport4)).actor, marker);
    EXPECT_TRUE(Move(Centre(kViewport4) + Point{10, 0}).redraw);
    EXPECT_GT(Position(marker).v[0], 0.1f);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ViewMouseTest, ADraggedObjectThatWentIsForgotten)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    ASSERT_EQ(Press(Centre(kViewport4)).actor, object->GetActor());
    ASSERT_EQ(doc->DeleteWorldObject(object), 1);
    // The 3D view forgets the actor on the removal's hint.
    ClearDragActor();
    const DragMove moved = Move(Centre(kViewport4) + Point{10, 0});
    EXPECT_FALSE(moved.drawFast);
    // Nothing is taken out of the selection; the flag stays until the next press.
    EXPECT_FALSE(ReleaseDrag());
    EXPECT_TRUE(drag.temporarySelection);
    ForgetLastDrag(drag);
    EXPECT_FALSE(drag.temporarySelection);
    EXPECT_EQ(CountUndoRecords(), 0);
}

TEST_F(ViewMouseTest, WithoutADocumentTheDragsMarkNothing)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    SelectItems(kSelectionVertices, object->GetActor(), {1});
    doc->SetModifiedFlag(0);
    withDocument = false;
    RenderEngine::SetStateFlags(kStateObjectLevel | kStateTranslate);
    const Point p = Centre(kViewport4);

    // Nothing selected: the press would drag the document's scene, and there is none.
    const ObjectDragStart start = Press(p);
    EXPECT_EQ(start.choice, DragChoice::None);
    EXPECT_EQ(TheDragState().dragActor, nullptr);
    EXPECT_EQ(Count(kSelectionObjects), 0u);

    // The selected object is dragged and its step recorded, with no document to mark.
    Select(object);
    ASSERT_EQ(Press(p).actor, object->GetActor());
    EXPECT_TRUE(Move(p + Point{10, 0}).redraw);
    EXPECT_EQ(CountUndoRecords(), 1);
    ReleaseDrag();

    RenderEngine::SetStateFlags(kStateVertexLevel | kStateTranslate);
    Track(p);
    ASSERT_TRUE(BeginVertexDrag(*engine, Camera(), Buffer(), p.x, p.y, drag));
    Track(p + Point{10, 0});
    EXPECT_TRUE(DragVerticesMove(nullptr, *engine, Camera(), Buffer(), drag).redraw);

    RoadMapPen pen;
    EXPECT_FALSE(MapRoadAt(nullptr, *engine, p.x, p.y, pen));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->IsObjectChanged(object));
}

TEST_F(ViewMouseTest, AVertexDragMovesTheVerticesAndMarksTheirModel)
{
    CWorldObject* a = AddObject("a", Box("a", 0.2f, 0.2f, 0.2f));
    CWorldObject* b = AddObject("b", Box("b", 0.2f, 0.2f, 0.2f), nullptr, 1);
    ts_model* model = a->GetActor()->model;
    SelectItems(kSelectionVertices, a->GetActor(), {1, 6});
    const ts_vector3 v1 = model->vertices[1].p, v0 = model->vertices[0].p;
    doc->SetModifiedFlag(0);
    RenderEngine::SetStateFlags(kStateVertexLevel | kStateTranslate);

    const Point p = Centre(kViewport4);
    Track(p);
    ASSERT_TRUE(BeginVertexDrag(*engine, Camera(), Buffer(), p.x, p.y, drag));
    EXPECT_FALSE(doc->IsModified());
    Track(p + Point{10, 0});
    const DragMove moved = DragVerticesMove(doc.get(), *engine, Camera(), Buffer(), drag);
    EXPECT_TRUE(moved.drawFast);
    EXPECT_TRUE(moved.redraw);
    EXPECT_NEAR(model->vertices[1].p.v[0] - v1.v[0], 10 * UnitsPerPixelX(), 1e-3f);
    EXPECT_EQ(std::memcmp(&model->vertices[0].p, &v0, sizeof v0), 0);
    EXPECT_TRUE(doc->IsObjectChanged(a));
    EXPECT_FALSE(doc->IsObjectChanged(b));
    EXPECT_EQ(CountUndoRecords(), 0) << "vertex drags are not recorded";

    // A vertex selection of no vertex takes no hold.
    engine->EditSelection(kSelectionVertices | kSelectionClear, nullptr);
    EXPECT_FALSE(BeginVertexDrag(*engine, Camera(), Buffer(), p.x, p.y, drag));
}

// [SECTION] Whole-scene drags

TEST_F(ViewMouseTest, AWholeSceneDragCarriesEveryObjectAndLeavesTheRoot)
{
    const float grown = 1.05f * 1.05f;
    struct Case
    {
        const char* name;
        uint32_t tool;
        const char* operation; // of the undo records
    };
    const Case kCases[] = {
        {"translation", kStateTranslate, "Translation"},
        {"scaling", kStateScale, "Scaling"},
        {"the rolling ball", kStateRotate | kStateRotateSecond, "Rotation"},
        {"the trackball of a parallel view", kStateRotate | kStateRotateFirst, "Rotation"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Two objects and a part of the first; nothing selected.
        CWorldObject* a = AddObject("a", Box("a", 0.2f, 0.2f, 0.2f), nullptr, -0.5f, 0.1f);
        CWorldObject* b = AddObject("b", Box("b", 0.2f, 0.2f, 0.2f), nullptr, 0.5f, -0.2f, 0.3f);
        CWorldObject* part = AddObject("part", Box("part", 0.1f, 0.1f, 0.1f), a, 0, 0.3f);
        ts_actor* root = doc->GetRootWorldObject()->GetActor();
        const ts_matrix34 rootBefore = PlacementOf(root);
        const ts_matrix34 aBefore = PlacementOf(a->GetActor());
        const ts_matrix34 bBefore = PlacementOf(b->GetActor());
        const ts_matrix34 partBefore = PlacementOf(part->GetActor());
        doc->SetModifiedFlag(0);
        RenderEngine::SetStateFlags(kStateObjectLevel | c.tool);

        const Point p = OnFront(0.3f, 0.4f);
        const ObjectDragStart start = Press(p);
        ASSERT_EQ(start.choice, DragChoice::Scene);
        ASSERT_EQ(start.actor, root);
        Move(p + Point{6, -4});
        const DragMove moved = Move(p + Point{12, -9});
        EXPECT_TRUE(moved.drawFast);
        EXPECT_TRUE(moved.redraw);
        EXPECT_TRUE(Same(PlacementOf(root), rootBefore)) << "the root stays where it was made";
        EXPECT_TRUE(Same(PlacementOf(part->GetActor()), partBefore)) << "it goes with a";
        EXPECT_TRUE(doc->IsObjectChanged(a));
        EXPECT_TRUE(doc->IsObjectChanged(b));

        // Both moved by one motion of the root's space (the root stands at the origin).
        const ts_matrix34 aAfter = PlacementOf(a->GetActor());
        const ts_matrix34 bAfter = PlacementOf(b->GetActor());
        const ts_matrix34 motion = Motion(aBefore, aAfter);
        EXPECT_TRUE(Near(Motion(bBefore, bAfter), motion));
        ts_matrix34 identity;
        TsMatrix34Identity(&identity);
        EXPECT_FALSE(Near(motion, identity));
        if ((c.tool & kStateTranslate) != 0) {
            ts_matrix34 expected = identity;
            expected.m[3][0] = 12 * UnitsPerPixelX();
            expected.m[3][1] = 9 * UnitsPerPixelY();
            EXPECT_TRUE(Near(motion, expected, std::max(UnitsPerPixelX(), UnitsPerPixelY())));
        } else if ((c.tool & kStateScale) != 0) {
            ts_matrix34 expected;
            TsMatrix34Scale(&expected, grown, grown, grown);
            EXPECT_TRUE(Near(motion, expected)) << "about the root's origin";
        } else {
            for (int k = 0; k < 3; k++) {
                EXPECT_NEAR(motion.m[3][k], 0, 1e-4f) << "about the root's origin";
                EXPECT_NEAR(std::hypot(motion.m[k][0], motion.m[k][1], motion.m[k][2]), 1, 1e-4f)
                    << "a turn";
            }
        }

        // One record of each object, taken back and done again as one step.
        const std::string op = c.operation;
        EXPECT_EQ(ListUndoSteps(), (std::vector<std::string>{op + " of 'b'", op + " of 'a'"}));
        doc->SetModifiedFlag(0);
        UndoStep(doc.get());
        EXPECT_TRUE(Near(PlacementOf(a->GetActor()), aBefore));
        EXPECT_TRUE(Near(PlacementOf(b->GetActor()), bBefore));
        EXPECT_TRUE(doc->IsObjectChanged(a));
        EXPECT_TRUE(doc->IsObjectChanged(b));
        RedoStep(doc.get());
        EXPECT_TRUE(Near(PlacementOf(a->GetActor()), aAfter));
        EXPECT_TRUE(Near(PlacementOf(b->GetActor()), bAfter));

        EXPECT_TRUE(ReleaseDrag());
        EXPECT_EQ(Count(kSelectionObjects), 0u);
        ASSERT_EQ(doc->DeleteWorldObject(a), 1);
        ASSERT_EQ(doc->DeleteWorldObject(b), 1);
        ClearUndoStack();
    }
}

TEST_F(ViewMouseTest, EachWholeSceneDragIsAStepAndTheDragStopsWhenTheObjectsChange)
{
    CWorldObject* a = AddObject("a", Box("a", 0.2f, 0.2f, 0.2f), nullptr, -0.5f);
    CWorldObject* b = AddObject("b", Box("b", 0.2f, 0.2f, 0.2f), nullptr, 0.5f);
    RenderEngine::SetStateFlags(kStateObjectLevel | kStateTranslate);
    const Point p = OnFront(0, 0.4f);
    auto dragBy = [&](Point by) {
        ASSERT_EQ(Press(p).choice, DragChoice::Scene);
        Move(p + by);
        ReleaseDrag();
    };
    dragBy({10, 0});
    const ts_matrix34 aFirst = PlacementOf(a->GetActor());
    dragBy({0, -10});
    EXPECT_FALSE(Near(PlacementOf(a->GetActor()), aFirst));
    UndoStep(doc.get());
    EXPECT_TRUE(Near(PlacementOf(a->GetActor()), aFirst)) << "the second drag alone";
    EXPECT_EQ(CountUndoRecords(), 2);

    // An object taken out while the button is held: the drag moves nothing more.
    ASSERT_EQ(Press(p).choice, DragChoice::Scene);
    ASSERT_EQ(doc->DetachWorldObject(b), 1);
    doc->SetModifiedFlag(0);
    const int records = CountUndoRecords();
    const DragMove moved = Move(p + Point{10, 10});
    EXPECT_FALSE(moved.redraw);
    EXPECT_TRUE(Same(PlacementOf(a->GetActor()), aFirst));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(CountUndoRecords(), records);
}

TEST_F(ViewMouseTest, AWholeSceneDragHoldsItsObjectsNotObjectsMadeWhereTheyWere)
{
    CWorldObject* a = AddObject("a", Box("a", 0.2f, 0.2f, 0.2f), nullptr, -0.5f);
    const auto boxActor = [&](const char* name) {
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        actor->identifier = TsResStrDup(actor, name);
        actor->model = Box(name, 0.2f, 0.2f, 0.2f);
        TsMatrix34Translate(&actor->t.t.mat, 0.5f, 0, 0);
        actor->t.type = TS_TRANSFORM_MATRIX34;
        return actor;
    };
    ReusedAddress<CWorldObject> place;
    CWorldObject* b = place.Make(boxActor("b"));
    ASSERT_EQ(doc->AddWorldObject(nullptr, b), 1);
    RenderEngine::SetStateFlags(kStateObjectLevel | kStateTranslate);
    const Point p = OnFront(0, 0.4f);
    const ts_matrix34 aBefore = PlacementOf(a->GetActor());
    ASSERT_EQ(Press(p).choice, DragChoice::Scene);

    // While the button is held, "b" goes and a new object takes its place in the list and its
    // very address: the drag moves nothing more.
    ASSERT_EQ(doc->DetachWorldObject(b), 1);
    place.End();
    CWorldObject* c = place.Make(boxActor("c"));
    ASSERT_EQ(doc->AddWorldObject(nullptr, c), 1);
    ASSERT_EQ(static_cast<void*>(c), place.Address());
    doc->SetModifiedFlag(0);
    const ts_matrix34 cBefore = PlacementOf(c->GetActor());
    const int records = CountUndoRecords();
    EXPECT_FALSE(Move(p + Point{10, 10}).redraw);
    EXPECT_TRUE(Same(PlacementOf(a->GetActor()), aBefore));
    EXPECT_TRUE(Same(PlacementOf(c->GetActor()), cBefore));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(CountUndoRecords(), records);
    ReleaseDrag();
}

// [SECTION] Pens

TEST_F(ViewMouseTest, TheRoadMapPenMapsThePairWithTheCurrentMaterialAndMarksItsModel)
{
    // The unit square stood up in the z = 0 plane, facing the Front view: its diagonal runs from
    // (0, 0) to (1, 1).
    CWorldObject* road = AddObject("road", scene_items::Square("road"));
    ts_matrix34& m = road->GetActor()->t.t.mat;
    TsMatrix34Identity(&m);
    m.m[1][1] = 0;
    m.m[1][2] = -1; // the square's Y (its normal) along -Z
    m.m[2][1] = 1;  // its Z up
    m.m[2][2] = 0;
    CWorldObject* other = AddObject("other", Box("other", 0.1f, 0.1f, 0.1f), nullptr, -1);
    doc->SetModifiedFlag(0);
    RoadMapPen pen;
    // Near the shared diagonal, on face 0.
    const Point p = OnFront(0.55f, 0.45f);

    EXPECT_FALSE(MapRoadAt(doc.get(), *engine, p.x, p.y, pen)) << "no current material";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(pen.model, nullptr);

    CMaterialObject* material = doc->CreateMaterial("tarmac", nullptr);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(doc->SelectMaterial(material), 1);
    doc->SetModifiedFlag(0);
    ASSERT_TRUE(MapRoadAt(doc.get(), *engine, p.x, p.y, pen));
    ts_model* model = road->GetActor()->model;
    EXPECT_EQ(model->faces[0].material, material->GetMaterial());
    EXPECT_EQ(model->faces[1].material, material->GetMaterial());
    EXPECT_EQ(pen.model, model);
    EXPECT_EQ(pen.rotation, 0);
    EXPECT_TRUE(doc->IsObjectChanged(road));
    EXPECT_FALSE(doc->IsObjectChanged(other));
    ASSERT_TRUE(MapRoadAt(doc.get(), *engine, p.x, p.y, pen));
    EXPECT_EQ(pen.rotation, 1);

    // Nothing under the point.
    const Point nothing = OnFront(-0.5f, 1.5f);
    EXPECT_FALSE(MapRoadAt(doc.get(), *engine, nothing.x, nothing.y, pen));
    EXPECT_EQ(pen.rotation, 1);

    // The pen knows its model by the object it mapped in. The model's address in the memory of
    // an object that has gone (its model freed, another made where it was) is a new pair, mapped
    // with the pen's turn and not turned on.
    CWorldObject* gone = AddObject("gone", Box("gone", 0.1f, 0.1f, 0.1f), nullptr, -1);
    pen.object = WorldObjectRef(gone);
    ASSERT_EQ(doc->DeleteWorldObject(gone), 1);
    ASSERT_EQ(pen.model, model);
    ASSERT_TRUE(MapRoadAt(doc.get(), *engine, p.x, p.y, pen));
    EXPECT_EQ(pen.rotation, 1);
    EXPECT_TRUE(pen.object.Is(road));
    ASSERT_TRUE(MapRoadAt(doc.get(), *engine, p.x, p.y, pen));
    EXPECT_EQ(pen.rotation, 2) << "the same pair of the same object's model turns on";
}

TEST_F(ViewMouseTest, TheMaterialPenMakesThePickedMaterialCurrent)
{
    CMaterialObject* paint = doc->CreateMaterial("paint", nullptr);
    ASSERT_NE(paint, nullptr);
    CWorldObject* object = AddObject("box", Box("box", 0.3f, 0.3f, 0.3f));
    object->GetActor()->material = paint->GetMaterial();
    const Point p = Centre(kViewport4) + Point{3, 3};
    EXPECT_EQ(PickMaterialAt(doc.get(), *engine, p.x, p.y), paint);
    EXPECT_EQ(doc->GetRecentMaterial(-1), paint);
    EXPECT_EQ(PickMaterialAt(doc.get(), *engine, p.x + 60, p.y - 50), nullptr);
    EXPECT_EQ(PickMaterialAt(nullptr, *engine, p.x, p.y), nullptr) << "no document";
}
