#include "app/dialogs/RegistryMaterialsPage.h"

CRegistryMaterialsPage::CRegistryMaterialsPage(CTrellikDoc* doc, QWidget* parent)
    : RegistryListPage(RegistryKind::Materials, 189, QStringLiteral("Materials"), 1112, doc, parent)
{
}
