// The main frame's second family of object operations: swapping a diagonal, flattening,
// flipping texture co-ordinates, amalgamating, selecting all faces, checking for degenerate
// faces and the redraw timer's start.
#include "FrameFixture.h"

#include "app/dialogs/ModalRun.h"
#include "app/dialogs/ObjectMappingDialog.h"
#include "app/dialogs/ObjectOptimisationResultsDialog.h"
#include "app/dialogs/ObjectOptimiseDialog.h"
#include "app/dialogs/PreprocessDialog.h"
#include "app/dialogs/TextInputDialog.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"

#include <algorithm>
#include <cstring>

namespace {

std::function<int(QDialog&)> TypeName(const char* name)
{
    return [name](QDialog& dialog) {
        auto* input = qobject_cast<CTextInputDialog*>(&dialog);
        EXPECT_NE(input, nullptr);
        if (input == nullptr)
            return int(QDialog::Rejected);
        input->m_text = QString::fromLatin1(name);
        return int(QDialog::Accepted);
    };
}

// Two triangles over the unit square sharing the diagonal 0-2: (0, 1, 2) and (0, 2, 3).
ts_model* Square(const char* name)
{
    ts_model* m = TsModelAllocate(name, 4, 2);
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int v = 0; v < 4; v++)
        m->vertices[v].p = ts_vector3{{kCorners[v][0], 0.0f, kCorners[v][1]}};
    const uint16_t kFaces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; f++)
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = kFaces[f][k];
    TsModelAdd(m);
    return m;
}

// An internal child of the actor (a marker, as the axis-marker command makes).
ts_actor* AddMarker(ts_actor* actor)
{
    ts_actor* marker = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    std::string identifier;
    MakeInternalIdentifier(identifier, kAxisStartMarkerType, 0, "Axis start marker");
    marker->identifier = TsResStrDup(marker, identifier.c_str());
    TsActorAdd(actor, marker);
    return marker;
}

} // namespace

// [SECTION] Swap diagonal

TEST_F(FrameOperationsTest, SwappingADiagonalNeedsExactlyTwoFaces)
{
    CWorldObject* square = AddObject("square", Square("sq"));
    ts_actor* actor = square->GetActor();
    for (const std::vector<uint16_t>& faces :
         {std::vector<uint16_t>{0}, std::vector<uint16_t>{0, 1, 1}}) {
        SelectItems(kSelectionFaces, actor, faces);
        const uint32_t selected = Count(kSelectionFaces);
        Answer(platform::kIdOk);
        frame->OnCommand(kCmdSwapDiagonal);
        EXPECT_EQ(LastBox().text, "You must have exactly two faces selected to use this function.");
        EXPECT_EQ(LastBox().caption, "Error!");
        EXPECT_EQ(Count(kSelectionFaces), selected) << "the selection stays as it was";
        EXPECT_EQ(actor->model->faces[0].vertices[2], 2);
    }
    // Three faces of a box are refused as well.
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    SelectItems(kSelectionFaces, box->GetActor(), {0, 1, 2});
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdSwapDiagonal);
    EXPECT_EQ(Count(kSelectionFaces), 3u);

    SelectItems(kSelectionFaces, actor, {0, 1});
    log.Clear();
    frame->OnCommand(kCmdSwapDiagonal);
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
    EXPECT_EQ(log.entries[0].setKind, kSelectFaces);
}

// [SECTION] Textures

TEST_F(FrameOperationsTest, FlippingTexturesTwiceGivesBackTheCoordinates)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_model* model = box->GetActor()->model;
    model->vertices[3].map.v[1] = 0.125f;
    std::vector<float> before;
    for (uint32_t i = 0; i < model->nvertices; i++)
        before.push_back(model->vertices[i].map.v[1]);
    Select(box);
    frame->OnCommand(kCmdFlipTextures);
    EXPECT_EQ(model->vertices[3].map.v[1], 0.875f);
    EXPECT_EQ(model->vertices[0].map.v[1], 0.75f);
    frame->OnCommand(kCmdFlipTextures);
    for (uint32_t i = 0; i < model->nvertices; i++)
        EXPECT_EQ(model->vertices[i].map.v[1], before[i]) << i;
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);

    // An object without a model: silently nothing.
    Select(AddObject("empty", nullptr));
    log.Clear();
    frame->OnCommand(kCmdFlipTextures);
    EXPECT_TRUE(log.entries.empty());
}

