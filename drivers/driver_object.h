// What the built-in drivers share in building their engine objects.
#pragma once

#include "tessera.h"

// Fills the container methods of a device class with the engine's defaults (matching, adding,
// removing, finding and counting over the list that listQuery answers); the caller gives the
// object methods and listQuery.
inline void driver_container_defaults(ts_object_container_dispatch& c)
{
    c.tokensMatchBegin = _M_ts_object_container_tokensMatchBegin;
    c.tokensMatch = _M_ts_object_container_tokensMatch;
    c.tokensMatchEnd = _M_ts_object_container_tokensMatchEnd;
    c.addFront = _M_ts_object_container_addFront;
    c.removeFront = _M_ts_object_container_removeFront;
    c.remove = _M_ts_object_container_remove;
    c.find = _M_ts_object_container_find;
    c.findMany = _M_ts_object_container_findMany;
    c.count = _M_ts_object_container_count;
}
