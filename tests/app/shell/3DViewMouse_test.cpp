// The 3D view's mouse, driven with QTest on the real widget: object drags (translation with axis
// locks, scaling by direction, the rolling ball and the trackball) and their undo records, vertex
// drags, point and rectangle picks with the hints they send, the road-map and material pens, and
// the mouse position shown by the frame. The maths of the drags and of the trackball are tested in
// tests/app/render.
#include "ViewFixture.h"

#include "app/document/MaterialObject.h"
#include "app/glue/InternalObject.h"

namespace {

constexpr uint32_t kObjectTranslate = kStateObjectLevel | kStateTranslate;

// Presses the left button at p in widget coordinates. The modifiers default to none, so a Ctrl
// pick passes Qt::ControlModifier here and again to Release.
void Press(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::mousePress(w, Qt::LeftButton, m, p);
}

void Move(QWidget* w, QPoint p)
{
    // QTest's move carries no buttons; a drag is a move with the left button held.
    QMouseEvent event(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the move at once, so the view has already handled it when the next
    // expectation reads the drag state or the actor's matrix.
    QApplication::sendEvent(w, &event);
}

void Release(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    // When a test holds Ctrl through a click, it releases with the same modifiers it pressed with.
    QTest::mouseRelease(w, Qt::LeftButton, m, p);
}

// Adds the actor to the render engine's object selection, as a pick does.
void AddToObjectSelection(RenderEngine* engine, ts_actor* actor)
{
    // The set is built, handed to EditSelection and freed, in that order. No test keeps a
    // SelectionSet past the call that uses it.
    SelectionSet* one = AllocSelectionSet(kSelectActors, 1);
    // The item is zeroed so that only value is set. The index, model and actor fields are left
    // empty; the vertex sets further down fill those instead.
    SelectionItem item = {};
    item.value = actor;
    AddToSelectionSet(one, &item);
    engine->EditSelection(kSelectionObjects | kSelectionAdd, one);
    FreeSelectionSet(one);
}

// [SECTION] Object drags

TEST_F(ViewTest, ClickWithNothingSelectedDragsTheOneObjectAndDeselectsItOnRelease)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    SetState(kObjectTranslate);
    // Front view (bottom left): screen right is +X, screen up is +Y.
    const QPoint start = Centre(kViewport4) + QPoint(60, 40);
    // With nothing selected, the press takes the only object as the drag actor and selects it for
    // the drag. The document stays unmodified until something actually moves.
    Press(view, start);
    EXPECT_EQ(TheDragState().dragActor, object->GetActor());
    EXPECT_EQ(Count(kSelectionObjects), 1u);
    EXPECT_FALSE(doc->IsModified());
    // Screen y grows downward, so 20 right and 10 up should give about +20 pixels of world x and
    // +10 of world y.
    Move(view, start + QPoint(20, -10));
    EXPECT_TRUE(doc->IsModified()) << "the frame asks to save a moved object";
    // UnitsPerPixel turns pixels into world units for the Front view. A tolerance of one unit
    // allows a pixel of rounding.
    const float unit = UnitsPerPixel(kViewFront);
    const ts_vector3 p = Position(object->GetActor());
    EXPECT_NEAR(p.v[0], 20 * unit, unit);
    EXPECT_NEAR(p.v[1], 10 * unit, unit);
    EXPECT_NEAR(p.v[2], 0, 1e-5f);
    Release(view, start + QPoint(20, -10));
    // The selection that the press made for the drag is dropped again on release.
    EXPECT_EQ(Count(kSelectionObjects), 0u);
    // The actor stays the drag actor until the next press.
    EXPECT_EQ(TheDragState().dragActor, object->GetActor());
}

TEST_F(ViewTest, ClickWithSeveralObjectsDragsTheRootObject)
{
    // Two boxes sit at x = -0.5 and x = +0.5, with nothing selected.
    AddObject("a", Box("a", 0.2f, 0.2f, 0.2f), -0.5f);
    AddObject("b", Box("b", 0.2f, 0.2f, 0.2f), 0.5f);
    SetState(kObjectTranslate);
    // With more than one object and no selection, the press takes the root world object, which
    // carries both boxes. Its temporary selection is dropped on release, as with a single object.
    Press(view, Centre(kViewport4));
    EXPECT_EQ(TheDragState().dragActor, doc->GetRootWorldObject()->GetActor());
    Release(view, Centre(kViewport4));
    EXPECT_EQ(Count(kSelectionObjects), 0u);
}

TEST_F(ViewTest, TheSelectedObjectIsDraggedAndStaysSelected)
{
    CWorldObject* a = AddObject("a", Box("a", 0.2f, 0.2f, 0.2f), -0.5f);
    AddObject("b", Box("b", 0.2f, 0.2f, 0.2f), 0.5f);
    // SelectWorldObject returns 1 when the object became selected.
    ASSERT_EQ(doc->SelectWorldObject(a), 1);
    SetState(kObjectTranslate);
    Press(view, Centre(kViewport4));
    EXPECT_EQ(TheDragState().dragActor, a->GetActor());
    // A selection made before the press survives the release, unlike the one a press makes for
    // itself.
    Release(view, Centre(kViewport4));
    EXPECT_EQ(Count(kSelectionObjects), 1u);

    // A locked object is not dragged, nor the scene's root that holds it.
    a->SetLocked(1, 0);
    Press(view, Centre(kViewport4));
    // Not even the root is taken, since it holds the locked box.
    EXPECT_EQ(TheDragState().dragActor, nullptr);
    Release(view, Centre(kViewport4));
}

TEST_F(ViewTest, NoPressDragsALockedObject)
{
    // A group holding a locked box, and a free box beside it.
    CWorldObject* group = AddObject("group", Box("group", 0.1f, 0.1f, 0.1f), -0.5f);
    // The held box is built by hand so that it can be placed under the group rather than under the
    // root. It is raised 0.3 along y within the group.
    ts_actor* held = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    held->identifier = TsResStrDup(held, "held");
    held->model = Box("held", 0.1f, 0.1f, 0.1f);
    TsMatrix34Translate(&held->t.t.mat, 0, 0.3f, 0);
    auto* locked = new CWorldObject(held);
    doc->AddWorldObject(group, locked);
    locked->SetLocked(1, 0);
    CWorldObject* free = AddObject("free", Box("free", 0.1f, 0.1f, 0.1f), 0.5f);
    CWorldObject* root = doc->GetRootWorldObject();
    SetState(kObjectTranslate);
    const float unit = UnitsPerPixel(kViewFront);
    // The held box stands at the group's x of -0.5 and 0.3 higher. Screen y runs downward, so its
    // pixel offset in y is negative.
    const QPoint onHeld = Centre(kViewport4) + QPoint(int(-0.5f / unit), int(-0.3f / unit));
    const QPoint onFree = Centre(kViewport4) + QPoint(int(0.5f / unit), 0);

    struct Case
    {
        const char* name;
        std::vector<CWorldObject*> selected;
        QPoint at;
        Qt::KeyboardModifiers modifiers;
    };
    const Case kCases[] = {
        {"nothing selected: the root holds the locked box", {}, onFree, Qt::NoModifier},
        {"the group holding it selected", {group}, onFree, Qt::NoModifier},
        {"the locked box itself selected", {locked}, onHeld, Qt::NoModifier},
        {"the locked box picked with Ctrl", {}, onHeld, Qt::ControlModifier},
    };
    // Each case starts from an empty object selection, so no case inherits the picks of the one
    // before.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
        for (CWorldObject* o : c.selected)
            AddToObjectSelection(engine, o->GetActor());
        // A snapshot of all four matrices is taken before the press. memcmp compares them bit for
        // bit, so any write to a refused actor fails the case, even one that rounds to the same
        // value.
        const ts_matrix34 before[4] = {Matrix(root->GetActor()), Matrix(group->GetActor()),
                                       Matrix(held), Matrix(free->GetActor())};
        Press(view, c.at, c.modifiers);
        EXPECT_EQ(TheDragState().dragActor, nullptr);
        Move(view, c.at + QPoint(30, -20));
        Release(view, c.at + QPoint(30, -20), c.modifiers);
        const ts_matrix34 after[4] = {Matrix(root->GetActor()), Matrix(group->GetActor()),
                                      Matrix(held), Matrix(free->GetActor())};
        // Nothing moves in any case: the root and the group hold the locked box, and the last two
        // cases pick the locked box itself.
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << "nothing moved";
    }
    // None of the refused presses marks the document as modified.
    EXPECT_FALSE(doc->IsModified());

