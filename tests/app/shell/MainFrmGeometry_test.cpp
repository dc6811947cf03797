// The main frame's object and geometry commands over a real document and render engine: each row
// reaches its handler, the handler's questions and dialogs, and what they gather reaching the
// operation (the operations themselves: tests/app/tools/GeometryOperations_test.cpp); the material
// choice, the explode view, the model dialog and the device switch.
#include "FrameFixture.h"

#include "app/dialogs/DataTypeDialog.h"
#include "app/dialogs/ExplodeObjectDialog.h"
#include "app/dialogs/MaterialSelectionDialog.h"
#include "app/dialogs/ModelAlignmentDialog.h"
#include "app/dialogs/ModelDialog.h"
#include "app/dialogs/TextInputDialog.h"
#include "app/document/MaterialObject.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/TrackData.h"
#include "app/glue/InternalObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QListWidget>
#include <QPointer>
#include <QTimer>

namespace {

// A runner that types name into the text input dialog and presses OK.
std::function<int(QDialog&)> TypeName(const char* name, int* runs = nullptr)
{
    // The runner keeps the pointer, not a copy of the text, so name must outlive every run, as the
    // string literals passed here do. A null runs means the runs are not counted.
    return [name, runs](QDialog& dialog) {
        if (runs != nullptr)
            ++*runs;
        // A dialog of any other type fails the check and returns Rejected, so the handler sees a
        // cancel rather than a name.
        auto* input = qobject_cast<CTextInputDialog*>(&dialog);
        EXPECT_NE(input, nullptr);
        if (input == nullptr)
            return int(QDialog::Rejected);
        input->m_text = QString::fromLatin1(name);
        return int(QDialog::Accepted);
    };
}

using scene_items::InternalChildren;

} // namespace

// [SECTION] Detach

TEST_F(FrameOperationsTest, TheDetachRowNamesTheNewObjectAsTyped)
{
    // The default box has twelve faces. Detaching faces 0 and 1 leaves 12 - 2 = 10 on the box, and
    // the two become one child object named as typed.
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* actor = box->GetActor();
    SelectItems(kSelectionFaces, actor, {0, 1});
    RunDialogsWith(TypeName("part"));
    frame->OnCommand(kCmdDetachSelection);
    EXPECT_EQ(actor->model->nfaces, 10);
    ASSERT_EQ(box->GetChildren().size(), 1u);
    EXPECT_STREQ(box->GetChildren()[0]->GetActor()->identifier, "part");
    // The last logged hint, read after the command returns, is a redraw.
    EXPECT_EQ(log.entries.back().hint, Hint::Redraw);
    EXPECT_TRUE(doc->IsModified());

    // Every face: the operation's refusal reaches the user.
    std::vector<uint16_t> all(10);
    // After the first detach the model has ten faces, indices 0 to 9, so this selects every one of
    // them.
    for (uint16_t i = 0; i < 10; i++)
        all[i] = i;
    SelectItems(kSelectionFaces, actor, all);
    // This OK answers the refusal box below; no name is asked for before it.
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdDetachSelection);
    EXPECT_EQ(LastBox().text, "You cannot detach ALL faces of a model.");
    EXPECT_EQ(actor->model->nfaces, 10);
}

// Three ways to get nothing: no selection, a selection at the wrong level, and a cancelled name
// prompt.
TEST_F(FrameOperationsTest, DetachWithNothingOrACancelledNameChangesNothing)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdDetachSelection);
    EXPECT_EQ(LastBox().text,
              "Nothing is selected.\nPlease select the appropriate vertices/faces and try again.");
    EXPECT_EQ(LastBox().caption, "Sorry.");

    // Vertices selected but the face level: the face set is empty, the same message.
    SelectItems(kSelectionVertices, box->GetActor(), {0, 1, 2});
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdDetachSelection);
    // The count is two, one box for each attempt, and the second has the same text as the first.
    EXPECT_EQ(Boxes(), 2u);

    SelectItems(kSelectionFaces, box->GetActor(), {0, 1});
    int runs = 0;
    // The runner counts its calls and cancels. One run shows the name was asked for, after which
    // the command stops.
    RunDialogsWith([&runs](QDialog&) {
        ++runs;
        return int(QDialog::Rejected);
    });
    frame->OnCommand(kCmdDetachSelection);
    EXPECT_EQ(runs, 1);
    // Cancelling leaves all twelve faces on the box, no child, and both faces still selected.
    EXPECT_EQ(box->GetActor()->model->nfaces, 12);
    EXPECT_TRUE(box->GetChildren().empty());
    EXPECT_EQ(Count(kSelectionFaces), 2u);
}

