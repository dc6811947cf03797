// Registry values in a settings folder of the test's own: values never written, the first write
// creating the store, strings and their terminator, exact sizes for binary values, values stored as
// another kind, letter case of names, and writes that cannot reach the disk.
#include "app/glue/Registry.h"

#include "platform/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Points the settings store at a folder for one test and puts the old setting back afterwards.
class ScopedConfigHome
{
public:
    // Saves the previous value, with m_had telling an unset variable from an empty one, so the
    // destructor can put back exactly what was there.
    explicit ScopedConfigHome(const fs::path& folder)
    {
        const char* old = std::getenv(kVariable);
        m_had = old != nullptr;
        m_old = old != nullptr ? old : "";
        setenv(kVariable, folder.c_str(), 1);
    }
    // Unsets rather than writing an empty string when the variable did not exist before.
    ~ScopedConfigHome()
    {
        if (m_had)
            setenv(kVariable, m_old.c_str(), 1);
        else
            unsetenv(kVariable);
    }

private:
    static constexpr const char* kVariable = "TRELLIK_CONFIG_HOME";
    std::string m_old;
    bool m_had = false;
};

class RegistryTest : public ::testing::Test
{
protected:
    // m_dir is declared before m_home, so it is built first and its path exists when the variable
    // is pointed at it. It is also destroyed after m_home has restored the variable.
    RegistryTest() : m_home(m_dir.Path()) {}

    // The file the store writes inside the test folder; several tests check whether it exists.
    fs::path SettingsFile() const { return m_dir / "trellik" / "settings.txt"; }

    TempDir m_dir;
    ScopedConfigHome m_home;
};

} // namespace

TEST_F(RegistryTest, ValuesNeverWrittenReadAsAbsentAndCreateNothing)
{
    char text[8];
    // Filling with a known byte shows that a failed read wrote nothing.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(ReadRegistryString("PALETTE_FILENAME", text, sizeof text), 0);
    EXPECT_EQ(std::string(text, sizeof text), "xxxxxxxx");

    uint32_t flags = 0xCAFEF00D;
    EXPECT_EQ(ReadRegistryBinary("TESSERA_STATE_FLAGS", &flags, sizeof flags), 0);
    EXPECT_EQ(flags, 0xCAFEF00Du);

    // Reading an absent value must not create the store's folder.
    EXPECT_FALSE(fs::exists(m_dir / "trellik"));

    // A value elsewhere in the store is not one of ours.
    ASSERT_TRUE(platform::SettingsStore::WriteString(std::string(kRegistryKey) + "\\Camera",
                                                     "PALETTE_FILENAME", "other"));
    // The value sits under a subkey of kRegistryKey. Reads look only at kRegistryKey itself, so it
    // stays absent.
    EXPECT_EQ(ReadRegistryString("PALETTE_FILENAME", text, sizeof text), 0);
    EXPECT_EQ(std::string(text, sizeof text), "xxxxxxxx");
}

TEST_F(RegistryTest, TheFirstWriteCreatesTheStore)
{
    ASSERT_FALSE(fs::exists(SettingsFile()));
    // Writes return 1 on success and 0 on failure.
    EXPECT_EQ(WriteRegistryString("WORKING_FOLDER", "C:\\Tracks\\City"), 1);
    EXPECT_TRUE(fs::exists(SettingsFile()));
    EXPECT_EQ(platform::SettingsStore::ValueKind(kRegistryKey, "WORKING_FOLDER"),
              platform::SettingKind::String);

    char text[32] = {};
    EXPECT_EQ(ReadRegistryString("WORKING_FOLDER", text, sizeof text), 1);
    EXPECT_STREQ(text, "C:\\Tracks\\City");
}

