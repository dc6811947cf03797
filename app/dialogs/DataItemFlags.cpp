// CDataItemFlags: the flags editor of the data page (see the header).
#include "app/dialogs/DataItemFlags.h"

#include "app/dialogs/DataItemStateList.h"

#include <QHBoxLayout>
#include <QPushButton>

CDataItemFlags::CDataItemFlags(const std::string& optionText, uint32_t value, CDataPage* page)
    : DataItemWidget(page, DataEditorKind::Flags), m_optionText(optionText)
{
    setObjectName(QString::number(kFlagsEditorTemplate));
    // The value is stored before any controls are filled; LoadControls ticks the rows from it.
    m_value.flags = value;
    m_list = new DataItemStateList(QStringLiteral("Flag"), 160, this);
    m_list->setObjectName(QString::number(kFlagsEditorList));
    m_list->setWordWrap(false);
    m_list->setFixedSize(184, 96);
    connect(m_list, &DataItemStateList::stateIconClicked, this, &CDataItemFlags::OnClickList);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_list);
    layout->addWidget(MakeOkButton(), 0, Qt::AlignBottom);
    setFocusProxy(m_list);
}

void CDataItemFlags::LoadControls()
{
    m_options = SplitFlagOptions(m_optionText);
    // The loaded value is remembered so that TakeControls can tell which ticks the user changed.
    m_opened = m_value.flags;
    std::vector<std::string> names;
    for (const FlagOption& option : m_options)
        names.push_back(option.name);
    // Every flag row carries a check icon, hence true.
    m_list->SetRows(names, TickedFlagOptions(m_options, m_value.flags), true);
}

bool CDataItemFlags::TakeControls()
{
    std::vector<bool> ticked;
    for (int i = 0; i < m_list->RowCount(); ++i)
        ticked.push_back(m_list->IsTicked(i));
    // FlagsAfterTicks builds the new value from the remembered value and the current ticks, not
    // from the ticks alone.
    m_value.flags = FlagsAfterTicks(m_options, m_opened, ticked);
    return true;
}

void CDataItemFlags::OnClickList(int row)
{
    // A click only toggles the tick. The value itself changes only when TakeControls runs.
    m_list->SetTicked(row, !m_list->IsTicked(row));
}