// [SECTION] Amalgamate

TEST_F(FrameOperationsTest, AmalgamateRefusesTooFewObjectsModelsAndChildObjects)
{
    CWorldObject* a = AddObject("a", Box("am"));
    CWorldObject* b = AddObject("b", Box("bm"), nullptr, 10, 0, 0);
    CWorldObject* none = AddObject("none", nullptr);

    Select(a);
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdAmalgamateModels);
    EXPECT_EQ(LastBox().text, "This operation requires two or more objects to be selected.");
    EXPECT_EQ(LastBox().caption, "Error!");

    SelectObjects({a, none});
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdAmalgamateModels);
    EXPECT_EQ(LastBox().text, "Not enough objects contained valid models.");

    // An ordinary child is refused; flattening comes first.
    CWorldObject* child = AddObject("child", Box("cm"), b);
    SelectObjects({a, b});
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdAmalgamateModels);
    EXPECT_EQ(LastBox().text,
              "One or more of the objects you have selected contains child objects.\nIf you wish "
              "to amalgamate such objects then they must first have their hierachies flattened.");
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 3u);
    doc->DeleteWorldObject(child);
    EXPECT_EQ(Boxes(), 3u);
}

TEST_F(FrameOperationsTest, AmalgamateMergesTheModelsInPlaceAndSkipsModelLessObjects)
{
    CWorldObject* a = AddObject("a", Box("am"));
    CWorldObject* b = AddObject("b", Box("bm"), nullptr, 10, 0, 0);
    CWorldObject* none = AddObject("none", nullptr);
    // An axis marker under an object does not stop it.
    AddMarker(b->GetActor());
    SelectObjects({a, none, b});
    RunDialogsWith(TypeName("joined"));
    log.Clear();
    frame->OnCommand(kCmdAmalgamateModels);
    const auto& top = doc->GetRootWorldObject()->GetChildren();
    ASSERT_EQ(top.size(), 2u) << "the model-less object stays, the two merged objects go";
    EXPECT_EQ(top[0], none);
    CWorldObject* joined = top[1];
    ts_actor* actor = joined->GetActor();
    EXPECT_STREQ(actor->identifier, "joined");
    ASSERT_NE(actor->model, nullptr);
    EXPECT_STREQ(actor->model->identifier, "joined");
    EXPECT_EQ(actor->model->nfaces, 24);
    EXPECT_EQ(actor->model->nvertices, 16);
    // b's vertices keep their place in the world.
    float maxX = -1e9f;
    for (uint32_t i = 0; i < actor->model->nvertices; i++)
        maxX = std::max(maxX, actor->model->vertices[i].p.v[0]);
    EXPECT_FLOAT_EQ(maxX, 11.0f);
    EXPECT_EQ(Count(kSelectionObjects), 0u);
    EXPECT_EQ(log.Hints().back(), Hint::HierarchyRebuilt);
}

// [SECTION] Flatten

TEST_F(FrameOperationsTest, FlatteningMergesTheChildrenAndLetsGoOfWhatNamedThem)
{
    CWorldObject* parent = AddObject("parent", Box("pm"));
    CWorldObject* child = AddObject("child", Box("cm"), parent, 5, 0, 0);
    ts_actor* childActor = child->GetActor();
    ts_actor* marker = AddMarker(parent->GetActor());
    // The child was dragged (an undo step) and has faces selected.
    UndoRecord* record = AllocUndoRecord();
    std::memset(record, 0, sizeof *record);
    record->kind = kUndoTransformStep;
    record->actor = childActor;
    record->flags = kUndoSetMode | kUndoTranslation;
    record->newTransform = childActor->t;
    PushUndoRecord(record);
    SelectItems(kSelectionFaces, childActor, {0, 1});
    Select(parent);

    // No: nothing; a cancelled name: nothing.
    Answer(platform::kIdNo);
    frame->OnCommand(kCmdFlattenHierarchy);
    EXPECT_EQ(LastBox().text, "Are you sure you wish to perform this operation?");
    EXPECT_EQ(LastBox().caption, "Warning!");
    RunDialogsWith([](QDialog&) { return int(QDialog::Rejected); });
    Answer(platform::kIdYes);
    frame->OnCommand(kCmdFlattenHierarchy);
    ASSERT_EQ(parent->GetChildren().size(), 1u);

    RunDialogsWith(TypeName("flat"));
    Answer(platform::kIdYes);
    log.Clear();
    frame->OnCommand(kCmdFlattenHierarchy);
    ts_actor* actor = parent->GetActor();
    EXPECT_STREQ(actor->identifier, "flat");
    ASSERT_NE(actor->model, nullptr);
    EXPECT_STREQ(actor->model->identifier, "flat");
    EXPECT_EQ(actor->model->nfaces, 24);
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_EQ(actor->children, marker) << "the marker stays";
    EXPECT_EQ(Count(kSelectionFaces), 0u);
    EXPECT_EQ(Count(kSelectionObjects), 1u) << "the flattened object stays selected";
    EXPECT_EQ(log.Count(Hint::HierarchyRebuilt), 1);
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);
    // The child's undo step went with it.
    UndoLastAction();
}

