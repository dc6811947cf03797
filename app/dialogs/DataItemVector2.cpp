// CDataItemVector2: the float pair editor of the data page (see the header).
#include "app/dialogs/DataItemVector2.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

CDataItemVector2::CDataItemVector2(const float* values, CDataPage* page)
    : DataItemWidget(page, DataEditorKind::Vector2)
{
    setObjectName(QString::number(kVector2EditorTemplate));
    // A null values pointer skips the copy, so m_value's floats stay as initialised.
    if (values != nullptr)
        std::copy(values, values + 2, m_value.floats);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (int i = 0; i < 2; ++i) {
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QString::number(kVector2EditorFirstEdit + i));
        m_edits[i]->setFixedWidth(72);
        // The boxes go left to right, x then y, with OK after them.
        layout->addWidget(m_edits[i]);
    }
    layout->addWidget(MakeOkButton());
    setFocusProxy(m_edits[0]);
}

void CDataItemVector2::LoadControls()
{
    ShowFloats(m_edits, 2, m_value.floats);
}

bool CDataItemVector2::TakeControls()
{
    // Both values are written or neither: with "1.5" and "abc", the second box is reported, gets
    // the focus, and m_value is unchanged.
    return ReadFloats(m_edits, 2, m_value.floats);
}
