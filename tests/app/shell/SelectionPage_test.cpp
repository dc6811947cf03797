// The selection page in the main frame over a real document: the three lists and their titles as
// selection hints replace, add and remove items; the buttons' enabling and what each runs; the
// layout at odd sizes.
#include "app/shell/SelectionPage.h"

#include "PaneFixture.h"
#include "app/dialogs/GameTools.h"
#include "app/dialogs/ModalRun.h"
#include "app/dialogs/ModelDialog.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

using namespace pane_test;

namespace {

// Fixture over the main frame's real document: the selection page's tab is active, and one
// registered two-face model "box" is held by actor "crate" inside a world object. The helpers
// deliver selection hints through doc->UpdateAllViews, the same path the page's own updates take.
class SelectionPageTest : public PaneTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, and MakeFrame must come before GetProjectView, which is
        // reached through frame.
        PaneTest::SetUp();
        MakeFrame();
        page = frame->GetProjectView()->GetSelectionPage();
        ASSERT_NE(page, nullptr);
        frame->GetProjectView()->SetActivePage(kSelectionTab);
        // The names "box" and "crate" are the ones the tests expect in the titles
        // ("M:box/A:crate") and in the object rows ("crate").
        model = Quad("box");
        actor = Actor("crate", model);
        object = new CWorldObject(actor);
        doc->AddWorldObject(nullptr, object);
    }

    // A two-face square named name (registered).
    static ts_model* Quad(const char* name)
    {
        // Four vertices and two faces; the arrays filled below are indexed 0..3 and 0..1.
        ts_model* m = TsModelAllocate(name, 4, 2);
        m->flags = TS_MODF_UPDATEABLE;
        // Each corner's two values become x and z, with y = 0, so the square lies flat in the x-z
        // plane.
        const float p[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int v = 0; v < 4; v++)
            m->vertices[v].p = ts_vector3{{p[v][0], 0, p[v][1]}};
        // Both triangles share the 0–2 diagonal; face 1 is {0, 3, 2}, which the flip test relies
        // on when it checks that its middle vertex is still 3.
        const uint16_t f[2][3] = {{0, 2, 1}, {0, 3, 2}};
        for (int i = 0; i < 2; i++)
            for (int k = 0; k < 3; k++)
                m->faces[i].vertices[k] = f[i][k];
        // Updated after the positions and faces are set, then registered with TsModelAdd so the
        // engine knows the model.
        TsModelUpdate(m, TS_MODU_ALL);
        TsModelAdd(m);
        return m;
    }

    // Face 0 of the object's model selected in the render engine and reported as a pick reports
    // it.
    void SelectFaceZero()
    {
        // Capacity 1 is enough for the single zero-initialized item filled in below.
        SelectionSet* items = AllocSelectionSet(kSelectFaces, 1);
        SelectionItem item{};
        item.index = 0;
        item.model = model;
        item.actor = actor;
        AddToSelectionSet(items, &item);
        // Adds face 0 to the render engine's face selection; the local set is freed right after.
        engine->EditSelection(kSelectionFaces | kSelectionAdd, items);
        FreeSelectionSet(items);
        CSelectionHint hint;
        hint.SetKind(kHintSetGiven);
        // The hint carries the engine's own face selection, not the freed local set, so the page
        // lists what the engine now holds.
        hint.SetSelectionSet(engine->GetSelection(kSelectionFaces), 1);
        doc->UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
    }

    // Sends Hint::SelectionChanged of kind over a set of setKind holding the indices of the model's
    // actor.
    void SendIndices(uint32_t kind, uint32_t setKind, const std::vector<uint16_t>& indices,
                     ts_model* m, ts_actor* a)
    {
        // Capacity is one more than the number of indices, so an empty list still allocates a set;
        // count starts at 0 and grows per index, e.g. {3, 5} gives capacity 3 and count 2.
        SelectionSet* set = AllocSelectionSet(setKind, uint32_t(indices.size()) + 1);
        // The model or actor may be null, or nameless; the titles then show "none" for that part.
        set->model = m;
        set->actor = a;
        for (uint16_t index : indices)
            set->indices[set->count++] = index;
        Send(kind, set);
    }

    void SendActors(uint32_t kind, const std::vector<ts_actor*>& actors)
    {
        // Actor sets fill values rather than indices, with the same one-extra capacity.
        SelectionSet* set = AllocSelectionSet(kSelectActors, uint32_t(actors.size()) + 1);
        for (ts_actor* a : actors)
            set->values[set->count++] = a;
        Send(kind, set);
    }

    // Wraps the set in a hint of the given kind and broadcasts it as Hint::SelectionChanged.
    void Send(uint32_t kind, SelectionSet* set)
    {
        CSelectionHint hint;
        hint.SetKind(kind);
        hint.SetSelectionSet(set, 0);
        doc->UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
    }

    // Row texts in list order, e.g. {"#3", "#5"} for faces or actor names for objects.
    static std::vector<std::string> Rows(const QListWidget* list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list->count(); i++)
            rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }

    // Titles read "Faces: (M:<model>/A:<actor>)"; the vertex title has the same form.
    std::string FaceTitle() const { return page->GetFaceGroup()->title().toStdString(); }
    std::string VertexTitle() const { return page->GetVertexGroup()->title().toStdString(); }

    // True only when all seven face buttons match enabled; Modify is left out because it follows
    // the object list instead.
    bool FaceButtonsEnabled(bool enabled) const
    {
        for (int id : {kManualButtonId, kRoadButtonId, kEditButtonId, kCleanButtonId,
                       kDeleteButtonId, kSmoothingButtonId, kFlipButtonId})
            if (page->GetButton(id)->isEnabled() != enabled)
                return false;
        return true;
    }

    CSelectionPage* page = nullptr;
    ts_model* model = nullptr;
    ts_actor* actor = nullptr;
    CWorldObject* object = nullptr;
};

