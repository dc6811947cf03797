// Records are found in the folders of the files asked about. A step of settling that fails
// leaves the record where it was, so that the next open tries again.
//
// A check and the call it guards must see the same file. Every file the settling may move or
// remove is held open from its check on, so its inode cannot be freed and given to another file
// meanwhile, and each move is checked by that identity: a rename over a file that stands there
// swaps the two names in one step (RENAME_EXCHANGE), so that both are looked at after the
// swap, and swapped back when either is not the file held; a rename to a name with nothing
// there refuses to replace anything (RENAME_NOREPLACE). Where the file system cannot do either,
// the names are looked at before and after a plain rename.
#include "platform/EndedSaves.h"

#include "platform/AtomicFileNames.h"
#include "platform/RegularFile.h"
#include "platform/SaveRecord.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

using atomic_detail::DigestOfOpen;
using atomic_detail::FileDigest;
using atomic_detail::FileStamp;
using atomic_detail::FolderPart;
using atomic_detail::JoinPath;
using atomic_detail::NamePart;
using atomic_detail::PathKey;
using atomic_detail::RecordFault;
using atomic_detail::RecordFile;
using atomic_detail::RecordKept;
using atomic_detail::RecordNew;
using atomic_detail::SaveRecord;
using atomic_detail::SaveState;
using atomic_detail::SiblingParts;

// A record names a few files; anything larger is no record of a save.
constexpr size_t kMaxRecordBytes = 1 << 20;
// How long a settling waits for another process that holds the same record.
constexpr auto kHeldWait = std::chrono::seconds(2);
constexpr auto kHeldPoll = std::chrono::milliseconds(10);
constexpr long long kNsPerSecond = 1000000000;

std::mutex& SeamLock()
{
    static std::mutex lock;
    return lock;
}

SettleSeam& Seam()
{
    static SettleSeam seam;
    return seam;
}

std::atomic<bool> g_nameSwaps{true};

void AtSeam(const std::string& path)
{
    SettleSeam seam;
    {
        std::lock_guard<std::mutex> hold(SeamLock());
        seam = Seam();
    }
    if (seam)
        seam(path);
}

EndedSave Said(EndedSaveOutcome outcome, int error = 0, const std::string& path = {})
{
    EndedSave save;
    save.outcome = outcome;
    save.error = error;
    save.path = path;
    return save;
}

EndedSave Refused(RecordRefusal refusal)
{
    EndedSave save = Said(EndedSaveOutcome::Refused);
    save.refusal = refusal;
    return save;
}

EndedSave LeftAsItIs(int error, const std::string& path)
{
    return Said(EndedSaveOutcome::LeftAsItIs, error, path);
}

EndedSave Changed(const std::string& path)
{
    return Said(EndedSaveOutcome::Changed, 0, path);
}

// [SECTION] Files held open

// Which file a name stands for: its device and inode.
struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino};
}

// Whether path (no link at its end followed) stands for the file identity names.
bool StandsAt(const Identity& identity, const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && IdentityOf(st) == identity;
}

// A file the settling looked at, held open from its check to its move: which file it is and
// what it held. One that was not there is held as nothing.
class HeldFile
{
public:
    HeldFile() = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    // 0 when path is held (or nothing is there); else the errno (kNotRegularFile for anything but
    // a regular file, a link included).
    int Open(const std::string& path)
    {
        m_fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW);
        if (m_fd < 0)
            return errno == ENOENT ? 0 : errno;
        struct stat st;
        if (fstat(m_fd, &st) != 0 || !DigestOfOpen(m_fd, &m_digest))
            return errno;
        m_identity = IdentityOf(st);
        m_mtime = st.st_mtim;
        return 0;
    }

    bool IsThere() const { return m_fd >= 0; }
    // What it held; size -1 when nothing was there.
    const FileDigest& Digest() const { return m_digest; }
    // Its size and date as the record notes a target before a save.
    FileStamp Stamp() const
    {
        if (!IsThere())
            return {};
        return {true, m_digest.size,
                static_cast<long long>(m_mtime.tv_sec) * kNsPerSecond + m_mtime.tv_nsec};
    }

    // Whether path stands for this file, still as it was read (no write changed its size or
    // date since); for nothing held, whether nothing stands at path.
    bool IsAt(const std::string& path) const
    {
        if (!IsThere())
            return !Exists(path);
        struct stat st;
        return StandsAt(m_identity, path) && fstat(m_fd, &st) == 0 && st.st_size == m_digest.size &&
               st.st_mtim.tv_sec == m_mtime.tv_sec && st.st_mtim.tv_nsec == m_mtime.tv_nsec;
    }

