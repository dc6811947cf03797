// The date every sample data file carries in its header.
#pragma once

#include <ctime>

// Noon of 6 December 2026, local time, so that the header reads the same in every time zone.
inline std::time_t SampleClock()
{
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 6;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return std::mktime(&local);
}
