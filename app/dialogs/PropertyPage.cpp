/*
 * Default page hooks: activation is always allowed, leaving a page saves its controls through
 * UpdateData, and the base exchange moves nothing.
 */
#include "app/dialogs/PropertyPage.h"

CPropertyPage::CPropertyPage(unsigned templateId, const QString& caption, QWidget* parent)
    : QWidget(parent), m_templateId(templateId), m_caption(caption)
{
    setObjectName(QString::number(templateId));
}

bool CPropertyPage::OnSetActive()
{
    return true;
}

bool CPropertyPage::OnKillActive()
{
    return UpdateData(true);
}

void CPropertyPage::DoDataExchange(bool) {}

bool CPropertyPage::UpdateData(bool save)
{
    DoDataExchange(save);
    return true;
}
