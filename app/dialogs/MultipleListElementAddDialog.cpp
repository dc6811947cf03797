// "Add multiple list elements..." (see the header).
#include "app/dialogs/MultipleListElementAddDialog.h"

#include "app/dialogs/DialogFields.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cerrno>
#include <climits>

namespace {

constexpr const char* kEnterAnInteger = "Please enter an integer.";
constexpr const char* kEnterACount = "Please enter an integer between 1 and 255.";

// The whole text as one integer (blanks around it allowed); false otherwise.
bool ReadWholeInteger(const std::string& text, int* value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // errno is cleared first so that ERANGE can only come from this call.
    errno = 0;
    const long read = platform::StrtolC(start, &end, 10);
    // end == start means no digits were read, as for "" or "abc". The INT bounds matter only where
    // long is wider than int.
    if (end == start || errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return false;
    // Trailing spaces and tabs are allowed; anything else after the number, as in "12x", makes the
    // read fail.
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    *value = static_cast<int>(read);
    return true;
}

} // namespace

CMultipleListElementAddDialog::CMultipleListElementAddDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kMultipleAddTemplate));
    setWindowTitle(QStringLiteral("Add multiple list elements..."));
    m_addCount = new QRadioButton(QStringLiteral("&Add 'n' elemets to the list."), this);
    m_addCount->setObjectName(QString::number(kMultipleAddCountChoice));
    m_count = new QLineEdit(this);
    m_count->setObjectName(QString::number(kMultipleAddCount));
    m_perChild = new QRadioButton(
        QStringLiteral("A&dd an element corresponding to each child actor."), this);
    m_perChild->setObjectName(QString::number(kMultipleAddPerChildChoice));
    m_includeBase = new QCheckBox(QStringLiteral("&Include base actor."), this);
    m_includeBase->setObjectName(QString::number(kMultipleAddIncludeBase));
    auto* group = new QButtonGroup(this);
    // The button ids are the mode values, but DoDataExchange reads the mode from m_perChild's
    // state.
    group->addButton(m_addCount, kAddCountElements);
    group->addButton(m_perChild, kAddElementPerChildActor);

    auto* grid = new QGridLayout;
    grid->addWidget(m_addCount, 0, 0);
    grid->addWidget(m_count, 0, 1);
    grid->addWidget(m_perChild, 1, 0, 1, 2);
    grid->addWidget(m_includeBase, 2, 0);
    grid->setContentsMargins(0, 0, 0, 0);
    // Indents the check box under the per-child choice it belongs to.
    m_includeBase->setContentsMargins(20, 0, 0, 0);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "&OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "&Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMultipleListElementAddDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMultipleListElementAddDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The controls show m_values as it stands now. Values assigned after construction only appear
    // after another DoDataExchange(false).
    DoDataExchange(false);
}

bool CMultipleListElementAddDialog::DoDataExchange(bool save)
{
    if (!save) {
        m_count->setText(QString::number(m_values.count));
        (m_values.mode == kAddElementPerChildActor ? m_perChild : m_addCount)->setChecked(true);
        m_includeBase->setChecked(m_values.includeBaseActor);
        return true;
    }
    // The controls are read into a copy, so m_values is left untouched when the count is refused.
    MultipleListElementAddValues read = m_values;
    read.mode = m_perChild->isChecked() ? kAddElementPerChildActor : kAddCountElements;
    read.includeBaseActor = m_includeBase->isChecked();
    const char* refusal = nullptr;
    // The count is parsed in both modes, so text that is not an integer is refused even for
    // per-child. The range check applies only to the count mode: 0 passes with per-child but is
    // refused with the count choice.
    if (!ReadWholeInteger(m_count->text().toStdString(), &read.count))
        refusal = kEnterAnInteger;
    else if (read.mode == kAddCountElements && !IsListElementAddCount(read.count))
        refusal = kEnterACount;
    if (refusal != nullptr) {
        platform::Ui().messageBox->Show(refusal, "", platform::kMbOkExclamation);
        // Focus goes back to the count with its text selected, so the user can type over it at
        // once.
        m_count->setFocus();
        m_count->selectAll();
        return false;
    }
    m_values = read;
    return true;
}

void CMultipleListElementAddDialog::accept()
{
    // A refused count leaves the dialog open.
    if (DoDataExchange(true))
        QDialog::accept();
}
