/*
 * Keeps a stacked panel area in which one registered group of controls is shown and enabled at a
 * time. InitPanels makes the area once, with a blank page, and must run before AddPanel and
 * ShowPanel. AddPanel files a group under its placeholder id, and ShowPanel switches the area to
 * that group and disables all the others. m_currentPanel links the two: registering a group again
 * under the current id shows the new group at once.
 */
#include "app/dialogs/FunkyDialog.h"

#include <QStackedWidget>

#include <cassert>

CFunkyDialog::CFunkyDialog(unsigned templateId, QWidget* parent)
    : QDialog(parent), m_templateId(templateId)
{
}

CFunkyDialog::~CFunkyDialog() = default;

int CFunkyDialog::InitPanels(int frameId, int areaId)
{
    m_frameId = frameId;
    m_areaId = areaId;
    if (m_area == nullptr) {
        m_area = new QStackedWidget(this);
        // Named after the area control, for example "panel1205" for area id 1205.
        m_area->setObjectName(QStringLiteral("panel%1").arg(areaId));
        m_empty = new QWidget(m_area);
        m_area->addWidget(m_empty);
    }
    m_area->setCurrentWidget(m_empty);
    m_currentPanel = -1;
    return 1;
}

void CFunkyDialog::AddPanel(int panelId, QWidget* group)
{
    assert(m_area != nullptr && "CFunkyDialog::AddPanel before InitPanels");
    if (m_area == nullptr || group == nullptr)
        return;
    // A different widget already registered under this id is taken out of the stack and deleted.
    if (auto it = m_panels.find(panelId); it != m_panels.end() && it->second != group) {
        m_area->removeWidget(it->second);
        delete it->second;
    }
    m_panels[panelId] = group;
    group->setEnabled(false);
    m_area->addWidget(group);
    if (m_currentPanel == panelId)
        ShowPanel(panelId);
}

int CFunkyDialog::ShowPanel(int panelId)
{
    assert(m_area != nullptr && m_frameId != 0 && m_areaId != 0 &&
           "CFunkyDialog::ShowPanel before InitPanels");
    if (m_area == nullptr)
        return 1;
    // The group shown goes home, then the wanted one comes in; only it is enabled.
    m_currentPanel = -1;
    m_area->setCurrentWidget(m_empty);
    for (auto& [id, group] : m_panels)
        group->setEnabled(false);
    if (auto it = m_panels.find(panelId); it != m_panels.end()) {
        it->second->setEnabled(true);
        m_area->setCurrentWidget(it->second);
        m_currentPanel = panelId;
    }
    return 1;
}
