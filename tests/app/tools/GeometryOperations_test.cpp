// The object and geometry operations over a document and a render engine on the headless device:
// the detach refusals and results, the axis markers and aligning with them, the auxiliary objects,
// applying a material, the face builder, flipping and deleting faces, the data type, resetting
// placements, removing materials, the test-plane cut and the mapped cube.
#include "SceneOperationsFixture.h"

#include "app/document/MaterialObject.h"
#include "app/document/UndoStack.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/CharacterBoneData.h"
#include "app/gamedata/TrackData.h"
#include "app/glue/InternalObject.h"
#include "app/tools/GeometryOperations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using scene_operations_test::SceneOperationsTest;

namespace {

// Adds nothing to SceneOperationsTest; it only gives these tests their own suite name over the
// shared fixture.
class GeometryOperationsTest : public SceneOperationsTest
{
};

using scene_items::InternalChildren;

} // namespace

// [SECTION] Detach

TEST_F(GeometryOperationsTest, DetachingEveryFaceIsRefusedAndAllButOneLeavesOneFace)
{
    // The box model has 12 faces, as the count check below shows, so indices 0 to 11 select every
    // face of it.
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* actor = box->GetActor();
    std::vector<uint16_t> all(12);
    for (uint16_t i = 0; i < 12; i++)
        all[i] = i;
    SelectItems(kSelectionFaces, actor, all);
    // Clearing the flag first lets the refusal be checked as leaving the document unmodified.
    doc->SetModifiedFlag(0);
    // Queues the OK reply for the warning box that the refused detach raises.
    Answer(platform::kIdOk);
    // The pre-check passes because faces are selected; the all-faces refusal comes only from
    // DetachSelection itself.
    EXPECT_TRUE(CheckDetachSelection(*engine));
    EXPECT_EQ(DetachSelection(*doc, *engine, "part"), nullptr);
    EXPECT_EQ(LastBox().text, "You cannot detach ALL faces of a model.");
    EXPECT_EQ(LastBox().caption, "Warning!");
    // The refusal leaves the model, the children, the face selection and the modified flag as they
    // were.
    EXPECT_EQ(actor->model->nfaces, 12);
    EXPECT_EQ(box->GetChildren().size(), 0u);
    EXPECT_EQ(Count(kSelectionFaces), 12u);
    EXPECT_FALSE(doc->IsModified());

    // All but the first: the source keeps one face, the new object the eleven.
    all.erase(all.begin());
    SelectItems(kSelectionFaces, actor, all);
    // Clearing the log makes the hint counts and the hint order checked below belong to this
    // detach alone.
    log.Clear();
    CWorldObject* part = DetachSelection(*doc, *engine, "part");
    EXPECT_EQ(actor->model->nfaces, 1);
    EXPECT_EQ(Count(kSelectionFaces), 0u) << "a face detach empties the face selection";
    ASSERT_EQ(box->GetChildren().size(), 1u) << "the new object is the source's child";
    EXPECT_EQ(box->GetChildren()[0], part);
    ASSERT_NE(part->GetActor()->model, nullptr);
    EXPECT_STREQ(part->GetActor()->identifier, "part");
    EXPECT_STREQ(part->GetActor()->model->identifier, "part");
    EXPECT_EQ(part->GetActor()->model->nfaces, 11);
    EXPECT_EQ(part->GetActor()->parent, actor);
    EXPECT_EQ(log.Count(Hint::WorldObjectAdded), 1);
    // The last two hints must be the face-selection change and then the redraw; the size check
    // keeps the index size() - 2 from wrapping around on a short log.
    ASSERT_GE(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[log.entries.size() - 2].hint, Hint::SelectionChanged);
    EXPECT_EQ(log.entries[log.entries.size() - 2].setKind, kSelectFaces);
    EXPECT_EQ(log.entries.back().hint, Hint::Redraw);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(GeometryOperationsTest, AVertexDetachLeavesTheSourceAndTheVertexSelection)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* actor = box->GetActor();
    // At vertex level DetachSelection works from the vertex selection rather than the face
    // selection.
    RenderEngine::SetStateFlags(kStateVertexLevel);
    // The four vertices of the +x side: only faces 0 and 1 have all three corners among them.
    SelectItems(kSelectionVertices, actor, {4, 5, 6, 7});
    ASSERT_NE(DetachSelection(*doc, *engine, "side"), nullptr);
    // A vertex detach copies: the source keeps all 12 faces and 8 vertices, and its vertex
    // selection stays as it was.
    EXPECT_EQ(actor->model->nfaces, 12);
    EXPECT_EQ(actor->model->nvertices, 8);
    EXPECT_EQ(Count(kSelectionVertices), 4u);
    ASSERT_EQ(box->GetChildren().size(), 1u);
    ts_model* side = box->GetChildren()[0]->GetActor()->model;
    ASSERT_NE(side, nullptr);
    // The new model holds only the faces whose three corners were all among the selected vertices.
    EXPECT_EQ(side->nfaces, 2);
    EXPECT_STREQ(side->identifier, "side");
}

