// The track preprocessor's settings (see the header).
#include "app/preprocess/PreprocessSettings.h"

#include "app/glue/Registry.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// [SECTION] Value names
constexpr const char* kMethod = "pp_method";
constexpr const char* kFlags = "pp_flags";
constexpr const char* kTrackFile = "pp_track_file";
constexpr const char* kExtraCount = "pp_nextras";
// Each "%i" name takes an entry's index from zero, so a list of three extra files is stored as
// "pp_nextras" = 3 with "pp_extra0", "pp_extra1" and "pp_extra2".
constexpr const char* kExtraName = "pp_extra%i";
constexpr const char* kRegDir = "pp_reg_dir";
constexpr const char* kGameTrackDir = "pp_game_track_dir";
constexpr const char* kOutputFile = "pp_out";
constexpr const char* kDefaultMaterial = "pp_default_material";
constexpr const char* kColumnsX = "pp_colXCols";
constexpr const char* kColumnsZ = "pp_colZCols";
constexpr const char* kBufferSpace = "pp_colBufferSpace";
constexpr const char* kMaxDepth = "pp_quadMDepth";
constexpr const char* kMaxFaces = "pp_quadMFaces";
// The stored name keeps this spelling; a different string here would make every saved chop
// tolerance read as missing and fall back to the record's default.
constexpr const char* kChopTolerance = "pp_quadTollerance";
constexpr const char* kKerbMaxAspect = "pp_kerbMaxAspect";
constexpr const char* kKerbMaxHeight = "pp_kerbMaxHeight";
constexpr const char* kKerbMaterial = "pp_kerbMaterial";
constexpr const char* kSmashCount = "pp_nsmashmats";
constexpr const char* kSmashName = "pp_smashmat%i";
constexpr const char* kMapIgnoreCount = "pp_nmapIgnores";
constexpr const char* kMapIgnoreName = "pp_mapIgnore%i";
constexpr const char* kMapRotation = "pp_mapRotation";
constexpr const char* kMapBuffer = "pp_mapBuffer";

// Paths on this system may be longer than the 255 characters a path had where the values were
// first kept; they read whole up to this length.
constexpr uint32_t kStringBufferSize = 4096;

// [SECTION] Reading

std::string ReadString(const char* name)
{
    // The buffer is zero-filled, so whatever the read leaves untouched ends the text when
    // std::string stops at the first zero byte.
    std::vector<char> buffer(kStringBufferSize, '\0');
    // A read that fails gives the empty string, which the record takes as a setting that is not
    // set.
    if (!ReadRegistryString(name, buffer.data(), kStringBufferSize))
        return std::string();
    return std::string(buffer.data());
}

template <size_t N> bool ReadBytes(const char* name, uint8_t (&bytes)[N])
{
    // The read asks for exactly N bytes, the field's width; a nonzero result is success.
    return ReadRegistryBinary(name, bytes, N) != 0;
}

// Each of these readers leaves *value untouched when the read fails, which is how a missing value
// keeps the field's default.
void ReadU8(const char* name, uint8_t* value)
{
    uint8_t bytes[1];
    if (ReadBytes(name, bytes))
        *value = bytes[0];
}

void ReadU16(const char* name, uint16_t* value)
{
    uint8_t bytes[2];
    // Low byte first: stored bytes {0x34, 0x12} give 0x1234.
    if (ReadBytes(name, bytes))
        *value = uint16_t(bytes[0] | bytes[1] << 8);
}

bool ReadU32Bytes(const char* name, uint32_t* value)
{
    uint8_t bytes[4];
    if (!ReadBytes(name, bytes))
        return false;
    *value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
             uint32_t(bytes[3]) << 24;
    return true;
}

void ReadU32(const char* name, uint32_t* value)
{
    ReadU32Bytes(name, value);
}

// The four bytes are reassembled low byte first into a bit pattern and reinterpreted with
// bit_cast, so the float comes back bit for bit as Float wrote it.
void ReadFloat(const char* name, float* value)
{
    uint32_t bits = 0;
    if (ReadU32Bytes(name, &bits))
        *value = std::bit_cast<float>(bits);
}

std::string EntryName(const char* format, size_t i)
{
    // The index is passed as int to match "%i"; counts are stored in one byte, so indices stay
    // below 255 and the conversion is exact.
    return platform::FormatC(format, int(i));
}

