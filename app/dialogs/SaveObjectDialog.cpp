// "Save Options" (see the header).
#include "app/dialogs/SaveObjectDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CSaveObjectDialog::CSaveObjectDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kSaveObjectTemplate));
    setWindowTitle(QStringLiteral("Save Options"));

    auto* type = new QGroupBox(QStringLiteral("Type"), this);
    auto* typeLayout = new QVBoxLayout(type);
    auto* group = new QButtonGroup(this);
    // The texts follow the order of kSaveTypeControls: index i pairs text i with control i, and
    // the control id also serves as the button's group id.
    const char* texts[kSaveTypeCount] = {"Actor hierachy.", "Model.", "Model + children models.",
                                         "Everything", "No actor/model data"};
    for (int i = 0; i < kSaveTypeCount; ++i) {
        m_types[i] =
            WithId(new QRadioButton(QString::fromLatin1(texts[i]), type), kSaveTypeControls[i]);
        group->addButton(m_types[i], kSaveTypeControls[i]);
        typeLayout->addWidget(m_types[i]);
    }
    // m_values.type indexes m_types directly, so it must lie from 0 to kSaveTypeCount - 1 when the
    // dialog is made.
    m_types[3]->setEnabled(false);
    m_types[m_values.type]->setChecked(true);

    auto* extras = new QGroupBox(QStringLiteral("Extras"), this);
    auto* extrasLayout = new QVBoxLayout(extras);
    m_carData = WithId(new QCheckBox(QStringLiteral("Save car data."), extras), kSaveObjectCarData);
    m_nonCarData =
        WithId(new QCheckBox(QStringLiteral("Save non-car data."), extras), kSaveObjectNonCarData);
    extrasLayout->addWidget(m_carData);
    extrasLayout->addWidget(m_nonCarData);
    // These three boxes are created disabled and not kept; nothing reads their state.
    const struct
    {
        const char* text;
        int id;
    } unread[] = {{"Preprocess.", kSaveObjectPreprocess},
                  {"Save character data.", kSaveObjectCharacterData},
                  {"Save track/race data.", kSaveObjectTrackData}};
    for (const auto& u : unread) {
        auto* check = WithId(new QCheckBox(QString::fromLatin1(u.text), extras), u.id);
        check->setEnabled(false);
        extrasLayout->addWidget(check);
    }

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    // The box's accepted signal reaches the overridden accept, which runs OnOK.
    connect(buttons, &QDialogButtonBox::accepted, this, &CSaveObjectDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSaveObjectDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(type);
    layout->addWidget(extras);
    layout->addWidget(buttons);
}

void CSaveObjectDialog::OnOK()
{
    // The checked radio's object name holds its control id, and SaveTypeOfControl turns it back
    // into a type index; with no radio checked, 0 is passed.
    int checked = 0;
    for (QRadioButton* button : m_types)
        if (button->isChecked())
            checked = button->objectName().toInt();
    m_values.type = SaveTypeOfControl(checked);
    // The flags are stored as 1 or 0.
    m_values.carData = m_carData->isChecked() ? 1 : 0;
    m_values.nonCarData = m_nonCarData->isChecked() ? 1 : 0;
    // QDialog::accept is called directly, because this class's accept calls OnOK and would
    // recurse.
    QDialog::accept();
}
