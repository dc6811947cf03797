// CDataItemMatrix34: the matrix editor of the data page (see the header).
#include "app/dialogs/DataItemMatrix34.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

CDataItemMatrix34::CDataItemMatrix34(CTrellikDoc& document, CWorldObject* shown,
                                     const float* values, uint32_t type, CDataPage* page)
    : DataItemWidget(page, DataEditorKind::Matrix34), m_scene(document, shown), m_model(m_scene),
      m_type(type)
{
    setObjectName(QString::number(kMatrixEditorTemplate));
    // A null values pointer skips the copy, so m_value's floats stay as they were initialised.
    if (values != nullptr)
        std::copy(values, values + 12, m_value.floats);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (int i = 0; i < 12; ++i) {
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QString::number(kMatrixEditorFirstEdit + i));
        m_edits[i]->setFixedWidth(72);
        // i / 3 and i % 3 lay the boxes out row by row (i = 7 goes to row 2, column 1), filling
        // rows 0 to 3, so row 4 is free for the check box and OK.
        layout->addWidget(m_edits[i], i / 3, i % 3);
    }
    m_visible = new QCheckBox(QStringLiteral("Visible"), this);
    m_visible->setObjectName(QString::number(kMatrixEditorVisible));
    layout->addWidget(m_visible, 4, 0, 1, 2);
    layout->addWidget(MakeOkButton(), 4, 2, Qt::AlignRight);
    connect(m_visible, &QCheckBox::clicked, this, &CDataItemMatrix34::OnVisible);
    setFocusProxy(m_edits[0]);
}

void CDataItemMatrix34::LoadControls()
{
    ShowFloats(m_edits, 12, m_value.floats);
    ShowMarkerState();
}

bool CDataItemMatrix34::TakeControls()
{
    return ReadFloats(m_edits, 12, m_value.floats);
}

void CDataItemMatrix34::CommitPending()
{
    TakeBackVolumeMarker();
}

int CDataItemMatrix34::Finish(bool notify)
{
    // A marker still placed leaves unread: a close that comes here without having taken it back
    // applies nothing.
    m_model.DiscardVolumeMarker();
    ShowMarkerState();
    return DataItemWidget::Finish(notify);
}

int CDataItemMatrix34::TakeBackVolumeMarker()
{
    // The model's call can end with this editor deleted; the guard makes the method return without
    // touching any member in that case.
    QPointer<CDataItemMatrix34> self(this);
    float values[12];
    const int taken = m_model.TakeBackVolumeMarker(values);
    if (!self)
        return taken;
    // With no marker taken back, the values and the boxes keep what they held, typed text
    // included.
    if (taken != 0) {
        std::copy(values, values + 12, m_value.floats);
        ShowFloats(m_edits, 12, m_value.floats);
    }
    ShowMarkerState();
    return taken;
}

void CDataItemMatrix34::OnVisible()
{
    QPointer<CDataItemMatrix34> self(this);
    // A click while a marker is placed only takes it back; it never places a new one in the same
    // click.
    if (TakeBackVolumeMarker() != 0)
        return;
    if (!ReadFloats(m_edits, 12, m_value.floats)) {
        // Qt has already toggled the box on the click, so it is set back to the model's real
        // state, which is still "no marker".
        if (self)
            ShowMarkerState();
        return;
    }
    m_model.PlaceVolumeMarker(m_value.floats);
    if (self)
        ShowMarkerState();
}

void CDataItemMatrix34::ShowMarkerState()
{
    // Blocking keeps the programmatic setChecked from emitting the check box's signals.
    const QSignalBlocker block(m_visible);
    m_visible->setChecked(m_model.FindVolumeMarker() != nullptr);
}
