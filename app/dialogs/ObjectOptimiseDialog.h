// CObjectOptimiseDialog: "Optimisation options..." (template 530), the modal choice of what the
// main frame's optimise command works on: the selected object alone or its whole tree.
//
// Controls by id: in the group "Scope" 2012 "&Optimise single object" and 2011 "O&ptimise object
// and all descendants" (checked on opening); in the group "Types utilized in optimization :" the
// check boxes 2013 "Vertices" (ticked), 2014 "Faces" and 2015 "Edges", disabled as the template
// has them; OK (1) reads them into m_values and closes; Cancel (2).
#pragma once

#include "app/tools/ObjectDialogValues.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

// The dialog and its controls by id (their object names).
enum ObjectOptimiseControl : int {
    kObjectOptimiseTemplate = 530,
    kObjectOptimiseSingle = 2012,
    kObjectOptimiseDescendants = 2011,
    kObjectOptimiseFirstKind = 2013, // the kind check boxes follow in order
};

class CObjectOptimiseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CObjectOptimiseDialog(QWidget* parent = nullptr);

    ObjectOptimiseValues m_values;

    bool DoDataExchange(bool save);

public slots:
    void accept() override;

private:
    QRadioButton* m_scopes[2] = {};
    QCheckBox* m_kinds[3] = {};
};