    // The free box still moves when it is the one selected.
    engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    AddToObjectSelection(engine, free->GetActor());
    Press(view, onFree);
    EXPECT_EQ(TheDragState().dragActor, free->GetActor());
    Move(view, onFree + QPoint(30, 0));
    Release(view, onFree + QPoint(30, 0));
    // The free box starts at x = 0.5, so 30 pixels to the right should put it at 0.5 + 30 units.
    EXPECT_NEAR(Position(free->GetActor()).v[0], 0.5f + 30 * unit, unit);
}

TEST_F(ViewTest, TranslationHonoursTheAxisLocks)
{
    struct Case
    {
        const char* name;
        uint32_t axes;
        bool x, y; // which components may move (z never moves in the Front view)
    };
    // "y and z" moves y alone, because z runs along the Front view's line of sight. Locking all
    // three axes behaves like x and y together.
    const Case kCases[] = {
        {"none", 0, true, true},
        {"x alone", kStateAxisX, true, false},
        {"y alone", kStateAxisY, false, true},
        {"x and y", kStateAxisX | kStateAxisY, true, true},
        {"y and z", kStateAxisY | kStateAxisZ, false, true},
        {"all three act as x and y", kStateAxisX | kStateAxisY | kStateAxisZ, true, true},
    };
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f), 0, 0, 0.3f);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The same actor serves every case. Its matrix is reset to (0, 0, 0.3) so that each case
        // starts where the first did, not where the previous drag left it.
        object->GetActor()->t.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34Translate(&object->GetActor()->t.t.mat, 0, 0, 0.3f);
        SetState(kObjectTranslate | c.axes);
        const QPoint start = Centre(kViewport4);
        Press(view, start);
        // The move is 30 right and 30 up, about 30 units in each free component, so a threshold of
        // 0.01 cleanly separates moved from held.
        Move(view, start + QPoint(30, -30));
        Release(view, start + QPoint(30, -30));
        const ts_vector3 p = Position(object->GetActor());
        EXPECT_EQ(std::fabs(p.v[0]) > 0.01f, c.x);
        EXPECT_EQ(std::fabs(p.v[1]) > 0.01f, c.y);
        // z lies along the view and keeps its starting 0.3 whatever the locks.
        EXPECT_NEAR(p.v[2], 0.3f, 1e-5f);
    }
}