using Rows_t = std::vector<std::string>;

} // namespace

// [SECTION] Lists and titles

TEST_F(SelectionPageTest, StartsEmptyWithTheNoneTitlesAndTheButtonsOff)
{
    EXPECT_EQ(page->GetFaceList()->count(), 0);
    // With nothing selected, both parts of each title read "none".
    EXPECT_EQ(FaceTitle(), "Faces: (M:none/A:none)");
    EXPECT_EQ(VertexTitle(), "Vertices: (M:none/A:none)");
    EXPECT_EQ(page->GetObjectGroup()->title(), QStringLiteral("Objects"));
    EXPECT_TRUE(FaceButtonsEnabled(false));
    EXPECT_FALSE(page->GetButton(kModifyButtonId)->isEnabled());
}

// Table-driven steps, each of which sends a face hint and checks the resulting rows, the title,
// whether the buttons are on (exactly when rows exist), and that the vertex list stays empty.
TEST_F(SelectionPageTest, FaceRowsFollowReplaceAddAndRemoveWithTheTitleOfEachHint)
{
    struct Step
    {
        const char* name;
        uint32_t kind;
        std::vector<uint16_t> indices;
        Rows_t rows;
        const char* title;
    };
    const char* kNamed = "Faces: (M:box/A:crate)";
    const char* kNone = "Faces: (M:none/A:none)";
    // The title follows each hint's own set, not the list: an added empty set keeps the three rows
    // but resets the title. A duplicate index adds a second "#5", and each removal takes one row
    // (the first match), so {"#3","#5","#7","#5"} becomes {"#3","#7","#5"}. A kHintNothingPicked
    // hint leaves the list as it is.
    const Step kSteps[] = {
        {"replace", kHintSetGiven, {3, 5}, {"#3", "#5"}, kNamed},
        {"add", kHintItemsAdded, {7}, {"#3", "#5", "#7"}, kNamed},
        {"removing an unlisted face changes nothing",
         kHintItemRemoved,
         {9},
         {"#3", "#5", "#7"},
         kNamed},
        {"an added empty set resets the title", kHintItemsAdded, {}, {"#3", "#5", "#7"}, kNone},
        {"add one listed already", kHintItemsAdded, {5}, {"#3", "#5", "#7", "#5"}, kNamed},
        {"one row per removal", kHintItemRemoved, {5}, {"#3", "#7", "#5"}, kNamed},
        {"the second goes too", kHintItemRemoved, {5}, {"#3", "#7"}, kNamed},
        {"removing the last resets the title", kHintItemRemoved, {3, 7}, {}, kNone},
        {"another kind changes nothing", kHintNothingPicked, {1}, {}, kNone},
        {"replace again", kHintSetGiven, {0}, {"#0"}, kNamed},
        {"replace by an empty set", kHintSetGiven, {}, {}, kNone},
    };
    for (const Step& step : kSteps) {
        // The step's name labels any failure inside this iteration.
        SCOPED_TRACE(step.name);
        SendIndices(step.kind, kSelectFaces, step.indices, model, actor);
        EXPECT_EQ(Rows(page->GetFaceList()), step.rows);
        EXPECT_EQ(FaceTitle(), step.title);
        EXPECT_TRUE(FaceButtonsEnabled(!step.rows.empty()));
        EXPECT_EQ(page->GetVertexList()->count(), 0);
    }
    // A row's data is the index.
    SendIndices(kHintSetGiven, kSelectFaces, {12}, model, actor);
    // Besides the "#12" text, each row stores its index as an int under Qt::UserRole.
    EXPECT_EQ(page->GetFaceList()->item(0)->data(Qt::UserRole).toInt(), 12);
}

