// A kept old target is named as a temporary file is, with ".old", and the group's record with
// ".saving" (AtomicFileNames.h, SaveRecord.h). Every hidden file of a group is on this process's
// list of running saves from when it is made until the group is done with it, so that settling
// (EndedSaves.h) leaves it alone.
#include "platform/AtomicFileGroup.h"

#include "platform/AtomicFileNames.h"
#include "platform/EndedSaves.h"
#include "platform/FileErrors.h"
#include "platform/SaveRecord.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using atomic_detail::FolderPart;
using atomic_detail::ForgetRunning;
using atomic_detail::FreeSiblingName;
using atomic_detail::kKeptSuffix;
using atomic_detail::NamePart;
using atomic_detail::NoteRunning;
using atomic_detail::SaveEntry;
using atomic_detail::SaveState;

constexpr int kLinkTries = 10;
// The error of a step the test seam fails.
constexpr int kSeamError = EIO;
constexpr size_t kCopyChunk = 1 << 16;

thread_local AtomicFileGroup* t_current = nullptr;
std::atomic<bool> g_hardLinks{true};

std::mutex& SeamLock()
{
    static std::mutex lock;
    return lock;
}

AtomicFileGroup::StepSeam& Seam()
{
    static AtomicFileGroup::StepSeam seam;
    return seam;
}

