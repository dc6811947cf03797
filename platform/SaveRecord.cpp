// A writer is told from a later process with its pid by the boot id and the process's start
// time, both as the kernel gives them under /proc.
#include "platform/SaveRecord.h"

#include "platform/AtomicFileNames.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::atomic_detail {

namespace {

constexpr const char* kHeader = "Trellik save record 1";
constexpr const char* kWriterTag = "writer";
constexpr const char* kFileTag = "file";
constexpr const char* kEndTag = "end";
constexpr const char* kDoneTag = "done";
constexpr const char* kUndoTag = "undo";
constexpr const char* kLineEnd = "\r\n";
constexpr char kField = '\t';
// A record names a few files; anything larger is no record of ours.
constexpr size_t kMaxRecordBytes = 1 << 20;
// The fields of /proc/<pid>/stat after the command's closing parenthesis: the state is the
// first, the start time the twentieth.
constexpr size_t kStatStateField = 0;
constexpr size_t kStatStartField = 19;
// How far a process's start, worked out from whole seconds of boot time and clock ticks, may lie
// after the change time of a file it made.
constexpr long long kStartSlackSeconds = 2;

// [SECTION] Text of a record

std::string Encode(const std::string& path)
{
    std::string out;
    for (char c : path) {
        switch (c) {
        case '%':
            out += "%25";
            break;
        case '\t':
            out += "%09";
            break;
        case '\r':
            out += "%0D";
            break;
        case '\n':
            out += "%0A";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Decode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string hex = text.substr(i + 1, 2);
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 2) {
                out += char(value);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// path as the record in folder names it.
std::string RecordPath(const std::string& folder, const std::string& path)
{
    if (path.empty())
        return path;
    const std::string prefix = folder == "/" ? "/" : folder + "/";
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
        return Encode(path.substr(prefix.size()));
    return Encode(path);
}

// A path the record in folder names, as a path to use.
std::string UsedPath(const std::string& folder, const std::string& field)
{
    const std::string path = Decode(field);
    if (path.empty() || path[0] == '/')
        return path;
    return (folder == "/" ? "/" : folder + "/") + path;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, kField))
        fields.push_back(field);
    if (!line.empty() && line.back() == kField)
        fields.emplace_back();
    return fields;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// [SECTION] Processes

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string BootId()
{
    std::string boot = ReadText("/proc/sys/kernel/random/boot_id");
    while (!boot.empty() && (boot.back() == '\n' || boot.back() == '\r'))
        boot.pop_back();
    return boot;
}

// The state letter and start time of a running process; false when there is none with pid.
bool ProcessStat(long pid, char* state, unsigned long long* start)
{
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream in(stat.substr(close + 1));
    std::vector<std::string> fields;
    std::string field;
    while (in >> field)
        fields.push_back(field);
    if (fields.size() <= kStatStartField || fields[kStatStateField].empty())
        return false;
    *state = fields[kStatStateField][0];
    *start = std::stoull(fields[kStatStartField]);
    return true;
}

// A process that has ended but not been waited for is no writer.
bool Running(char state)
{
    return state != 'Z' && state != 'X' && state != 'x';
}

// When the system booted, in seconds since the epoch; 0 when unknown.
long long BootTime()
{
    std::istringstream in(ReadText("/proc/stat"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("btime ", 0) == 0)
            return std::stoll(line.substr(6));
    return 0;
}

std::mutex& RunningLock()
{
    static std::mutex lock;
    return lock;
}

std::set<std::string>& RunningFiles()
{
    static std::set<std::string> files;
    return files;
}

} // namespace

SaveWriter ThisWriter()
{
    static const SaveWriter self = [] {
        SaveWriter writer;
        writer.pid = long(getpid());
        writer.boot = BootId();
        char state = 0;
        ProcessStat(writer.pid, &state, &writer.start);
        return writer;
    }();
    // A forked child is another writer than the process it was forked from.
    if (self.pid == long(getpid()))
        return self;
    SaveWriter writer;
    writer.pid = long(getpid());
    writer.boot = self.boot;
    char state = 0;
    ProcessStat(writer.pid, &state, &writer.start);
    return writer;
}

int WriteSaveRecord(const std::string& firstTarget, const std::vector<SaveEntry>& entries,
                    std::string* path)
{
    const std::string folder = FolderPart(firstTarget);
    const SaveWriter writer = ThisWriter();
    std::string text = std::string(kHeader) + kLineEnd;
    text += std::string(kWriterTag) + kField + std::to_string(writer.pid) + kField + writer.boot +
            kField + std::to_string(writer.start) + kLineEnd;
    for (const SaveEntry& e : entries)
        text += std::string(kFileTag) + kField + std::to_string(e.size) + kField +
                RecordPath(folder, e.target) + kField + RecordPath(folder, e.written) + kField +
                RecordPath(folder, e.kept) + kLineEnd;
    text += std::string(kEndTag) + kLineEnd;
    const int fd = MakeSibling(firstTarget, kRecordSuffix, path);
    if (fd < 0)
        return -1;
    if (!WriteAll(fd, text) || fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        unlink(path->c_str());
        errno = error;
        return -1;
    }
    return fd;
}

bool MarkSaveRecord(int fd, SaveState state)
{
    const std::string line = std::string(state == SaveState::Done ? kDoneTag : kUndoTag) + kLineEnd;
    return WriteAll(fd, line) && fsync(fd) == 0;
}

bool ReadSaveRecord(const std::string& path, SaveRecord* record)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        size_t(st.st_size) > kMaxRecordBytes)
        return false;
    const std::string text = ReadText(path);
    // Only whole lines count: a line cut short by the end of the file was never finished.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty() || lines[0] != kHeader)
        return false;
    *record = SaveRecord();
    record->path = path;
    const std::string folder = FolderPart(path);
    for (size_t i = 1; i < lines.size(); i++) {
        const std::vector<std::string> f = Fields(lines[i]);
        if (f.empty())
            continue;
        if (f[0] == kWriterTag && f.size() == 4) {
            char* end = nullptr;
            record->writer.pid = std::strtol(f[1].c_str(), &end, 10);
            record->writer.boot = f[2];
            record->writer.start = std::strtoull(f[3].c_str(), &end, 10);
            record->hasWriter = record->writer.pid > 0;
        } else if (f[0] == kFileTag && f.size() == 5 && !record->complete) {
            SaveEntry e;
            e.size = std::strtoll(f[1].c_str(), nullptr, 10);
            e.target = UsedPath(folder, f[2]);
            e.written = UsedPath(folder, f[3]);
            e.kept = UsedPath(folder, f[4]);
            if (!e.target.empty() && !e.written.empty())
                record->entries.push_back(e);
        } else if (f[0] == kEndTag) {
            record->complete = true;
        } else if (f[0] == kDoneTag && record->complete) {
            record->state = SaveState::Done;
        } else if (f[0] == kUndoTag && record->complete) {
            record->state = SaveState::Undo;
        }
    }
    return true;
}

bool RecordWriterAlive(const SaveRecord& record)
{
    if (!record.hasWriter) {
        SiblingParts parts;
        return ParseSiblingName(NamePart(record.path), &parts) &&
               HiddenFileWriterAlive(record.path, parts.pid);
    }
    const SaveWriter self = ThisWriter();
    if (record.writer.boot != self.boot)
        return false;
    if (record.writer.pid == self.pid && record.writer.start == self.start)
        return IsRunning(record.path);
    char state = 0;
    unsigned long long start = 0;
    return ProcessStat(record.writer.pid, &state, &start) && Running(state) &&
           start == record.writer.start;
}

bool HiddenFileWriterAlive(const std::string& path, long pid)
{
    if (pid == long(getpid()))
        return IsRunning(path);
    char state = 0;
    unsigned long long start = 0;
    if (!ProcessStat(pid, &state, &start) || !Running(state))
        return false;
    struct stat st;
    const long long boot = BootTime();
    const long ticks = sysconf(_SC_CLK_TCK);
    if (lstat(path.c_str(), &st) != 0 || boot == 0 || ticks <= 0)
        return true;
    const long long started =
        boot + static_cast<long long>(start / static_cast<unsigned long long>(ticks));
    return started <= static_cast<long long>(st.st_ctime) + kStartSlackSeconds;
}

// [SECTION] The saves this process is running

void NoteRunning(const std::string& path)
{
    std::lock_guard<std::mutex> hold(RunningLock());
    RunningFiles().insert(PathKey(path));
}

void ForgetRunning(const std::string& path)
{
    std::lock_guard<std::mutex> hold(RunningLock());
    RunningFiles().erase(PathKey(path));
}

bool IsRunning(const std::string& path)
{
    std::lock_guard<std::mutex> hold(RunningLock());
    return RunningFiles().count(PathKey(path)) != 0;
}

} // namespace platform::atomic_detail
