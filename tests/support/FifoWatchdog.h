// Fifos for tests of reads that must never wait on one, and a watchdog that keeps such a test from
// hanging when the code under test does wait.
//
// The watchdog sleeps through a grace far longer than any open or read of a small file takes. Only
// if the test is still running after it does it act: it opens each fifo for writing, again and
// again until the test ends, which lets an open that waits for a writer return (and its reads then
// meet the end). Released() tells the test that this was needed, so a read that waited fails the
// test instead of hanging it. A correct read never opens the fifo, so the watchdog never finds a
// reader there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Makes a fifo at path; false (with the reason in *why) when the system refuses.
bool MakeFifo(const std::filesystem::path& path, std::string* why);

// What a test puts where a file is expected.
enum class NotRegular {
    Fifo,
    Folder,
};
// Makes a fifo or a folder at path; false (with the reason in *why) when the system refuses.
bool MakeNotRegular(const std::filesystem::path& path, NotRegular kind, std::string* why);

class FifoWatchdog
{
public:
    explicit FifoWatchdog(std::vector<std::filesystem::path> fifos);
    // Stops the watchdog and waits for it.
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Whether the watchdog had to open a fifo's writing end: something was waiting on it.
    bool Released() const;

private:
    struct State;
    State* m_state;
};
