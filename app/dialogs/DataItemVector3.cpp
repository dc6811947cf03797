// CDataItemVector3: the vector editor of the data page (see the header).
#include "app/dialogs/DataItemVector3.h"

#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/EditorScene.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

CDataItemVector3::CDataItemVector3(const float* values, CTrellikDoc& document, CWorldObject* shown,
                                   uint32_t type, CDataPage* page)
    : DataItemWidget(page, DataEditorKind::Vector3), m_scene(document, shown), m_type(type)
{
    setObjectName(QString::number(kVector3EditorTemplate));
    if (values != nullptr)
        std::copy(values, values + 3, m_value.floats);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (int i = 0; i < 3; ++i) {
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QString::number(kVector3EditorFirstEdit + i));
        m_edits[i]->setFixedWidth(72);
        // Row 0 holds x, y and z in columns 0 to 2; OK takes column 3.
        layout->addWidget(m_edits[i], 0, i);
    }
    layout->addWidget(MakeOkButton(), 0, 3);
    m_visible = new QCheckBox(this);
    m_visible->setObjectName(QString::number(kVector3EditorVisible));
    auto* label = new QLabel(QStringLiteral("visible"), this);
    label->setBuddy(m_visible);
    m_centre = new QPushButton(QStringLiteral("Selected object centre"), this);
    m_centre->setObjectName(QString::number(kVector3EditorCentre));
    // Enter while this button is focused does not make it the default; OK stays the default
    // button.
    m_centre->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(m_visible);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(m_centre);
    // The second row spans all four columns under the boxes and OK.
    layout->addLayout(row, 1, 0, 1, 4);
    connect(m_visible, &QCheckBox::clicked, this, &CDataItemVector3::OnVisible);
    connect(m_centre, &QPushButton::clicked, this, &CDataItemVector3::OnSelectedObjectCentre);
    setFocusProxy(m_edits[0]);
}

void CDataItemVector3::LoadControls()
{
    ShowFloats(m_edits, 3, m_value.floats);
}

bool CDataItemVector3::TakeControls()
{
    return ReadFloats(m_edits, 3, m_value.floats);
}

void CDataItemVector3::OnSelectedObjectCentre()
{
    // The document may tell the user about a wrong selection, which runs an event loop; the guard
    // checks the editor survived it.
    QPointer<CDataItemVector3> self(this);
    CWorldObject* selected = m_scene.Document().GetSelectedWorldObject(0);
    if (!self || selected == nullptr)
        return;
    ts_vector3 centre;
    // When no centre is fetched, the values and the boxes keep what they held.
    if (!FetchObjectCentre(selected->GetActor(), m_scene.ShownActor(), &centre))
        return;
    // The fetch may also show a message, so the editor's survival is checked again.
    if (!self)
        return;
    // m_value is written directly, so Cancel, which never reads the boxes, still applies the
    // centre.
    std::copy(centre.v, centre.v + 3, m_value.floats);
    ShowFloats(m_edits, 3, m_value.floats);
}
