// "Add multiple list elements..." (template 475): how the data page's Add multiple button adds
// entries to the chosen list.
//
// Controls by id (the widgets' object names): 1842 "&Add 'n' elemets to the list." with the count
// edit 1843, 1841 "A&dd an element corresponding to each child actor.", 1922 "&Include base
// actor.", 1 OK and 2 Cancel. OK reads the controls into m_values and closes; a count that is not
// an integer shows "Please enter an integer.", and for the first choice one outside 1 to 255
// "Please enter an integer between 1 and 255."; the dialog then stays open.
#pragma once

#include "app/gamedata/MultipleListElementAddValues.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// The dialog and its controls by id (their object names).
enum MultipleListElementAddControl : int {
    kMultipleAddTemplate = 475,
    kMultipleAddCountChoice = 1842,
    kMultipleAddCount = 1843,
    kMultipleAddPerChildChoice = 1841,
    kMultipleAddIncludeBase = 1922,
};

class CMultipleListElementAddDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CMultipleListElementAddDialog(QWidget* parent = nullptr);

    // The values shown on opening and, after OK, those the user chose.
    MultipleListElementAddValues m_values;

    // Moves the values into the controls (save false) or the controls into the values (save true;
    // false, with a message, when the count does not read).
    bool DoDataExchange(bool save);

public slots:
    void accept() override;

private:
    QRadioButton* m_addCount;
    QLineEdit* m_count;
    QRadioButton* m_perChild;
    QCheckBox* m_includeBase;
};
