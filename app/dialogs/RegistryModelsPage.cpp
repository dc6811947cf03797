#include "app/dialogs/RegistryModelsPage.h"

CRegistryModelsPage::CRegistryModelsPage(QWidget* parent)
    : RegistryListPage(RegistryKind::Models, 188, QStringLiteral("Models"), 1111, nullptr, parent)
{
}
