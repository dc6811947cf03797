// The heap settings, through glibc's mallopt where it is the C library.
#include "platform/HeapSettings.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

bool KeepLargeBlocksForReuse()
{
#if defined(__GLIBC__)
    const bool map = mallopt(M_MMAP_THRESHOLD, (int)kHeapMapThreshold) == 1;
    const bool trim = mallopt(M_TRIM_THRESHOLD, (int)kHeapTrimThreshold) == 1;
    return map && trim;
#else
    return false;
#endif
}

} // namespace platform
