// The viewport configuration command with its dialog: the render engine's layout, views and
// clipping distances shown in the dialog's numbering and brought back after OK, refused distances,
// and the display and mapping keys.
#include "FrameCommandFixture.h"

#include "app/dialogs/ManualMappingDialog.h"
#include "app/dialogs/ModalRun.h"
#include "app/dialogs/ObjectMappingDialog.h"
#include "app/dialogs/RenderingStyleDialog.h"
#include "app/dialogs/ViewportSetup.h"
#include "app/document/MaterialObject.h"
#include "app/tools/SceneDisplay.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Finds the viewport dialog's controls by object names built from a fixed prefix and a number, and
// reads the render engine back. Each test can then set fields, press OK and compare.
class ViewportCommandTest : public FrameCommandTest
{
protected:
    static QComboBox* View(QWidget* window, int i)
    {
        // The i-th view combo, counting from 0, is named "view" followed by kViewportFirstView +
        // i.
        return window->findChild<QComboBox*>(QStringLiteral("view%1").arg(kViewportFirstView + i));
    }
    static QAbstractButton* Style(QWidget* window, int style)
    {
        return window->findChild<QAbstractButton*>(
            QStringLiteral("style%1").arg(kViewportFirstStyle + style));
    }
    static QLineEdit* Near(QWidget* window)
    {
        return window->findChild<QLineEdit*>(QStringLiteral("near%1").arg(kViewportNear));
    }
    static QLineEdit* Far(QWidget* window)
    {
        return window->findChild<QLineEdit*>(QStringLiteral("far%1").arg(kViewportFar));
    }
    // accept() runs the dialog's own OK handling. The refused-distance test relies on this: after
    // Ok the dialog is still visible.
    static void Ok(QWidget* window) { static_cast<QDialog*>(window)->accept(); }

    uint32_t KindOf(uint32_t bit, bool* hasCamera = nullptr) const
    {
        // 99 is none of the kinds the tests expect, so a call that leaves kind unwritten fails the
        // check instead of passing by chance.
        uint32_t kind = 99;
        const ts_actor* camera = engine->GetViewportCamera(bit, &kind);
        // hasCamera is optional. It reports whether the viewport has a camera actor at all.
        if (hasCamera != nullptr)
            *hasCamera = camera != nullptr;
        return kind;
    }

    const ts_camera* Camera(uint32_t kind) const
    {
        // GetCameraOfKind's result is used without a check, so the kind must have a camera. Its
        // type_data holds the camera with the clipping distances.
        return static_cast<const ts_camera*>(engine->GetCameraOfKind(kind)->type_data);
    }
};

} // namespace

TEST_F(ViewportCommandTest, TheDialogShowsTheEngineInItsNumberingAndOkWithoutChangesKeepsIt)
{
    // Four viewports get four different kinds, so each combo's index can be told apart.
    engine->SetViewportLayout(kLayoutQuad);
    engine->AssignViewKind(kViewport1, kViewRight);
    engine->AssignViewKind(kViewport2, kViewBack);
    engine->AssignViewKind(kViewport4, kViewNone);
    engine->AssignViewKind(kViewport8, kView3D);
    int views[4] = {};
    QString nearText, farText;
    bool quadChecked = false;
    // The callback reads the fields while the dialog is up, then presses OK without changing
    // anything.
    OnNextModal([&](QWidget* window) {
        for (int i = 0; i < 4; i++)
            views[i] = View(window, i)->currentIndex();
        nearText = Near(window)->text();
        farText = Far(window)->text();
        quadChecked = Style(window, 0)->isChecked();
        Ok(window);
    });
    frame->OnCommand(kCmdConfigureViewports);
    // The dialog numbers the kinds in its own order: Right is item 2, Back item 4, None item 7 and
    // 3D item 6. kKinds in the next test lists the kind given by each item.
    EXPECT_EQ(views[0], 2);
    EXPECT_EQ(views[1], 4);
    EXPECT_EQ(views[2], 7);
    EXPECT_EQ(views[3], 6);
    EXPECT_TRUE(quadChecked);
    // Near and far show the 3D camera's distances.
    EXPECT_FLOAT_EQ(nearText.toFloat(), Camera(kView3D)->hither_z);
    EXPECT_FLOAT_EQ(farText.toFloat(), Camera(kView3D)->yon_z);

    // OK with nothing changed keeps the layout and every viewport's kind.
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutQuad);
    EXPECT_EQ(KindOf(kViewport1), kViewRight);
    EXPECT_EQ(KindOf(kViewport2), kViewBack);
    bool hasCamera = true;
    EXPECT_EQ(KindOf(kViewport4, &hasCamera), kViewNone);
    EXPECT_FALSE(hasCamera) << "a viewport without a camera keeps none";
    EXPECT_EQ(KindOf(kViewport8), kView3D);
}

