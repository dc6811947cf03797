// "Columns options..." (template 547): the column method's grid and margin, edited in the
// preprocess settings record. The values are copied on construction and stored back only by OK,
// after checking them; Cancel leaves the record as it was. Nothing here touches the registry.
//
// Controls by id (the widgets' object names): 1990 and 2076 the numbers of columns in x and z
// (each an edit with its up-down arrows in one control, 1 to 64), 2077 "&Extra buffer room:",
// 1 OK and 2 Cancel. A count that is not a whole number from 1 to 64, or a buffer that is not a
// number, is refused with a box and the dialog stays open.
#pragma once

#include "app/preprocess/PreprocessOptionValues.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

// The dialog and its controls by id (their object names).
enum PPColumnsControl : int {
    kPPColumnsTemplate = 547,
    kPPColumnsX = 1990,
    kPPColumnsZ = 2076,
    kPPColumnsBuffer = 2077,
};

class CPPColumnsOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    // Both must be given.
    CPPColumnsOptionsDialog(QWidget* parent, PreprocessSettings* record);

    // The values shown, and after OK those stored.
    ColumnsOptionValues m_values;

public slots:
    void OnOK();

private:
    PreprocessSettings* m_record;
    QSpinBox* m_columnsX;
    QSpinBox* m_columnsZ;
    QLineEdit* m_buffer;
};