// Links the old target under a free name beside it; false with errno set when it cannot.
bool LinkOld(const std::string& target, std::string* kept)
{
    for (int i = 0; i < kLinkTries; i++) {
        if (!FreeSiblingName(target, kKeptSuffix, kept))
            return false;
        if (link(target.c_str(), kept->c_str()) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Copies the old target to a new file beside it, with its permissions, and syncs the copy; false
// with errno set (and no copy left) when it cannot.
bool CopyOld(const std::string& target, std::string* kept)
{
    const int in = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = atomic_detail::MakeSibling(target, kKeptSuffix, kept);
    bool ok = out >= 0;
    struct stat st;
    if (ok && fstat(in, &st) == 0)
        fchmod(out, st.st_mode & 07777);
    char buffer[kCopyChunk];
    while (ok) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t n = write(out, buffer + done, size_t(got - done));
            if (n < 0 && errno != EINTR)
                ok = false;
            else if (n > 0)
                done += n;
        }
    }
    ok = ok && fsync(out) == 0;
    const int error = errno;
    close(in);
    if (out >= 0) {
        close(out);
        if (!ok)
            unlink(kept->c_str());
    }
    errno = error;
    return ok;
}

// Where the file system cannot link (or will not, for a file of another owner), a copy keeps
// the old target just as well.
bool LinkRefused(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == EMLINK ||
           error == ENOSYS;
}

bool KeepOld(const std::string& target, std::string* kept)
{
    if (g_hardLinks && LinkOld(target, kept))
        return true;
    if (g_hardLinks && !LinkRefused(errno))
        return false;
    return CopyOld(target, kept);
}

bool Within(const std::string& folder, const std::string& path)
{
    return path == folder || folder == "/" ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

// The target beside which the record goes: the first one in the folder that holds all the
// others, else the first one.
std::string RecordTarget(const std::vector<SaveEntry>& entries)
{
    for (const SaveEntry& candidate : entries) {
        const std::string folder = FolderPart(candidate.target);
        bool holdsAll = true;
        for (const SaveEntry& e : entries)
            holdsAll = holdsAll && Within(folder, FolderPart(e.target));
        if (holdsAll)
            return candidate.target;
    }
    return entries.front().target;
}

long long SizeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

} // namespace

// [SECTION] Putting in place

// One Commit()'s putting in place: the steps it took, so that a failure undoes them and a crash
// leaves them.
class AtomicFileGroup::Placing
{
public:
    explicit Placing(const std::vector<Pending>& pending) : m_pending(pending)
    {
        m_kept.resize(pending.size());
        m_replaced.resize(pending.size(), false);
    }

    ~Placing()
    {
        if (m_recordFd >= 0)
            close(m_recordFd);
        // The group is done with its files: what is left of them is an ended save's now.
        for (const Pending& p : m_pending)
            ForgetRunning(p.written);
        for (const std::string& kept : m_kept)
            if (!kept.empty())
                ForgetRunning(kept);
        if (!m_record.empty())
            ForgetRunning(m_record);
    }

    bool Crashed() const { return m_crashed; }

    // Asks the seam about the next step of kind; false when the step is not to be taken (errno
    // set). After a taken step, AfterStep() tells whether the group crashed there.
    bool MayTake(Step step)
    {
        m_pendingCrash = false;
        StepSeam seam;
        {
            std::lock_guard<std::mutex> hold(SeamLock());
            seam = Seam();
        }
        const int nth = ++m_counts[int(step)];
        const StepAction action = seam ? seam(step, nth) : StepAction::Go;
        if (action == StepAction::Fail) {
            errno = kSeamError;
            return false;
        }
        m_pendingCrash = action == StepAction::Crash;
        return true;
    }
    bool AfterStep()
    {
        m_crashed = m_crashed || m_pendingCrash;
        return m_crashed;
    }

    // Step 2: keeps every old target; errno of the first that cannot be kept, else 0.
    int KeepOldTargets(size_t* failed)
    {
        for (size_t i = 0; i < m_pending.size(); i++) {
            *failed = i;
            const std::string& target = m_pending[i].target;
            struct stat st;
            if (lstat(target.c_str(), &st) != 0) {
                if (errno != ENOENT)
                    return errno;
                continue;
            }
            if (S_ISDIR(st.st_mode))
                return EISDIR;
            if (!MayTake(Step::Keep) || !KeepOld(target, &m_kept[i])) {
                const int error = errno;
                m_kept[i].clear();
                return error;
            }
            NoteRunning(m_kept[i]);
            if (AfterStep())
                return 0;
        }
        return 0;
    }

    // Step 3: the record, synced with every folder the group made a file in; errno or 0.
    int WriteRecord()
    {
        std::vector<SaveEntry> entries;
        std::set<std::string> folders;
        for (size_t i = 0; i < m_pending.size(); i++) {
            SaveEntry e;
            e.target = atomic_detail::AbsolutePath(m_pending[i].target);
            e.written = atomic_detail::AbsolutePath(m_pending[i].written);
            e.size = SizeOf(m_pending[i].written);
            if (!m_kept[i].empty())
                e.kept = atomic_detail::AbsolutePath(m_kept[i]);
            folders.insert(FolderPart(e.target));
            folders.insert(FolderPart(e.written));
            entries.push_back(e);
        }
        if (!MayTake(Step::Record))
            return errno;
        m_recordFd = atomic_detail::WriteSaveRecord(RecordTarget(entries), entries, &m_record);
        if (m_recordFd < 0) {
            m_record.clear();
            return errno;
        }
        NoteRunning(m_record);
        folders.insert(FolderPart(m_record));
        for (const std::string& folder : folders)
            atomic_detail::SyncFolder(folder);
        AfterStep();
        return 0;
    }

    bool Mark(SaveState state)
    {
        const bool marked =
            MayTake(Step::Record) && atomic_detail::MarkSaveRecord(m_recordFd, state);
        if (marked)
            AfterStep();
        return marked;
    }

    // Step 4: replaces the targets in order; errno of the first rename that fails, else 0.
    int ReplaceTargets(size_t* failed)
    {
        for (size_t i = 0; i < m_pending.size(); i++) {
            *failed = i;
            if (!MayTake(Step::Rename) ||
                rename(m_pending[i].written.c_str(), m_pending[i].target.c_str()) != 0)
                return errno;
            m_replaced[i] = true;
            if (AfterStep())
                return 0;
        }
        return 0;
    }

    // Removes a hidden file of the group (or a target it made); false when it stays.
    bool Remove(const std::string& path)
    {
        if (!MayTake(Step::Remove) || (unlink(path.c_str()) != 0 && errno != ENOENT))
            return false;
        AfterStep();
        return true;
    }

    // Step 5: every target was replaced; false when a kept file stays.
    bool Finish()
    {
        SyncTargetFolders();
        Mark(SaveState::Done);
        bool removed = true;
        for (const std::string& kept : m_kept) {
            if (!kept.empty() && !m_crashed)
                removed = Remove(kept) && removed;
        }
        if (removed && !m_crashed)
            RemoveRecord();
        return removed;
    }

    // Undoes what was done after a failure; which targets keep their new files.
    std::vector<size_t> RollBack()
    {
        m_undoRecorded = !m_record.empty() && Mark(SaveState::Undo);
        std::vector<size_t> stuck;
        bool leftovers = false;
        for (size_t i = m_pending.size(); i-- > 0 && !m_crashed;) {
            const std::string& target = m_pending[i].target;
            if (m_replaced[i]) {
                bool back = false;
                if (m_kept[i].empty()) {
                    back = Remove(target);
                } else if (MayTake(Step::Rename) &&
                           rename(m_kept[i].c_str(), target.c_str()) == 0) {
                    AfterStep();
                    back = true;
                }
                if (!back)
                    stuck.push_back(i);
            } else {
                unlink(m_pending[i].written.c_str());
                if (!m_kept[i].empty() && !Remove(m_kept[i]))
                    leftovers = true;
            }
        }
        if (m_crashed)
            return stuck;
        SyncTargetFolders();
        if (stuck.empty() && !leftovers)
            RemoveRecord();
        return stuck;
    }

    // Before the record: nothing was replaced, and the kept files go again.
    void Abandon()
    {
        for (const Pending& p : m_pending)
            unlink(p.written.c_str());
        for (const std::string& kept : m_kept)
            if (!kept.empty())
                unlink(kept.c_str());
        if (!m_record.empty())
            unlink(m_record.c_str());
    }

    bool UndoRecorded() const { return m_undoRecorded; }

private:
    void SyncTargetFolders() const
    {
        std::set<std::string> folders;
        for (const Pending& p : m_pending)
            folders.insert(FolderPart(p.target));
        for (const std::string& folder : folders)
            atomic_detail::SyncFolder(folder);
    }

    // A record that cannot be removed stays; the next settling removes it with nothing to do.
    void RemoveRecord()
    {
        if (m_recordFd >= 0) {
            close(m_recordFd);
            m_recordFd = -1;
        }
        unlink(m_record.c_str());
    }

    const std::vector<Pending>& m_pending;
    std::vector<std::string> m_kept;
    std::vector<bool> m_replaced;
    std::string m_record;
    int m_recordFd = -1;
    int m_counts[4] = {};
    bool m_pendingCrash = false;
    bool m_crashed = false;
    bool m_undoRecorded = false;
};

bool AtomicFileGroup::PutInPlace()
{
    if (m_pending.empty())
        return true;
    SettleEndedSaves(PendingTargets());
    for (const Pending& p : m_pending) {
        struct stat st;
        m_hadOldFiles = m_hadOldFiles || lstat(p.target.c_str(), &st) == 0;
    }
    Placing placing(m_pending);
    size_t failed = 0;
    int failure = placing.KeepOldTargets(&failed);
    if (failure == 0 && !placing.Crashed())
        failure = placing.WriteRecord();
    if (placing.Crashed())
        return false;
    if (failure != 0) {
        placing.Abandon();
        NoteFileError(failure, m_pending[failed].target);
        return false;
    }
    failure = placing.ReplaceTargets(&failed);
    if (placing.Crashed())
        return false;
    if (failure == 0) {
        placing.Finish();
        return !placing.Crashed();
    }
    const std::vector<size_t> stuck = placing.RollBack();
    if (placing.Crashed())
        return false;
    for (size_t i = 0; i < m_pending.size(); i++) {
        const bool isNew = std::find(stuck.begin(), stuck.end(), i) != stuck.end();
        (isNew ? m_newTargets : m_oldTargets).push_back(m_pending[i].target);
    }
    if (m_newTargets.empty())
        m_oldTargets.clear();
    m_undoRecorded = placing.UndoRecorded();
    NoteFileError(failure, m_pending[failed].target);
    return false;
}

// [SECTION] The group

AtomicFileGroup::AtomicFileGroup() : m_outer(t_current)
{
    t_current = this;
}

AtomicFileGroup::~AtomicFileGroup()
{
    Close();
    RemovePending();
}

AtomicFileGroup* AtomicFileGroup::Current()
{
    return t_current;
}

void AtomicFileGroup::SetHardLinksUsed(bool used)
{
    g_hardLinks = used;
}

void AtomicFileGroup::SetStepSeam(StepSeam seam)
{
    std::lock_guard<std::mutex> hold(SeamLock());
    Seam() = std::move(seam);
}

void AtomicFileGroup::Close()
{
    if (!m_open)
        return;
    assert(t_current == this && "atomic file groups close in the reverse order of opening");
    t_current = m_outer;
    m_open = false;
}

void AtomicFileGroup::Adopt(const std::string& written, const std::string& target)
{
    Pending pending{written, target, atomic_detail::PathKey(target)};
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->key == pending.key) {
            unlink(it->written.c_str());
            ForgetRunning(it->written);
            m_pending.erase(it);
            break;
        }
    }
    NoteRunning(written);
    m_pending.push_back(std::move(pending));
}