private:
    int m_fd = -1;
    Identity m_identity;
    FileDigest m_digest;
    struct timespec m_mtime = {};
};

// Every file a record names, held by path.
using HeldFiles = std::map<std::string, std::unique_ptr<HeldFile>>;

// [SECTION] Finding the records

// The files asked about: each as the file system knows it, and the stems their hidden files
// carry, by folder.
struct Asked
{
    std::set<std::string> keys;
    std::map<std::string, std::set<std::string>> stems;
};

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

// [SECTION] Taking a record

// A record file, open as RegularFile.h opens (no link followed, nothing else opened).
class HeldRecord
{
public:
    ~HeldRecord()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    // 0 when open; else the errno (ENOENT: it is gone; kNotRegularFile: no regular file).
    int Open(const std::string& path)
    {
        m_path = path;
        m_fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW);
        struct stat st;
        if (m_fd < 0 || fstat(m_fd, &st) != 0)
            return errno;
        m_identity = IdentityOf(st);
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
    bool Lock(bool* waited)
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
        struct stat held;
        return fstat(m_fd, &held) == 0 && held.st_nlink > 0 && IsAtItsPath();
    }

    bool IsAtItsPath() const { return StandsAt(m_identity, m_path); }

private:
    std::string m_path;
    int m_fd = -1;
    Identity m_identity;
};

// What a record says, as far as it was read.
struct ReadRecord
{
    SaveRecord record;
    RecordFault fault = RecordFault::None;
    bool tooLong = false;
};

// Takes the record at path for this process: false when it is not this settling's to act on,
// with *said what to tell (nothing when it is another's: gone, of files not asked about, its
// writer running, another process settling it).
bool Take(const std::string& path, const Asked& asked, HeldRecord* held, ReadRecord* read,
          std::optional<EndedSave>* said)
{
    read->record.path = path;
    if (const int error = held->Open(path)) {
        if (error != ENOENT && Concerns(read->record, asked))
            *said = error == kNotRegularFile ? Refused(RecordRefusal::NotRegular)
                                             : LeftAsItIs(error, path);
        return false;
    }
    read->fault = atomic_detail::ParseSaveRecord(path, held->Read(&read->tooLong), &read->record);
    if (!Concerns(read->record, asked) || atomic_detail::RecordWriterAlive(read->record))
        return false;
    bool waited = false;
    if (!held->Lock(&waited))
        return false;
    // Another process had it: what it left is read again.
    if (waited)
        read->fault =
            atomic_detail::ParseSaveRecord(path, held->Read(&read->tooLong), &read->record);
    return true;
}

// [SECTION] Checking a record against the folder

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

// Whether the record reads as a group writes one, whole.
RecordRefusal CheckText(const ReadRecord& read)
{
    if (read.tooLong)
        return RecordRefusal::Damaged;
    if (read.fault != RecordFault::None)
        return read.fault == RecordFault::Outside ? RecordRefusal::Outside : RecordRefusal::Damaged;
    if (!read.record.complete && WriterLeftUnnamedFiles(read.record))
        return RecordRefusal::Damaged;
    return RecordRefusal::None;
}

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

// Holds every file the record names, each through a folder of its own below the record's.
std::optional<EndedSave> HoldNamedFiles(const SaveRecord& record, HeldFiles* held)
{
    const std::string folder = FolderPart(record.path);
    for (const std::string& path : NamedPaths(record))
        if (!NoLinkBetween(folder, path))
            return Refused(RecordRefusal::Outside);
    for (const std::string& path : NamedPaths(record)) {
        std::unique_ptr<HeldFile>& file = (*held)[path];
        if (file)
            continue;
        file = std::make_unique<HeldFile>();
        if (const int error = file->Open(path))
            return error == kNotRegularFile ? Refused(RecordRefusal::NotRegular)
                                            : LeftAsItIs(error, path);
    }
    return std::nullopt;
}

// [SECTION] What to do

// One step of the settling: a rename of path over target, or (target empty) the removal of
// path, once guard (when not empty) was seen to hold what the plan expects of it.
struct Step
{
    std::string path;
    std::string target;
    std::string guard;
};

struct Plan
{
    std::vector<Step> renames; // first, then synced
    std::vector<Step> removals;
    std::optional<EndedSaveOutcome> outcome; // none: told to nobody
};

