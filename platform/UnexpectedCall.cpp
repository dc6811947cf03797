/*
 * Sends an unexpected-call description to the caller's handler, else to a process-wide handler
 * held in a function-local static, else prints it to stderr and aborts.
 */
#include "platform/UnexpectedCall.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

UnexpectedCallHandler& ProcessHandler()
{
    static UnexpectedCallHandler handler;
    return handler;
}

} // namespace

void SetUnexpectedCallHandler(UnexpectedCallHandler handler)
{
    ProcessHandler() = std::move(handler);
}

void ReportUnexpectedCall(const UnexpectedCallHandler& handler, const std::string& what)
{
    if (handler) {
        handler(what);
    } else if (ProcessHandler()) {
        ProcessHandler()(what);
    } else {
        std::fprintf(stderr, "unexpected call to a scripted facade: %s\n", what.c_str());
        std::abort();
    }
}

} // namespace platform
