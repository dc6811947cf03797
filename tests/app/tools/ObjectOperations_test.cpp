// The second family of object operations over a document and a render engine on the headless
// device: swapping a diagonal, flipping texture co-ordinates, amalgamating, flattening, selecting
// all faces, checking for degenerate faces and optimising.
#include "SceneOperationsFixture.h"

#include "app/document/UndoStack.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"
#include "app/tools/GeometryOperations.h"
#include "app/tools/ObjectOperations.h"

#include <algorithm>
#include <cstring>

using scene_operations_test::SceneOperationsTest;

namespace {

class ObjectOperationsTest : public SceneOperationsTest
{
};

using scene_items::Square;

// An internal child of the actor (a marker, as the axis-marker command makes).
ts_actor* AddMarker(ts_actor* actor)
{
    // The identifier string is duplicated as a resource of the marker, so the marker owns it.
    ts_actor* marker = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    std::string identifier;
    MakeInternalIdentifier(identifier, kAxisStartMarkerType, 0, "Axis start marker");
    marker->identifier = TsResStrDup(marker, identifier.c_str());
    TsActorAdd(actor, marker);
    return marker;
}

using scene_items::UnweldedBox;

} // namespace

// [SECTION] Swap diagonal

TEST_F(ObjectOperationsTest, SwappingADiagonalNeedsExactlyTwoFaces)
{
    // The square has two faces, so faces 0 and 1 share the diagonal that is to be swapped.
    CWorldObject* square = AddObject("square", Square("sq"));
    ts_actor* actor = square->GetActor();
    // A single face, and a list in which face 1 is repeated, are both refused.
    for (const std::vector<uint16_t>& faces :
         {std::vector<uint16_t>{0}, std::vector<uint16_t>{0, 1, 1}}) {
        SelectItems(kSelectionFaces, actor, faces);
        const uint32_t selected = Count(kSelectionFaces);
        // This queues the OK that the refusal's message box consumes.
        Answer(platform::kIdOk);
        SwapSelectedDiagonal(*doc, *engine);
        EXPECT_EQ(LastBox().text, "You must have exactly two faces selected to use this function.");
        EXPECT_EQ(LastBox().caption, "Error!");
        EXPECT_EQ(Count(kSelectionFaces), selected) << "the selection stays as it was";
        // Face 0 still ends at vertex 2, so no swap took place.
        EXPECT_EQ(actor->model->faces[0].vertices[2], 2);
    }
    // Three faces of a box are refused as well.
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    // Three distinct faces on another object are refused as well, and the selection keeps all
    // three.
    SelectItems(kSelectionFaces, box->GetActor(), {0, 1, 2});
    Answer(platform::kIdOk);
    SwapSelectedDiagonal(*doc, *engine);
    EXPECT_EQ(Count(kSelectionFaces), 3u);

    // The two faces of the square are the one accepted case.
    SelectItems(kSelectionFaces, actor, {0, 1});
    // The log is cleared so that the hint check below sees only the swap's own hints.
    log.Clear();
    SwapSelectedDiagonal(*doc, *engine);
    EXPECT_EQ(Count(kSelectionFaces), 0u);
    // The shared edge is now 1-3.
    for (int f = 0; f < 2; f++) {
        const uint16_t* v = actor->model->faces[f].vertices;
        const bool has1 = v[0] == 1 || v[1] == 1 || v[2] == 1;
        const bool has3 = v[0] == 3 || v[1] == 3 || v[2] == 3;
        EXPECT_TRUE(has1 && has3) << f;
    }
    // The views hear that the face selection emptied, so that none lists the two faces.
    EXPECT_EQ(log.Hints(), (std::vector<Hint>{Hint::SelectionChanged, Hint::Redraw}));
    // The first hint names the face selection kind, which tells the views which set changed.
    EXPECT_EQ(log.entries[0].setKind, kSelectFaces);
}

// [SECTION] Textures