TEST_F(GeometryOperationsTest, NothingToDetachIsToldAndDetachesNothing)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    doc->SetModifiedFlag(0);
    Answer(platform::kIdOk);
    // With nothing selected the check returns false and explains in a box, so a caller stops
    // before detaching.
    EXPECT_FALSE(CheckDetachSelection(*engine));
    EXPECT_EQ(LastBox().text,
              "Nothing is selected.\nPlease select the appropriate vertices/faces and try again.");
    EXPECT_EQ(LastBox().caption, "Sorry.");

    // Vertices selected but the face level: the face set is empty, the same message.
    SelectItems(kSelectionVertices, box->GetActor(), {0, 1, 2});
    Answer(platform::kIdOk);
    EXPECT_FALSE(CheckDetachSelection(*engine));
    // One box per refused check, so the count is now two.
    EXPECT_EQ(Boxes(), 2u);
    // Called all the same (a dialog's event loop may have cleared the selection): nothing.
    EXPECT_EQ(DetachSelection(*doc, *engine, "part"), nullptr);
    // The direct call with an empty face set returns null and leaves the geometry, the children
    // and the modified flag untouched.
    EXPECT_EQ(box->GetActor()->model->nfaces, 12);
    EXPECT_TRUE(box->GetChildren().empty());
    EXPECT_FALSE(doc->IsModified());
}

// [SECTION] Axis markers

TEST_F(GeometryOperationsTest, ShowingMarkersTwiceLeavesOnePairAndRemovingWarnsWhenOneIsMissing)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* actor = box->GetActor();
    doc->SetModifiedFlag(0);
    // Called twice to show that a second call replaces the markers rather than adding more: one
    // start and one end marker remain.
    ShowVirtualAxisMarkers(*doc, *box);
    ShowVirtualAxisMarkers(*doc, *box);
    // The markers are looked up among the actor's internal children by their marker types.
    auto starts = InternalChildren(actor, kAxisStartMarkerType);
    auto ends = InternalChildren(actor, kAxisEndMarkerType);
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(starts[0]->model, ends[0]->model) << "one model for the pair";
    EXPECT_EQ(starts[0]->render_style, 3);
    EXPECT_STREQ(GetInternalDisplayName(starts[0]), "Axis start marker");
    EXPECT_STREQ(GetInternalDisplayName(ends[0]), "Axis end marker");
    // The first marker of its type carries sub index 0.
    EXPECT_EQ(GetInternalSubIndex(starts[0]), 0u);
    EXPECT_EQ(box->GetChildren().size(), 0u) << "markers are no objects";
    EXPECT_FALSE(doc->IsModified()) << "markers are the editor's own";

    // A marker moved by a drag has an undo step: showing the markers again drops it with the
    // marker, so undoing touches nothing freed.
    UndoRecord* record = AllocUndoRecord();
    // Zeroing the record leaves every field not set below at zero, so the step carries only the
    // mode and translation flags on the start marker.
    std::memset(record, 0, sizeof *record);
    record->kind = kUndoTransformStep;
    record->actor = starts[0];
    record->flags = kUndoSetMode | kUndoTranslation;
    record->newTransform = starts[0]->t;
    PushUndoRecord(record);
    ShowVirtualAxisMarkers(*doc, *box);
    // Undoing after the show must not reach the freed actor; the counts below confirm that the new
    // pair survives it.
    UndoLastAction();
    // Looked up again because the earlier pointer refers to the marker that was freed.
    starts = InternalChildren(actor, kAxisStartMarkerType);
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(InternalChildren(actor, kAxisEndMarkerType).size(), 1u);

    // Only the end marker left: the warning, then the end marker goes too.
    TsActorRemove(starts[0]);
    TsActorFree(starts[0]);
    log.Clear();
    Answer(platform::kIdOk);
    // With one marker missing, the remove warns yet still frees the end marker that is left, and
    // announces one object change.
    RemoveVirtualAxisMarkers(*doc, *box);
    EXPECT_EQ(LastBox().text, "Marker(s) are not present on the selected object.");
    EXPECT_EQ(LastBox().caption, "Warning");
    EXPECT_TRUE(InternalChildren(actor, kAxisEndMarkerType).empty());
    EXPECT_EQ(log.Count(Hint::ObjectChanged), 1);

    // Both present: removed without a word.
    ShowVirtualAxisMarkers(*doc, *box);
    RemoveVirtualAxisMarkers(*doc, *box);
    EXPECT_TRUE(InternalChildren(actor, kAxisStartMarkerType).empty());
    EXPECT_TRUE(InternalChildren(actor, kAxisEndMarkerType).empty());
    // Still one box in all: removing a complete pair raises none.
    EXPECT_EQ(Boxes(), 1u);
    // Neither showing nor removing markers sets the modified flag that was cleared at the start.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(GeometryOperationsTest, AligningNeedsAModelAndBothMarkers)
{
    // An object with no model fails the first check, before any markers are looked for.
    CWorldObject* empty = AddObject("empty", nullptr);
    Answer(platform::kIdOk);
    EXPECT_FALSE(CheckAlignWithVirtualAxis(*empty));
    EXPECT_EQ(LastBox().text, "The selected object contains no model data.");
    EXPECT_EQ(LastBox().caption, "Error.");

    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Answer(platform::kIdOk);
    // A model without markers fails the second check.
    EXPECT_FALSE(CheckAlignWithVirtualAxis(*box));
    EXPECT_EQ(LastBox().text,
              "Missing axis markers...\nHave you created and positioned then correctly?");

    ShowVirtualAxisMarkers(*doc, *box);
    // With both markers present the check passes without a box, so the count stays at the two
    // refusals.
    EXPECT_TRUE(CheckAlignWithVirtualAxis(*box));
    EXPECT_EQ(Boxes(), 2u);
}

