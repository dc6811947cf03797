// A kept old target is named as a temporary file is, with ".old", and the group's record with
// ".saving" (AtomicFileNames.h, SaveRecord.h). Settling (EndedSaves.h) acts only through a
// record, and leaves one alone while its group holds it: the record is on this process's list of
// running saves and locked until the group is done with it.
#include "platform/AtomicFileGroup.h"

#include "platform/AtomicFileNames.h"
#include "platform/EndedSaves.h"
#include "platform/FileErrors.h"
#include "platform/RegularFile.h"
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

using atomic_detail::AbsolutePath;
using atomic_detail::FileDigest;
using atomic_detail::FolderPart;
using atomic_detail::FreeSiblingName;
using atomic_detail::kKeptSuffix;
using atomic_detail::kTemporarySuffix;
using atomic_detail::NamePart;
using atomic_detail::RecordFile;
using atomic_detail::RecordKept;
using atomic_detail::SaveRecordWriter;
using atomic_detail::SaveState;

constexpr int kNameTries = 10;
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

// Copies the old target (what it leads to, when follow says so) to kept, a new file, with its
// permissions and dates, and syncs the copy; false with errno set (and no copy left) when it
// cannot.
bool CopyOld(const std::string& target, const std::string& kept, bool follow)
{
    const int in = OpenRegularFile(target, follow ? O_RDONLY : O_RDONLY | O_NOFOLLOW);
    if (in < 0)
        return false;
    const int out = open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    struct stat st;
    bool ok = out >= 0 && fstat(in, &st) == 0;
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
    // A copy put back is the old file in its bytes, its mode and its date.
    if (ok) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ok = fchmod(out, st.st_mode & 07777) == 0 && futimens(out, times) == 0 && fsync(out) == 0;
    }
    const int error = errno;
    close(in);
    if (out >= 0) {
        close(out);
        if (!ok)
            unlink(kept.c_str());
    }
    errno = error;
    return ok;
}

// Removes path; true when it is gone (or was never there).
bool Unlink(const std::string& path)
{
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

// Where the file system cannot link (or will not, for a file of another owner), a copy keeps
// the old target just as well.
bool LinkRefused(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == EMLINK ||
           error == ENOSYS;
}

// Keeps the old target as kept, a name the record gives; false with errno set. A target that
// is a link is kept as a copy of what it leads to: the kept file is a regular file, as every
// file a record names is.
bool KeepOld(const std::string& target, const std::string& kept, bool isLink)
{
    if (g_hardLinks && !isLink && link(target.c_str(), kept.c_str()) == 0)
        return true;
    if (g_hardLinks && !isLink && !LinkRefused(errno))
        return false;
    return CopyOld(target, kept, isLink);
}

} // namespace

// [SECTION] Putting in place

// One Commit()'s putting in place: the steps it took, so that a failure undoes them and a crash
// leaves them.
class AtomicFileGroup::Placing
{
public:
    Placing(const std::vector<Pending>& pending, SaveRecordWriter& record)
        : m_pending(pending), m_record(record)
    {
        m_kept.resize(pending.size());
        m_isLink.resize(pending.size(), false);
        m_old.resize(pending.size());
        m_replaced.resize(pending.size(), false);
    }