// [SECTION] Select all faces

TEST_F(FrameOperationsTest, SelectAllFacesReplacesTheSelectionWithEveryFace)
{
    CWorldObject* empty = AddObject("empty", nullptr);
    Select(empty);
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdSelectAllFaces);
    EXPECT_EQ(LastBox().text, "Selected object contains no model data!");
    EXPECT_EQ(LastBox().caption, "Error!");

    CWorldObject* other = AddObject("other", Box("om"), nullptr, 5, 0, 0);
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    // Faces with a material of their own, so that the highlight shows.
    ts_material* paint = TsMaterialAllocate("paint");
    TsMaterialAdd(paint);
    for (uint16_t i = 0; i < 12; i++)
        box->GetActor()->model->faces[i].material = paint;
    SelectItems(kSelectionFaces, other->GetActor(), {2, 3});
    // A smoothing group set on the highlight copy reaches the model as the selection goes.
    SelectionSet* faces = engine->GetSelection(kSelectionFaces);
    ASSERT_NE(faces->highlightModel, nullptr);
    faces->highlightModel->faces[1].smoothing = 4;
    Select(box);
    log.Clear();
    frame->OnCommand(kCmdSelectAllFaces);
    EXPECT_EQ(other->GetActor()->model->faces[3].smoothing, 4);
    EXPECT_EQ(Count(kSelectionObjects), 0u);
    ASSERT_EQ(Count(kSelectionFaces), 12u);
    faces = engine->GetSelection(kSelectionFaces);
    EXPECT_EQ(faces->actor, box->GetActor());
    for (uint16_t i = 0; i < 12; i++)
        EXPECT_EQ(faces->indices[i], i);
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), kSelectionHighlightOn);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].hint, Hint::SelectionChanged);
    EXPECT_EQ(log.entries[0].setKind, kSelectActors);
    EXPECT_EQ(log.entries[1].hint, Hint::SelectionChanged);
    EXPECT_EQ(log.entries[1].setKind, kSelectFaces);
}

// [SECTION] Check object

TEST_F(FrameOperationsTest, CheckingAModelFindsAndRepairsDegenerateFaces)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_model* model = box->GetActor()->model;
    Select(box);
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdCheckObject);
    EXPECT_EQ(LastBox().text, "Model seemed OK.");
    EXPECT_EQ(LastBox().caption, "Notice");

    // Face 2 with two corners on one vertex.
    model->faces[2].vertices[1] = model->faces[2].vertices[0];
    SelectItems(kSelectionFaces, box->GetActor(), {2, 11});
    Select(box);
    // No: the model is only prepared again.
    Answer(platform::kIdNo);
    log.Clear();
    frame->OnCommand(kCmdCheckObject);
    EXPECT_EQ(LastBox().text, "Degenerate face(s) found!\nRemove degenerate faces?");
    EXPECT_EQ(LastBox().caption, "Error!");
    EXPECT_EQ(LastBox().type, platform::kMbYesNo | platform::kMbIconExclamation);
    EXPECT_EQ(model->nfaces, 12);
    EXPECT_EQ(Count(kSelectionFaces), 2u);
    const size_t boxes = Boxes();

    Answer(platform::kIdYes);
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdCheckObject);
    EXPECT_EQ(Boxes(), boxes + 2);
    EXPECT_EQ(LastBox().text, "Model(s) have been repaired.");
    EXPECT_EQ(LastBox().caption, "Notice");
    EXPECT_EQ(model->nfaces, 11);
    EXPECT_EQ(Count(kSelectionFaces), 0u) << "no selection names the faces that moved";

    Select(AddObject("empty", nullptr));
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdCheckObject);
    EXPECT_EQ(LastBox().text, "Object contains no model!");
    EXPECT_EQ(LastBox().caption, "");
}

