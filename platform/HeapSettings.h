// How the process's heap treats large blocks.
//
// The editor loads and frees models of a few hundred kilobytes to tens of megabytes again and
// again (opening, reverting, undoing). Left to its defaults, the C library maps such blocks
// afresh or hands the top of the heap back to the system after each free, so the next load of
// the same model page-faults every page of its arrays again: a 10,000-face model then loads
// about fifty times slower than its file is read. The editor's start-up keeps such memory for
// reuse instead.
#pragma once

#include <cstddef>

namespace platform {

// Blocks below this size come from the heap rather than a mapping of their own.
constexpr size_t kHeapMapThreshold = size_t(32) << 20;
// Free memory at the top of the heap up to this size is kept for reuse.
constexpr size_t kHeapTrimThreshold = size_t(64) << 20;

// Sets the two limits above for the whole process (the values the C library's own adaptive
// limits reach at most, fixed from the start). Call once at program start, before the first
// large allocation. False where the C library offers no such settings, or refuses them; the
// process then runs with its defaults.
bool KeepLargeBlocksForReuse();

} // namespace platform
