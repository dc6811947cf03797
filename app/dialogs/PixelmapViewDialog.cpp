/*
 * Builds and fills the modal pixelmap information dialog: a framed picture of fixed size above
 * four labelled texts, with an OK button that accepts. Each child is named by its numeric id, and
 * OnInitDialog later finds it again by that name with findChild. The constructor fills everything
 * at once, so the dialog is complete before exec.
 */
#include "app/dialogs/PixelmapViewDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/dialogs/SheetPictures.h"
#include "app/tools/ObjectPropertiesValues.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cassert>

namespace {

// Returns an empty label named by its id; its text is set later by OnInitDialog.
QLabel* Text(QWidget* dialog, int id)
{
    auto* label = new QLabel(dialog);
    label->setObjectName(QString::number(id));
    return label;
}

} // namespace

CPixelmapViewDialog::CPixelmapViewDialog(ts_pixelmap* pixelmap, QWidget* parent)
    : QDialog(parent), m_pixelmap(pixelmap)
{
    // The assert only acts in debug builds; in other builds OnInitDialog returns early on null and
    // the texts stay empty.
    assert(pixelmap != nullptr && "the pixelmap view needs a pixelmap");
    setObjectName(QString::number(kPixelmapViewTemplate));
    setWindowTitle(QStringLiteral("Pixelmap Information"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QString::number(kPixelmapViewPicture));
    picture->setFixedSize(kPixelmapViewSize, kPixelmapViewSize);
    picture->setFrameShape(QFrame::StyledPanel);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Size:"), Text(this, kPixelmapViewSizeBox));
    form->addRow(QStringLiteral("Depth:"), Text(this, kPixelmapViewDepthBox));
    form->addRow(QStringLiteral("Kind:"), Text(this, kPixelmapViewKindBox));
    form->addRow(QStringLiteral("Channels:"), Text(this, kPixelmapViewChannelsBox));
    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // This must run after every child exists, because OnInitDialog finds the children by object
    // name.
    OnInitDialog();
}

void CPixelmapViewDialog::OnInitDialog()
{
    if (m_pixelmap == nullptr)
        return;
    // Depth, kind and channels all come from the one type lookup; only the size is taken from
    // width and height.
    const PixelmapTypeNames& names = PixelmapTypeNamesOf(m_pixelmap->type);
    const struct
    {
        int id;
        std::string text;
    } kTexts[] = {
        {kPixelmapViewSizeBox, PixelmapSizeText(m_pixelmap->width, m_pixelmap->height)},
        {kPixelmapViewDepthBox, names.depth},
        {kPixelmapViewKindBox, names.kind},
        {kPixelmapViewChannelsBox, names.channels},
    };
    // A label that cannot be found is skipped rather than treated as an error.
    for (const auto& t : kTexts)
        if (auto* label = findChild<QLabel*>(QString::number(t.id)))
            label->setText(QString::fromStdString(t.text));
    if (auto* picture = findChild<QLabel*>(QString::number(kPixelmapViewPicture)))
        picture->setPixmap(PixmapOfPixelmap(m_pixelmap, kPixelmapViewSize, kPixelmapViewSize));
}
