/*
 * Holds one process-wide colour depth in bits, 16 until it is set; the setter stores any value it
 * is given.
 */
#include "app/document/ScreenDepth.h"

namespace {

constexpr int kDefaultScreenDepth = 16;
int g_screenColourDepth = kDefaultScreenDepth;

} // namespace

int GetScreenColourDepth()
{
    return g_screenColourDepth;
}

void SetScreenColourDepth(int bits)
{
    g_screenColourDepth = bits;
}
