// "Buttons" (see the header).
#include "app/dialogs/ButtonDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QDialogButtonBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The picture of a picture button: its text with a letter after it (U up, D down).
QIcon Picture(const QString& text, char letter)
{
    // The resource path joins the text and the letter, so "MYBUTTON" with 'U' gives
    // ":/trellik/dialogs/MYBUTTONU.xpm"; a picture that fails to load leaves an icon with no
    // sizes.
    return QIcon(QPixmap(QStringLiteral(":/trellik/dialogs/%1%2.xpm").arg(text).arg(letter)));
}

} // namespace

CButtonDialog::CButtonDialog(QWidget* parent) : QDialog(parent)
{
    // The template number becomes the object name, so the dialog can be found by id like its
    // controls.
    setObjectName(QString::number(kButtonDialogTemplate));
    setWindowTitle(QStringLiteral("Buttons"));

    const QString text = QStringLiteral("MYBUTTON");
    m_up = Picture(text, 'U');
    m_down = Picture(text, 'D');
    m_button = WithId(new QPushButton(this), kButtonDialogButton);
    m_button->setAccessibleName(text);
    m_button->setFlat(true);
    // The button takes the up picture's first size. An icon with no sizes falls back to 32 by 16,
    // and 4 pixels are added each way, so a 32 by 16 picture gives a 36 by 20 button.
    const QSize size = m_up.availableSizes().value(0, QSize(32, 16));
    m_button->setIcon(m_up);
    m_button->setIconSize(size);
    m_button->setFixedSize(size + QSize(4, 4));
    // Turning off auto-default keeps OK as the button that Enter presses, even while the picture
    // button has focus.
    m_button->setAutoDefault(false);
    // The pictures are swapped on press and release, so the flat button shows itself pressed only
    // through its picture.
    connect(m_button, &QPushButton::pressed, this, [this] { m_button->setIcon(m_down); });
    connect(m_button, &QPushButton::released, this, [this] { m_button->setIcon(m_up); });

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CButtonDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CButtonDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addWidget(buttons);
}
