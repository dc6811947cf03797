/*
 * Builds the "Palette" dialog's widgets: a framed area of at least 256 by 256 pixels, one grid row
 * per colour channel, a row of three action buttons, and OK and Cancel. Each channel row pairs a
 * slider with a read-only box, and the ids for both come from kChannels. The object names are set
 * from the ids, so controls can be found by id. Only OK and Cancel are connected, to accept and
 * reject; the sliders keep QSlider's default range and the boxes are never filled.
 */
#include "app/dialogs/PaletteEditorDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// One entry per channel: the row's label and the ids used as the object names of its slider and
// box.
struct Channel
{
    const char* label;
    int slider;
    int box;
};
const Channel kChannels[] = {
    {"Red", kPaletteEditorRedSlider, kPaletteEditorRedBox},
    {"Green", kPaletteEditorGreenSlider, kPaletteEditorGreenBox},
    {"Blue", kPaletteEditorBlueSlider, kPaletteEditorBlueBox},
};

} // namespace

CPaletteEditorDialog::CPaletteEditorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kPaletteEditorTemplate));
    setWindowTitle(QStringLiteral("Palette"));
    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("paletteArea"));
    area->setFrameShape(QFrame::StyledPanel);
    area->setMinimumSize(256, 256);
    auto* channels = new QGridLayout;
    // Row i of the grid holds channel i: the label in column 0, the slider in column 1 and the box
    // in column 2.
    for (int i = 0; i < int(std::size(kChannels)); i++) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QString::number(kChannels[i].slider));
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::number(kChannels[i].box));
        box->setReadOnly(true);
        box->setMaximumWidth(48);
        channels->addWidget(new QLabel(QString::fromLatin1(kChannels[i].label), this), i, 0);
        channels->addWidget(slider, i, 1);
        channels->addWidget(box, i, 2);
    }
    auto* actions = new QHBoxLayout;
    // setAutoDefault(false) stops these buttons from becoming the default button when they get the
    // focus, so Enter stays with the dialog's default button.
    for (const char* text : {"Load...", "Save...", "Blend"}) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setAutoDefault(false);
        actions->addWidget(button);
    }
    // OK and Cancel are added through AddDialogButton with the ids kOkButton and kCancelButton and
    // their accept and reject roles.
    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPaletteEditorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPaletteEditorDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(area);
    layout->addLayout(channels);
    layout->addLayout(actions);
    layout->addWidget(buttons);
}
