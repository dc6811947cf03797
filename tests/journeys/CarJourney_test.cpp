// The sample car as a user edits it: opened from the File menu, a wheel picked and dragged along
// one axis in the perspective viewport, the move undone and redone, the set saved under a new
// name and opened again; the car locked in the overview and dragged in the Top view, staying where
// it is; and a member of the car's record changed in the data page and saved.
// The files on disk are compared byte for byte with the sample's.
#include "EditorFixture.h"

#include "app/gamedata/DataFile.h"
#include "app/glue/SelectionSet.h"
#include "app/render/DragState.h"
#include "app/shell/FrameOperations.h"
#include "support/FixedClock.h"

#include "app/dialogs/DataItemWidget.h"
#include "app/dialogs/DataListCtrl.h"
#include "app/dialogs/DataPage.h"

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTreeWidget>

#include <functional>

using namespace journeys;

namespace {

const char* const kSetFiles[4] = {"car.mat", "car.dat", "car.act", "car.kdf"};

class CarJourney : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        CDataFile::SetClock(FixedClock); // the samples' date: saved files match them
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        CDataFile::SetClock(nullptr);
    }

    // The actor of the car named name (its world object's).
    ts_actor* CarActor(const char* name) const
    {
        CWorldObject* car = doc->GetRootWorldObject()->GetChildren().front();
        ts_actor* found = nullptr;
        std::function<void(CWorldObject*)> walk = [&](CWorldObject* o) {
            if (o->GetActor() != nullptr && o->GetActor()->identifier != nullptr &&
                std::strcmp(o->GetActor()->identifier, name) == 0)
                found = o->GetActor();
            for (CWorldObject* child : o->GetChildren())
                walk(child);
        };
        walk(car);
        return found;
    }

    // The selected objects' actors.
    std::vector<ts_actor*> SelectedActors() const
    {
        const SelectionSet* set = engine->GetSelection(kSelectionObjects);
        std::vector<ts_actor*> actors;
        for (uint32_t i = 0; i < set->count; i++)
            actors.push_back(static_cast<ts_actor*>(set->values[i]));
        return actors;
    }
};

ts_matrix34 Matrix(const ts_actor* actor)
{
    ts_matrix34 m;
    TsTransformToMatrix34(&m, &actor->t);
    return m;
}

bool SameMatrix(const ts_matrix34& a, const ts_matrix34& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether every byte where a and b differ lies in the matrix of the actor named name: the 48 bytes
// after the name's chunk and the header of the transform chunk that follows it.
bool DifferOnlyInTransformOf(const std::string& a, const std::string& b, const std::string& name)
{
    if (a.size() != b.size())
        return false;
    const size_t at = a.find(name + '\0');
    if (at == std::string::npos)
        return false;
    const size_t matrix = at + name.size() + 1 + 8;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i] && (i < matrix || i >= matrix + 48))
            return false;
    return a != b;
}

} // namespace

