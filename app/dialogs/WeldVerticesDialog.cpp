// "Weld Vertices..." (see the header).
#include "app/dialogs/WeldVerticesDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Object names carry the ids as text, the dialog's own being 215, and WithId and AddDialogButton
// name each control the same way.
CWeldVerticesDialog::CWeldVerticesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kWeldVerticesTemplate));
    setWindowTitle(QStringLiteral("Weld Vertices..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("How would you like the vertices to be welded?"), this));
    // The two radio buttons share a parent, so checking one clears the other; neither starts
    // checked.
    layout->addWidget(WithId(new QRadioButton(QStringLiteral("To a new 'average' vertex"), this),
                             kWeldToAverage));
    layout->addWidget(
        WithId(new QRadioButton(QStringLiteral("To a nominated existing vertex"), this),
               kWeldToNominated));
    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    // The buttons only close the dialog as Accepted or Rejected, and no choice is read back
    // afterwards.
    connect(buttons, &QDialogButtonBox::accepted, this, &CWeldVerticesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWeldVerticesDialog::reject);
    layout->addWidget(buttons);
}
