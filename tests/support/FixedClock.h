// The clock of the data files' header date in tests: saved files show one date whenever they
// are written, so what a test saves can be compared byte for byte with what it saved before.
#pragma once

#include <ctime>

// Noon of 6 December 2026, local time: the date every test header shows, and the one the
// samples' data files carry (the sample maker's clock), so a sample saved again matches its files.
inline std::time_t FixedClock()
{
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 6;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return std::mktime(&local);
}