// [SECTION] Axis markers

TEST_F(FrameOperationsTest, TheMarkerRowsShowAndRemoveTheSelectedObjectsPair)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* actor = box->GetActor();
    // Nothing selected: the document's own message, and nothing.
    Answer(platform::kIdOk);
    // Nothing is selected, so the command stops at the document's message, and the actor gets no
    // internal children.
    frame->OnCommand(kCmdShowVirtualAxisMarkers);
    EXPECT_EQ(actor->children, nullptr);

    Select(box);
    frame->OnCommand(kCmdShowVirtualAxisMarkers);
    // Showing the markers adds exactly one start marker and one end marker as internal children of
    // the selected actor.
    EXPECT_EQ(InternalChildren(actor, kAxisStartMarkerType).size(), 1u);
    EXPECT_EQ(InternalChildren(actor, kAxisEndMarkerType).size(), 1u);
    // Clearing the log keeps only the removal's hints for the count below.
    log.Clear();
    frame->OnCommand(kCmdRemoveVirtualAxisMarkers);
    EXPECT_EQ(actor->children, nullptr);
    EXPECT_EQ(log.Count(Hint::ObjectChanged), 1);
    // The only box is the one from the empty selection: showing and removing the markers ask
    // nothing.
    EXPECT_EQ(Boxes(), 1u);
}

// The model check comes first. An object without a model never reaches the marker check, and a box
// with a model but no markers fails that second check.
TEST_F(FrameOperationsTest, AligningNeedsAModelAndBothMarkers)
{
    CWorldObject* empty = AddObject("empty", nullptr);
    Select(empty);
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdAlignWithVirtualAxis);
    EXPECT_EQ(LastBox().text, "The selected object contains no model data.");
    EXPECT_EQ(LastBox().caption, "Error.");

    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Select(box);
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdAlignWithVirtualAxis);
    EXPECT_EQ(LastBox().text,
              "Missing axis markers...\nHave you created and positioned then correctly?");
}

// [SECTION] Auxiliary objects

TEST_F(FrameOperationsTest, EachAddRowAddsItsAuxiliaryObject)
{
    // The extra arguments give this box a different shape from the default one.
    CWorldObject* box = AddObject("box", Box("boxmodel", 4, 4, 4));
    ts_actor* actor = box->GetActor();
    // Each row pairs a command with the type code its internal child is looked up by below.
    const std::pair<uint32_t, uint32_t> kRows[] = {
        {kCmdAddAxisPoint, 0x20001},
        {kCmdAddArbitraryPlane, 0x20004},
        {kCmdAddArbitraryCubicVolume, 0x20008},
        {kCmdAddAxisAlignedCubicVolume, 0x20048},
        {kCmdAddXPlane, 0x344},
        {kCmdAddYPlane, 0x544},
        {kCmdAddZPlane, 0x944},
    };
    // Nothing selected: the document's own message, and nothing.
    Answer(platform::kIdOk);
    // The first row is run once without a selection, and it must add nothing.
    frame->OnCommand(kCmdAddAxisPoint);
    EXPECT_EQ(actor->children, nullptr);
    Select(box);
    // All rows add to the same actor, and each check counts only its own type. A duplicate row
    // would show as two children of one type.
    for (const auto& [command, type] : kRows) {
        SCOPED_TRACE(command);
        frame->OnCommand(command);
        EXPECT_EQ(InternalChildren(actor, type).size(), 1u);
    }
    // Auxiliary objects are internal actors under the model's actor, not world objects, so the box
    // has no world children.
    EXPECT_TRUE(box->GetChildren().empty());
}

// [SECTION] Materials

