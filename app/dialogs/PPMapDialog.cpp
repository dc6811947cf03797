// "Map options..." (see the header).
#include "app/dialogs/PPMapDialog.h"

#include "app/dialogs/PreprocessNameList.h"
#include "app/preprocess/PreprocessorOptions.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cassert>

CPPMapDialog::CPPMapDialog(QWidget* parent, PreprocessSettings* record)
    : QDialog(parent), m_record(record)
{
    assert(parent != nullptr && record != nullptr && "the map options need a parent and a record");
    m_values = MapOptionsOf(*record);
    setObjectName(QString::number(kPPMapTemplate));
    setWindowTitle(QStringLiteral("Map options..."));

    // The ignore list and its Add and Remove buttons are built inside this group box and laid out
    // by the group's own layout.
    auto* group = new QGroupBox(QStringLiteral("Ignore materials..."), this);
    m_ignores = new PreprocessNameList(kPPMapIgnoreList, "Materials", group);
    m_ignores->SetNames(m_values.ignores);
    QPushButton* add = PreprocessButton(kNameListAdd, "&Add...", group);
    QPushButton* remove = PreprocessButton(kNameListRemove, "&Remove", group);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch(1);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_ignores->Widget());
    groupLayout->addLayout(listButtons);

    m_rotation = new QComboBox(this);
    m_rotation->setObjectName(QString::number(kPPMapRotation));
    // The entries follow the order of kMapRotationDegrees. That is why the combo's index, not the
    // number of degrees, is what goes in and out of rotationIndex; for example, index 2 is the
    // third entry.
    for (uint16_t degrees : kMapRotationDegrees)
        m_rotation->addItem(QString::number(degrees));
    m_rotation->setCurrentIndex(m_values.rotationIndex);
    m_zoom = PreprocessEdit(kPPMapZoom, this);
    m_zoom->setText(QString::fromStdString(DialogFloatText(m_values.zoomPercent)));

    auto* rotation = new QHBoxLayout;
    rotation->addWidget(new QLabel(QStringLiteral("Rotate map by:"), this));
    rotation->addWidget(m_rotation);
    rotation->addWidget(new QLabel(QStringLiteral("degrees"), this));
    rotation->addStretch(1);
    auto* zoom = new QHBoxLayout;
    auto* zoomLabel = new QLabel(QStringLiteral("&Zoom out by:"), this);
    // The buddy makes the &Z mnemonic move the focus to the zoom edit. The rotation label has no
    // mnemonic and no buddy.
    zoomLabel->setBuddy(m_zoom);
    zoom->addWidget(zoomLabel);
    zoom->addWidget(m_zoom);
    zoom->addWidget(new QLabel(QStringLiteral("percent"), this));
    zoom->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(rotation);
    layout->addLayout(zoom);
    layout->addLayout(PreprocessOkCancel(this, [this] { OnOK(); }));
    connect(add, &QPushButton::clicked, this, &CPPMapDialog::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CPPMapDialog::OnRemove);
}

// A name is added only when AskPreprocessText returns true. Names added here stay in the list
// widget and reach m_values and the record only through OnOK.
void CPPMapDialog::OnAdd()
{
    std::string name;
    if (AskPreprocessText(this, &name))
        m_ignores->Add(name);
}

// Which name goes is decided by the list itself.
void CPPMapDialog::OnRemove()
{
    m_ignores->Remove();
}

void CPPMapDialog::OnOK()
{
    // This works on a copy so that a refused zoom leaves m_values as it was.
    MapOptionValues read = m_values;
    // Only the zoom is parsed and can be refused. The names and the rotation index are taken as
    // they stand once the zoom has passed.
    if (!ReadDialogFloat(m_zoom->text().toStdString(), &read.zoomPercent)) {
        RefusePreprocessValue(kEnterANumber);
        m_zoom->setFocus();
        return;
    }
    read.ignores = m_ignores->Names();
    read.rotationIndex = m_rotation->currentIndex();
    m_values = read;
    // m_values is set before storing, so it mirrors the record after OK.
    StoreMapOptions(m_values, m_record);
    QDialog::accept();
}
