// The main frame's property-sheet commands as the editor runs them: the new-light command opens
// the Light Properties sheet on its first light and keeps it there for the next, and forgets it
// when it closes; the rename command renames the selected object and rebuilds the object tree.
#include "app/dialogs/DialogFields.h"
#include "app/shell/MainFrm.h"

#include "LiveFrameFixture.h"
#include "app/dialogs/LightProperties.h"
#include "app/dialogs/ObjectRenameDialog.h"
#include "app/document/LightObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/tools/LightPropertiesValues.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The live frame over the document, made at the start of each test.
class FrameSheetsTest : public LiveFrameTest
{
protected:
    void SetUp() override
    {
        LiveFrameTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
    }
};

TEST_F(FrameSheetsTest, NewLightOpensOneSheetOnTheFirstLight)
{
    ASSERT_NE(frame->GetCommandAction(kCmdNewLight), nullptr);
    frame->GetCommandAction(kCmdNewLight)->trigger();
    ASSERT_EQ(doc->GetLights().size(), 1u);
    QPointer<CLightProperties> sheet =
        qobject_cast<CLightProperties*>(frame->GetToolDialog(ToolDialog::LightProperties));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), frame.get());
    CLightObject* first = doc->GetLights()[0];
    EXPECT_EQ(sheet->GetLight(), first);
    EXPECT_EQ(sheet->windowTitle(), QString("Light Properties - '%1'").arg(first->GetIdentifier()));

    // A second new light leaves the sheet on the first.
    EXPECT_TRUE(frame->OnCommand(kCmdNewLight));
    ASSERT_EQ(doc->GetLights().size(), 2u);
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::LightProperties), sheet.data());
    EXPECT_EQ(sheet->GetLight(), first);

    // Its edits reach the light and the document's views.
    auto* constant = sheet->findChild<QLineEdit*>(QString::number(kLightConstantBox));
    ASSERT_NE(constant, nullptr);
    log.Clear();
    QTest::keyClicks(constant, "5");
    EXPECT_EQ(log.Codes(), std::vector<int>{111});

    // Closed, the frame forgets it; the next new light opens a sheet again.
    sheet->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::LightProperties), nullptr);
    EXPECT_TRUE(frame->OnCommand(kCmdNewLight));
    auto* again =
        qobject_cast<CLightProperties*>(frame->GetToolDialog(ToolDialog::LightProperties));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetLight(), doc->GetLights().back());
}

TEST_F(FrameSheetsTest, RenameCommandRenamesTheSelectedObject)
{
    auto* object = new CWorldObject("wheel.dat", TS_ACTOR_MODEL);
    ASSERT_EQ(doc->AddWorldObject(nullptr, object), 1);
    ASSERT_EQ(doc->SelectWorldObject(object), 1);
    log.Clear();
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QRadioButton*>(QString::number(kRenameModeRadios[4])),
                          Qt::LeftButton);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QString::number(kRenameTextBox)), "tyre");
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(kOkButton)),
                          Qt::LeftButton);
    });
    EXPECT_TRUE(frame->OnCommand(kCmdRenameObject));
    EXPECT_STREQ(object->GetIdentifier(), "wtyre.dat");
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.Codes().back(), 321);
}

} // namespace