TEST_F(FrameOperationsTest, ApplyingAMaterialWithNothingSelectedAsksForNothing)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    int asked = 0;
    // An empty choice is a cancel. asked counts every call of the chooser.
    ChooseMaterialWith(MaterialChoice{}, &asked);
    // With no selection the chooser is never called, so asked stays 0.
    frame->OnCommand(kCmdApplyMaterial);
    EXPECT_EQ(asked, 0);

    // Selected but no current material: the choice is asked for; a cancel changes nothing.
    Select(box);
    // There is a selection but no current material, so the chooser runs. Its cancel leaves the
    // actor's material null.
    frame->OnCommand(kCmdApplyMaterial);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(box->GetActor()->material, nullptr);

    // Chosen: it becomes current, shows in the status bar and goes to the selection.
    CMaterialObject* red = doc->CreateMaterial("red", nullptr);
    ASSERT_NE(red, nullptr);
    ChooseMaterialWith(MaterialChoice{true, red}, &asked);
    // Clearing the log makes the last hint below the one this command gives.
    log.Clear();
    frame->OnCommand(kCmdApplyMaterial);
    EXPECT_EQ(asked, 2);
    // Index -1 returns the most recent material, which the chosen red has become.
    EXPECT_EQ(doc->GetRecentMaterial(-1), red);
    EXPECT_EQ(frame->GetMaterialStatusText(), QStringLiteral("Mat: red"));
    EXPECT_EQ(box->GetActor()->material, red->GetMaterial());
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);

    // With faces selected they take it, and the current material is not asked for again.
    CMaterialObject* blue = doc->CreateMaterial("blue", nullptr);
    // Blue becomes the current material, so the next apply uses it and asked stays at 2.
    doc->SelectMaterial(blue);
    SelectItems(kSelectionFaces, box->GetActor(), {3, 4});
    frame->OnCommand(kCmdApplyMaterial);
    EXPECT_EQ(asked, 2);
    // The model's faces are read below, so the face selection is committed first.
    CommitSelectionFaces(engine->GetSelection(kSelectionFaces), 0, 0);
    EXPECT_EQ(box->GetActor()->model->faces[3].material, blue->GetMaterial());
    EXPECT_EQ(box->GetActor()->model->faces[4].material, blue->GetMaterial());
    // Face 5 was not selected and keeps no material.
    EXPECT_EQ(box->GetActor()->model->faces[5].material, nullptr);
}

// The cube needs a material. A cancelled choice adds nothing, and a current material is used
// without asking.
TEST_F(FrameOperationsTest, TheMappedCubeTakesTheCurrentMaterialOrAsksForOne)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Select(box);
    int asked = 0;
    ChooseMaterialWith(MaterialChoice{}, &asked);
    frame->OnCommand(kCmdAddMappedAuxiliaryCube);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(box->GetActor()->children, nullptr) << "no material, no cube";

    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    // With grass current, the second command does not call the chooser, so asked stays 1.
    doc->SelectMaterial(grass);
    frame->OnCommand(kCmdAddMappedAuxiliaryCube);
    EXPECT_EQ(asked, 1);
    // The box had no children before, so the new cube is the first child.
    ts_actor* cube = box->GetActor()->children;
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(IsInternalActor(cube));
    EXPECT_EQ(GetInternalTypeCode(cube), 0u);
    EXPECT_EQ(cube->render_style, 4);
    EXPECT_EQ(cube->material, grass->GetMaterial());
    // The box's actor takes the same material as the cube.
    EXPECT_EQ(box->GetActor()->material, grass->GetMaterial());
    const SelectionSet* objects = engine->GetSelection(kSelectionObjects);
    ASSERT_EQ(objects->count, 1u);
    EXPECT_EQ(objects->values[0], cube) << "the new cube is the selection";
    // Planar map along minus Z and plus Y: the map spans the cube's faces.
    float minU = 1e9f, maxU = -1e9f;
    // This collects the smallest and largest u of the cube's vertices. A map that set every u to
    // one value would fail the check below.
    for (uint32_t i = 0; i < cube->model->nvertices; i++) {
        minU = std::min(minU, cube->model->vertices[i].map.v[0]);
        maxU = std::max(maxU, cube->model->vertices[i].map.v[0]);
    }
    EXPECT_LT(minU, maxU);
}

