// Diagnostics. Minimal assertion entry until the diagnostic handler is in place.
#include "tessera.h"

#include <cstdio>
#include <cstdlib>

void _TsAssert(const char* condition, const char* source, int line)
{
    std::fprintf(stderr, "ASSERTION FAILED %s:%d: \"%s\"\n", source, line, condition);
    std::abort();
}

void _TsUAssert(const char* condition, const char* source, int line)
{
    _TsAssert(condition, source, line);
}