namespace {

// The start and end markers of the actor, placed at the two points.
void PlaceMarkers(ts_actor* actor, const ts_vector3& start, const ts_vector3& end)
{
    // Each marker is found by its type; a failing ASSERT_NE returns from this helper only, so the
    // calling test carries on.
    ts_actor* s = FindInternalActor(actor, kAxisStartMarkerType, kAnySubIndex);
    ts_actor* e = FindInternalActor(actor, kAxisEndMarkerType, kAnySubIndex);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(e, nullptr);
    // Each marker's matrix is translated to its point, and the align reads the axis from these two
    // placements.
    TsMatrix34Translate(&s->t.t.mat, start.v[0], start.v[1], start.v[2]);
    TsMatrix34Translate(&e->t.t.mat, end.v[0], end.v[1], end.v[2]);
}

} // namespace

TEST_F(GeometryOperationsTest, AligningTurnsTheModelOntoTheChosenAxisAndTheMarkersGo)
{
    // Vertex 7 is the corner that every case checks.
    CWorldObject* box = AddObject("box", Box("boxmodel", 1, 2, 3));
    ts_actor* actor = box->GetActor();
    ts_model* model = actor->model;
    // Copied before any align so that later cases compare against the untouched position.
    const ts_vector3 corner = model->vertices[7].p; // (1, 2, 3)

    // turn is passed to AlignWithVirtualAxis and decides whether the document is marked modified;
    // turns says whether the vertices are expected to move.
    struct Case
    {
        const char* name;
        ts_vector3 start, end;
        int choice;
        bool turn;
        bool turns;
    };
    // Cancelled: no turn and no move. Markers at the same point: the turn is asked for and counts
    // as a change, yet a zero-length axis moves nothing. Choice 0 turns the Z axis onto +X.
    const Case kCases[] = {
        {"cancelled", {{0, 0, 0}}, {{0, 0, 5}}, 0, false, false},
        {"markers 0 apart", {{1, 1, 1}}, {{1, 1, 1}}, 2, true, false},
        {"the Z axis onto +X", {{0, 0, 0}}, {{0, 0, 5}}, 0, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Markers are shown anew for each case because every align removes both of them.
        ShowVirtualAxisMarkers(*doc, *box);
        PlaceMarkers(actor, c.start, c.end);
        doc->SetModifiedFlag(0);
        log.Clear();
        AlignWithVirtualAxis(*doc, *box, c.turn, c.choice);
        EXPECT_EQ(actor->children, nullptr) << "both markers go";
        EXPECT_EQ(log.Count(Hint::ObjectChanged), 1);
        EXPECT_EQ(bool(doc->IsModified()), c.turn) << "only a turn is a change to save";
        const ts_vector3& p = model->vertices[7].p;
        if (!c.turns) {
            EXPECT_EQ(p.v[0], corner.v[0]);
            EXPECT_EQ(p.v[1], corner.v[1]);
            EXPECT_EQ(p.v[2], corner.v[2]);
        } else {
            // What lay along +Z now lies along +X, about the start marker.
            EXPECT_NEAR(p.v[0], corner.v[2], 1e-3f);
            // Only |y| + |z| is compared because the sign of the turn about X is not pinned; for
            // the corner (1, 2, 3) with the start marker at the origin, x must be near 3 and |y| +
            // |z| near 1 + 2 = 3.
            EXPECT_NEAR(std::fabs(p.v[1]) + std::fabs(p.v[2]),
                        std::fabs(corner.v[0]) + std::fabs(corner.v[1]), 1e-3f);
        }
    }
}

// [SECTION] Auxiliary objects

TEST_F(GeometryOperationsTest, AuxiliaryObjectsCarryTheirTypesNamesAndStyles)
{
    CWorldObject* box = AddObject("box", Box("boxmodel", 4, 4, 4));
    ts_actor* actor = box->GetActor();
    // Updating the model first lets the point's size be checked against the model's radius below.
    TsModelUpdate(actor->model, 0x7FFF);
    struct Case
    {
        AuxiliaryObject kind;
        uint32_t type;
        const char* name;
        uint8_t style;
        bool announcesChange;
    };
    // Each case gives the internal type code, display name and render style expected; the Y plane
    // is the only kind that announces no object change.
    const Case kCases[] = {
        {AuxiliaryObject::Point, 0x20001, "Point", 3, true},
        {AuxiliaryObject::ArbitraryPlane, 0x20004, "Arbitry plane", 4, true},
        {AuxiliaryObject::ArbitraryCubicVolume, 0x20008, "Arbitry cubic volume", 3, true},
        {AuxiliaryObject::AxisAlignedCubicVolume, 0x20048, "Axis aligned cubic volume", 4, true},
        {AuxiliaryObject::XPlane, 0x344, "X plane", 4, true},
        {AuxiliaryObject::YPlane, 0x544, "Y plane", 4, false},
        {AuxiliaryObject::ZPlane, 0x944, "Z plane", 4, true},
    };
    doc->SetModifiedFlag(0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Two passes show that each call adds a new object with its own model instead of reusing
        // the first one.
        for (int pass = 0; pass < 2; pass++) {
            log.Clear();
            AddAuxiliaryObject(*doc, *box, c.kind);
            EXPECT_EQ(log.Count(Hint::ObjectChanged), c.announcesChange ? 1 : 0);
        }
        // The count of two also shows that no kind's objects collide with another kind's type
        // code.
        const auto added = InternalChildren(actor, c.type);
        ASSERT_EQ(added.size(), 2u) << "added again on every use";
        EXPECT_STREQ(GetInternalDisplayName(added[0]), c.name);
        EXPECT_EQ(added[0]->render_style, c.style);
        EXPECT_EQ(GetInternalSubIndex(added[0]), 0u);
        ASSERT_NE(added[0]->model, nullptr);
        EXPECT_NE(added[0]->model, added[1]->model);
    }
    // The point is a quarter of the model's radius on each axis.
    const ts_actor* point = InternalChildren(actor, 0x20001)[0];
    const float quarter = actor->model->radius / 4;
    float extent = 0;
    for (uint32_t i = 0; i < point->model->nvertices; i++)
        extent = std::max(extent, std::fabs(point->model->vertices[i].p.v[0]));
    // The largest |x| must be half of a quarter of the radius, so the point spans a quarter of the
    // radius in all; for a radius of 8 the quarter is 2 and the largest |x| is 1.
    EXPECT_NEAR(extent, quarter / 2, 1e-4f);
    EXPECT_TRUE(box->GetChildren().empty());
    EXPECT_FALSE(doc->IsModified()) << "auxiliary objects are the editor's own";
}

// [SECTION] Materials

TEST_F(GeometryOperationsTest, AMaterialGoesToTheSelectedFacesOrElseTheSelectedObjects)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    CMaterialObject* red = doc->CreateMaterial("red", nullptr);
    ASSERT_NE(red, nullptr);
    // Nothing selected: no target, nothing done.
    EXPECT_EQ(MaterialTarget(*engine), nullptr);
    // With no target the apply does nothing, and the box keeps no material.
    ApplyMaterialToSelection(*doc, *engine, red->GetMaterial());
    EXPECT_EQ(box->GetActor()->material, nullptr);

    Select(box);
    // With only an object selected, the object set is the target.
    EXPECT_EQ(MaterialTarget(*engine), engine->GetSelection(kSelectionObjects));
    log.Clear();
    ApplyMaterialToSelection(*doc, *engine, red->GetMaterial());
    EXPECT_EQ(box->GetActor()->material, red->GetMaterial());
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);

    // With faces selected they take it.
    CMaterialObject* blue = doc->CreateMaterial("blue", nullptr);
    // Faces are now selected on top of the object selection, and the face set takes priority as
    // the target.
    SelectItems(kSelectionFaces, box->GetActor(), {3, 4});
    EXPECT_EQ(MaterialTarget(*engine), engine->GetSelection(kSelectionFaces));
    ApplyMaterialToSelection(*doc, *engine, blue->GetMaterial());
    // Faces 3 and 4 are checked only after CommitSelectionFaces, so the face material is expected
    // to land through that commit.
    CommitSelectionFaces(engine->GetSelection(kSelectionFaces), 0, 0);
    EXPECT_EQ(box->GetActor()->model->faces[3].material, blue->GetMaterial());
    EXPECT_EQ(box->GetActor()->model->faces[4].material, blue->GetMaterial());
    // Face 5 was not selected and keeps no material.
    EXPECT_EQ(box->GetActor()->model->faces[5].material, nullptr);
    // A face-level apply leaves the object's own red material in place.
    EXPECT_EQ(box->GetActor()->material, red->GetMaterial());
}