TEST_F(FrameOperationsTest, WithoutACurrentMaterialTheMaterialSelectionDialogAsks)
{
    // The choice the frame installs: the material selection dialog, run modally.
    CMaterialSelectionDialog::InstallAsMaterialChoice();
    doc->CreateMaterial("red", nullptr);
    CMaterialObject* green = doc->CreateMaterial("green", nullptr);
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Select(box);

    // Double-clicks the material of the text in the dialog that opens next (Escape for null).
    bool opened = false;
    // OnCommand runs the dialog modally and blocks. The zero timer fires inside that modal loop,
    // where the dialog is the active modal widget. opened is captured by reference, so it must
    // exist when the timer fires; it does, because the timer fires during the command that
    // follows.
    auto chooseNext = [&opened](const char* text) {
        QTimer::singleShot(0, [&opened, text] {
            auto* chooser =
                qobject_cast<CMaterialSelectionDialog*>(QApplication::activeModalWidget());
            // Returning early from the timer's lambda leaves the dialog open. The test then fails
            // on the assertion, and opened stays false.
            ASSERT_NE(chooser, nullptr);
            opened = true;
            if (text == nullptr) {
                QTest::keyClick(chooser, Qt::Key_Escape);
                return;
            }
            // Only the first tab's list is searched, and the match must be exact.
            QListWidget* list = chooser->GetTabList(0);
            const auto found = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << text;
            const QPoint at = list->visualItemRect(found.front()).center();
            // The item is clicked and then double-clicked at the centre of its rectangle in the
            // viewport.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        });
    };

    // Cancelled: no material, no cube.
    chooseNext(nullptr);
    // The cancel is tested through the mapped cube: there is no material, so no cube, and the
    // recent material stays null.
    frame->OnCommand(kCmdAddMappedAuxiliaryCube);
    EXPECT_TRUE(opened);
    EXPECT_EQ(box->GetActor()->children, nullptr);
    EXPECT_EQ(doc->GetRecentMaterial(-1), nullptr);

    // Chosen: current, in the status bar, and on the object.
    opened = false;
    chooseNext("green");
    // The choice is tested through the apply command. It sets the recent material, the status text
    // and the actor's material.
    frame->OnCommand(kCmdApplyMaterial);
    EXPECT_TRUE(opened);
    EXPECT_EQ(doc->GetRecentMaterial(-1), green);
    EXPECT_EQ(frame->GetMaterialStatusText(), QStringLiteral("Mat: green"));
    EXPECT_EQ(box->GetActor()->material, green->GetMaterial());
}

// [SECTION] Faces

TEST_F(FrameOperationsTest, TheFaceRowBuildsAFaceOnTheThreeSelectedVertices)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* actor = box->GetActor();
    SelectItems(kSelectionVertices, actor, {0, 1, 2, 3});
    Answer(platform::kIdOk);
    // Four vertices are one too many. The refusal box appears and the face count stays 12.
    frame->OnCommand(kCmdBuildFaceFromVertices);
    EXPECT_EQ(LastBox().text,
              "You must have exactly three vertices selected to perform this operation.");
    EXPECT_EQ(actor->model->nfaces, 12);

    // With three vertices the new face is appended at index 12. Its first vertex is 6, the first
    // one selected.
    SelectItems(kSelectionVertices, actor, {6, 1, 3});
    frame->OnCommand(kCmdBuildFaceFromVertices);
    ASSERT_EQ(actor->model->nfaces, 13);
    EXPECT_EQ(actor->model->faces[12].vertices[0], 6);
    // The last logged entry names the box as its object.
    EXPECT_EQ(log.entries.back().object, box);
}

TEST_F(FrameOperationsTest, FlippingTheObjectsOfASharedModelTurnsItOnce)
{
    // Both objects use one model. b is placed five units along x.
    ts_model* shared = Box("shared");
    CWorldObject* a = AddObject("a", shared);
    CWorldObject* b = AddObject("b", shared, nullptr, 5, 0, 0);
    SelectObjects({a, b});
    // Yes answers the warning, which appears because no faces are selected and so the whole models
    // are flipped.
    Answer(platform::kIdYes);
    frame->OnCommand(kCmdFlipFacesOfSelection);
    EXPECT_EQ(LastBox().text, "Flip all faces on all selected models?");
    EXPECT_EQ(LastBox().caption, "Warning.");
    // A second flip would restore the order. These values show the shared model was flipped once,
    // not once per object.
    EXPECT_EQ(shared->faces[0].vertices[0], 7);
    EXPECT_EQ(shared->faces[0].vertices[2], 5);

    // Faces selected: just those turn back, without a question.
    SelectItems(kSelectionFaces, a->GetActor(), {1});
    frame->OnCommand(kCmdFlipFacesOfSelection);
    EXPECT_EQ(shared->faces[1].vertices[0], 5);
    EXPECT_EQ(shared->faces[1].vertices[2], 6);
    EXPECT_EQ(shared->faces[0].vertices[0], 7);
    // The only box is the warning from the whole-model flip.
    EXPECT_EQ(Boxes(), 1u);
}

TEST_F(FrameOperationsTest, FlippingSelectedFacesOrTheWholeModel)
{
    // Nothing selected: the document's own message, then "Nothing selected.".
    Answer(platform::kIdOk);
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdFlipSelectedFaces);
    ASSERT_EQ(Boxes(), 2u);
    EXPECT_EQ(LastBox().text, "Nothing selected.");
    EXPECT_EQ(LastBox().caption, "Error!");

    // Yes accepts inverting the whole model. The following OK answers the error, since this object
    // has no model.
    CWorldObject* empty = AddObject("empty", nullptr);
    Select(empty);
    Answer(platform::kIdYes);
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdFlipSelectedFaces);
    // Index 2 is the third box of the test, after the two from the empty selection.
    EXPECT_EQ(ui.MessageBox().Calls()[2].text,
              "No faces were selected.\nDo you wish to invert the entire model?");
    EXPECT_EQ(LastBox().text, "The selected object does not contain a model.");

    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Select(box);
    // With no faces selected the whole model is inverted, so face 11 changes too.
    Answer(platform::kIdYes);
    log.Clear();
    frame->OnCommand(kCmdFlipSelectedFaces);
    EXPECT_EQ(box->GetActor()->model->faces[11].vertices[0], 6);
    // One ObjectChanged hint is logged, and it names the box.
    ASSERT_EQ(log.Count(Hint::ObjectChanged), 1);
    EXPECT_EQ(log.entries.back().object, box);
}

