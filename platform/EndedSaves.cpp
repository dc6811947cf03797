// Records are found in the folders of the files asked about; the hidden files without one are
// found by the names of those files. A step of settling that fails leaves the record where it
// was, so that the next open tries again.
#include "platform/EndedSaves.h"

#include "platform/AtomicFileNames.h"
#include "platform/SaveRecord.h"

#include <cerrno>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using atomic_detail::FolderPart;
using atomic_detail::NamePart;
using atomic_detail::PathKey;
using atomic_detail::SaveEntry;
using atomic_detail::SaveRecord;
using atomic_detail::SaveState;
using atomic_detail::SiblingParts;

// A hidden file without a record.
struct Stray
{
    std::string path;
    std::string suffix;
    std::string target; // the file it was made beside
};

// The folder of a file the settling asks about, with those of its files by the stem their
// hidden files carry.
struct Folder
{
    std::map<std::string, std::string> fileByStem;
};

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

long long SizeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

std::vector<std::string> HiddenNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] == '.')
            names.emplace_back(e->d_name);
    closedir(dir);
    return names;
}

std::string Join(const std::string& folder, const std::string& name)
{
    return (folder == "/" ? "/" : folder + "/") + name;
}

// The settling of one save, step by step: the first step that fails is kept with its reason.
class Settling
{
public:
    bool Failed() const { return m_error != 0; }

    EndedSave Result(EndedSaveOutcome done) const
    {
        if (m_error == 0)
            return {done, 0, {}};
        return {EndedSaveOutcome::LeftAsItIs, m_error, m_path};
    }

    // A file of a group running in this process (its name taken again by a later process with
    // the ended writer's pid) is that group's, and left alone.
    void Rename(const std::string& from, const std::string& to)
    {
        if (Failed() || atomic_detail::IsRunning(from))
            return;
        if (rename(from.c_str(), to.c_str()) != 0)
            Fail(errno, to);
        // Two names of one file: the rename did nothing, and the first name is to go.
        else if (Exists(from))
            Remove(from);
        m_folders.insert(FolderPart(to));
    }

    void Remove(const std::string& path)
    {
        if (Failed() || atomic_detail::IsRunning(path))
            return;
        if (unlink(path.c_str()) != 0 && errno != ENOENT)
            Fail(errno, path);
        m_folders.insert(FolderPart(path));
    }

    void Sync() const
    {
        for (const std::string& folder : m_folders)
            atomic_detail::SyncFolder(folder);
    }

private:
    void Fail(int error, const std::string& path)
    {
        m_error = error;
        m_path = path;
    }

    int m_error = 0;
    std::string m_path;
    std::set<std::string> m_folders;
};

// Whether every new file of the record is there: waiting, or in place, with its size.
bool EveryNewFileThere(const SaveRecord& record)
{
    for (const SaveEntry& e : record.entries) {
        const long long size = Exists(e.written) ? SizeOf(e.written) : SizeOf(e.target);
        if (size != e.size)
            return false;
    }
    return !record.entries.empty();
}

EndedSave Complete(const SaveRecord& record)
{
    Settling s;
    for (const SaveEntry& e : record.entries)
        if (Exists(e.written))
            s.Rename(e.written, e.target);
    // The new files are where they belong before the old ones go.
    s.Sync();
    for (const SaveEntry& e : record.entries)
        if (!e.kept.empty())
            s.Remove(e.kept);
    s.Remove(record.path);
    s.Sync();
    return s.Result(EndedSaveOutcome::Completed);
}

EndedSave PutBack(const SaveRecord& record)
{
    Settling s;
    for (auto e = record.entries.rbegin(); e != record.entries.rend(); ++e) {
        const bool waiting = Exists(e->written);
        if (waiting)
            s.Remove(e->written);
        if (!e->kept.empty() && Exists(e->kept)) {
            // A target not yet replaced still holds its old bytes.
            if (waiting && Exists(e->target))
                s.Remove(e->kept);
            else
                s.Rename(e->kept, e->target);
        } else if (e->kept.empty() && !waiting && SizeOf(e->target) == e->size) {
            s.Remove(e->target); // it had no old file: this save made it
        }
    }
    s.Sync();
    s.Remove(record.path);
    return s.Result(EndedSaveOutcome::PutBack);
}