TEST_F(ViewTest, AllThreeAxesKeepZInTheSideView)
{
    // In the Right view (top left) the screen shows z across and y up: z is held.
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f), 0, 0, 0.25f);
    SetState(kObjectTranslate | kStateAxisX | kStateAxisY | kStateAxisZ);
    const QPoint start = Centre(kViewport1);
    Press(view, start);
    // The mouse goes 25 left and 15 up. y follows the 15 pixels up, while z stays at 0.25 even
    // with the Z lock set.
    Move(view, start + QPoint(-25, -15));
    Release(view, start + QPoint(-25, -15));
    const ts_vector3 p = Position(object->GetActor());
    EXPECT_NEAR(p.v[2], 0.25f, 1e-5f);
    EXPECT_NEAR(p.v[1], 15 * UnitsPerPixel(kViewRight), UnitsPerPixel(kViewRight));
}

TEST_F(ViewTest, ATurnedActorFollowsTheMouse)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    ts_actor* actor = object->GetActor();
    // The actor's own matrix is turned and scaled. The drag must still move it in world terms
    // across the screen, not along its turned and scaled axes.
    TsMatrix34RotateZ(&actor->t.t.mat, 16384);
    TsMatrix34PreScale(&actor->t.t.mat, 2, 2, 2);
    SetState(kObjectTranslate);
    const QPoint start = Centre(kViewport4);
    Press(view, start);
    Move(view, start + QPoint(40, 0));
    const float unit = UnitsPerPixel(kViewFront);
    // 40 pixels to the right should give 40 units of world x and no y.
    EXPECT_NEAR(Position(actor).v[0], 40 * unit, unit);
    EXPECT_NEAR(Position(actor).v[1], 0, unit);
    Release(view, start + QPoint(40, 0));
}

TEST_F(ViewTest, ManyMovesGiveOneUndoRecordThatUndoTakesBack)
{
    // The box starts at (0.1, 0.2, 0.3). Its full matrix is kept so that undo can be checked
    // against it.
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f), 0.1f, 0.2f, 0.3f);
    const ts_matrix34 start = Matrix(object->GetActor());
    SetState(kObjectTranslate);
    QPoint p = Centre(kViewport4);
    Press(view, p);
    // Twelve moves of (3, -2) add up to 36 pixels right and 24 up, all within one press.
    for (int i = 0; i < 12; i++) {
        p += QPoint(3, -2);
        Move(view, p);
    }
    Release(view, p);
    // The whole drag, however many moves it has, leaves a single undo record.
    EXPECT_EQ(UndoDepth(), 1);
    // x must have grown from its start of 0.1 to past 0.2.
    EXPECT_GT(Position(object->GetActor()).v[0], 0.2f);
    UndoLastAction();
    const ts_matrix34 back = Matrix(object->GetActor());
    // All four rows are compared, the translation row included, so undo has to restore the turn
    // part and the position alike.
    for (int r = 0; r < 4; r++)
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(back.m[r][k], start.m[r][k], 1e-5f);
}

