/*
 * Builds the texture-map page: RegistryListPage gets the maps kind, template, list id and
 * document.
 */
#include "app/dialogs/RegistryMapsPage.h"

CRegistryMapsPage::CRegistryMapsPage(CTrellikDoc* doc, QWidget* parent)
    : RegistryListPage(RegistryKind::Maps, kRegistryMapsTemplate, QStringLiteral("Maps"),
                       kRegistryMapsList, doc, parent)
{
}