TEST_F(ObjectOperationsTest, FlippingTexturesTwiceGivesBackTheCoordinates)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_model* model = box->GetActor()->model;
    // With v set to 0.125, a flip gives 1 - 0.125 = 0.875. Vertex 0 reading 0.75 afterwards means
    // its v was 0.25, which fits the same v to 1 - v rule.
    model->vertices[3].map.v[1] = 0.125f;
    std::vector<float> before;
    for (uint32_t i = 0; i < model->nvertices; i++)
        before.push_back(model->vertices[i].map.v[1]);
    FlipTexturesVertically(*doc, *box);
    EXPECT_EQ(model->vertices[3].map.v[1], 0.875f);
    EXPECT_EQ(model->vertices[0].map.v[1], 0.75f);
    FlipTexturesVertically(*doc, *box);
    for (uint32_t i = 0; i < model->nvertices; i++)
        EXPECT_EQ(model->vertices[i].map.v[1], before[i]) << i;
    // The flip ends with a redraw.
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);

    // An object without a model: silently nothing.
    CWorldObject* empty = AddObject("empty", nullptr);
    log.Clear();
    FlipTexturesVertically(*doc, *empty);
    // Not even a redraw is sent.
    EXPECT_TRUE(log.entries.empty());
}

// [SECTION] Amalgamate

TEST_F(ObjectOperationsTest, AmalgamateRefusesTooFewObjectsModelsAndChildObjects)
{
    CWorldObject* a = AddObject("a", Box("am"));
    // Object b is placed at x 10, so it lies apart from a.
    CWorldObject* b = AddObject("b", Box("bm"), nullptr, 10, 0, 0);
    CWorldObject* none = AddObject("none", nullptr);

    // One selected object is refused before any model is looked at.
    Select(a);
    Answer(platform::kIdOk);
    EXPECT_TRUE(AmalgamationActors(*engine).empty());
    EXPECT_EQ(LastBox().text, "This operation requires two or more objects to be selected.");
    EXPECT_EQ(LastBox().caption, "Error!");

    // Two objects are selected, but only one of them has a model.
    SelectObjects({a, none});
    Answer(platform::kIdOk);
    EXPECT_TRUE(AmalgamationActors(*engine).empty());
    EXPECT_EQ(LastBox().text, "Not enough objects contained valid models.");

    // An ordinary child is refused; flattening comes first.
    CWorldObject* child = AddObject("child", Box("cm"), b);
    SelectObjects({a, b});
    Answer(platform::kIdOk);
    EXPECT_TRUE(AmalgamationActors(*engine).empty());
    EXPECT_EQ(LastBox().text,
              "One or more of the objects you have selected contains child objects.\nIf you wish "
              "to amalgamate such objects then they must first have their hierachies flattened.");
    // The refusal leaves the tree as it was: a, b and the model-less object at the top, with the
    // child still under b.
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 3u);
    doc->DeleteWorldObject(child);
    // Three refusals showed three message boxes.
    EXPECT_EQ(Boxes(), 3u);
}

TEST_F(ObjectOperationsTest, AmalgamateMergesTheModelsInPlaceAndSkipsModelLessObjects)
{
    CWorldObject* a = AddObject("a", Box("am"));
    CWorldObject* b = AddObject("b", Box("bm"), nullptr, 10, 0, 0);
    CWorldObject* none = AddObject("none", nullptr);
    // An axis marker under an object does not stop it.
    AddMarker(b->GetActor());
    SelectObjects({a, none, b});
    // The model-less object is dropped from the list, and a and b keep their selection order.
    const std::vector<ts_actor*> actors = AmalgamationActors(*engine);
    EXPECT_EQ(actors, (std::vector<ts_actor*>{a->GetActor(), b->GetActor()}));
    log.Clear();
    // The merged actor is returned and also becomes the new object's actor.
    ts_actor* actor = AmalgamateModels(*doc, *engine, actors, "joined");
    const auto& top = doc->GetRootWorldObject()->GetChildren();
    ASSERT_EQ(top.size(), 2u) << "the model-less object stays, the two merged objects go";
    EXPECT_EQ(top[0], none);
    CWorldObject* joined = top[1];
    EXPECT_EQ(joined->GetActor(), actor);
    EXPECT_STREQ(actor->identifier, "joined");
    ASSERT_NE(actor->model, nullptr);
    EXPECT_STREQ(actor->model->identifier, "joined");
    // Two boxes of 12 faces and 8 vertices each give 24 faces and 16 vertices.
    EXPECT_EQ(actor->model->nfaces, 24);
    EXPECT_EQ(actor->model->nvertices, 16);
    // b's vertices keep their place in the world.
    float maxX = -1e9f;
    for (uint32_t i = 0; i < actor->model->nvertices; i++)
        maxX = std::max(maxX, actor->model->vertices[i].p.v[0]);
    // b was placed at x 10, and its box reaches x 1, so the merge bakes b's placement in and its
    // far corner ends at 11.
    EXPECT_FLOAT_EQ(maxX, 11.0f);
    EXPECT_EQ(Count(kSelectionObjects), 0u);
    EXPECT_EQ(log.Hints().back(), Hint::HierarchyRebuilt);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ObjectOperationsTest, AmalgamateDoesNothingWhenAnObjectWentMeanwhile)
{
    CWorldObject* a = AddObject("a", Box("am"));
    CWorldObject* b = AddObject("b", Box("bm"), nullptr, 10, 0, 0);
    SelectObjects({a, b});
    const std::vector<ts_actor*> actors = AmalgamationActors(*engine);
    ASSERT_EQ(actors.size(), 2u);
    // After b is deleted the actor list is stale. The merge then returns null, touches nothing and
    // sends no hint.
    doc->DeleteWorldObject(b);
    log.Clear();
    EXPECT_EQ(AmalgamateModels(*doc, *engine, actors, "joined"), nullptr);
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
    EXPECT_TRUE(log.entries.empty());
}

