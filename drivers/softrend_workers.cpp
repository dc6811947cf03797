// The software renderer's workers: threads, made once and kept, that share the rasterisation of
// a draw by rows of the screen with the calling thread.
//
// How a job runs. A draw that shares its rasterisation (see model_render) begins a job on the
// calling thread. The rows are cut into strips of 16 to 64 rows, dealt to bands in turn (of n
// bands, band k has strips k, k + n, k + 2n, ...), four bands per worker. The calling thread goes
// on with everything up to rasterisation (state, set-up of the groups, culling), and hands each
// face (or point) over as a command to the bands whose strips its rows meet. A band's commands
// form a stream, read in the order they were handed over, each command drawn clipped to the
// band's strips. Every pixel is thus written by the band that has its row, by the same primitives
// in the same order as one thread writes it, and the pixels are those of one thread. A draw's job
// ends before the draw returns: the calling thread draws with the workers until every band is read
// to the end of the job, and merges the drawn rectangles. Draws of edges into the same buffers go
// on in one job from draw to draw (a span, see model_render), whose strips are cut into tiles by
// columns too, until the renderer is flushed or draws anything else. Work the commands depend on
// (projecting a large draw's vertices) is cut into tasks, done by the calling thread and any
// worker out of work before the commands are handed over.
//
// Who reads a band. Any thread, one at a time: whoever holds a band's owner word reads its stream
// from where the last reader stopped, up to what is published, and lets go. A worker looks first
// at the band it read last, then at the others in turn, so a worker out of work takes a band with
// work waiting while the other workers draw theirs: the rows that many faces cover do not hold the
// job's end back, nor does a worker waiting for a processor. There is one worker fewer than the
// threads that draw: the calling thread is the last, and draws at the end of each job. When, over
// the jobs of a short window, the calling thread had to draw most of small jobs while the workers
// were awake (waiting for a processor), or was itself off its processor for most of the time (a
// machine crowded with other programs, where a job's end waits on whichever worker is last given
// a processor), the next draws are not shared for a while: handing them over only costs when
// nobody is there to draw them.
//
// Sharing. A band's stream is a chain of blocks of entries, appended to by the calling thread
// only; the count of entries is published in the band's signal word (release) and read by the
// band's reader (acquire), and the count of all entries ever published in one word the workers
// wait on. Commands and what they refer to are written before they are handed over and not
// changed until the job ends. A reader writes nothing the calling thread reads before the job ends
// but the band's drawn rectangle, handed back with the count of bands still to be read (release,
// read with acquire). When the job's memory runs out, the calling thread flushes: it waits for
// everything handed over, empties the arena and goes on with the same job.
//
// Waiting. A worker out of work spins for a short while, then sleeps on a bell the calling thread
// rings when there are sleeping workers and it publishes the first entries of a job, a batch, or
// the end, or posts tasks: a frame's draws follow one another closely, and a thread woken from
// sleep can take long to run on a busy machine. The calling thread spins (giving way now and then)
// at the end of a job when no band is left for it.
#include "softrend_private.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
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

std::atomic<uint32_t> g_setting{0};      // SoftRendererThreadsSet
std::atomic<int> g_forced{0};            // workers_force
std::atomic<size_t> g_arena_limit{0};    // job_arena_limit
std::atomic<bool> g_workers_held{false}; // workers_hold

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

// How long a worker out of work spins before it sleeps: a frame's draws follow one another
// closely.
constexpr auto kSpinForWork = std::chrono::microseconds(500);

// Whether the machine is crowded is judged over the jobs of this much of the calling thread's
// work by the wall clock (the time it waits at the ends of jobs left out), not job by job: one
// job's time is a few scheduler slices at most, and on a free machine the calling thread loses a
// whole slice now and then to the workers (it shares the processors with them: it may expect
// processors / (workers + 1) of its time when that is less than all, and the scheduler, favouring
// threads that slept, gives freshly woken workers more than that for a while). Crowded: on its
// processor for less than kCrowdedShare of what it may expect; or the workers fell behind in most
// of the window's jobs, two at least.
constexpr double kCrowdedWindow = 0.02; // seconds
constexpr double kCrowdedShare = 0.5;

