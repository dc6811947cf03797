// DataItemWidget: the window side shared by the data page's member editors (see the header).
#include "app/dialogs/DataItemWidget.h"

#include "app/dialogs/DataPage.h"

#include <QKeyEvent>
#include <QPushButton>

DataItemWidget::DataItemWidget(CDataPage* page, DataEditorKind kind)
    : QWidget(page != nullptr ? page->window() : nullptr, Qt::FramelessWindowHint), m_page(page),
      m_kind(kind)
{
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

DataItemWidget::~DataItemWidget()
{
    if (m_page)
        m_page->EditorDestroyed(this);
}

void DataItemWidget::ShowAt(const QPoint& pos)
{
    LoadControls();
    move(pos);
    adjustSize();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

QPushButton* DataItemWidget::MakeOkButton()
{
    auto* ok = new QPushButton(QStringLiteral("X"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &DataItemWidget::OnOK);
    return ok;
}

void DataItemWidget::OnOK()
{
    TakeControls();
    Finish(true);
}

void DataItemWidget::OnCancel()
{
    Finish(true);
}

int DataItemWidget::Finish(bool notify)
{
    // The page may be gone already (its window closing): then nobody is told.
    QPointer<CDataPage> page = m_page;
    if (notify && page)
        page->EditorDone(this, kCloseApply);
    hide();
    if (notify && page)
        page->EditorDone(this, kCloseDelete | kCloseForget);
    return 1;
}

void DataItemWidget::Dispose()
{
    deleteLater();
}

void DataItemWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    case Qt::Key_Escape:
        OnCancel();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
