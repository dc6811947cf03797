// Records are found in the folders of the files asked about. A step of settling that fails
// leaves the record where it was, so that the next open tries again.
#include "platform/EndedSaves.h"

#include "platform/AtomicFileNames.h"
#include "platform/SaveRecord.h"

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

using atomic_detail::DigestOf;
using atomic_detail::Exists;
using atomic_detail::FileDigest;
using atomic_detail::FolderPart;
using atomic_detail::JoinPath;
using atomic_detail::NamePart;
using atomic_detail::PathKey;
using atomic_detail::RecordFault;
using atomic_detail::RecordKept;
using atomic_detail::RecordNew;
using atomic_detail::RecordPlaced;
using atomic_detail::SaveRecord;
using atomic_detail::SaveState;
using atomic_detail::SiblingParts;

// A record names a few files; anything larger is no record of a save.
constexpr size_t kMaxRecordBytes = 1 << 20;
// How long a settling waits for another process that holds the same record.
constexpr auto kHeldWait = std::chrono::seconds(2);
constexpr auto kHeldPoll = std::chrono::milliseconds(10);

// The files asked about: each as the file system knows it, and the stems their hidden files
// carry, by folder.
struct Asked
{
    std::set<std::string> keys;
    std::map<std::string, std::set<std::string>> stems;
};

// What is at path now: its digest, or size -1 when no regular file is there.
FileDigest DigestAt(const std::string& path)
{
    FileDigest digest;
    if (!DigestOf(path, &digest))
        digest = FileDigest();
    return digest;
}

EndedSave Refused(RecordRefusal refusal)
{
    EndedSave save;
    save.outcome = EndedSaveOutcome::Refused;
    save.refusal = refusal;
    return save;
}

EndedSave LeftAsItIs(int error, const std::string& path)
{
    EndedSave save;
    save.outcome = EndedSaveOutcome::LeftAsItIs;
    save.error = error;
    save.path = path;
    return save;
}

// [SECTION] Finding the records

// The records in folder, by name.
std::vector<std::string> RecordsIn(const std::string& folder)
{
    std::vector<std::string> paths;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return paths;
    while (const dirent* e = readdir(dir)) {
        SiblingParts parts;
        if (atomic_detail::ParseSiblingName(e->d_name, &parts) &&
            parts.suffix == atomic_detail::kRecordSuffix)
            paths.push_back(JoinPath(folder, e->d_name));
    }
    closedir(dir);
    return paths;
}

// Whether the record at path concerns the files asked about: it was made beside one of them, or
// names one as a target.
bool Concerns(const SaveRecord& record, const Asked& asked)
{
    SiblingParts parts;
    const auto stems = asked.stems.find(FolderPart(record.path));
    if (atomic_detail::ParseSiblingName(NamePart(record.path), &parts) &&
        stems != asked.stems.end() && stems->second.count(parts.stem) != 0)
        return true;
    for (const std::string& target : record.Targets())
        if (asked.keys.count(PathKey(target)) != 0)
            return true;
    return false;
}

// Whether hidden files beside the record or its targets carry its writer's pid without being
// named in it: a record cut short names every file its writer made (each line is synced before
// its file is made), so one that does not has lost lines.
bool WriterLeftUnnamedFiles(const SaveRecord& record)
{
    SiblingParts own;
    if (!atomic_detail::ParseSiblingName(NamePart(record.path), &own))
        return false;
    const long pid = record.hasWriter ? record.writer.pid : own.pid;
    std::set<std::string> folders = {FolderPart(record.path)};
    std::set<std::string> named;
    for (const RecordNew& n : record.news) {
        folders.insert(FolderPart(n.target));
        named.insert(n.file);
    }
    for (const RecordKept& k : record.kept)
        named.insert(k.file);
    for (const std::string& folder : folders) {
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        bool found = false;
        while (const dirent* e = readdir(dir)) {
            SiblingParts parts;
            found = found || (atomic_detail::ParseSiblingName(e->d_name, &parts) &&
                              parts.pid == pid && parts.suffix != atomic_detail::kRecordSuffix &&
                              named.count(JoinPath(folder, e->d_name)) == 0);
        }
        closedir(dir);
        if (found)
            return true;
    }
    return false;
}

// [SECTION] Taking a record

