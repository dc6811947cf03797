/*
 * Keeps the process's single set of user-interface facades, beginning with file-local headless
 * forms. SetUi replaces the members, swapping any null for the matching headless form, so Ui()
 * never hands out a null member.
 */
#include "platform/Ui.h"

#include "platform/HeadlessFileDialog.h"
#include "platform/HeadlessMessageBox.h"

namespace platform {

namespace {

HeadlessMessageBox g_headlessMessageBox;
HeadlessFileDialog g_headlessFileDialog;
NullProgress g_nullProgress;
UiFacades g_ui{&g_headlessMessageBox, &g_headlessFileDialog, &g_nullProgress};

} // namespace

UiFacades& Ui()
{
    return g_ui;
}

void SetUi(const UiFacades& facades)
{
    g_ui.messageBox = facades.messageBox ? facades.messageBox : &g_headlessMessageBox;
    g_ui.fileDialog = facades.fileDialog ? facades.fileDialog : &g_headlessFileDialog;
    g_ui.progress = facades.progress ? facades.progress : &g_nullProgress;
}

} // namespace platform
