// The "Tessera Registry" sheet (see the header).
#include "app/dialogs/RegistryBrowserSheet.h"

#include "app/dialogs/PropertySheet.h"
#include "app/dialogs/RegistryActorsPage.h"
#include "app/dialogs/RegistryExtraPage.h"
#include "app/dialogs/RegistryMapsPage.h"
#include "app/dialogs/RegistryMaterialsPage.h"
#include "app/dialogs/RegistryModelsPage.h"
#include "app/dialogs/RegistryTablesPage.h"
#include "app/document/TrellikDoc.h"

int RunRegistryBrowser(CTrellikDoc* doc, QWidget* parent)
{
    ts_actor* world = doc != nullptr ? doc->GetWorldActor() : nullptr;
    CPropertySheet sheet(QStringLiteral("Tessera Registry"), parent, 0);
    sheet.AddPage(new CRegistryActorsPage(world));
    sheet.AddPage(new CRegistryModelsPage);
    sheet.AddPage(new CRegistryMaterialsPage(doc));
    sheet.AddPage(new CRegistryMapsPage(doc));
    sheet.AddPage(new CRegistryTablesPage(doc));
    sheet.AddPage(new CRegistryExtraPage(world));
    const int result = sheet.exec();
    // The pages mark the document for each name they change; the rebuild only shows them.
    if (result == QDialog::Accepted && doc != nullptr)
        doc->RefreshViews(nullptr, Hint::HierarchyRebuilt);
    return result;
}
