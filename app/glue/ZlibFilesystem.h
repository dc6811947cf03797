// The compressed file system: a second engine file-system table, "Zlib filesystem", that reads and
// writes gzip streams through zlib. The texture cache installs it with TsFilesystemSet around each
// load or save of a cached pixelmap file and puts the previous table back afterwards.
//
// - Reading also takes uncompressed files, which zlib passes through as they are. The magic-number
//   test of an open is not made and no mode is reported, so the caller's mode stands (binary for
//   data files): an uncompressed file in the text form is read as binary.
// - Writing is binary only; an open for text writing fails, so the text form of the engine's files
//   is never written compressed.
// - A written file goes to a temporary file beside its target and replaces the target only when it
//   is closed with every byte written; a failed write, or a close that drops the file, leaves the
//   old file as it was.
// - The end-of-file test reports the stream's real end (a complete file reads exactly as if it
//   never did); a read or write larger than zlib can take in one call is refused.
// - Names are resolved as files made on Windows write them. The line reader drops the CR of a
//   CR LF line end; the line writer ends lines with LF.
// - Only a regular file is read (platform/RegularFile.h): an open of anything else fails at once
//   with errno platform::kNotRegularFile.
#pragma once

#include "tessera.h"

// Attribute bits of the table (their meaning is not used by the engine).
inline constexpr uint32_t kZlibFilesystemAttributes = 11;

extern const ts_filesystem ZlibFilesystem;
