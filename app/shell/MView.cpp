#include "app/shell/MView.h"

CMView::CMView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("materialPane"));
}
