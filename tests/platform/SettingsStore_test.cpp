/*
 * Tests a settings store that keeps registry-style keys and values (text, bytes, 32-bit words) in
 * one text file. The file sits in a folder chosen from environment variables. The fixture points
 * the override variable at a fresh temporary folder, so each test starts with no settings file.
 * Keys and names ignore case. Reads never create anything. A corrupt file reads as empty and is
 * moved aside by the next write. A settings file or lock that is not a regular file is refused and
 * left alone. Writes from two processes at once must keep both sets of values.
 */
#include "platform/SettingsStore.h"

#include "platform/AtomicFileGroup.h"
#include "platform/FileErrors.h"

#include "support/FifoWatchdog.h"
#include "support/FileKinds.h"
#include "support/FolderContents.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Keys use backslashes; case, a leading or trailing backslash and doubled separators all name the
// same key.
const std::string kKey = "SOFTWARE\\KORVANE\\QUORVEL";
const std::string kCameraKey = "SOFTWARE\\KORVANE\\QUORVEL\\Camera";

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv
{
public:
    // Notes whether the variable was set apart from its value, so an unset variable is restored as
    // unset, not as empty. A null value unsets the variable for the scope.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        m_old = old ? old : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    // Tells the destructor whether to restore m_old or to unset the variable.
    bool m_had = false;
};

} // namespace

class SettingsStoreTest : public ::testing::Test
{
protected:
    // m_dir is declared before m_env, so it is built first and its path exists when the override
    // is set. It is also destroyed after the variable is restored.
    SettingsStoreTest() : m_env("TRELLIK_CONFIG_HOME", m_dir.Path().c_str()) {}

    // The store puts its file in a settings subfolder of the override folder.
    std::string FilePath() const { return (m_dir / "trellik/settings.txt").string(); }

    TempDir m_dir;
    ScopedEnv m_env;
};

