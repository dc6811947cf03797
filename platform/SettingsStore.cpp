#include "platform/SettingsStore.h"

#include "platform/AtomicFile.h"
#include "platform/FileErrors.h"
#include "platform/RegularFile.h"
#include "platform/SettingsText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kFolderName = "trellik";
constexpr const char* kFileName = "settings.txt";
constexpr const char* kLockName = "settings.lock";
constexpr const char* kCorruptSuffix = ".corrupt";
// A settings file is a few kilobytes; anything near this size is not one.
constexpr off_t kMaxFileSize = 16 << 20;

enum class FileState { Missing, Read, Corrupt, Unreadable };

std::string NonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeFolder()
{
    std::string home = NonEmptyEnv("HOME");
    if (home.empty())
        if (const passwd* pw = getpwuid(getuid()))
            home = pw->pw_dir ? pw->pw_dir : "";
    return home;
}

// Reads and parses the settings file; *doc is empty unless the result is Read. Corrupt means the
// file holds something that is not a settings file; Unreadable that it could not be read at all.
FileState Load(const std::string& path, SettingsDocument* doc)
{
    doc->keys.clear();
    // A settings file that is a fifo would hold the editor at start-up: only a regular file reads.
    FILE* file = FopenRegular(path, "rb");
    if (!file)
        return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    struct stat st;
    std::string text;
    FileState state = FileState::Unreadable;
    if (fstat(fileno(file), &st) == 0) {
        if (st.st_size > kMaxFileSize) {
            state = FileState::Corrupt;
        } else {
            text.resize(size_t(st.st_size));
            if (std::fread(text.data(), 1, text.size(), file) == text.size())
                state = ParseSettingsText(text, doc) ? FileState::Read : FileState::Corrupt;
        }
    }
    std::fclose(file);
    return state;
}

// Why the settings file cannot be read: 0 when it opens or is missing, else the errno of the open
// (kNotRegularFile for a fifo, a device, a socket or a folder). The probe opens only a regular
// file, as every read does, so it never waits.
int SettingsFileError(const std::string& path)
{
    const int fd = OpenRegularFile(path);
    if (fd >= 0) {
        close(fd);
        return 0;
    }
    return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
}

// kNotRegularFile when something that is not a regular file stands where the lock is, else 0.
// Such a lock is never opened: a fifo's open may wait, and a device's may act on the device.
int LockFileError(const std::string& lockPath)
{
    struct stat st;
    return stat(lockPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? kNotRegularFile : 0;
}

// The lock file, for flock: made when nothing is there (a new file, never anything else), else
// opened as every read is (RegularFile.h), so a fifo or a device in its place is never opened.
// -1 with errno set (kNotRegularFile for anything but a regular file).
int OpenLockFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
        return fd;
    return OpenRegularFile(path);
}

