// Fuzz target of the save record's reader: the input is read as a record found at
// "/set/.car.kdf.1-1.saving". A record read without fault names only paths below its folder, made
// of plain names without a NUL, each new and kept file the hidden sibling of its own target and
// no target a hidden file of a save; and it reads the same again. Seeds: fuzz/corpus/save_record
// (records as a group writes them, whole, marked and cut; a NUL and a raw CR in a path).
#include "fuzz_replay_main.h"

#include "platform/AtomicFileNames.h"
#include "platform/SaveRecord.h"

#include <cstdlib>
#include <string>

using namespace platform::atomic_detail;

static const std::string kFolder = "/set";

static void check_path(const std::string& path)
{
    // The system reads a path up to its first NUL: none may hold one.
    if (path.compare(0, kFolder.size() + 1, kFolder + "/") != 0 ||
        path.size() == kFolder.size() + 1 || path.find('\0') != std::string::npos)
        std::abort();
    for (size_t start = kFolder.size() + 1; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..")
            std::abort();
        start = slash + 1;
    }
}

static void check_target(const std::string& target)
{
    SiblingParts parts;
    check_path(target);
    if (ParseSiblingName(NamePart(target), &parts))
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = kFolder + "/.car.kdf.1-1.saving";
    SaveRecord record;
    if (ParseSaveRecord(path, text, &record) != RecordFault::None)
        return 0;
    for (const RecordNew& n : record.news) {
        check_target(n.target);
        if (!IsSiblingOf(n.file, n.target, kTemporarySuffix))
            std::abort();
    }
    for (const RecordKept& k : record.kept) {
        check_target(k.target);
        if (!IsSiblingOf(k.file, k.target, kKeptSuffix))
            std::abort();
    }
    for (const RecordFile& p : record.files) {
        check_target(p.target);
        if (!IsSiblingOf(p.file, p.target, kTemporarySuffix) || p.fresh.size < 0)
            std::abort();
    }
    SaveRecord again;
    if (ParseSaveRecord(path, text, &again) != RecordFault::None ||
        again.news.size() != record.news.size() || again.complete != record.complete)
        std::abort();
    return 0;
}
