#include "app/shell/ProjectView.h"

#include <QLabel>
#include <QVBoxLayout>

CProjectView::CProjectView(QWidget* parent) : QWidget(parent)
{
    auto* pages = new QWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    m_information = new QLabel(this);
    m_information->setObjectName(QStringLiteral("information"));
    m_information->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pages, 1);
    layout->addWidget(m_information);
}

void CProjectView::SetInformationText(const QString& text)
{
    m_information->setText(text);
}

QString CProjectView::GetInformationText() const
{
    return m_information->text();
}
