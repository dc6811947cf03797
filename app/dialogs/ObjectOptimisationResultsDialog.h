// CObjectOptimisationResultsDialog: "Optimisation results..." (template 531), which tells how many
// faces and vertices the optimise command removed.
//
// Controls by id: the read-only fields 2017 ("Faces removed:") and 2016 ("Vertices removed:"), and
// OK (1). The caller sets m_values before showing the dialog; showing puts them into the fields.
#pragma once

#include "app/tools/ObjectDialogValues.h"

#include <QDialog>

class QLineEdit;

// The dialog and its controls by id (their object names).
enum ObjectOptimisationResultsControl : int {
    kOptimisationResultsTemplate = 531,
    kOptimisationResultsFaces = 2017,
    kOptimisationResultsVertices = 2016,
};

class CObjectOptimisationResultsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CObjectOptimisationResultsDialog(QWidget* parent = nullptr);

    ObjectOptimisationResults m_values;

    // The values into the fields.
    void DoDataExchange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_faces = nullptr;
    QLineEdit* m_vertices = nullptr;
};
