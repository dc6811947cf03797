// "Quadtree options..." (template 548): the quadtree's limits, edited in the preprocess settings
// record. The values are copied on construction and stored back only by OK, after checking them;
// Cancel leaves the record as it was. Nothing here touches the registry.
//
// Controls by id (the widgets' object names): 2081 "Max tree depth:" (an edit with its up-down
// arrows in one control, 1 to 8), 2080 "Max polys per node:" (1 to 65,535), 2079
// "Chop tollerance:", 1 OK and 2 Cancel. A value out of range, or a tolerance that is not a
// number, is refused with a box and the dialog stays open.
#pragma once

#include "app/preprocess/PreprocessOptionValues.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

// The dialog and its controls by id (their object names).
enum PPQuadtreeControl : int {
    kPPQuadtreeTemplate = 548,
    kPPQuadtreeMaxDepth = 2081,
    kPPQuadtreeMaxFaces = 2080,
    kPPQuadtreeTolerance = 2079,
};

class CPPQuadtreeOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    // Both must be given.
    CPPQuadtreeOptionsDialog(QWidget* parent, PreprocessSettings* record);

    QuadtreeOptionValues m_values;

public slots:
    void OnOK();

private:
    PreprocessSettings* m_record;
    QSpinBox* m_maxDepth;
    QLineEdit* m_maxFaces;
    QLineEdit* m_tolerance;
};