TEST_F(SettingsStoreTest, FolderComesFromTheEnvironment)
{
    struct Case
    {
        const char* name;
        const char* trellik;
        const char* xdg;
        const char* home;
        const char* folder;
    };
    // The override comes first, then XDG_CONFIG_HOME only if it is nonempty and absolute, then
    // HOME/.config. "rel" therefore falls through to "/h/.config/trellik".
    static const Case kCases[] = {
        {"test override first", "/t", "/x", "/h", "/t/trellik"},
        {"then XDG", nullptr, "/x", "/h", "/x/trellik"},
        {"empty XDG is unset", nullptr, "", "/h", "/h/.config/trellik"},
        {"relative XDG is ignored", nullptr, "rel", "/h", "/h/.config/trellik"},
        {"then the home folder", nullptr, nullptr, "/h", "/h/.config/trellik"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each loop pass sets and then restores all three variables, so the fixture's override is
        // back once the loop ends.
        ScopedEnv trellik("TRELLIK_CONFIG_HOME", c.trellik);
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(SettingsStore::Folder(), c.folder);
        EXPECT_EQ(SettingsStore::FilePath(), std::string(c.folder) + "/settings.txt");
    }
}

TEST_F(SettingsStoreTest, ReadNeverCreatesAnything)
{
    std::string text = "unchanged";
    std::vector<uint8_t> bytes{1};
    uint32_t word = 5;
    // With no file, every read returns false and leaves its output exactly as it was.
    EXPECT_FALSE(SettingsStore::ReadString(kKey, "Palette", &text));
    EXPECT_FALSE(SettingsStore::ReadBinary(kKey, "Palette", &bytes));
    EXPECT_FALSE(SettingsStore::ReadDword(kKey, "Palette", &word));
    EXPECT_EQ(SettingsStore::ValueKind(kKey, "Palette"), SettingKind::None);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(bytes, std::vector<uint8_t>{1});
    EXPECT_EQ(word, 5u);
    EXPECT_FALSE(fs::exists(m_dir / "trellik"));

    // Once a file exists, a read of a key it lacks must leave its bytes unchanged.
    ASSERT_TRUE(SettingsStore::WriteString(kKey, "Other", "x"));
    const std::string before = TempDir::Read(FilePath());
    EXPECT_FALSE(SettingsStore::ReadString(kCameraKey, "Palette", &text));
    EXPECT_EQ(TempDir::Read(FilePath()), before);
}

TEST_F(SettingsStoreTest, ValuesOfEveryKindRoundTrip)
{
    std::vector<uint8_t> allBytes;
    // Every byte value 0 to 255 once, in order.
    for (int i = 0; i < 256; i++)
        allBytes.push_back(uint8_t(i));
    struct Case
    {
        const char* name;
        std::string valueName;
        std::string text;
    };
    // Each case tests one part of the format: names holding '=', '[', '#', ';', '%' or outer
    // spaces, and text with line ends, a tab, a zero byte or bytes above 127. All must come back
    // byte for byte.
    const Case kTexts[] = {
        {"plain path", "PALETTE_FILENAME", "C:\\data\\main.pal"},
        {"empty", "Empty", ""},
        {"escapes and line ends", "=[odd] #name; %", "50% = half\r\nnext\tline"},
        {"zero byte kept", "Zero", std::string("a\0b", 3)},
        {"spaces at both ends", " spaced ", "  two  "},
        {"bytes above 127", "Caf\xc3\xa9", "\xe9t\xe9"},
    };
    for (const Case& c : kTexts) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SettingsStore::WriteString(kKey, c.valueName, c.text));
    }
    ASSERT_TRUE(SettingsStore::WriteBinary(kCameraKey, "Camera 1", allBytes));
    // A null pointer with size 0 writes an empty binary value; it reads back as present and empty.
    ASSERT_TRUE(SettingsStore::WriteBinary(kCameraKey, "Nothing", nullptr, 0));
    ASSERT_TRUE(SettingsStore::WriteDword(kKey, "Flags", 0x80000010u));

    for (const Case& c : kTexts) {
        SCOPED_TRACE(c.name);
        std::string text;
        EXPECT_TRUE(SettingsStore::ReadString(kKey, c.valueName, &text));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(SettingsStore::ValueKind(kKey, c.valueName), SettingKind::String);
    }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(SettingsStore::ReadBinary(kCameraKey, "Camera 1", &bytes));
    EXPECT_EQ(bytes, allBytes);
    EXPECT_TRUE(SettingsStore::ReadBinary(kCameraKey, "Nothing", &bytes));
    EXPECT_TRUE(bytes.empty());
    uint32_t word = 0;
    EXPECT_TRUE(SettingsStore::ReadDword(kKey, "Flags", &word));
    EXPECT_EQ(word, 0x80000010u);
    EXPECT_EQ(SettingsStore::ValueKind(kKey, "Flags"), SettingKind::Dword);
    EXPECT_EQ(SettingsStore::ValueKind(kCameraKey, "Camera 1"), SettingKind::Binary);
}

TEST_F(SettingsStoreTest, NamesAndKeysIgnoreCaseAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(SettingsStore::WriteString(kKey, "Palette", "one"));
    // Another spelling of the key and the name replaces the value. The exact text below shows that
    // the first spellings stay in the file.
    ASSERT_TRUE(SettingsStore::WriteString("software\\korvane\\quorvel\\", "PALETTE", "two"));
    std::string text;
    EXPECT_TRUE(SettingsStore::ReadString("\\Software\\Korvane\\\\Quorvel", "palette", &text));
    EXPECT_EQ(text, "two");
    EXPECT_EQ(TempDir::Read(FilePath()),
              "# Trellik settings. Keys in [brackets], values as name=kind:data; text escapes "
              "bytes as %XX.\n"
              "\n"
              "[SOFTWARE\\KORVANE\\QUORVEL]\n"
              "Palette=string:two\n");
}