EndedSave Settle(const SaveRecord& record)
{
    if (record.state == SaveState::Done) {
        Settling s;
        for (const SaveEntry& e : record.entries) {
            if (!e.kept.empty())
                s.Remove(e.kept);
            s.Remove(e.written);
        }
        s.Remove(record.path);
        return s.Result(EndedSaveOutcome::Completed);
    }
    if (record.complete && record.state == SaveState::Placing && EveryNewFileThere(record))
        return Complete(record);
    return PutBack(record);
}

EndedSave SettleStrays(const std::vector<Stray>& strays)
{
    Settling s;
    for (const Stray& stray : strays) {
        if (stray.suffix == atomic_detail::kKeptSuffix && !Exists(stray.target))
            s.Rename(stray.path, stray.target);
        else
            s.Remove(stray.path);
    }
    s.Sync();
    return s.Result(EndedSaveOutcome::PutBack);
}

// Why the folder of target cannot be written (a file made beside target and removed again); 0
// when it can, or when it is gone (nothing in it to change).
int WriteError(const std::string& target)
{
    struct stat st;
    if (stat(FolderPart(target).c_str(), &st) != 0 && errno == ENOENT)
        return 0;
    std::string probe;
    const int fd = atomic_detail::MakeSibling(target, atomic_detail::kTemporarySuffix, &probe);
    if (fd < 0)
        return errno;
    close(fd);
    return unlink(probe.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::vector<EndedSave> SettleEndedSaves(const std::vector<std::string>& files)
{
    std::set<std::string> keys;
    std::map<std::string, Folder> folders;
    for (const std::string& file : files) {
        const std::string path = atomic_detail::AbsolutePath(file);
        keys.insert(PathKey(path));
        folders[FolderPart(path)]
            .fileByStem[NamePart(path).substr(0, atomic_detail::kSiblingStemLength)] = path;
    }

    // The records of ended saves that name one of the files, and what they name.
    std::vector<SaveRecord> records;
    std::set<std::string> named;
    for (const auto& [folder, known] : folders) {
        for (const std::string& name : HiddenNames(folder)) {
            SiblingParts parts;
            SaveRecord record;
            if (!atomic_detail::ParseSiblingName(name, &parts) ||
                parts.suffix != atomic_detail::kRecordSuffix ||
                !atomic_detail::ReadSaveRecord(Join(folder, name), &record))
                continue;
            bool concerns = false;
            for (const SaveEntry& e : record.entries)
                concerns = concerns || keys.count(PathKey(e.target)) != 0;
            if (!concerns || atomic_detail::RecordWriterAlive(record))
                continue;
            named.insert(PathKey(record.path));
            for (const SaveEntry& e : record.entries)
                for (const std::string& path : {e.written, e.kept})
                    if (!path.empty())
                        named.insert(PathKey(path));
            records.push_back(record);
        }
    }

    // The hidden files of the files that no record names.
    std::vector<Stray> strays;
    for (const auto& [folder, known] : folders) {
        for (const std::string& name : HiddenNames(folder)) {
            SiblingParts parts;
            const std::string path = Join(folder, name);
            if (!atomic_detail::ParseSiblingName(name, &parts) ||
                known.fileByStem.count(parts.stem) == 0 || named.count(PathKey(path)) != 0)
                continue;
            // A whole record that names none of the files is another save's, settled with that
            // save's files; one cut short before it named them was this one's.
            SaveRecord record;
            if (parts.suffix == atomic_detail::kRecordSuffix &&
                atomic_detail::ReadSaveRecord(path, &record) && record.complete)
                continue;
            if (atomic_detail::HiddenFileWriterAlive(path, parts.pid))
                continue;
            strays.push_back({path, parts.suffix, known.fileByStem.at(parts.stem)});
        }
    }
    if (records.empty() && strays.empty())
        return {};

    // Nothing changes unless every folder that would can be written.
    std::map<std::string, std::string> targetInFolder;
    for (const SaveRecord& record : records) {
        for (const SaveEntry& e : record.entries)
            for (const std::string& path : {e.target, e.written})
                targetInFolder.emplace(FolderPart(path), path);
        targetInFolder.emplace(FolderPart(record.path), record.path);
    }
    for (const Stray& stray : strays)
        targetInFolder.emplace(FolderPart(stray.path), stray.target);
    for (const auto& [folder, target] : targetInFolder) {
        if (const int error = WriteError(target))
            return {{EndedSaveOutcome::LeftAsItIs, error, folder}};
    }

    std::vector<EndedSave> settled;
    for (const SaveRecord& record : records)
        settled.push_back(Settle(record));
    if (!strays.empty())
        settled.push_back(SettleStrays(strays));
    return settled;
}

} // namespace platform
