// The seam's one armed fault (see the header).
#include "platform/WriteFault.h"

namespace platform {

namespace {

struct ArmedFault
{
    bool armed = false;
    std::string target;
    int nth = 0;
    int code = 0;
};

ArmedFault& Armed()
{
    static ArmedFault fault;
    return fault;
}

} // namespace

void FailWriteOnce(const std::string& target, int nth, int code)
{
    // Code 0 or an nth below 1 stores a disarmed fault, which also drops whatever was armed
    // before.
    Armed() = ArmedFault{code != 0 && nth > 0, target, nth, code};
}

void ClearWriteFault()
{
    Armed() = ArmedFault();
}

int TakeWriteFault(const std::string& target, int nth)
{
    ArmedFault& fault = Armed();
    // Target and write number must both match; any other write goes ahead and leaves the fault
    // armed.
    if (!fault.armed || nth != fault.nth || target != fault.target)
        return 0;
    const int code = fault.code;
    ClearWriteFault();
    return code;
}

} // namespace platform
