// CDataItemString: the member editor of a float, integer, text or file name: one edit box (1854)
// holding the value as text, a "Selected vertex" button (1924) that fetches the index of the one
// selected vertex, and the "X" OK button. The page reads the text back (and checks numbers).
#pragma once

#include "app/dialogs/DataItemWidget.h"

class CTrellikDoc;
class QLineEdit;
class QPushButton;

// The editor and its controls by id (their object names).
enum DataItemStringControl : int {
    kStringEditorTemplate = 479,
    kStringEditorText = 1854,
    kStringEditorVertex = 1924,
};

class CDataItemString : public DataItemWidget
{
    Q_OBJECT

public:
    CDataItemString(CTrellikDoc& document, CDataPage* page);

    void LoadControls() override;
    bool TakeControls() override;

    // The text becomes the index of the one selected vertex ("%i"); with none or several
    // selected it says "Must have a SINGLE vertex selected for this operation." and changes
    // nothing. The index is kept even when the editor is then cancelled.
    void OnSelectedVertex();

    QLineEdit* Edit() const { return m_edit; }
    QPushButton* SelectedVertexButton() const { return m_vertex; }

private:
    CTrellikDoc& m_document;
    QLineEdit* m_edit;
    QPushButton* m_vertex;
};
