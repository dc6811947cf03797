// "Select a data type..." (template 393): which kind of game record to attach to the selected
// object. The five choices are radio buttons drawn as push buttons, one group, valued by their
// order in it: 0 "Setup C&ar Data" (1653), 1 "Setup &Track Data" (1654), 2 "Non-Car (NOT
// IMPLEMENTED)" (1655, disabled), 3 "Setup &Pedestrian Data" (1656), 4 "Arena (NOT IMPLEMENTED)"
// (1657, disabled); on screen, top to bottom: car, track, pedestrian, arena, non-car. OK (1) and
// Cancel (2); after OK m_chosenType holds the choice (0, 1 or 3).
#pragma once

#include <QDialog>

class QButtonGroup;

// The dialog and its controls by id (their object names).
enum DataTypeControl : int {
    kDataTypeTemplate = 393,
    kDataTypeCarButton = 1653,
    kDataTypeTrackButton = 1654,
    kDataTypeNonCarButton = 1655,
    kDataTypePedestrianButton = 1656,
    kDataTypeArenaButton = 1657,
};

class CDataTypeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CDataTypeDialog(QWidget* parent = nullptr);

    int m_chosenType = 0;

    // Values into the controls (save false) or the checked button into m_chosenType (save true).
    void DoDataExchange(bool save);

public slots:
    void accept() override;

private:
    QButtonGroup* m_group;
};
