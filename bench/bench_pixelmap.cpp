// Fill and copy of a 1920 x 1080 RGB 565 pixelmap against memset and memcpy of the same bytes in
// the same run: the ratio of each pair is what counts. The pixelmap forms also run over a
// sub-pixelmap (rows not contiguous) and with a colour whose two bytes differ (no byte fill).
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kWidth = 1920;
constexpr uint16_t kHeight = 1080;
// Two bytes per RGB 565 pixel: 1920 * 2 * 1080 = 4,147,200 bytes. Every benchmark here reports
// this many bytes per iteration, so the throughputs of each pair compare directly.
constexpr size_t kBytes = (size_t)kWidth * 2 * kHeight;

struct Engine
{
    // TsCoreBegin and TsCoreEnd bracket the pixelmap benchmarks.
    Engine() { TsCoreBegin(); }
    ~Engine() { TsCoreEnd(); }
};

void BM_MemsetSameBytes(benchmark::State& state)
{
    // The buffer is made outside the timed loop, so only the memset is measured.
    std::vector<uint8_t> buffer(kBytes);
    for (auto _ : state) {
        std::memset(buffer.data(), 0x5A, kBytes);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kBytes);
}
BENCHMARK(BM_MemsetSameBytes);

void BM_PixelmapFillEqualBytes(benchmark::State& state)
{
    Engine engine;
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, kWidth, kHeight, NULL, 0);
    for (auto _ : state) {
        // Both bytes of 0x5A5A equal the memset's 0x5A, so this fill writes exactly the baseline's
        // bytes.
        TsPixelmapFill(pm, 0x5A5A);
        benchmark::DoNotOptimize(pm->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kBytes);
}
BENCHMARK(BM_PixelmapFillEqualBytes);

void BM_PixelmapFillColour(benchmark::State& state)
{
    Engine engine;
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, kWidth, kHeight, NULL, 0);
    for (auto _ : state) {
        // The two bytes of 0xF81F differ, so a per-byte fill cannot produce this colour.
        TsPixelmapFill(pm, 0xF81F);
        benchmark::DoNotOptimize(pm->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kBytes);
}
BENCHMARK(BM_PixelmapFillColour);

void BM_PixelmapFillSubRows(benchmark::State& state)
{
    Engine engine;
    ts_pixelmap* big = TsPixelmapAllocate(TS_PMT_RGB_565, kWidth + 8, kHeight, NULL, 0);
    // The parent is 8 pixels wider and the sub-pixelmap starts 3 pixels in. Each 3,840-byte row is
    // then followed by bytes outside it before the next row, so the rows are not one run.
    ts_pixelmap* pm = TsPixelmapAllocateSub(big, 3, 0, kWidth, kHeight);
    for (auto _ : state) {
        TsPixelmapFill(pm, 0xF81F);
        benchmark::DoNotOptimize(pm->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kBytes);
}
BENCHMARK(BM_PixelmapFillSubRows);

void BM_MemcpySameBytes(benchmark::State& state)
{
    // Filling the source with 1 and zeroing the destination touches both buffers before timing
    // starts.
    std::vector<uint8_t> src(kBytes, 1), dst(kBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kBytes);
}
BENCHMARK(BM_MemcpySameBytes);

void BM_PixelmapCopy(benchmark::State& state)
{
    Engine engine;
    ts_pixelmap* src = TsPixelmapAllocate(TS_PMT_RGB_565, kWidth, kHeight, NULL, 0);
    ts_pixelmap* dst = TsPixelmapAllocate(TS_PMT_RGB_565, kWidth, kHeight, NULL, 0);
    // The source is filled once, outside the loop.
    TsPixelmapFill(src, 0x1234);
    for (auto _ : state) {
        TsPixelmapCopy(dst, src);
        benchmark::DoNotOptimize(dst->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kBytes);
}
BENCHMARK(BM_PixelmapCopy);

void BM_PixelmapCopySubRows(benchmark::State& state)
{
    Engine engine;
    ts_pixelmap* big = TsPixelmapAllocate(TS_PMT_RGB_565, kWidth + 8, kHeight, NULL, 0);
    // Here the source has the non-contiguous rows and the destination is contiguous.
    ts_pixelmap* src = TsPixelmapAllocateSub(big, 3, 0, kWidth, kHeight);
    ts_pixelmap* dst = TsPixelmapAllocate(TS_PMT_RGB_565, kWidth, kHeight, NULL, 0);
    for (auto _ : state) {
        TsPixelmapCopy(dst, src);
        benchmark::DoNotOptimize(dst->pixels);
        benchmark::ClobberMemory();
    }
    // Bytes per copy are counted once, not as bytes read plus bytes written, matching the memcpy
    // baseline.
    state.SetBytesProcessed((int64_t)state.iterations() * kBytes);
}
BENCHMARK(BM_PixelmapCopySubRows);

} // namespace
