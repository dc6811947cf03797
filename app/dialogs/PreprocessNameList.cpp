// What the preprocess dialogs share (see the header).
#include "app/dialogs/PreprocessNameList.h"

#include "app/dialogs/DialogFields.h"
#include "app/dialogs/TextInputDialog.h"
#include "app/preprocess/PreprocessOptionValues.h"
#include "platform/Ui.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The one column's width in pixels, the same for every name list.
constexpr int kColumnWidth = 512;

} // namespace

// [SECTION] The text input

bool AskPreprocessText(QWidget* parent, std::string* text)
{
    // An OK with empty text counts the same as Cancel. On false, *text is left untouched.
    CTextInputDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted || dialog.m_text.isEmpty())
        return false;
    *text = dialog.m_text.toStdString();
    return true;
}

// [SECTION] Control makers

QLineEdit* PreprocessEdit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

QPushButton* PreprocessButton(int id, const char* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::number(id));
    // Turned off so that Enter does not press whichever button has focus; Enter goes to the
    // default button instead.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* PreprocessOkCancel(QDialog* dialog, const std::function<void()>& ok)
{
    QPushButton* okButton = PreprocessButton(kOkButton, "&OK", dialog);
    QPushButton* cancelButton = PreprocessButton(kCancelButton, "&Cancel", dialog);
    // OK is the default button, so Enter in any field runs the ok callback.
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    // The dialog is the connection's context, so the connection ends when the dialog is destroyed.
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    return row;
}

void RefusePreprocessValue(const std::string& text)
{
    // The caption is empty; the box only shows the text with an exclamation icon.
    platform::Ui().messageBox->Show(text, "", platform::kMbOkExclamation);
}

// [SECTION] The name list

PreprocessNameList::PreprocessNameList(int id, const char* column, QWidget* parent)
    : QObject(parent), m_list(new QTreeWidget(parent))
{
    m_list->setObjectName(QString::number(id));
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QString::fromUtf8(column)});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->setColumnWidth(0, kColumnWidth);
    // The list is flat, so no expand decoration is drawn.
    m_list->setRootIsDecorated(false);
    // Several rows can be selected, but Remove acts on only the first selected one.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

std::vector<std::string> PreprocessNameList::Names() const
{
    std::vector<std::string> names;
    // Names come back in display order, one for each top-level row.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        names.push_back(m_list->topLevelItem(i)->text(0).toStdString());
    return names;
}

void PreprocessNameList::SetNames(const std::vector<std::string>& names)
{
    // clear deletes the old items before the new names are added in the order given.
    m_list->clear();
    for (const std::string& name : names)
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(name)}));
}

bool PreprocessNameList::Add(const std::string& name)
{
    // When the list already holds kMaxPreprocessListEntries names, the call returns false and
    // nothing is added.
    if (size_t(m_list->topLevelItemCount()) >= kMaxPreprocessListEntries) {
        RefusePreprocessValue(kPreprocessListFull);
        return false;
    }
    m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(name)}));
    return true;
}

void PreprocessNameList::Remove()
{
    // selected stays -1 when no row is selected; otherwise the loop stops at the first selected
    // row.
    int selected = -1;
    for (int i = 0; i < m_list->topLevelItemCount() && selected < 0; ++i)
        if (m_list->topLevelItem(i)->isSelected())
            selected = i;
    std::vector<std::string> names = Names();
    // RemoveListName picks the index to remove, given -1 when nothing is selected; a negative
    // result means nothing is removed.
    const int removed = RemoveListName(&names, selected);
    if (removed >= 0)
        delete m_list->takeTopLevelItem(removed);
}
