// A plug-in library for the main frame's tests. It counts, in environment variables of the process
// that loads it (PLUGIN_PREFIX followed by "_LOADS", "_RELEASES" and "_INITS"), how often it is
// loaded and released and, built with PLUGIN_HAS_INIT, how often its entry is called.
#include <cstdio>
#include <cstdlib>

namespace {

void Bump(const char* name)
{
    const char* value = std::getenv(name);
    const int n = value != nullptr ? std::atoi(value) : 0;
    // No standard string here: its shared tables would keep the library from being released.
    char text[16];
    std::snprintf(text, sizeof text, "%d", n + 1);
    setenv(name, text, 1);
}

__attribute__((constructor)) void Loaded()
{
    Bump(PLUGIN_PREFIX "_LOADS");
}

__attribute__((destructor)) void Released()
{
    Bump(PLUGIN_PREFIX "_RELEASES");
}

} // namespace

#ifdef PLUGIN_HAS_INIT
extern "C" __attribute__((visibility("default"))) int Plugin_Init()
{
    Bump(PLUGIN_PREFIX "_INITS");
    return 7;
}
#endif
