// The main frame's second family of object commands: each row reaches its handler, the handler's
// questions and dialogs, and what they gather reaching the operation (the operations themselves:
// tests/app/tools/ObjectOperations_test.cpp); the redraw timer's start, the object mapping and the
// track preprocessor.
#include "FrameFixture.h"

#include "app/dialogs/ModalRun.h"
#include "app/dialogs/ObjectMappingDialog.h"
#include "app/dialogs/ObjectOptimisationResultsDialog.h"
#include "app/dialogs/ObjectOptimiseDialog.h"
#include "app/dialogs/PreprocessDialog.h"
#include "app/dialogs/TextInputDialog.h"

namespace {

// Builds a dialog runner for commands that ask for a name. It expects a CTextInputDialog, writes
// the name into its m_text as Latin-1, and accepts. Any other dialog records a test failure and is
// rejected, so the command sees a cancel instead of running on an empty name. The lambda keeps
// only the pointer, so the string must outlive the runner; string literals do.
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

using scene_items::Square;

} // namespace

// [SECTION] Swap diagonal

TEST_F(FrameOperationsTest, TheSwapRowSwapsTheSelectedPairsDiagonal)
{
    CWorldObject* square = AddObject("square", Square("sq"));
    ts_actor* actor = square->GetActor();
    // Only one face is selected, so the command must refuse. The queued Ok answers the "exactly
    // two faces" box, and face 0's third corner stays on vertex 2.
    SelectItems(kSelectionFaces, actor, {0});
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdSwapDiagonal);
    EXPECT_EQ(LastBox().text, "You must have exactly two faces selected to use this function.");
    EXPECT_EQ(actor->model->faces[0].vertices[2], 2);

    // With faces 0 and 1 both selected, the swap moves face 0's third corner off vertex 2. It also
    // empties the face selection and sends SelectionChanged before Redraw; the whole hint list is
    // compared, so the order matters.
    SelectItems(kSelectionFaces, actor, {0, 1});
    log.Clear();
    frame->OnCommand(kCmdSwapDiagonal);
    EXPECT_EQ(Count(kSelectionFaces), 0u);
    EXPECT_NE(actor->model->faces[0].vertices[2], 2);
    EXPECT_EQ(log.Hints(), (std::vector<Hint>{Hint::SelectionChanged, Hint::Redraw}));
}

// [SECTION] Textures

TEST_F(FrameOperationsTest, TheTextureFlipRowFlipsTheSelectedObjectsModel)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_model* model = box->GetActor()->model;
    // Sets a known v so the flip can be seen. The later check expects 0.875, which is 1 − 0.125.
    // With nothing selected, the value must stay 0.125.
    model->vertices[3].map.v[1] = 0.125f;
    // Nothing selected: the document's own message, and nothing.
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdFlipTextures);
    EXPECT_EQ(model->vertices[3].map.v[1], 0.125f);
    Select(box);
    frame->OnCommand(kCmdFlipTextures);
    EXPECT_EQ(model->vertices[3].map.v[1], 0.875f);
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);
}

// [SECTION] Amalgamate

TEST_F(FrameOperationsTest, AmalgamateRefusesBeforeAskingForAName)
{
    CWorldObject* a = AddObject("a", Box("am"));
    // A single selected object is below the two-object minimum. The refusal box has to come before
    // the name dialog would run.
    Select(a);
    // The fixture fails the test if the name dialog runs.
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdAmalgamateModels);
    EXPECT_EQ(LastBox().text, "This operation requires two or more objects to be selected.");
    EXPECT_EQ(LastBox().caption, "Error!");
}

TEST_F(FrameOperationsTest, AmalgamateJoinsUnderTheNameTyped)
{
    CWorldObject* a = AddObject("a", Box("am"));
    // A second box under the root, offset by 10 on the first axis, gives the join two separate
    // models.
    CWorldObject* b = AddObject("b", Box("bm"), nullptr, 10, 0, 0);
    SelectObjects({a, b});
    // Cancelled: nothing.
    RunDialogsWith([](QDialog&) { return int(QDialog::Rejected); });
    frame->OnCommand(kCmdAmalgamateModels);
    EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 2u);

    RunDialogsWith(TypeName("joined"));
    log.Clear();
    frame->OnCommand(kCmdAmalgamateModels);
    const auto& top = doc->GetRootWorldObject()->GetChildren();
    // Two 12-face boxes joined give one object with 24 faces, named from the text typed. The last
    // hint is HierarchyRebuilt because the object tree changed.
    ASSERT_EQ(top.size(), 1u);
    EXPECT_STREQ(top[0]->GetActor()->identifier, "joined");
    EXPECT_EQ(top[0]->GetActor()->model->nfaces, 24);
    EXPECT_EQ(log.Hints().back(), Hint::HierarchyRebuilt);
}

