// The writer of prepared models (".TAD" files, PreparedModelFormat.h): the prepared form of each
// model, as the renderer reads it, so that a loader could take it without preparing again. No
// command writes one; the preprocessor's tools may.
#pragma once

#include "tessera.h"

#include <cstdint>
#include <string>
#include <vector>

enum class PreparedModelsResult {
    Written,
    NoModelName, // the file name holds no ".DAT": no file is written
    NotPrepared, // a model (named in the message) has no prepared form: no file is written
    WriteFailed, // the file could not be written; an old file of the name is left as it was
};

// The file a model file name gives: its last component upper-cased with its first ".DAT" turned
// into ".TAD", in the same folder; empty when the file name has no ".DAT".
std::string PreparedModelFileName(const std::string& modelFileName);

// The whole file for the models, in memory; false (out untouched) when a model is null or has no
// prepared form, with *failed (may be null) at its index.
bool EncodePreparedModels(ts_model* const* models, uint32_t count, std::vector<uint8_t>* out,
                          uint32_t* failed);

// Writes the models' prepared forms to PreparedModelFileName(modelFileName), atomically. The text
// for the user, when something failed, goes to *message (may be null); a write the system refused
// gives its reason on a line below (FileErrors.h).
PreparedModelsResult SavePreparedModels(const std::string& modelFileName, ts_model* const* models,
                                        uint32_t count, std::string* message);
