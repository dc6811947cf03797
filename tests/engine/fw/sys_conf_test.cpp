// The system configuration: precedence of the settings store, the INI file and the environment
// over the eight variable names, the defaults, queries into short buffers, invalid tokens, loading
// from one source, and the associative array.
#include "token_fixture.h"

#include "platform/SettingsStore.h"
#include "support/FifoWatchdog.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The eight variable names, in the order the test indexes m_env. When several names feed the same
// string, the later name wins (see LaterNamesForTheSameStringWin).
const char* const kNames[] = {"TESSERA_PATH",           "TESSERA_DRIVERS",  "TS_DRIVERS",
                              "TESSERA_DEVICES",        "TS_DEVICES",       "TESSERA_DOS_GFX",
                              "TESSERA_DEFAULT_DEVICE", "TS_DEFAULT_DEVICE"};

const char* const kKey = "SOFTWARE\\Halvorn\\Tessera\\1.3.0";

// Sets (or with NULL unsets) an environment variable for the life of the object.
class ScopedEnv
{
public:
    // Remembers any earlier value; an empty m_old means the variable was unset.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~ScopedEnv() { Set(m_old ? m_old->c_str() : NULL); }
    // Not copyable, so each saved value is restored exactly once.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const char* value)
    {
        if (value)
            setenv(m_name.c_str(), value, 1);
        else
            unsetenv(m_name.c_str());
    }

    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace

class SysConfTest : public TokenTest
{
protected:
    // m_dir is declared before m_home, so it already exists when its path is used here. The INI
    // files are then looked for under that directory's trellik folder.
    SysConfTest() : m_home("TRELLIK_CONFIG_HOME", m_dir.Path().c_str())
    {
        // Every one of the eight names starts unset, so the host's environment cannot leak into a
        // test.
        for (size_t i = 0; i < 8; i++)
            m_env[i].emplace(kNames[i], nullptr);
    }

    // emplace first destroys the old ScopedEnv, which restores the saved value, and then sets the
    // new one. Names outside the eight are ignored.
    void Env(const char* name, const char* value)
    {
        for (size_t i = 0; i < 8; i++)
            if (std::string(kNames[i]) == name)
                m_env[i].emplace(name, value);
    }

    void Ini(const std::string& text) { m_dir.Write("trellik/Tessera.ini", text); }

    void Begin() { ASSERT_EQ(TsSystemConfigBegin(), (uint32_t)TS_RESULT_OK); }

    std::string Query(ts_token token, uint32_t* result = nullptr)
    {
        // The sentinel shows whether the query wrote the buffer at all.
        char buffer[256] = "unchanged";
        uint32_t r = TsSystemConfigQueryString(token, buffer, sizeof buffer);
        if (result)
            *result = r;
        return buffer;
    }

    TempDir m_dir;
    ScopedEnv m_home;
    // Destroyed before m_home and m_dir, the reverse of declaration order, so each variable is
    // restored while the directory still exists.
    std::optional<ScopedEnv> m_env[8];
};

TEST_F(SysConfTest, DefaultsWithoutAnySource)
{
    Begin();
    EXPECT_EQ(Query(TS_TOKEN_DEFAULT_DEVICE_STR), "DDRAW");
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_PATH_STR),
              "dat;../dat;../../dat;../../../dat;../../../../dat");
    uint32_t r = 0;
    // An unset string reads as empty and reports NOT_FOUND.
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_DRIVERS_STR, &r), "");
    EXPECT_EQ(r, (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_DEVICES_STR, &r), "");
    EXPECT_EQ(r, (uint32_t)TS_RESULT_NOT_FOUND);
}

TEST_F(SysConfTest, LaterNamesForTheSameStringWin)
{
    // TESSERA_DEVICES and TS_DEVICES both feed the devices string. TESSERA_DOS_GFX,
    // TESSERA_DEFAULT_DEVICE and TS_DEFAULT_DEVICE feed the default device, and TS_DEFAULT_DEVICE,
    // the last, gives "short".
    Env("TESSERA_DEVICES", "first");
    Env("TS_DEVICES", "second");
    Env("TESSERA_DOS_GFX", "dos");
    Env("TESSERA_DEFAULT_DEVICE", "long");
    Env("TS_DEFAULT_DEVICE", "short");
    Env("TESSERA_DRIVERS", "drv");
    Begin();
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_DEVICES_STR), "second");
    EXPECT_EQ(Query(TS_TOKEN_DEFAULT_DEVICE_STR), "short");
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_DRIVERS_STR), "drv");
}