TEST_F(ViewTest, ScalingShrinksLeftOrDownAndGrowsOtherwise)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    SetState(kStateObjectLevel | kStateScale);
    QPoint p = Centre(kViewport4);
    Press(view, p);
    struct Step
    {
        const char* name;
        QPoint move;
        float factor;
    };
    // Right alone or up alone grows the box. Left, down and both mixed diagonals shrink it. Each
    // move is 3 pixels, while the next test's single 4-pixel move also gives 1.05.
    const Step kSteps[] = {
        {"left", {-3, 0}, 0.95f},         {"down", {0, 3}, 0.95f},
        {"right", {3, 0}, 1.05f},         {"up", {0, -3}, 1.05f},
        {"left and up", {-3, -3}, 0.95f}, {"right and down", {3, 3}, 0.95f},
    };
    // Each move multiplies the current scale, so after the six steps it is 0.95 × 0.95 × 1.05 ×
    // 1.05 × 0.95 × 0.95.
    float expected = 1;
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.name);
        p += s.move;
        Move(view, p);
        expected *= s.factor;
        // Only the diagonal of the 3×3 part is checked. Without an axis lock, all three entries
        // scale together.
        const ts_matrix34 m = Matrix(object->GetActor());
        EXPECT_NEAR(m.m[0][0], expected, 1e-5f);
        EXPECT_NEAR(m.m[1][1], expected, 1e-5f);
        EXPECT_NEAR(m.m[2][2], expected, 1e-5f);
    }
    Release(view, p);
    // Scaling is not recorded.
    EXPECT_EQ(UndoDepth(), 0);
}

TEST_F(ViewTest, ScalingWithAnAxisScalesAlongItAlone)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    SetState(kStateObjectLevel | kStateScale | kStateAxisY);
    const QPoint p = Centre(kViewport4);
    Press(view, p);
    // A single move to the right grows the box by one 1.05 step, only on the y diagonal because of
    // the Y lock.
    Move(view, p + QPoint(4, 0));
    Release(view, p + QPoint(4, 0));
    const ts_matrix34 m = Matrix(object->GetActor());
    EXPECT_NEAR(m.m[0][0], 1, 1e-6f);
    EXPECT_NEAR(m.m[1][1], 1.05f, 1e-6f);
    EXPECT_NEAR(m.m[2][2], 1, 1e-6f);
}

TEST_F(ViewTest, RollingBallWithTwoAxesDoesNothingAndWithOneTurnsAboutIt)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    const ts_matrix34 start = Matrix(object->GetActor());
    // The second rotation method: the rolling ball.
    SetState(kStateObjectLevel | kStateRotate | kStateRotateSecond | kStateAxisX | kStateAxisY);
    QPoint p = Centre(kViewport4);
    Press(view, p);
    Move(view, p + QPoint(12, 9));
    Release(view, p + QPoint(12, 9));
    // With two axes set, the matrix is bit-for-bit unchanged and no undo record is made.
    EXPECT_EQ(std::memcmp(&start, &object->GetActor()->t.t.mat, sizeof start), 0);
    EXPECT_EQ(UndoDepth(), 0);

    // With X alone, the same move turns the box about world X.
    SetState(kStateObjectLevel | kStateRotate | kStateRotateSecond | kStateAxisX);
    Press(view, p);
    Move(view, p + QPoint(12, 9));
    Release(view, p + QPoint(12, 9));
    const ts_matrix34 m = Matrix(object->GetActor());
    // A turn about X: the X axis row stays, the others turned.
    EXPECT_NEAR(m.m[0][0], 1, 1e-5f);
    EXPECT_NEAR(m.m[0][1], 0, 1e-5f);
    EXPECT_NEAR(m.m[0][2], 0, 1e-5f);
    // The y row no longer has 1 on its diagonal, so the box turned.
    EXPECT_LT(m.m[1][1], 0.9999f);
    // Unlike scaling, a rolling-ball turn leaves one undo record.
    EXPECT_EQ(UndoDepth(), 1);
}

TEST_F(ViewTest, RotateToolLeavesObjectLevelAlone)
{
    AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    // A word with a second level bit: the press keeps object level alone.
    SetState(kStateObjectLevel | kStateFaceLevel | kStateRotate | kStateRotateSecond);
    Press(view, Centre(kViewport4));
    Release(view, Centre(kViewport4));
    // GetStateFlags is static and reads the word SetState wrote. After the press, the face level
    // bit is gone and object level is still set.
    const uint32_t f = RenderEngine::GetStateFlags();
    EXPECT_NE(f & kStateObjectLevel, 0u);
    EXPECT_EQ(f & kStateFaceLevel, 0u);
}

TEST_F(ViewTest, TrackballTurnsTheActorInPlaceInThe3DView)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f), 3, 4, 5);
    SetState(kStateObjectLevel | kStateRotate | kStateRotateFirst);
    // The first move sets where the ball is held; the next turns it.
    const QPoint p = Centre(kViewport8);
    Press(view, p);
    Move(view, p + QPoint(10, 0));
    Move(view, p + QPoint(40, 0));
    Release(view, p + QPoint(40, 0));
    const ts_matrix34 m = Matrix(object->GetActor());
    // A diagonal entry below 1 shows the x row has turned.
    EXPECT_LT(m.m[0][0], 0.999f); // turned
    // The translation row still holds (3, 4, 5), so the box turned about its own place.
    EXPECT_NEAR(m.m[3][0], 3, 1e-4f);
    EXPECT_NEAR(m.m[3][1], 4, 1e-4f);
    EXPECT_NEAR(m.m[3][2], 5, 1e-4f);
    // The trackball in a perspective view is not recorded.
    EXPECT_EQ(UndoDepth(), 0);
}