void ReadList(const char* countName, const char* entryFormat, std::vector<std::string>* list)
{
    uint8_t count = 0;
    // Cleared before the count is read, so a missing count leaves the list empty rather than
    // holding names from an earlier load.
    list->clear();
    uint8_t bytes[1];
    if (!ReadBytes(countName, bytes))
        return;
    count = bytes[0];
    list->reserve(count);
    // Entries are read by index from zero up to the stored count; an entry that does not read is
    // added as an empty name, so the list still has count entries.
    for (size_t i = 0; i < count; ++i)
        list->push_back(ReadString(EntryName(entryFormat, i).c_str()));
}

// [SECTION] Writing
// Each write is tried; a failure is remembered.
class Writer
{
public:
    void String(const char* name, const std::string& text)
    {
        Keep(WriteRegistryString(name, text.c_str()));
    }
    void U8(const char* name, uint8_t value) { Keep(WriteRegistryBinary(name, &value, 1)); }
    // Low byte first, matching ReadU16: 0x1234 is written as {0x34, 0x12}.
    void U16(const char* name, uint16_t value)
    {
        const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
        Keep(WriteRegistryBinary(name, bytes, 2));
    }
    void U32(const char* name, uint32_t value)
    {
        const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                                  uint8_t(value >> 24)};
        Keep(WriteRegistryBinary(name, bytes, 4));
    }
    // The float is written as its bit pattern through U32, so it lands in the same four-byte
    // layout that ReadFloat reassembles.
    void Float(const char* name, float value) { U32(name, std::bit_cast<uint32_t>(value)); }
    void List(const char* countName, const char* entryFormat, const std::vector<std::string>& list)
    {
        // Only the first kMaxPreprocessListEntries names are written, since the count must fit the
        // one byte U8 stores: 300 names store a count of 255 and the names 0 to 254.
        const size_t count = std::min(list.size(), kMaxPreprocessListEntries);
        U8(countName, uint8_t(count));
        for (size_t i = 0; i < count; ++i)
            String(EntryName(entryFormat, i).c_str(), list[i]);
    }

    bool Succeeded() const { return m_ok; }

private:
    // A zero result from a registry write is a failure; one failure clears m_ok for good, while
    // later writes are still tried.
    void Keep(int result)
    {
        if (result == 0)
            m_ok = false;
    }

    bool m_ok = true;
};

} // namespace

// [SECTION] Registry values

void LoadPreprocessSettings(PreprocessSettings* s)
{
    ReadU8(kMethod, &s->method);
    ReadU8(kFlags, &s->flags);
    // Unlike the binary reads, a string read always replaces the field, so a missing string
    // empties what the record held.
    s->trackFile = ReadString(kTrackFile);
    ReadList(kExtraCount, kExtraName, &s->extraFiles);
    s->regDir = ReadString(kRegDir);
    s->gameTrackDir = ReadString(kGameTrackDir);
    s->outputFile = ReadString(kOutputFile);
    s->defaultMaterial = ReadString(kDefaultMaterial);
    ReadU8(kColumnsX, &s->columnsX);
    ReadU8(kColumnsZ, &s->columnsZ);
    ReadFloat(kBufferSpace, &s->bufferSpace);
    ReadU8(kMaxDepth, &s->maxDepth);
    ReadU32(kMaxFaces, &s->maxFaces);
    ReadFloat(kChopTolerance, &s->chopTolerance);
    ReadFloat(kKerbMaxAspect, &s->kerbMaxAspect);
    ReadFloat(kKerbMaxHeight, &s->kerbMaxHeight);
    s->kerbMaterial = ReadString(kKerbMaterial);
    ReadList(kSmashCount, kSmashName, &s->smashMaterials);
    ReadList(kMapIgnoreCount, kMapIgnoreName, &s->mapIgnores);
    ReadU16(kMapRotation, &s->mapRotation);
    ReadFloat(kMapBuffer, &s->mapBuffer);
}

