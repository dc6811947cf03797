#include "app/dialogs/TestDialog.h"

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

constexpr unsigned kTemplate = 430;
constexpr int kFrame = 1697;
constexpr int kArea = 1698;
constexpr int kFirstPanel = 1699;
constexpr int kSecondPanel = 1700;
constexpr int kFirstRadio = 1696;
constexpr int kSecondRadio = 1695;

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

CTestDialog::CTestDialog(QWidget* parent) : CFunkyDialog(kTemplate, parent)
{
    setWindowTitle(QStringLiteral("Test Dialog"));
    InitPanels(kFrame, kArea);
    AddPanel(kFirstPanel,
             Panel(kFirstPanel, new QLabel(QStringLiteral("First panel")), new QLineEdit));
    AddPanel(kSecondPanel, Panel(kSecondPanel, new QLabel(QStringLiteral("Second panel")),
                                 new QCheckBox(QStringLiteral("Option"))));
    auto* first = new QRadioButton(QStringLiteral("Panel 1"), this);
    first->setObjectName(QString::number(kFirstRadio));
    auto* second = new QRadioButton(QStringLiteral("Panel 2"), this);
    second->setObjectName(QString::number(kSecondRadio));
    connect(first, &QRadioButton::clicked, this, &CTestDialog::OnFirstPanel);
    connect(second, &QRadioButton::clicked, this, &CTestDialog::OnSecondPanel);
    auto* radios = new QHBoxLayout;
    radios->addWidget(first);
    radios->addWidget(second);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CTestDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTestDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    layout->addWidget(GetPanelArea());
    layout->addWidget(buttons);
}

void CTestDialog::OnFirstPanel()
{
    ShowPanel(kFirstPanel);
}

void CTestDialog::OnSecondPanel()
{
    ShowPanel(kSecondPanel);
}
