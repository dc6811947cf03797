// The Qt form of the message-box facade (platform/MessageBox.h): a modal QMessageBox with the
// buttons and icon the type word names, owned by no window. Installed by the application with
// platform::SetUi.
#pragma once

#include "platform/MessageBox.h"

#include <QMessageBox>

class QtMessageBox : public platform::IMessageBox
{
public:
    int Show(const std::string& text, const std::string& caption, unsigned type) override;
};

// Gives box the text, the caption (the application's name for an empty one), the buttons and
// the icon of type.
void ConfigureMessageBox(QMessageBox& box, const std::string& text, const std::string& caption,
                         unsigned type);
// The answer a pressed button stands for; for no button of the type (the box closed some other
// way) the answer that backs out.
int MessageBoxAnswer(unsigned type, QMessageBox::StandardButton button);
