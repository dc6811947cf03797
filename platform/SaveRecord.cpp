// A writer is told from a later process with its pid by the boot id and the process's start
// time, both as the kernel gives them under /proc.
#include "platform/SaveRecord.h"

#include "platform/AtomicFileNames.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace platform::atomic_detail {

namespace {

constexpr const char* kHeader = "Trellik save record 2";
constexpr const char* kWriterTag = "writer";
constexpr const char* kNewTag = "new";
constexpr const char* kKeptTag = "kept";
constexpr const char* kFileTag = "file";
constexpr const char* kEndTag = "end";
constexpr const char* kDoneTag = "done";
constexpr const char* kUndoTag = "undo";
constexpr const char* kNone = "-";
constexpr const char* kLineEnd = "\r\n";
constexpr char kField = '\t';
constexpr char kPart = ':';
// The fields of each kind of line, its tag included.
constexpr size_t kWriterFields = 4;
constexpr size_t kNewFields = 4;
constexpr size_t kKeptFields = 3;
constexpr size_t kFileFields = 5;
constexpr size_t kCrcDigits = 8;
// The longest number a field holds (sizes, times in ns, pids): a long long's digits.
constexpr size_t kMaxDigits = 19;
constexpr size_t kReadChunk = 1 << 16;
// The fields of /proc/<pid>/stat after the command's closing parenthesis: the state is the
// first, the start time the twentieth.
constexpr size_t kStatStateField = 0;
constexpr size_t kStatStartField = 19;
// How far a process's start, worked out from whole seconds of boot time and clock ticks, may lie
// after the change time of a file it made.
constexpr long long kStartSlackSeconds = 2;
constexpr long long kNsPerSecond = 1000000000;

// [SECTION] Fields

// The escapes a record uses: exactly these, and no other, are read back.
struct Escape
{
    char c;
    const char* text;
};
constexpr Escape kEscapes[] = {{'%', "%25"}, {'\t', "%09"}, {'\r', "%0D"}, {'\n', "%0A"}};

std::string Encode(const std::string& path)
{
    std::string out;
    for (char c : path) {
        const Escape* e = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                       [c](const Escape& x) { return x.c == c; });
        if (e != std::end(kEscapes))
            out += e->text;
        else
            out += c;
    }
    return out;
}

bool Decode(const std::string& text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        const Escape* e =
            std::find_if(std::begin(kEscapes), std::end(kEscapes),
                         [&](const Escape& x) { return text.compare(i, 3, x.text) == 0; });
        if (e == std::end(kEscapes))
            return false;
        *out += e->c;
        i += 2;
    }
    return true;
}

bool ParseNumber(const std::string& text, long long* value)
{
    if (text.empty() || text.size() > kMaxDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    errno = 0;
    *value = std::strtoll(text.c_str(), nullptr, 10);
    return errno != ERANGE;
}

std::string StampText(const FileStamp& stamp)
{
    if (!stamp.exists)
        return kNone;
    return std::to_string(stamp.size) + kPart + std::to_string(stamp.mtimeNs);
}

bool ParseStamp(const std::string& text, FileStamp* stamp)
{
    *stamp = FileStamp();
    if (text == kNone)
        return true;
    const size_t colon = text.find(kPart);
    stamp->exists = true;
    return colon != std::string::npos && ParseNumber(text.substr(0, colon), &stamp->size) &&
           ParseNumber(text.substr(colon + 1), &stamp->mtimeNs);
}

std::string DigestText(const FileDigest& digest)
{
    if (digest.size < 0)
        return kNone;
    char crc[kCrcDigits + 1];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(digest.crc));
    return std::to_string(digest.size) + kPart + crc;
}

