// Fixture of the token, token-value, lexer and object tests: the framework state of FwTest with the
// predefined tokens in place, and helpers to build token-value lists.
#pragma once

#include "fw/token_private.h"
#include "fw_fixture.h"

#include <initializer_list>
#include <vector>

class TokenTest : public FwTest
{
protected:
    void SetUp() override
    {
        FwTest::SetUp();
        TsFilesystemSet(NULL);
        ASSERT_EQ(fw_token_begin(), (uint32_t)TS_RESULT_OK);
    }
};

inline ts_value TvWord(uint32_t word)
{
    ts_value v;
    v.u = 0;
    v.u32 = word;
    return v;
}

inline ts_value TvPointer(const void* p)
{
    ts_value v;
    v.u = 0;
    v.p = const_cast<void*>(p);
    return v;
}

inline ts_value TvFloat(float f)
{
    ts_value v;
    v.u = 0;
    v.f = f;
    return v;
}

inline ts_token_value Pair(ts_token t, ts_value v)
{
    ts_token_value tv;
    tv.t = t;
    tv.v = v;
    return tv;
}

// A terminated list of pairs.
inline std::vector<ts_token_value> TvList(std::initializer_list<ts_token_value> pairs)
{
    std::vector<ts_token_value> list(pairs);
    list.push_back(Pair(0, TvWord(0)));
    return list;
}
