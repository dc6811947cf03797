// The panel switcher: one group at a time in the panel area, only its controls enabled.
#include "app/dialogs/FunkyDialog.h"

#include "support/qt/OffscreenApplication.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A group of two controls: a button and a check box.
QWidget* Group(const char* name)
{
    auto* group = new QWidget;
    group->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(new QPushButton(QStringLiteral("Apply")));
    layout->addWidget(new QCheckBox(QStringLiteral("Option")));
    return group;
}

// Whether every control of the group is enabled (as the user meets them).
bool ControlsEnabled(QWidget* group)
{
    for (QWidget* w : group->findChildren<QWidget*>())
        if (!w->isEnabled())
            return false;
    return group->isEnabled();
}

} // namespace

TEST(FunkyDialog, ShowsOneGroupAndEnablesOnlyIt)
{
    OffscreenApplication app;
    CFunkyDialog dialog(1234);
    EXPECT_EQ(dialog.GetCurrentPanel(), -1);
    EXPECT_EQ(dialog.GetPanelArea(), nullptr);
    ASSERT_EQ(dialog.InitPanels(1697, 1705), 1);
    auto* outside = new QPushButton(QStringLiteral("Close"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(dialog.GetPanelArea());
    layout->addWidget(outside);

    QWidget* colour = Group("colour");
    QWidget* maps = Group("maps");
    QWidget* game = Group("game");
    dialog.AddPanel(1706, colour);
    dialog.AddPanel(1707, maps);
    dialog.AddPanel(1708, game);
    // A control of a group that was enabled before it is shown still starts disabled.
    maps->findChild<QCheckBox*>()->setEnabled(true);
    dialog.show();
    EXPECT_EQ(dialog.GetCurrentPanel(), -1) << "no group shown after InitPanels";
    EXPECT_FALSE(colour->isVisible());
    EXPECT_FALSE(maps->isEnabled());

    struct Step
    {
        int panel;
        QWidget* shown;
    };
    const Step kSteps[] = {{1706, colour}, {1706, colour}, {1707, maps}, {1708, game},
                           {1707, maps}};
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.panel);
        ASSERT_EQ(dialog.ShowPanel(s.panel), 1);
        EXPECT_EQ(dialog.GetCurrentPanel(), s.panel);
        EXPECT_EQ(dialog.GetPanelArea()->currentWidget(), s.shown);
        for (QWidget* g : {colour, maps, game}) {
            EXPECT_EQ(g->isVisible(), g == s.shown) << g->objectName().toStdString();
            EXPECT_EQ(ControlsEnabled(g), g == s.shown) << g->objectName().toStdString();
        }
        EXPECT_TRUE(outside->isEnabled()) << "controls outside the area stay as they are";
    }

    // An id without a group shows none.
    dialog.ShowPanel(1783);
    EXPECT_EQ(dialog.GetCurrentPanel(), -1);
    for (QWidget* g : {colour, maps, game})
        EXPECT_FALSE(g->isEnabled());
    EXPECT_EQ(dialog.GetFrameId(), 1697);
    EXPECT_EQ(dialog.GetAreaId(), 1705);
    EXPECT_EQ(dialog.GetTemplateId(), 1234u);
}