// A record file, open without following a link and without waiting on a fifo.
class HeldRecord
{
public:
    ~HeldRecord()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    // 0 when open; else the errno (ENOENT: it is gone; EINVAL: no regular file).
    int Open(const std::string& path)
    {
        m_path = path;
        m_fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return errno == ELOOP ? EINVAL : errno;
        struct stat st;
        if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            return EINVAL;
        return 0;
    }

    // The record's text; empty with *tooLong set when it is larger than any record.
    std::string Read(bool* tooLong) const
    {
        std::string text;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t got = pread(m_fd, buffer, sizeof buffer, at);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            text.append(buffer, size_t(got));
            at += got;
            if (text.size() > kMaxRecordBytes) {
                *tooLong = true;
                return {};
            }
        }
        return text;
    }

    // Takes the record alone, waiting briefly while another process holds it; false when it is
    // still held, or when it went while this one waited (the other process settled it).
    bool Take(bool* waited)
    {
        *waited = false;
        const auto until = std::chrono::steady_clock::now() + kHeldWait;
        while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() >= until)
                return false;
            *waited = true;
            std::this_thread::sleep_for(kHeldPoll);
        }
        struct stat held, now;
        return fstat(m_fd, &held) == 0 && held.st_nlink > 0 && lstat(m_path.c_str(), &now) == 0 &&
               now.st_ino == held.st_ino && now.st_dev == held.st_dev;
    }

private:
    std::string m_path;
    int m_fd = -1;
};

// [SECTION] Checking a record against the folder