// [SECTION] Flatten

TEST_F(FrameOperationsTest, FlatteningAsksThenTakesTheNameTyped)
{
    CWorldObject* parent = AddObject("parent", Box("pm"));
    AddObject("child", Box("cm"), parent, 5, 0, 0);
    Select(parent);

    // No: nothing; a cancelled name: nothing.
    Answer(platform::kIdNo);
    // Answering No to the warning ends the command before any name is asked for.
    frame->OnCommand(kCmdFlattenHierarchy);
    EXPECT_EQ(LastBox().text, "Are you sure you wish to perform this operation?");
    EXPECT_EQ(LastBox().caption, "Warning!");
    // Answering Yes but cancelling the name dialog must still leave the child under its parent.
    RunDialogsWith([](QDialog&) { return int(QDialog::Rejected); });
    Answer(platform::kIdYes);
    frame->OnCommand(kCmdFlattenHierarchy);
    ASSERT_EQ(parent->GetChildren().size(), 1u);

    RunDialogsWith(TypeName("flat"));
    Answer(platform::kIdYes);
    log.Clear();
    // With Yes and a typed name, the parent keeps its object but its actor is renamed. It holds
    // both boxes' 24 faces, and it has no children left.
    frame->OnCommand(kCmdFlattenHierarchy);
    ts_actor* actor = parent->GetActor();
    EXPECT_STREQ(actor->identifier, "flat");
    ASSERT_NE(actor->model, nullptr);
    EXPECT_EQ(actor->model->nfaces, 24);
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);
}

// [SECTION] Select all faces

TEST_F(FrameOperationsTest, TheSelectAllFacesRowSelectsTheSelectedObjectsFaces)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Select(box);
    // Selecting all faces replaces the object selection with a face selection of all 12 faces of
    // that box's own actor.
    frame->OnCommand(kCmdSelectAllFaces);
    EXPECT_EQ(Count(kSelectionObjects), 0u);
    ASSERT_EQ(Count(kSelectionFaces), 12u);
    EXPECT_EQ(engine->GetSelection(kSelectionFaces)->actor, box->GetActor());
}

// [SECTION] Check object

TEST_F(FrameOperationsTest, CheckingAModelAsksBeforeRemovingDegenerateFaces)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_model* model = box->GetActor()->model;
    Select(box);
    Answer(platform::kIdOk);
    // An unchanged box passes the check, and only the "seemed OK" box is shown.
    frame->OnCommand(kCmdCheckObject);
    EXPECT_EQ(LastBox().text, "Model seemed OK.");

    // Face 2 with two corners on one vertex.
    model->faces[2].vertices[1] = model->faces[2].vertices[0];
    // No: the model is only prepared again.
    Answer(platform::kIdNo);
    log.Clear();
    // Answering No keeps all 12 faces. The model is prepared again, and the only hint is Redraw.
    frame->OnCommand(kCmdCheckObject);
    EXPECT_EQ(LastBox().text, "Degenerate face(s) found!\nRemove degenerate faces?");
    EXPECT_EQ(LastBox().caption, "Error!");
    EXPECT_EQ(LastBox().type, platform::kMbYesNo | platform::kMbIconExclamation);
    EXPECT_EQ(model->nfaces, 12);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});
    // Records the box count so the Yes path can be checked for exactly two boxes: the question and
    // the "repaired" notice.
    const size_t boxes = Boxes();

    Answer(platform::kIdYes);
    Answer(platform::kIdOk);
    // Answering Yes removes the one degenerate face, so 12 becomes 11.
    frame->OnCommand(kCmdCheckObject);
    EXPECT_EQ(Boxes(), boxes + 2);
    EXPECT_EQ(LastBox().text, "Model(s) have been repaired.");
    EXPECT_EQ(model->nfaces, 11);
}

// [SECTION] Timer and the tools still to come

