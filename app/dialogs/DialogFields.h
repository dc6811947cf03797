// Small helpers the tool dialogs share for their fields: controls named by their control ids,
// numbers shown and read in the C locale, and the message that refuses a field's value.
//
// A control's object name is its id ("1818"), as everywhere in the dialogs, so tests and the
// dialogs themselves find it by that number.
#pragma once

#include "platform/MessageBox.h"

#include <QString>

#include <string>

class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The buttons that end a dialog, named by the result codes their ids have always been.
enum DialogButton : int {
    kOkButton = platform::kIdOk,
    kCancelButton = platform::kIdCancel,
};

// Names the control by its id and returns it.
template <class W> W* WithId(W* control, int id)
{
    control->setObjectName(QString::number(id));
    return control;
}

// A float as a field shows it: up to six significant digits, C locale ("0.5", "1e+06").
QString FloatFieldText(float value);
// The field's whole text (blanks around it allowed) as a finite float in the C locale; false
// when it is not one (the value is then unchanged).
bool ReadFloatField(const QLineEdit* field, float* value);
// Shows the refusal of a field's value (no caption, exclamation icon) and puts the focus on the
// field with its text selected.
void RefuseField(QWidget* field, const std::string& message);
// "Please enter a number.": the refusal of a text that is not a number.
extern const char* const kEnterANumberMessage;

// Adds a button with text and id to the box in the role.
QPushButton* AddDialogButton(QDialogButtonBox* box, const char* text, int id, int role);
