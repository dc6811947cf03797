// CDataItemSwitch: the switch editor of the data page (see the header).
#include "app/dialogs/DataItemSwitch.h"

#include "app/gamedata/SwitchOptions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

CDataItemSwitch::CDataItemSwitch(const std::string& optionText, const std::string& current,
                                 CDataPage* page)
    : DataItemWidget(page, DataEditorKind::Switch), m_optionText(optionText)
{
    setObjectName(QString::number(kSwitchEditorTemplate));
    // The current value goes into m_value before LoadControls, which selects the matching option
    // from it.
    m_value.text = current;
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString::number(kSwitchEditorChoice));
    // Not editable: the value can only become one of the listed options.
    m_combo->setEditable(false);
    m_combo->setMinimumWidth(120);
    // activated is emitted only for a user's choice, not for setCurrentIndex in LoadControls, so
    // loading never closes the editor.
    connect(m_combo, &QComboBox::activated, this, &CDataItemSwitch::OnSelchangeCombo);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_combo);
    layout->addWidget(MakeOkButton());
    setFocusProxy(m_combo);
}

void CDataItemSwitch::LoadControls()
{
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    // The options are split again from the kept text on every load, so m_options always matches
    // the list's rows.
    m_options = SplitSwitchOptions(m_optionText);
    for (const std::string& option : m_options)
        m_combo->addItem(QString::fromStdString(option));
    m_combo->setCurrentIndex(FindSwitchOption(m_options, m_value.text));
}

bool CDataItemSwitch::TakeControls()
{
    const int index = m_combo->currentIndex();
    // An index of -1 or past the options leaves m_value as it was.
    if (index >= 0 && size_t(index) < m_options.size())
        m_value.text = m_options[size_t(index)];
    return true;
}

void CDataItemSwitch::OnSelchangeCombo(int index)
{
    if (index >= 0 && size_t(index) < m_options.size())
        m_value.text = m_options[size_t(index)];
    // OnOK then runs TakeControls, which reads the same index again, and closes the editor.
    OnOK();
}
