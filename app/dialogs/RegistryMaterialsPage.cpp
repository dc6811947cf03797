/*
 * Builds the materials page: RegistryListPage gets the materials kind, template, list id and the
 * document.
 */
#include "app/dialogs/RegistryMaterialsPage.h"

CRegistryMaterialsPage::CRegistryMaterialsPage(CTrellikDoc* doc, QWidget* parent)
    : RegistryListPage(RegistryKind::Materials, kRegistryMaterialsTemplate,
                       QStringLiteral("Materials"), kRegistryMaterialsList, doc, parent)
{
}
