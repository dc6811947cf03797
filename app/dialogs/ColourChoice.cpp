#include "app/dialogs/ColourChoice.h"

#include <QColorDialog>

bool ChooseColour(QWidget* parent, uint32_t* rgb)
{
    // Any solid colour, the full dialog at once (no alpha channel).
    QColorDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("colourDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setOption(QColorDialog::ShowAlphaChannel, false);
    dialog.setCurrentColor(QColor::fromRgb(QRgb(*rgb & 0xFFFFFF)));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *rgb = uint32_t(dialog.selectedColor().rgb()) & 0xFFFFFF;
    return true;
}
