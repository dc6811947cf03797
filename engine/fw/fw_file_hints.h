// What the engine's own readers may ask of the framework beyond the public interface: how many
// bytes an open file still holds, memory that is not cleared, so that a whole file is read once
// into a block of its size, and the bytes of a binary data file as they come, so that records are
// decoded straight into their place.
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

// A resource block as TsResAllocate gives, but its contents not cleared (the bytes that round its
// size up are); freed with TsResFree. NULL when it cannot be had.
void* fw_res_allocate_uncleared(void* parent, size_t size, uint8_t res_class);

// [SECTION] Binary data files

// True when df reads the binary form.
bool df_reads_binary(ts_datafile* df);
// Called on runs of records as they lie in a binary data file: count records of the size asked,
// one after the other from wire.
typedef void (*df_records_take_fn)(const uint8_t* wire, size_t count, void* arg);
// Reads n records of wire_size bytes (at most 4096) from a data file that reads the binary form,
// handing them to take in runs, in order; the number read, 0 when the data file failed, when some
// runs may have been taken. A file cut short is reported with cut (a format given n), or as
// DfStructReadArray reports it when cut is NULL.
size_t df_binary_records_read(ts_datafile* df, size_t wire_size, size_t n, df_records_take_fn take,
                              void* arg, const char* cut);
// The next n bytes (at most 4096) of a data file that reads the binary form, not taken: NULL when
// the file ends before them or the data file failed.
const uint8_t* df_binary_peek(ts_datafile* df, size_t n);
// Takes the next n bytes of a data file that reads the binary form into dst; false (the data file
// failed as a structure cut short) when the file ends before them.
bool df_binary_bytes_read(ts_datafile* df, void* dst, size_t n);
