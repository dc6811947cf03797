// CDataItemMaterial: the member editor of a material name or a pixelmap name: an edit box (1614)
// with the name, "Browse..." (1869), which runs the material selection dialog over the document's
// material tree (material names) or pixelmap tree (pixelmap names) and takes the chosen item's
// identifier, an empty sunken frame (1994) and the "X" OK button. Only the kind byte of the
// member's type code is consulted.
#pragma once

#include "app/dialogs/DataItemWidget.h"

#include <cstdint>

class CTrellikDoc;
class QFrame;
class QLineEdit;
class QPushButton;

// The editor and its controls by id (their object names).
enum DataItemMaterialControl : int {
    kMaterialEditorTemplate = 519,
    kMaterialEditorName = 1614,
    kMaterialEditorBrowse = 1869,
    kMaterialEditorPicture = 1994,
};

class CDataItemMaterial : public DataItemWidget
{
    Q_OBJECT

public:
    CDataItemMaterial(CTrellikDoc& document, CDataPage* page, uint32_t type);

    void LoadControls() override;
    bool TakeControls() override;

    // The text becomes the identifier of the engine material (or pixelmap) of the chosen item;
    // Cancel, no choice, or an item without one (or without identifier) change nothing.
    void OnBrowse();

    QLineEdit* Edit() const { return m_edit; }
    QPushButton* BrowseButton() const { return m_browse; }

private:
    CTrellikDoc& m_document;
    uint32_t m_type;
    QLineEdit* m_edit;
    QPushButton* m_browse;
    QFrame* m_picture;
};