const std::string* KeptOf(const SaveRecord& record, const std::string& target)
{
    for (const RecordKept& k : record.kept)
        if (k.target == target)
            return &k.file;
    return nullptr;
}

// The new files named for a target that no file line took: writes given up for a later one.
void RemoveUnfiled(const SaveRecord& record, Plan* plan)
{
    for (const RecordNew& n : record.news) {
        bool filed = false;
        for (const RecordFile& f : record.files)
            filed = filed || f.file == n.file;
        if (!filed)
            plan->removals.push_back({n.file, {}, {}});
    }
}

// A record cut short before "end": no target was replaced. Its files go when every target is as
// it was before the save; a kept file only while its target still is.
RecordRefusal PlanCutShort(const SaveRecord& record, const HeldFiles& held, Plan* plan)
{
    for (const RecordNew& n : record.news)
        if (held.at(n.target)->Stamp() != n.before)
            return RecordRefusal::Mismatch;
    for (const RecordNew& n : record.news)
        plan->removals.push_back({n.file, {}, {}});
    for (const RecordKept& k : record.kept)
        plan->removals.push_back({k.file, {}, k.target});
    // One made and cut before it named a file goes quietly: nothing of that save was made.
    if (!record.news.empty())
        plan->outcome = EndedSaveOutcome::PutBack;
    return RecordRefusal::None;
}

// One target of a whole record, as the files held show it.
struct Target
{
    const RecordFile* file;
    const std::string* kept; // null when the target had no old file
    bool isNew;              // it holds the new bytes
    bool isOld;              // it holds the old bytes (is missing, when it had none)
    bool waiting;            // its new file is waiting, whole
    bool keptWhole;          // its kept file holds the old bytes
    bool keptNew;            // its kept name holds the new bytes (a put-back ended midway)
};

std::vector<Target> TargetsNow(const SaveRecord& record, const HeldFiles& held)
{
    std::vector<Target> targets;
    for (const RecordFile& f : record.files) {
        Target t{&f, KeptOf(record, f.target), false, false, false, false, false};
        const FileDigest& now = held.at(f.target)->Digest();
        t.isNew = now == f.fresh;
        t.isOld = now == f.old; // both size -1 when the target had none and has none
        t.waiting = held.at(f.file)->Digest() == f.fresh;
        if (t.kept != nullptr) {
            const FileDigest& kept = held.at(*t.kept)->Digest();
            t.keptWhole = kept == f.old;
            t.keptNew = kept == f.fresh;
        }
        targets.push_back(t);
    }
    return targets;
}

RecordRefusal PlanDone(const SaveRecord& record, const HeldFiles& held, Plan* plan)
{
    const std::vector<Target> targets = TargetsNow(record, held);
    for (const Target& t : targets)
        if (!t.isNew)
            return RecordRefusal::Mismatch;
    for (const Target& t : targets) {
        plan->removals.push_back({t.file->file, {}, t.file->target});
        if (t.keptWhole)
            plan->removals.push_back({*t.kept, {}, t.file->target});
    }
    RemoveUnfiled(record, plan);
    return RecordRefusal::None;
}

// Every target takes its new file: false when one can not.
bool PlanCompletion(const std::vector<Target>& targets, Plan* plan)
{
    for (const Target& t : targets)
        if (!t.isNew && !(t.isOld && t.waiting))
            return false;
    // A target that already holds the new bytes (replaced, or saved unchanged) has its waiting
    // copy removed rather than renamed over it.
    for (const Target& t : targets) {
        if (t.isNew)
            plan->removals.push_back({t.file->file, {}, t.file->target});
        else
            plan->renames.push_back({t.file->file, t.file->target, {}});
    }
    for (const Target& t : targets)
        if (t.keptWhole)
            plan->removals.push_back({*t.kept, {}, t.file->target});
    plan->outcome = EndedSaveOutcome::Completed;
    return true;
}

// Every replaced target takes its old file back (one that had none goes): false when one can
// not.
bool PlanPutBack(const std::vector<Target>& targets, Plan* plan)
{
    for (const Target& t : targets)
        if (!t.isOld && !(t.isNew && (t.kept == nullptr || t.keptWhole)))
            return false;
    for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
        if (t->isOld)
            continue;
        if (t->kept != nullptr)
            plan->renames.push_back({*t->kept, t->file->target, {}});
        else
            plan->removals.push_back({t->file->target, {}, {}}); // this save made it
    }
    // Every target holds its old bytes again: the new files are nobody's now, nor a kept name
    // that holds the new bytes of a target put back before.
    for (const Target& t : targets) {
        plan->removals.push_back({t.file->file, {}, t.file->target});
        if (t.isOld && (t.keptWhole || t.keptNew))
            plan->removals.push_back({*t.kept, {}, t.file->target});
    }
    plan->outcome = EndedSaveOutcome::PutBack;
    return true;
}