TEST_F(RegistryTest, StringsComeBackTerminatedOrNotAtAll)
{
    ASSERT_EQ(WriteRegistryString("NAME", "abcd"), 1);
    std::string stored;
    ASSERT_TRUE(platform::SettingsStore::ReadString(kRegistryKey, "NAME", &stored));
    EXPECT_EQ(stored, "abcd"); // no terminator stored

    struct Case
    {
        const char* name;
        uint32_t size;
        int read;
    };
    // A string read needs its length plus one byte: "abcd" fits in 5 and 16 but not in 4, 2 or 0,
    // and a failed read leaves the buffer as it was.
    static const Case kCases[] = {
        {"room for the terminator", 5, 1},
        {"more room", 16, 1},
        {"exactly the text: no room for the terminator", 4, 0},
        {"too small", 2, 0},
        {"no room at all", 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ReadRegistryString("NAME", buffer, c.size), c.read);
        if (c.read) {
            EXPECT_STREQ(buffer, "abcd");
        } else {
            for (char b : buffer)
                EXPECT_EQ(b, '#'); // untouched
        }
    }

    // A null text stores one zero byte: an empty string that needs no more room than itself.
    ASSERT_EQ(WriteRegistryString("EMPTY", nullptr), 1);
    ASSERT_TRUE(platform::SettingsStore::ReadString(kRegistryKey, "EMPTY", &stored));
    // The null text is kept as its terminator alone. Because the stored bytes already end in zero,
    // one byte of room is enough.
    EXPECT_EQ(stored, std::string(1, '\0'));
    char one = '#';
    EXPECT_EQ(ReadRegistryString("EMPTY", &one, 1), 1);
    EXPECT_EQ(one, '\0');

    // An empty string needs one byte for its terminator.
    ASSERT_EQ(WriteRegistryString("BLANK", ""), 1);
    char blank[2] = {'#', '#'};
    // An empty string stores no bytes, so it still needs a byte for the terminator added on read.
    // Size 0 fails; size 1 writes only blank[0].
    EXPECT_EQ(ReadRegistryString("BLANK", blank, 0), 0);
    EXPECT_EQ(ReadRegistryString("BLANK", blank, 1), 1);
    EXPECT_EQ(blank[0], '\0');
    EXPECT_EQ(blank[1], '#');
}