    // After a crash, what the group left is an ended save's: its record is let go.
    ~Placing()
    {
        if (m_crashed)
            m_record.Close();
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

    // Step 2: names a kept file for every old target in the record, then keeps each there;
    // errno of the first that cannot be kept, else 0.
    int KeepOldTargets(size_t* failed)
    {
        std::vector<RecordKept> kept;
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
            // A fifo, a device or a socket is nothing a save replaces.
            if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
                return kNotRegularFile;
            m_isLink[i] = S_ISLNK(st.st_mode);
            if (!FreeSiblingName(target, kKeptSuffix, &m_kept[i])) {
                const int error = errno;
                std::fill(m_kept.begin(), m_kept.end(), std::string());
                return error;
            }
            kept.push_back({AbsolutePath(target), AbsolutePath(m_kept[i])});
        }
        if (kept.empty())
            return 0;
        if (!MayTake(Step::Record) || !m_record.AddKept(kept)) {
            const int error = errno;
            std::fill(m_kept.begin(), m_kept.end(), std::string());
            return error;
        }
        if (AfterStep())
            return 0;
        for (size_t i = 0; i < m_pending.size(); i++) {
            *failed = i;
            if (m_kept[i].empty())
                continue;
            if (!MayTake(Step::Keep) || !KeepOld(m_pending[i].target, m_kept[i], m_isLink[i])) {
                // Nothing was made under the name: whatever has it now is not the group's.
                const int error = errno;
                m_kept[i].clear();
                return error;
            }
            if (AfterStep())
                return 0;
            if (!atomic_detail::DigestOf(m_kept[i], &m_old[i]))
                return errno;
        }
        return 0;
    }

    // Step 3: the file lines (what each new and kept file holds) and "end", synced with every
    // folder the group made a file in; errno or 0.
    int WriteFileLines(size_t* failed)
    {
        std::vector<RecordFile> files;
        std::set<std::string> folders;
        for (size_t i = 0; i < m_pending.size(); i++) {
            *failed = i;
            RecordFile f;
            f.target = AbsolutePath(m_pending[i].target);
            f.file = AbsolutePath(m_pending[i].written);
            if (!atomic_detail::DigestOf(m_pending[i].written, &f.fresh))
                return errno;
            f.old = m_kept[i].empty() ? FileDigest() : m_old[i];
            folders.insert(FolderPart(f.target));
            files.push_back(f);
        }
        if (!MayTake(Step::Record) || !m_record.AddFiles(files))
            return errno;
        folders.insert(FolderPart(m_record.Path()));
        for (const std::string& folder : folders)
            atomic_detail::SyncFolder(folder);
        AfterStep();
        return 0;
    }

    bool Mark(SaveState state)
    {
        const bool marked = MayTake(Step::Record) && m_record.Mark(state);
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

    // Removes a hidden file of the group (or a target it made); false when it stays, and when
    // the group crashed (nothing more is done, the record's removal included).
    bool Remove(const std::string& path)
    {
        if (m_crashed || !MayTake(Step::Remove) || (unlink(path.c_str()) != 0 && errno != ENOENT))
            return false;
        return !AfterStep();
    }

    // Step 5: every target was replaced; the kept files go, then the record (which stays when
    // a kept file does, or the group crashed).
    void Finish()
    {
        SyncTargetFolders();
        Mark(SaveState::Done);
        m_record.RemoveAfter(KeptFiles(), [this](const std::string& kept) { return Remove(kept); });
    }

    // Undoes what was done after a failure; which targets keep their new files.
    std::vector<size_t> RollBack()
    {
        m_undoRecorded = Mark(SaveState::Undo);
        std::vector<size_t> stuck;
        bool leftovers = false;
        std::vector<std::string> kept;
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
                leftovers = !Unlink(m_pending[i].written) || leftovers;
                if (!m_kept[i].empty())
                    kept.push_back(m_kept[i]);
            }
        }
        if (m_crashed)
            return stuck;
        SyncTargetFolders();
        m_record.RemoveAfter(
            kept, [this](const std::string& file) { return Remove(file); },
            !stuck.empty() || leftovers);
        return stuck;
    }

    // Before "end": nothing was replaced; the new and kept files go, then the record, which
    // stays (closed) when one of them does.
    void Abandon()
    {
        std::vector<std::string> files = KeptFiles();
        for (const Pending& p : m_pending)
            files.push_back(p.written);
        m_record.RemoveAfter(files, Unlink);
    }

    bool UndoRecorded() const { return m_undoRecorded; }

