// CDetachFacesDialog: "Detach Faces..." (template 214), which asks what to make of faces being
// detached from a model. No command opens it.
//
// Controls by id: the question "What would you like to do with the detached faces?"; 1151 "Make a
// new independent actor/model" and 1152 "Make a new child actor/model (if possible)" (checked on
// opening); the identifier 1153 ("Identifier for the new actor/model:", "NEW_DETACHED_OBJECT" on
// opening); OK (1) and Cancel (2). OK gives the choice (0 independent, 1 child) and a copy of the
// identifier.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QRadioButton;

// The dialog and its controls by id (their object names).
enum DetachFacesControl : int {
    kDetachFacesTemplate = 214,
    kDetachFacesName = 1153,
};

class CDetachFacesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CDetachFacesDialog(QWidget* parent = nullptr);

    int m_choice = 1;
    std::string m_identifier;

    // OK: the values from the controls, then the dialog closes (see above).
    void OnOK();

public slots:
    void accept() override { OnOK(); }

private:
    QRadioButton* m_independent = nullptr;
    QRadioButton* m_child = nullptr;
    QLineEdit* m_name = nullptr;
};
