/*
 * Builds the shade-table page: RegistryListPage gets the tables kind, template, list id and the
 * document.
 */
#include "app/dialogs/RegistryTablesPage.h"

CRegistryTablesPage::CRegistryTablesPage(CTrellikDoc* doc, QWidget* parent)
    : RegistryListPage(RegistryKind::Tables, kRegistryTablesTemplate, QStringLiteral("Tables"),
                       kRegistryTablesList, doc, parent)
{
}