// Whether every folder between the record's folder and path is a folder of its own (no link);
// one that is not there yet is no way out.
bool NoLinkBetween(const std::string& folder, const std::string& path)
{
    for (std::string at = FolderPart(path); at != folder && at.size() > folder.size();
         at = FolderPart(at)) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return false;
        } else if (!S_ISDIR(st.st_mode)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> NamedPaths(const SaveRecord& record)
{
    std::vector<std::string> paths;
    for (const RecordNew& n : record.news)
        paths.insert(paths.end(), {n.target, n.file});
    for (const RecordKept& k : record.kept)
        paths.insert(paths.end(), {k.target, k.file});
    return paths;
}

RecordRefusal CheckPaths(const SaveRecord& record)
{
    const std::string folder = FolderPart(record.path);
    for (const std::string& path : NamedPaths(record))
        if (!NoLinkBetween(folder, path))
            return RecordRefusal::Outside;
    for (const std::string& path : NamedPaths(record))
        if (Exists(path) && !atomic_detail::IsRegularFile(path))
            return RecordRefusal::NotRegular;
    return RecordRefusal::None;
}

// [SECTION] What to do

// One change of the settling: a rename of from over to, or (to empty) the removal of from.
struct Change
{
    std::string from;
    std::string to;
};

struct Plan
{
    std::vector<Change> renames; // first, then synced
    std::vector<Change> removals;
    std::optional<EndedSaveOutcome> outcome; // none: told to nobody
};

const std::string* KeptOf(const SaveRecord& record, const std::string& target)
{
    for (const RecordKept& k : record.kept)
        if (k.target == target)
            return &k.file;
    return nullptr;
}

// The new files named for a target that no "file" line took: writes given up for a later one.
void RemoveUnplaced(const SaveRecord& record, Plan* plan)
{
    for (const RecordNew& n : record.news) {
        bool placed = false;
        for (const RecordPlaced& p : record.placed)
            placed = placed || p.written == n.file;
        if (!placed)
            plan->removals.push_back({n.file, {}});
    }
}

// A record cut short before "end": no target was replaced. Its files go when every target is as
// it was before the save.
RecordRefusal PlanCutShort(const SaveRecord& record, Plan* plan)
{
    for (const RecordNew& n : record.news)
        if (atomic_detail::StampOf(n.target) != n.before)
            return RecordRefusal::Mismatch;
    for (const RecordNew& n : record.news)
        plan->removals.push_back({n.file, {}});
    for (const RecordKept& k : record.kept)
        plan->removals.push_back({k.file, {}});
    // One made and cut before it named a file goes quietly: nothing of that save was made.
    if (!record.news.empty())
        plan->outcome = EndedSaveOutcome::PutBack;
    return RecordRefusal::None;
}

// One target of a whole record, as the files are now.
struct Target
{
    const RecordPlaced* placed;
    const std::string* kept; // null when the target had no old file
    bool isNew;              // it holds the new bytes
    bool isOld;              // it holds the old bytes (is missing, when it had none)
    bool waiting;            // its new file is waiting, whole
    bool keptWhole;          // its kept file holds the old bytes
};

std::vector<Target> TargetsNow(const SaveRecord& record)
{
    std::vector<Target> targets;
    for (const RecordPlaced& p : record.placed) {
        Target t{&p, KeptOf(record, p.target), false, false, false, false};
        const FileDigest now = DigestAt(p.target);
        t.isNew = now == p.fresh;
        t.isOld = p.old.size < 0 ? !Exists(p.target) : now == p.old;
        t.waiting = DigestAt(p.written) == p.fresh;
        t.keptWhole = t.kept != nullptr && DigestAt(*t.kept) == p.old;
        targets.push_back(t);
    }
    return targets;
}

RecordRefusal PlanDone(const SaveRecord& record, Plan* plan)
{
    const std::vector<Target> targets = TargetsNow(record);
    for (const Target& t : targets)
        if (!t.isNew)
            return RecordRefusal::Mismatch;
    for (const Target& t : targets) {
        plan->removals.push_back({t.placed->written, {}});
        if (t.keptWhole)
            plan->removals.push_back({*t.kept, {}});
    }
    RemoveUnplaced(record, plan);
    return RecordRefusal::None;
}

RecordRefusal PlanWhole(const SaveRecord& record, Plan* plan)
{
    const std::vector<Target> targets = TargetsNow(record);
    bool canComplete = record.state == SaveState::Placing;
    bool canPutBack = true;
    for (const Target& t : targets) {
        canComplete = canComplete && (t.isNew || (t.isOld && t.waiting));
        canPutBack = canPutBack && (t.isOld || (t.isNew && (t.kept == nullptr || t.keptWhole)));
    }
    if (canComplete) {
        // A target that already holds the new bytes (replaced, or saved unchanged) has its
        // waiting copy removed rather than renamed over it.
        for (const Target& t : targets)
            if (!t.isNew)
                plan->renames.push_back({t.placed->written, t.placed->target});
            else
                plan->removals.push_back({t.placed->written, {}});
        for (const Target& t : targets)
            if (t.keptWhole)
                plan->removals.push_back({*t.kept, {}});
        plan->outcome = EndedSaveOutcome::Completed;
    } else if (canPutBack) {
        for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
            if (t->isOld)
                continue;
            if (t->kept != nullptr)
                plan->renames.push_back({*t->kept, t->placed->target});
            else
                plan->removals.push_back({t->placed->target, {}}); // this save made it
        }
        // Every target holds its old bytes again: the new files are nobody's now.
        for (const Target& t : targets) {
            plan->removals.push_back({t.placed->written, {}});
            if (t.isOld && t.keptWhole)
                plan->removals.push_back({*t.kept, {}});
        }
        plan->outcome = EndedSaveOutcome::PutBack;
    } else {
        return RecordRefusal::Mismatch;
    }
    RemoveUnplaced(record, plan);
    return RecordRefusal::None;
}

RecordRefusal MakePlan(const SaveRecord& record, Plan* plan)
{
    if (!record.complete)
        return PlanCutShort(record, plan);
    if (record.state == SaveState::Done)
        return PlanDone(record, plan);
    return PlanWhole(record, plan);
}

// [SECTION] Acting

// Why the folder of path cannot be written (a file made beside path and removed again); 0 when
// it can, or when it is gone (nothing in it to change).
int WriteError(const std::string& path)
{
    struct stat st;
    if (stat(FolderPart(path).c_str(), &st) != 0 && errno == ENOENT)
        return 0;
    std::string probe;
    const int fd = atomic_detail::MakeSibling(path, atomic_detail::kTemporarySuffix, &probe);
    if (fd < 0)
        return errno;
    close(fd);
    return unlink(probe.c_str()) == 0 ? 0 : errno;
}

