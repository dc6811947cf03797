// What the engine's own readers may ask of the framework beyond the public interface: how many
// bytes an open file still holds, and memory that is not cleared, so that a whole file is read
// once into a block of its size.
#pragma once

#include "fw/ts_fw.h"

#include <cstddef>
#include <cstdint>

// Bytes from the read position to the end of a file opened for reading in binary mode by the
// standard file system, when it is a regular file; SIZE_MAX when that is not known (another file
// system, text mode, a pipe).
size_t fw_file_bytes_left(ts_file* f);

// A block from the installed allocator, as TsMemAllocate gives, but not cleared; freed with
// TsMemFree. NULL when it cannot be had.
void* fw_mem_allocate_uncleared(size_t size, uint8_t type);
