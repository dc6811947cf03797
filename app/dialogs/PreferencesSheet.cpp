// The "Preferences" sheet (see the header).
#include "app/dialogs/PreferencesSheet.h"

#include "app/dialogs/OptionsColoursPage.h"
#include "app/dialogs/OptionsInterfacePage.h"
#include "app/dialogs/OptionsOptimisationsPage.h"
#include "app/dialogs/OptionsPromptingPage.h"
#include "app/dialogs/OptionsSavingPage.h"
#include "app/dialogs/OptionsTransparencyPage.h"
#include "app/dialogs/PropertySheet.h"

// Builds the six pages on the heap, adds them in display order and runs the sheet modally.
int RunPreferences(CTrellikDoc* doc, QWidget* parent)
{
    CPropertySheet sheet(QStringLiteral("Preferences"), parent, 0);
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
    // On Cancel the function returns before any Apply call, so no page writes anything.
    if (result != QDialog::Accepted)
        return result;
    // Each page applies only when it was shown.
    colours->Apply();
    // The pages apply in the same order they were added, Colours first and Transparency last.
    loading->Apply();
    saving->Apply();
    optimisations->Apply();
    interfacePage->Apply();
    transparency->Apply();
    return result;
}