TEST_F(ViewTest, TrackballInAParallelViewTurnsAboutYAndIsRecorded)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    SetState(kStateObjectLevel | kStateRotate | kStateRotateFirst);
    // The grab is 40 pixels right of centre and the mouse then goes 40 pixels above it, 90 degrees
    // apart around the viewport's centre.
    const QPoint p = Centre(kViewport4) + QPoint(40, 0);
    Press(view, p);
    Move(view, Centre(kViewport4) + QPoint(0, -40));
    // The second move repeats the first point. The expected turn is the one from the grab to that
    // point.
    Move(view, Centre(kViewport4) + QPoint(0, -40));
    Release(view, Centre(kViewport4) + QPoint(0, -40));
    const ts_matrix34 m = Matrix(object->GetActor());
    // A quarter turn about Y (as far as the angle between the grab and the mouse goes).
    EXPECT_NEAR(m.m[1][1], 1, 1e-5f);
    // |m[0][2]| near 1 means the box's x axis now lies along world ±z, which is a quarter turn
    // about y.
    EXPECT_NEAR(std::fabs(m.m[0][2]), 1, 1e-3f);
    EXPECT_EQ(UndoDepth(), 1);
}

TEST_F(ViewTest, MarkerOnAnAxisMovesAlongItAndIsNamedAfterItsPosition)
{
    ts_actor* marker = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    std::string id;
    // The identifier packs the type code, sub index 7 and the name "start". The checks below read
    // the code and the index back out of the actor.
    MakeInternalIdentifier(id, 0x20000 | 0x200 | 0x1, 7, "start");
    marker->identifier = TsResStrDup(marker, id.c_str());
    marker->model = Box("marker", 0.05f, 0.05f, 0.05f);
    TsActorAdd(doc->GetWorldActor(), marker);
    // The marker is put straight into the object selection so that the press drags it.
    SelectionSet* items = AllocSelectionSet(kSelectActors, 1);
    SelectionItem item = {};
    item.value = marker;
    AddToSelectionSet(items, &item);
    engine->EditSelection(kSelectionObjects | kSelectionAdd, items);
    FreeSelectionSet(items);

    SetState(kObjectTranslate);
    const QPoint p = Centre(kViewport4);
    Press(view, p);
    // ASSERT stops the test here, because every later check needs the marker as the drag actor.
    ASSERT_EQ(TheDragState().dragActor, marker);
    // The moves are diagonal, yet the marker slides along x alone. y and z stay exactly 0.
    Move(view, p + QPoint(20, -20));
    Move(view, p + QPoint(40, -40));
    Release(view, p + QPoint(40, -40));
    const ts_vector3 at = Position(marker);
    EXPECT_GT(at.v[0], 0.1f);
    EXPECT_FLOAT_EQ(at.v[1], 0);
    EXPECT_FLOAT_EQ(at.v[2], 0);
    // Named after where it stood before the last move.
    EXPECT_EQ(GetInternalTypeCode(marker), 0x20201u);
    EXPECT_EQ(GetInternalSubIndex(marker), 7u);
    ASSERT_NE(GetInternalDisplayName(marker), nullptr);
    // The display name starts with "X 0." and shows Y and Z with three decimals. After the first
    // move, x is still below 1 and y and z are 0.
    EXPECT_EQ(std::string(GetInternalDisplayName(marker)).rfind("X 0.", 0), 0u);
    EXPECT_NE(std::string(GetInternalDisplayName(marker)).find(", Y 0.000, Z 0.000"),
              std::string::npos);
    EXPECT_FALSE(doc->IsModified()) << "the editor's own markers are not saved";
}

