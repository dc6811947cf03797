// What the scripted facades do when a test did not expect a call: a box shown with no answer
// queued, or a queued answer that does not fit the call. Tests install a handler that records a
// test failure; platform/ itself knows no test framework.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Receives a one-line description of the call ("message box 'Error!': Could not ...").
using UnexpectedCallHandler = std::function<void(const std::string& what)>;

// Installs the process-wide handler used by scripted facades that have none of their own; an
// empty handler restores the default, which prints the description and aborts.
void SetUnexpectedCallHandler(UnexpectedCallHandler handler);

// Calls handler if it is set, else the process-wide one.
void ReportUnexpectedCall(const UnexpectedCallHandler& handler, const std::string& what);

} // namespace platform
