#include "app/dialogs/RegistryMapsPage.h"

CRegistryMapsPage::CRegistryMapsPage(CTrellikDoc* doc, QWidget* parent)
    : RegistryListPage(RegistryKind::Maps, 190, QStringLiteral("Maps"), 1113, doc, parent)
{
}