TEST_F(FrameOperationsTest, DeletingFacesAsksFirst)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* actor = box->GetActor();
    SelectItems(kSelectionFaces, actor, {0, 5});
    // No leaves all twelve faces.
    Answer(platform::kIdNo);
    frame->OnCommand(kCmdDeleteSelectedFaces);
    EXPECT_EQ(LastBox().text, "Are you sure you wish to delete the selected items?");
    EXPECT_EQ(LastBox().caption, "Warning!");
    EXPECT_EQ(actor->model->nfaces, 12);

    // Yes deletes faces 0 and 5: 12 - 2 = 10 remain, and the face selection is emptied.
    Answer(platform::kIdYes);
    frame->OnCommand(kCmdDeleteSelectedFaces);
    EXPECT_EQ(actor->model->nfaces, 10);
    EXPECT_EQ(Count(kSelectionFaces), 0u);

    // Ctrl+X is the same deletion, then a redraw; with nothing selected it only asks.
    Answer(platform::kIdYes);
    log.Clear();
    frame->OnCommand(kCmdEditCut);
    EXPECT_EQ(actor->model->nfaces, 10);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});
}

TEST_F(FrameOperationsTest, TheTestPlaneCutWorksOnTheSelectedObjectOrTheRoot)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* actor = box->GetActor();
    ts_model* before = actor->model;
    // Nothing selected: the root, which has no model to cut.
    frame->OnCommand(kCmdCutByTestPlane);
    EXPECT_EQ(actor->model, before);

    Select(box);
    frame->OnCommand(kCmdCutByTestPlane);
    // The cut replaces the box's model with a new one.
    EXPECT_NE(actor->model, before) << "the part in front of the plane";
    EXPECT_EQ(log.Hints().back(), Hint::Redraw);
}

// [SECTION] Objects