TEST_F(GeometryOperationsTest, TheMappedCubeTakesTheMaterialAndBecomesTheSelection)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Select(box);
    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    doc->SetModifiedFlag(0);
    AddMappedAuxiliaryCube(*doc, *box, *grass);
    // The cube is taken as the box actor's first child, so the box must have no other children at
    // this point.
    ts_actor* cube = box->GetActor()->children;
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(IsInternalActor(cube));
    // The cube is internal with type code 0 and is drawn with style 4.
    EXPECT_EQ(GetInternalTypeCode(cube), 0u);
    EXPECT_EQ(cube->render_style, 4);
    EXPECT_EQ(cube->material, grass->GetMaterial());
    EXPECT_EQ(box->GetActor()->material, grass->GetMaterial());
    EXPECT_TRUE(doc->IsModified()) << "the object's own material changed";
    const SelectionSet* objects = engine->GetSelection(kSelectionObjects);
    ASSERT_EQ(objects->count, 1u);
    // The object selection is replaced by the new cube alone.
    EXPECT_EQ(objects->values[0], cube) << "the new cube is the selection";
    // Planar map along minus Z and plus Y: the map spans the cube's faces.
    float minU = 1e9f, maxU = -1e9f;
    for (uint32_t i = 0; i < cube->model->nvertices; i++) {
        minU = std::min(minU, cube->model->vertices[i].map.v[0]);
        maxU = std::max(maxU, cube->model->vertices[i].map.v[0]);
    }
    // A u range with its minimum below its maximum shows that the mapping was computed rather than
    // left flat.
    EXPECT_LT(minU, maxU);
}