TEST_F(ViewportCommandTest, EachViewNumberGivesItsKindAndLayoutNoneComesBackAsQuarters)
{
    // The kind given by each combo item, in item order. Items 7 and 8 both give kind 0, which has
    // no camera, as the hasCamera check shows.
    const uint32_t kKinds[9] = {2, 3, 1, 9, 16, 8, 4, 0, 0};
    for (int item = 0; item < 9; item++) {
        SCOPED_TRACE(item);
        // Each pass opens the dialog anew and sets only the first viewport's combo.
        OnNextModal([item](QWidget* window) {
            View(window, 0)->setCurrentIndex(item);
            Ok(window);
        });
        frame->OnCommand(kCmdConfigureViewports);
        bool hasCamera = false;
        EXPECT_EQ(KindOf(kViewport1, &hasCamera), kKinds[item]);
        EXPECT_EQ(hasCamera, kKinds[item] != 0);
    }

    // A layout of none is shown with the quad style checked, so OK writes kLayoutQuad back.
    engine->SetViewportLayout(kLayoutNone);
    bool quadChecked = false;
    OnNextModal([&](QWidget* window) {
        quadChecked = Style(window, 0)->isChecked();
        Ok(window);
    });
    frame->OnCommand(kCmdConfigureViewports);
    EXPECT_TRUE(quadChecked);
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutQuad);

    // The style buttons: layouts 1, 5, 3, 2, 6, 4.
    const uint32_t kLayouts[6] = {1, 5, 3, 2, 6, 4};
    for (int style = 0; style < 6; style++) {
        OnNextModal([style](QWidget* window) {
            // click() checks the style button as a user's click would, so OK takes that style.
            Style(window, style)->click();
            Ok(window);
        });
        frame->OnCommand(kCmdConfigureViewports);
        EXPECT_EQ(engine->GetViewportLayout(), kLayouts[style]) << style;
    }
}

TEST_F(ViewportCommandTest, EveryCameraTakesTheDistancesAndUnusableOnesAreRefused)
{
    OnNextModal([](QWidget* window) {
        Near(window)->setText(QStringLiteral("0.5"));
        Far(window)->setText(QStringLiteral("250"));
        Ok(window);
    });
    // The mark on the back buffer is gone after the command, so the views were drawn again on OK.
    MarkBackBuffer();
    frame->OnCommand(kCmdConfigureViewports);
    EXPECT_FALSE(BackBufferMarked());
    // The seven cameras, one per view kind, all take the same distances.
    for (uint32_t kind :
         {kViewTop, kViewFront, kViewRight, kViewBottom, kViewBack, kViewLeft, kView3D}) {
        SCOPED_TRACE(kind);
        EXPECT_FLOAT_EQ(Camera(kind)->hither_z, 0.5f);
        EXPECT_FLOAT_EQ(Camera(kind)->yon_z, 250.0f);
    }

    // Near not above 0 or not below far: told, the dialog stays; Cancel then changes nothing.
    for (const char* nearText : {"0", "-1", "300"}) {
        // 0 and -1 are not above zero, and 300 is not below the far distance of 250 set above.
        SCOPED_TRACE(nearText);
        bool stayed = false;
        // One box per refused value. Its answer closes the box while the dialog stays open.
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        OnNextModal([&](QWidget* window) {
            // Item 4 is Back. That it is not applied afterwards shows the whole dialog was
            // cancelled, not just the distances.
            View(window, 0)->setCurrentIndex(4);
            Near(window)->setText(QString::fromLatin1(nearText));
            Ok(window);
            stayed = window->isVisible();
        });
        frame->OnCommand(kCmdConfigureViewports);
        EXPECT_TRUE(stayed);
        EXPECT_FLOAT_EQ(Camera(kView3D)->hither_z, 0.5f);
        EXPECT_NE(KindOf(kViewport1), kViewBack);
    }
    // Three refused values give three message boxes.
    EXPECT_EQ(ui.MessageBox().Calls().size(), 3u);
}

