// CWeldVerticesDialog: "Weld Vertices..." (template 215), which asks how vertices are to be
// welded. No command opens it and it binds no control: it returns nothing but OK or Cancel.
//
// Controls by id: the question "How would you like the vertices to be welded?", 1148 "To a new
// 'average' vertex", 1149 "To a nominated existing vertex", OK (1) and Cancel (2).
#pragma once

#include <QDialog>

// The dialog and its controls by id (their object names).
enum WeldVerticesControl : int {
    kWeldVerticesTemplate = 215,
    kWeldToAverage = 1148,
    kWeldToNominated = 1149,
};

class CWeldVerticesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CWeldVerticesDialog(QWidget* parent = nullptr);
};