TEST_F(FrameOperationsTest, ChangingTheDataTypeAsksOnlyOverARecordAndRefusesTheUnbuiltKinds)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Select(box);
    // The runner reads chosen by reference on every run, so each assignment below steers the next
    // dialog.
    int chosen = 2;
    RunDialogsWith([&chosen](QDialog& dialog) {
        auto* types = qobject_cast<CDataTypeDialog*>(&dialog);
        EXPECT_NE(types, nullptr);
        types->m_chosenType = chosen;
        return int(QDialog::Accepted);
    });
    // No record: no question; non-car is not built.
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdChangeObjectDataType);
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(LastBox().text, "Data type not yet supported.");
    EXPECT_EQ(LastBox().caption, "Sorry.");
    EXPECT_EQ(box->GetDataObject(), nullptr);

    // Kind 0 builds car data, with one ObjectChanged hint.
    chosen = 0;
    log.Clear();
    frame->OnCommand(kCmdChangeObjectDataType);
    ASSERT_NE(dynamic_cast<CCarData*>(box->GetDataObject()), nullptr);
    EXPECT_EQ(log.Count(Hint::ObjectChanged), 1);

    // Over a record: the question names it; No keeps it.
    Answer(platform::kIdNo);
    chosen = 1;
    frame->OnCommand(kCmdChangeObjectDataType);
    EXPECT_EQ(LastBox().text,
              "This object already has '" + box->GetDataObject()->GetName() +
                  "' data associated with it.\nDo you wish to continue and destroy this data?");
    EXPECT_EQ(LastBox().caption, "Warning!");
    EXPECT_NE(dynamic_cast<CCarData*>(box->GetDataObject()), nullptr);
    // Yes replaces (and frees) it.
    Answer(platform::kIdYes);
    frame->OnCommand(kCmdChangeObjectDataType);
    EXPECT_NE(dynamic_cast<CTrackData*>(box->GetDataObject()), nullptr);
}

TEST_F(FrameOperationsTest, ResettingAPlacementAsksAndTheQuietResetDoesNot)
{
    // The object is placed at (3, 4, 5). m[3][0] holds the x of that translation, 3.
    CWorldObject* box = AddObject("box", Box("boxmodel"), nullptr, 3, 4, 5);
    ts_actor* actor = box->GetActor();
    Select(box);
    // Answering No keeps the placement.
    Answer(platform::kIdNo);
    frame->OnCommand(kCmdResetObjectMatrix);
    EXPECT_EQ(actor->t.t.mat.m[3][0], 3.0f);
    Answer(platform::kIdYes);
    log.Clear();
    frame->OnCommand(kCmdResetObjectMatrix);
    EXPECT_EQ(LastBox().text, "Are you sure you wish to reset the matrix for this object?");
    EXPECT_EQ(actor->t.t.mat.m[3][0], 0.0f);
    // A confirmed reset logs a redraw and nothing else.
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});

    // The quiet reset asks nothing.
    TsMatrix34Translate(&actor->t.t.mat, 1, 2, 3);
    // The road map pen bit is set before the quiet reset. That reset's only hint is AimCameras,
    // not Redraw.
    RenderEngine::SetStateFlags(RenderEngine::GetStateFlags() | kStateRoadMapPen);
    log.Clear();
    frame->OnCommand(kCmdResetObjectMatrixQuiet);
    EXPECT_EQ(actor->t.t.mat.m[3][0], 0.0f);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::AimCameras});
}

TEST_F(FrameOperationsTest, TheQuietResetOfTheRootLeavesALockedObjectWhereItIs)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_actor* root = doc->GetRootWorldObject()->GetActor();
    ASSERT_NE(root, nullptr);
    // The root is given a matrix transform at x = 1 so that its reset can be seen.
    root->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Translate(&root->t.t.mat, 1, 2, 3);
    // No object is selected, so the quiet reset acts on the root.
    engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    // While an object under the root is locked, the root's matrix stays at x = 1. Once it is
    // unlocked, the reset takes the root to 0.
    box->SetLocked(1, 0);
    frame->OnCommand(kCmdResetObjectMatrixQuiet);
    EXPECT_EQ(root->t.t.mat.m[3][0], 1.0f) << "the root holds a locked object";
    box->SetLocked(0, 0);
    frame->OnCommand(kCmdResetObjectMatrixQuiet);
    EXPECT_EQ(root->t.t.mat.m[3][0], 0.0f);
}

