// The framework state record and the installation of its diagnostic handler; the engine core's
// end.
#include "fw_state.h"

ts_framework fw;

const ts_diaghandler* TsDiagHandlerSet(const ts_diaghandler* handler)
{
    const ts_diaghandler* previous = fw.diag;
    fw.diag = handler ? handler : &fw_std_diaghandler;
    return previous;
}

// TODO: end the hook, the devices, the pixelmap module, the host services and the framework here
// once the core can begin. Until then the core is never begun, and ending it says so.
uint32_t TsCoreEnd(void)
{
    return TS_RESULT_NOT_BEGUN;
}
