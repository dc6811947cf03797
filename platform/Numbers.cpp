// The C locale is made once and kept for the life of the process; each call switches the calling
// thread to it and back, which touches no other thread.
#include "platform/Numbers.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctype.h>
#include <locale.h>

namespace platform {

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// Puts the calling thread in the C locale for the life of the guard.
class CLocaleScope
{
public:
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

} // namespace

int VsnprintfC(char* buf, size_t size, const char* fmt, va_list args)
{
    CLocaleScope scope;
    return vsnprintf(buf, size, fmt, args);
}

int SnprintfC(char* buf, size_t size, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int n = VsnprintfC(buf, size, fmt, args);
    va_end(args);
    return n;
}

std::string FormatC(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int n = VsnprintfC(nullptr, 0, fmt, args);
    va_end(args);
    std::string text;
    if (n > 0) {
        text.resize(size_t(n));
        VsnprintfC(text.data(), text.size() + 1, fmt, again);
    }
    va_end(again);
    return text;
}

double StrtodC(const char* s, char** end)
{
    return strtod_l(s, end, CLocale());
}

float StrtofC(const char* s, char** end)
{
    return strtof_l(s, end, CLocale());
}

long StrtolC(const char* s, char** end, int base)
{
    return strtol_l(s, end, base, CLocale());
}

unsigned long StrtoulC(const char* s, char** end, int base)
{
    return strtoul_l(s, end, base, CLocale());
}

bool ReadFloatC(std::string_view text, float* value)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isspace_l(static_cast<unsigned char>(text[begin]), CLocale()))
        ++begin;
    while (end > begin && isspace_l(static_cast<unsigned char>(text[end - 1]), CLocale()))
        --end;
    if (begin == end)
        return false;
    // strtof needs a terminated text; a NUL inside the word stops it short, which refuses it.
    const std::string word(text.substr(begin, end - begin));
    char* stop = nullptr;
    const float read = StrtofC(word.c_str(), &stop);
    if (stop != word.c_str() + word.size() || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

int SscanfC(const char* s, const char* fmt, ...)
{
    CLocaleScope scope;
    va_list args;
    va_start(args, fmt);
    const int n = vsscanf(s, fmt, args);
    va_end(args);
    return n;
}

} // namespace platform