TEST_F(FrameOperationsTest, DeleteObjectsAsksAndDeletesNothing)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Select(box);
    // The question appears after both Yes and No, and in both cases the root still has its one
    // child.
    for (int answer : {platform::kIdYes, platform::kIdNo}) {
        Answer(answer);
        frame->OnCommand(kCmdDeleteObjects);
        EXPECT_EQ(LastBox().text, "Are you sure you wish to delete the selected object(s)?");
        EXPECT_EQ(LastBox().caption, "Delete objects...");
        EXPECT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
    }
}

TEST_F(FrameOperationsTest, RemovingMaterialsAsksAboutChildrenOnly)
{
    CMaterialObject* red = doc->CreateMaterial("red", nullptr);
    CWorldObject* parent = AddObject("parent", Box("p"));
    CWorldObject* child = AddObject("child", Box("c"), parent);
    parent->GetActor()->material = red->GetMaterial();
    child->GetActor()->material = red->GetMaterial();
    Select(parent);
    // Cancel leaves the parent's material.
    Answer(platform::kIdCancel);
    frame->OnCommand(kCmdRemoveMaterials);
    EXPECT_EQ(parent->GetActor()->material, red->GetMaterial());
    // No strips only the selected object. The child keeps red.
    Answer(platform::kIdNo);
    frame->OnCommand(kCmdRemoveMaterials);
    EXPECT_EQ(parent->GetActor()->material, nullptr);
    EXPECT_EQ(child->GetActor()->material, red->GetMaterial());
    // Yes strips the children as well.
    Answer(platform::kIdYes);
    frame->OnCommand(kCmdRemoveMaterials);
    EXPECT_EQ(child->GetActor()->material, nullptr);
    // Without children there is no question.
    Select(child);
    child->GetActor()->material = red->GetMaterial();
    frame->OnCommand(kCmdRemoveMaterials);
    EXPECT_EQ(child->GetActor()->material, nullptr);
    // There are three boxes, one per question. The childless object asked none.
    EXPECT_EQ(Boxes(), 3u);
}

TEST_F(FrameOperationsTest, TheExplodeViewIsOneAndTheModelDialogRunsOverTheObject)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    Select(box);
    frame->OnCommand(kCmdExplodeObjectView);
    // The explode view is kept in the frame's tool dialog slot and shows the selected object.
    auto* view = qobject_cast<CExplodeObjectDialog*>(frame->GetToolDialog(ToolDialog::ExplodeView));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetObject(), box);
    EXPECT_TRUE(view->isVisible());
    Answer(platform::kIdOk);
    // A second explode while one is open is refused with a warning box, and the slot keeps the
    // same dialog.
    frame->OnCommand(kCmdExplodeObjectView);
    EXPECT_EQ(LastBox().text, "Object already being exploded.");
    EXPECT_EQ(LastBox().caption, "Sorry...");
    EXPECT_EQ(LastBox().type, platform::kMbOk | platform::kMbIconExclamation);
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::ExplodeView), view);
    // Closed, it is forgotten and a new one may open.
    QPointer<CExplodeObjectDialog> gone(view);
    view->close();
    // Sending the deferred-delete events runs the pending deletion now, so the guarded pointer can
    // be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::ExplodeView), nullptr);

    int runs = 0;
    // The runner checks that the model dialog works on the selected actor, with the frame as its
    // parent, then cancels it.
    RunDialogsWith([&](QDialog& dialog) {
        ++runs;
        auto* model = qobject_cast<CModelDialog*>(&dialog);
        EXPECT_NE(model, nullptr);
        if (model != nullptr) {
            EXPECT_EQ(model->GetActor(), box->GetActor());
            EXPECT_EQ(model->parentWidget(), frame.get());
        }
        return int(QDialog::Rejected);
    });
    log.Clear();
    frame->OnCommand(kCmdModifyGeometry);
    EXPECT_EQ(runs, 1);
    // After the cancelled dialog nothing is logged.
    EXPECT_TRUE(log.entries.empty()) << "nothing follows the dialog";
}

// [SECTION] Alignment

