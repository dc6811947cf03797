// The editor as `cmake --install` lays it out: the program, its resource files, its desktop entry
// and icon under a prefix of the test's own, and the installed program, started offscreen from a
// folder of its own on a sample named by a relative path, opening that sample. The install copies
// the program this build already made; nothing is built here.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How long the installed program may take to open the sample before the test gives up on it: a
// bound for a program that hangs, not a measure of its speed.
constexpr auto kStartBound = std::chrono::minutes(5);

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts a program (the command's first word, a path) with its arguments in folder, with the
// environment changed as given (an empty value removes the variable) and its output going to log.
// The process id, or -1.
pid_t Spawn(const std::vector<std::string>& command, const fs::path& folder,
            const std::vector<std::pair<std::string, std::string>>& changes, const fs::path& log)
{
    // Everything the child needs is made before the fork: it only opens, changes folder and
    // starts the program.
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string variable = *e;
        bool changed = false;
        for (const auto& change : changes)
            changed = changed || variable.rfind(change.first + "=", 0) == 0;
        if (!changed)
            environment.push_back(variable);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty())
            environment.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || chdir(folder.c_str()) != 0)
        _exit(127);
    dup2(out, 1);
    dup2(out, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

// Runs a command to its end; its exit status, or -1 when it did not end normally.
int RunToEnd(const std::vector<std::string>& command, const fs::path& folder, const fs::path& log)
{
    const pid_t pid = Spawn(command, folder, {}, log);
    if (pid < 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Width and height of a PNG file, from its header; 0 x 0 when it is not one.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path)
{
    const std::string bytes = ReadText(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    return {be32(16), be32(20)};
}

} // namespace

TEST(InstalledProgram, InstallsWhereTheConventionsSayAndOpensASampleFromAnyFolder)
{
    TempDir dir;
    const fs::path prefix = dir / "prefix";
    ASSERT_EQ(RunToEnd({TRELLIK_CMAKE_COMMAND, "--install", TRELLIK_BUILD_DIR, "--prefix",
                        prefix.string()},
                       dir.Path(), dir / "install.log"),
              0)
        << ReadText(dir / "install.log");

    // The program, the resource files it reads, the desktop entry and its icon.
    const fs::path program = prefix / "bin/trellik";
    ASSERT_TRUE(fs::is_regular_file(program));
    EXPECT_EQ(access(program.c_str(), X_OK), 0);
    const fs::path res = prefix / "share/trellik/res";
    for (const char* file : {"YellGrid.pix", "RedGrid.pix", "eagle3.dat", "lightbox.dat",
                             "camera.dat", "TrellikSphere.dat"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::is_regular_file(res / file));
        EXPECT_EQ(ReadText(res / file), ReadText(fs::path(TRELLIK_SOURCE_DIR) / "res" / file));
    }
    const std::string entry = ReadText(prefix / "share/applications/trellik.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    for (const char* line :
         {"\nType=Application\n", "\nName=Trellik\n", "\nExec=trellik %f\n", "\nIcon=trellik\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    const fs::path icon = prefix / "share/icons/hicolor/256x256/apps/trellik.png";
    EXPECT_EQ(PngSize(icon), std::make_pair(256u, 256u));

    // Started from a folder of its own with a relative path, offscreen, with settings and a
    // texture cache of the test's own, the program opens the sample track: it lists it among
    // the recent files once it is open.
    const fs::path work = dir / "work";
    fs::create_directories(work / "samples");
    fs::copy(fs::path(TRELLIK_SOURCE_DIR) / "samples/track", work / "samples/track",
             fs::copy_options::recursive);
    const fs::path config = dir / "config";
    const pid_t pid = Spawn({program.string(), "--nosplash", "samples/track/TRACK.KDF"}, work,
                            {{"QT_QPA_PLATFORM", "offscreen"},
                             {"TRELLIK_CONFIG_HOME", config.string()},
                             {"XDG_CACHE_HOME", (dir / "cache").string()},
                             {"TRELLIK_RES_DIR", ""}},
                            dir / "program.log");
    ASSERT_GT(pid, 0);
    const std::string track = (work / "samples/track/TRACK.KDF").string();
    const fs::path settings = config / "trellik/settings.txt";
    const auto giveUp = std::chrono::steady_clock::now() + kStartBound;
    bool opened = false;
    bool ended = false;
    int status = 0;
    while (!opened && !ended && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        opened = ReadText(settings).find(track) != std::string::npos;
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(opened) << "the installed program did not open the sample; its output:\n"
                        << ReadText(dir / "program.log");
    EXPECT_FALSE(ended) << "the installed program ended by itself, status " << status << ":\n"
                        << ReadText(dir / "program.log");
}
