// The message box in force when no window system is: shows nothing and answers at once with
// HeadlessMessageBoxAnswer(type), the answer that backs out.
#pragma once

#include "platform/MessageBox.h"

namespace platform {

class HeadlessMessageBox : public IMessageBox
{
public:
    int Show(const std::string&, const std::string&, unsigned type) override
    {
        return HeadlessMessageBoxAnswer(type);
    }
};

} // namespace platform