TEST_F(SelectionPageTest, VertexRowsAndTitlesSayNoneForAMissingName)
{
    // A vertex set fills only the vertex list and the vertex title.
    SendIndices(kHintSetGiven, kSelectVertices, {1, 2}, model, actor);
    EXPECT_EQ(Rows(page->GetVertexList()), (Rows_t{"#1", "#2"}));
    EXPECT_EQ(VertexTitle(), "Vertices: (M:box/A:crate)");
    EXPECT_EQ(page->GetFaceList()->count(), 0);

    ts_actor* nameless = Actor("x");
    // A null identifier is what makes the actor nameless, so its part of the title reads "none".
    nameless->identifier = nullptr;
    // A null model together with the nameless actor gives "none" for both parts.
    SendIndices(kHintSetGiven, kSelectVertices, {4}, nullptr, nameless);
    EXPECT_EQ(VertexTitle(), "Vertices: (M:none/A:none)");
    // The same nameless actor with a real model: only the actor part reads "none".
    SendIndices(kHintSetGiven, kSelectFaces, {4}, model, nameless);
    EXPECT_EQ(FaceTitle(), "Faces: (M:box/A:none)");
    // Freed here because it was used only for the hints above.
    TsActorFree(nameless);

    // The list held only "#4" from the last vertex set; 2 is not listed and is ignored, and
    // removing 4 empties the list and resets the title.
    SendIndices(kHintItemRemoved, kSelectVertices, {2, 4}, model, actor);
    EXPECT_EQ(page->GetVertexList()->count(), 0);
    EXPECT_EQ(VertexTitle(), "Vertices: (M:none/A:none)");
    // Faces come before vertices when a set names both.
    SelectionSet* both = AllocSelectionSet(kSelectFaces, 1);
    // Both kind bits are set; the face list receives the row and the vertex list stays empty.
    both->kind |= kSelectVertices;
    both->model = model;
    both->actor = actor;
    both->indices[both->count++] = 8;
    Send(kHintSetGiven, both);
    EXPECT_EQ(Rows(page->GetFaceList()), (Rows_t{"#8"}));
    EXPECT_EQ(page->GetVertexList()->count(), 0);
}

// Object rows show actor names and allow duplicates; Modify is on only when exactly one row is
// listed, and the group title never changes.
TEST_F(SelectionPageTest, ModifyIsOnlyForOneObjectRow)
{
    // A second named actor, freed at the end of the test.
    ts_actor* other = Actor("other");
    struct Step
    {
        uint32_t kind;
        std::vector<ts_actor*> actors;
        Rows_t rows;
    };
    const Step kSteps[] = {
        {kHintSetGiven, {actor, other}, {"crate", "other"}},
        {kHintItemRemoved, {other}, {"crate"}},
        {kHintItemsAdded, {actor}, {"crate", "crate"}},
        {kHintItemRemoved, {actor}, {"crate"}},
        {kHintItemRemoved, {actor}, {}},
    };
    for (const Step& step : kSteps) {
        // Each step is labelled by the row count it expects.
        SCOPED_TRACE(step.rows.size());
        SendActors(step.kind, step.actors);
        EXPECT_EQ(Rows(page->GetObjectList()), step.rows);
        EXPECT_EQ(page->GetButton(kModifyButtonId)->isEnabled(), step.rows.size() == 1);
        EXPECT_EQ(page->GetObjectGroup()->title(), QStringLiteral("Objects"));
    }
    TsActorFree(other);
}

TEST_F(SelectionPageTest, TheDocumentsSelectionsAndItsClearingReachTheLists)
{
    // Selecting a world object through the document reaches the object list without any hint sent
    // by the test.
    doc->SelectWorldObject(object);
    EXPECT_EQ(Rows(page->GetObjectList()), (Rows_t{"crate"}));
    SendIndices(kHintSetGiven, kSelectFaces, {0}, model, actor);
    SendIndices(kHintSetGiven, kSelectVertices, {0}, model, actor);
    // DeleteContents empties all three lists, resets both titles, and turns the face buttons off.
    doc->DeleteContents();
    EXPECT_EQ(page->GetFaceList()->count(), 0);
    EXPECT_EQ(page->GetObjectList()->count(), 0);
    EXPECT_EQ(page->GetVertexList()->count(), 0);
    EXPECT_EQ(FaceTitle(), "Faces: (M:none/A:none)");
    EXPECT_EQ(VertexTitle(), "Vertices: (M:none/A:none)");
    EXPECT_TRUE(FaceButtonsEnabled(false));
}

