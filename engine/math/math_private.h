// Private helpers of the maths subsystem: argument checks and small vector helpers.
#pragma once

#include "fw/ts_fw.h"
#include "math/ts_math.h"

#include <cmath>

#ifndef TS_ASIZE
#define TS_ASIZE(a) (sizeof(a) / sizeof((a)[0]))
#endif

// Argument checks. The report reads "<text> : <condition>"; when the assertion handler returns,
// the function returns (with r) before touching anything.
#define MATH_CHECK(text, e)                                      \
    do {                                                         \
        if (!(e)) {                                              \
            _TsUAssert(text " : " #e, TS_SOURCE_NAME, __LINE__); \
            return;                                              \
        }                                                        \
    } while (0)

#define MATH_CHECK_R(text, e, r)                                 \
    do {                                                         \
        if (!(e)) {                                              \
            _TsUAssert(text " : " #e, TS_SOURCE_NAME, __LINE__); \
            return r;                                            \
        }                                                        \
    } while (0)

// A check whose report shows `shown` in place of the condition's source text.
#define MATH_CHECK_AS(text, shown, e)                            \
    do {                                                         \
        if (!(e)) {                                              \
            _TsUAssert(text " : " shown, TS_SOURCE_NAME, __LINE__);\
            return;                                              \
        }                                                        \
    } while (0)

// A check whose report is the bare condition.
#define MATH_CHECK_BARE_R(e, r)                                  \
    do {                                                         \
        if (!(e)) {                                              \
            _TsUAssert(#e, TS_SOURCE_NAME, __LINE__);            \
            return r;                                            \
        }                                                        \
    } while (0)

// Thresholds shared by several operations.
constexpr ts_scalar kMathEpsilon23 = 1.1920929e-07f; // 2^-23
constexpr ts_scalar kMathEpsilon22 = 2.3841858e-07f; // 2^-22
constexpr ts_scalar kMathEpsilon19 = 1.9073486e-06f; // 2^-19
constexpr ts_scalar kMathRelativeSingular = 1e-15f;

// Normalises v into out; a length at or below 2^-22 gives (1, 0, 0).
static inline void math_normalise_or_x(ts_scalar out[3], const ts_scalar v[3])
{
    ts_scalar len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len <= kMathEpsilon22) {
        out[0] = 1.0f;
        out[1] = 0.0f;
        out[2] = 0.0f;
        return;
    }
    ts_scalar r = 1.0f / len;
    out[0] = v[0] * r;
    out[1] = v[1] * r;
    out[2] = v[2] * r;
}

static inline void math_cross(ts_scalar out[3], const ts_scalar a[3], const ts_scalar b[3])
{
    ts_scalar x = a[1] * b[2] - a[2] * b[1];
    ts_scalar y = a[2] * b[0] - a[0] * b[2];
    ts_scalar z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
