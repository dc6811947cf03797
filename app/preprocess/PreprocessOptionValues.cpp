// What the preprocess option dialogs edit (see the header).
#include "app/preprocess/PreprocessOptionValues.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

// The order matches the dialog's list entries: entry i stands for kMapRotationDegrees[i].
const uint16_t kMapRotationDegrees[kMapRotationChoices] = {0, 90, 180, 270};

std::string IntegerRangeText(unsigned low, unsigned high)
{
    return platform::FormatC("Please enter an integer between %u and %u.", low, high);
}

bool ReadDialogUnsigned(const std::string& text, unsigned low, unsigned high, unsigned* value)
{
    // Blanks on both sides are trimmed first. Text that is empty or all blanks is refused.
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (begin == end)
        return false;
    // Digits only: no sign, so "-1" is not read as a large number.
    for (size_t i = begin; i < end; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    const std::string word = text.substr(begin, end - begin);
    errno = 0;
    char* stop = nullptr;
    // errno is cleared beforehand so that an over-long run of digits shows up as ERANGE. The stop
    // check confirms every character was used. Worked example: " 12 " within [1, 64] gives 12,
    // while "65" is refused.
    const unsigned long v = platform::StrtoulC(word.c_str(), &stop, 10);
    if (errno != 0 || stop != word.c_str() + word.size() || v < low || v > high)
        return false;
    *value = unsigned(v);
    return true;
}

// [SECTION] Columns options

ColumnsOptionValues ColumnsOptionsOf(const PreprocessSettings& s)
{
    return {s.columnsX, s.columnsZ, s.bufferSpace};
}

std::string CheckColumnsOptions(const ColumnsOptionValues& v)
{
    // Both counts are checked, and the first one out of range returns the refusal text.
    for (unsigned n : {v.columnsX, v.columnsZ})
        if (n < kMinPreprocessColumns || n > kMaxPreprocessColumns)
            return IntegerRangeText(kMinPreprocessColumns, kMaxPreprocessColumns);
    return std::string();
}

void StoreColumnsOptions(const ColumnsOptionValues& v, PreprocessSettings* s)
{
    // The narrowing casts hold because the check keeps both counts at or below 64.
    s->columnsX = uint8_t(v.columnsX);
    s->columnsZ = uint8_t(v.columnsZ);
    s->bufferSpace = v.buffer;
}

// [SECTION] Quadtree options

QuadtreeOptionValues QuadtreeOptionsOf(const PreprocessSettings& s)
{
    return {s.maxFaces, s.maxDepth, s.chopTolerance};
}

std::string CheckQuadtreeOptions(const QuadtreeOptionValues& v)
{
    // Depth is checked before the face count, so only the first failing range is reported.
    if (v.maxDepth < kMinQuadtreeDepth || v.maxDepth > kMaxQuadtreeDepth)
        return IntegerRangeText(kMinQuadtreeDepth, kMaxQuadtreeDepth);
    if (v.maxFaces < kMinQuadtreeFaces || v.maxFaces > kMaxQuadtreeFaces)
        return IntegerRangeText(kMinQuadtreeFaces, kMaxQuadtreeFaces);
    return std::string();
}

void StoreQuadtreeOptions(const QuadtreeOptionValues& v, PreprocessSettings* s)
{
    s->maxFaces = v.maxFaces;
    s->maxDepth = uint8_t(v.maxDepth);
    s->chopTolerance = v.tolerance;
}

// [SECTION] Kerb options

KerbOptionValues KerbOptionsOf(const PreprocessSettings& s)
{
    return {s.kerbMaxAspect, s.kerbMaxHeight, s.kerbMaterial};
}

void StoreKerbOptions(const KerbOptionValues& v, PreprocessSettings* s)
{
    s->kerbMaxAspect = v.aspectLimit;
    s->kerbMaxHeight = v.heightLimit;
    s->kerbMaterial = v.material;
}

// [SECTION] Map options

int MapRotationIndex(uint16_t rotation)
{
    // A linear search over the four entries. A rotation that is not listed, such as 45, gives
    // entry 0.
    for (int i = 0; i < kMapRotationChoices; ++i)
        if (kMapRotationDegrees[i] == rotation)
            return i;
    return 0;
}

uint16_t MapRotationOfIndex(int index)
{
    return index >= 0 && index < kMapRotationChoices ? kMapRotationDegrees[index] : 0;
}

MapOptionValues MapOptionsOf(const PreprocessSettings& s)
{
    // Worked example: a map buffer of 1.5 shows in the dialog as 150 percent.
    return {s.mapIgnores, MapRotationIndex(s.mapRotation), s.mapBuffer * 100.0f};
}

void StoreMapOptions(const MapOptionValues& v, PreprocessSettings* s)
{
    // Names past the list's maximum are dropped, not refused.
    const size_t count = std::min(v.ignores.size(), kMaxPreprocessListEntries);
    s->mapIgnores.assign(v.ignores.begin(), v.ignores.begin() + ptrdiff_t(count));
    s->mapRotation = MapRotationOfIndex(v.rotationIndex);
    s->mapBuffer = v.zoomPercent / 100.0f;
}

// [SECTION] Name lists

bool AddListName(std::vector<std::string>* names, const std::string& name)
{
    if (names->size() >= kMaxPreprocessListEntries)
        return false;
    names->push_back(name);
    return true;
}

int RemoveListName(std::vector<std::string>* names, int selected)
{
    if (names->empty())
        return -1;
    // Worked example: with three names and selected = -1, the last entry (index 2) is removed and
    // 2 is returned.
    const int index =
        selected >= 0 && size_t(selected) < names->size() ? selected : int(names->size()) - 1;
    names->erase(names->begin() + index);
    return index;
}
