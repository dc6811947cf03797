/*
 * Runs three settings commands, each building its dialog on the stack, running it modally with
 * exec and changing the document or settings only after reading the result. Preferences keeps
 * pointers to the six pages it hands to the sheet so that after OK it can call Apply on each, in
 * the order they were added. The registry browser keeps no page pointers and afterwards only
 * refreshes the views. The working folder command reads the dialog's new folder field after the
 * dialog has closed.
 */
#include "app/dialogs/SettingsCommands.h"

#include "app/dialogs/OptionsColoursPage.h"
#include "app/dialogs/OptionsInterfacePage.h"
#include "app/dialogs/OptionsOptimisationsPage.h"
#include "app/dialogs/OptionsPromptingPage.h"
#include "app/dialogs/OptionsSavingPage.h"
#include "app/dialogs/OptionsTransparencyPage.h"
#include "app/dialogs/PropertySheet.h"
#include "app/dialogs/RegistryActorsPage.h"
#include "app/dialogs/RegistryExtraPage.h"
#include "app/dialogs/RegistryMapsPage.h"
#include "app/dialogs/RegistryMaterialsPage.h"
#include "app/dialogs/RegistryModelsPage.h"
#include "app/dialogs/RegistryTablesPage.h"
#include "app/dialogs/WorkingDirectoryDialog.h"
#include "app/document/TrellikDoc.h"
#include "app/tools/WorkingFolder.h"

int RunPreferences(CTrellikDoc* doc, QWidget* parent)
{
    // The sheet stays in scope until return, after the Apply calls below.
    CPropertySheet sheet(QStringLiteral("Preferences"), parent, 0);
    // Only the colours page is given the document; the other pages take no arguments.
    auto* colours = new COptionsColoursPage(doc);
    auto* loading = new COptionsPromptingPage;
    auto* saving = new COptionsSavingPage;
    auto* optimisations = new COptionsOptimisationsPage;
    auto* interfacePage = new COptionsInterfacePage;
    auto* transparency = new COptionsTransparencyPage;
    sheet.AddPage(colours);
    sheet.AddPage(loading);
    sheet.AddPage(saving);
    sheet.AddPage(optimisations);
    sheet.AddPage(interfacePage);
    sheet.AddPage(transparency);
    const int result = sheet.exec();
    // Rejected returns at once, so Cancel reaches no Apply call.
    if (result != QDialog::Accepted)
        return result;
    // Each page applies only when it was shown.
    colours->Apply();
    loading->Apply();
    saving->Apply();
    optimisations->Apply();
    interfacePage->Apply();
    transparency->Apply();
    return result;
}

int RunRegistryBrowser(CTrellikDoc* doc, QWidget* parent)
{
    // With no document, the pages taking the world actor and those taking doc all get null.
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

int RunWorkingDirectory(CTrellikDoc* doc, QWidget* parent)
{
    CWorkingDirectoryDialog dialog(doc, parent);
    const int result = dialog.exec();
    // The folder text is converted to a std::string and applied only after OK, so Cancel leaves
    // the working folder as it was.
    if (result == QDialog::Accepted)
        ApplyWorkingFolder(doc, dialog.m_newFolder.toStdString());
    return result;
}