TEST_F(ViewTest, VertexDragMovesEverySelectedVertex)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    ts_model* model = object->GetActor()->model;
    // Two vertex items, indices 1 and 6, each carrying both the model and the actor they belong
    // to.
    SelectionSet* items = AllocSelectionSet(kSelectVertices, 2);
    for (uint16_t v : {uint16_t(1), uint16_t(6)}) {
        SelectionItem item = {};
        item.index = v;
        item.model = model;
        item.actor = object->GetActor();
        AddToSelectionSet(items, &item);
    }
    engine->EditSelection(kSelectionVertices | kSelectionAdd, items);
    FreeSelectionSet(items);
    // Copies taken before the drag. Vertex 0 is not selected and serves as the control.
    const ts_vector3 v1 = model->vertices[1].p, v6 = model->vertices[6].p,
                     v0 = model->vertices[0].p;

    SetState(kStateVertexLevel | kStateTranslate);
    const QPoint p = Centre(kViewport4);
    Press(view, p);
    Move(view, p + QPoint(10, 0));
    Release(view, p + QPoint(10, 0));
    // d is 10 pixels in world units. Both selected vertices must shift by d in x and keep their y.
    const float d = 10 * UnitsPerPixel(kViewFront);
    EXPECT_NEAR(model->vertices[1].p.v[0] - v1.v[0], d, 1e-3f);
    EXPECT_NEAR(model->vertices[6].p.v[0] - v6.v[0], d, 1e-3f);
    EXPECT_NEAR(model->vertices[1].p.v[1], v1.v[1], 1e-4f);
    // The unselected vertex is bitwise untouched.
    EXPECT_EQ(std::memcmp(&model->vertices[0].p, &v0, sizeof v0), 0);
    // A vertex drag marks the document as modified.
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ViewTest, FastDrawShowsEdgesWhileDraggingAndLeavesTheStylesAlone)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    CWorldObject* root = doc->GetRootWorldObject();
    // The root's style is read once here, so the loop can check that no drag mode overwrites it.
    const int rootStyle = root->GetRenderStyle();
    const QPoint p = Centre(kViewport4);
    WatchStyleDrawn(object);
    struct Case
    {
        const char* name;
        uint32_t drawFlags;
        int drawn; // the box's style while it is dragged
        bool fast;
    };
    // The "normally" case sets both the normal and the wireframe flags. Normal wins: the box draws
    // in its default style and fast draw stays off.
    const Case kCases[] = {
        {"as wireframe", kStateDragWireframe, TS_RSTYLE_EDGES, true},
        {"as boxes", kStateDragBoxes, TS_RSTYLE_BOUNDING_EDGES, true},
        {"normally", kStateDragNormal | kStateDragWireframe, TS_RSTYLE_DEFAULT, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetState(kObjectTranslate | c.drawFlags);
        Press(view, p);
        // This result is thrown away. The call read after the move is the one whose last entry is
        // checked.
        StylesDrawn();
        Move(view, p + QPoint(5, 0));
        // Fast draw is on only while the drag draws a cheaper style than the default.
        EXPECT_EQ(view->IsFastDrawActive(), c.fast);
        const std::vector<int> drawn = StylesDrawn();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back(), c.drawn);
        // The objects keep their own styles all the while.
        EXPECT_EQ(object->GetRenderStyle(), TS_RSTYLE_DEFAULT);
        EXPECT_EQ(root->GetRenderStyle(), rootStyle);
        Release(view, p + QPoint(5, 0));
        // The release turns fast draw off, and the next draw uses the box's own style.
        EXPECT_FALSE(view->IsFastDrawActive());
        const std::vector<int> after = StylesDrawn();
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.back(), TS_RSTYLE_DEFAULT) << "drawn in its own style again";
        EXPECT_EQ(object->GetRenderStyle(), TS_RSTYLE_DEFAULT);
        EXPECT_EQ(root->GetRenderStyle(), rootStyle);
    }
}

TEST_F(ViewTest, RemovingTheDraggedObjectForgetsIt)
{
    CWorldObject* object = AddObject("box", Box("box", 0.2f, 0.2f, 0.2f));
    SetState(kObjectTranslate);
    const QPoint p = Centre(kViewport4);
    Press(view, p);
    ASSERT_EQ(TheDragState().dragActor, object->GetActor());
    // The object is deleted while the button is still held down.
    ASSERT_EQ(doc->DeleteWorldObject(object), 1);
    // Deleting the object clears the drag actor, so the drag state no longer refers to it.
    EXPECT_EQ(TheDragState().dragActor, nullptr);
    // The button is still held: the move drags nothing and nothing breaks.
    Move(view, p + QPoint(10, 10));
    Release(view, p + QPoint(10, 10));
    // The orphaned drag leaves no undo record.
    EXPECT_EQ(UndoDepth(), 0);
}

