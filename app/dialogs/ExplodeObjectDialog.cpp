// "Explode object to view covered parts" (see the header).
#include "app/dialogs/ExplodeObjectDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/document/WorldObject.h"
#include "app/tools/ObjectTransforms.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

CExplodeObjectDialog::CExplodeObjectDialog(CWorldObject* object, CTrellikDoc* document,
                                           QWidget* parent)
    : QDialog(parent), m_parentWindow(parent), m_object(object), m_document(document)
{
    setObjectName(QString::number(kExplodeTemplate));
    setWindowTitle(QStringLiteral("Explode object to view covered parts"));
    setModal(false);
    // Closing deletes the dialog, so it is made with new and lives only until it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    m_slider = WithId(new QSlider(Qt::Horizontal, this), kExplodeSlider);
    m_slider->setMinimumWidth(240);
    auto* reset = WithId(new QPushButton(QStringLiteral("&Reset"), this), kExplodeReset);
    // Not auto-default, so Enter does not press Reset.
    reset->setAutoDefault(false);
    connect(m_slider, &QSlider::valueChanged, this, &CExplodeObjectDialog::OnHScroll);
    connect(reset, &QPushButton::clicked, this, &CExplodeObjectDialog::OnReset);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_slider, 1);
    layout->addWidget(reset);
}

bool CExplodeObjectDialog::Create()
{
    OnInitDialog();
    show();
    if (m_parentWindow != nullptr) {
        const QRect frame = m_parentWindow->frameGeometry();
        // This runs after show so that rect has its laid-out size. For example, a parent frame
        // centred at (500, 400) and a 300 x 50 dialog with centre (149, 24) give a position of
        // (351, 376).
        move(frame.center() - rect().center());
    }
    return true;
}

bool CExplodeObjectDialog::OnInitDialog()
{
    // Signals are blocked so that setRange and setValue do not reach OnHScroll and explode the
    // object before BeginExplode has saved the layout.
    const QSignalBlocker quiet(m_slider);
    m_slider->setRange(kExplodeFirstPosition, kExplodeLastPosition);
    m_slider->setValue(kExplodeFirstPosition);
    if (CWorldObject* object = GetObject())
        BeginExplode(object);
    return true;
}

void CExplodeObjectDialog::OnHScroll(int position)
{
    if (CWorldObject* object = GetObject())
        ExplodeToPosition(m_document, object, position);
}

void CExplodeObjectDialog::OnReset()
{
    if (CWorldObject* object = GetObject())
        RestoreExplodedLayout(m_document, object);
    // Blocked so that moving the slider back does not run an explode step over the layout just
    // restored.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(kExplodeFirstPosition);
}

void CExplodeObjectDialog::reject()
{
    // Calls close rather than the base reject, so Escape also runs closeEvent, OnClose and the
    // deletion on close.
    close();
}

void CExplodeObjectDialog::OnClose()
{
    // A second close of the same dialog finds m_closing set, so it neither emits Closed nor
    // restores the layout again.
    if (m_closing)
        return;
    m_closing = true;
    emit Closed(kExplodeViewClosedCode);
    if (CWorldObject* object = GetObject())
        RestoreExplodedLayout(m_document, object);
}

void CExplodeObjectDialog::closeEvent(QCloseEvent* event)
{
    OnClose();
    event->accept();
}
