// Costs of the framework's hot paths: registry finds over many items (every name a loaded file
// refers to is resolved this way), pattern matching, pool blocks and resource blocks.
#include "fw/fw_state.h"
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The framework state that resource memory and registries need, set up as the framework's begin
// does, for the length of one benchmark.
struct Framework
{
    Framework()
    {
        std::memset(&fw, 0, sizeof fw);
        TsAllocatorSet(NULL);
        TsDiagHandlerSet(NULL);
        TsRegistryNew(&fw.resource_classes);
        fw.resource_class_index[TS_MEMORY_REGISTRY] = &fw_resource_classes[0];
        fw.resource_class_index[TS_MEMORY_ANCHOR] = &fw_resource_classes[1];
        fw.res = TsResAllocate(NULL, 0, TS_MEMORY_ANCHOR);
        for (ts_resource_class& rclass : fw_resource_classes)
            TsResClassAdd(&rclass);
    }
    ~Framework()
    {
        TsResFree(fw.res);
        std::memset(&fw, 0, sizeof fw);
    }
};

struct Named
{
    int tag;
    const char* identifier;
};

} // namespace

static void BM_RegistryFindOldest(benchmark::State& state)
{
    Framework framework;
    const int n = (int)state.range(0);
    std::vector<std::string> names(n);
    std::vector<Named> items(n);
    ts_registry reg{};
    TsRegistryNew(&reg);
    for (int i = 0; i < n; i++) {
        names[i] = "MATERIAL_" + std::to_string(i) + ".MAT";
        items[i] = {i, names[i].c_str()};
        TsRegistryAdd(&reg, &items[i]);
    }
    // The oldest item is found last: the whole registry is searched.
    for (auto _ : state)
        benchmark::DoNotOptimize(TsRegistryFind(&reg, "material_0.mat"));
    state.SetItemsProcessed(state.iterations() * n);
    TsRegistryClear(&reg);
}
BENCHMARK(BM_RegistryFindOldest)->Arg(100)->Arg(5000);

static void BM_PatternManyStars(benchmark::State& state)
{
    const std::string name(state.range(0), 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(TsNamePatternMatch("*a*a*a*a*a*a*b", name.c_str()));
}
BENCHMARK(BM_PatternManyStars)->Arg(16)->Arg(256);

static void BM_PoolBlockTakeAndGive(benchmark::State& state)
{
    Framework framework;
    ts_pool* pool = TsPoolAllocate(124, 8, TS_MEMORY_APPLICATION);
    for (auto _ : state) {
        void* block = TsPoolBlockAllocate(pool);
        benchmark::DoNotOptimize(block);
        TsPoolBlockFree(pool, block);
    }
    TsPoolFree(pool);
}
BENCHMARK(BM_PoolBlockTakeAndGive);

static void BM_ResourceTreeAllocateAndFree(benchmark::State& state)
{
    Framework framework;
    const int children = (int)state.range(0);
    for (auto _ : state) {
        void* root = TsResAllocate(NULL, 64, TS_MEMORY_APPLICATION);
        for (int i = 0; i < children; i++)
            TsResStrDup(TsResAllocate(root, 48, TS_MEMORY_OBJECT), "name");
        TsResFree(root);
    }
    state.SetItemsProcessed(state.iterations() * (1 + 2 * children));
}
BENCHMARK(BM_ResourceTreeAllocateAndFree)->Arg(1000);
