// CTextInputDialog: "Enter identifier", a modal dialog asking for one line of text (a name or an
// identifier) in edit box 1153, at most 256 characters. OK with an empty box keeps the dialog open
// and says nothing; otherwise the text is in m_text after the run. Callers leave m_text empty
// before the run (what it holds then is shown in the box):
//
//   CTextInputDialog dialog(frame);
//   if (dialog.exec() == QDialog::Accepted)
//       use(dialog.m_text);
#pragma once

#include <QDialog>

class QLineEdit;

// The longest text the box takes.
inline constexpr int kTextInputMaxLength = 256;

// The dialog and its control by id (their object names).
enum TextInputControl : int {
    kTextInputTemplate = 309,
    kTextInputText = 1153,
};

class CTextInputDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CTextInputDialog(QWidget* parent = nullptr);

    void DoDataExchange(bool save);

    // The text; after OK, never empty.
    QString m_text;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    bool m_initialised = false;
};
