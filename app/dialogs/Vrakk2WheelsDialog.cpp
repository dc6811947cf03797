// "Wheels" (see the header).
#include "app/dialogs/Vrakk2WheelsDialog.h"

#include "app/dialogs/DialogFields.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cassert>

namespace {

// Captions for the two kinds of message: a corner whose typed actor is not found, and a corner
// still without an actor at Done.
constexpr const char* kErrorCaption = platform::kCaptionErrorBang;
constexpr const char* kMissingCaption = platform::kCaptionError;

void ShowInformation(const char* text, const char* caption)
{
    platform::Ui().messageBox->Show(text, caption, platform::kMbOkInformation);
}

} // namespace

CVrakk2WheelsDialog::CVrakk2WheelsDialog(ts_actor* sceneRoot, QWidget* parent) : QDialog(parent)
{
    // The scene root must not be null. It is kept in m_values, which every helper call below
    // receives.
    assert(sceneRoot != nullptr && "CVrakk2WheelsDialog: no scene root");
    m_values.sceneRoot = sceneRoot;
    setObjectName(QString::number(kWheelsTemplate));
    setWindowTitle(QStringLiteral("Wheels"));

    m_wheel = new QComboBox(this);
    m_wheel->setObjectName(QString::number(kWheelsCorner));
    // The entries follow kWheelCorners in order, so the list index is the corner index kept in
    // listIndex.
    for (const WheelCornerNames& corner : kWheelCorners)
        m_wheel->addItem(QString::fromUtf8(corner.listText));
    m_actorName = new QLineEdit(this);
    m_actorName->setObjectName(QString::number(kWheelsActorName));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QString::number(kWheelsBrowse));
    // The browse button is hidden and never the default, so Enter cannot reach it.
    browse->setAutoDefault(false);
    browse->setVisible(false);
    m_steerable = new QCheckBox(QStringLiteral("&Steerable"), this);
    m_steerable->setObjectName(QString::number(kWheelsSteerable));

    auto* properties = new QGroupBox(QStringLiteral("Properties"), this);
    auto* grid = new QGridLayout(properties);
    auto* wheelLabel = new QLabel(QStringLiteral("&Wheel:"), properties);
    wheelLabel->setBuddy(m_wheel);
    auto* actorLabel = new QLabel(QStringLiteral("Actor:"), properties);
    actorLabel->setBuddy(m_actorName);
    grid->addWidget(wheelLabel, 0, 0);
    grid->addWidget(m_wheel, 0, 1, 1, 2);
    grid->addWidget(actorLabel, 1, 0);
    grid->addWidget(m_actorName, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(m_steerable, 2, 1);

    auto* done = new QPushButton(QStringLiteral("&Done"), this);
    done->setObjectName(QString::number(kOkButton));
    done->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QString::number(kCancelButton));
    // Cancel is not an auto-default, so Enter in the dialog goes to Done.
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(done);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(properties);
    layout->addLayout(buttons);

    // setCurrentIndex and setText in DoDataExchange(false) also emit these signals, which is why
    // the handlers check m_loading.
    connect(m_wheel, &QComboBox::currentIndexChanged, this, &CVrakk2WheelsDialog::OnSelchangeWheel);
    connect(m_actorName, &QLineEdit::textChanged, this, &CVrakk2WheelsDialog::OnChangeActorName);
    connect(done, &QPushButton::clicked, this, &CVrakk2WheelsDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    DoDataExchange(false);
}

void CVrakk2WheelsDialog::DoDataExchange(bool save)
{
    if (save) {
        m_values.listIndex = m_wheel->currentIndex();
        m_values.actorName = m_actorName->text().toStdString();
        m_values.steerable = m_steerable->isChecked() ? 1 : 0;
        return;
    }
    // m_loading is set while the controls are written, so the handlers ignore the signals this
    // raises, including those from the constructor's first load.
    m_loading = true;
    m_wheel->setCurrentIndex(m_values.listIndex);
    m_actorName->setText(QString::fromStdString(m_values.actorName));
    m_steerable->setChecked(m_values.steerable != 0);
    m_loading = false;
}

void CVrakk2WheelsDialog::OnSelchangeWheel()
{
    if (m_loading)
        return;
    // The controls are saved first so that ChangeWheelCorner sees the newly selected index
    // together with the name typed for the corner shown before.
    DoDataExchange(true);
    const bool found = ChangeWheelCorner(m_values);
    // Either way the controls show the corner the values hold: the new one, or after a name that
    // matches nothing the old one again (with the name as typed).
    DoDataExchange(false);
    if (!found)
        ShowInformation(kCouldNotLocateActor, kErrorCaption);
}

void CVrakk2WheelsDialog::OnChangeActorName()
{
    if (m_loading)
        return;
    // Every user edit of the name reaches ForgetShownWheelActor; text put in by DoDataExchange is
    // filtered out by m_loading.
    ForgetShownWheelActor(m_values);
}

void CVrakk2WheelsDialog::OnOK()
{
    // The list still selects the shown corner: this stores it and shows it again.
    OnSelchangeWheel();
    // A negative result means every corner has an actor. Otherwise the message is shown and the
    // dialog stays open.
    if (FirstCornerWithoutActor(m_values) >= 0) {
        ShowInformation(kMissingWheelActor, kMissingCaption);
        return;
    }
    QDialog::accept();
}