// Holds an exclusive flock on the folder's lock file for its lifetime. Only a regular file (made
// when missing) is taken as the lock: anything else in its place is left as it is and refused.
class FolderLock
{
public:
    explicit FolderLock(const std::string& folder) : m_path(folder + "/" + kLockName)
    {
        m_fd = OpenLockFile(m_path);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        int rc;
        while ((rc = flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            m_error = errno;
            close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            close(m_fd); // Releases the lock.
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Held() const { return m_fd >= 0; }
    // Why the lock is not held (an errno; 0 while it is).
    int Error() const { return m_error; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
};

bool Write(const std::string& key, const std::string& name, SettingKind kind,
           const std::string& data)
{
    // Each step that fails notes why with the settings file, as the file's own write does
    // (FileErrors.h): whoever tells the user of the failure names the reason.
    const std::string folder = SettingsStore::Folder();
    const std::string path = SettingsStore::FilePath();
    // A file that will be refused under the lock is refused before anything is made: a settings
    // file that is a fifo or a folder gains no lock file beside it.
    if (const int error = SettingsFileError(path); error != 0) {
        NoteFileError(error, path);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    FolderLock lock(folder);
    if (!lock.Held()) {
        // A lock that is no regular file is named itself; any other failure is the settings'.
        NoteFileError(lock.Error(), lock.Error() == kNotRegularFile ? lock.Path() : path);
        return false;
    }
    SettingsDocument doc;
    const FileState state = Load(path, &doc);
    if (state == FileState::Unreadable) {
        NoteFileError(ReadError(path), path);
        return false;
    }
    if (state == FileState::Corrupt) {
        // Keep what cannot be read for the user to look at rather than overwrite it.
        if (std::rename(path.c_str(), (path + kCorruptSuffix).c_str()) != 0) {
            NoteFileError(errno, path);
            return false;
        }
    }
    doc.Set(key, name, kind, data);
    const std::string text = FormatSettingsText(doc);
    // The settings belong to no save: written now, under the lock, even while one is going on.
    return WriteFileAtomic(path, text.data(), text.size(), GroupMembership::StandsAlone);
}

const SettingsValue* Read(const std::string& key, const std::string& name, SettingsDocument* doc)
{
    Load(SettingsStore::FilePath(), doc);
    return doc->Find(key, name);
}

} // namespace

FileError SettingsStore::Unusable()
{
    const std::string path = FilePath();
    if (const int error = SettingsFileError(path); error != 0)
        return {error, path};
    const std::string lockPath = Folder() + "/" + kLockName;
    if (const int error = LockFileError(lockPath); error != 0)
        return {error, lockPath};
    return {};
}

std::string SettingsStore::Folder()
{
    std::string base = NonEmptyEnv("TRELLIK_CONFIG_HOME");
    if (base.empty()) {
        base = NonEmptyEnv("XDG_CONFIG_HOME");
        if (base.empty() || base[0] != '/') // A relative XDG folder is to be ignored.
            base = HomeFolder() + "/.config";
    }
    return base + "/" + kFolderName;
}

std::string SettingsStore::FilePath()
{
    return Folder() + "/" + kFileName;
}

bool SettingsStore::ReadString(const std::string& key, const std::string& name, std::string* value)
{
    SettingsDocument doc;
    const SettingsValue* v = Read(key, name, &doc);
    if (!v || v->kind != SettingKind::String)
        return false;
    *value = v->data;
    return true;
}

bool SettingsStore::ReadBinary(const std::string& key, const std::string& name,
                               std::vector<uint8_t>* value)
{
    SettingsDocument doc;
    const SettingsValue* v = Read(key, name, &doc);
    if (!v)
        return false;
    value->assign(v->data.begin(), v->data.end());
    return true;
}

bool SettingsStore::ReadDword(const std::string& key, const std::string& name, uint32_t* value)
{
    SettingsDocument doc;
    const SettingsValue* v = Read(key, name, &doc);
    if (!v || v->kind != SettingKind::Dword || v->data.size() != 4)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(v->data.data());
    *value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool SettingsStore::WriteString(const std::string& key, const std::string& name,
                                const std::string& value)
{
    return Write(key, name, SettingKind::String, value);
}

bool SettingsStore::WriteBinary(const std::string& key, const std::string& name,
                                const std::vector<uint8_t>& value)
{
    return Write(key, name, SettingKind::Binary, std::string(value.begin(), value.end()));
}

bool SettingsStore::WriteBinary(const std::string& key, const std::string& name, const void* data,
                                size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    return Write(key, name, SettingKind::Binary, size ? std::string(bytes, size) : std::string());
}

bool SettingsStore::WriteDword(const std::string& key, const std::string& name, uint32_t value)
{
    const std::string bytes = {char(value & 0xff), char(value >> 8 & 0xff),
                               char(value >> 16 & 0xff), char(value >> 24)};
    return Write(key, name, SettingKind::Dword, bytes);
}

SettingKind SettingsStore::ValueKind(const std::string& key, const std::string& name)
{
    SettingsDocument doc;
    const SettingsValue* v = Read(key, name, &doc);
    return v ? v->kind : SettingKind::None;
}

} // namespace platform
