/*
 * Builds the test dialog on CFunkyDialog's panel mechanism. The frame and area ids are registered
 * first, each panel is then added under its own id, and the two radios switch between the panels
 * through ShowPanel. The panel area sits in the layout between the row of radios and the OK/Cancel
 * box.
 */
#include "app/dialogs/TestDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Makes a widget with no parent, named by the panel's id, with its two controls stacked
// vertically; the caller passes it to AddPanel.
QWidget* Panel(int id, QWidget* first, QWidget* second)
{
    auto* panel = new QWidget;
    panel->setObjectName(QString::number(id));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(first);
    layout->addWidget(second);
    return panel;
}

} // namespace

CTestDialog::CTestDialog(QWidget* parent) : CFunkyDialog(kTestDialogTemplate, parent)
{
    setWindowTitle(QStringLiteral("Test Dialog"));
    // The frame and area are set up here, before the AddPanel calls and before GetPanelArea is
    // placed in the layout.
    InitPanels(kTestDialogFrame, kTestDialogArea);
    AddPanel(
        kTestDialogFirstPanel,
        Panel(kTestDialogFirstPanel, new QLabel(QStringLiteral("First panel")), new QLineEdit));
    AddPanel(kTestDialogSecondPanel,
             Panel(kTestDialogSecondPanel, new QLabel(QStringLiteral("Second panel")),
                   new QCheckBox(QStringLiteral("Option"))));
    auto* first = new QRadioButton(QStringLiteral("Panel 1"), this);
    first->setObjectName(QString::number(kTestDialogFirstRadio));
    auto* second = new QRadioButton(QStringLiteral("Panel 2"), this);
    second->setObjectName(QString::number(kTestDialogSecondRadio));
    // The radios start unchecked and clicked fires only on user action, so neither panel is shown
    // until one is clicked.
    connect(first, &QRadioButton::clicked, this, &CTestDialog::OnFirstPanel);
    connect(second, &QRadioButton::clicked, this, &CTestDialog::OnSecondPanel);
    auto* radios = new QHBoxLayout;
    radios->addWidget(first);
    radios->addWidget(second);
    auto* buttons = new QDialogButtonBox(this);
    // OK and Cancel get accept and reject roles, so the box's accepted and rejected signals,
    // connected below, reach the dialog's accept and reject.
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTestDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTestDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    layout->addWidget(GetPanelArea());
    layout->addWidget(buttons);
}

void CTestDialog::OnFirstPanel()
{
    ShowPanel(kTestDialogFirstPanel);
}

void CTestDialog::OnSecondPanel()
{
    ShowPanel(kTestDialogSecondPanel);
}