TEST_F(SelectionPageTest, HintsWithoutASetAndOtherHintsChangeNothing)
{
    SendIndices(kHintSetGiven, kSelectFaces, {2}, model, actor);
    // A hint with a kind but no set, a SelectionChanged with no hint at all, and an unrelated
    // Redraw must each leave the "#2" row in place.
    CSelectionHint empty;
    empty.SetKind(kHintSetGiven);
    doc->UpdateAllViews(nullptr, Hint::SelectionChanged, &empty);
    doc->UpdateAllViews(nullptr, Hint::SelectionChanged);
    doc->UpdateAllViews(nullptr, Hint::Redraw);
    EXPECT_EQ(Rows(page->GetFaceList()), (Rows_t{"#2"}));
}

// [SECTION] Layout

TEST_F(SelectionPageTest, TheLayoutTableAtOddSizes)
{
    // The margins place each list inside its group box.
    const int l = page->GetLeftMargin(), t = page->GetTopMargin();
    const int r = page->GetRightMargin(), b = page->GetBottomMargin();
    const int h = page->GetButtonHeight();
    EXPECT_GT(t, l) << "the box's title lies above its list";
    EXPECT_GT(h, 0);
    // Heights give every remainder of cy / 3 (301 → 1, 302 → 2, 300 → 0), and the widths are not
    // all multiples of 3 or 4, so integer division shows up in the layout.
    for (const QSize size : {QSize(233, 301), QSize(200, 302), QSize(151, 300)}) {
        SCOPED_TRACE(size.height());
        const int cx = size.width(), cy = size.height();
        // For example, 233 x 301 gives H = 100, W3 = 77 and W4 = 58.
        const int H = cy / 3, W3 = cx / 3, W4 = cx / 4;
        page->OnSize(cx, cy);
        // The face group spans the first third minus two button rows; the first row of three
        // buttons sits at H - 2h and the row of four at H - h.
        EXPECT_EQ(page->GetFaceGroup()->geometry(), QRect(0, 0, cx, H - 2 * h));
        EXPECT_EQ(page->GetFaceList()->geometry(), QRect(l, t, cx - l - r, H - 2 * h - t - b));
        const int row1[3] = {kManualButtonId, kRoadButtonId, kEditButtonId};
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(page->GetButton(row1[i])->geometry(), QRect(i * W3, H - 2 * h, W3, h));
        const int row2[4] = {kCleanButtonId, kDeleteButtonId, kSmoothingButtonId, kFlipButtonId};
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(page->GetButton(row2[i])->geometry(), QRect(i * W4, H - h, W4, h));
        // The object group starts at H and leaves one button row, where Modify sits at 2H - h.
        EXPECT_EQ(page->GetObjectGroup()->geometry(), QRect(0, H, cx, H - h));
        EXPECT_EQ(page->GetObjectList()->geometry(), QRect(l, H + t, cx - l - r, H - h - t - b));
        EXPECT_EQ(page->GetButton(kModifyButtonId)->geometry(), QRect(0, 2 * H - h, W3, h));
        const QRect vertices = page->GetVertexGroup()->geometry();
        // The vertex box is anchored to the bottom edge; with cy = 301 it starts at 201, one pixel
        // below 2H = 200.
        EXPECT_EQ(vertices, QRect(0, cy - H, cx, H));
        EXPECT_EQ(vertices.y() + vertices.height(), cy) << "the vertex box ends at the bottom";
        EXPECT_EQ(page->GetVertexList()->geometry(), QRect(l, cy - H + t, cx - l - r, H - t - b));
        // The remainder of cy / 3 lies between Modify and the vertex box.
        EXPECT_EQ(vertices.y() - 2 * H, cy % 3);
    }
}

// [SECTION] Buttons