// [SECTION] Timer and the tools still to come

TEST_F(FrameOperationsTest, TheRedrawTimerStartsOnlyOverASelectedModel)
{
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdStartRedrawTimer);
    EXPECT_FALSE(frame->IsTimerRunning(kRedrawTimerId));
    EXPECT_EQ(LastBox().caption, "Sorry.");
    Select(AddObject("empty", nullptr));
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdStartRedrawTimer);
    EXPECT_EQ(LastBox().text, "Selected object contains no model data!");
    EXPECT_EQ(LastBox().caption, "Error!");
    EXPECT_FALSE(frame->IsTimerRunning(kRedrawTimerId));
    Select(AddObject("box", Box("boxmodel")));
    frame->OnCommand(kCmdStartRedrawTimer);
    EXPECT_TRUE(frame->IsTimerRunning(kRedrawTimerId));
    frame->OnCommand(kCmdStopRedrawTimer);
    EXPECT_FALSE(frame->IsTimerRunning(kRedrawTimerId));
}

TEST_F(FrameOperationsTest, ObjectMappingNeedsAModelAndMapsItOnApply)
{
    Select(AddObject("empty", nullptr));
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdFitObjectMapping);
    EXPECT_EQ(LastBox().text, "Selected object contains no model data!");
    EXPECT_EQ(LastBox().caption, "Error!");

    CWorldObject* box = AddObject("box", Box("boxmodel", 1, 2, 3));
    ts_model* model = box->GetActor()->model;
    Select(box);
    auto maps = [model] {
        std::vector<float> out;
        for (uint32_t i = 0; i < model->nvertices; i++) {
            out.push_back(model->vertices[i].map.v[0]);
            out.push_back(model->vertices[i].map.v[1]);
        }
        return out;
    };
    const std::vector<float> before = maps();

    // Cancelled: the model keeps its map.
    RunDialogsWith([](QDialog& dialog) {
        EXPECT_NE(qobject_cast<CObjectMappingDialog*>(&dialog), nullptr);
        return int(QDialog::Rejected);
    });
    log.Clear();
    frame->OnCommand(kCmdFitObjectMapping);
    EXPECT_EQ(maps(), before);
    EXPECT_TRUE(log.entries.empty());

    // Applied as a plane along +X and +Y: u follows x alone and v follows y alone.
    RunDialogsWith([](QDialog& dialog) {
        auto* mapping = qobject_cast<CObjectMappingDialog*>(&dialog);
        EXPECT_NE(mapping, nullptr);
        if (mapping == nullptr)
            return int(QDialog::Rejected);
        mapping->SetValues(
            ObjectMappingValues{kObjectMapPlane, TS_FITMAP_PLUS_X, TS_FITMAP_PLUS_Y});
        return int(QDialog::Accepted);
    });
    frame->OnCommand(kCmdFitObjectMapping);
    EXPECT_NE(maps(), before);
    for (uint32_t i = 0; i < model->nvertices; i++)
        for (uint32_t j = 0; j < model->nvertices; j++) {
            const ts_vertex& a = model->vertices[i];
            const ts_vertex& b = model->vertices[j];
            EXPECT_EQ(a.p.v[0] == b.p.v[0], a.map.v[0] == b.map.v[0]) << i << ", " << j;
            EXPECT_EQ(a.p.v[1] == b.p.v[1], a.map.v[1] == b.map.v[1]) << i << ", " << j;
        }
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);
}

TEST_F(FrameOperationsTest, F9OpensTheTrackPreprocessorOverTheFrame)
{
    bool shown = false;
    OnNextModal([&](QWidget* window) {
        shown = qobject_cast<CPreprocessDialog*>(window) != nullptr &&
                window->parentWidget() == frame.get();
    });
    frame->OnCommand(kCmdPreprocessTrack);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(log.entries.empty()) << "cancelled: the document is left alone";
}

