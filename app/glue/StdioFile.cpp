// C streams over resolved paths.
#include "app/glue/StdioFile.h"

#include "platform/Paths.h"

#include <string>

FILE* OpenStdioFile(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    // Every 't' is dropped from the mode, so "rt" reaches the resolver as "r" and "wt" as "w";
    // streams then open as text by default.
    std::string streamMode;
    for (const char* m = mode; *m != '\0'; m++)
        if (*m != 't')
            streamMode += *m;
    return platform::OpenResolved(path, streamMode.c_str());
}