TEST_F(FrameOperationsTest, TheRedrawTimerStartsOnlyOverASelectedModel)
{
    Answer(platform::kIdOk);
    // With nothing selected, the start command shows the "Sorry." box and the timer stays stopped.
    frame->OnCommand(kCmdStartRedrawTimer);
    EXPECT_FALSE(frame->IsTimerRunning(kRedrawTimerId));
    EXPECT_EQ(LastBox().caption, "Sorry.");
    // An object with no model is refused with its own error, and the timer still does not start.
    Select(AddObject("empty", nullptr));
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdStartRedrawTimer);
    EXPECT_EQ(LastBox().text, "Selected object contains no model data!");
    EXPECT_EQ(LastBox().caption, "Error!");
    EXPECT_FALSE(frame->IsTimerRunning(kRedrawTimerId));
    Select(AddObject("box", Box("boxmodel")));
    // Over a selected box the timer runs until the stop command ends it.
    frame->OnCommand(kCmdStartRedrawTimer);
    EXPECT_TRUE(frame->IsTimerRunning(kRedrawTimerId));
    frame->OnCommand(kCmdStopRedrawTimer);
    EXPECT_FALSE(frame->IsTimerRunning(kRedrawTimerId));
}

TEST_F(FrameOperationsTest, ObjectMappingNeedsAModelAndMapsItOnApply)
{
    Select(AddObject("empty", nullptr));
    Answer(platform::kIdOk);
    // Mapping an object that has no model is refused before any dialog is shown.
    frame->OnCommand(kCmdFitObjectMapping);
    EXPECT_EQ(LastBox().text, "Selected object contains no model data!");
    EXPECT_EQ(LastBox().caption, "Error!");

    CWorldObject* box = AddObject("box", Box("boxmodel", 1, 2, 3));
    ts_model* model = box->GetActor()->model;
    Select(box);
    // Collects every vertex's u and v in vertex order, so comparing two snapshots catches any
    // change to any vertex.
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
    // For every pair of vertices, the two share u exactly when they share x, and share v exactly
    // when they share y. So u depends on x alone and tells different x apart, and v does the same
    // for y.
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
    // The hook records whether the modal window is a CPreprocessDialog whose parent is the frame
    // itself.
    OnNextModal([&](QWidget* window) {
        shown = qobject_cast<CPreprocessDialog*>(window) != nullptr &&
                window->parentWidget() == frame.get();
    });
    frame->OnCommand(kCmdPreprocessTrack);
    EXPECT_TRUE(shown);
    // The empty log shows the document got no update when the preprocessor closed unaccepted.
    EXPECT_TRUE(log.entries.empty()) << "cancelled: the document is left alone";
}

// [SECTION] Optimise

namespace {

using scene_items::UnweldedBox;

// Runs the optimise dialog with the scope, then records the results dialog's values.
std::function<int(QDialog&)> Optimise(int scope, ObjectOptimisationResults* shown)
{
    // The options dialog gets the requested scope and is accepted; vertices is set to 0. Every
    // other dialog must be the results dialog, whose values are copied into *shown. The pointer
    // must outlive the runner.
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

TEST_F(FrameOperationsTest, TheOptimiseScopeReachesTheOperationAndItsResultsAreShown)
{
    CWorldObject* box = AddObject("box", UnweldedBox("loose"));
    ts_model* model = box->GetActor()->model;
    Select(box);
    ObjectOptimisationResults shown;
    RunDialogsWith(Optimise(kOptimiseSingleObject, &shown));
    log.Clear();
    // The unwelded box goes from 36 vertices (12 faces × 3 corners) to 8, so 36 − 28 = 28 are
    // reported removed. No faces are removed.
    frame->OnCommand(kCmdOptimiseObject);
    EXPECT_EQ(model->nvertices, 8);
    EXPECT_EQ(shown.verticesRemoved, 28);
    EXPECT_EQ(shown.facesRemoved, 0);
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);

    // The object without a model, in the single scope: refused, and no results.
    Select(AddObject("empty", nullptr));
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdOptimiseObject);
    EXPECT_EQ(LastBox().text, "Selected object does not contain a model!");
}

TEST_F(FrameOperationsTest, OptimisingATreeShowsWhatEveryModelLost)
{
    CWorldObject* parent = AddObject("parent", UnweldedBox("p"));
    AddObject("child", UnweldedBox("c"), parent, 4, 0, 0);
    Select(parent);
    ObjectOptimisationResults shown;
    // The tree scope welds both unwelded boxes, the parent and its child, so the results show 28 +
    // 28 = 56 vertices removed.
    RunDialogsWith(Optimise(kOptimiseObjectTree, &shown));
    frame->OnCommand(kCmdOptimiseObject);
    EXPECT_EQ(shown.verticesRemoved, 56);

    // Cancelled: nothing.
    RunDialogsWith([](QDialog&) { return int(QDialog::Rejected); });
    log.Clear();
    frame->OnCommand(kCmdOptimiseObject);
    EXPECT_TRUE(log.entries.empty());
}
