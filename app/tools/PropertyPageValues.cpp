// PropertyPageValues: C-locale number texts of the property pages' boxes.
#include "app/tools/PropertyPageValues.h"

#include "platform/Numbers.h"

#include <cmath>

namespace {

constexpr double kUnitsPerTurn = 65536.0;
constexpr double kDegreesPerTurn = 360.0;

// Reads "%f" from the first 31 characters of text; false when no number starts it.
bool ScanNumber(const std::string& text, float* out)
{
    const std::string head = text.substr(0, kPropertyItemTextLength);
    if (head.empty())
        return false;
    float value = 0;
    if (platform::SscanfC(head.c_str(), "%f", &value) != 1)
        return false;
    *out = value;
    return true;
}

// "%f", or "%g" when "%f" would not fit the display.
std::string NumberText(double value)
{
    std::string text = platform::FormatC("%f", value);
    if (text.size() > kPropertyItemTextLength)
        text = platform::FormatC("%g", value);
    return text;
}

// Strict at both ends; a value that is not a number is never between.
bool StrictlyBetween(float value, float min, float max)
{
    return min < value && value < max;
}

} // namespace

std::string StringItemText(const char* text)
{
    return text != nullptr ? std::string(text) : std::string(kNullItemText);
}

std::string FloatItemText(float value)
{
    return NumberText(double(value));
}

std::string AngleItemText(ts_angle angle)
{
    // Exact in a double: 360 / 65536 is 0.0054931640625.
    return NumberText(double(angle) * kDegreesPerTurn / kUnitsPerTurn);
}

bool ReadFloatItem(const std::string& text, float min, float max, float* value)
{
    float read = 0;
    if (!ScanNumber(text, &read) || !StrictlyBetween(read, min, max))
        return false;
    *value = read;
    return true;
}

bool ReadAngleItem(const std::string& text, float min, float max, ts_angle* angle)
{
    float degrees = 0;
    if (!ScanNumber(text, &degrees) || !StrictlyBetween(degrees, min, max))
        return false;
    // Times 65536 first, then over 360: a degree text that names a whole unit exactly gives that
    // unit. fmod keeps the low 16 bits of any magnitude the bounds let through.
    const double units = std::trunc(double(degrees) * kUnitsPerTurn / kDegreesPerTurn);
    const long long low = static_cast<long long>(std::fmod(units, kUnitsPerTurn));
    *angle = ts_angle(static_cast<uint64_t>(low) & 0xFFFFu);
    return true;
}

bool IsFlagItemChecked(uint32_t mask, uint32_t flags)
{
    return (flags & mask) != 0;
}

uint8_t FlagItemValue(uint8_t mask, uint8_t flags, bool checked)
{
    return uint8_t(FlagItemValue32(mask, flags, checked));
}

uint32_t FlagItemValue32(uint32_t mask, uint32_t flags, bool checked)
{
    return checked ? (flags | mask) : (flags & ~mask);
}
