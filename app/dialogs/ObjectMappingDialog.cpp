// CObjectMappingDialog: three lists over ObjectMappingValues.
#include "app/dialogs/ObjectMappingDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A list entry's index is the value stored in ObjectMappingValues, e.g. "Disc" is type 1 and "-X"
// is axis 3.
const char* const kTypes[kObjectMapTypes] = {"Plane", "Disc", "Cylindrical", "Spherical"};
const char* const kAxes[kObjectMapAxes] = {"X", "Y", "Z", "-X", "-Y", "-Z"};

QComboBox* List(QWidget* parent, int control, const char* const* entries, int count)
{
    auto* combo = new QComboBox(parent);
    // The control id becomes the object name after "combo", e.g. "combo2017" for the type list.
    combo->setObjectName(QStringLiteral("combo%1").arg(control));
    for (int i = 0; i < count; ++i)
        combo->addItem(QString::fromLatin1(entries[i]));
    return combo;
}

} // namespace

CObjectMappingDialog::CObjectMappingDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Object mapping"));
    setModal(true);

    auto* box = new QGroupBox(QStringLiteral("Properties"), this);
    m_type = List(box, kObjectMappingType, kTypes, kObjectMapTypes);
    m_axis0 = List(box, kObjectMappingAxis0, kAxes, kObjectMapAxes);
    m_axis1 = List(box, kObjectMappingAxis1, kAxes, kObjectMapAxes);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Type:"), m_type);
    form->addRow(QStringLiteral("Axis 0:"), m_axis0);
    form->addRow(QStringLiteral("Axis 1:"), m_axis1);

    auto* apply = new QPushButton(QStringLiteral("&Apply"), this);
    apply->setObjectName(QStringLiteral("apply%1").arg(kOkButton));
    apply->setDefault(true);
    // Apply only closes with Accepted; the caller then reads Values() and applies the mapping.
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel%1").arg(kCancelButton));
    // Cancel does not become the default on focus, so Enter goes to Apply.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    // The lists start at a default-constructed ObjectMappingValues until the caller calls
    // SetValues.
    SetValues(ObjectMappingValues{});
}

void CObjectMappingDialog::SetValues(const ObjectMappingValues& values)
{
    m_type->setCurrentIndex(values.type);
    m_axis0->setCurrentIndex(values.axis0);
    m_axis1->setCurrentIndex(values.axis1);
}

ObjectMappingValues CObjectMappingDialog::Values() const
{
    // The lists are always filled, so each index read here is a position in kTypes or kAxes.
    return ObjectMappingValues{m_type->currentIndex(), m_axis0->currentIndex(),
                               m_axis1->currentIndex()};
}
