// Fixture of the pixelmap tests: the engine core begun around each test with a diagnostic handler
// that records reports instead of ending the process, and helpers that read pixelmaps back.
#pragma once

#include "tessera.h"

#include "support/RecordingDiag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using PmDiag = RecordingDiag;

class PixelmapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingDiag::Install();
        ASSERT_EQ(TsCoreBegin(), (uint32_t)TS_RESULT_OK);
    }
    void TearDown() override { TsCoreEnd(); }

    static const std::vector<std::string>& Failures() { return PmDiag::failures; }

    // True when one failure was reported and it is an assertion with this text (reports are cut
    // at 127 characters, so a long text is matched as far as the report holds it).
    static bool AssertedOnce(const std::string& text)
    {
        if (PmDiag::failures.size() != 1)
            return false;
        const std::string& report = PmDiag::failures[0];
        size_t at = report.find(": \"");
        if (report.rfind("ASSERTION FAILED ", 0) != 0 || at == std::string::npos)
            return false;
        std::string quoted = report.substr(at + 3);
        std::string whole = text + "\"\n";
        return quoted == whole || (report.size() >= 120 && whole.rfind(quoted, 0) == 0);
    }
};

// Bytes per pixel of a type, as the tests see it.
inline uint32_t BytesPerPixel(uint8_t type)
{
    return pmTypeInfo[type].bits / 8;
}

// The set pixels of a pixelmap (pixels not equal to background) as "x,y" strings.
inline std::vector<std::pair<int, int>> SetPixels(ts_pixelmap* pm, uint32_t background)
{
    std::vector<std::pair<int, int>> out;
    for (int y = -pm->origin_y; y < pm->height - pm->origin_y; y++)
        for (int x = -pm->origin_x; x < pm->width - pm->origin_x; x++)
            if (TsPixelmapPixelGet(pm, x, y) != background)
                out.push_back({x, y});
    return out;
}