// [SECTION] Optimise

namespace {

// A box whose every face has its own three vertices (36 of them, 8 places): optimising welds them.
ts_model* UnweldedBox(const char* name)
{
    ts_model* box = FrameOperationsTest::Box(name);
    ts_model* m = TsModelAllocate(name, 36, 12);
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    for (int f = 0; f < 12; f++)
        for (int k = 0; k < 3; k++) {
            m->vertices[3 * f + k] = box->vertices[box->faces[f].vertices[k]];
            m->faces[f].vertices[k] = uint16_t(3 * f + k);
        }
    TsModelRemove(box);
    TsModelFree(box);
    TsModelAdd(m);
    return m;
}

// Runs the optimise dialog with the scope, then records the results dialog's values.
std::function<int(QDialog&)> Optimise(int scope, ObjectOptimisationResults* shown)
{
    return [scope, shown](QDialog& dialog) {
        if (auto* options = qobject_cast<CObjectOptimiseDialog*>(&dialog)) {
            options->m_values.scope = scope;
            options->m_values.vertices = 0; // the kinds are not read
            return int(QDialog::Accepted);
        }
        auto* results = qobject_cast<CObjectOptimisationResultsDialog*>(&dialog);
        EXPECT_NE(results, nullptr);
        if (results != nullptr)
            *shown = results->m_values;
        return int(QDialog::Accepted);
    };
}

} // namespace

TEST_F(FrameOperationsTest, OptimisingWeldsTheModelAndLeavesNoStaleSelection)
{
    CWorldObject* box = AddObject("box", UnweldedBox("loose"));
    ts_model* model = box->GetActor()->model;
    SelectItems(kSelectionFaces, box->GetActor(), {0, 11});
    SelectItems(kSelectionVertices, box->GetActor(), {30, 35});
    Select(box);
    ObjectOptimisationResults shown;
    RunDialogsWith(Optimise(kOptimiseSingleObject, &shown));
    log.Clear();
    frame->OnCommand(kCmdOptimiseObject);
    EXPECT_EQ(model->nvertices, 8);
    EXPECT_EQ(model->nfaces, 12);
    EXPECT_EQ(shown.verticesRemoved, 28);
    EXPECT_EQ(shown.facesRemoved, 0);
    EXPECT_EQ(Count(kSelectionFaces), 0u);
    EXPECT_EQ(Count(kSelectionVertices), 0u);
    EXPECT_EQ(Count(kSelectionObjects), 1u);
    EXPECT_EQ(log.Count(Hint::SelectionChanged), 2);
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);

    // The object without a model, in the single scope: refused.
    Select(AddObject("empty", nullptr));
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdOptimiseObject);
    EXPECT_EQ(LastBox().text, "Selected object does not contain a model!");
    EXPECT_EQ(LastBox().caption, "Error!");
}

TEST_F(FrameOperationsTest, OptimisingATreeCountsWhatEveryModelLost)
{
    CWorldObject* parent = AddObject("parent", UnweldedBox("p"));
    CWorldObject* child = AddObject("child", UnweldedBox("c"), parent, 4, 0, 0);
    // A duplicate face in the child.
    ts_model* c = child->GetActor()->model;
    ts_face copy = c->faces[0];
    ASSERT_GE(AppendModelFace(c, &copy), 0);
    SelectItems(kSelectionFaces, child->GetActor(), {12});
    Select(parent);
    ObjectOptimisationResults shown;
    RunDialogsWith(Optimise(kOptimiseObjectTree, &shown));
    frame->OnCommand(kCmdOptimiseObject);
    EXPECT_EQ(parent->GetActor()->model->nvertices, 8);
    EXPECT_EQ(c->nvertices, 8);
    EXPECT_EQ(c->nfaces, 12);
    EXPECT_EQ(shown.verticesRemoved, 56);
    EXPECT_EQ(shown.facesRemoved, 1);
    EXPECT_EQ(Count(kSelectionFaces), 0u) << "face 12 is gone";

    // Cancelled: nothing.
    RunDialogsWith([](QDialog&) { return int(QDialog::Rejected); });
    log.Clear();
    frame->OnCommand(kCmdOptimiseObject);
    EXPECT_TRUE(log.entries.empty());
}
