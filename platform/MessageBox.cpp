/*
 * Checks answers against the button kind of a message-box type and picks the answer a headless run
 * gives. Both functions look only at the button bits of the type.
 */
#include "platform/MessageBox.h"

namespace platform {

bool IsMessageBoxAnswer(unsigned type, int answer)
{
    // Masking drops the icon bits, so kMbYesNoQuestion is judged as kMbYesNo; an unknown button
    // kind accepts no answer.
    switch (type & kMbButtonMask) {
    case kMbOk:
        return answer == kIdOk;
    case kMbOkCancel:
        return answer == kIdOk || answer == kIdCancel;
    case kMbAbortRetryIgnore:
        return answer == kIdAbort || answer == kIdRetry || answer == kIdIgnore;
    case kMbYesNoCancel:
        return answer == kIdYes || answer == kIdNo || answer == kIdCancel;
    case kMbYesNo:
        return answer == kIdYes || answer == kIdNo;
    case kMbRetryCancel:
        return answer == kIdRetry || answer == kIdCancel;
    }
    return false;
}

int HeadlessMessageBoxAnswer(unsigned type)
{
    switch (type & kMbButtonMask) {
    case kMbOkCancel:
    case kMbYesNoCancel:
    case kMbRetryCancel:
        return kIdCancel;
    case kMbAbortRetryIgnore:
        return kIdAbort;
    case kMbYesNo:
        return kIdNo;
    }
    // kMbOk and any unknown button kind get OK.
    return kIdOk;
}

} // namespace platform