TEST_F(SettingsStoreTest, AWriteReplacesAValueOfAnotherKind)
{
    ASSERT_TRUE(SettingsStore::WriteString(kKey, "Value", "text"));
    // Writing a word under a differently cased name replaces the text value, so a text read of it
    // now fails.
    ASSERT_TRUE(SettingsStore::WriteDword(kKey, "value", 7));
    std::string text;
    EXPECT_FALSE(SettingsStore::ReadString(kKey, "Value", &text));
    uint32_t word = 0;
    EXPECT_TRUE(SettingsStore::ReadDword(kKey, "Value", &word));
    EXPECT_EQ(word, 7u);
    // Bytes of any kind, as the registry hands them out: a word low byte first, text unended.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(SettingsStore::ReadBinary(kKey, "Value", &bytes));
    // The word 7 reads as four bytes, low byte first; the text "ab" reads as two bytes with no
    // zero after them.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{7, 0, 0, 0}));
    ASSERT_TRUE(SettingsStore::WriteString(kKey, "Text", "ab"));
    EXPECT_TRUE(SettingsStore::ReadBinary(kKey, "Text", &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b'}));
}

// The settings belong to no save: a setting written while a save's group of files is open is in
// place at once, and stays when that save fails.
TEST_F(SettingsStoreTest, AWriteDuringASaveStandsAlone)
{
    {
        AtomicFileGroup save;
        ASSERT_TRUE(SettingsStore::WriteDword(kKey, "First", 1));
        ASSERT_TRUE(SettingsStore::WriteDword(kKey, "Second", 2));
        // The group names no targets, so the settings writes took no part in it and outlive its
        // scope.
        EXPECT_TRUE(save.PendingTargets().empty());
    }
    uint32_t word = 0;
    EXPECT_TRUE(SettingsStore::ReadDword(kKey, "First", &word));
    EXPECT_EQ(word, 1u);
    EXPECT_TRUE(SettingsStore::ReadDword(kKey, "Second", &word));
    EXPECT_EQ(word, 2u);
}

TEST_F(SettingsStoreTest, ReadsAFileWrittenByHand)
{
    // A file written by hand has CRLF ends, a ';' comment, a blank line, upper-case hex and the
    // same key twice in different case. Its last line has no end, and values in both sections of
    // that key are found.
    m_dir.Write("trellik/settings.txt", "; edited on Windows\r\n"
                                        "[Software\\Korvane\\Quorvel]\r\n"
                                        "Flags=dword:0000002A\r\n"
                                        "\r\n"
                                        "[Other]\r\n"
                                        "Data=binary:00FF\r\n"
                                        "[software\\korvane\\quorvel]\r\n"
                                        "Name=string:last line without an end");
    uint32_t word = 0;
    std::vector<uint8_t> bytes;
    std::string text;
    EXPECT_TRUE(SettingsStore::ReadDword(kKey, "flags", &word));
    // "0000002A" is hex for 42.
    EXPECT_EQ(word, 42u);
    EXPECT_TRUE(SettingsStore::ReadBinary("other", "data", &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 255}));
    EXPECT_TRUE(SettingsStore::ReadString(kKey, "Name", &text));
    EXPECT_EQ(text, "last line without an end");
}

TEST_F(SettingsStoreTest, CorruptFileReadsAsEmptyAndIsMovedAsideByAWrite)
{
    // Each text breaks the format once. Examples: an odd number of binary digits, a word with four
    // digits rather than eight, a cut %XX escape. One bad line hides every value, even the valid
    // line before it.
    static const char* const kCorrupt[] = {
        "Name=string:value before any key\n",
        "[Key\nName=string:x\n",
        "[Key]\nNo equals sign\n",
        "[Key]\nName=text:unknown kind\n",
        "[Key]\nName=binary:0g\n",
        "[Key]\nName=binary:123\n",
        "[Key]\nName=dword:1234\n",
        "[Key]\nName=string:bad %4 escape\n",
        "[Key]\nName=string:good\nBad\n",
        "\x89PNG\r\n\x1a\n\0\0\0",
    };
    for (const char* text : kCorrupt) {
        SCOPED_TRACE(text);
        m_dir.Write("trellik/settings.txt", text);
        std::string value;
        EXPECT_FALSE(SettingsStore::ReadString("Key", "Name", &value));
        EXPECT_EQ(SettingsStore::ValueKind("Key", "Name"), SettingKind::None);
    }
    // The next write copies the corrupt file, byte for byte, to settings.txt.corrupt, and then the
    // new value reads back.
    m_dir.Write("trellik/settings.txt", "[Key]\nName=string:good\nBad\n");
    ASSERT_TRUE(SettingsStore::WriteString("Key", "Other", "new"));
    EXPECT_EQ(TempDir::Read(FilePath() + ".corrupt"), "[Key]\nName=string:good\nBad\n");
    std::string value;
    EXPECT_TRUE(SettingsStore::ReadString("Key", "Other", &value));
    EXPECT_EQ(value, "new");
}

TEST_F(SettingsStoreTest, CutFileNeverCrashes)
{
    // Writes a valid file, then reads every prefix of it. A read may fail, but one that succeeds
    // must give a prefix of the text, at most the four bytes, or the whole word 3.
    ASSERT_TRUE(SettingsStore::WriteString(kKey, "Name", "some text"));
    ASSERT_TRUE(SettingsStore::WriteBinary(kCameraKey, "Camera", {1, 2, 3, 4}));
    ASSERT_TRUE(SettingsStore::WriteDword(kCameraKey, "Count", 3));
    const std::string whole = TempDir::Read(FilePath());
    for (size_t cut = 0; cut < whole.size(); cut++) {
        SCOPED_TRACE(cut);
        m_dir.Write("trellik/settings.txt", whole.substr(0, cut));
        std::string text;
        std::vector<uint8_t> bytes;
        uint32_t word = 0;
        if (SettingsStore::ReadString(kKey, "Name", &text)) {
            EXPECT_EQ(text, std::string("some text").substr(0, text.size()));
        }
        SettingsStore::ReadBinary(kCameraKey, "Camera", &bytes);
        EXPECT_LE(bytes.size(), 4u);
        if (SettingsStore::ReadDword(kCameraKey, "Count", &word)) {
            EXPECT_EQ(word, 3u);
        }
    }
}

TEST_F(SettingsStoreTest, WriteFailsCleanlyWhenTheFolderCannotBeMade)
{
    // A regular file named like the folder blocks the folder. The write fails, that file is left
    // as it was, and the noted line names the settings file.
    m_dir.Write("trellik", "a file where the folder should be");
    ClearFileError();
    EXPECT_FALSE(SettingsStore::WriteString(kKey, "Name", "x"));
    EXPECT_EQ(TempDir::Read(m_dir / "trellik"), "a file where the folder should be");
    // The reason is noted for whoever tells the user.
    EXPECT_EQ(LastFileErrorLine(), "\nNo such file or folder: " + FilePath());
}

namespace {

// What a test puts in place of the settings file or its lock.
enum class OddKind { Fifo, Folder, Socket, Device, LinkToFifo, LinkToDevice };

// Makes it at path (a link's target elsewhere in folder); false with the reason in *why when the
// system refuses (a device is made only with a privilege a test may not have).
bool MakeOdd(const fs::path& path, OddKind kind, const fs::path& folder, std::string* why)
{
    // Fifos are made through MakeFifo. The other kinds are made in place, except a link to a fifo,
    // whose fifo goes elsewhere in folder.
    switch (kind) {
    case OddKind::Fifo:
        return MakeFifo(path, why);
    case OddKind::Folder:
        fs::create_directory(path);
        // The folder holds a file of its own, so the folder snapshot shows whether anything
        // removed or replaced it.
        std::ofstream(path / "notes.txt") << "the user's own file";
        return true;
    case OddKind::Socket: {
        // The socket's file stays when the socket is closed.
        const BoundSocket socket(path);
        *why = socket.Made() ? "" : "no socket at " + path.string();
        return socket.Made();
    }
    case OddKind::Device:
        *why = "no device can be made at " + path.string();
        return MakeNullDevice(path);
    case OddKind::LinkToFifo:
        if (!MakeFifo(folder / "elsewhere.fifo", why))
            return false;
        fs::create_symlink(folder / "elsewhere.fifo", path);
        return true;
    case OddKind::LinkToDevice:
        // A link to an existing device needs no privilege, unlike making a device in the folder.
        fs::create_symlink("/dev/null", path);
        return true;
    }
    // Reached only for a value outside the enum's listed kinds.
    return false;
}

} // namespace

// A settings file, or the lock beside it, that stands for something other than a regular file is
// never opened, waited on, moved aside or written over: Unusable() names it, every write is
// refused with it noted, reads of the settings file find nothing, and nothing in the folder
// changes (no lock is made beside a settings file that is refused).
TEST_F(SettingsStoreTest, ASettingsFileOrLockThatIsNoRegularFileIsRefusedAndLeftAsItWas)
{
    struct Case
    {
        const char* name;
        const char* file;
        OddKind kind;
    };
    static const Case kCases[] = {
        {"settings file as a fifo", "settings.txt", OddKind::Fifo},
        {"settings file as a folder", "settings.txt", OddKind::Folder},
        {"settings file as a socket", "settings.txt", OddKind::Socket},
        {"settings file as a device", "settings.txt", OddKind::Device},
        {"settings file as a link to a fifo", "settings.txt", OddKind::LinkToFifo},
        {"settings file as a link to a device", "settings.txt", OddKind::LinkToDevice},
        {"lock as a fifo", "settings.lock", OddKind::Fifo},
        {"lock as a folder", "settings.lock", OddKind::Folder},
        {"lock as a socket", "settings.lock", OddKind::Socket},
        {"lock as a device", "settings.lock", OddKind::Device},
        {"lock as a link to a fifo", "settings.lock", OddKind::LinkToFifo},
    };
    const fs::path folder = m_dir / "trellik";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty settings folder.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // For the lock cases the settings file holds a text value, and reads still find it. This
        // is why the read results below are expected to equal lock.
        const bool lock = std::string(c.file) == "settings.lock";
        // Where the lock is odd the settings file holds a value; reads do not need the lock.
        if (lock)
            m_dir.Write("trellik/settings.txt", "[SOFTWARE\\KORVANE\\QUORVEL]\nName=string:kept\n");
        const fs::path odd = folder / c.file;
        std::string why;
        if (!MakeOdd(odd, c.kind, folder, &why)) {
            // Only a device may be out of reach (making one takes a privilege).
            EXPECT_EQ(c.kind, OddKind::Device) << why;
            continue;
        }
        // A snapshot of the folder taken before any store call and compared after all the writes.
        const std::map<std::string, std::string> before = FolderContents(folder);
        // The watchdog watches only the fifos this case made, and none for the other kinds.
        std::vector<fs::path> fifos;
        if (c.kind == OddKind::Fifo)
            fifos.push_back(odd);
        if (c.kind == OddKind::LinkToFifo)
            fifos.push_back(folder / "elsewhere.fifo");
        FifoWatchdog watchdog(fifos);

        // Unusable names whichever path is odd, the settings file or the lock, with
        // kNotRegularFile.
        const FileError unusable = SettingsStore::Unusable();
        EXPECT_EQ(unusable.code, kNotRegularFile);
        EXPECT_EQ(unusable.path, odd.string());

        std::string text;
        std::vector<uint8_t> bytes;
        uint32_t word = 0;
        EXPECT_EQ(SettingsStore::ReadString(kKey, "Name", &text), lock);
        EXPECT_EQ(text, lock ? "kept" : "");
        EXPECT_EQ(SettingsStore::ReadBinary(kKey, "Name", &bytes), lock);
        // A word read fails in every case: the only value is text, and in the settings-file cases
        // nothing is read.
        EXPECT_FALSE(SettingsStore::ReadDword(kKey, "Name", &word));
        EXPECT_EQ(SettingsStore::ValueKind(kKey, "Name"),
                  lock ? SettingKind::String : SettingKind::None);

        // One write of each kind, to both keys. Each must fail and note the odd path by name.
        const std::function<bool()> kWrites[] = {
            [] { return SettingsStore::WriteString(kKey, "Name", "new"); },
            [] {
                return SettingsStore::WriteBinary(kCameraKey, "Camera", {1, 2});
            },
            [] { return SettingsStore::WriteDword(kKey, "Flags", 7); },
        };
        for (const std::function<bool()>& write : kWrites) {
            // Clearing first makes the checked line the one this write noted.
            ClearFileError();
            EXPECT_FALSE(write());
            EXPECT_EQ(LastFileErrorLine(), "\n" + odd.string() + " is not a regular file.");
        }
        EXPECT_EQ(FolderContents(folder), before) << "nothing was made, moved or written";
        EXPECT_FALSE(watchdog.Released()) << "the settings waited on a fifo";
    }
}

