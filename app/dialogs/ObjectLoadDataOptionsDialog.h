// "Data Load Options" (template 317): asks which type of data to load. Nothing in the editor opens
// it. A group box "Type" holds the radio buttons 1451 "Car", 1452 "Non car", 1453 "Character",
// 1454 "Track" and 1455 "Arena" (values 0 to 4); OK (1) and Cancel (2). After OK m_type holds the
// checked one.
#pragma once

#include <QDialog>

class QButtonGroup;

// The dialog and its controls by id (their object names).
enum ObjectLoadDataOptionsControl : int {
    kLoadDataTemplate = 317,
    kLoadDataFirstType = 1451, // Car, Non car, Character, Track and Arena in order
};

class CObjectLoadDataOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CObjectLoadDataOptionsDialog(QWidget* parent = nullptr);

    int m_type = 0;

    void DoDataExchange(bool save);
    void OnOK();

private:
    QButtonGroup* m_group;
};