RecordRefusal PlanWhole(const SaveRecord& record, const HeldFiles& held, Plan* plan)
{
    const std::vector<Target> targets = TargetsNow(record, held);
    const bool planned = (record.state == SaveState::Placing && PlanCompletion(targets, plan)) ||
                         PlanPutBack(targets, plan);
    if (!planned)
        return RecordRefusal::Mismatch;
    RemoveUnfiled(record, plan);
    return RecordRefusal::None;
}

RecordRefusal MakePlan(const SaveRecord& record, const HeldFiles& held, Plan* plan)
{
    if (!record.complete)
        return PlanCutShort(record, held, plan);
    if (record.state == SaveState::Done)
        return PlanDone(record, held, plan);
    return PlanWhole(record, held, plan);
}

// Checks the record whole, holds its files and decides what to do; what to tell when nothing is
// to be done.
std::optional<EndedSave> Check(const ReadRecord& read, HeldFiles* held, Plan* plan)
{
    RecordRefusal refusal = CheckText(read);
    if (refusal != RecordRefusal::None)
        return Refused(refusal);
    if (std::optional<EndedSave> refused = HoldNamedFiles(read.record, held))
        return refused;
    refusal = MakePlan(read.record, *held, plan);
    if (refusal != RecordRefusal::None)
        return Refused(refusal);
    return std::nullopt;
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

// The folders the plan changes (with a path in each), the record's among them.
std::map<std::string, std::string> FoldersOf(const SaveRecord& record, const Plan& plan)
{
    std::map<std::string, std::string> pathInFolder;
    for (const std::vector<Step>* steps : {&plan.renames, &plan.removals})
        for (const Step& s : *steps)
            pathInFolder.emplace(FolderPart(s.path), s.path);
    pathInFolder.emplace(FolderPart(record.path), record.path);
    return pathInFolder;
}

// Carries out a plan over the files held, which file stands at each path following each move.
class Carrying
{
public:
    explicit Carrying(const HeldFiles& held)
    {
        for (const auto& [path, file] : held)
            m_at[path] = file.get();
    }

    // Each returns what stops the settling, or nothing when the step was taken.

    // Renames step.path over step.target.
    std::optional<EndedSave> Rename(const Step& step)
    {
        AtSeam(step.path);
        const HeldFile* moving = At(step.path);
        const HeldFile* replaced = At(step.target);
        std::optional<EndedSave> stopped;
        if (!replaced->IsThere())
            stopped = MoveToFreeName(step, moving, replaced);
        else if (g_nameSwaps)
            stopped = SwapNames(step, moving, replaced);
        else
            stopped = RenameLooking(step, moving, replaced);
        if (!stopped) {
            m_at[step.target] = moving;
            m_at[step.path] = &m_nothing;
        }
        return stopped;
    }

    // Removes step.path, the file held for it, once step.guard holds what it is expected to.
    std::optional<EndedSave> Remove(const Step& step)
    {
        const HeldFile* file = At(step.path);
        if (!file->IsThere())
            return std::nullopt;
        AtSeam(step.path);
        if (!step.guard.empty() && !At(step.guard)->IsAt(step.guard))
            return Changed(step.guard);
        if (!file->IsAt(step.path))
            return Changed(step.path);
        if (unlink(step.path.c_str()) != 0 && errno != ENOENT)
            return LeftAsItIs(errno, step.path);
        m_at[step.path] = &m_nothing;
        return std::nullopt;
    }

private:
    const HeldFile* At(const std::string& path) const
    {
        const auto at = m_at.find(path);
        return at != m_at.end() ? at->second : &m_nothing;
    }

    // A rename refused: a file gone, or a name taken, meanwhile is a change; anything else is
    // the system's reason.
    static EndedSave Refusal(int error, const std::string& path)
    {
        return error == EEXIST || error == ENOENT ? Changed(path) : LeftAsItIs(error, path);
    }

    // Nothing stood at the target: nothing may be replaced there.
    static std::optional<EndedSave> MoveToFreeName(const Step& step, const HeldFile* moving,
                                                   const HeldFile* nothing)
    {
        const char* from = step.path.c_str();
        const char* to = step.target.c_str();
        if (g_nameSwaps && renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return Arrived(step, moving);
        if (g_nameSwaps && errno != EINVAL)
            return Refusal(errno, step.target);
        return RenameLooking(step, moving, nothing);
    }

    // The two names swap in one step; when either then stands for another file than the one
    // held, they swap back. What the target held goes.
    static std::optional<EndedSave> SwapNames(const Step& step, const HeldFile* moving,
                                              const HeldFile* replaced)
    {
        const char* from = step.path.c_str();
        const char* to = step.target.c_str();
        if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) != 0)
            return errno == EINVAL ? RenameLooking(step, moving, replaced)
                                   : Refusal(errno, step.target);
        if (!moving->IsAt(step.target) || !replaced->IsAt(step.path)) {
            renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
            return Changed(step.target);
        }
        // Two names of one file swap to themselves: either way the first name is to go.
        if (unlink(from) != 0 && errno != ENOENT)
            return LeftAsItIs(errno, step.path);
        return std::nullopt;
    }

    // Where names cannot swap: both are looked at before a plain rename, and the target after.
    static std::optional<EndedSave> RenameLooking(const Step& step, const HeldFile* moving,
                                                  const HeldFile* replaced)
    {
        if (!moving->IsAt(step.path) || !replaced->IsAt(step.target))
            return Changed(step.target);
        if (rename(step.path.c_str(), step.target.c_str()) != 0)
            return Refusal(errno, step.target);
        if (std::optional<EndedSave> changed = Arrived(step, moving))
            return changed;
        // Two names of one file: the rename did nothing, and the first name is to go.
        if (moving->IsAt(step.path) && unlink(step.path.c_str()) != 0)
            return LeftAsItIs(errno, step.path);
        return std::nullopt;
    }

    // After a rename over the target: unless the file held stands there now, what does goes
    // back where it came from.
    static std::optional<EndedSave> Arrived(const Step& step, const HeldFile* moving)
    {
        if (moving->IsAt(step.target))
            return std::nullopt;
        if (!Exists(step.path))
            rename(step.target.c_str(), step.path.c_str());
        return Changed(step.target);
    }

    std::map<std::string, const HeldFile*> m_at;
    HeldFile m_nothing;
};

