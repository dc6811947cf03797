// CDataItemArray: the float array editor of the data page (see the header).
#include "app/dialogs/DataItemArray.h"

#include "app/dialogs/DataItemStateList.h"

#include <QGridLayout>
#include <QPointer>
#include <QPushButton>

CDataItemArray::CDataItemArray(CTrellikDoc& document, CWorldObject* shown, DataArray* array,
                               CDataPage* page)
    : DataItemWidget(page, DataEditorKind::Array), m_scene(document, shown), m_model(array, m_scene)
{
    setObjectName(QString::number(kArrayEditorTemplate));
    m_list = new DataItemStateList(QStringLiteral("Position"), 100, this);
    m_list->setObjectName(QString::number(kArrayEditorList));
    m_list->setFixedSize(124, 96);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QString::number(kArrayEditorAdd));
    m_remove = new QPushButton(QStringLiteral("Remove"), this);
    m_remove->setObjectName(QString::number(kArrayEditorRemove));
    for (QPushButton* button : {m_add, m_remove})
        button->setAutoDefault(false);
    connect(m_list, &DataItemStateList::stateIconClicked, this, &CDataItemArray::OnClickList);
    connect(m_add, &QPushButton::clicked, this, &CDataItemArray::OnAdd);
    connect(m_remove, &QPushButton::clicked, this, &CDataItemArray::OnRemove);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // The list spans the three rows of the left column, with Add, Remove and OK stacked beside it.
    layout->addWidget(m_list, 0, 0, 3, 1);
    layout->addWidget(m_add, 0, 1);
    layout->addWidget(m_remove, 1, 1);
    layout->addWidget(MakeOkButton(), 2, 1, Qt::AlignBottom);
    setFocusProxy(m_list);
}

void CDataItemArray::LoadControls()
{
    FillList();
}

void CDataItemArray::FillList()
{
    m_model.FillList();
    SyncList();
}

void CDataItemArray::CommitPending()
{
    // Row -1 stands for every row, so each placed marker is read back into its element.
    CommitPlaneMarkers(-1);
}

int CDataItemArray::CommitPlaneMarkers(int row)
{
    // The list is synced after the model reads the markers back, so the rows show the positions
    // taken.
    const int taken = m_model.CommitPlaneMarkers(row);
    SyncList();
    return taken;
}

int CDataItemArray::Finish(bool notify)
{
    // Whatever is still placed leaves unread: a close that comes here without having committed
    // applies nothing, and the record may be gone.
    m_model.DiscardPlaneMarkers();
    // The sync makes the rows drop their ticks once the markers are discarded, before the base
    // Finish runs.
    SyncList();
    return DataItemWidget::Finish(notify);
}

void CDataItemArray::OnClickList(int row)
{
    // The model decides whether the click places a marker or reads one back; the sync then shows
    // the result.
    m_model.OnClickIcon(row);
    SyncList();
}

void CDataItemArray::OnAdd()
{
    // The editor is checked after the model call and before the list is touched, because it may be
    // gone by then.
    QPointer<CDataItemArray> self(this);
    m_model.OnAdd();
    if (self)
        SyncList();
}

void CDataItemArray::OnRemove()
{
    QPointer<CDataItemArray> self(this);
    // The selection is read before the model changes the rows, and is passed on as it is.
    const int selected = m_list->SelectedRow();
    m_model.OnRemove(selected);
    if (self)
        SyncList();
}

void CDataItemArray::SyncList()
{
    const std::vector<DataArrayRow>& rows = m_model.Rows();
    // m_value.rows is refreshed on every sync, so the page always reads the current texts.
    m_value.rows = m_model.RowTexts();
    // When the row count changes, the list is rebuilt; when it is the same, texts and ticks are
    // updated in place, which keeps the selection.
    if (m_list->RowCount() != int(rows.size())) {
        // A row added keeps the selection; a row removed leaves none, as the list's own delete.
        const int selected = int(rows.size()) > m_list->RowCount() ? m_list->SelectedRow() : -1;
        std::vector<bool> ticked;
        for (const DataArrayRow& row : rows)
            ticked.push_back(row.marked);
        // The model's HasMarkers decides whether the rows carry check icons at all.
        m_list->SetRows(m_value.rows, ticked, m_model.HasMarkers());
        if (selected >= 0 && selected < m_list->RowCount())
            m_list->topLevelItem(selected)->setSelected(true);
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        m_list->SetRowText(int(i), rows[i].text);
        m_list->SetTicked(int(i), rows[i].marked);
    }
}
