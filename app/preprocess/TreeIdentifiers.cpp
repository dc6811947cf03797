// The texts the game reads from actor identifiers (see the header).
#include "app/preprocess/TreeIdentifiers.h"

#include "platform/Numbers.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Splits on runs of whitespace, so leading, trailing and repeated spaces give no empty words: "  a
// b " gives "a" and "b".
std::vector<std::string> Words(const char* text)
{
    std::vector<std::string> words;
    const char* p = text;
    while (*p != '\0') {
        while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        const char* start = p;
        while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (p > start)
            words.emplace_back(start, p);
    }
    return words;
}

// The whole word must be used: "1.5x" fails, and an empty word fails because end stays at the
// start.
bool ReadFloat(const std::string& word, float* out)
{
    char* end = nullptr;
    *out = platform::StrtofC(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

// Unsigned decimal: an optional '+', then digits; a value past UINT64_MAX is held there.
bool ReadUnsigned(const std::string& word, uint64_t* out)
{
    // Both "" and a lone "+" fail.
    size_t i = word.size() > 0 && word[0] == '+' ? 1 : 0;
    if (i == word.size())
        return false;
    uint64_t value = 0;
    for (; i < word.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(word[i])))
            return false;
        const uint64_t digit = uint64_t(word[i] - '0');
        // Once the value reaches UINT64_MAX it stays there: a twenty-nine-digit word reads as
        // UINT64_MAX.
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    *out = value;
    return true;
}

// Any decimal integer: an optional sign, then digits, of any length; the value is kept when it
// fits 63 bits, else held at the nearest end.
bool ReadInteger(const std::string& word, int64_t* out)
{
    size_t i = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (!word.empty() && (word[0] == '-' || word[0] == '+'))
        i = 1;
    if (i == word.size())
        return false;
    int64_t value = 0;
    bool held = false;
    for (; i < word.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(word[i])))
            return false;
        // Once the value before a digit passes (INT64_MAX - 9) / 10, later digits are only
        // checked, and the result is INT64_MAX, or -INT64_MAX with a minus sign.
        if (!held && value > (INT64_MAX - 9) / 10)
            held = true;
        if (!held)
            value = value * 10 + (word[i] - '0');
    }
    if (held)
        value = INT64_MAX;
    *out = negative ? -value : value;
    return true;
}

// Centre, radius, index and face count from words 1 to 6.
bool ReadCommon(const std::vector<std::string>& w, NodeIdentifier* out)
{
    // Callers have already checked that there are at least eight words.
    for (int k = 0; k < 3; ++k)
        if (!ReadFloat(w[1 + k], &out->centre[k]))
            return false;
    uint64_t index = 0, faces = 0;
    // An index above UINT32_MAX rejects the text, while a face count above 0xFFFF is held at
    // 0xFFFF.
    if (!ReadFloat(w[4], &out->radius) || !ReadUnsigned(w[5], &index) || index > UINT32_MAX ||
        !ReadUnsigned(w[6], &faces))
        return false;
    out->index = uint32_t(index);
    out->faceCount = uint16_t(faces > 0xFFFF ? 0xFFFF : faces);
    return true;
}

} // namespace

std::string FormatColumnRootIdentifier(int columnsX, int columnsZ, float buffer, uint32_t renamed)
{
    // The buffer is written with three decimals.
    return platform::FormatC("%s %d %d %.3f %u", kColumnRootTag, columnsX, columnsZ, double(buffer),
                             renamed);
}

std::string FormatInnerIdentifier(const char* tag, const NodeIdentifier& n)
{
    // Ten words, in the order ParseInnerIdentifier reads them. %f keeps six decimals, so floats
    // come back only to that precision.
    return platform::FormatC("%s %f %f %f %f %u %u %u %f %f", tag, double(n.centre[0]),
                             double(n.centre[1]), double(n.centre[2]), double(n.radius), n.index,
                             unsigned(n.faceCount), unsigned(uint32_t(n.kind)), double(n.split[0]),
                             double(n.split[1]));
}

std::string FormatLeafIdentifier(const NodeIdentifier& n)
{
    // Eight words; the last is kind, which FieldsOf leaves at 0 for a leaf.
    return platform::FormatC("%s %f %f %f %f %u %u %i", kLeafNodeTag, double(n.centre[0]),
                             double(n.centre[1]), double(n.centre[2]), double(n.radius), n.index,
                             unsigned(n.faceCount), int(n.kind));
}

bool ParseInnerIdentifier(const char* text, const char* tag, NodeIdentifier* out)
{
    if (text == nullptr || tag == nullptr)
        return false;
    const std::vector<std::string> w = Words(text);
    // The tag must equal the first word exactly, and words past the tenth are ignored.
    if (w.size() < 10 || w[0] != tag || !ReadCommon(w, out) || !ReadInteger(w[7], &out->kind) ||
        !ReadFloat(w[8], &out->split[0]) || !ReadFloat(w[9], &out->split[1]))
        return false;
    return true;
}

bool ParseLeafIdentifier(const char* text, NodeIdentifier* out)
{
    if (text == nullptr)
        return false;
    const std::vector<std::string> w = Words(text);
    if (w.size() < 8 || w[0] != kLeafNodeTag || !ReadCommon(w, out) ||
        !ReadInteger(w[7], &out->kind))
        return false;
    // Leaf texts carry no splits, so both are set to 0.
    out->split[0] = 0;
    out->split[1] = 0;
    return true;
}