// Carries the plan out, the record's removal last; the first step that fails or finds a file
// changed stops it.
std::optional<EndedSave> Act(const HeldRecord& heldRecord, const SaveRecord& record,
                             const Plan& plan, const HeldFiles& held)
{
    // Nothing changes unless every folder that would can be written.
    const std::map<std::string, std::string> folders = FoldersOf(record, plan);
    for (const auto& [folder, path] : folders)
        if (const int error = WriteError(path))
            return LeftAsItIs(error, folder);
    const auto syncAll = [&] {
        for (const auto& [folder, path] : folders)
            atomic_detail::SyncFolder(folder);
    };
    Carrying carrying(held);
    for (const Step& step : plan.renames)
        if (std::optional<EndedSave> stopped = carrying.Rename(step)) {
            syncAll();
            return stopped;
        }
    syncAll();
    for (const Step& step : plan.removals)
        if (std::optional<EndedSave> stopped = carrying.Remove(step))
            return stopped;
    if (!heldRecord.IsAtItsPath())
        return Changed(record.path);
    if (unlink(record.path.c_str()) != 0 && errno != ENOENT)
        return LeftAsItIs(errno, record.path);
    syncAll();
    return std::nullopt;
}

// [SECTION] Reporting

std::optional<EndedSave> Report(const Plan& plan)
{
    if (!plan.outcome)
        return std::nullopt;
    return Said(*plan.outcome);
}

// [SECTION] One record

std::optional<EndedSave> SettleRecord(const std::string& path, const Asked& asked)
{
    HeldRecord heldRecord;
    ReadRecord read;
    std::optional<EndedSave> said;
    if (!Take(path, asked, &heldRecord, &read, &said))
        return said;
    HeldFiles held;
    Plan plan;
    if (std::optional<EndedSave> refused = Check(read, &held, &plan))
        return refused;
    if (std::optional<EndedSave> stopped = Act(heldRecord, read.record, plan, held))
        return stopped;
    return Report(plan);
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
        if (!IsWholePath(file))
            continue;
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

void SetSettleSeam(SettleSeam seam)
{
    std::lock_guard<std::mutex> hold(SeamLock());
    Seam() = std::move(seam);
}

void SetNameSwapsUsed(bool used)
{
    g_nameSwaps = used;
}

} // namespace platform
