/*
 * Builds and runs the rename dialog: five mode radio buttons, each beside a label naming its rule,
 * a text field, a hierarchy check box, a based-on choice and the actor and model check boxes.
 * Every control's object name is its id, so OnInitDialog and ReadControls reach them through
 * findChild and Button rather than stored pointers. OK reads the controls and hands the values to
 * ApplyObjectRename, whose outcome decides whether the dialog closes. RunObjectRename takes the
 * document's selected object, runs the dialog modally and, after OK, tells the views the hierarchy
 * was rebuilt. The five static tree members only forward to the global tree walks of the same
 * names.
 */
#include "app/dialogs/ObjectRenameDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cassert>
#include <limits>

namespace {

// The label texts are in mode order, matching kRenameModeRadios and kRenameModeLabels; the
// constructor's loop indexes this array by the same mode, so it needs one entry for each of the
// five modes.
const char* const kModeLabelTexts[] = {
    "&Rename to:",
    "Insert string at start:",
    "Append string to end:",
    "Replace initial characters with:",
    "Replace chars before '.' with:",
};

// Builds any widget constructed from (text, parent) and gives it its id as object name, which is
// how Button and findChild locate it later.
template <class T> T* Make(QWidget* dialog, int id, const QString& text)
{
    auto* widget = new T(text, dialog);
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CObjectRenameDialog::CObjectRenameDialog(CWorldObject* object, QWidget* parent)
    : QDialog(parent), m_object(object)
{
    assert(object != nullptr && "the rename dialog needs a world object");
    setObjectName(QString::number(kObjectRenameTemplate));
    setWindowTitle(QStringLiteral("Rename Object(s)..."));

    auto* text = new QLineEdit(this);
    text->setObjectName(QString::number(kRenameTextBox));
    // The edit's length limit is raised to the largest int, so long identifiers typed or loaded
    // are not cut short.
    text->setMaxLength(std::numeric_limits<int>::max());

    auto* modes = new QGridLayout;
    auto* modeGroup = new QWidget(this);
    modeGroup->setLayout(modes);
    for (size_t mode = 0; mode < kRenameModeRadios.size(); mode++) {
        // The button is only its circle; its label stands beside it.
        auto* radio = Make<QRadioButton>(modeGroup, kRenameModeRadios[mode], QString());
        // A fixed size keeps each circle from stretching across column 0 of the grid.
        radio->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* label = Make<QLabel>(modeGroup, kRenameModeLabels[mode],
                                   QString::fromLatin1(kModeLabelTexts[mode]));
        // The buddy lets the label's mnemonic, such as R in "&Rename to:", move focus to its radio
        // button.
        label->setBuddy(radio);
        modes->addWidget(radio, int(mode), 0);
        modes->addWidget(label, int(mode), 1);
        // mode is captured by value, so each button enables its own row's label. The five buttons
        // share modeGroup as parent and so exclude one another.
        connect(radio, &QRadioButton::clicked, this, [this, mode] { EnableModeLabel(int(mode)); });
    }

    auto* basedOn = new QGroupBox(QStringLiteral("Based on:"), this);
    auto* basedOnColumn = new QVBoxLayout(basedOn);
    // These two buttons share the group box as parent, so they exclude each other apart from the
    // mode buttons.
    basedOnColumn->addWidget(
        Make<QRadioButton>(basedOn, kRenameBasedOnActorRadio, QStringLiteral("Ac&tor identifier")));
    basedOnColumn->addWidget(
        Make<QRadioButton>(basedOn, kRenameBasedOnModelRadio, QStringLiteral("Mo&del identifier")));

    auto* rename = new QGroupBox(QStringLiteral("Rename:"), this);
    auto* renameColumn = new QVBoxLayout(rename);
    renameColumn->addWidget(Make<QCheckBox>(rename, kRenameActorsCheck, QStringLiteral("&Actors")));
    renameColumn->addWidget(Make<QCheckBox>(rename, kRenameModelsCheck, QStringLiteral("&Models")));

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CObjectRenameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CObjectRenameDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(basedOn);
    groups->addWidget(rename);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modeGroup);
    layout->addWidget(text);
    layout->addWidget(
        Make<QCheckBox>(this, kRenameHierarchyCheck, QStringLiteral("Apply to &hierarchy?")));
    layout->addLayout(groups);
    layout->addWidget(buttons);
    // The values are loaded last, once every id the load looks up has been created.
    OnInitDialog();
}

QAbstractButton* CObjectRenameDialog::Button(int id) const
{
    // Returns null when no child has that id, so each id passed here must have been created in the
    // constructor.
    return findChild<QAbstractButton*>(QString::number(id));
}

void CObjectRenameDialog::OnInitDialog()
{
    if (auto* text = findChild<QLineEdit*>(QString::number(kRenameTextBox)))
        text->setText(QString::fromStdString(m_values.text));
    Button(kRenameHierarchyCheck)->setChecked(m_values.applyToHierarchy != 0);
    // An out-of-range mode, such as 7 or -1, falls back to mode 0, so one mode button is always
    // checked.
    const int mode =
        m_values.mode >= 0 && m_values.mode < int(kRenameModeRadios.size()) ? m_values.mode : 0;
    Button(kRenameModeRadios[size_t(mode)])->setChecked(true);
    // Any basedOn other than the model value checks the actor button.
    Button(m_values.basedOn == kRenameBasedOnModel ? kRenameBasedOnModelRadio
                                                   : kRenameBasedOnActorRadio)
        ->setChecked(true);
    Button(kRenameActorsCheck)->setChecked(m_values.renameActors != 0);
    Button(kRenameModelsCheck)->setChecked(m_values.renameModels != 0);
    // Only the checked mode's label is enabled, the same state a click on that button produces.
    EnableModeLabel(mode);
}

void CObjectRenameDialog::EnableModeLabel(int mode)
{
    // Labels that cannot be found are skipped.
    for (size_t i = 0; i < kRenameModeLabels.size(); i++)
        if (auto* label = findChild<QLabel*>(QString::number(kRenameModeLabels[i])))
            label->setEnabled(int(i) == mode);
}

void CObjectRenameDialog::ReadControls()
{
    if (auto* text = findChild<QLineEdit*>(QString::number(kRenameTextBox)))
        m_values.text = text->text().toStdString();
    m_values.applyToHierarchy = Button(kRenameHierarchyCheck)->isChecked() ? 1 : 0;
    // The mode buttons exclude one another, so at most one matches; if none is checked,
    // m_values.mode keeps its old value.
    for (size_t i = 0; i < kRenameModeRadios.size(); i++)
        if (Button(kRenameModeRadios[i])->isChecked())
            m_values.mode = int(i);
    m_values.basedOn =
        Button(kRenameBasedOnModelRadio)->isChecked() ? kRenameBasedOnModel : kRenameBasedOnActor;
    m_values.renameActors = Button(kRenameActorsCheck)->isChecked() ? 1 : 0;
    m_values.renameModels = Button(kRenameModelsCheck)->isChecked() ? 1 : 0;
}

void CObjectRenameDialog::accept()
{
    // The controls are read first, so m_values holds them even when the object has gone and the
    // dialog is rejected.
    ReadControls();
    CWorldObject* object = m_object.Get();
    // The object went while the dialog was open: there is nothing left to rename.
    if (object == nullptr) {
        reject();
        return;
    }
    // Any other outcome keeps the dialog open, with the controls as the user left them.
    if (ApplyObjectRename(object, m_values) == RenameOutcome::Close)
        QDialog::accept();
}

// The leading :: calls the global function of the same name instead of this member; the four
// forwards below work the same way.
void CObjectRenameDialog::RenameTree(CWorldObject* object, const ObjectRenameValues& values)
{
    ::RenameTree(object, values);
}

void CObjectRenameDialog::PrefixTree(CWorldObject* object, const ObjectRenameValues& values)
{
    ::PrefixTree(object, values);
}

void CObjectRenameDialog::AppendTree(CWorldObject* object, const ObjectRenameValues& values)
{
    ::AppendTree(object, values);
}

void CObjectRenameDialog::OverwriteStartTree(CWorldObject* object, const ObjectRenameValues& values)
{
    ::OverwriteStartTree(object, values);
}

void CObjectRenameDialog::ReplaceBeforeDotTree(CWorldObject* object,
                                               const ObjectRenameValues& values)
{
    ::ReplaceBeforeDotTree(object, values);
}

int RunObjectRename(CTrellikDoc* document, QWidget* parent)
{
    // Without a document or a selected object the dialog is not shown, and Rejected is returned.
    CWorldObject* object = document != nullptr ? document->GetSelectedWorldObject(0) : nullptr;
    if (object == nullptr)
        return QDialog::Rejected;
    // This second reference lives outside the dialog, so after exec the object is looked up again
    // and reads as null if it was deleted meanwhile.
    const WorldObjectRef kept(object);
    CObjectRenameDialog dialog(object, parent);
    const int result = dialog.exec();
    // The names changed are those of the object and what is below it (while it is there).
    if (result == QDialog::Accepted) {
        // The scope is destroyed at the end of this block, so it spans the views' update.
        const CTrellikDoc::EditScope edited(*document, {kept.Get()});
        document->UpdateAllViews(nullptr, Hint::HierarchyRebuilt);
    }
    return result;
}
