// CDataItemVector2: the member editor of a float pair: two edit boxes (1867, 1868) and the "X" OK
// button. OK reads both numbers; one that does not read is said and the editor stays open.
#pragma once

#include "app/dialogs/DataItemWidget.h"

class QLineEdit;

// The editor and its controls by id (their object names).
enum DataItemVector2Control : int {
    kVector2EditorTemplate = 493,
    kVector2EditorFirstEdit = 1867, // x and y in order
};

class CDataItemVector2 : public DataItemWidget
{
    Q_OBJECT

public:
    // values: the member's two floats, copied.
    CDataItemVector2(const float* values, CDataPage* page);

    void LoadControls() override;
    bool TakeControls() override;

    QLineEdit* Edit(int i) const { return m_edits[i]; }

private:
    QLineEdit* m_edits[2];
};
