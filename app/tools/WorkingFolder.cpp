/*
 * Makes the typed folder the document's working folder; the result is 0 only when that fails,
 * after an error box is shown.
 */
#include "app/tools/WorkingFolder.h"

#include "app/document/TrellikDoc.h"
#include "platform/Ui.h"

int ApplyWorkingFolder(CTrellikDoc* doc, const std::string& newFolder)
{
    if (newFolder.empty() || doc == nullptr)
        return 1;
    // A nonzero result from SetWorkingFolder counts as success.
    if (doc->SetWorkingFolder(newFolder.c_str()) != 0)
        return 1;
    // An empty caption is the application's name.
    platform::Ui().messageBox->Show(kWorkingFolderError, std::string(), platform::kMbOk);
    return 0;
}
