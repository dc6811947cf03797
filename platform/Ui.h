// The user-interface facades in force, for logic code that must tell or ask the user something.
//
// Ui() starts with headless forms that never block: the message box answers at once with the
// answer that backs out (HeadlessMessageBoxAnswer: OK, Cancel, Abort or No), the file dialog is
// cancelled, progress does nothing. The shell installs its Qt forms at start-up; tests install
// scripted ones (ScriptedUi). The facades are not owned here: whoever installs them keeps them
// alive until they are replaced. Use from the UI thread only.
#pragma once

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Progress.h"

namespace platform {

struct UiFacades
{
    IMessageBox* messageBox = nullptr;
    IFileDialog* fileDialog = nullptr;
    IProgress* progress = nullptr;
};

// The facades in force; every member is always set.
UiFacades& Ui();

// Installs facades; a null member installs the headless form of that facade.
void SetUi(const UiFacades& facades);

} // namespace platform
