// Diagnostics: the report functions, the standard diagnostic handler, the last-error slot and the
// log.
//
// Every report is formatted into one static 128-byte buffer and handed to the installed handler
// as one text; formatting is bounded, so a report never exceeds 127 characters. A handler entry
// that is NULL ends the process through abort: a failure is never dropped silently. With no
// handler installed at all (before the framework begins, after it ends) reports go to the
// standard handler.
//
// The standard handler's failure ends the engine core before it prints, and ending the core may
// itself report (and so reuse the shared buffer, or fail again): the handler therefore copies its
// message first, and a failure raised while it is ending the core is printed and returns, so the
// first failure is still printed and still ends the process.
#include "fw_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define DIAG_BUFFER_SIZE 128
#define STD_FAILURE_EXIT_STATUS 10

static char diag_buffer[DIAG_BUFFER_SIZE];

static const ts_diaghandler* diag_handler(void)
{
    return fw.diag ? fw.diag : &fw_std_diaghandler;
}

// Formats behind the text already in the buffer.
static void diag_append(const char* format, va_list args)
{
    size_t used = std::strlen(diag_buffer);
    if (used + 1 < DIAG_BUFFER_SIZE)
        fw_vsnprintf(diag_buffer + used, DIAG_BUFFER_SIZE - used, format, args);
}

static void diag_prefix(const char* text)
{
    std::snprintf(diag_buffer, DIAG_BUFFER_SIZE, "%s", text);
}

static void diag_send_failure(void)
{
    const ts_diaghandler* h = diag_handler();
    if (h->failure == NULL)
        TsAbort();
    h->failure(diag_buffer);
}

static void diag_send_warning(void)
{
    const ts_diaghandler* h = diag_handler();
    if (h->warning == NULL)
        TsAbort();
    h->warning(diag_buffer);
}

// [SECTION] Reports

void TsFailure(const char* format, ...)
{
    diag_prefix("Failure: ");
    va_list args;
    va_start(args, format);
    diag_append(format, args);
    va_end(args);
    diag_send_failure();
}

void TsWarning(const char* format, ...)
{
    diag_prefix("Warning: ");
    va_list args;
    va_start(args, format);
    diag_append(format, args);
    va_end(args);
    diag_send_warning();
}

void TsFatal(const char* source, int line, const char* format, ...)
{
    std::snprintf(diag_buffer, DIAG_BUFFER_SIZE, "FATAL %s:%d\n", source, line);
    va_list args;
    va_start(args, format);
    diag_append(format, args);
    va_end(args);
    diag_send_failure();
}

static void diag_assertion(const char* condition, const char* source, int line)
{
    if (diag_handler()->failure == NULL)
        TsAbort();
    std::snprintf(diag_buffer, DIAG_BUFFER_SIZE, "ASSERTION FAILED %s:%d: \"%s\"\n", source, line,
                  condition);
    diag_send_failure();
}

void _TsAssert(const char* condition, const char* source, int line)
{
    diag_assertion(condition, source, line);
}

void _TsUAssert(const char* condition, const char* source, int line)
{
    diag_assertion(condition, source, line);
}

// [SECTION] Standard handler

static void std_warning(const char* message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
}

static void std_failure(const char* message)
{
    static bool ending = false;
    char copy[DIAG_BUFFER_SIZE];
    std::snprintf(copy, sizeof copy, "%s", message);
    if (ending) {
        std_warning(copy);
        return;
    }
    ending = true;
    TsCoreEnd();
    std_warning(copy);
    std::exit(STD_FAILURE_EXIT_STATUS);
}

const ts_diaghandler fw_std_diaghandler = {"Stdio DiagHandler", std_warning, std_failure};

// [SECTION] Last error

void TsLastErrorSet(uint32_t type, void* value)
{
    fw.last_error_type = type;
    fw.last_error_value = value;
}

uint32_t TsLastErrorGet(void** value)
{
    if (value != NULL)
        *value = fw.last_error_value;
    return fw.last_error_type;
}

// [SECTION] Log

int TsLogPrintf(const char* format, ...)
{
    char* text = TsScratchString();
    size_t size = TsScratchStringSize();
    va_list args;
    va_start(args, format);
    int n = TsVSprintfN(text, size, format, args);
    va_end(args);
    std::fwrite(text, 1, (size_t)n, stderr);
    return n;
}
