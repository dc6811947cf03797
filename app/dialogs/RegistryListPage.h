// RegistryListPage: what the four list pages of the engine registry browser share (models,
// materials, texture maps, shade tables). The page shows one registry as a report list, an edit
// box for the identifier (1686) and a Set button (1687).
//
// - The first activation fills the list once (RegistryBrowser.h); switching tabs does not refill,
//   so an object renamed on another page keeps its old name here.
// - Selecting a row remembers the row and its object and copies the object's identifier into the
//   edit box (empty when it has none).
// - Set renames the selected object to the box's text (an empty text clears the identifier) and
//   shows the new name in the row; with nothing selected since the sheet opened it does nothing.
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "app/tools/RegistryBrowser.h"

class CTrellikDoc;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The identifier box and Set button every registry page has, the same ids on each.
enum RegistryPageControl : int {
    kRegistryIdentifierBox = 1686,
    kRegistrySetButton = 1687,
};

class RegistryListPage : public CPropertyPage
{
    Q_OBJECT

public:
    // doc may be null (the page then tells no document of its renames).
    RegistryListPage(RegistryKind kind, unsigned templateId, const QString& caption,
                     int listControl, CTrellikDoc* doc, QWidget* parent = nullptr);

    bool OnSetActive() override;
    void DoDataExchange(bool save) override;
    // Button 1687.
    void OnSet();
    // A row became selected: it becomes the page's selection (null: nothing happens).
    void OnItemChanged(QTreeWidgetItem* item);

    QTreeWidget* GetListControl() const { return m_list; }
    // The selected row and object (-1 and null before any selection).
    int GetSelectedRow() const { return m_row; }
    void* GetSelectedObject() const { return m_selected; }

    // The identifier exchanged with box 1686.
    QString m_identifier;

private:
    void Fill();

    RegistryKind m_kind;
    CTrellikDoc* m_doc;
    int m_firstActivation = 1;
    int m_row = -1;
    void* m_selected = nullptr;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_set = nullptr;
};