bool ParseDigest(const std::string& text, FileDigest* digest, bool mayBeNone)
{
    *digest = FileDigest();
    if (text == kNone)
        return mayBeNone;
    const size_t colon = text.find(kPart);
    if (colon == std::string::npos || text.size() - colon - 1 != kCrcDigits ||
        !ParseNumber(text.substr(0, colon), &digest->size))
        return false;
    const std::string crc = text.substr(colon + 1);
    if (!std::all_of(crc.begin(), crc.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        return false;
    digest->crc = static_cast<uint32_t>(std::strtoul(crc.c_str(), nullptr, 16));
    return true;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == kField)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// [SECTION] Lines

// path (absolute, below folder) as the record in folder names it; empty when it is not below.
std::string RecordPath(const std::string& folder, const std::string& path);

std::string Line(std::initializer_list<std::string> fields)
{
    std::string line;
    for (const std::string& field : fields)
        line += (line.empty() ? "" : std::string(1, kField)) + field;
    return line + kLineEnd;
}

std::string WriterLine(const SaveWriter& writer)
{
    return Line(
        {kWriterTag, std::to_string(writer.pid), writer.boot, std::to_string(writer.start)});
}

std::string NewLine(const std::string& folder, const RecordNew& n)
{
    return Line(
        {kNewTag, RecordPath(folder, n.target), RecordPath(folder, n.file), StampText(n.before)});
}

std::string KeptLine(const std::string& folder, const RecordKept& k)
{
    return Line({kKeptTag, RecordPath(folder, k.target), RecordPath(folder, k.file)});
}

std::string FileLine(const std::string& folder, const RecordFile& f)
{
    return Line({kFileTag, RecordPath(folder, f.target), RecordPath(folder, f.file),
                 DigestText(f.fresh), DigestText(f.old)});
}

// [SECTION] Paths of a record

std::string RecordPath(const std::string& folder, const std::string& path)
{
    const std::string prefix = folder == "/" ? "/" : folder + "/";
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
        return {};
    return Encode(path.substr(prefix.size()));
}

// The path a field of the record in folder names: below folder, every part of it a name (no
// empty part, ".", ".." or leading "/").
RecordFault UsedPath(const std::string& folder, const std::string& field, std::string* path)
{
    std::string relative;
    if (!Decode(field, &relative) || relative.empty() || !IsWholePath(relative))
        return RecordFault::Damaged;
    if (relative[0] == '/')
        return RecordFault::Outside;
    for (size_t start = 0; start <= relative.size();) {
        const size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string part = relative.substr(start, slash - start);
        if (part == "..")
            return RecordFault::Outside;
        if (part.empty() || part == ".")
            return RecordFault::Damaged;
        start = slash + 1;
    }
    *path = JoinPath(folder, relative);
    return RecordFault::None;
}

// The folder that holds both (absolute, normal) folders.
std::string CommonFolder(const std::string& a, const std::string& b)
{
    std::string common = a;
    while (!PathWithin(common, b) && common != "/")
        common = FolderPart(common);
    return common;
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

// [SECTION] Reading a record

class RecordReader
{
public:
    RecordReader(const std::string& path, SaveRecord* record)
        : m_folder(FolderPart(path)), m_record(record)
    {
        *record = SaveRecord();
        record->path = path;
    }

    RecordFault Line(const std::vector<std::string>& f)
    {
        const std::string& tag = f[0];
        if (tag == kNewTag && f.size() == kNewFields && m_phase == Phase::Naming)
            return New(f);
        if (tag == kKeptTag && f.size() == kKeptFields && m_phase == Phase::Naming)
            return Kept(f);
        if (tag == kFileTag && f.size() == kFileFields && m_phase <= Phase::Files)
            return File(f);
        if (tag == kEndTag && f.size() == 1 && m_phase <= Phase::Files)
            return End();
        if ((tag == kDoneTag || tag == kUndoTag) && f.size() == 1 && m_phase == Phase::Ended) {
            m_record->state = tag == kDoneTag ? SaveState::Done : SaveState::Undo;
            m_phase = Phase::Marked;
            return RecordFault::None;
        }
        return RecordFault::Damaged;
    }

private:
    enum class Phase { Naming, Files, Ended, Marked };

    // A target is any file below the folder, but never a hidden file of a save itself.
    RecordFault Target(const std::string& field, std::string* target)
    {
        const RecordFault fault = UsedPath(m_folder, field, target);
        SiblingParts parts;
        if (fault == RecordFault::None && ParseSiblingName(NamePart(*target), &parts))
            return RecordFault::Damaged;
        return fault;
    }

    // A hidden file with suffix beside target.
    RecordFault Sibling(const std::string& field, const std::string& target, const char* suffix,
                        std::string* path)
    {
        const RecordFault fault = UsedPath(m_folder, field, path);
        if (fault == RecordFault::None && !IsSiblingOf(*path, target, suffix))
            return RecordFault::Damaged;
        return fault;
    }

    RecordFault New(const std::vector<std::string>& f)
    {
        RecordNew n;
        RecordFault fault = Target(f[1], &n.target);
        if (fault == RecordFault::None)
            fault = Sibling(f[2], n.target, kTemporarySuffix, &n.file);
        if (fault == RecordFault::None && !ParseStamp(f[3], &n.before))
            fault = RecordFault::Damaged;
        if (fault == RecordFault::None && !m_files.insert(n.file).second)
            fault = RecordFault::Damaged;
        m_record->news.push_back(n);
        return fault;
    }

    RecordFault Kept(const std::vector<std::string>& f)
    {
        RecordKept k;
        RecordFault fault = Target(f[1], &k.target);
        if (fault == RecordFault::None)
            fault = Sibling(f[2], k.target, kKeptSuffix, &k.file);
        // One kept file a target, after the target's first new file.
        if (fault == RecordFault::None &&
            (!Named(k.target) || m_keptOf.count(k.target) != 0 || !m_files.insert(k.file).second))
            fault = RecordFault::Damaged;
        m_keptOf[k.target] = k.file;
        m_record->kept.push_back(k);
        return fault;
    }

    RecordFault File(const std::vector<std::string>& f)
    {
        m_phase = Phase::Files;
        RecordFile p;
        RecordFault fault = Target(f[1], &p.target);
        if (fault == RecordFault::None)
            fault = Sibling(f[2], p.target, kTemporarySuffix, &p.file);
        if (fault == RecordFault::None &&
            (!ParseDigest(f[3], &p.fresh, false) || !ParseDigest(f[4], &p.old, true)))
            fault = RecordFault::Damaged;
        // The new file was named for its target; a kept file's bytes are told exactly where
        // there was one; a target has one file line.
        const bool named =
            std::any_of(m_record->news.begin(), m_record->news.end(), [&](const RecordNew& n) {
                return n.target == p.target && n.file == p.file;
            });
        if (fault == RecordFault::None &&
            (!named || (p.old.size >= 0) != (m_keptOf.count(p.target) != 0) ||
             !m_filedTargets.insert(p.target).second))
            fault = RecordFault::Damaged;
        m_record->files.push_back(p);
        return fault;
    }

    RecordFault End()
    {
        m_phase = Phase::Ended;
        m_record->complete = true;
        if (m_record->files.empty())
            return RecordFault::Damaged;
        // What every kept file holds is told.
        for (const auto& [target, file] : m_keptOf)
            if (m_filedTargets.count(target) == 0)
                return RecordFault::Damaged;
        return RecordFault::None;
    }

    bool Named(const std::string& target) const
    {
        return std::any_of(m_record->news.begin(), m_record->news.end(),
                           [&](const RecordNew& n) { return n.target == target; });
    }

    std::string m_folder;
    SaveRecord* m_record;
    Phase m_phase = Phase::Naming;
    std::set<std::string> m_files;
    std::map<std::string, std::string> m_keptOf;
    std::set<std::string> m_filedTargets;
};

bool ParseWriter(const std::vector<std::string>& f, SaveWriter* writer)
{
    long long pid = 0, start = 0;
    if (f.size() != kWriterFields || f[0] != kWriterTag || !ParseNumber(f[1], &pid) || pid <= 0 ||
        f[2].empty() || !ParseNumber(f[3], &start))
        return false;
    writer->pid = long(pid);
    writer->boot = f[2];
    writer->start = static_cast<unsigned long long>(start);
    return true;
}

// [SECTION] Processes

// What the system tells in a file of /proc; empty when it cannot be read.
std::string ReadText(const std::string& path)
{
    std::string text;
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(buffer, size_t(got));
    }
    close(fd);
    return text;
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
    char* end = nullptr;
    *state = fields[kStatStateField][0];
    *start = std::strtoull(fields[kStatStartField].c_str(), &end, 10);
    return *end == '\0';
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
            return std::strtoll(line.c_str() + 6, nullptr, 10);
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

// [SECTION] Files

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = static_cast<long long>(st.st_size);
    stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * kNsPerSecond + st.st_mtim.tv_nsec;
    return stamp;
}

bool DigestOf(const std::string& path, FileDigest* digest)
{
    const int fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool read = DigestOfOpen(fd, digest);
    const int error = errno;
    close(fd);
    errno = error;
    return read;
}

bool DigestOfOpen(int fd, FileDigest* digest)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    long long size = 0;
    std::vector<unsigned char> buffer(kReadChunk);
    for (;;) {
        const ssize_t got = pread(fd, buffer.data(), buffer.size(), off_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        crc = crc32(crc, buffer.data(), uInt(got));
        size += got;
    }
    digest->size = size;
    digest->crc = static_cast<uint32_t>(crc);
    return true;
}

std::vector<std::string> SaveRecord::Targets() const
{
    std::vector<std::string> targets;
    for (const RecordNew& n : news)
        targets.push_back(n.target);
    for (const RecordKept& k : kept)
        targets.push_back(k.target);
    for (const RecordFile& f : files)
        targets.push_back(f.target);
    return targets;
}

RecordFault ParseSaveRecord(const std::string& path, const std::string& text, SaveRecord* record)
{
    RecordReader reader(path, record);
    // Only whole lines count: a line cut short by the end of the file was never finished. A
    // whole line holds no NUL, which the system would read as the end of a path, and no CR but
    // its end's: the writer escapes every CR and writes no NUL.
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_of(std::string("\r\0", 2)) != std::string::npos)
            return RecordFault::Damaged;
        lines.push_back(line);
    }
    // Nothing whole yet, or a part of the header: a record made and cut before its first line.
    const std::string headerLine = std::string(kHeader) + kLineEnd;
    if (lines.empty())
        return text.size() <= headerLine.size() && headerLine.compare(0, text.size(), text) == 0
                   ? RecordFault::None
                   : RecordFault::Damaged;
    if (lines[0] != kHeader)
        return RecordFault::Damaged;
    if (lines.size() == 1)
        return RecordFault::None;
    if (!ParseWriter(Fields(lines[1]), &record->writer))
        return RecordFault::Damaged;
    record->hasWriter = true;
    RecordFault worst = RecordFault::None;
    for (size_t i = 2; i < lines.size(); i++) {
        const RecordFault fault = reader.Line(Fields(lines[i]));
        if (fault == RecordFault::Outside)
            return fault;
        if (fault != RecordFault::None)
            worst = fault;
    }
    return worst;
}