// [SECTION] Faces

TEST_F(GeometryOperationsTest, AFaceIsBuiltFromExactlyThreeVerticesOfAUserObject)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* actor = box->GetActor();
    // Four vertices break the exactly-three rule before anything is built.
    SelectItems(kSelectionVertices, actor, {0, 1, 2, 3});
    Answer(platform::kIdOk);
    EXPECT_FALSE(BuildFaceFromVertices(*doc, *engine));
    EXPECT_EQ(LastBox().text,
              "You must have exactly three vertices selected to perform this operation.");
    EXPECT_EQ(LastBox().caption, "Error.");
    EXPECT_EQ(actor->model->nfaces, 12);

    // The new face keeps the selection order 6, 1, 3 as its corners, so the order of selection
    // decides its winding.
    SelectItems(kSelectionVertices, actor, {6, 1, 3});
    log.Clear();
    EXPECT_TRUE(BuildFaceFromVertices(*doc, *engine));
    ASSERT_EQ(actor->model->nfaces, 13);
    const ts_face& face = actor->model->faces[12];
    EXPECT_EQ(face.vertices[0], 6);
    EXPECT_EQ(face.vertices[1], 1);
    EXPECT_EQ(face.vertices[2], 3);
    EXPECT_EQ(face.material, nullptr);
    EXPECT_EQ(face.smoothing, 0);
    EXPECT_EQ(face._reserved[0], 255);
    EXPECT_EQ(face._reserved[1], 0);
    ASSERT_EQ(log.Count(Hint::ObjectChanged), 1);
    // The change is announced for the box object itself.
    EXPECT_EQ(log.entries.back().object, box);

    // A selected vertex the model no longer has makes no face.
    SelectItems(kSelectionVertices, actor, {6, 1, 3});
    SelectionSet* stale = engine->GetSelection(kSelectionVertices);
    ASSERT_NE(stale, nullptr);
    ASSERT_EQ(stale->count, 3u);
    // The third index becomes one past the last vertex; with 8 vertices it would be 8, which is
    // out of range.
    stale->indices[2] = actor->model->nvertices;
    Answer(platform::kIdOk);
    // An out-of-range index is refused with the same message as a wrong count, and no face is
    // added.
    EXPECT_FALSE(BuildFaceFromVertices(*doc, *engine));
    EXPECT_EQ(LastBox().text,
              "You must have exactly three vertices selected to perform this operation.");
    EXPECT_EQ(actor->model->nfaces, 13);

    // A marker is internal: no faces on it.
    ShowVirtualAxisMarkers(*doc, *box);
    ts_actor* marker = InternalChildren(actor, kAxisStartMarkerType)[0];
    // Three vertices on a marker pass the count but fail the rule against internal objects.
    SelectItems(kSelectionVertices, marker, {0, 1, 2});
    Answer(platform::kIdOk);
    EXPECT_FALSE(BuildFaceFromVertices(*doc, *engine));
    EXPECT_EQ(LastBox().text, "Cannot insert faces onto internal objects.");
    EXPECT_EQ(LastBox().caption, "Error");
}

