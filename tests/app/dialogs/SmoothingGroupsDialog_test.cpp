// The smoothing groups dialog offscreen: its sixteen three-state boxes and buttons, the states a
// refresh shows, clicks that never make a uniform bit mixed, Apply on the selected faces with its
// redraw, the box without a selection, and closing.
#include "app/dialogs/SmoothingGroupsDialog.h"

#include "MappingDialogsFixture.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Each test builds separate triangles carrying the given smoothing words, selects all of them and
// reads the dialog's three-state boxes.
class SmoothingGroupsDialogTest : public MappingDialogsTest
{
protected:
    // Three separate triangles with the smoothing words, all selected; the dialog made and
    // refreshed.
    void Open(std::vector<uint16_t> words)
    {
        std::vector<std::vector<Corner>> tris;
        for (size_t i = 0; i < words.size(); ++i) {
            // The triangles sit 3 apart along x, so none of them shares a position with another.
            const float x = float(3 * i);
            tris.push_back({{x, 0, 0, 0, 0}, {x, 0, 1, 0, 0}, {x + 1, 0, 0, 0, 0}});
        }
        actor = AddTriangles(tris);
        for (size_t i = 0; i < words.size(); ++i)
            actor->model->faces[i].smoothing = words[i];
        SelectFaces(actor);
        dialog = new CSmoothingGroupsDialog(doc.get(), nullptr, nullptr);
        // Create and then RefreshFromSelection, so the boxes already show the selection when a
        // test starts.
        dialog->Create();
        dialog->RefreshFromSelection();
    }

    void TearDown() override
    {
        // The QPointer is null once the dialog has deleted itself, and deleting a null pointer
        // does nothing.
        delete dialog.data();
        MappingDialogsTest::TearDown();
    }

    QCheckBox* Box(int bit) const { return dialog->GroupBox(bit); }
    QPushButton* Refresh() const
    {
        return dialog->findChild<QPushButton*>(QStringLiteral("refresh%1").arg(kSmoothingRefresh));
    }
    QPushButton* Apply() const
    {
        return dialog->findChild<QPushButton*>(QStringLiteral("apply%1").arg(kSmoothingApply));
    }
    void Click(int bit) { QTest::mouseClick(Box(bit), Qt::LeftButton); }

    ts_actor* actor = nullptr;
    // A QPointer, so the closing test can see the dialog delete itself.
    QPointer<CSmoothingGroupsDialog> dialog;
};

} // namespace

TEST_F(SmoothingGroupsDialogTest, SixteenBoxesShowTheStatesOfTheSelectedFaces)
{
    // Bit 0 is set on all three faces, so it is Checked; bits 1 and 15 are each set on some faces
    // only, so they are PartiallyChecked; bit 2 is set on none, so it is Unchecked.
    Open({0x0001, 0x0003, 0x8001});
    EXPECT_EQ(dialog->windowTitle(), "Smoothing groups...");
    for (int bit = 0; bit < 16; ++bit) {
        // Bit 0 has its own id; bits 1 to 15 run on from kSmoothingSecondBitBox, so bit 4 is
        // kSmoothingSecondBitBox + 3.
        const int control = bit == 0 ? kSmoothingFirstBitBox : kSmoothingSecondBitBox + bit - 1;
        QCheckBox* box = dialog->findChild<QCheckBox*>(QString("check%1").arg(control));
        ASSERT_EQ(box, Box(bit)) << bit;
        EXPECT_EQ(box->text(), QString::number(bit + 1));
        EXPECT_TRUE(box->isTristate());
    }
    EXPECT_NE(Refresh(), nullptr);
    EXPECT_NE(Apply(), nullptr);
    EXPECT_EQ(Box(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Box(1)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Box(15)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Box(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog->States().selectedFaces, 3u);
}

TEST_F(SmoothingGroupsDialogTest, ClicksNeverMakeAUniformBitMixed)
{
    Open({0x0001, 0x0003});
    std::vector<Qt::CheckState> uniform, mixed;
    for (int click = 0; click < 3; ++click) {
        Click(0);
        uniform.push_back(Box(0)->checkState());
        Click(1);
        mixed.push_back(Box(1)->checkState());
    }
    // A uniform bit only toggles between Unchecked and Checked, while a mixed bit cycles
    // Unchecked, Checked, then back to PartiallyChecked.
    EXPECT_EQ(uniform, (std::vector<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
    EXPECT_EQ(mixed,
              (std::vector<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked}));
}

TEST_F(SmoothingGroupsDialogTest, ApplyChangesTheSelectedFacesAndRedraws)
{
    Open({0x0001, 0x0003, 0x0005});
    // With every box as the refresh left it, Apply changes nothing.
    QTest::mouseClick(Apply(), Qt::LeftButton);
    EXPECT_EQ(actor->model->faces[1].smoothing, 0x0003);
    EXPECT_EQ(actor->model->faces[2].smoothing, 0x0005);
    // Even an Apply that changes nothing redraws once.
    EXPECT_EQ(log.Count(Hint::Redraw), 1);

    Click(0); // bit 0 on every face: off
    Click(3); // bit 3 on none: on
    Click(1); // bit 1 mixed: off
    QTest::mouseClick(Apply(), Qt::LeftButton);
    // Clearing bits 0 and 1 and setting bit 3 gives 0x0008 from both 0x0001 and 0x0003, while face
    // 2 keeps its mixed bit 2: 0x0005 becomes 0x0008 | 0x0004 = 0x000C.
    EXPECT_EQ(actor->model->faces[0].smoothing, 0x0008);
    EXPECT_EQ(actor->model->faces[1].smoothing, 0x0008);
    EXPECT_EQ(actor->model->faces[2].smoothing, 0x000C);
    EXPECT_EQ(log.Count(Hint::Redraw), 2);
    // The dialog shows the new states at once.
    EXPECT_EQ(Box(3)->checkState(), Qt::Checked);
    // Bit 2 is set only on face 2, so the refresh after Apply shows it PartiallyChecked.
    EXPECT_EQ(Box(2)->checkState(), Qt::PartiallyChecked);
}

TEST_F(SmoothingGroupsDialogTest, WithoutSelectedFacesItSaysSoAndKeepsTheBoxes)
{
    Open({0x0001});
    // The face selection is cleared after the dialog was refreshed, so only the Refresh click
    // below sees the empty selection.
    engine->EditSelection(kSelectionFaces | kSelectionClear, nullptr);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    QTest::mouseClick(Refresh(), Qt::LeftButton);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "No faces are selected.");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Error");
    // An OK box with the information icon.
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbOk | platform::kMbIconInformation);
    // The refused refresh leaves the boxes as the last refresh set them.
    EXPECT_EQ(Box(0)->checkState(), Qt::Checked);
}

TEST_F(SmoothingGroupsDialogTest, ClosingTellsTheFrameAndDeletesTheDialog)
{
    Open({0x0001});
    std::vector<unsigned> codes;
    QObject::connect(dialog, &CSmoothingGroupsDialog::Closed,
                     [&codes](unsigned code) { codes.push_back(code); });
    // Escape closes the dialog, which emits Closed once with code 262.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(codes, std::vector<unsigned>{262});
    // The dialog only gets deleted once the deferred deletions are processed, and then the
    // QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}