TEST_F(ViewTest, MouseMoveShowsTheWorldPosition)
{
    // Front view: z is along the view and shows 0.
    QTest::mouseMove(view, Centre(kViewport4) + QPoint(32, -16));
    // The button-less move runs through the event loop. processEvents lets the frame update its
    // text before it is read.
    QApplication::processEvents();
    const float unit = UnitsPerPixel(kViewFront);
    float x = 0, y = 0, z = 0;
    // All three fields must parse. A change to the "X:%f Y:%f Z:%f" format fails here before the
    // values are compared.
    ASSERT_EQ(std::sscanf(frame->GetCoordinateText().toLatin1().constData(), "X:%f Y:%f Z:%f", &x,
                          &y, &z),
              3);
    EXPECT_NEAR(x, 32 * unit, unit);
    // y is positive because the mouse is 16 pixels above the centre.
    EXPECT_NEAR(y, 16 * unit, unit);
    EXPECT_EQ(z, 0);
    // A perspective view shows 0, 0, 0.
    QTest::mouseMove(view, Centre(kViewport8) + QPoint(10, 10));
    QApplication::processEvents();
    // The perspective viewport shows exact zeros in %f's six-decimal form.
    EXPECT_EQ(frame->GetCoordinateText(), QStringLiteral("X:0.000000 Y:0.000000 Z:0.000000"));
    // The move alone was enough to make the perspective viewport active.
    EXPECT_EQ(engine->GetActiveViewport(), kViewport8);
}

// [SECTION] Picking

TEST_F(ViewTest, PickClickTogglesAFaceAndTellsTheOtherViews)
{
    AddObject("box", Box("box", 0.3f, 0.3f, 0.3f));
    SetState(kStatePickMode | kStateFaceLevel);
    // 5 pixels off centre, well inside the 0.3 half-size box.
    const QPoint p = Centre(kViewport4) + QPoint(5, 5);
    Press(view, p);
    Release(view, p);
    EXPECT_EQ(Count(kSelectionFaces), 1u);
    // Exactly one SelectionChanged hint, and the view itself is its sender.
    ASSERT_EQ(log.Count(Hint::SelectionChanged), 1);
    EXPECT_EQ(log.entries.back().sender, view);
    // Clicking it again takes it out.
    Press(view, p);
    Release(view, p);
    EXPECT_EQ(Count(kSelectionFaces), 0u);
}

TEST_F(ViewTest, PickDragOfFourPixelsIsAPointPick)
{
    AddObject("box", Box("box", 0.3f, 0.3f, 0.3f));
    SetState(kStatePickMode | kStateFaceLevel);
    const QPoint p = Centre(kViewport4) + QPoint(5, 5);
    Press(view, p);
    // A move of 4 pixels on each axis stays under the threshold. No rubber band starts, and the
    // release counts as a point pick.
    Move(view, p + QPoint(4, -4));
    EXPECT_FALSE(view->IsRubberBanding());
    Release(view, p + QPoint(4, -4));
    EXPECT_EQ(Count(kSelectionFaces), 1u);
}

TEST_F(ViewTest, PickDragPastFourPixelsPicksTheRectangle)
{
    AddObject("box", Box("box", 0.3f, 0.3f, 0.3f));
    SetState(kStatePickMode | kStateFaceLevel);
    // Around the whole box in the Front view: its two front faces lie inside (and the back two
    // too, in a parallel view).
    const int half = int(0.45f / UnitsPerPixel(kViewFront));
    const QPoint from = Centre(kViewport4) - QPoint(half, half);
    const QPoint to = Centre(kViewport4) + QPoint(half, half);
    Press(view, from);
    // Going 5 pixels, past the threshold, starts the rubber band before the far corner is reached.
    Move(view, from + QPoint(5, 0));
    EXPECT_TRUE(view->IsRubberBanding());
    Move(view, to);
    Release(view, to);
    EXPECT_FALSE(view->IsRubberBanding());
    EXPECT_GE(Count(kSelectionFaces), 2u);
    // The whole rectangle pick sends just one hint.
    EXPECT_EQ(log.Count(Hint::SelectionChanged), 1);
}

TEST_F(ViewTest, PickOfNothingSendsNoHintAndDoesNotRedraw)
{
    AddObject("box", Box("box", 0.1f, 0.1f, 0.1f));
    SetState(kStatePickMode | kStateFaceLevel);
    // 100 and 80 pixels out, well clear of a box with half size 0.1.
    const QPoint empty = Centre(kViewport4) + QPoint(100, 80);
    Press(view, empty);
    // processEvents runs any pending paints from the press before the present count is taken.
    QApplication::processEvents();
    const int presents = view->presents;
    Release(view, empty);
    EXPECT_EQ(log.Count(Hint::SelectionChanged), 0);
    // The release makes the viewport active (one present of its mark at most), no render.
    EXPECT_LE(view->presents - presents, 1);
    EXPECT_EQ(Count(kSelectionFaces), 0u);
}

TEST_F(ViewTest, CtrlClickAtObjectLevelPicksTheObjectToDrag)
{
    CWorldObject* a = AddObject("a", Box("a", 0.1f, 0.1f, 0.1f), -0.4f);
    AddObject("b", Box("b", 0.1f, 0.1f, 0.1f), 0.4f);
    SetState(kObjectTranslate);
    // onA is 0.4 world units left of centre, on box a.
    const QPoint onA = Centre(kViewport4) - QPoint(int(0.4f / UnitsPerPixel(kViewFront)), 0);
    // With Ctrl, the press takes a's actor itself. A plain press with two objects and no selection
    // takes the root instead.
    Press(view, onA, Qt::ControlModifier);
    EXPECT_EQ(TheDragState().dragActor, a->GetActor());
    Release(view, onA, Qt::ControlModifier);
    // Nothing is left selected after the release.
    EXPECT_EQ(Count(kSelectionObjects), 0u);
}