private:
    std::vector<std::string> KeptFiles() const
    {
        std::vector<std::string> kept;
        for (const std::string& file : m_kept)
            if (!file.empty())
                kept.push_back(file);
        return kept;
    }

    void SyncTargetFolders() const
    {
        std::set<std::string> folders;
        for (const Pending& p : m_pending)
            folders.insert(FolderPart(p.target));
        for (const std::string& folder : folders)
            atomic_detail::SyncFolder(folder);
    }

    const std::vector<Pending>& m_pending;
    SaveRecordWriter& m_record;
    std::vector<std::string> m_kept;
    std::vector<bool> m_isLink;
    std::vector<FileDigest> m_old;
    std::vector<bool> m_replaced;
    int m_counts[4] = {};
    bool m_pendingCrash = false;
    bool m_crashed = false;
    bool m_undoRecorded = false;
};

bool AtomicFileGroup::PutInPlace()
{
    if (m_pending.empty()) {
        if (m_adoptError != 0)
            NoteFileError(m_adoptError, m_adoptFailed);
        DropRecord();
        return m_adoptError == 0;
    }
    SettleEndedSaves(PendingTargets());
    for (const Pending& p : m_pending) {
        struct stat st;
        m_hadOldFiles = m_hadOldFiles || lstat(p.target.c_str(), &st) == 0;
    }
    Placing placing(m_pending, *m_record);
    size_t failed = 0;
    int failure = m_adoptError;
    if (failure != 0)
        NoteFileError(failure, m_adoptFailed);
    if (failure == 0)
        failure = placing.KeepOldTargets(&failed);
    if (failure == 0 && !placing.Crashed())
        failure = placing.WriteFileLines(&failed);
    if (placing.Crashed())
        return false;
    if (failure != 0) {
        placing.Abandon();
        if (m_adoptError == 0)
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

AtomicFileGroup::AtomicFileGroup()
    : m_outer(t_current), m_record(std::make_unique<SaveRecordWriter>())
{
    t_current = this;
}

AtomicFileGroup::~AtomicFileGroup()
{
    Close();
    RemovePending();
    DropRecord();
}

void AtomicFileGroup::DropRecord()
{
    if (!m_record->IsOpen())
        return;
    // The record goes once nothing it names is left.
    m_record->RemoveAfter(std::vector<std::string>(m_named.begin(), m_named.end()), Unlink);
}

AtomicFileGroup* AtomicFileGroup::Current()
{
    return t_current;
}

AtomicFileGroup* AtomicFileGroup::Outermost()
{
    AtomicFileGroup* group = this;
    while (group->m_outer != nullptr)
        group = group->m_outer;
    return group;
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

int AtomicFileGroup::MakeNewFile(const std::string& target, std::string* path)
{
    AtomicFileGroup* home = Outermost();
    for (int i = 0; i < kNameTries; i++) {
        if (!FreeSiblingName(target, kTemporarySuffix, path) ||
            !home->m_record->AddNew(AbsolutePath(target), AbsolutePath(*path)))
            return -1;
        const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            home->m_named.insert(AbsolutePath(*path));
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

void AtomicFileGroup::RecordBeside(const std::string& target)
{
    AtomicFileGroup* home = Outermost();
    if (!home->m_record->IsOpen())
        home->m_record->PlaceBeside(AbsolutePath(target));
}

void AtomicFileGroup::Adopt(const std::string& written, const std::string& target)
{
    AtomicFileGroup* home = Outermost();
    std::string file = written;
    if (home->m_named.count(AbsolutePath(written)) == 0) {
        // A file made elsewhere goes beside its target first, named in the record.
        const int fd = MakeNewFile(target, &file);
        if (fd >= 0)
            close(fd);
        if (fd < 0 || rename(written.c_str(), file.c_str()) != 0) {
            const int error = errno;
            if (fd >= 0)
                unlink(file.c_str());
            if (home->m_adoptError == 0) {
                home->m_adoptError = error;
                home->m_adoptFailed = target;
            }
            return;
        }
    }
    Pending pending{file, target, atomic_detail::PathKey(target)};
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->key == pending.key) {
            unlink(it->written.c_str());
            m_pending.erase(it);
            break;
        }
    }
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
    for (const Pending& p : m_pending)
        unlink(p.written.c_str());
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