TEST_F(RegistryTest, BinaryValuesReadOnlyAtTheirExactSize)
{
    // Six bytes stand for a record. Only a buffer of exactly that size reads it, whether the
    // buffer is larger or smaller.
    const uint8_t record[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(WriteRegistryBinary("CAM_1_TDATA", record, sizeof record), 1);

    struct Case
    {
        const char* name;
        uint32_t size;
        int read;
    };
    static const Case kCases[] = {
        {"exact", 6, 1},
        {"larger buffer: another record", 8, 0},
        {"smaller buffer: half a record", 4, 0},
        {"none", 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        uint8_t buffer[8];
        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(ReadRegistryBinary("CAM_1_TDATA", buffer, c.size), c.read);
        if (c.read) {
            EXPECT_EQ(std::memcmp(buffer, record, sizeof record), 0);
            // The byte after the record keeps its fill, so the read wrote no more than the stored
            // size.
            EXPECT_EQ(buffer[6], 0xEE);
        } else {
            for (uint8_t b : buffer)
                EXPECT_EQ(b, 0xEE);
        }
    }

    // An empty value reads only into an empty buffer.
    ASSERT_EQ(WriteRegistryBinary("NOTHING", nullptr, 0), 1);
    EXPECT_EQ(ReadRegistryBinary("NOTHING", nullptr, 0), 1);
    uint8_t b = 7;
    EXPECT_EQ(ReadRegistryBinary("NOTHING", &b, 1), 0);
    EXPECT_EQ(b, 7);
}

TEST_F(RegistryTest, ReadsTakeTheStoredBytesWhateverTheKind)
{
    ASSERT_TRUE(platform::SettingsStore::WriteDword(kRegistryKey, "VIEWPORT_SETUP", 0x04030201));
    uint32_t word = 0;
    // A value written as a dword by the store reads as four binary bytes and comes back as the
    // same number.
    EXPECT_EQ(ReadRegistryBinary("VIEWPORT_SETUP", &word, sizeof word), 1);
    EXPECT_EQ(word, 0x04030201u);

    ASSERT_EQ(WriteRegistryString("TEXT", "wxyz"), 1);
    char four[4];
    // The string was stored without a terminator, so its four letters fill the four bytes exactly.
    EXPECT_EQ(ReadRegistryBinary("TEXT", four, sizeof four), 1);
    EXPECT_EQ(std::string(four, 4), "wxyz");

    const char bytes[3] = {'o', 'k', '\0'};
    ASSERT_EQ(WriteRegistryBinary("BYTES", bytes, sizeof bytes), 1);
    char text[3] = {'#', '#', '#'};
    // Unlike "abcd" in a 4-byte buffer, this succeeds with size equal to the stored length,
    // because the stored bytes already end in zero.
    EXPECT_EQ(ReadRegistryString("BYTES", text, sizeof text), 1); // already terminated
    EXPECT_STREQ(text, "ok");
}

// Names are compared without regard to letter case on reads and on writes.
TEST_F(RegistryTest, NamesMatchWithoutRegardToLetterCase)
{
    float hither = 0.25f;
    ASSERT_EQ(WriteRegistryBinary("Camera_Hither_Z", &hither, sizeof hither), 1);
    float read = 0.0f;
    EXPECT_EQ(ReadRegistryBinary("CAMERA_HITHER_Z", &read, sizeof read), 1);
    EXPECT_EQ(read, 0.25f);

    // A write under another spelling replaces the value.
    hither = 0.5f;
    ASSERT_EQ(WriteRegistryBinary("camera_hither_z", &hither, sizeof hither), 1);
    EXPECT_EQ(ReadRegistryBinary("Camera_Hither_Z", &read, sizeof read), 1);
    EXPECT_EQ(read, 0.5f);
}

TEST_F(RegistryTest, ValuesSurviveAnotherWriteAndBadArgumentsFail)
{
    ASSERT_EQ(WriteRegistryString("A", "first"), 1);
    ASSERT_EQ(WriteRegistryString("B", "second"), 1);
    ASSERT_EQ(WriteRegistryString("A", "third"), 1);
    char text[16] = {};
    EXPECT_EQ(ReadRegistryString("B", text, sizeof text), 1);
    EXPECT_STREQ(text, "second");
    EXPECT_EQ(ReadRegistryString("A", text, sizeof text), 1);
    EXPECT_STREQ(text, "third");

    EXPECT_EQ(WriteRegistryString(nullptr, "x"), 0);
    EXPECT_EQ(WriteRegistryBinary(nullptr, "x", 1), 0);
    // A null data pointer with a non-zero size fails, and nothing named "C" is created.
    EXPECT_EQ(WriteRegistryBinary("C", nullptr, 4), 0);
    EXPECT_EQ(ReadRegistryString(nullptr, text, sizeof text), 0);
    EXPECT_EQ(ReadRegistryString("A", nullptr, 16), 0);
    EXPECT_EQ(ReadRegistryBinary(nullptr, text, 1), 0);
    EXPECT_EQ(ReadRegistryBinary("A", nullptr, 5), 0);
    EXPECT_EQ(platform::SettingsStore::ValueKind(kRegistryKey, "C"), platform::SettingKind::None);
}

// Uses no fixture; it points the store below a plain file so the folder cannot be made.
TEST(RegistryWrite, FailsWhenTheStoreCannotBeWritten)
{
    // The settings folder would have to be made inside a plain file.
    TempDir dir;
    const fs::path file = dir.Write("plain", "not a folder");
    ScopedConfigHome home(file / "below");
    EXPECT_EQ(WriteRegistryString("NAME", "text"), 0);
    const uint32_t flags = 1;
    EXPECT_EQ(WriteRegistryBinary("FLAGS", &flags, sizeof flags), 0);
    // The read fails because the failed write left nothing to read, and the text keeps its
    // previous contents.
    char text[8] = "same";
    EXPECT_EQ(ReadRegistryString("NAME", text, sizeof text), 0);
    EXPECT_STREQ(text, "same");
}