// The calling thread's processor time, in seconds.
double thread_cpu()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

inline void cpu_relax()
{
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// [SECTION] The pool

constexpr size_t kChunkBytes = 1u << 20;
// The arena stops here and the job is flushed: a draw's memory stays bounded.
constexpr size_t kArenaBytes = 32u << 20;
constexpr uint32_t kBlockEntries = 511;
// A band's signal: the entries ever handed to it, modulo 2^31.
constexpr uint32_t kCountMask = 0x7FFFFFFFu;
// The least rows of a strip when a job's rows are told (see rows): each face is set up once per
// strip it meets.
constexpr int32_t kLeastStrip = 8;
// The rows and the columns (at least) of a tile, in a job cut into tiles (see tiles): powers of
// two.
constexpr int32_t kTileRows = 16;
constexpr int32_t kTileColumns = 64;
// Bands per worker: more bands than workers, so that a worker out of work takes over a band with
// work waiting while the others draw theirs, and rows full of faces do not hold a job's end back.
constexpr int kBandsPerWorker = 4;
// Commands handed over between two publications of the lists, and the entries published between
// two looks for sleeping workers within a job.
constexpr uint32_t kPublishEvery = 32;
constexpr uint32_t kWakeBatch = 256;
// Draws left unshared after a window in which the workers could not keep up (see kCrowdedWindow):
// at least, at most (the count doubles while it keeps happening).
constexpr uint32_t kSkipLeast = 8;
constexpr uint32_t kSkipMost = 512;
// Only jobs of fewer entries than this count as the workers falling behind: in a larger one, what
// the calling thread draws costs about what it would have cost it alone.
constexpr uint32_t kSkipBelow = 4096;

// A command handed to a band (the end of a job: NULL, after every command).
struct entry
{
    const void* command;
    uint32_t extra; // the command's own word
};

struct entry_block
{
    entry_block* next;
    entry entries[kBlockEntries];
};

// A band's stream: the commands handed to it, job after job, each job's ended by a NULL entry.
// Whoever holds `owner` reads the stream from where the last reader stopped: a worker, or the
// calling thread at the end of a job. The words the calling thread writes as it hands over, those
// a reader writes, and the calling thread's own bookkeeping lie on cache lines of their own: a
// line written on one processor and read on another moves between them with every write.
struct alignas(64) band_slot
{
    // The calling thread's: the entries handed over and published so far.
    alignas(64) std::atomic<uint32_t> signal{0};
    // The reader's: who reads (0: nobody), and the entries read so far.
    alignas(64) std::atomic<uint32_t> owner{0};
    std::atomic<uint32_t> consumed{0};
    // The owner's: where the reading stands, and whether a job has begun for the band.
    const entry_block* reading = nullptr;
    uint32_t at = 0;
    bool started = false;
    // Written by the calling thread before the job's first entry for the band is published.
    band_rows rows = {};
    // Written by the owner before it counts the band done with a job.
    bounds_part drawn = {};
    // The calling thread's own: the blocks from the oldest that may still be read to the one
    // being filled, and the counts.
    alignas(64) entry_block* oldest = nullptr;
    entry_block* last = nullptr;
    uint32_t fill = 0;      // entries in last
    uint32_t handed = 0;    // entries ever handed over
    uint32_t published = 0; // entries ever published
    uint32_t job_first = 0; // entries handed over before the job
    bool in_job = false;    // has entries in the current job
};

// A worker thread's: set while it sleeps (see wait_work), and once it runs; the band it last read
// (it looks there first: the band's rows are in its cache).
struct alignas(64) worker_slot
{
    std::atomic<uint32_t> sleeping{0};
    std::atomic<uint32_t> running{0};
    int last_band = 0;
};

class worker_pool
{
public:
    ~worker_pool()
    {
        quit_.store(1, std::memory_order_seq_cst);
        published_.fetch_add(1, std::memory_order_seq_cst);
        ring();
        for (std::thread& t : threads_)
            t.join();
    }

    // Runs run(context, part) for parts 0 .. count - 1 here and on the workers that are out of
    // work, and returns when every part is done.
    void tasks(uint32_t count, void (*run)(void*, uint32_t), void* context)
    {
        const uint32_t gen = ++task_gen_;
        task_run_.store(run, std::memory_order_relaxed);
        task_context_.store(context, std::memory_order_relaxed);
        task_count_.store(count, std::memory_order_relaxed);
        task_done_.store(0, std::memory_order_relaxed);
        task_next_.store((uint64_t)gen << 32, std::memory_order_release);
        task_posted_.store(gen, std::memory_order_seq_cst);
        if (sleepers_.load(std::memory_order_seq_cst) != 0)
            ring();
        do_tasks(gen);
        for (uint32_t k = 1; task_done_.load(std::memory_order_acquire) != count; k++)
            if (k % 1024 != 0)
                cpu_relax();
            else
                std::this_thread::yield();
    }

    bool begin(int threads, int32_t height, bounds_part* target)
    {
        if (!busy_.try_lock())
            return false;
        if (skip_ > 0 && g_forced.load(std::memory_order_relaxed) == 0) {
            skip_--;
            busy_.unlock();
            return false;
        }
        // The calling thread draws too: one worker fewer than the threads.
        const int workers = std::min<int>(threads - 1, grow(threads - 1));
        const int bands = std::min(kMaxBands, kBandsPerWorker * workers);
        if (workers < 1 || !bands_ready(bands)) {
            busy_.unlock();
            return false;
        }
        workers_ = workers;
        bands_ = bands;
        awake_at_begin_ = false;
        for (int w = 0; w < workers; w++)
            awake_at_begin_ = awake_at_begin_ ||
                              (workers_slots_[w].sleeping.load(std::memory_order_relaxed) == 0 &&
                               workers_slots_[w].running.load(std::memory_order_relaxed) != 0);
        height_ = height;
        target_ = target;
        // Strips of 16 to 64 rows, about one per band.
        strip_ = std::clamp<int32_t>((height / bands + 7) & ~7, 16, 64);
        slab_ = slabs_ = 0;
        behind_ = false;
        job_wall_ = steady::now();
        job_cpu_ = thread_cpu();
        waited_wall_ = waited_cpu_ = 0;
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
            std::unique_ptr<unsigned char[]> c(new (std::nothrow) unsigned char[chunk_bytes_]);
            if (!c || !keep(chunks_, std::move(c)))
                return NULL;
            next = chunks_.size() - 1;
        }
        chunk_ = next;
        used_ = bytes;
        return chunks_[chunk_].get();
    }

    bool hand(const void* command, uint32_t extra, int32_t lo, int32_t hi)
    {
        lo = std::max<int32_t>(lo, 0);
        hi = std::min<int32_t>(hi, height_ - 1);
        if (lo > hi)
            return true;
        const int32_t s0 = lo / strip_, s1 = hi / strip_;
        // In a job cut into tiles, a strip's tiles go to several bands: the command goes to all.
        const bool all = s1 - s0 + 1 >= bands_ || slabs_ > 0;
        // Room in every list first, so that a command goes to all its bands or to none.
        if (all) {
            for (int k = 0; k < bands_; k++)
                if (!room(band_slots_[k]))
                    return false;
            for (int k = 0; k < bands_; k++)
                append(band_slots_[k], command, extra);
        } else {
            for (int32_t s = s0; s <= s1; s++)
                if (!room(band_slots_[s % bands_]))
                    return false;
            for (int32_t s = s0; s <= s1; s++)
                append(band_slots_[s % bands_], command, extra);
        }
        if (++since_publish_ >= kPublishEvery)
            publish(false);
        return true;
    }

    // Cuts the strips finer when the job's commands cover only rows lo .. hi (told before the
    // first is handed over), into about two strips per thread: enough for the threads to share
    // rows crowded with faces, few enough that a face is not set up again in band after band.
    void rows(int32_t lo, int32_t hi)
    {
        for (int k = 0; k < bands_; k++)
            if (band_slots_[k].handed != band_slots_[k].job_first)
                return; // too late: the bands have their rows
        lo = std::max<int32_t>(lo, 0);
        hi = std::min<int32_t>(hi, height_ - 1);
        if (lo > hi)
            return;
        const int32_t strip = std::clamp<int32_t>(((hi - lo + 1) / (2 * (workers_ + 1)) + 3) & ~3,
                                                  kLeastStrip, strip_);
        if (strip == strip_)
            return;
        strip_ = strip;
        const band_rows cut{strip_, bands_, slab_, slabs_};
        for (int k = 0; k < bands_; k++)
            band_slots_[k].rows = cut;
    }

    bool hand_bands(const void* command, uint32_t extra, uint64_t bands)
    {
        if (bands_ < 64)
            bands &= ((uint64_t)1 << bands_) - 1;
        for (uint64_t m = bands; m != 0; m &= m - 1)
            if (!room(band_slots_[__builtin_ctzll(m)]))
                return false;
        for (uint64_t m = bands; m != 0; m &= m - 1)
            append(band_slots_[__builtin_ctzll(m)], command, extra);
        // A command for chosen bands holds many faces: the workers have it at once.
        since_publish_ = 0;
        publish(false);
        return true;
    }

    // Cuts the strips into tiles over `width` columns (before the first command is handed over):
    // strips of kTileRows rows and slabs of about kTileColumns columns (at most 64 slabs), so that
    // a job whose faces crowd into a few rows (a terrain seen edge-on) is still shared.
    void tiles(int32_t width)
    {
        if (width <= 0)
            return;
        // Slabs of a power of two columns (kTileColumns, doubled while there would be more than
        // 64), so that a column's slab is a shift away.
        int32_t slab = kTileColumns;
        while ((width + slab - 1) / slab > 64)
            slab *= 2;
        const int32_t slabs = std::max<int32_t>((width + slab - 1) / slab, 1);
        const band_rows cut{kTileRows, bands_, slab, slabs};
        strip_ = cut.strip;
        slab_ = cut.slab;
        slabs_ = cut.slabs;
        for (int k = 0; k < bands_; k++)
            band_slots_[k].rows = cut;
    }

    band_rows cut() const { return band_rows{strip_, bands_, slab_, slabs_}; }

    void strips(int32_t* strip, int32_t* bands) const
    {
        *strip = strip_;
        *bands = bands_;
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
        // When the workers cannot keep up (the machine busy with other programs: a job's end
        // waits on whichever worker is last given a processor, far longer than one thread takes
        // to draw alone), the next draws are not shared for a while. Only the time the calling
        // thread worked counts: at the end of a job it draws what is left with the workers.
        window_wall_ +=
            std::chrono::duration<double>(steady::now() - job_wall_).count() - waited_wall_;
        window_cpu_ += thread_cpu() - job_cpu_ - waited_cpu_;
        window_jobs_++;
        window_behind_ += behind_;
        if (window_wall_ >= kCrowdedWindow) {
            const double expected = std::min(1.0, (double)processors() / (workers_ + 1));
            const bool crowded = window_cpu_ < kCrowdedShare * expected * window_wall_ ||
                                 (window_behind_ >= 2 && 2 * window_behind_ > window_jobs_);
            if (crowded) {
                skip_run_ = std::clamp<uint32_t>(2 * skip_run_, kSkipLeast, kSkipMost);
                skip_ = skip_run_;
            } else {
                skip_run_ = 0;
            }
            window_wall_ = window_cpu_ = 0;
            window_jobs_ = window_behind_ = 0;
        }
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

    // Threads up to `workers`, as many as can be made: the workers there are.
    int grow(int workers)
    {
        while ((int)threads_.size() < workers) {
            const int k = (int)threads_.size();
            try {
                threads_.reserve(threads_.size() + 1);
                threads_.emplace_back([this, k] { run(k); });
            } catch (...) {
                break;
            }
        }
        return (int)threads_.size();
    }

    // Each of the first `bands` bands with its first block; false when memory runs out.
    bool bands_ready(int bands)
    {
        for (int b = 0; b < bands; b++) {
            band_slot& s = band_slots_[b];
            if (s.last != nullptr)
                continue;
            entry_block* first = block_new(false);
            if (first == NULL)
                return false;
            s.oldest = s.last = first;
            s.reading = first;
            bands_made_.store(b + 1, std::memory_order_release);
        }
        return true;
    }

    // A block for a band's stream; NULL when the job has as many as its memory allows (flush) or
    // memory runs out. The first block of each band is its own and not counted.
    entry_block* block_new(bool counted = true)
    {
        if (counted && blocks_used_ >= blocks_allowed_)
            return NULL;
        blocks_used_ += counted;
        entry_block* b = free_;
        if (b != NULL) {
            free_ = b->next;
        } else {
            std::unique_ptr<entry_block> made(new (std::nothrow) entry_block);
            b = made.get();
            if (!made || !keep(blocks_, std::move(made))) {
                blocks_used_ -= counted;
                return NULL;
            }
        }
        b->next = NULL;
        return b;
    }

    bool room(band_slot& s)
    {
        // One entry for the command and one for the end of the job.
        if (s.fill + 2 <= kBlockEntries)
            return true;
        if (s.fill < kBlockEntries && s.last->next != NULL)
            return true;
        if (s.last->next == NULL) {
            entry_block* b = block_new();
            if (b == NULL)
                return false;
            s.last->next = b; // published with the entries that go into it
        }
        return true;
    }

    // Appends an entry (room made for it); a command, or NULL for the end of the job.
    static void append(band_slot& s, const void* command, uint32_t extra)
    {
        if (s.fill == kBlockEntries) {
            s.last = s.last->next;
            s.fill = 0;
        }
        s.last->entries[s.fill++] = entry{command, extra};
        s.handed++;
    }

    // Publishes the entries handed over, and wakes the sleeping workers: at the end of a job
    // (`end`), and within it with the job's first entries and then every batch. At the end both
    // sides store, then look at the other's word, so one of them sees the other's store: no
    // worker sleeps through the end of a job. Within a job a worker that falls asleep just as
    // entries are published may be missed, and is woken by the next batch or the end: a fence
    // per publication costs more.
    void publish(bool end)
    {
        since_publish_ = 0;
        uint32_t added = 0;
        for (int k = 0; k < bands_; k++) {
            band_slot& s = band_slots_[k];
            if (s.handed == s.published)
                continue;
            if (!s.in_job) {
                s.in_job = true;
                remaining_.fetch_add(1, std::memory_order_relaxed);
            }
            s.signal.store(s.handed & kCountMask, std::memory_order_release);
            added += s.handed - s.published;
            s.published = s.handed;
        }
        if (added == 0 && !end)
            return;
        total_ += added;
        if (end) {
            published_.store(total_, std::memory_order_seq_cst);
            looked_ = total_;
            if (sleepers_.load(std::memory_order_seq_cst) != 0)
                ring();
            return;
        }
        published_.store(total_, std::memory_order_release);
        if (first_ || total_ - looked_ >= kWakeBatch) {
            first_ = false;
            looked_ = total_;
            if (sleepers_.load(std::memory_order_relaxed) != 0)
                ring();
        }
    }

    // Wakes the sleeping workers (they look for work, and sleep again when there is none).
    void ring()
    {
        bell_.fetch_add(1, std::memory_order_seq_cst);
        bell_.notify_all();
    }

    // The parts of task set `gen` this thread can take, done.
    void do_tasks(uint32_t gen)
    {
        void (*run)(void*, uint32_t) = task_run_.load(std::memory_order_relaxed);
        void* context = task_context_.load(std::memory_order_relaxed);
        const uint32_t count = task_count_.load(std::memory_order_relaxed);
        for (uint64_t v = task_next_.load(std::memory_order_acquire);;) {
            // A part is taken with the set it belongs to: one of a later set is left alone.
            if ((uint32_t)(v >> 32) != gen || (uint32_t)v >= count)
                return;
            if (!task_next_.compare_exchange_weak(v, v + 1, std::memory_order_acquire))
                continue;
            run(context, (uint32_t)v);
            task_done_.fetch_add(1, std::memory_order_release);
            v = task_next_.load(std::memory_order_acquire);
        }
    }

    // Starts a job: the arena emptied, and each band's rows.
    void start()
    {
        const size_t limit = g_arena_limit.load(std::memory_order_relaxed);
        const size_t arena = limit != 0 ? limit : kArenaBytes;
        if (arena != arena_bytes_) {
            chunks_.clear();
            arena_bytes_ = arena;
            chunk_bytes_ = std::min(kChunkBytes, arena);
        }
        // The bands' streams may take as much again.
        blocks_allowed_ = arena / sizeof(entry_block);
        chunk_ = 0;
        used_ = 0;
        since_publish_ = 0;
        first_ = true;
        const band_rows rows{strip_, bands_, slab_, slabs_};
        for (int k = 0; k < bands_; k++) {
            band_slot& s = band_slots_[k];
            s.rows = rows;
            s.job_first = s.handed;
        }
    }

    // Reads one of the first `bands` bands with entries nobody reads, looking from *last on, and
    // leaves *last at it: the entries read, 0 when there was none.
    uint32_t read_any(int bands, int* last)
    {
        for (int i = 0; i < bands; i++) {
            const int k = (*last + i) % bands;
            band_slot& s = band_slots_[k];
            if ((s.signal.load(std::memory_order_acquire) & kCountMask) ==
                    s.consumed.load(std::memory_order_acquire) ||
                s.owner.load(std::memory_order_relaxed) != 0)
                continue;
            uint32_t free = 0;
            if (!s.owner.compare_exchange_strong(free, 1, std::memory_order_acquire))
                continue;
            const uint32_t read = read_band(k);
            s.owner.store(0, std::memory_order_release);
            if (read != 0) {
                *last = k;
                return read;
            }
        }
        return 0;
    }

    // Ends the job: an end entry for every band that had entries, then draws with the workers
    // until every band is read to its end, and merges the drawn rectangles; the blocks the bands
    // are done with go back to the free list.
    void finish()
    {
        const steady::time_point wait_wall = steady::now();
        const double wait_cpu = thread_cpu();
        // The room for the end entry was made with the last command.
        for (int k = 0; k < bands_; k++)
            if (band_slots_[k].in_job || band_slots_[k].handed != band_slots_[k].published)
                append(band_slots_[k], NULL, 0);
        publish(true);
        // The calling thread draws with the workers: any band nobody reads.
        uint32_t read_here = 0;
        for (uint32_t k = 1; remaining_.load(std::memory_order_acquire) != 0; k++) {
            const uint32_t read = read_any(bands_, &last_taken_);
            read_here += read;
            if (read != 0)
                continue;
            if (k % 1024 != 0)
                cpu_relax();
            else
                std::this_thread::yield(); // a busy machine: let the workers run
        }
        // The workers could not keep up (busy with other work, or the machine with other
        // programs) when the calling thread drew most of a small job while workers were awake.
        // One asleep when the job began (the first draw after a pause) says nothing of the kind:
        // a thread woken from sleep can take longer to run than a small job takes, however free
        // the machine is.
        uint32_t handed = 0;
        for (int k = 0; k < bands_; k++)
            handed += band_slots_[k].handed - band_slots_[k].job_first;
        if (handed < kSkipBelow && 2 * read_here > handed && awake_at_begin_)
            behind_ = true;
        for (int k = 0; k < bands_; k++) {
            band_slot& s = band_slots_[k];
            if (!s.in_job)
                continue;
            s.in_job = false;
            merge(s.drawn);
            while (s.oldest != s.last) {
                entry_block* b = s.oldest;
                s.oldest = b->next;
                b->next = free_;
                free_ = b;
                blocks_used_--;
            }
        }
        waited_wall_ += std::chrono::duration<double>(steady::now() - wait_wall).count();
        waited_cpu_ += thread_cpu() - wait_cpu;
    }

    // Adds a drawn rectangle to the job's.
    void merge(const bounds_part& b)
    {
        if (target_ == NULL || b.min[0] > b.max[0])
            return; // nothing drawn
        for (int a = 0; a < 2; a++) {
            target_->min[a] = std::min(target_->min[a], b.min[a]);
            target_->max[a] = std::max(target_->max[a], b.max[a]);
        }
    }

    // Waits until entries later than `seen` are published, tasks later than `task` are posted, or
    // the pool ends: spinning, then sleeping on the bell with its flags set (see publish and
    // tasks: both sides store, then look at the other's word, so one of them sees the other's
    // store).
    void wait_work(worker_slot& w, uint32_t seen, uint32_t task)
    {
        auto ready = [&] {
            return published_.load(std::memory_order_seq_cst) != seen ||
                   task_posted_.load(std::memory_order_seq_cst) != task;
        };
        const steady::time_point start = steady::now();
        for (uint32_t k = 1;; k++) {
            if (ready())
                return;
            if (k % 64 != 0 || steady::now() - start < kSpinForWork) {
                cpu_relax();
                continue;
            }
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            w.sleeping.store(1, std::memory_order_seq_cst);
            const uint32_t bell = bell_.load(std::memory_order_seq_cst);
            if (!ready())
                bell_.wait(bell, std::memory_order_acquire);
            w.sleeping.store(0, std::memory_order_relaxed);
            sleepers_.fetch_sub(1, std::memory_order_relaxed);
        }
    }

    // The owner of band k reads its stream up to what is published, entry by entry: commands
    // drawn, the end of a job handed back. The entries read.
    uint32_t read_band(int k)
    {
        band_slot& s = band_slots_[k];
        uint32_t consumed = s.consumed.load(std::memory_order_relaxed);
        const uint32_t until = s.signal.load(std::memory_order_acquire) & kCountMask;
        const uint32_t read = (until - consumed) & kCountMask;
        if (read == 0)
            return 0;
        for (; consumed != until; consumed = (consumed + 1) & kCountMask) {
            if (s.at == kBlockEntries) {
                s.reading = s.reading->next;
                s.at = 0;
            }
            const entry& e = s.reading->entries[s.at++];
            const void* command = e.command;
            if (command == NULL) { // the end of a job
                band_finish(k, &s.drawn);
                s.started = false;
                s.consumed.store((consumed + 1) & kCountMask, std::memory_order_release);
                remaining_.fetch_sub(1, std::memory_order_acq_rel);
                continue;
            }
            if (!s.started) {
                band_start(k, s.rows);
                s.started = true;
            }
            band_draw(k, command, e.extra, (uint64_t)1 << k);
        }
        s.consumed.store(consumed, std::memory_order_release);
        return read;
    }

    // Worker k: any band with entries nobody reads, the one it read last first.
    void run(int k)
    {
        worker_slot& w = workers_slots_[k];
        w.last_band = k;
        w.running.store(1, std::memory_order_relaxed);
        uint32_t task = task_posted_.load(std::memory_order_acquire);
        for (;;) {
            if (quit_.load(std::memory_order_acquire))
                return;
            const uint32_t posted = task_posted_.load(std::memory_order_acquire);
            if (posted != task) {
                task = posted;
                do_tasks(posted);
                continue;
            }
            const uint32_t seen = published_.load(std::memory_order_acquire);
            if (g_workers_held.load(std::memory_order_relaxed)) {
                cpu_relax();
                continue;
            }
            if (read_any(bands_seen(), &w.last_band) != 0)
                continue;
            wait_work(w, seen, task);
        }
    }

    // The bands a worker looks at: those ever used (a job's count is the calling thread's).
    int bands_seen() const { return bands_made_.load(std::memory_order_acquire); }

    std::mutex busy_; // one job at a time
    std::vector<std::thread> threads_;
    band_slot band_slots_[kMaxBands];
    worker_slot workers_slots_[kMaxWorkers];
    alignas(64) std::atomic<uint32_t> remaining_{0}; // bands of the job not yet read to its end
    // The entries ever published (modulo 2^32), and set when the pool ends: the workers wait for
    // a change.
    alignas(64) std::atomic<uint32_t> published_{0};
    std::atomic<uint32_t> quit_{0};
    // The bands the workers look at.
    std::atomic<int> bands_made_{0};
    // Sleeping workers wait on the bell; sleepers counts them.
    alignas(64) std::atomic<uint32_t> bell_{0};
    std::atomic<uint32_t> sleepers_{0};
    // The task set last posted (its number; parts taken as the number and the next part).
    alignas(64) std::atomic<uint32_t> task_posted_{0};
    std::atomic<uint64_t> task_next_{0};
    std::atomic<uint32_t> task_done_{0}, task_count_{0};
    std::atomic<void (*)(void*, uint32_t)> task_run_{nullptr};
    std::atomic<void*> task_context_{nullptr};
    uint32_t task_gen_ = 0;
    // The job's, written by the calling thread between jobs.
    int workers_ = 0, bands_ = 0;
    int32_t height_ = 0, strip_ = 16;
    int32_t slab_ = 0, slabs_ = 0; // see tiles
    bounds_part* target_ = nullptr;
    // The calling thread's own.
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    size_t chunk_ = 0, used_ = 0;
    size_t arena_bytes_ = kArenaBytes, chunk_bytes_ = kChunkBytes;
    std::vector<std::unique_ptr<entry_block>> blocks_;
    entry_block* free_ = nullptr;
    size_t blocks_used_ = 0, blocks_allowed_ = 0; // beyond each band's first
    uint32_t since_publish_ = 0;
    uint32_t total_ = 0;  // entries ever published
    uint32_t looked_ = 0; // entries published when sleeping workers were last looked for
    bool first_ = false;  // nothing of the job published yet
    int last_taken_ = 0;  // the band the calling thread last read
    uint32_t epoch_ = 0;
    // Draws left to draw on the calling thread, and how many were skipped last time.
    uint32_t skip_ = 0, skip_run_ = 0;
    // The judgement's window: the calling thread's working time by the wall clock and on its
    // processor, the jobs, and those whose workers fell behind.
    double window_wall_ = 0, window_cpu_ = 0;
    uint32_t window_jobs_ = 0, window_behind_ = 0;
    // The job's: whether the workers fell behind, and when it began by the wall clock and by the
    // calling thread's processor time.
    bool behind_ = false;
    steady::time_point job_wall_;
    double job_cpu_ = 0;
    // The wall and processor time the calling thread spent at the end of the job.
    double waited_wall_ = 0, waited_cpu_ = 0;
    // Whether a worker was awake when the job began.
    bool awake_at_begin_ = false;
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

bool job_begin(int threads, int32_t height, bounds_part* target)
{
    return threads >= 2 && height > 0 &&
           pool().begin(std::min(threads, kMaxWorkers), height, target);
}

void* job_allocate(size_t bytes)
{
    return pool().allocate(bytes);
}

void job_rows(int32_t row_lo, int32_t row_hi)
{
    pool().rows(row_lo, row_hi);
}

void job_tiles(int32_t width)
{
    pool().tiles(width);
}

band_rows job_cut()
{
    return pool().cut();
}

bool job_hand(const void* command, uint32_t extra, int32_t row_lo, int32_t row_hi)
{
    return pool().hand(command, extra, row_lo, row_hi);
}

bool job_hand_bands(const void* command, uint32_t extra, uint64_t bands)
{
    return pool().hand_bands(command, extra, bands);
}

void job_strips(int32_t* strip, int32_t* bands)
{
    pool().strips(strip, bands);
}

uint32_t job_epoch()
{
    return pool().epoch();
}

void job_flush()
{
    pool().flush();
}

void job_tasks(uint32_t count, void (*run)(void* context, uint32_t part), void* context)
{
    pool().tasks(count, run, context);
}

void job_end()
{
    pool().end();
}

void workers_force(int count)
{
    g_forced.store(std::clamp(count, 0, kMaxWorkers), std::memory_order_relaxed);
}

void workers_hold(bool hold)
{
    g_workers_held.store(hold, std::memory_order_relaxed);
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