TEST_F(CarJourney, AWheelDraggedAlongAnAxisUndoneRedoneSavedAndReopened)
{
    Start();
    OpenThroughMenu(Sample("car") / "car.kdf");
    ASSERT_TRUE(Boxes().empty()) << Boxes().front();
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
    // The cameras take in the car (Shift+Space).
    PressKey(Qt::Key_Space, Qt::ShiftModifier);

    const uint32_t perspective = ViewportOfKind(kView3D);
    ASSERT_NE(perspective, 0u);
    // A wheel on the camera's side of the car.
    ts_actor* wheel = CarActor("RLWHEEL.ACT");
    ASSERT_NE(wheel, nullptr);
    const std::optional<QPoint> at = ModelCentreIn(wheel, perspective);
    ASSERT_TRUE(at.has_value());

    // At object level (O) nothing selected (D), then the wheel picked in pick mode (Space).
    PressKey(Qt::Key_O);
    PressKey(Qt::Key_D);
    ASSERT_TRUE(SelectedActors().empty());
    PressKey(Qt::Key_Space);
    ASSERT_NE(RenderEngine::GetStateFlags() & kStatePickMode, 0u);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *at);
    ASSERT_EQ(SelectedActors(), std::vector<ts_actor*>{wheel});
    // The status bar names it once the frame's panes update.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return frame->GetStatusPaneText(kPaneObject) == QStringLiteral("Obj: RLWHEEL.ACT");
    })) << frame->GetStatusPaneText(kPaneObject).toStdString();

    // Dragged along X: the translate tool (T, which ends pick mode), the Tools bar's X button.
    PressKey(Qt::Key_T);
    ASSERT_EQ(RenderEngine::GetStateFlags() & kStatePickMode, 0u);
    ClickBarButton(frame->GetToolsBar(), kCmdAxisX);
    ASSERT_EQ(RenderEngine::GetStateFlags() & (kStateAxisX | kStateAxisY | kStateAxisZ),
              kStateAxisX);
    ASSERT_NE(RenderEngine::GetStateFlags() & kStateTranslate, 0u);
    const ts_matrix34 before = Matrix(wheel);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, *at);
    EXPECT_EQ(TheDragState().dragActor, wheel);
    for (int step = 1; step <= 10; step++)
        DragTo(view, *at + QPoint(6 * step, 0));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, *at + QPoint(60, 0));
    const ts_matrix34 moved = Matrix(wheel);
    EXPECT_GT(std::fabs(moved.m[3][0] - before.m[3][0]), 0.05f) << "it moved along X";
    EXPECT_FLOAT_EQ(moved.m[3][1], before.m[3][1]);
    EXPECT_FLOAT_EQ(moved.m[3][2], before.m[3][2]);
    EXPECT_TRUE(EqualsBackBuffer(GrabView()));
    EXPECT_TRUE(doc->IsModified()) << "the move is not lost without a question";

    // Undo (Ctrl+Z) puts it back; redo (Ctrl+Y) moves it again.
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(SameMatrix(Matrix(wheel), before));
    PressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(SameMatrix(Matrix(wheel), moved));
    EXPECT_TRUE(EqualsBackBuffer(GrabView()));

    // Saved (F2) over the set it came from, where its textures are.
    const fs::path saved = Sample("car");
    PressKey(Qt::Key_F2);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(doc->IsModified());
    std::map<std::string, std::string> first;
    for (const char* file : kSetFiles) {
        SCOPED_TRACE(file);
        first[file] = ReadFile(saved / file);
        if (std::string(file) == "car.act")
            EXPECT_TRUE(DifferOnlyInTransformOf(first[file],
                                                ReadFile(SamplesFolder() / "car" / file),
                                                "RLWHEEL.ACT"));
        else
            EXPECT_EQ(first[file], ReadFile(SamplesFolder() / "car" / file));
    }

    // Opened again, the wheel stands where it was left; saved again (F2), every file is the
    // same as the first save.
    OpenThroughMenu(saved / "car.kdf");
    EXPECT_TRUE(Boxes().empty());
    ts_actor* reopened = CarActor("RLWHEEL.ACT");
    ASSERT_NE(reopened, nullptr);
    const ts_matrix34 reloaded = Matrix(reopened);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_FLOAT_EQ(reloaded.m[r][c], moved.m[r][c]) << r << "," << c;
    PressKey(Qt::Key_F2);
    EXPECT_TRUE(Boxes().empty());
    for (const char* file : kSetFiles)
        EXPECT_EQ(ReadFile(saved / file), first[file]) << file;
    EXPECT_TRUE(s_quits.empty());
}

TEST_F(CarJourney, ALockedCarStaysWhereItIsWhenDraggedInTheTopView)
{
    Start();
    OpenThroughMenu(Sample("car") / "car.kdf");
    ASSERT_TRUE(Boxes().empty()) << Boxes().front();
    CWorldObject* car = doc->GetRootWorldObject()->GetChildren().front();
    // The cameras on the car (Shift+Space); object level (O), nothing selected (D), the move tool
    // (T).
    PressKey(Qt::Key_Space, Qt::ShiftModifier);
    PressKey(Qt::Key_O);
    PressKey(Qt::Key_D);
    PressKey(Qt::Key_T);

    // Locked from the overview's context menu (a right click on its item, then "Lock").
    COverviewPage* overview = frame->GetProjectView()->GetOverviewPage();
    QTreeWidget* tree = overview->GetTree();
    const QList<QTreeWidgetItem*> items = tree->findItems(QString::fromLatin1(car->GetIdentifier()),
                                                          Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    QMenu* menu = overview->OnContextMenu(tree->visualItemRect(items.front()).center());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().front()->text(), QStringLiteral("Lock"));
    menu->actions().front()->trigger();
    menu->close();
    QApplication::processEvents();
    ASSERT_TRUE(car->IsLocked());

    // The car and every part of it, as they stand.
    std::vector<ts_actor*> actors;
    std::function<void(ts_actor*)> collect = [&](ts_actor* a) {
        actors.push_back(a);
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            collect(c);
    };
    collect(doc->GetRootWorldObject()->GetActor());
    std::vector<ts_matrix34> before;
    for (ts_actor* a : actors)
        before.push_back(Matrix(a));

    // A drag across the car in the Top view, and one with Ctrl held on it.
    ASSERT_NE(RenderEngine::GetStateFlags() & kStateTranslate, 0u);
    const uint32_t top = ViewportOfKind(kViewTop);
    ASSERT_NE(top, 0u);
    ASSERT_NE(car->GetActor()->model, nullptr);
    const std::optional<QPoint> at = ModelCentreIn(car->GetActor(), top);
    ASSERT_TRUE(at.has_value());
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ControlModifier}) {
        QTest::mousePress(view, Qt::LeftButton, modifiers, *at);
        for (int step = 1; step <= 10; step++)
            DragTo(view, *at + QPoint(6 * step, 4 * step));
        QTest::mouseRelease(view, Qt::LeftButton, modifiers, *at + QPoint(60, 40));
    }
    for (size_t i = 0; i < actors.size(); i++)
        EXPECT_TRUE(SameMatrix(Matrix(actors[i]), before[i]))
            << (actors[i]->identifier != nullptr ? actors[i]->identifier : "(root)");
    EXPECT_FALSE(doc->IsModified()) << "nothing moved";
}

