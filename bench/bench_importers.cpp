// Importing a 2048 x 2048 24-bit TGA and BMP (read from disk, decoded into a pixelmap) against
// ImageMagick's convert turning the same file into raw RGB, in the same run: the ratio of each
// pair is what counts. The convert runs include starting the program; they are skipped when
// /usr/bin/convert is missing.
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each file holds 2048 x 2048 pixels of 3 bytes, 12,582,912 bytes of pixel data, the figure both
// byte counters use.
constexpr uint32_t kSide = 2048;

struct Engine
{
    Engine() { TsCoreBegin(); }
    ~Engine() { TsCoreEnd(); }
};

std::string FolderPath()
{
    // Made on the first call only; later calls return the same folder, which the generated images
    // and the convert output share.
    static std::string folder = [] {
        std::filesystem::path p =
            std::filesystem::temp_directory_path() / "trellik-bench-importers";
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return folder;
}

// Little-endian, low byte first: 2048 is written as 0x00, 0x08.
void Put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back((uint8_t)x);
    v.push_back((uint8_t)(x >> 8));
}

void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A gradient with some noise, so neither file is trivially uniform.
void PutPixels(std::vector<uint8_t>& v)
{
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < kSide; y++)
        for (uint32_t x = 0; x < kSide; x++) {
            // A linear congruential step; its top four bits, 0 to 15, are added to x as noise, and
            // the byte cast wraps the sum.
            seed = seed * 1103515245u + 12345u;
            v.push_back((uint8_t)(x + (seed >> 28)));
            v.push_back((uint8_t)y);
            v.push_back((uint8_t)(x ^ y));
        }
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // A file that cannot be opened is left unwritten without a report, so the import then fails
    // and the benchmark stops with an error.
    if (f == NULL)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

const std::string& TgaPath()
{
    static std::string path = [] {
        std::vector<uint8_t> v = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Width and height follow the fixed header bytes as 16-bit little-endian values, then 24
        // bits per pixel.
        Put16(v, kSide);
        Put16(v, kSide);
        v.push_back(24);
        v.push_back(0);
        PutPixels(v);
        std::string p = FolderPath() + "/image.tga";
        WriteFile(p, v);
        return p;
    }();
    return path;
}

const std::string& BmpPath()
{
    static std::string path = [] {
        std::vector<uint8_t> v = {'B', 'M'};
        // The file size is the 54 header bytes plus the pixels: 54 + 12,582,912 = 12,582,966; each
        // row of 6,144 bytes is already a multiple of four, so no row padding is written.
        Put32(v, 54 + kSide * kSide * 3);
        Put32(v, 0);
        Put32(v, 54);
        Put32(v, 40);
        Put32(v, kSide);
        Put32(v, kSide);
        Put16(v, 1);
        Put16(v, 24);
        // These 24 zero bytes complete the 40-byte info header (4 + 4 + 4 + 2 + 2 + 24), making 14
        // + 40 = 54 bytes before the pixels.
        for (int i = 0; i < 6; i++)
            Put32(v, 0);
        PutPixels(v);
        std::string p = FolderPath() + "/image.bmp";
        WriteFile(p, v);
        return p;
    }();
    return path;
}

void Import(benchmark::State& state, ts_pixelmap* (*load)(const char*, uint32_t),
            const std::string& path)
{
    Engine engine;
    for (auto _ : state) {
        // The second argument is passed as 0; each pixelmap is freed before the next load, so only
        // one is alive at a time.
        ts_pixelmap* pm = load(path.c_str(), 0);
        if (pm == NULL) {
            state.SkipWithError("the import failed");
            break;
        }
        benchmark::DoNotOptimize(pm->pixels);
        TsPixelmapFree(pm);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kSide * kSide * 3);
}

void Convert(benchmark::State& state, const std::string& path)
{
    if (!std::filesystem::exists("/usr/bin/convert")) {
        state.SkipWithError("ImageMagick (/usr/bin/convert) is not installed");
        return;
    }
    // The output file is overwritten on every run, and convert's error output is discarded.
    std::string command =
        "/usr/bin/convert '" + path + "' -depth 8 rgb:'" + FolderPath() + "/out.rgb' 2>/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("convert failed");
            break;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kSide * kSide * 3);
}

void BM_ImportTga24(benchmark::State& state)
{
    Import(state, TsFmtTGALoad, TgaPath());
}
BENCHMARK(BM_ImportTga24)->Unit(benchmark::kMillisecond);

void BM_ConvertTga24ToRgb(benchmark::State& state)
{
    Convert(state, TgaPath());
}
// Real time is used because the work happens in a child process, whose time the benchmark's own
// CPU time does not count.
BENCHMARK(BM_ConvertTga24ToRgb)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ImportBmp24(benchmark::State& state)
{
    Import(state, TsFmtBMPLoad, BmpPath());
}
BENCHMARK(BM_ImportBmp24)->Unit(benchmark::kMillisecond);

void BM_ConvertBmp24ToRgb(benchmark::State& state)
{
    Convert(state, BmpPath());
}
BENCHMARK(BM_ConvertBmp24ToRgb)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
