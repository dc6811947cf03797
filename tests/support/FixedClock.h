// The clock of the data files' header date in tests: saved files show one date whenever they
// are written, so what a test saves can be compared byte for byte with what it saved before.
#pragma once

#include "tools/make-samples/SampleClock.h"

#include <ctime>

// The date the samples' data files carry, so a sample saved again matches its files.
inline std::time_t FixedClock()
{
    return SampleClock();
}