TEST_F(SysConfTest, SettingsStoreBeatsTheIniFileWhichBeatsTheEnvironment)
{
    ASSERT_TRUE(platform::SettingsStore::WriteString(kKey, "TESSERA_PATH", "store-path"));
    // A lowercase name still reaches the default device, so names in the store are matched
    // regardless of case.
    ASSERT_TRUE(platform::SettingsStore::WriteString(kKey, "tessera_dos_gfx", "store-dos"));
    // The INI file has CRLF lines, a ; comment, a section name matched regardless of case and
    // surrounding spaces, and spaces around keys and values that are trimmed away. The [Other]
    // entry is ignored.
    Ini("; engine settings\r\n"
        "[Other]\r\n"
        "TESSERA_DEVICES=other-section\r\n"
        "[ tessera ]\r\n"
        "  tessera_path =  ini-path  \r\n"
        "TESSERA_DEVICES =  ini-devices \r\n"
        "TESSERA_DEVICES=second-entry\r\n"
        "TS_DRIVERS=\r\n"
        "[Tessera]\r\n"
        "TESSERA_DRIVERS=second-section\r\n");
    Env("TESSERA_PATH", "env-path");
    Env("TESSERA_DEVICES", "env-devices");
    Env("TS_DRIVERS", "env-drivers");
    Env("TESSERA_DOS_GFX", "env-dos");
    Begin();
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_PATH_STR), "store-path");
    EXPECT_EQ(Query(TS_TOKEN_DEFAULT_DEVICE_STR), "store-dos");
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_DEVICES_STR), "ini-devices"); // the first entry wins
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_DRIVERS_STR), "env-drivers"); // an empty INI value is none
}

TEST_F(SysConfTest, EmptyEnvironmentValueFallsBackToTheDefault)
{
    // An empty value counts as unset, so the built-in default applies.
    Env("TS_DEFAULT_DEVICE", "");
    Begin();
    EXPECT_EQ(Query(TS_TOKEN_DEFAULT_DEVICE_STR), "DDRAW");
}

TEST_F(SysConfTest, QueriesCutToTheBuffer)
{
    Begin();
    ASSERT_EQ(TsSystemConfigSetString(TS_TOKEN_TESSERA_PATH_STR, "abcdef"), 0u);
    char buffer[4];
    // A value cut to fit the buffer is still success: 3 characters plus the terminator.
    EXPECT_EQ(TsSystemConfigQueryString(TS_TOKEN_TESSERA_PATH_STR, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "abc");
    ASSERT_EQ(TsSystemConfigSetString(TS_TOKEN_TESSERA_PATH_STR, "x"), 0u);
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_PATH_STR), "x");
}

TEST_F(SysConfTest, InvalidTokensAreFailures)
{
    Begin();
    uint32_t r = 0;
    // A token that is not a configuration string leaves the buffer as it was and raises a failure.
    EXPECT_EQ(Query(TS_TOKEN_WIDTH_I32, &r), "unchanged");
    EXPECT_EQ(r, (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(TsSystemConfigSetString(TS_TOKEN_INI_STR, "x"), (uint32_t)TS_RESULT_NOT_FOUND);
    ASSERT_EQ(Failures().size(), 2u);
    EXPECT_EQ(Failures()[0], "Failure: Not a valid system configuration token.\n");
    EXPECT_EQ(Failures()[1], "Failure: Not a valid system configuration token.\n");
}

TEST_F(SysConfTest, StoredValueOfAnotherKindIsAFailure)
{
    // A number stored under a string name is reported as a failure when Begin reads the settings
    // store.
    ASSERT_TRUE(platform::SettingsStore::WriteDword(kKey, "TESSERA_DEVICES", 7));
    Begin();
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0], "Failure: Registry entry type is not a string");
}

