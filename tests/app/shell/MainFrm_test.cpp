// The main window starts and quits cleanly without a display; the game tools it runs show their
// material in its status text.
#include "app/shell/MainFrm.h"

#include "ViewFixture.h"
#include "app/dialogs/GameTools.h"
#include "app/document/MaterialObject.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MainFrame, StartsAndQuitsHeadless)
{
    int argc = 1;
    char name[] = "trellik";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    CMainFrame frame;
    frame.show();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Trellik"));
    QTimer::singleShot(0, &app, [&] { frame.close(); app.quit(); });
    EXPECT_EQ(app.exec(), 0);
}

// [SECTION] Game tools

TEST_F(ViewTest, QuickMapShowsTheChosenMaterialInTheFramesStatusText)
{
    CWorldObject* object = AddObject("track", Box("track", 10, 0.5f, 5));
    doc->SelectWorldObject(object);
    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    ASSERT_NE(grass, nullptr);
    SetMaterialChooser([grass](QWidget*, CTrellikDoc&) { return MaterialChoice{true, grass}; });
    QuickMapTrack(frame.get(), *doc);
    SetMaterialChooser({});
    EXPECT_EQ(object->GetActor()->material, grass->GetMaterial());
    EXPECT_EQ(frame->GetMaterialStatusText(), QStringLiteral("Mat: grass"));
}