// [SECTION] Writers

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

// [SECTION] Writing one

SaveRecordWriter::~SaveRecordWriter()
{
    Close();
}

std::string SaveRecordWriter::Text(const std::string& folder) const
{
    std::string text = Line({kHeader}) + WriterLine(ThisWriter());
    for (const RecordNew& n : m_news)
        text += NewLine(folder, n);
    for (const RecordKept& k : m_kept)
        text += KeptLine(folder, k);
    for (const RecordFile& f : m_files)
        text += FileLine(folder, f);
    if (m_ended)
        text += Line({kEndTag});
    for (const std::string& mark : m_marks)
        text += Line({mark});
    return text;
}

// Makes the record, with every line so far, beside nameTarget in folder; the old one (when the
// record moves) goes once the new one is synced.
bool SaveRecordWriter::MakeIn(const std::string& folder, const std::string& nameTarget)
{
    std::string path;
    const int fd = MakeSibling(JoinPath(folder, NamePart(nameTarget)), kRecordSuffix, &path);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteAll(fd, Text(folder)) || fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        unlink(path.c_str());
        errno = error;
        return false;
    }
    SyncFolder(folder);
    NoteRunning(path);
    if (m_fd >= 0) {
        unlink(m_path.c_str());
        SyncFolder(m_folder);
        Close();
    }
    m_fd = fd;
    m_path = path;
    m_folder = folder;
    return true;
}