TEST_F(SysConfTest, LoadFromTheSettingsStore)
{
    Begin();
    const char* key = "SOFTWARE\\Other";
    ASSERT_TRUE(platform::SettingsStore::WriteString(key, "TESSERA_PATH", "p"));
    ASSERT_TRUE(platform::SettingsStore::WriteString(key, "TESSERA_DRIVERS", "d"));
    // The load returns NOT_FOUND, but the values read before the missing name are kept, as the
    // queries below show.
    EXPECT_EQ(TsSystemConfigLoad(TS_TOKEN_REGISTRY_STR, key, NULL),
              (uint32_t)TS_RESULT_NOT_FOUND); // stops at the missing TESSERA_DEVICES
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_PATH_STR), "p");
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_DRIVERS_STR), "d");
    ASSERT_TRUE(platform::SettingsStore::WriteString(key, "TESSERA_DEVICES", "v"));
    ASSERT_TRUE(platform::SettingsStore::WriteString(key, "TESSERA_DOS_GFX", "g"));
    ASSERT_TRUE(platform::SettingsStore::WriteString(key, "TS_DEFAULT_DEVICE", "t"));
    // With the three names added, the load succeeds. TS_DEFAULT_DEVICE's "t" wins over
    // TESSERA_DOS_GFX's "g".
    EXPECT_EQ(TsSystemConfigLoad(TS_TOKEN_REGISTRY_STR, key, NULL), 0u);
    EXPECT_EQ(Query(TS_TOKEN_DEFAULT_DEVICE_STR), "t");
}

