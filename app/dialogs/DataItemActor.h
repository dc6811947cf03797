// CDataItemActor: the member editor of a model name or an actor name: an edit box (1608) with the
// name, "Browse..." (1869), which for a model name runs the model selection dialog and takes the
// chosen model's identifier (for an actor name it does nothing), "Selected" (1870), which takes
// the name from the one selected object (its actor's identifier, or its model's for a model name),
// and the "X" OK button. Only the kind byte of the member's type code is consulted.
#pragma once

#include "app/dialogs/DataItemWidget.h"

#include <cstdint>

class CTrellikDoc;
class QLineEdit;
class QPushButton;

// The editor and its controls by id (their object names).
enum DataItemActorControl : int {
    kActorEditorTemplate = 495,
    kActorEditorName = 1608,
    kActorEditorBrowse = 1869,
    kActorEditorSelected = 1870,
};

class CDataItemActor : public DataItemWidget
{
    Q_OBJECT

public:
    CDataItemActor(CTrellikDoc& document, CDataPage* page, uint32_t type);

    void LoadControls() override;
    bool TakeControls() override;

    // Model names only: the text becomes the identifier of the model chosen in the model
    // selection dialog; Cancel, no model or a model without identifier change nothing.
    void OnBrowse();
    // The text becomes the selected object's name (the document says when not exactly one object
    // is selected); no name says "The selected item has no identifier.".
    void OnSelected();

    QLineEdit* Edit() const { return m_edit; }
    QPushButton* BrowseButton() const { return m_browse; }
    QPushButton* SelectedButton() const { return m_selected; }

private:
    void Take(const std::string& text);

    CTrellikDoc& m_document;
    uint32_t m_type;
    QLineEdit* m_edit;
    QPushButton* m_browse;
    QPushButton* m_selected;
};
