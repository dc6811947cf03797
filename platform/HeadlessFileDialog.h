// The file dialog in force when no window system is: shows nothing and answers "cancelled".
#pragma once

#include "platform/FileDialog.h"

namespace platform {

class HeadlessFileDialog : public IFileDialog
{
public:
    FileDialogResult Show(const FileDialogRequest&) override { return {}; }
};

} // namespace platform
