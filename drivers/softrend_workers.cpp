// The software renderer's workers: threads, made once and kept, that share the rasterisation of
// a draw by rows of the screen.
//
// How a job runs. A draw that shares its rasterisation (see model_render) begins a job on the
// calling thread. The rows are cut into strips of a few dozen rows, dealt to the workers in turn
// (of n workers, worker k draws strips k, k + n, k + 2n, ...). The calling thread goes on with
// everything before rasterisation as before (state, projection, lighting, clipping), but where it
// would rasterise a primitive it writes a command (the rasteriser call's arguments, copied) and
// hands it to the workers whose strips the primitive's rows meet. Each worker draws its commands
// in the order they were handed over, clipped to its own strips. Every pixel is thus written by
// one worker, by the same primitives in the same order as one thread writes it, and the pixels
// are those of one thread. The job ends before the draw returns: the calling thread waits until
// every worker is done and merges their drawn rectangles, so nothing of a draw is left running
// when the engine (or anyone) looks at the buffers.
//
// Sharing. The calling thread writes commands into the job's arena, then appends their addresses
// to the workers' lists (chains of blocks) and publishes each list's length in the worker's signal
// word (release); a worker reads up to that length (acquire) and never writes anything the calling
// thread reads before the job ends, but its drawn rectangle, handed back with the count of workers
// still at work (release, read with acquire). The job's parameters are written before the job's
// generation word moves on (release), which is what wakes the workers. When the arena or the lists
// run out, the calling thread flushes: it waits for everything handed over, empties the arena and
// goes on with the same job.
//
// Waiting. A worker spins for a short while before it sleeps (on the word it waits for), and so
// does the calling thread at the end of a job: a frame's draws follow one another closely, and a
// thread woken from sleep can take long to run on a busy machine.
#include "softrend_private.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace softrend {

