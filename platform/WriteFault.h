// A test seam: one write into one file fails once, with the errno a failing device would give.
//
// A full disk, a failing device or a file system turned read-only in the middle of a save are hard
// to bring about in a test, and a fault that a second try would not meet is harder still. So the
// stream of every AtomicFile asks here before each write it hands to the system, and a test arms
// the seam to make exactly one of them fail. Nothing in the editor arms it; disarmed, it costs one
// comparison per write. One thread, as the editor's saves are.
#pragma once

#include <string>

namespace platform {

// Arms the seam: the nth write (counted from 1 in each file made for the target) into the file
// that is to replace target (the path as given to the AtomicFile) fails with code. It fires once
// and is then disarmed; arming it again replaces what was armed.
void FailWriteOnce(const std::string& target, int nth, int code);

// Disarms the seam.
void ClearWriteFault();

// For the writers: the errno that the nth write of the file replacing target is to fail with, or 0
// when it is to go ahead. An answer other than 0 disarms the seam.
int TakeWriteFault(const std::string& target, int nth);

} // namespace platform