// [SECTION] Pens

// A quad of two triangles in the z = 0 plane sharing the diagonal from corner 0 to corner 2.
ts_model* Quad(const char* name, float x)
{
    // The model is allocated with the 4 vertices and 2 faces filled in below.
    ts_model* m = TsModelAllocate(name, 4, 2);
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    const float corners[4][2] = {{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {-0.3f, 0.3f}};
    for (int v = 0; v < 4; v++)
        m->vertices[v].p = ts_vector3{{x + corners[v][0], corners[v][1], 0}};
    // The two faces share the edge from vertex 0 to vertex 2.
    const uint16_t faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; f++)
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = faces[f][k];
    TsModelAdd(m);
    return m;
}

TEST_F(ViewTest, RoadMapPenTurnsTheSamePairAQuarterEachClick)
{
    CWorldObject* object = AddObject("road", Quad("road", 0));
    CMaterialObject* material = doc->CreateMaterial("tarmac", nullptr);
    ASSERT_NE(material, nullptr);
    // The pen needs a current material. The next test shows that without one it maps nothing.
    ASSERT_EQ(doc->SelectMaterial(material), 1);
    SetState(kStateRoadMapPen | kStatePickMode);
    // Near the shared diagonal, on face 0.
    const QPoint p = Centre(kViewport4) + QPoint(3, 1);
    std::vector<int> rotations;
    // Five clicks on the same pair give rotations 0, 1, 2, 3 and then wrap back to 0.
    for (int i = 0; i < 5; i++) {
        Press(view, p);
        Release(view, p);
        rotations.push_back(view->GetRoadMapRotation());
    }
    EXPECT_EQ(rotations, (std::vector<int>{0, 1, 2, 3, 0}));
    ts_model* model = object->GetActor()->model;
    // Both faces of the pair take the current material.
    EXPECT_EQ(model->faces[0].material, material->GetMaterial());
    EXPECT_EQ(model->faces[1].material, material->GetMaterial());
    EXPECT_TRUE(doc->IsModified());

    // Another pair keeps the rotation it has.
    Press(view, p);
    Release(view, p);
    ASSERT_EQ(view->GetRoadMapRotation(), 1);
    AddObject("road2", Quad("road2", 1.0f));
    // q is one world unit to the right, the same spot on the second quad.
    const QPoint q = p + QPoint(int(1.0f / UnitsPerPixel(kViewFront)), 0);
    Press(view, q);
    Release(view, q);
    // The new pair starts from the rotation already set rather than from 0.
    EXPECT_EQ(view->GetRoadMapRotation(), 1);
}

TEST_F(ViewTest, RoadMapPenWithoutACurrentMaterialMapsNothing)
{
    CWorldObject* object = AddObject("road", Quad("road", 0));
    SetState(kStateRoadMapPen | kStatePickMode);
    // The whole vertex is copied so that memcmp catches any write to it, not just to its position.
    const ts_vertex before = object->GetActor()->model->vertices[1];
    const QPoint p = Centre(kViewport4) + QPoint(3, 1);
    Press(view, p);
    Release(view, p);
    EXPECT_EQ(std::memcmp(&before, &object->GetActor()->model->vertices[1], sizeof before), 0);
    EXPECT_EQ(view->GetRoadMapRotation(), 0);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ViewTest, MaterialPenMakesThePickedMaterialCurrent)
{
    CMaterialObject* material = doc->CreateMaterial("paint", nullptr);
    ASSERT_NE(material, nullptr);
    CWorldObject* object = AddObject("box", Box("box", 0.3f, 0.3f, 0.3f));
    // The material is set on the actor, not on the model's faces.
    object->GetActor()->material = material->GetMaterial();
    // The pen's button turns picking on with it.
    SetState(kStateMaterialPen | kStatePickMode | kStateFaceLevel);
    const QPoint p = Centre(kViewport4) + QPoint(5, 5);
    Press(view, p);
    Release(view, p);
    // The document's recent material, read with -1, is the one just picked.
    EXPECT_EQ(doc->GetRecentMaterial(-1), material);
    EXPECT_EQ(frame->GetMaterialStatusText(), QStringLiteral("Mat: paint"));
    // The pen takes the material and selects no face, unlike a plain face pick, which toggles one.
    EXPECT_EQ(Count(kSelectionFaces), 0u);
}

} // namespace
