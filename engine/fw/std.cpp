// Standard library layer: the engine's names for the C library's memory, string, character,
// conversion, formatting, sorting, process and floating-point services, and the byte-order
// conversions of the big-endian data files.
//
// Numbers are formatted and parsed in the C locale: the application may set the user's locale for
// its own display, but the engine's text files always use "." as the decimal point. The C locale
// object is made once and switched to per call (uselocale is per thread and cheap).
#include "fw_state.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

// [SECTION] C locale

static locale_t c_locale(void)
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

// Switches this thread to the C locale; returns what to switch back to.
static locale_t enter_c_locale(void)
{
    locale_t loc = c_locale();
    return loc ? uselocale(loc) : (locale_t)0;
}

static void leave_c_locale(locale_t previous)
{
    if (previous)
        uselocale(previous);
}

int fw_vsnprintf(char* buffer, size_t size, const char* format, va_list args)
{
    locale_t previous = enter_c_locale();
    int n = std::vsnprintf(buffer, size, format, args);
    leave_c_locale(previous);
    return n;
}

// [SECTION] Memory and strings

int TsMemCmp(const void* a, const void* b, size_t n)
{
    return std::memcmp(a, b, n);
}

void* TsMemCpy(void* dst, const void* src, size_t n)
{
    return std::memcpy(dst, src, n);
}

void* TsMemSet(void* dst, int c, size_t n)
{
    return std::memset(dst, c, n);
}

char* TsStrCat(char* dst, const char* src)
{
    return std::strcat(dst, src);
}

int TsStrCmp(const char* a, const char* b)
{
    return std::strcmp(a, b);
}

char* TsStrCpy(char* dst, const char* src)
{
    return std::strcpy(dst, src);
}

size_t TsStrLen(const char* s)
{
    return std::strlen(s);
}

int TsStrNCmp(const char* a, const char* b, size_t n)
{
    return std::strncmp(a, b, n);
}

char* TsStrNCpy(char* dst, const char* src, size_t n)
{
    return std::strncpy(dst, src, n);
}

char* TsStrRChr(const char* s, int c)
{
    return const_cast<char*>(std::strrchr(s, c));
}

static int fold_lower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

int TsStrICmp(const char* a, const char* b)
{
    for (;; a++, b++) {
        int ca = fold_lower((unsigned char)*a), cb = fold_lower((unsigned char)*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int TsStrNICmp(const char* a, const char* b, size_t n)
{
    for (; n > 0; n--, a++, b++) {
        int ca = fold_lower((unsigned char)*a), cb = fold_lower((unsigned char)*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
    return 0;
}

// [SECTION] Process

void TsAbort(void)
{
    std::abort();
}

char* TsGetEnv(const char* name)
{
    return std::getenv(name);
}

// [SECTION] Conversions

double TsStrToD(const char* text, char** end)
{
    locale_t loc = c_locale();
    return loc ? strtod_l(text, end, loc) : std::strtod(text, end);
}

float TsStrToF(const char* text, char** end)
{
    return (float)TsStrToD(text, end);
}

long TsStrToL(const char* text, char** end, int base)
{
    return std::strtol(text, end, base);
}

unsigned long TsStrToUL(const char* text, char** end, int base)
{
    return std::strtoul(text, end, base);
}

// [SECTION] Character classes

// The C functions take an unsigned char value or EOF; a plain char with its top bit set arrives
// here negative and is taken as the byte it is.
static int as_char_value(int c)
{
    return c == EOF ? EOF : (unsigned char)c;
}

int TsIsAlpha(int c)
{
    c = as_char_value(c);
    return c != EOF && c_locale() ? isalpha_l(c, c_locale()) : 0;
}

int TsIsDigit(int c)
{
    c = as_char_value(c);
    return c != EOF && c_locale() ? isdigit_l(c, c_locale()) : 0;
}

int TsIsSpace(int c)
{
    c = as_char_value(c);
    return c != EOF && c_locale() ? isspace_l(c, c_locale()) : 0;
}

int TsIsPrint(int c)
{
    c = as_char_value(c);
    return c != EOF && c_locale() ? isprint_l(c, c_locale()) : 0;
}

// [SECTION] Formatting and scanning

int TsVSprintf(char* buffer, const char* format, va_list args)
{
    locale_t previous = enter_c_locale();
    int n = std::vsprintf(buffer, format, args);
    leave_c_locale(previous);
    return n;
}

int TsSprintf(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = TsVSprintf(buffer, format, args);
    va_end(args);
    return n;
}

int TsVSprintfN(char* buffer, size_t size, const char* format, va_list args)
{
    if (buffer == NULL || size == 0)
        return 0;
    int n = fw_vsnprintf(buffer, size, format, args);
    if (n < 0) {
        buffer[0] = 0;
        return 0;
    }
    return (int)std::min((size_t)n, size - 1);
}

int TsSprintfN(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = TsVSprintfN(buffer, size, format, args);
    va_end(args);
    return n;
}

int TsVSScanf(const char* text, const char* format, va_list args)
{
    locale_t previous = enter_c_locale();
    int n = std::vsscanf(text, format, args);
    leave_c_locale(previous);
    return n;
}

int TsSScanf(const char* text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = TsVSScanf(text, format, args);
    va_end(args);
    return n;
}

// [SECTION] Sorting and floating point

void TsQsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*))
{
    if (count > 1)
        std::qsort(base, count, size, compare);
}

float TsFloatFloor(float f)
{
    return std::floor(f);
}

float TsFloatCeil(float f)
{
    return std::ceil(f);
}

float TsFloatSqrt(float f)
{
    return std::sqrt(f);
}

float TsFloatPow(float a, float b)
{
    return std::pow(a, b);
}

float TsFloatAtan2(float y, float x)
{
    return std::atan2(y, x);
}

// [SECTION] Byte order
// Files are big-endian; only a little-endian host has anything to reverse.

static constexpr bool kHostIsBigEndian = std::endian::native == std::endian::big;

uint32_t TsSwap32(uint32_t value)
{
    if (kHostIsBigEndian)
        return value;
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

uint16_t TsSwap16(uint16_t value)
{
    if (kHostIsBigEndian)
        return value;
    return (uint16_t)((value >> 8) | (value << 8));
}

float TsSwapFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = TsSwap32(bits);
    std::memcpy(&value, &bits, sizeof bits);
    return value;
}

void* TsSwapBlock(void* block, size_t count, size_t size)
{
    FW_UCHECK(block != NULL, block);
    FW_UCHECK(count != 0, block);
    FW_UCHECK(size != 0, block);
    if (kHostIsBigEndian || size == 1)
        return block;
    unsigned char* p = (unsigned char*)block;
    for (size_t i = 0; i < count; i++, p += size)
        std::reverse(p, p + size);
    return block;
}

// [SECTION] Export-table entries

void _PRO(void) {}
void _EPI(void) {}