// [SECTION] Flatten

TEST_F(ObjectOperationsTest, FlatteningMergesTheChildrenAndLetsGoOfWhatNamedThem)
{
    CWorldObject* parent = AddObject("parent", Box("pm"));
    // The child sits 5 along x under the parent.
    CWorldObject* child = AddObject("child", Box("cm"), parent, 5, 0, 0);
    ts_actor* childActor = child->GetActor();
    ts_actor* marker = AddMarker(parent->GetActor());
    // The child was dragged (an undo step) and has faces selected.
    UndoRecord* record = AllocUndoRecord();
    // The record is zeroed, so every field not set below is empty.
    std::memset(record, 0, sizeof *record);
    record->kind = kUndoTransformStep;
    record->actor = childActor;
    // The record is pushed on the undo stack naming the child's actor, so flattening must drop it
    // along with the child.
    record->flags = kUndoSetMode | kUndoTranslation;
    record->newTransform = childActor->t;
    PushUndoRecord(record);
    // Faces of the child are selected, and those indices no longer mean anything once the child's
    // model is merged into the parent.
    SelectItems(kSelectionFaces, childActor, {0, 1});
    Select(parent);

    log.Clear();
    EXPECT_TRUE(FlattenHierarchy(*doc, *parent, "flat"));
    ts_actor* actor = parent->GetActor();
    EXPECT_STREQ(actor->identifier, "flat");
    ASSERT_NE(actor->model, nullptr);
    EXPECT_STREQ(actor->model->identifier, "flat");
    // The parent's 12 faces plus the child's 12.
    EXPECT_EQ(actor->model->nfaces, 24);
    EXPECT_TRUE(parent->GetChildren().empty());
    // The internal marker is the only actor child left.
    EXPECT_EQ(actor->children, marker) << "the marker stays";
    EXPECT_EQ(Count(kSelectionFaces), 0u);
    EXPECT_EQ(Count(kSelectionObjects), 1u) << "the flattened object stays selected";
    // The hierarchy is rebuilt exactly once, and a redraw follows last.
    EXPECT_EQ(log.Count(Hint::HierarchyRebuilt), 1);
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);
    // The child's undo step went with it.
    UndoLastAction();
}

// [SECTION] Select all faces

