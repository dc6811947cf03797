// "Smashable materials options..." (see the header).
#include "app/dialogs/PPSmashDialog.h"

#include "app/dialogs/PreprocessNameList.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cassert>

// The constructor copies the record's smashMaterials directly into m_names, then shows that copy
// in the list.
CPPSmashDialog::CPPSmashDialog(QWidget* parent, PreprocessSettings* record)
    : QDialog(parent), m_record(record)
{
    assert(parent != nullptr && record != nullptr &&
           "the smashable materials options need a parent and a record");
    m_names = record->smashMaterials;
    setObjectName(QString::number(kPPSmashTemplate));
    setWindowTitle(QStringLiteral("Smashable materials options..."));
    m_list = new PreprocessNameList(kPPSmashList, "Materials", this);
    m_list->SetNames(m_names);
    QPushButton* add = PreprocessButton(kNameListAdd, "&Add...", this);
    QPushButton* remove = PreprocessButton(kNameListRemove, "&Remove", this);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list->Widget());
    layout->addLayout(listButtons);
    layout->addLayout(PreprocessOkCancel(this, [this] { OnOK(); }));
    connect(add, &QPushButton::clicked, this, &CPPSmashDialog::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CPPSmashDialog::OnRemove);
}

// The list changes only when AskPreprocessText returns true.
void CPPSmashDialog::OnAdd()
{
    std::string name;
    if (AskPreprocessText(this, &name))
        m_list->Add(name);
}

void CPPSmashDialog::OnRemove()
{
    m_list->Remove();
}

// OnOK is never refused. It takes the list's names as they are, trims them and writes them
// straight into the record.
void CPPSmashDialog::OnOK()
{
    m_names = m_list->Names();
    // resize drops names from the end, so the first kMaxPreprocessListEntries names are kept in
    // list order.
    if (m_names.size() > kMaxPreprocessListEntries)
        m_names.resize(kMaxPreprocessListEntries);
    m_record->smashMaterials = m_names;
    QDialog::accept();
}
