// CObjectMappingDialog: the modal dialog that chooses how a whole object is texture mapped: a
// projection type ("Plane", "Disc", "Cylindrical", "Spherical") and the two axes ("X" to "-Z")
// the map is fitted along. "&Apply" is the dialog's OK; the caller then maps with Values().
// Controls carry the original numbers as object names: "combo2017" (type), "combo1042" and
// "combo1043" (axes), "apply1", "cancel2".
#pragma once

#include "app/tools/ObjectMapping.h"

#include <QDialog>

class QComboBox;

// The lists by id (their object names are the id after "combo").
enum ObjectMappingControl : int {
    kObjectMappingType = 2017,
    kObjectMappingAxis0 = 1042,
    kObjectMappingAxis1 = 1043,
};

class CObjectMappingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CObjectMappingDialog(QWidget* parent = nullptr);

    void SetValues(const ObjectMappingValues& values);
    // The choices as they stand in the lists.
    ObjectMappingValues Values() const;

private:
    QComboBox* m_type = nullptr;
    QComboBox* m_axis0 = nullptr;
    QComboBox* m_axis1 = nullptr;
};