TEST_F(ObjectOperationsTest, SelectAllFacesReplacesTheSelectionWithEveryFace)
{
    CWorldObject* empty = AddObject("empty", nullptr);
    Answer(platform::kIdOk);
    SelectAllFaces(*doc, *empty);
    // The refusal comes from the object having no model.
    EXPECT_EQ(LastBox().text, "Selected object contains no model data!");
    EXPECT_EQ(LastBox().caption, "Error!");

    // The other object is placed 5 along x.
    CWorldObject* other = AddObject("other", Box("om"), nullptr, 5, 0, 0);
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    // Faces with a material of their own, so that the highlight shows.
    ts_material* paint = TsMaterialAllocate("paint");
    TsMaterialAdd(paint);
    for (uint16_t i = 0; i < 12; i++)
        box->GetActor()->model->faces[i].material = paint;
    // The selection holds faces 2 and 3 of the other object. The highlight copy holds them as its
    // faces 0 and 1, so highlight face 1 stands for model face 3.
    SelectItems(kSelectionFaces, other->GetActor(), {2, 3});
    // A smoothing group set on the highlight copy reaches the model as the selection goes.
    SelectionSet* faces = engine->GetSelection(kSelectionFaces);
    ASSERT_NE(faces->highlightModel, nullptr);
    // Setting smoothing group 4 on highlight face 1 should reach model face 3 when the selection
    // is replaced.
    faces->highlightModel->faces[1].smoothing = 4;
    Select(box);
    log.Clear();
    SelectAllFaces(*doc, *box);
    // Face 3 of the other model kept the value that was set on its highlight copy.
    EXPECT_EQ(other->GetActor()->model->faces[3].smoothing, 4);
    EXPECT_EQ(Count(kSelectionObjects), 0u);
    ASSERT_EQ(Count(kSelectionFaces), 12u);
    faces = engine->GetSelection(kSelectionFaces);
    EXPECT_EQ(faces->actor, box->GetActor());
    // Every one of the box's 12 faces is selected, in index order.
    for (uint16_t i = 0; i < 12; i++)
        EXPECT_EQ(faces->indices[i], i);
    // The highlight is on because the faces carry a material of their own.
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), kSelectionHighlightOn);
    // Exactly two hints are sent: the object selection clears first, then the face selection is
    // set.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].hint, Hint::SelectionChanged);
    EXPECT_EQ(log.entries[0].setKind, kSelectActors);
    EXPECT_EQ(log.entries[1].hint, Hint::SelectionChanged);
    EXPECT_EQ(log.entries[1].setKind, kSelectFaces);
}

// [SECTION] Check object

TEST_F(ObjectOperationsTest, CheckingAModelFindsAndRepairsDegenerateFaces)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_model* model = box->GetActor()->model;
    Answer(platform::kIdOk);
    EXPECT_EQ(CheckObjectModel(*box), ModelCheck::Sound);
    EXPECT_EQ(LastBox().text, "Model seemed OK.");
    EXPECT_EQ(LastBox().caption, "Notice");

    // Face 2 with two corners on one vertex.
    model->faces[2].vertices[1] = model->faces[2].vertices[0];
    // Both the broken face 2 and face 11 are selected, so that removing face 2 shifts face 11.
    SelectItems(kSelectionFaces, box->GetActor(), {2, 11});
    EXPECT_EQ(CheckObjectModel(*box), ModelCheck::Degenerate);
    // Not removed: the model is only prepared again.
    log.Clear();
    // With false, nothing is removed. The faces stay at 12, the selection is kept, and only a
    // redraw is sent.
    RepairDegenerateFaces(*doc, *box, false);
    EXPECT_EQ(model->nfaces, 12);
    EXPECT_EQ(Count(kSelectionFaces), 2u);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});
    // The count of boxes shown so far, so that the repair below can be checked to show exactly one
    // more.
    const size_t boxes = Boxes();

    Answer(platform::kIdOk);
    // With true, face 2 is removed, leaving 11 faces. Index 11 no longer exists, so the face
    // selection is emptied.
    RepairDegenerateFaces(*doc, *box, true);
    EXPECT_EQ(Boxes(), boxes + 1);
    EXPECT_EQ(LastBox().text, "Model(s) have been repaired.");
    EXPECT_EQ(LastBox().caption, "Notice");
    EXPECT_EQ(model->nfaces, 11);
    EXPECT_EQ(Count(kSelectionFaces), 0u) << "no selection names the faces that moved";

    CWorldObject* empty = AddObject("empty", nullptr);
    Answer(platform::kIdOk);
    EXPECT_EQ(CheckObjectModel(*empty), ModelCheck::NoModel);
    EXPECT_EQ(LastBox().text, "Object contains no model!");
    // The caption of this notice is empty.
    EXPECT_EQ(LastBox().caption, "");
}

