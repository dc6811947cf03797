#include "app/dialogs/RegistryTablesPage.h"

CRegistryTablesPage::CRegistryTablesPage(CTrellikDoc* doc, QWidget* parent)
    : RegistryListPage(RegistryKind::Tables, 191, QStringLiteral("Tables"), 1114, doc, parent)
{
}
