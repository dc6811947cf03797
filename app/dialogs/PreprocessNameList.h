// What the preprocess dialogs share: a list view of names or files with its "Add..." and "Remove"
// buttons, the material name asked for with the text input dialog, and small control makers that
// name each control by its id (the widgets' object names) as the dialogs' templates number them.
#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

// [SECTION] The text input
// Asks for one line of text over parent with the text input dialog ("Enter identifier"): true with
// the text (never empty) after OK, false after Cancel.
bool AskPreprocessText(QWidget* parent, std::string* text);

// [SECTION] Control makers
QLineEdit* PreprocessEdit(int id, QWidget* parent);
QPushButton* PreprocessButton(int id, const char* text, QWidget* parent);
// OK (1, "&OK") and Cancel (2, "&Cancel") in a row, wired to the slots given.
QHBoxLayout* PreprocessOkCancel(QDialog* dialog, const std::function<void()>& ok);

// The buttons beside every name list, the same ids in every dialog that has one.
enum PreprocessNameListControl : int {
    kNameListAdd = 2033,
    kNameListRemove = 2034,
};

// [SECTION] The name list
// A one-column list view ("Files" or "Materials", 512 wide) whose entries are plain texts, with
// the Add and Remove handlers of the preprocess dialogs. The list belongs to its parent widget.
class PreprocessNameList : public QObject
{
    Q_OBJECT

public:
    PreprocessNameList(int id, const char* column, QWidget* parent);

    QTreeWidget* Widget() const { return m_list; }
    std::vector<std::string> Names() const;
    void SetNames(const std::vector<std::string>& names);
    // Appends a name; refused with a message when the list already holds the most it may.
    bool Add(const std::string& name);
    // Removes the first selected entry, else the last; an empty list is left alone.
    void Remove();

private:
    QTreeWidget* m_list;
};

// The refusal of a value a dialog cannot keep: a box over the dialog (no caption, exclamation
// icon), after which the dialog stays open.
void RefusePreprocessValue(const std::string& text);