TEST_F(GeometryOperationsTest, FlippingTheObjectsOfASharedModelTurnsItOnce)
{
    // Both objects share one model, so flipping once per object would turn it twice and put it
    // back as it was.
    ts_model* shared = Box("shared");
    CWorldObject* a = AddObject("a", shared);
    // The second object is placed 5 along x from the first.
    CWorldObject* b = AddObject("b", shared, nullptr, 5, 0, 0);
    SelectObjects({a, b});
    FlipModelsOfObjectSelection(*doc, *engine);
    // The first and last corners of face 0 show the shared model turned exactly once.
    EXPECT_EQ(shared->faces[0].vertices[0], 7);
    EXPECT_EQ(shared->faces[0].vertices[2], 5);

    // Faces selected: just those turn back.
    SelectItems(kSelectionFaces, a->GetActor(), {1});
    log.Clear();
    // FaceFlipHint::Redraw makes the face flip announce only a redraw.
    EXPECT_TRUE(FlipFaceSelection(*doc, *engine, FaceFlipHint::Redraw));
    EXPECT_EQ(shared->faces[1].vertices[0], 5);
    EXPECT_EQ(shared->faces[1].vertices[2], 6);
    // Face 0 keeps the earlier flip: only face 1 turned this time.
    EXPECT_EQ(shared->faces[0].vertices[0], 7);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});
    // Neither flip raised a box.
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(GeometryOperationsTest, FlippingSelectedFacesOrTheWholeModel)
{
    // No face set on a model: nothing.
    EXPECT_FALSE(FlipFaceSelection(*doc, *engine, FaceFlipHint::Object));

    CWorldObject* empty = AddObject("empty", nullptr);
    Answer(platform::kIdOk);
    EXPECT_FALSE(FlipObjectModel(*doc, *empty));
    EXPECT_EQ(LastBox().text, "The selected object does not contain a model.");
    EXPECT_EQ(LastBox().caption, "Error.");

    CWorldObject* box = AddObject("box", Box("boxmodel"));
    log.Clear();
    EXPECT_TRUE(FlipObjectModel(*doc, *box));
    // Face 11 starts with 6 after the whole-model flip and with 0 after flipping it alone, so each
    // flip reverses the corner order.
    EXPECT_EQ(box->GetActor()->model->faces[11].vertices[0], 6);
    ASSERT_EQ(log.Count(Hint::ObjectChanged), 1);
    EXPECT_EQ(log.entries.back().object, box);

    // Selected faces of the object: announced with the object.
    SelectItems(kSelectionFaces, box->GetActor(), {11});
    log.Clear();
    // FaceFlipHint::Object announces the change with the owning object rather than a plain redraw.
    EXPECT_TRUE(FlipFaceSelection(*doc, *engine, FaceFlipHint::Object));
    EXPECT_EQ(box->GetActor()->model->faces[11].vertices[0], 0);
    ASSERT_EQ(log.Count(Hint::ObjectChanged), 1);
    EXPECT_EQ(log.entries.back().object, box);
}

