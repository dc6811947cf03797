/*
 * Builds the models page with a null document, so renames here notify nobody.
 */
#include "app/dialogs/RegistryModelsPage.h"

CRegistryModelsPage::CRegistryModelsPage(QWidget* parent)
    : RegistryListPage(RegistryKind::Models, kRegistryModelsTemplate, QStringLiteral("Models"),
                       kRegistryModelsList, nullptr, parent)
{
}