std::vector<std::string> AtomicFileGroup::PendingTargets() const
{
    std::vector<std::string> targets;
    for (const Pending& p : m_pending)
        targets.push_back(p.target);
    return targets;
}

bool AtomicFileGroup::Commit()
{
    Close();
    m_newTargets.clear();
    m_oldTargets.clear();
    m_undoRecorded = false;
    m_hadOldFiles = false;
    if (m_outer != nullptr) {
        assert(m_outer->m_open && "a group commits into the group around it while that is open");
        for (const Pending& p : m_pending)
            m_outer->Adopt(p.written, p.target);
        m_pending.clear();
        return true;
    }
    const bool placed = PutInPlace();
    m_pending.clear();
    return placed;
}

void AtomicFileGroup::RemovePending()
{
    for (const Pending& p : m_pending) {
        unlink(p.written.c_str());
        ForgetRunning(p.written);
    }
    m_pending.clear();
}

// [SECTION] Telling the user

std::string NotPlacedText(const AtomicFileGroup& group)
{
    if (group.LeftAsItWas() && !group.HadOldFiles())
        return "The new files could not be put in place.";
    if (group.LeftAsItWas())
        return "The new files could not replace the old ones, which are kept.";
    const auto names = [](const std::vector<std::string>& targets) {
        std::string list;
        for (const std::string& target : targets)
            list += (list.empty() ? "" : ", ") + NamePart(target);
        return list;
    };
    std::string text = "The new files could not replace the old ones, and the old ones could not "
                       "all be put back.\nThese files are new: " +
                       names(group.NewTargets());
    if (!group.OldTargets().empty())
        text += "\nThese files are old: " + names(group.OldTargets());
    if (group.UndoRecorded())
        return text + "\nTheir old files are kept and will be put back the next time these "
                      "files are opened or saved.";
    return text + "\nTheir old files are kept; the next time these files are opened or saved, "
                  "the save is completed or undone.";
}

std::string NotPlacedMessage(const std::string& heading, const AtomicFileGroup& group)
{
    const FileError error = LastFileError();
    return heading + "\n" + NotPlacedText(group) + FileErrorLine(error.code, error.path);
}

} // namespace platform
