// A process that imports one image file through the engine's importer for its extension and
// exits: 0 when the image loaded, 1 when it did not, 2 on a bad command line. The import
// comparison of the benchmarks starts it as a whole process, as a user's tool would be started.
#include "tessera.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: import_image FILE.(bmp|tga|gif|iff)\n");
        return 2;
    }
    const char* name = argv[1];
    const char* dot = std::strrchr(name, '.');
    ts_pixelmap* (*load)(const char*, uint32_t) = NULL;
    if (dot != NULL && strcasecmp(dot, ".bmp") == 0)
        load = TsFmtBMPLoad;
    else if (dot != NULL && strcasecmp(dot, ".tga") == 0)
        load = TsFmtTGALoad;
    else if (dot != NULL && strcasecmp(dot, ".gif") == 0)
        load = TsFmtGIFLoad;
    else if (dot != NULL && (strcasecmp(dot, ".iff") == 0 || strcasecmp(dot, ".lbm") == 0))
        load = TsFmtIFFLoad;
    if (load == NULL) {
        std::fprintf(stderr, "import_image: no importer for '%s'\n", name);
        return 2;
    }
    if (TsCoreBegin() != TS_RESULT_OK)
        return 1;
    ts_pixelmap* pm = load(name, 0);
    const int status = pm != NULL ? 0 : 1;
    if (pm != NULL)
        TsPixelmapFree(pm);
    TsCoreEnd();
    return status;
}
