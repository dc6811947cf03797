// Number text for files, always in the C locale.
//
// The user's locale may write "1,5" for one and a half; file formats never do. Every function
// here behaves as its C namesake would under the "C" locale, whatever the process or thread
// locale is, so file code never depends on setlocale(). The C locale is applied per call and per
// thread (uselocale), so other threads and the caller's own locale are left alone.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// snprintf/vsnprintf in the C locale: same arguments, same result (the length the full text
// needs, or a negative value on an encoding error); the text is cut to fit size - 1 characters.
int SnprintfC(char* buf, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int VsnprintfC(char* buf, size_t size, const char* fmt, va_list args)
    __attribute__((format(printf, 3, 0)));

// The whole formatted text as a string; an encoding error gives an empty string.
std::string FormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// strtod/strtof/strtol/strtoul in the C locale: "2.5" is two and a half, "2,5" stops at the comma.
double StrtodC(const char* s, char** end);
float StrtofC(const char* s, char** end);
long StrtolC(const char* s, char** end, int base);
unsigned long StrtoulC(const char* s, char** end, int base);

// A whole text as one finite float in the C locale, as an edit box's number is read: blanks
// (space, tab, line ends, vertical tab, form feed) may stand around the number, nothing else may
// stand beside it. False, with *value left as it was, for an empty or blank text, one that is not
// a number ("2,5", "1.5x", "1 2") and one that is not finite ("nan", "inf", "1e400").
bool ReadFloatC(std::string_view text, float* value);

// sscanf in the C locale: the number of fields assigned, or EOF.
int SscanfC(const char* s, const char* fmt, ...) __attribute__((format(scanf, 2, 3)));

} // namespace platform