TEST_F(SysConfTest, LoadFromAnIniSection)
{
    Begin();
    m_dir.Write("trellik/setup.ini", "[Empty]\n[Devices]\nTS_DEFAULT_DEVICE=MEMORY\n");
    // The section name is matched regardless of case. Strings the section does not set keep their
    // earlier values, so the path stays at its default.
    EXPECT_EQ(TsSystemConfigLoad(TS_TOKEN_INI_STR, "setup.ini", "devices"), 0u);
    EXPECT_EQ(Query(TS_TOKEN_DEFAULT_DEVICE_STR), "MEMORY");
    EXPECT_EQ(Query(TS_TOKEN_TESSERA_PATH_STR),
              "dat;../dat;../../dat;../../../dat;../../../../dat");
    // A missing section, a section with no entries and a missing file are all NOT_FOUND, and none
    // of them counts as a failure (checked further down).
    EXPECT_EQ(TsSystemConfigLoad(TS_TOKEN_INI_STR, "setup.ini", "Missing"),
              (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(TsSystemConfigLoad(TS_TOKEN_INI_STR, "setup.ini", "Empty"),
              (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(TsSystemConfigLoad(TS_TOKEN_INI_STR, "nofile.ini", "Devices"),
              (uint32_t)TS_RESULT_NOT_FOUND);
    // An INI file that is a fifo or a folder reads as none, at once.
    std::string why;
    ASSERT_TRUE(MakeFifo(m_dir / "trellik" / "fifo.ini", &why)) << why;
    std::filesystem::create_directory(m_dir / "trellik" / "folder.ini");
    {
        // The watchdog guards the fifo so a read that blocks on it cannot hang the test.
        // Released() is true only if it had to step in.
        FifoWatchdog watchdog({m_dir / "trellik" / "fifo.ini"});
        for (const char* ini : {"fifo.ini", "folder.ini"})
            EXPECT_EQ(TsSystemConfigLoad(TS_TOKEN_INI_STR, ini, "Devices"),
                      (uint32_t)TS_RESULT_NOT_FOUND)
                << ini;
        EXPECT_FALSE(watchdog.Released()) << "the INI read waited on the fifo";
    }
    EXPECT_TRUE(Failures().empty());
    // Only the REGISTRY and INI tokens are valid sources; any other token is a failure.
    EXPECT_EQ(TsSystemConfigLoad(TS_TOKEN_WIDTH_I32, "setup.ini", "Devices"),
              (uint32_t)TS_RESULT_NOT_FOUND);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0], "Failure: Invalid system config load token. Must be REGISTRY or INI");
}

TEST_F(TokenTest, AssociativeArrayGrowsAndRemoves)
{
    ts_associative_array* array = TsAssociativeArrayAllocate();
    ASSERT_NE(array, nullptr);
    // Keys 100 to 124 get values 2 × i. Key 112 has i = 12, so 24, and key 124 has i = 24, so 48.
    for (uint32_t i = 0; i < 25; i++)
        ASSERT_EQ(TsAssociativeArraySetEntry(array, 100 + i, TvWord(i * 2)), 0u);
    EXPECT_EQ(array->num_elements, 25);
    // Capacity has grown past the 25 entries stored.
    EXPECT_EQ(array->max_elements, 30);
    ts_value v;
    ASSERT_EQ(TsAssociativeArrayQuery(array, 112, &v), 0u);
    EXPECT_EQ(v.u32, 24u);
    // Setting an existing key replaces its value without adding an entry.
    EXPECT_EQ(TsAssociativeArraySetEntry(array, 112, TvWord(7)), 0u);
    EXPECT_EQ(array->num_elements, 25);
    EXPECT_EQ(TsAssociativeArrayRemoveEntry(array, 100), 0u);
    EXPECT_EQ(TsAssociativeArrayRemoveEntry(array, 100), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(TsAssociativeArrayQuery(array, 100, &v), (uint32_t)TS_RESULT_NOT_FOUND);
    ASSERT_EQ(TsAssociativeArrayQuery(array, 112, &v), 0u);
    EXPECT_EQ(v.u32, 7u);
    ASSERT_EQ(TsAssociativeArrayQuery(array, 124, &v), 0u);
    EXPECT_EQ(v.u32, 48u);

    // A STRING-typed token keeps its own copy of the text.
    char text[] = "first";
    // A string token stores its own copy, so changing text afterwards does not change the stored
    // value.
    EXPECT_EQ(TsAssociativeArraySetEntry(array, TS_TOKEN_TESSERA_PATH_STR, TvPointer(text)), 0u);
    text[0] = 'X';
    ASSERT_EQ(TsAssociativeArrayQuery(array, TS_TOKEN_TESSERA_PATH_STR, &v), 0u);
    EXPECT_STREQ(v.cstr, "first");
    // A NULL pointer is stored and read back as NULL.
    EXPECT_EQ(TsAssociativeArraySetEntry(array, TS_TOKEN_TESSERA_PATH_STR, TvPointer(NULL)), 0u);
    ASSERT_EQ(TsAssociativeArrayQuery(array, TS_TOKEN_TESSERA_PATH_STR, &v), 0u);
    EXPECT_EQ(v.cstr, nullptr);
    // The array is a resource block and is freed like one.
    TsResFree(array);
}

class SysConfBegunTest : public FwBegunTest
{
};

TEST_F(SysConfBegunTest, FrameworkBeginMakesTheConfigurationAndTheSearchPath)
{
    ASSERT_NE(fw.sys_config, nullptr);
    EXPECT_EQ(TsTokenFind("WIDTH_I32"), (ts_token)TS_TOKEN_WIDTH_I32);
    ASSERT_EQ(TsSystemConfigSetString(TS_TOKEN_TESSERA_PATH_STR, "maps;../maps"), 0u);
    ASSERT_NE(fw_search_path_query, nullptr);
    char path[8];
    // The search path is cut to the 8-byte buffer: "maps;.." is 7 characters plus the terminator,
    // and it still returns 0.
    EXPECT_EQ(fw_search_path_query(path, sizeof path), 0u);
    EXPECT_STREQ(path, "maps;..");
    TsFwEnd();
    // After TsFwEnd, the search path query reports NOT_FOUND.
    EXPECT_EQ(fw_search_path_query(path, sizeof path), (uint32_t)TS_RESULT_NOT_FOUND);
    ASSERT_EQ(TsFwBegin(), 0u);
    EXPECT_EQ(fw.next_free_token, 462u);
    char device[16];
    // A second TsFwBegin builds the configuration again, so the default device can be queried.
    EXPECT_EQ(TsSystemConfigQueryString(TS_TOKEN_DEFAULT_DEVICE_STR, device, sizeof device), 0u);
}
