// The viewport under the mouse is the active one, for keys too: after a double-click in the
// overview tree, with the mouse over a viewport, the view's keys (zoom, pan, the tool keys) act
// on that viewport and leave the tree as it was; with the mouse elsewhere the tree keeps its
// keys, and a text field keeps what it types wherever the mouse is.
#include "EditorFixture.h"

#include <QLineEdit>

using namespace journeys;

namespace {

class KeysOverTheViews : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Start({(Sample("track") / "TRACK.KDF").string()});
        // A road section double-clicked in the overview: the tree has the focus. The button is
        // let go after the second press, as the user's is.
        ClickInOverview("road03", true);
        tree = frame->GetProjectView()->GetOverviewPage()->GetTree();
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                            tree->visualItemRect(tree->currentItem()).center());
        tree->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), tree);
        top = ViewportOfKind(kViewTop);
        ASSERT_NE(top, 0u);
        topCamera = static_cast<ts_camera*>(engine->GetViewportCamera(top, nullptr)->type_data);
    }

    QPoint Middle(uint32_t bit) const
    {
        const ts_pixelmap* buffer = engine->GetViewportBuffer(bit);
        return ViewportOrigin(bit) + QPoint(buffer->width / 2, buffer->height / 2);
    }

    // The place of the top camera.
    ts_vector3 TopPosition() const
    {
        const ts_actor* camera = engine->GetViewportCamera(top, nullptr);
        return {camera->t.t.mat.m[3][0], camera->t.t.mat.m[3][1], camera->t.t.mat.m[3][2]};
    }

    // A key pressed and let go where the focus is, as the keyboard sends it.
    static void Click(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    }

    QTreeWidget* tree = nullptr;
    uint32_t top = 0;
    ts_camera* topCamera = nullptr;
};

} // namespace

TEST_F(KeysOverTheViews, WithTheMouseOverAViewportItsKeysActThereAndTheTreeStaysAsItWas)
{
    // The active viewport is another one until the mouse comes over the top view.
    const uint32_t other = ViewportOfKind(kViewFront);
    ASSERT_NE(other, 0u);
    QTest::mouseMove(view, Middle(other));
    QTest::mouseMove(view, Middle(top));
    ASSERT_EQ(engine->GetActiveViewport(), top);
    ASSERT_EQ(QApplication::focusWidget(), tree);
    QTreeWidgetItem* const current = tree->currentItem();
    ASSERT_NE(current, nullptr);
    const bool expanded = current->isExpanded();

    // A zooms the top view in.
    const float width = topCamera->width;
    Click(Qt::Key_A);
    EXPECT_FLOAT_EQ(topCamera->width, width * 0.9f);
    // Z zooms out again; the arrows pan it.
    Click(Qt::Key_Z);
    EXPECT_FLOAT_EQ(topCamera->width, width * 0.9f * 1.1f);
    const ts_vector3 before = TopPosition();
    Click(Qt::Key_Down);
    Click(Qt::Key_Left);
    const ts_vector3 after = TopPosition();
    EXPECT_FLOAT_EQ(after.v[0], before.v[0] - 1.0f) << "Left pans the top view";
    EXPECT_FLOAT_EQ(after.v[2], before.v[2] + 1.0f) << "Down pans the top view";
    // Keypad * raises the action factor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_FLOAT_EQ(view->GetActionFactor(), 5.0f);

    // The tree saw none of them: its choice and its nodes are as they were, and it keeps the
    // focus.
    EXPECT_EQ(tree->currentItem(), current);
    EXPECT_EQ(current->isExpanded(), expanded);
    EXPECT_EQ(QApplication::focusWidget(), tree);
    EXPECT_FALSE(view->IsFastDrawActive()) << "every press was let go in the view";

    // The tool keys work as well: S then T.
    Click(Qt::Key_S);
    EXPECT_NE(RenderEngine::GetStateFlags() & kStateScale, 0u);
    Click(Qt::Key_T);
    EXPECT_NE(RenderEngine::GetStateFlags() & kStateTranslate, 0u);
    EXPECT_EQ(tree->currentItem(), current);
}

TEST_F(KeysOverTheViews, WithTheMouseElsewhereTheTreeKeepsItsKeys)
{
    QTest::mouseMove(view, Middle(top));
    QTest::mouseMove(tree->viewport(), tree->viewport()->rect().center());
    ASSERT_FALSE(view->underMouse());
    QTreeWidgetItem* const current = tree->currentItem();
    const float width = topCamera->width;
    Click(Qt::Key_Down);
    Click(Qt::Key_A);
    EXPECT_NE(tree->currentItem(), current) << "Down moved the tree's choice";
    EXPECT_FLOAT_EQ(topCamera->width, width) << "the view did not zoom";
}

TEST_F(KeysOverTheViews, ATextFieldKeepsWhatItTypesWithTheMouseOverTheViews)
{
    auto* field = new QLineEdit(frame->GetProjectView());
    field->show();
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::mouseMove(view, Middle(top));
    ASSERT_TRUE(view->underMouse());
    const float width = topCamera->width;
    QTest::keyClicks(field, QStringLiteral("za"));
    Click(Qt::Key_Left);
    EXPECT_EQ(field->text(), QStringLiteral("za"));
    EXPECT_EQ(field->cursorPosition(), 1) << "Left moved the caret";
    EXPECT_FLOAT_EQ(topCamera->width, width);
}

TEST_F(KeysOverTheViews, AKeyLetGoWithTheMouseElsewhereIsLetGoInTheView)
{
    QTest::mouseMove(view, Middle(top));
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_A);
    EXPECT_EQ(view->GetKeyRepeatCount(), 1);
    QTest::mouseMove(tree->viewport(), tree->viewport()->rect().center());
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_A);
    EXPECT_EQ(view->GetKeyRepeatCount(), 0) << "the view saw the key go";
    // The next press over the tree is the tree's.
    QTreeWidgetItem* const current = tree->currentItem();
    Click(Qt::Key_Down);
    EXPECT_NE(tree->currentItem(), current);
}
