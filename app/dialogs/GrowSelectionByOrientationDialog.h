// CGrowSelectionByOrientationDialog: "Orientation Tollerance..." (template 220), which asks for
// the tolerance in degrees by which a face selection grows. No command opens it.
//
// Controls by id: the prompt "Please enter the tollerance factor for the selection (in
// degrees):", the number field 1169 with its up-down 1035 (0 to 90, at 4 on opening), OK (1) and
// Cancel (2). OK gives the field's text (at most three characters) in m_tolerance.
#pragma once

#include <QDialog>

#include <string>

class QSpinBox;

// The dialog and its controls by id (their object names).
enum GrowSelectionControl : int {
    kGrowSelectionTemplate = 220,
    kGrowSelectionAngle = 1169,
    kGrowSelectionAngleUpDown = 1035,
};

class CGrowSelectionByOrientationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CGrowSelectionByOrientationDialog(QWidget* parent = nullptr);

    std::string m_tolerance;

public slots:
    void accept() override;

private:
    QSpinBox* m_field = nullptr;
};