bool SaveRecordWriter::Append(const std::string& lines)
{
    if (WriteAll(m_fd, lines) && fsync(m_fd) == 0)
        return true;
    // What may have reached the file of a line that failed is cut off again.
    const int error = errno;
    const std::string whole = Text(m_folder);
    if (ftruncate(m_fd, off_t(whole.size() - lines.size())) == 0)
        lseek(m_fd, 0, SEEK_END);
    errno = error;
    return false;
}

bool SaveRecordWriter::AddNew(const std::string& target, const std::string& file)
{
    m_news.push_back({target, file, StampOf(target)});
    // The record's folder holds every target: the first one's (or the one asked for), and the
    // folder that holds both once a target lies outside it.
    const std::string beside = m_fd < 0 && !m_beside.empty() ? m_beside : target;
    const std::string wanted = m_fd < 0 ? FolderPart(beside) : m_folder;
    const std::string folder =
        PathWithin(wanted, FolderPart(target)) ? wanted : CommonFolder(wanted, FolderPart(target));
    bool made = true;
    if (m_fd < 0 || folder != m_folder) {
        made = MakeIn(folder, FolderPart(beside) == folder ? beside : target);
    } else {
        made = Append(NewLine(m_folder, m_news.back()));
    }
    if (!made)
        m_news.pop_back();
    return made;
}

