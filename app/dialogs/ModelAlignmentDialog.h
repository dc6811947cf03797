// CModelAlignmentDialog: "Align model" (template 468), the modal choice of the axis direction the
// main frame's align command turns a model onto.
//
// Controls by id: the drop-down list 1042 ("Align model axis on:") with the six directions of
// kModelAlignmentItems, the first selected on opening; OK (1) stores the selected index in
// m_choice and closes; Cancel (2). The index names the target direction ModelAlignmentDirection
// gives.
#pragma once

#include <QDialog>

class QComboBox;

// The dialog and its controls by id (their object names).
enum ModelAlignmentControl : int {
    kModelAlignmentTemplate = 468,
    kModelAlignmentAxis = 1042,
};

class CModelAlignmentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CModelAlignmentDialog(QWidget* parent = nullptr);

    // The chosen index, 0 to 5 (0 until OK).
    int m_choice = 0;

public slots:
    void accept() override;

private:
    QComboBox* m_list = nullptr;
};
