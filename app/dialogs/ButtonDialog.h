// CButtonDialog: "Buttons" (template 464), a test of a picture button. No command opens it.
//
// Controls by id: OK (1), Cancel (2) and the button 1819, whose text "MYBUTTON" names its two
// pictures: "MYBUTTONU" shown while it is up and "MYBUTTOND" while it is pressed (ours, in res/).
// It returns nothing.
#pragma once

#include <QDialog>
#include <QIcon>

class QPushButton;

// The dialog and its controls by id (their object names).
enum ButtonDialogControl : int {
    kButtonDialogTemplate = 464,
    kButtonDialogButton = 1819,
};

class CButtonDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CButtonDialog(QWidget* parent = nullptr);

    QPushButton* GetPictureButton() const { return m_button; }
    // The pictures of the button: up and down.
    const QIcon& GetUpPicture() const { return m_up; }
    const QIcon& GetDownPicture() const { return m_down; }

private:
    QPushButton* m_button = nullptr;
    QIcon m_up;
    QIcon m_down;
};
