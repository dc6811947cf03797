// The token module's records and the helpers the token-value, lexer, object and configuration
// modules share. Private to engine/fw and its tests.
#pragma once

#include "fw_state.h"

// One token: a TOKEN block under the framework's anchor, linked into fw.tokens (newest first).
struct ts_token_entry
{
    ts_node node;
    char* identifier;     // owned (a STRING block under the record)
    ts_token type;        // type of the values the token carries
    ts_token token;       // its number
    uint32_t base_length; // length of the identifier without its type suffix
};

// Fills fw.tokens with the predefined tokens and sets the next free number (the framework's
// begin calls it once the resource classes exist). TS_RESULT_NO_MEMORY when a record could not be
// allocated.
uint32_t fw_token_begin(void);

// The record of a token, or NULL.
ts_token_entry* fw_token_entry(ts_token token);

// Whether values of the type are pointers (strings, vectors, matrices, objects, handles, lists).
bool fw_token_type_is_pointer(ts_token type);
// The number of 32-bit words a vector or matrix type points to; 0 for other types.
uint32_t fw_token_type_words(ts_token type);