// Carries the plan out, the record's removal last; the first step that fails stops it.
std::optional<EndedSave> Carry(const SaveRecord& record, const Plan& plan)
{
    // Nothing changes unless every folder that would can be written.
    std::map<std::string, std::string> pathInFolder;
    for (const std::vector<Change>* changes : {&plan.renames, &plan.removals})
        for (const Change& c : *changes)
            pathInFolder.emplace(FolderPart(c.from), c.from);
    pathInFolder.emplace(FolderPart(record.path), record.path);
    for (const auto& [folder, path] : pathInFolder)
        if (const int error = WriteError(path))
            return LeftAsItIs(error, folder);

    const auto syncAll = [&] {
        for (const auto& [folder, path] : pathInFolder)
            atomic_detail::SyncFolder(folder);
    };
    for (const Change& c : plan.renames) {
        if (!atomic_detail::IsRegularFile(c.from) ||
            (Exists(c.to) && !atomic_detail::IsRegularFile(c.to)))
            return Refused(RecordRefusal::NotRegular);
        if (rename(c.from.c_str(), c.to.c_str()) != 0)
            return LeftAsItIs(errno, c.to);
        // Two names of one file: the rename did nothing, and the first name is to go.
        if (Exists(c.from) && unlink(c.from.c_str()) != 0)
            return LeftAsItIs(errno, c.from);
    }
    syncAll();
    for (const Change& c : plan.removals) {
        if (!Exists(c.from))
            continue;
        if (!atomic_detail::IsRegularFile(c.from))
            return Refused(RecordRefusal::NotRegular);
        if (unlink(c.from.c_str()) != 0 && errno != ENOENT)
            return LeftAsItIs(errno, c.from);
    }
    if (unlink(record.path.c_str()) != 0 && errno != ENOENT)
        return LeftAsItIs(errno, record.path);
    syncAll();
    if (!plan.outcome)
        return std::nullopt;
    EndedSave save;
    save.outcome = *plan.outcome;
    return save;
}

// [SECTION] One record

std::optional<EndedSave> SettleRecord(const std::string& path, const Asked& asked)
{
    HeldRecord held;
    SaveRecord record;
    record.path = path;
    if (const int error = held.Open(path)) {
        if (error == ENOENT || !Concerns(record, asked))
            return std::nullopt;
        return error == EINVAL ? Refused(RecordRefusal::NotRegular) : LeftAsItIs(error, path);
    }
    bool tooLong = false;
    RecordFault fault = atomic_detail::ParseSaveRecord(path, held.Read(&tooLong), &record);
    if (!Concerns(record, asked) || atomic_detail::RecordWriterAlive(record))
        return std::nullopt;
    bool waited = false;
    if (!held.Take(&waited))
        return std::nullopt;
    if (waited)
        fault = atomic_detail::ParseSaveRecord(path, held.Read(&tooLong), &record);
    if (tooLong)
        return Refused(RecordRefusal::Damaged);
    if (fault != RecordFault::None)
        return Refused(fault == RecordFault::Outside ? RecordRefusal::Outside
                                                     : RecordRefusal::Damaged);
    if (!record.complete && WriterLeftUnnamedFiles(record))
        return Refused(RecordRefusal::Damaged);
    Plan plan;
    RecordRefusal refusal = CheckPaths(record);
    if (refusal == RecordRefusal::None)
        refusal = MakePlan(record, &plan);
    if (refusal != RecordRefusal::None)
        return Refused(refusal);
    return Carry(record, plan);
}

} // namespace

const char* RecordRefusalText(RecordRefusal refusal)
{
    switch (refusal) {
    case RecordRefusal::Outside:
        return "names files outside its folder";
    case RecordRefusal::Damaged:
        return "is damaged";
    case RecordRefusal::NotRegular:
        return "names a file that is not a regular file";
    case RecordRefusal::Mismatch:
        return "does not match the files beside it";
    case RecordRefusal::None:
        break;
    }
    return "";
}

std::vector<EndedSave> SettleEndedSaves(const std::vector<std::string>& files)
{
    Asked asked;
    for (const std::string& file : files) {
        const std::string path = atomic_detail::AbsolutePath(file);
        asked.keys.insert(PathKey(path));
        asked.stems[FolderPart(path)].insert(
            NamePart(path).substr(0, atomic_detail::kSiblingStemLength));
    }
    std::vector<EndedSave> settled;
    for (const auto& [folder, stems] : asked.stems)
        for (const std::string& record : RecordsIn(folder))
            if (std::optional<EndedSave> save = SettleRecord(record, asked))
                settled.push_back(*save);
    return settled;
}

} // namespace platform