bool SavePreprocessSettings(const PreprocessSettings& s)
{
    Writer w;
    w.U8(kMethod, s.method);
    w.U8(kFlags, s.flags);
    w.String(kTrackFile, s.trackFile);
    w.String(kRegDir, s.regDir);
    w.String(kGameTrackDir, s.gameTrackDir);
    w.String(kOutputFile, s.outputFile);
    w.String(kDefaultMaterial, s.defaultMaterial);
    w.List(kExtraCount, kExtraName, s.extraFiles);
    w.List(kSmashCount, kSmashName, s.smashMaterials);
    w.List(kMapIgnoreCount, kMapIgnoreName, s.mapIgnores);
    w.U16(kMapRotation, s.mapRotation);
    w.Float(kMapBuffer, s.mapBuffer);
    w.Float(kKerbMaxAspect, s.kerbMaxAspect);
    w.Float(kKerbMaxHeight, s.kerbMaxHeight);
    w.String(kKerbMaterial, s.kerbMaterial);
    w.Float(kBufferSpace, s.bufferSpace);
    w.U8(kColumnsX, s.columnsX);
    w.U8(kColumnsZ, s.columnsZ);
    w.U8(kMaxDepth, s.maxDepth);
    w.U32(kMaxFaces, s.maxFaces);
    w.Float(kChopTolerance, s.chopTolerance);
    return w.Succeeded();
}

// Each writes only the values of its own options dialog, so every other "pp_" value in the
// registry stays as last saved.
bool SaveColumnOptionSettings(const PreprocessSettings& s)
{
    Writer w;
    w.Float(kBufferSpace, s.bufferSpace);
    w.U8(kColumnsX, s.columnsX);
    w.U8(kColumnsZ, s.columnsZ);
    return w.Succeeded();
}

bool SaveQuadtreeOptionSettings(const PreprocessSettings& s)
{
    Writer w;
    w.U8(kMaxDepth, s.maxDepth);
    w.U32(kMaxFaces, s.maxFaces);
    return w.Succeeded();
}

// [SECTION] What the settings dialog shows

void SettingsToDialogValues(const PreprocessSettings& s, PreprocessDialogValues* v)
{
    switch (s.method) {
    case kPreprocessColumns:
        v->methodIndex = kMethodIndexStandard;
        break;
    case kPreprocessQuadtree:
        v->methodIndex = kMethodIndexQuadtree;
        break;
    case kPreprocessNoMethod:
        v->methodIndex = kMethodIndexNone;
        break;
    default:
        break;
    }
    // Each check mirrors one bit; kPreprocessUnusedFlag has no check, so it is not carried into
    // the dialog values.
    v->generateMap = (s.flags & kPreprocessGenerateMap) != 0;
    v->worrySmash = (s.flags & kPreprocessWorrySmash) != 0;
    v->smoothing = (s.flags & kPreprocessSmoothing) != 0;
    v->tidyKerbs = (s.flags & kPreprocessTidyKerbs) != 0;
    v->trackFile = s.trackFile;
    v->regDir = s.regDir;
    v->gameTrackDir = s.gameTrackDir;
    v->outputFile = s.outputFile;
    v->extraFiles = s.extraFiles;
    v->defaultMaterial = s.defaultMaterial;
}

void DialogValuesToSettings(const PreprocessDialogValues& v, PreprocessSettings* s)
{
    switch (v.methodIndex) {
    case kMethodIndexStandard:
        s->method = kPreprocessColumns;
        break;
    case kMethodIndexQuadtree:
        s->method = kPreprocessQuadtree;
        break;
    case kMethodIndexNone:
        s->method = kPreprocessNoMethod;
        break;
    default:
        break;
    }
    // Starting from zero clears every bit without a check: the default flags 0x01 | 0x02 | 0x08,
    // with Smoothing and Generate map checked, come back as 0x09.
    s->flags = 0;
    if (v.generateMap)
        s->flags |= kPreprocessGenerateMap;
    if (v.worrySmash)
        s->flags |= kPreprocessWorrySmash;
    if (v.smoothing)
        s->flags |= kPreprocessSmoothing;
    if (v.tidyKerbs)
        s->flags |= kPreprocessTidyKerbs;
    s->trackFile = v.trackFile;
    s->regDir = v.regDir;
    s->gameTrackDir = v.gameTrackDir;
    s->outputFile = v.outputFile;
    // The list is cut to the most a one-byte count can store: 300 extra files keep the first 255.
    const size_t extras = std::min(v.extraFiles.size(), kMaxPreprocessListEntries);
    s->extraFiles.assign(v.extraFiles.begin(), v.extraFiles.begin() + ptrdiff_t(extras));
    s->defaultMaterial = v.defaultMaterial;
}

void ResetDialogValues(PreprocessDialogValues* v)
{
    // A new PreprocessDialogValues starts at Standard, but a reset chooses Quadtree.
    v->methodIndex = kMethodIndexQuadtree;
    v->trackFile.clear();
    v->regDir.clear();
    v->gameTrackDir.clear();
    v->outputFile.clear();
    v->extraFiles.clear();
    v->defaultMaterial.clear();
}
