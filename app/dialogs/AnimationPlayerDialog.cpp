// The animation player that was never finished (see the header).
#include "app/dialogs/AnimationPlayerDialog.h"

CAnimationPlayerDialog::CAnimationPlayerDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kAnimationPlayerTemplate));
}