TEST_F(CarJourney, AWheelsSuspensionGiveChangedInTheDataPageAndSaved)
{
    Start();
    OpenThroughMenu(Sample("car") / "car.kdf");
    ASSERT_TRUE(Boxes().empty()) << Boxes().front();
    const std::string original = ReadFile(Sample("car") / "car.kdf");

    // The car's object chosen in the overview tree; the Data tab shows its record.
    ClickInOverview("CAR.ACT");
    CProjectView* pane = frame->GetProjectView();
    QTabBar* tabs = pane->GetTabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(kDataTab).center());
    ASSERT_EQ(pane->GetActivePage(), kDataTab);
    CDataPage* page = pane->GetDataPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    ASSERT_EQ(page->RecordTree()->topLevelItemCount(), 1);

    // The rear left wheel's entry chosen in the record tree.
    QTreeWidgetItem* item = page->RecordTree()->topLevelItem(0);
    for (const char* step : {"Mechanics data", "Root part", "Wheels"}) {
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; item != nullptr && i < item->childCount(); i++)
            if (item->child(i)->text(0) == QString::fromLatin1(step))
                next = item->child(i);
        item = next;
        ASSERT_NE(item, nullptr) << step;
        item->setExpanded(true);
    }
    QTreeWidgetItem* wheel = nullptr;
    for (int i = 0; i < item->childCount(); i++)
        if (item->child(i)->text(0) == QStringLiteral("RLWHEEL.ACT"))
            wheel = item->child(i);
    ASSERT_NE(wheel, nullptr);
    page->RecordTree()->scrollToItem(wheel);
    QTest::mouseClick(page->RecordTree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      page->RecordTree()->visualItemRect(wheel).center());
    ASSERT_EQ(page->TabControl()->tabText(0), QStringLiteral("RLWHEEL.ACT"));

    // A double click on its suspension give opens the editor beside the row; the new value is
    // typed and Enter applies it.
    const QList<QTreeWidgetItem*> rows =
        page->MemberList()->findItems(QStringLiteral("Suspension give"), Qt::MatchExactly, 0);
    ASSERT_EQ(rows.size(), 1);
    page->MemberList()->scrollToItem(rows.front());
    const QPoint row = page->MemberList()->visualItemRect(rows.front()).center();
    QTest::mouseClick(page->MemberList()->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    QTest::mouseDClick(page->MemberList()->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    QApplication::processEvents();
    auto* editor = dynamic_cast<DataItemWidget*>(page->Model().OpenEditor());
    ASSERT_NE(editor, nullptr) << "the editor is open";
    auto* field = editor->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("0.025"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("0.035"));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(page->Model().OpenEditor(), nullptr);
    EXPECT_EQ(rows.front()->text(1), QStringLiteral("0.035"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(frame->isWindowModified()) << "the title shows the data page's edit";

    // Saved (F2): the data file differs from the sample's in that one line.
    PressKey(Qt::Key_F2);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(doc->IsModified());
    const std::vector<std::string> before = Lines(original);
    const std::vector<std::string> after = Lines(ReadFile(Sample("car") / "car.kdf"));
    ASSERT_EQ(after.size(), before.size());
    std::vector<size_t> changed;
    for (size_t i = 0; i < before.size(); i++)
        if (before[i] != after[i])
            changed.push_back(i);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(after[changed[0]], "0.035000                    // Suspension give");
    for (const char* file : {"car.mat", "car.dat", "car.act"})
        EXPECT_EQ(ReadFile(Sample("car") / file), ReadFile(SamplesFolder() / "car" / file))
            << file;
}
