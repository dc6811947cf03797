// Reading and writing a binary data file of 100,000 vertex records, as structures (the generic
// writer and reader over a descriptor) and as one block. Reading should run at memory speed: the
// records are read in bulk and converted in place, never a call per byte or per member. A block
// read into a new block also pays for that block's fresh (zero-filled) memory; reading into memory
// the caller holds shows the read alone (where the allocator hands back fresh pages each time, as
// glibc does for blocks this large once it trims its heap, the page faults of the new block
// dominate: MALLOC_TRIM_THRESHOLD_ and MALLOC_MMAP_THRESHOLD_ set high show the read's own cost).
// Writing includes the atomic save's sync to disk.
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kVertices = 100000;
constexpr uint32_t kChunkVertices = 23;

struct Vertex
{
    float p[3];
    float map[2];
    uint8_t index;
    uint8_t red, green, blue;
    uint16_t flags;
    float n[3];
};

const ts_file_struct_member kVertexMembers[] = {
    {FSM_VECTOR3, offsetof(Vertex, p), "p", NULL},
    {FSM_VECTOR2, offsetof(Vertex, map), "map", NULL},
    {FSM_UINT_8, offsetof(Vertex, index), "index", NULL},
    {FSM_UINT_8, offsetof(Vertex, red), "red", NULL},
    {FSM_UINT_8, offsetof(Vertex, green), "green", NULL},
    {FSM_UINT_8, offsetof(Vertex, blue), "blue", NULL},
    {FSM_UINT_16, offsetof(Vertex, flags), "flags", NULL},
    {FSM_VECTOR3, offsetof(Vertex, n), "n", NULL},
};
const ts_file_struct kVertexStruct = {"vertex", 8, kVertexMembers, sizeof(Vertex)};
constexpr size_t kVertexFileBytes = 12 + 8 + 4 + 2 + 12;

// The framework begun for one benchmark, with a file path in a fresh folder.
struct Session
{
    Session()
    {
        TsFwBegin();
        folder =
            std::filesystem::temp_directory_path() / ("trellik-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "vertices.dat").string();
        vertices.resize(kVertices);
        for (int i = 0; i < kVertices; i++) {
            Vertex& v = vertices[i];
            v = {{(float)i, -(float)i, 0.5f}, {0.25f, 0.75f}, 1, 2, 3, 4, 5, {0, 1, 0}};
        }
    }
    ~Session()
    {
        TsFwEnd();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void WriteStructs()
    {
        ts_datafile* df = DfOpen(path.c_str(), 1, TS_DF_SCALAR_FLOAT);
        DfFileInfoChunkWrite(df, FILE_TYPE_MODEL);
        df->prims->chunk_write(df, kChunkVertices,
                               df->prims->count_size(df) +
                                   kVertices *
                                       df->prims->struct_size(df, &kVertexStruct, vertices.data()));
        df->prims->count_write(df, kVertices);
        DfStructWriteArray(df, &kVertexStruct, vertices.data(), kVertices);
        DfEndChunkWrite(df);
        DfClose(df);
    }

    void WriteBlock()
    {
        ts_datafile* df = DfOpen(path.c_str(), 1, TS_DF_SCALAR_FLOAT);
        DfFileInfoChunkWrite(df, FILE_TYPE_MODEL);
        int floats = kVertices * (int)(sizeof(Vertex) / 4);
        df->prims->chunk_write(df, kChunkVertices,
                               df->prims->block_size(df, vertices.data(), floats, floats, 1, 4));
        df->prims->block_write(df, vertices.data(), floats, floats, 1, 4);
        DfEndChunkWrite(df);
        DfClose(df);
    }

    std::filesystem::path folder;
    std::string path;
    std::vector<Vertex> vertices;
};

int ReadStructs(ts_datafile* df, uint32_t, uint32_t, uint32_t count)
{
    std::vector<Vertex>* out = (std::vector<Vertex>*)DfTop(DFST_DATAFILE + 1, NULL);
    out->resize(count);
    DfStructReadArray(df, &kVertexStruct, out->data(), (int)count);
    return 0;
}

int ReadBlock(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    int count = 0;
    void* block = df->prims->block_read(df, NULL, &count, 4, TS_MEMORY_APPLICATION);
    benchmark::DoNotOptimize(block);
    TsResFree(block);
    return 0;
}

// Into memory the caller holds: the read itself, without making a new block.
int ReadBlockInto(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    std::vector<Vertex>* out = (std::vector<Vertex>*)DfTop(DFST_DATAFILE + 1, NULL);
    int count = (int)(out->size() * sizeof(Vertex) / 4);
    df->prims->block_read(df, out->data(), &count, 4, TS_MEMORY_APPLICATION);
    return 0;
}

void ReadFile(const std::string& path, ts_df_chunk_cbfn handler, bool counted,
              std::vector<Vertex>* out)
{
    const ts_chunks_table_entry entries[] = {
        {kChunkVertices, (uint8_t)counted, handler},
        {0, 0, DfEndChunkRead},
    };
    const ts_chunks_table table = {2, entries};
    ts_datafile* df = DfOpen(path.c_str(), 0, TS_DF_SCALAR_FLOAT);
    DfPush(DFST_DATAFILE + 1, out, 1);
    DfChunksInterpret(df, &table);
    DfClose(df);
}

void BM_WriteVertexStructs(benchmark::State& state)
{
    Session s;
    for (auto _ : state)
        s.WriteStructs();
    state.SetBytesProcessed(state.iterations() * (int64_t)(kVertices * kVertexFileBytes));
}
BENCHMARK(BM_WriteVertexStructs)->Unit(benchmark::kMillisecond);

void BM_ReadVertexStructs(benchmark::State& state)
{
    Session s;
    s.WriteStructs();
    std::vector<Vertex> read;
    for (auto _ : state) {
        ReadFile(s.path, ReadStructs, true, &read);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)(kVertices * kVertexFileBytes));
}
BENCHMARK(BM_ReadVertexStructs)->Unit(benchmark::kMillisecond);

void BM_WriteVertexBlock(benchmark::State& state)
{
    Session s;
    for (auto _ : state)
        s.WriteBlock();
    state.SetBytesProcessed(state.iterations() * (int64_t)(kVertices * sizeof(Vertex)));
}
BENCHMARK(BM_WriteVertexBlock)->Unit(benchmark::kMillisecond);

void BM_ReadVertexBlock(benchmark::State& state)
{
    Session s;
    s.WriteBlock();
    std::vector<Vertex> unused;
    for (auto _ : state)
        ReadFile(s.path, ReadBlock, false, &unused);
    state.SetBytesProcessed(state.iterations() * (int64_t)(kVertices * sizeof(Vertex)));
}
BENCHMARK(BM_ReadVertexBlock)->Unit(benchmark::kMillisecond);

void BM_ReadVertexBlockIntoMemory(benchmark::State& state)
{
    Session s;
    s.WriteBlock();
    std::vector<Vertex> read(kVertices);
    for (auto _ : state) {
        ReadFile(s.path, ReadBlockInto, false, &read);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)(kVertices * sizeof(Vertex)));
}
BENCHMARK(BM_ReadVertexBlockIntoMemory)->Unit(benchmark::kMillisecond);

} // namespace
