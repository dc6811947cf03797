// "Weld Vertices..." (see the header).
#include "app/dialogs/WeldVerticesDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CWeldVerticesDialog::CWeldVerticesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("215"));
    setWindowTitle(QStringLiteral("Weld Vertices..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("How would you like the vertices to be welded?"), this));
    layout->addWidget(
        WithId(new QRadioButton(QStringLiteral("To a new 'average' vertex"), this), 1148));
    layout->addWidget(
        WithId(new QRadioButton(QStringLiteral("To a nominated existing vertex"), this), 1149));
    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", 1, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", 2, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWeldVerticesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWeldVerticesDialog::reject);
    layout->addWidget(buttons);
}
