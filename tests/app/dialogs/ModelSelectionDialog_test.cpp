// The model selection dialog offscreen: the list of models, OK held back until a model is chosen,
// the preview turning on the dialog's own timer, the double-click and Cancel.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/ModelSelectionDialog.h"

#include "ToolDialogFixture.h"
#include "app/glue/GlueRenderFixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace tool_dialog_test;

namespace {

// The fixture registers tetrahedron models in the global model registry and removes and frees them
// in TearDown, so they do not carry over into other tests.
class ModelSelectionDialogTest : public ToolDialogTest
{
protected:
    void TearDown() override
    {
        for (ts_model* m : models) {
            // Each model is removed from the registry before it is freed, so the registry never
            // holds a freed model.
            TsModelRemove(m);
            TsModelFree(m);
        }
        ToolDialogTest::TearDown();
    }
    ts_model* Register(const char* name)
    {
        // The models vector keeps the order of registration, so models[2] is the third name
        // registered.
        ts_model* m = Tetrahedron(name);
        TsModelAdd(m);
        models.push_back(m);
        return m;
    }
    static QStringList Names(const CModelSelectionDialog& dialog)
    {
        QStringList names;
        auto* list = Control<QListWidget>(dialog, kModelSelectionList);
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }

    std::vector<ts_model*> models;
};

} // namespace

TEST_F(ModelSelectionDialogTest, ListsTheModelsAndWaitsForAChoice)
{
    // Registered C, B, A: the registry gives A, B, C and the list shows them the other way round.
    for (const char* name : {"C", "__INTERNAL_GRID", "B", "__INTERNAL", "A"})
        Register(name);
    CModelSelectionDialog dialog;
    dialog.show();
    ExpectDrawn(dialog);
    const QStringList names = Names(dialog);
    ASSERT_GE(names.size(), 4);
    // Other models may already be registered, so the list is filtered down to this test's names.
    // The expected result holds __INTERNAL but not __INTERNAL_GRID.
    const QStringList ours = names.filter(QRegularExpression("^(A|B|C|__INTERNAL.*)$"));
    EXPECT_EQ(ours, (QStringList{"C", "B", "__INTERNAL", "A"}));
    EXPECT_EQ(dialog.GetChosenModel(), nullptr);
    auto* ok = Control<QPushButton>(dialog, kOkButton);
    EXPECT_FALSE(ok->isEnabled()) << "nothing to hand back yet";
    // With OK disabled, Return leaves the dialog open.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());

    // The preview timer is already running at 100 ms once the dialog is shown.
    EXPECT_TRUE(dialog.GetPreviewTimer()->isActive());
    EXPECT_EQ(dialog.GetPreviewTimer()->interval(), 100);
    auto* list = Control<QListWidget>(dialog, kModelSelectionList);
    list->setCurrentRow(int(names.indexOf("B")));
    // models[2] is B, the third model registered in the loop above.
    EXPECT_EQ(dialog.GetChosenModel(), models[2]);
    EXPECT_TRUE(ok->isEnabled());
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetChosenModel(), models[2]);
    // Accepting stops the preview timer.
    EXPECT_FALSE(dialog.GetPreviewTimer()->isActive());
}

TEST_F(ModelSelectionDialogTest, TenTicksTurnThePreview7280)
{
    Register("A");
    CModelSelectionDialog dialog;
    dialog.show();
    // Ticks made before any model is chosen leave the angle at 0.
    for (int i = 0; i < 3; ++i)
        dialog.OnPreviewTimer();
    EXPECT_EQ(dialog.GetPreviewAngle(), 0) << "no model, no turn";
    Control<QListWidget>(dialog, kModelSelectionList)->setCurrentRow(0);
    for (int i = 0; i < 10; ++i)
        dialog.OnPreviewTimer();
    // Ten ticks after row 0 is chosen bring the angle to 7280.
    EXPECT_EQ(dialog.GetPreviewAngle(), 7280);
}

TEST_F(ModelSelectionDialogTest, ADoubleClickChoosesAndCloses)
{
    Register("wheel");
    CModelSelectionDialog dialog;
    dialog.show();
    auto* list = Control<QListWidget>(dialog, kModelSelectionList);
    const QList<QListWidgetItem*> found = list->findItems("wheel", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found[0]);
    // Calling the handler directly accepts the dialog, hides it and stops the timer.
    dialog.OnDoubleClick(found[0]);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetChosenModel(), models[0]);
    EXPECT_FALSE(dialog.GetPreviewTimer()->isActive());
}

TEST_F(ModelSelectionDialogTest, CancelHandsBackNothing)
{
    Register("A");
    CModelSelectionDialog dialog;
    dialog.show();
    // Cancel rejects the dialog, hands back no model and stops the timer.
    Click(dialog, kCancelButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.GetChosenModel(), nullptr);
    EXPECT_FALSE(dialog.GetPreviewTimer()->isActive());
}

// With a renderer running, the preview shows the chosen model and a tick draws it anew.
class ModelSelectionPreviewTest : public GlueRenderTest
{
protected:
    OffscreenApplication application;
};

TEST_F(ModelSelectionPreviewTest, ThePictureShowsTheTurningModel)
{
    // This creates the model "panel" that the dialog's list shows.
    Panel(-1, -1, 1, 1, 0.5f, "panel");
    CModelSelectionDialog dialog;
    dialog.show();
    // The dialog's controls are found by an object name equal to their numeric id.
    auto* list = dialog.findChild<QListWidget*>(QString::number(kModelSelectionList));
    ASSERT_NE(list, nullptr);
    const QList<QListWidgetItem*> found = list->findItems("panel", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found[0]);
    auto* picture = dialog.findChild<QLabel*>(QString::number(kModelSelectionPicture));
    ASSERT_NE(picture, nullptr);
    const QPixmap first = picture->pixmap();
    ASSERT_FALSE(first.isNull());
    // The preview picture is 128 by 128.
    EXPECT_EQ(first.size(), QSize(128, 128));
    dialog.OnPreviewTimer();
    dialog.OnPreviewTimer();
    // Two ticks turn the model far enough for the drawn image to differ from the first one.
    EXPECT_NE(picture->pixmap().toImage(), first.toImage()) << "the model has turned";
    dialog.reject();
}