// [SECTION] Optimise

TEST_F(ObjectOperationsTest, OptimisingWeldsTheModelAndLeavesNoStaleSelection)
{
    // The unwelded box has three vertices of its own for each of its 12 faces, 36 in all. Welding
    // leaves 8 vertices, so 28 are removed.
    CWorldObject* box = AddObject("box", UnweldedBox("loose"));
    ts_model* model = box->GetActor()->model;
    SelectItems(kSelectionFaces, box->GetActor(), {0, 11});
    // Vertices 30 and 35 exist only before the weld.
    SelectItems(kSelectionVertices, box->GetActor(), {30, 35});
    Select(box);
    log.Clear();
    const auto removed = OptimiseObject(*doc, *box, kOptimiseSingleObject);
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(model->nvertices, 8);
    EXPECT_EQ(model->nfaces, 12);
    EXPECT_EQ(removed->verticesRemoved, 28);
    EXPECT_EQ(removed->facesRemoved, 0);
    EXPECT_EQ(Count(kSelectionFaces), 0u);
    EXPECT_EQ(Count(kSelectionVertices), 0u);
    // The object selection is kept, while both index selections are emptied.
    EXPECT_EQ(Count(kSelectionObjects), 1u);
    // One selection change for the faces and one for the vertices.
    EXPECT_EQ(log.Count(Hint::SelectionChanged), 2);
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);

    // The object without a model, in the single scope: refused.
    CWorldObject* empty = AddObject("empty", nullptr);
    Answer(platform::kIdOk);
    // In the single-object scope a model-less object is refused with a message, and no count is
    // returned.
    EXPECT_FALSE(OptimiseObject(*doc, *empty, kOptimiseSingleObject).has_value());
    EXPECT_EQ(LastBox().text, "Selected object does not contain a model!");
    EXPECT_EQ(LastBox().caption, "Error!");
}

TEST_F(ObjectOperationsTest, OptimisingATreeCountsWhatEveryModelLost)
{
    CWorldObject* parent = AddObject("parent", UnweldedBox("p"));
    // The child is placed 4 along x under the parent.
    CWorldObject* child = AddObject("child", UnweldedBox("c"), parent, 4, 0, 0);
    // A duplicate face in the child.
    ts_model* c = child->GetActor()->model;
    ts_face copy = c->faces[0];
    // The copy becomes face 12 of the child, a duplicate of face 0. A negative return would mean
    // the append failed.
    ASSERT_GE(AppendModelFace(c, &copy), 0);
    SelectItems(kSelectionFaces, child->GetActor(), {12});
    const auto removed = OptimiseObject(*doc, *parent, kOptimiseObjectTree);
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(parent->GetActor()->model->nvertices, 8);
    EXPECT_EQ(c->nvertices, 8);
    EXPECT_EQ(c->nfaces, 12);
    // Each unwelded box loses 28 vertices, 56 over the tree, and the duplicate face is the single
    // face removed.
    EXPECT_EQ(removed->verticesRemoved, 56);
    EXPECT_EQ(removed->facesRemoved, 1);
    EXPECT_EQ(Count(kSelectionFaces), 0u) << "face 12 is gone";
}

// [SECTION] Delete

TEST_F(ObjectOperationsTest, DeletingTheSelectedObjectClearsTheSelectionFirst)
{
    CWorldObject* a = AddObject("a", Box("am"));
    CWorldObject* b = AddObject("b", Box("bm"));
    // Nothing selected: nothing goes.
    DeleteSelectedObject(*doc, *engine);
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 2u);

    Select(a);
    // The modified flag is cleared so that the check at the end shows what the delete itself did
    // to it.
    doc->SetModifiedFlag(0);
    log.Clear();
    DeleteSelectedObject(*doc, *engine);
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren()[0], b);
    EXPECT_EQ(Count(kSelectionObjects), 0u);
    // Only one removal hint is sent for the deleted object.
    EXPECT_EQ(log.Count(Hint::WorldObjectRemoved), 1);
    // A top-level object goes with its edits; its set, if it has one, is as it was.
    EXPECT_FALSE(doc->IsModified());
}
