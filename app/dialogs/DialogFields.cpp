// Field helpers of the tool dialogs (see the header).
#include "app/dialogs/DialogFields.h"

#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

const char* const kEnterANumberMessage = "Please enter a number.";

QString FloatFieldText(float value)
{
    return QString::number(double(value), 'g', 6);
}

bool ReadFloatField(const QLineEdit* field, float* value)
{
    // Qt's trimming also takes the Unicode blanks (a no-break space) off the ends.
    return platform::ReadFloatC(field->text().trimmed().toStdString(), value);
}

void RefuseField(QWidget* field, const std::string& message)
{
    platform::Ui().messageBox->Show(message, "", platform::kMbOkExclamation);
    if (field == nullptr)
        return;
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

QPushButton* AddDialogButton(QDialogButtonBox* box, const char* text, int id, int role)
{
    QPushButton* button =
        box->addButton(QString::fromUtf8(text), QDialogButtonBox::ButtonRole(role));
    button->setObjectName(QString::number(id));
    return button;
}
