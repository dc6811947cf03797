/*
 * The "Interface" page of the Preferences sheet: a button group of two rotation radios with ids 0
 * and 1, and two check boxes. On first showing, OnSetActive turns the render engine's state flags
 * into m_values and pushes them into the controls. DoDataExchange moves the radio index and both
 * checks in either direction. OnRotationClicked records the chosen rotation bit in rotationBit, a
 * field separate from radio. Apply passes m_values on only once the page has been shown.
 */
#include "app/dialogs/OptionsInterfacePage.h"

#include "app/render/RenderEngine.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

COptionsInterfacePage::COptionsInterfacePage(QWidget* parent)
    : CPropertyPage(kOptionsInterfaceTemplate, QStringLiteral("Interface"), parent)
{
    auto* rotation = new QGroupBox(QStringLiteral("Rotating objects with the mouse"), this);
    auto* rotationColumn = new QVBoxLayout(rotation);
    m_rotation = new QButtonGroup(this);
    auto* trackball = new QRadioButton(QStringLiteral("&Trackball"), rotation);
    trackball->setObjectName(QString::number(kOptionsTrackball));
    auto* rollingBall = new QRadioButton(QStringLiteral("&Rolling ball"), rotation);
    rollingBall->setObjectName(QString::number(kOptionsRollingBall));
    // The group ids 0 and 1 are the values kept in m_values.radio and passed to OnRotationClicked.
    m_rotation->addButton(trackball, 0);
    m_rotation->addButton(rollingBall, 1);
    rotationColumn->addWidget(trackball);
    rotationColumn->addWidget(rollingBall);
    // idClicked follows clicks, not setChecked, so filling the radios from m_values does not touch
    // rotationBit. rotationBit keeps what ReadInterfacePage gave until the user clicks.
    connect(m_rotation, &QButtonGroup::idClicked, this, &COptionsInterfacePage::OnRotationClicked);

    auto* cameras = new QGroupBox(QStringLiteral("Views"), this);
    auto* camerasColumn = new QVBoxLayout(cameras);
    m_first =
        new QCheckBox(QStringLiteral("Refresh the &materials once more after opening"), cameras);
    m_first->setObjectName(QString::number(kOptionsInterfaceFirstCheck));
    m_second = new QCheckBox(QStringLiteral("&Aim the cameras at the selection after an object "
                                            "operation"),
                             cameras);
    m_second->setObjectName(QString::number(kOptionsInterfaceSecondCheck));
    camerasColumn->addWidget(m_first);
    camerasColumn->addWidget(m_second);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rotation);
    layout->addWidget(cameras);
    layout->addStretch(1);
}

bool COptionsInterfacePage::OnSetActive()
{
    if (m_activated == 0) {
        // Read on first showing rather than at construction, so the page shows the flags as they
        // stand when it is first opened.
        m_values = ReadInterfacePage(RenderEngine::GetStateFlags());
        UpdateData(false);
        m_activated = 1;
    }
    return CPropertyPage::OnSetActive();
}

void COptionsInterfacePage::DoDataExchange(bool save)
{
    if (save) {
        // checkedId is -1 while neither radio is checked, and that is stored as it is.
        m_values.radio = m_rotation->checkedId();
        m_values.firstCheck = m_first->isChecked() ? 1 : 0;
        m_values.secondCheck = m_second->isChecked() ? 1 : 0;
        return;
    }
    // button() gives null for any id other than 0 or 1, and the radios are then left unchecked.
    if (QAbstractButton* button = m_rotation->button(m_values.radio))
        button->setChecked(true);
    m_first->setChecked(m_values.firstCheck != 0);
    m_second->setChecked(m_values.secondCheck != 0);
}

void COptionsInterfacePage::OnRotationClicked(int index)
{
    // Any index other than 0 selects the second bit.
    m_values.rotationBit = index == 0 ? kInterfaceRotateFirst : kInterfaceRotateSecond;
}

void COptionsInterfacePage::Apply()
{
    if (m_activated != 0)
        ApplyInterfacePage(m_values);
}