TEST_F(GeometryOperationsTest, DeletingFacesReleasesTheirEdges)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* actor = box->GetActor();
    SelectItems(kSelectionFaces, actor, {0, 5});
    // An edge is selected alongside faces 0 and 5 to show that deleting faces also empties the
    // edge selection.
    SelectEdges(actor, {{6, 1}});
    log.Clear();
    DeleteSelectedFaces(*doc, *engine);
    EXPECT_EQ(actor->model->nfaces, 10);
    EXPECT_EQ(Count(kSelectionFaces), 0u);
    EXPECT_EQ(Count(kSelectionEdges), 0u);
    // The first hint is the face-selection change and the last is a redraw.
    EXPECT_EQ(log.entries.front().hint, Hint::SelectionChanged);
    EXPECT_EQ(log.entries.front().setKind, kSelectFaces);
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);
    EXPECT_TRUE(doc->IsModified());

    // With no faces selected: nothing.
    log.Clear();
    // Repeated with an empty face set, the delete removes nothing and sends no hints.
    DeleteSelectedFaces(*doc, *engine);
    EXPECT_EQ(actor->model->nfaces, 10);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(GeometryOperationsTest, TheTestPlaneCutReleasesTheModelsSelectionAndRedraws)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* actor = box->GetActor();
    ts_model* before = actor->model;
    // The root has no model to cut.
    log.Clear();
    // The root world object has no model, so the cut leaves the box alone and sends no hints.
    CutByTestPlane(*doc, *doc->GetRootWorldObject());
    EXPECT_EQ(actor->model, before);
    EXPECT_TRUE(log.entries.empty());

    // A face selection is made first so the cut can be seen to clear it.
    SelectItems(kSelectionFaces, actor, {0, 1, 2});
    CutByTestPlane(*doc, *box);
    // The actor gets a new model holding the part that was kept.
    EXPECT_NE(actor->model, before) << "the part in front of the plane";
    EXPECT_EQ(Count(kSelectionFaces), 0u);
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);
    // Every kept vertex must have x + y + z of at least -1e-4; a vertex at (-1, -1, 1) sums to -1
    // and must not survive the cut.
    for (uint32_t i = 0; i < actor->model->nvertices; i++) {
        const ts_vector3& p = actor->model->vertices[i].p;
        EXPECT_GE(p.v[0] + p.v[1] + p.v[2], -1e-4f);
    }
}

// [SECTION] Objects

TEST_F(GeometryOperationsTest, TheDataTypeMakesTheChosenRecordAndRefusesTheUnbuiltKinds)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Answer(platform::kIdOk);
    // Choice 2 is refused with a box, and no record is attached.
    EXPECT_FALSE(ChangeObjectDataType(*doc, *box, 2));
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(LastBox().text, "Data type not yet supported.");
    EXPECT_EQ(LastBox().caption, "Sorry.");
    EXPECT_EQ(box->GetDataObject(), nullptr);

    struct Case
    {
        int choice;
        // Each case holds a check that the attached record is of the expected class.
        bool (*made)(CDataObject*);
    };
    const Case kCases[] = {
        {kDataTypeCar, [](CDataObject* r) { return dynamic_cast<CCarData*>(r) != nullptr; }},
        {kDataTypeTrack, [](CDataObject* r) { return dynamic_cast<CTrackData*>(r) != nullptr; }},
        {kDataTypeCharacterBone,
         [](CDataObject* r) { return dynamic_cast<CCharacterBoneData*>(r) != nullptr; }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.choice);
        log.Clear();
        // Over a record too: it is replaced (and freed).
        EXPECT_TRUE(ChangeObjectDataType(*doc, *box, c.choice));
        EXPECT_TRUE(c.made(box->GetDataObject()));
        // Each change of type announces exactly one object change.
        EXPECT_EQ(log.Count(Hint::ObjectChanged), 1);
    }
}

