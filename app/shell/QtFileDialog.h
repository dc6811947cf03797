// The Qt form of the file-dialog facade (platform/FileDialog.h): Qt's own file dialog (the same
// on every desktop, and one the tests can drive), modal and owned by no window. Installed by the
// application with platform::SetUi.
#pragma once

#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

class QtFileDialog : public platform::IFileDialog
{
public:
    platform::FileDialogResult Show(const platform::FileDialogRequest& request) override;
};

// The filter entries as the dialog takes them: "Label (*.x)" with the label's own patterns
// given when the label does not show them ("Models|*.dat" becomes "Models (*.dat)").
QStringList QtNameFilters(const std::string& filter);
// Sets the dialog up for the request (mode, title, filters, extension, start name, several
// files).
void ConfigureFileDialog(QFileDialog& dialog, const platform::FileDialogRequest& request);