TEST_F(SelectionPageTest, TheCleanFlipAndDeleteButtonsRunTheFramesFaceOperations)
{
    // Face 0 has to be selected before the face buttons do anything.
    SelectFaceZero();
    // Reads face 0's vertex indices fresh on each call, so a flip shows as a change in their
    // order.
    auto corners = [this] {
        const uint16_t* v = model->faces[0].vertices;
        return std::vector<uint16_t>{v[0], v[1], v[2]};
    };
    const std::vector<uint16_t> before = corners();
    // Clean does nothing.
    QTest::mouseClick(page->GetButton(kCleanButtonId), Qt::LeftButton);
    EXPECT_EQ(corners(), before);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    // Flip turns the selected face over.
    QTest::mouseClick(page->GetButton(kFlipButtonId), Qt::LeftButton);
    EXPECT_NE(corners(), before);
    EXPECT_EQ(model->faces[1].vertices[1], 3) << "the other face stays";
    // Delete asks first.
    ui.MessageBox().QueueAnswer(platform::kIdNo);
    QTest::mouseClick(page->GetButton(kDeleteButtonId), Qt::LeftButton);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text,
              "Are you sure you wish to delete the selected items?");
    EXPECT_EQ(model->nfaces, 2);
    // With Yes queued, one face is deleted, and the selection change empties the list and turns
    // the buttons off.
    ui.MessageBox().QueueAnswer(platform::kIdYes);
    QTest::mouseClick(page->GetButton(kDeleteButtonId), Qt::LeftButton);
    EXPECT_EQ(model->nfaces, 1);
    EXPECT_EQ(page->GetFaceList()->count(), 0) << "the emptied selection reached the list";
    EXPECT_TRUE(FaceButtonsEnabled(false));
}

TEST_F(SelectionPageTest, TheMappingAndSmoothingButtonsRunTheFramesTools)
{
    SelectFaceZero();
    ASSERT_TRUE(FaceButtonsEnabled(true));

    // Smoothing opens the frame's smoothing-groups tool dialog, which is closed before the next
    // button is tried.
    QTest::mouseClick(page->GetButton(kSmoothingButtonId), Qt::LeftButton);
    QDialog* smoothing = frame->GetToolDialog(ToolDialog::SmoothingGroups);
    ASSERT_NE(smoothing, nullptr);
    smoothing->close();

    QTest::mouseClick(page->GetButton(kEditButtonId), Qt::LeftButton);
    EXPECT_TRUE(frame->IsManualMappingOpen());
    frame->GetToolDialog(ToolDialog::ManualMapping)->close();
    // Runs pending deferred deletions, so anything the close scheduled for deletion is gone before
    // the next open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CMaterialObject* tarmac = doc->CreateMaterial("tarmac", nullptr);
    // The material chooser answers at once with "tarmac", so no chooser is shown.
    SetMaterialChooser([tarmac](QWidget*, CTrellikDoc&) { return MaterialChoice{true, tarmac}; });
    QString shown;
    // The modal runner records the dialog's title and rejects it, so Road Mapping returns without
    // blocking.
    SetModalDialogRunner([&shown](QDialog& dialog) {
        shown = dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(page->GetButton(kRoadButtonId), Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("Road Mapping..."));
    QTest::mouseClick(page->GetButton(kManualButtonId), Qt::LeftButton);
    EXPECT_TRUE(frame->IsManualMappingOpen());
    frame->GetToolDialog(ToolDialog::ManualMapping)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Both stubs are cleared before the test ends, because their lambdas capture this test's
    // locals.
    SetMaterialChooser({});
    SetModalDialogRunner({});
}

TEST_F(SelectionPageTest, ModifyOpensTheModelDialogOrSaysThereIsNoModel)
{
    // An object without a model.
    CWorldObject* empty = AddObject("empty");
    // The object from AddObject has no model, so Modify reports an error instead of opening a
    // dialog.
    SendActors(kHintSetGiven, {empty->GetActor()});
    // Ok is queued to answer the error box, whose text, caption and type are checked below.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    QTest::mouseClick(page->GetButton(kModifyButtonId), Qt::LeftButton);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Object contains no model data.");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Error.");
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbOk | platform::kMbIconInformation);

    // With a model: the model operations dialog, modal, over this object.
    SendActors(kHintSetGiven, {actor});
    bool opened = false;
    // Checks that the next modal window is a CModelDialog over the fixture's model.
    OnNextModal([&](QWidget* window) {
        auto* dialog = qobject_cast<CModelDialog*>(window);
        opened = dialog != nullptr && dialog->GetModel() == model;
    });
    QTest::mouseClick(page->GetButton(kModifyButtonId), Qt::LeftButton);
    EXPECT_TRUE(opened);
    // Still one box: with a model present, no new message was shown.
    EXPECT_EQ(ui.MessageBox().Calls().size(), 1u);
}
