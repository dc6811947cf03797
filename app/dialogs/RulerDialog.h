// CRulerDialog: the modeless ruler (template 227, no caption) that shows a length. No command
// opens it.
//
// Controls by id: the read-only field 1182 ("Length :"). Create shows it under its parent window
// (which must be given) centred on it; closing the window destroys it and the dialog deletes
// itself.
#pragma once

#include <QDialog>

class QLineEdit;

// The dialog and its controls by id (their object names).
enum RulerControl : int {
    kRulerTemplate = 227,
    kRulerLength = 1182,
};

class CRulerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CRulerDialog(QWidget* parent);

    // Shows the window modeless, centred on the parent. True.
    bool Create();
    // The length shown.
    void SetLength(const QString& text);

private:
    QLineEdit* m_length = nullptr;
};