TEST_F(ViewportCommandTest, F12AtObjectLevelPutsTheMaterialOnTheObjectThenFitsItsMapping)
{
    CWorldObject* crate = AddObject("crate");
    ts_model* model = crate->GetActor()->model;
    SelectObjects({crate});
    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    ASSERT_EQ(doc->SelectMaterial(grass), 1);
    // With these state flags the command takes the object path, as the checks below show: an
    // object-mapping dialog and no manual-mapping view.
    RenderEngine::SetStateFlags(0x48);
    // Collects every vertex's u and v in vertex order, so two calls compare the whole mapping.
    auto maps = [model] {
        std::vector<float> out;
        for (uint32_t i = 0; i < model->nvertices; i++)
            out.insert(out.end(), {model->vertices[i].map.v[0], model->vertices[i].map.v[1]});
        return out;
    };
    const std::vector<float> before = maps();

    // The mapping cancelled: the material is on, the map as it was.
    bool asked = false;
    OnNextModal([&](QWidget* window) {
        asked = qobject_cast<CObjectMappingDialog*>(window) != nullptr;
        // reject() stands for Cancel.
        static_cast<QDialog*>(window)->reject();
    });
    frame->OnCommand(kCmdObjectMapping);
    EXPECT_TRUE(asked);
    // The material is put on before the mapping dialog runs, so it stays even when the mapping is
    // cancelled.
    EXPECT_EQ(crate->GetActor()->material, grass->GetMaterial());
    EXPECT_EQ(maps(), before);

    // Accepted as a plane along +X and +Y: the model is mapped.
    crate->GetActor()->material = nullptr;
    // The material was cleared, so this accepted run must put it on again. The values are set on
    // the dialog directly, not through its controls.
    OnNextModal([](QWidget* window) {
        auto* mapping = qobject_cast<CObjectMappingDialog*>(window);
        ASSERT_NE(mapping, nullptr);
        mapping->SetValues(
            ObjectMappingValues{kObjectMapPlane, TS_FITMAP_PLUS_X, TS_FITMAP_PLUS_Y});
        mapping->accept();
    });
    frame->OnCommand(kCmdObjectMapping);
    EXPECT_EQ(crate->GetActor()->material, grass->GetMaterial());
    EXPECT_NE(maps(), before);
    EXPECT_TRUE(ui.MessageBox().Calls().empty());
    // No message box appears, and the object path opens no manual-mapping view.
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::ManualMapping), nullptr);
}

TEST_F(ViewportCommandTest, F12AwayFromObjectLevelMapsTheSelectedFacesByHand)
{
    CWorldObject* crate = AddObject("crate");
    SelectFaces(crate, 2);
    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    ASSERT_EQ(doc->SelectMaterial(grass), 1);
    // With these flags the same command opens the manual-mapping view instead. The view is
    // modeless, so the command returns while it is open.
    RenderEngine::SetStateFlags(0x108);
    frame->OnCommand(kCmdObjectMapping);
    QPointer<QDialog> view = frame->GetToolDialog(ToolDialog::ManualMapping);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(qobject_cast<CManualMappingDialog*>(view), nullptr);
    EXPECT_TRUE(frame->IsManualMappingOpen());
    QTest::keyClick(view, Qt::Key_Escape);
    // The closed view is deleted later. Running the posted deferred deletes lets the QPointer see
    // it go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    EXPECT_FALSE(frame->IsManualMappingOpen());
}

TEST_F(ViewportCommandTest, F11RunsTheRenderingStyleDialogOverTheScene)
{
    CWorldObject* crate = AddObject("crate");
    OnNextModal([](QWidget* window) {
        EXPECT_NE(qobject_cast<CRenderingStyleDialog*>(window), nullptr);
        // The edges button is found by its object name, the number kStyleEdgesButton.
        window->findChild<QPushButton*>(QString::number(kStyleEdgesButton))->click();
    });
    frame->OnCommand(kCmdDisplayType);
    // The style goes to the crate and to the root object, with exactly one ObjectChanged hint.
    EXPECT_EQ(crate->GetRenderStyle(), TS_RSTYLE_EDGES);
    EXPECT_EQ(doc->GetRootWorldObject()->GetRenderStyle(), TS_RSTYLE_EDGES);
    EXPECT_EQ(log.Count(Hint::ObjectChanged), 1);
}
