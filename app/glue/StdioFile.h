// Opening a file as a C stream, for the small text and byte files (palettes, link files) that the
// glue reads outside the engine's file systems.
#pragma once

#include <cstdio>

// Opens the file with the C library's stream open in the mode given ("rb", "rt", "wt", ...). The
// path is resolved as files made on Windows write it (back-slashes, any letter case); "t" asks for
// text, which is how every stream opens here. A mode that reads opens a regular file only (never
// waiting on a fifo: errno platform::kNotRegularFile, platform/RegularFile.h). Null when it does
// not open (or for a null path or mode). The caller closes the stream.
FILE* OpenStdioFile(const char* path, const char* mode);
