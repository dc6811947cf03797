// The software renderer against an off-screen GL rasteriser on every processor this process may
// run on, in the manner of bench_ratios.cpp (alternating pairs by wall clock, RatioScenes.h): ours
// with one thread per processor (the renderer's setting at 0), the reference with LP_NUM_THREADS
// at the same count, unless TRELLIK_RENDER_THREADS or LP_NUM_THREADS says otherwise. The deep
// scenes of the one-thread table, and the four views of a textured terrain.
//
// Goals: 1.5 (2 on the small triangles) on more than two processors, 1.2 on two. To compare two
// cores with two, pin the process: `taskset -c 0,1 build/bench/bench/bench_ratios_cores`.
#include "RatioScenes.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdlib>
#include <string>
#include <thread>

using xcheck::Shading;

namespace {

using ratio_scenes::BM_DeepScene;
using ratio_scenes::BM_FourViews;

int Processors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return (int)std::max(1u, std::thread::hardware_concurrency());
}

// Both sides on every processor; set before the reference starts (it reads its variable once).
[[maybe_unused]] const bool kEveryProcessor = [] {
    SoftRendererThreadsSet(0);
    setenv("LP_NUM_THREADS", std::to_string(Processors()).c_str(), 0);
    return true;
}();

// The goal on this many processors: on two, 1.2 whatever the row.
double Goal(double goal)
{
    return Processors() <= 2 ? 1.2 : goal;
}

DEEP_SCENE(gouraud_50k_64x51, 50000, 64, 51, Shading::Gouraud, Goal(1.5));
DEEP_SCENE(flat_50k_64x51, 50000, 64, 51, Shading::Flat, Goal(1.5));
DEEP_SCENE(textured_50k_64x51, 50000, 64, 51, Shading::Texture, Goal(1.5));
DEEP_SCENE(small_200k_8x8, 200000, 8, 8, Shading::Gouraud, Goal(2.0));
DEEP_SCENE(huge_2k_640x512, 2000, 640, 512, Shading::Flat, Goal(1.5));
BENCHMARK_CAPTURE(BM_FourViews, textured_50k, Goal(1.5))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

} // namespace