bool SaveRecordWriter::AddKept(const std::vector<RecordKept>& kept)
{
    std::string lines;
    for (const RecordKept& k : kept)
        lines += KeptLine(m_folder, k);
    m_kept.insert(m_kept.end(), kept.begin(), kept.end());
    if (Append(lines))
        return true;
    m_kept.resize(m_kept.size() - kept.size());
    return false;
}

bool SaveRecordWriter::AddFiles(const std::vector<RecordFile>& files)
{
    std::string lines;
    for (const RecordFile& f : files)
        lines += FileLine(m_folder, f);
    lines += Line({kEndTag});
    m_files.insert(m_files.end(), files.begin(), files.end());
    m_ended = true;
    if (Append(lines))
        return true;
    m_files.resize(m_files.size() - files.size());
    m_ended = false;
    return false;
}

bool SaveRecordWriter::Mark(SaveState state)
{
    const std::string mark = state == SaveState::Done ? kDoneTag : kUndoTag;
    m_marks.push_back(mark);
    if (Append(Line({mark})))
        return true;
    m_marks.pop_back();
    return false;
}

void SaveRecordWriter::Close()
{
    if (m_fd < 0)
        return;
    ForgetRunning(m_path);
    close(m_fd); // releases the lock
    m_fd = -1;
}

bool SaveRecordWriter::Remove()
{
    if (m_fd < 0)
        return true;
    const bool removed = unlink(m_path.c_str()) == 0 || errno == ENOENT;
    Close();
    return removed;
}

bool SaveRecordWriter::RemoveAfter(const std::vector<std::string>& files,
                                   const std::function<bool(const std::string&)>& remove, bool keep)
{
    bool removed = true;
    for (const std::string& file : files)
        removed = remove(file) && removed;
    if (removed && !keep)
        return Remove();
    Close();
    return false;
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
