#include "support/FifoWatchdog.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Long enough that no open or read of a small file ever comes near it, even under the sanitizers
// on a loaded machine: only a read that waits for a writer outlasts it.
constexpr auto kFifoGrace = std::chrono::seconds(30);
constexpr auto kFifoRetry = std::chrono::milliseconds(20);

} // namespace

bool MakeFifo(const std::filesystem::path& path, std::string* why)
{
    if (mkfifo(path.c_str(), 0666) == 0)
        return true;
    *why = std::string("mkfifo ") + path.string() + ": " + std::strerror(errno);
    return false;
}

bool MakeNotRegular(const std::filesystem::path& path, NotRegular kind, std::string* why)
{
    if (kind == NotRegular::Fifo)
        return MakeFifo(path, why);
    std::error_code error;
    if (std::filesystem::create_directory(path, error))
        return true;
    *why = "mkdir " + path.string() + ": " + error.message();
    return false;
}

struct FifoWatchdog::State
{
    std::vector<std::filesystem::path> fifos;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::atomic<bool> released{false};
    std::thread thread;

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (wake.wait_for(lock, kFifoGrace, [this] { return stop; }))
            return;
        while (!stop) {
            lock.unlock();
            for (const std::filesystem::path& fifo : fifos) {
                // Opens only while a reader has the fifo open (or waits in its open).
                const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    released = true;
                    close(fd);
                }
            }
            lock.lock();
            wake.wait_for(lock, kFifoRetry, [this] { return stop; });
        }
    }
};

FifoWatchdog::FifoWatchdog(std::vector<std::filesystem::path> fifos) : m_state(new State)
{
    m_state->fifos = std::move(fifos);
    m_state->thread = std::thread([state = m_state] { state->Run(); });
}

FifoWatchdog::~FifoWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->wake.notify_all();
    m_state->thread.join();
    delete m_state;
}

bool FifoWatchdog::Released() const
{
    return m_state->released;
}
