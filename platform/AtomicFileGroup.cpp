// A kept old target is named as a temporary file is, with ".old" (AtomicFileNames.h).
#include "platform/AtomicFileGroup.h"

#include "platform/AtomicFileNames.h"
#include "platform/FileErrors.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using atomic_detail::FolderPart;
using atomic_detail::FreeSiblingName;
using atomic_detail::NamePart;

constexpr const char* kKeptSuffix = ".old";
constexpr int kLinkTries = 10;

thread_local AtomicFileGroup* t_current = nullptr;
std::atomic<bool> g_hardLinks{true};

// One target as the group puts it in place.
enum class Keeping {
    New,       // there was no old target
    Linked,    // the old target is linked under kept
    MoveAside, // the old target is to be renamed to kept just before it is replaced
};

struct Placing
{
    Keeping keeping = Keeping::New;
    std::string kept;
    bool replaced = false;
};

// The folder (device and inode) and the name: two spellings of one target give one key.
std::string TargetKey(const std::string& target)
{
    struct stat st;
    if (stat(FolderPart(target).c_str(), &st) != 0)
        return target;
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" + NamePart(target);
}

// Links the old target under a free name beside it; false when the file system cannot.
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

} // namespace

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
    Pending pending{written, target, TargetKey(target)};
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

bool AtomicFileGroup::PutInPlace()
{
    std::vector<Placing> placing(m_pending.size());
    int failure = 0;
    size_t failed = 0;

    // Keep every old target, before anything is replaced.
    for (size_t i = 0; i < m_pending.size() && failure == 0; i++) {
        const std::string& target = m_pending[i].target;
        struct stat st;
        if (lstat(target.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                failure = errno;
                failed = i;
            }
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            failure = EISDIR;
            failed = i;
            continue;
        }
        placing[i].keeping = Keeping::MoveAside;
        if (g_hardLinks && LinkOld(target, &placing[i].kept))
            placing[i].keeping = Keeping::Linked;
    }

    // Replace the targets in order.
    for (size_t i = 0; i < m_pending.size() && failure == 0; i++) {
        const std::string& target = m_pending[i].target;
        Placing& place = placing[i];
        if (place.keeping == Keeping::MoveAside) {
            if (!FreeSiblingName(target, kKeptSuffix, &place.kept) ||
                rename(target.c_str(), place.kept.c_str()) != 0) {
                failure = errno;
                failed = i;
                place.keeping = Keeping::New; // nothing was moved
                place.kept.clear();
                break;
            }
        }
        if (rename(m_pending[i].written.c_str(), target.c_str()) != 0) {
            failure = errno;
            failed = i;
            if (place.keeping == Keeping::MoveAside &&
                rename(place.kept.c_str(), target.c_str()) == 0)
                place.kept.clear();
            break;
        }
        place.replaced = true;
    }

    if (failure != 0) {
        // Back to the old targets, the last replaced first.
        for (size_t i = placing.size(); i-- > 0;) {
            const std::string& target = m_pending[i].target;
            Placing& place = placing[i];
            if (place.replaced && place.keeping == Keeping::New) {
                unlink(target.c_str());
            } else if (place.replaced || place.keeping == Keeping::MoveAside) {
                // A kept file that cannot go back stays under its own name rather than be lost.
                if (!place.kept.empty() && rename(place.kept.c_str(), target.c_str()) == 0)
                    place.kept.clear();
            } else if (place.keeping == Keeping::Linked) {
                unlink(place.kept.c_str());
            }
            if (!place.replaced)
                unlink(m_pending[i].written.c_str());
        }
        NoteFileError(failure, m_pending[failed].target);
        return false;
    }

    std::set<std::string> folders;
    for (size_t i = 0; i < m_pending.size(); i++) {
        if (!placing[i].kept.empty())
            unlink(placing[i].kept.c_str());
        folders.insert(FolderPart(m_pending[i].target));
    }
    for (const std::string& folder : folders)
        atomic_detail::SyncFolder(folder);
    return true;
}

} // namespace platform