namespace {

// The start and end markers of the actor, placed at the two points.
void PlaceMarkers(ts_actor* actor, const ts_vector3& start, const ts_vector3& end)
{
    // Either marker missing stops the helper at its assertion, and no marker is moved.
    ts_actor* s = FindInternalActor(actor, kAxisStartMarkerType, kAnySubIndex);
    ts_actor* e = FindInternalActor(actor, kAxisEndMarkerType, kAnySubIndex);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(e, nullptr);
    TsMatrix34Translate(&s->t.t.mat, start.v[0], start.v[1], start.v[2]);
    TsMatrix34Translate(&e->t.t.mat, end.v[0], end.v[1], end.v[2]);
}

std::function<int(QDialog&)> Align(int choice, bool ok)
{
    // A dialog that is not the alignment dialog, or a call with ok false, is cancelled, and choice
    // is ignored.
    return [choice, ok](QDialog& dialog) {
        auto* align = qobject_cast<CModelAlignmentDialog*>(&dialog);
        EXPECT_NE(align, nullptr);
        if (align == nullptr || !ok)
            return int(QDialog::Rejected);
        align->m_choice = choice;
        return int(QDialog::Accepted);
    };
}

} // namespace

TEST_F(FrameOperationsTest, AligningTurnsTheModelOntoTheChosenAxisAndTheMarkersGo)
{
    CWorldObject* box = AddObject("box", Box("boxmodel", 1, 2, 3));
    ts_actor* actor = box->GetActor();
    ts_model* model = actor->model;
    Select(box);
    // The corner is copied before any case, so each case compares against the box's starting
    // corner.
    const ts_vector3 corner = model->vertices[7].p; // (1, 2, 3)

    struct Case
    {
        const char* name;
        ts_vector3 start, end;
        int choice;
        bool ok;
        bool turns;
    };
    // The cases run in order on one model. The two that do not turn it leave the corner at (1, 2,
    // 3) for the case that does.
    const Case kCases[] = {
        {"cancelled", {{0, 0, 0}}, {{0, 0, 5}}, 0, false, false},
        {"markers 0 apart", {{1, 1, 1}}, {{1, 1, 1}}, 2, true, false},
        {"the Z axis onto +X", {{0, 0, 0}}, {{0, 0, 5}}, 0, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Aligning removes the markers in every case, so each case shows them again before placing
        // them.
        frame->OnCommand(kCmdShowVirtualAxisMarkers);
        PlaceMarkers(actor, c.start, c.end);
        RunDialogsWith(Align(c.choice, c.ok));
        log.Clear();
        frame->OnCommand(kCmdAlignWithVirtualAxis);
        // The markers are removed and one ObjectChanged hint is logged even when the dialog is
        // cancelled or the markers coincide.
        EXPECT_EQ(actor->children, nullptr) << "both markers go";
        EXPECT_EQ(log.Count(Hint::ObjectChanged), 1);
        const ts_vector3& p = model->vertices[7].p;
        if (!c.turns) {
            EXPECT_EQ(p.v[0], corner.v[0]);
            EXPECT_EQ(p.v[1], corner.v[1]);
            EXPECT_EQ(p.v[2], corner.v[2]);
        } else {
            // What lay along +Z now lies along +X, about the start marker.
            EXPECT_NEAR(p.v[0], corner.v[2], 1e-3f);
            EXPECT_NEAR(std::fabs(p.v[1]) + std::fabs(p.v[2]),
                        std::fabs(corner.v[0]) + std::fabs(corner.v[1]), 1e-3f);
        }
    }
}

TEST_F(FrameOperationsTest, TheDeviceCommandSwitchesToTheFullScreenDeviceAndBack)
{
    // The windowed back buffer's width is saved so the switch back can be checked against it.
    const int width = engine->GetBackBuffer()->width;
    // The full-screen device of the tests is a memory device of its size.
    RenderEngine::SetDeviceSetups("DDRAW", "MEMORY");
    frame->OnCommand(kCmdToggleDevice);
    EXPECT_TRUE(engine->Is3DfxActive());
    // The full-screen memory device has a back buffer 640 wide.
    EXPECT_EQ(engine->GetBackBuffer()->width, 640);
    frame->OnCommand(kCmdToggleDevice);
    EXPECT_FALSE(engine->Is3DfxActive());
    ASSERT_NE(engine->GetBackBuffer(), nullptr);
    // Switching back restores a back buffer of the windowed width.
    EXPECT_EQ(engine->GetBackBuffer()->width, width);
}