// Nothing stands in the way of keeping the settings: no folder yet, a file written, a corrupt file
// (the next write moves it aside), a link to a regular file.
TEST_F(SettingsStoreTest, AStoreThatKeepsItsSettingsHasNothingToName)
{
    // A usable store reports code 0 and an empty path.
    const auto expectUsable = [] {
        const FileError unusable = SettingsStore::Unusable();
        EXPECT_EQ(unusable.code, 0);
        EXPECT_EQ(unusable.path, "");
    };
    expectUsable();
    ASSERT_TRUE(SettingsStore::WriteString(kKey, "Name", "x"));
    expectUsable();
    // A corrupt file does not make the store unusable, since the next write moves it aside.
    m_dir.Write("trellik/settings.txt", "not settings\n");
    expectUsable();
    m_dir.Write("elsewhere.txt", "[Key]\nName=string:linked\n");
    fs::remove(FilePath());
    // A settings file that is a link to a regular file elsewhere is followed and read.
    fs::create_symlink(m_dir / "elsewhere.txt", FilePath());
    expectUsable();
    std::string text;
    EXPECT_TRUE(SettingsStore::ReadString("Key", "Name", &text));
    EXPECT_EQ(text, "linked");
}

TEST_F(SettingsStoreTest, TwoProcessesWritingDifferentValuesLoseNeither)
{
    // Each child writes 25 names of its own. If one writer replaced the file using a copy read
    // before the other's write landed, values would be lost, so all 50 must be present afterwards.
    constexpr int kWrites = 25;
    pid_t children[2];
    for (int child = 0; child < 2; child++) {
        children[child] = fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            bool ok = true;
            // The write comes before && ok, so every write runs even after one has failed.
            for (int i = 0; i < kWrites; i++)
                ok = SettingsStore::WriteDword(
                         kKey, "P" + std::to_string(child) + "_" + std::to_string(i),
                         uint32_t(child * 1000 + i)) &&
                     ok;
            // _exit leaves the forked copy without running atexit handlers or flushing the
            // parent's stdio buffers a second time.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // An exit status of 0 means every write in that child returned true.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int child = 0; child < 2; child++) {
        for (int i = 0; i < kWrites; i++) {
            uint32_t word = 0;
            const std::string name = "P" + std::to_string(child) + "_" + std::to_string(i);
            EXPECT_TRUE(SettingsStore::ReadDword(kKey, name, &word)) << name;
            EXPECT_EQ(word, uint32_t(child * 1000 + i)) << name;
        }
    }
}