TEST_F(GeometryOperationsTest, ResettingAPlacementGivesTheIdentityInItsOwnKind)
{
    // The object is placed at (3, 4, 5) so that the reset has a translation to clear.
    CWorldObject* box = AddObject("box", Box("boxmodel"), nullptr, 3, 4, 5);
    ts_actor* actor = box->GetActor();
    // A turned placement held as a quaternion.
    actor->t.type = TS_TRANSFORM_QUAT;
    // A non-identity rotation, so the reset is seen to change the rotation and not only the
    // position.
    actor->t.t.quat.q = ts_quat{0.0f, 0.7071068f, 0.0f, 0.7071068f};
    log.Clear();
    ResetObjectMatrix(*doc, *box);
    // The reset keeps the quaternion kind rather than switching to a matrix.
    EXPECT_EQ(actor->t.type, TS_TRANSFORM_QUAT);
    ts_matrix34 m;
    // The converted matrix is compared row by row, translation row 3 included: 1 where row equals
    // column in rows 0 to 2, and 0 everywhere else.
    TsTransformToMatrix34(&m, &actor->t);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(m.m[r][c], r == c ? 1.0f : 0.0f, 1e-6f) << r << c;
    // Without the aiming bit the reset sends only a redraw.
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});

    // With the aiming bit the cameras aim instead, and the placement still counts as a change.
    actor->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Translate(&actor->t.t.mat, 1, 2, 3);
    // Adding kStateRoadMapPen turns the reset's hint into camera aiming.
    RenderEngine::SetStateFlags(RenderEngine::GetStateFlags() | kStateRoadMapPen);
    doc->SetModifiedFlag(0);
    log.Clear();
    ResetObjectMatrix(*doc, *box);
    // The x translation of 1 is back to zero after the reset.
    EXPECT_EQ(actor->t.t.mat.m[3][0], 0.0f);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::AimCameras});
    EXPECT_TRUE(doc->IsModified());

    // The quiet reset sends nothing but the aiming.
    TsMatrix34Translate(&actor->t.t.mat, 1, 2, 3);
    doc->SetModifiedFlag(0);
    log.Clear();
    // The quiet reset still clears the placement and marks the document modified.
    ResetObjectMatrixQuiet(*doc, *box);
    EXPECT_EQ(actor->t.t.mat.m[3][0], 0.0f);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::AimCameras});
    EXPECT_TRUE(doc->IsModified());
    // Back at object level without the aiming bit, the quiet reset clears the placement and sends
    // no hint at all.
    RenderEngine::SetStateFlags(kStateObjectLevel);
    TsMatrix34Translate(&actor->t.t.mat, 1, 2, 3);
    log.Clear();
    ResetObjectMatrixQuiet(*doc, *box);
    EXPECT_EQ(actor->t.t.mat.m[3][0], 0.0f);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(GeometryOperationsTest, RemovingMaterialsReachesTheChildrenOnlyWhenAskedTo)
{
    CMaterialObject* red = doc->CreateMaterial("red", nullptr);
    CWorldObject* parent = AddObject("parent", Box("p"));
    CWorldObject* child = AddObject("child", Box("c"), parent);
    // Both objects hold the same material, so only the flag passed to the remove decides the
    // child's.
    parent->GetActor()->material = red->GetMaterial();
    child->GetActor()->material = red->GetMaterial();
    doc->SetModifiedFlag(0);
    // With false, only the parent's own material goes.
    RemoveObjectMaterials(*doc, *parent, false);
    EXPECT_EQ(parent->GetActor()->material, nullptr);
    EXPECT_EQ(child->GetActor()->material, red->GetMaterial());
    EXPECT_TRUE(doc->IsModified());
    // With true, the children are reached as well.
    RemoveObjectMaterials(*doc, *parent, true);
    EXPECT_EQ(child->GetActor()->material, nullptr);
}
