// "Kerb options..." (template 552): the column method's kerb limits and kerb material, edited in
// the preprocess settings record. The values are copied on construction and stored back only by
// OK; Cancel leaves the record as it was. Nothing here touches the registry.
//
// Controls by id (the widgets' object names): 2078 "&Aspect ratio limit:", 2079 "K&erb height
// limit:", 1614 "&Material:" (empty: no kerb material), 1 OK and 2 Cancel. A limit that is not a
// number is refused with a box and the dialog stays open.
#pragma once

#include "app/preprocess/PreprocessOptionValues.h"

#include <QDialog>

class QLineEdit;

// The dialog and its controls by id (their object names).
enum PPKerbControl : int {
    kPPKerbTemplate = 552,
    kPPKerbAspectLimit = 2078,
    kPPKerbHeightLimit = 2079,
    kPPKerbMaterial = 1614,
};

class PPKerbDialog : public QDialog
{
    Q_OBJECT

public:
    // Both must be given.
    PPKerbDialog(QWidget* parent, PreprocessSettings* record);

    KerbOptionValues m_values;

public slots:
    void OnOK();

private:
    PreprocessSettings* m_record;
    QLineEdit* m_aspect;
    QLineEdit* m_height;
    QLineEdit* m_material;
};
