// "Save" (see the header).
#include "app/dialogs/ObjectSaveDialog.h"

#include "app/dialogs/DialogFields.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CObjectSaveDialog::CObjectSaveDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kObjectSaveTemplate));
    setWindowTitle(QStringLiteral("Save"));

    auto* what = new QGroupBox(QStringLiteral("Save what?"), this);
    auto* whatLayout = new QVBoxLayout(what);
    // Makes one check box in "Save what?" with its id and adds it to the group's column; the order
    // of the calls below is the order on screen.
    auto box = [what, whatLayout](const char* text, int id) {
        auto* check = WithId(new QCheckBox(QString::fromLatin1(text), what), id);
        whatLayout->addWidget(check);
        return check;
    };
    m_hierarchy = box("Actor hierachy", kObjectSaveHierarchy);
    m_models = box("Models", kObjectSaveModels);
    m_singleModel = box("Single model", kObjectSaveSingleModel);
    m_materials = box("Materials", kObjectSaveMaterials);
    m_pixelmaps = box("Pixelmaps", kObjectSavePixelmaps);
    m_data = box("Data", kObjectSaveData);
    // Only Models and Single model react at once when clicked; the other boxes matter only when
    // their values are read.
    connect(m_models, &QCheckBox::clicked, this, &CObjectSaveDialog::OnModels);
    connect(m_singleModel, &QCheckBox::clicked, this, &CObjectSaveDialog::OnSingleModel);

    auto* name = new QGroupBox(QStringLiteral("Basic name"), this);
    auto* nameLayout = new QHBoxLayout(name);
    m_use = WithId(new QCheckBox(QStringLiteral("Use?"), name), kObjectSaveUseName);
    m_name = WithId(new QLineEdit(name), kObjectSaveName);
    nameLayout->addWidget(m_use);
    // Stretch factor 1 gives all spare width in the row to the name field.
    nameLayout->addWidget(m_name, 1);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CObjectSaveDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CObjectSaveDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addWidget(name);
    layout->addWidget(buttons);
    // The load runs after every member is assigned, because it touches all seven check boxes and
    // m_name.
    DoDataExchange(false);
}

bool CObjectSaveDialog::DoDataExchange(bool save)
{
    struct Flag
    {
        QCheckBox* box;
        int* value;
    };
    // Each check box is paired with its field in m_values, so one loop serves both the save and
    // the load.
    const Flag flags[] = {
        {m_hierarchy, &m_values.actorHierarchy}, {m_models, &m_values.models},
        {m_singleModel, &m_values.singleModel},  {m_materials, &m_values.materials},
        {m_pixelmaps, &m_values.pixelmaps},      {m_data, &m_values.data},
        {m_use, &m_values.useBaseName}};
    for (const Flag& f : flags) {
        if (save)
            *f.value = f.box->isChecked() ? 1 : 0;
        else
            f.box->setChecked(*f.value != 0);
    }
    if (save)
        m_values.baseName = m_name->text().toStdString();
    else
        m_name->setText(QString::fromStdString(m_values.baseName));
    return true;
}

void CObjectSaveDialog::OnModels()
{
    // This is a round trip: the controls go into m_values, TickObjectSaveModels adjusts the flags,
    // and the load shows every box it changed.
    DoDataExchange(true);
    TickObjectSaveModels(&m_values, m_values.models);
    DoDataExchange(false);
}

void CObjectSaveDialog::OnSingleModel()
{
    DoDataExchange(true);
    // The same round trip for Single model, with TickObjectSaveSingleModel adjusting the flags.
    TickObjectSaveSingleModel(&m_values, m_values.singleModel);
    DoDataExchange(false);
}

void CObjectSaveDialog::OnOK()
{
    // Every control, the name included, is read first, so the check sees exactly what is on
    // screen.
    DoDataExchange(true);
    std::string message;
    // On failure the message is shown, focus moves to the name field and the dialog stays open; it
    // closes only when the check passes.
    if (!CheckObjectSaveValues(m_values, &message)) {
        platform::Ui().messageBox->Show(message, kObjectDialogErrorCaption,
                                        platform::kMbOkInformation);
        m_name->setFocus();
        return;
    }
    QDialog::accept();
}