namespace {

// [SECTION] The setting

const char* const kThreadsVariable = "TRELLIK_RENDER_THREADS";

// Draws of fewer primitives stay on the calling thread: handing them over would cost more than
// it saves.
constexpr size_t kSharedWork = 256;

std::atomic<uint32_t> g_setting{0};   // SoftRendererThreadsSet
std::atomic<int> g_forced{0};         // workers_force
std::atomic<size_t> g_arena_limit{0}; // job_arena_limit

// The processors this process may run on.
int processors()
{
    static const int n = [] {
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
            return CPU_COUNT(&set);
        return (int)std::max(1u, std::thread::hardware_concurrency());
    }();
    return n;
}

// The environment variable as a count, or -1 when it is not set or not a number.
int environment_count()
{
    static const int n = [] {
        const char* text = std::getenv(kThreadsVariable);
        if (text == NULL || *text == 0)
            return -1;
        char* end = NULL;
        const long v = std::strtol(text, &end, 10);
        if (*end != 0 || v < 0)
            return -1;
        return (int)std::min<long>(v, kMaxWorkers);
    }();
    return n;
}

// [SECTION] Waiting

using steady = std::chrono::steady_clock;

// Between jobs, within a job, and for the end of a job.
constexpr auto kSpinBetweenJobs = std::chrono::microseconds(300);
constexpr auto kSpinInJob = std::chrono::microseconds(100);
constexpr auto kSpinForEnd = std::chrono::microseconds(2000);

inline void cpu_relax()
{
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Waits until a no longer holds old and gives what it holds: spinning for about `spin`, then
// sleeping.
uint32_t wait_change(const std::atomic<uint32_t>& a, uint32_t old, steady::duration spin)
{
    const steady::time_point start = steady::now();
    for (uint32_t k = 1;; k++) {
        const uint32_t v = a.load(std::memory_order_acquire);
        if (v != old)
            return v;
        if (k % 64 != 0 || steady::now() - start < spin)
            cpu_relax();
        else
            a.wait(old, std::memory_order_acquire);
    }
}

// [SECTION] The pool

constexpr size_t kChunkBytes = 1u << 20;
// The arena stops here and the job is flushed: a draw's memory stays bounded.
constexpr size_t kArenaBytes = 32u << 20;
constexpr uint32_t kBlockEntries = 1023;
constexpr uint32_t kFinished = 0x80000000u;
// Commands handed over between two publications of the lists, and the commands a sleeping
// worker is left to gather before it is woken.
constexpr uint32_t kPublishEvery = 32;
constexpr uint32_t kWakeBatch = 256;

struct entry_block
{
    entry_block* next;
    const void* entry[kBlockEntries];
};

struct alignas(64) worker_slot
{
    // The commands handed to the worker, with kFinished when no more will come.
    std::atomic<uint32_t> signal{0};
    // Set while the worker sleeps on its signal (see wait_work).
    std::atomic<uint32_t> sleeping{0};
    // Written by the calling thread before the job starts.
    entry_block* first = nullptr;
    band_rows rows = {};
    // Written by the worker before it counts itself done.
    bounds_part drawn = {};
    // The calling thread's own.
    std::unique_ptr<entry_block> head; // the first block of every job
    entry_block* last = nullptr;
    uint32_t fill = 0; // entries in last
    uint32_t count = 0, published = 0;
    uint32_t woken = 0; // the count when the worker was last woken
};

class worker_pool
{
public:
    ~worker_pool()
    {
        quit_.store(true, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        generation_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    bool begin(int workers, int32_t height, bounds_part* target)
    {
        if (!busy_.try_lock())
            return false;
        grow(workers);
        workers = std::min<int>(workers, (int)threads_.size());
        if (workers < 2) {
            busy_.unlock();
            return false;
        }
        workers_ = workers;
        height_ = height;
        target_ = target;
        // Strips of 16 to 64 rows, about four per worker.
        strip_ = std::clamp<int32_t>((height / (4 * workers) + 7) & ~7, 16, 64);
        start();
        return true;
    }

    void* allocate(size_t bytes)
    {
        bytes = (bytes + 15) & ~(size_t)15;
        if (bytes > chunk_bytes_)
            return NULL;
        if (chunk_ < chunks_.size() && used_ + bytes <= chunk_bytes_) {
            void* p = chunks_[chunk_].get() + used_;
            used_ += bytes;
            return p;
        }
        size_t next = chunk_ < chunks_.size() ? chunk_ + 1 : chunk_;
        if (next >= chunks_.size()) {
            if ((chunks_.size() + 1) * chunk_bytes_ > arena_bytes_)
                return NULL;
            std::unique_ptr<unsigned char[]> c(new (std::nothrow) unsigned char[kChunkBytes]);
            if (!c || !keep(chunks_, std::move(c)))
                return NULL;
            next = chunks_.size() - 1;
        }
        chunk_ = next;
        used_ = bytes;
        return chunks_[chunk_].get();
    }

    bool hand(const void* command, int32_t lo, int32_t hi)
    {
        lo = std::max<int32_t>(lo, 0);
        hi = std::min<int32_t>(hi, height_ - 1);
        if (lo > hi)
            return true;
        const int32_t s0 = lo / strip_, s1 = hi / strip_;
        const bool all = s1 - s0 + 1 >= workers_;
        // Room in every list first, so that a command goes to all its workers or to none.
        if (all) {
            for (int k = 0; k < workers_; k++)
                if (!room(slots_[k]))
                    return false;
            for (int k = 0; k < workers_; k++)
                append(slots_[k], command);
        } else {
            for (int32_t s = s0; s <= s1; s++)
                if (!room(slots_[s % workers_]))
                    return false;
            for (int32_t s = s0; s <= s1; s++)
                append(slots_[s % workers_], command);
        }
        if (++since_publish_ >= kPublishEvery)
            publish(false);
        return true;
    }

    uint32_t epoch() const { return epoch_; }

    void flush()
    {
        finish();
        epoch_++;
        start();
    }

    void end()
    {
        finish();
        busy_.unlock();
    }

private:
    template <typename T> static bool keep(std::vector<T>& v, T&& item)
    {
        try {
            v.push_back(std::move(item));
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // Threads up to `workers`, as many as can be made; each with its first block.
    void grow(int workers)
    {
        while ((int)threads_.size() < workers) {
            worker_slot& s = slots_[threads_.size()];
            if (!s.head) {
                s.head.reset(new (std::nothrow) entry_block);
                if (!s.head)
                    return;
            }
            const int k = (int)threads_.size();
            const uint32_t seen = generation_.load(std::memory_order_relaxed);
            try {
                threads_.reserve(threads_.size() + 1);
                threads_.emplace_back([this, k, seen] { run(k, seen); });
            } catch (...) {
                return;
            }
        }
    }

    entry_block* block_new()
    {
        if (blocks_used_ == blocks_.size()) {
            std::unique_ptr<entry_block> b(new (std::nothrow) entry_block);
            if (!b || !keep(blocks_, std::move(b)))
                return NULL;
        }
        return blocks_[blocks_used_++].get();
    }

    bool room(worker_slot& s)
    {
        if (s.fill < kBlockEntries)
            return true;
        entry_block* b = block_new();
        if (b == NULL)
            return false;
        s.last->next = b;
        s.last = b;
        s.fill = 0;
        return true;
    }

    static void append(worker_slot& s, const void* command)
    {
        s.last->entry[s.fill++] = command;
        s.count++;
    }

    void publish(bool finished)
    {
        since_publish_ = 0;
        for (int k = 0; k < workers_; k++) {
            worker_slot& s = slots_[k];
            if (s.count == s.published && !finished)
                continue;
            s.published = s.count;
            s.signal.store(s.count | (finished ? kFinished : 0), std::memory_order_seq_cst);
            // A sleeping worker is woken for a batch of commands or the end, not for each few.
            if ((finished || s.count - s.woken >= kWakeBatch) &&
                s.sleeping.load(std::memory_order_seq_cst) != 0) {
                s.woken = s.count;
                s.signal.notify_one();
            }
        }
    }

    // Empties the arena and the lists and wakes every thread for the next job (those past the
    // job's workers only count themselves done).
    void start()
    {
        const size_t limit = g_arena_limit.load(std::memory_order_relaxed);
        const size_t arena = limit != 0 ? limit : kArenaBytes;
        if (arena != arena_bytes_) {
            chunks_.clear();
            arena_bytes_ = arena;
            chunk_bytes_ = std::min(kChunkBytes, arena);
        }
        chunk_ = 0;
        used_ = 0;
        blocks_used_ = 0;
        since_publish_ = 0;
        for (int k = 0; k < workers_; k++) {
            worker_slot& s = slots_[k];
            s.first = s.last = s.head.get();
            s.fill = 0;
            s.count = s.published = s.woken = 0;
            s.signal.store(0, std::memory_order_relaxed);
            s.rows = band_rows{k * strip_, strip_, workers_ * strip_};
        }
        remaining_.store((uint32_t)threads_.size(), std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        generation_.notify_all();
    }

    // Waits for every worker and merges their drawn rectangles.
    void finish()
    {
        publish(true);
        for (uint32_t left = remaining_.load(std::memory_order_acquire); left != 0;)
            left = wait_change(remaining_, left, kSpinForEnd);
        for (int k = 0; k < workers_; k++) {
            const bounds_part& b = slots_[k].drawn;
            if (target_ == NULL || b.min[0] > b.max[0])
                continue; // nothing drawn
            for (int a = 0; a < 2; a++) {
                target_->min[a] = std::min(target_->min[a], b.min[a]);
                target_->max[a] = std::max(target_->max[a], b.max[a]);
            }
        }
    }

    void run(int k, uint32_t seen)
    {
        for (;;) {
            seen = wait_change(generation_, seen, kSpinBetweenJobs);
            if (quit_.load(std::memory_order_relaxed))
                return;
            if (k < workers_)
                draw(k);
            if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1)
                remaining_.notify_one();
        }
    }

    // Waits until the calling thread hands worker slot s more than `signal` says: spinning, then
    // sleeping with its flag set, so that the calling thread knows to wake it (both sides store,
    // then look at the other's word: one of them sees the other's store).
    static uint32_t wait_work(worker_slot& s, uint32_t signal)
    {
        const steady::time_point start = steady::now();
        for (uint32_t k = 1;; k++) {
            const uint32_t v = s.signal.load(std::memory_order_acquire);
            if (v != signal)
                return v;
            if (k % 64 != 0 || steady::now() - start < kSpinInJob) {
                cpu_relax();
                continue;
            }
            s.sleeping.store(1, std::memory_order_seq_cst);
            if (s.signal.load(std::memory_order_seq_cst) == signal)
                s.signal.wait(signal, std::memory_order_acquire);
            s.sleeping.store(0, std::memory_order_relaxed);
        }
    }

    // Worker k's part of the job: its commands in order, until the last.
    void draw(int k)
    {
        worker_slot& s = slots_[k];
        band_start(k, s.rows);
        const entry_block* b = s.first;
        uint32_t at = 0, drawn = 0;
        for (uint32_t signal = s.signal.load(std::memory_order_acquire);;) {
            for (const uint32_t n = signal & ~kFinished; drawn < n; drawn++) {
                if (at == kBlockEntries) {
                    b = b->next;
                    at = 0;
                }
                band_draw(k, b->entry[at++]);
            }
            if (signal & kFinished)
                break;
            signal = wait_work(s, signal);
        }
        band_finish(k, &s.drawn);
    }

    std::mutex busy_; // one job at a time
    std::vector<std::thread> threads_;
    worker_slot slots_[kMaxWorkers];
    alignas(64) std::atomic<uint32_t> generation_{0};
    alignas(64) std::atomic<uint32_t> remaining_{0};
    std::atomic<bool> quit_{false};
    // The job's, written by the calling thread between jobs.
    int workers_ = 0;
    int32_t height_ = 0, strip_ = 16;
    bounds_part* target_ = nullptr;
    // The calling thread's own.
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    size_t chunk_ = 0, used_ = 0;
    size_t arena_bytes_ = kArenaBytes, chunk_bytes_ = kChunkBytes;
    std::vector<std::unique_ptr<entry_block>> blocks_;
    size_t blocks_used_ = 0;
    uint32_t since_publish_ = 0;
    uint32_t epoch_ = 0;
};

worker_pool& pool()
{
    static worker_pool p;
    return p;
}

} // namespace

int workers_for(size_t work)
{
    const int forced = g_forced.load(std::memory_order_relaxed);
    if (forced > 0)
        return work > 0 ? forced : 1;
    if (work < kSharedWork)
        return 1;
    const int env = environment_count();
    const int setting = env >= 0 ? env : (int)std::min<uint32_t>(g_setting.load(), kMaxWorkers);
    return setting == 0 ? std::min(processors(), kMaxWorkers) : std::min(setting, processors());
}

bool job_begin(int workers, int32_t height, bounds_part* target)
{
    return workers >= 2 && height > 0 &&
           pool().begin(std::min(workers, kMaxWorkers), height, target);
}

void* job_allocate(size_t bytes)
{
    return pool().allocate(bytes);
}

bool job_hand(const void* command, int32_t row_lo, int32_t row_hi)
{
    return pool().hand(command, row_lo, row_hi);
}

uint32_t job_epoch()
{
    return pool().epoch();
}

void job_flush()
{
    pool().flush();
}

void job_end()
{
    pool().end();
}

void workers_force(int count)
{
    g_forced.store(std::clamp(count, 0, kMaxWorkers), std::memory_order_relaxed);
}

void job_arena_limit(size_t bytes)
{
    g_arena_limit.store(bytes, std::memory_order_relaxed);
}

} // namespace softrend

void SoftRendererThreadsSet(uint32_t count)
{
    softrend::g_setting.store(count, std::memory_order_relaxed);
}

uint32_t SoftRendererThreadsQuery(void)
{
    return softrend::g_setting.load(std::memory_order_relaxed);
}
