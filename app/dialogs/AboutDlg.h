// CAboutDlg: the about box: the product's name, a line about the editor, and the machine's total
// memory (field 1167) and the free space where the editor works (field 1168), with OK. The
// figures come from MakeAboutBoxTexts (app/document/AboutBox.h).
#pragma once

#include <QDialog>

class QLineEdit;

class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    // Object names of the two fields, after the original control numbers.
    static constexpr const char* kMemoryField = "1167";
    static constexpr const char* kDiskField = "1168";

    explicit CAboutDlg(QWidget* parent = nullptr);

    // Fills the two fields; returns true.
    bool OnInitDialog();

private:
    QLineEdit* m_memory = nullptr;
    QLineEdit* m_disk = nullptr;
};
