// Maths that runs per actor per frame: 3x4 products and inverses, 4x4 point transforms. Each
// benchmark reports the heap allocations made while it ran, which must be zero.
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every call of the replaced operator new in the process. Relaxed ordering suffices because
// only the total is read, before and after each benchmark's loop.
static std::atomic<long> g_allocations{0};

// The counting replacements pair malloc with free; GCC cannot see that once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request still has to return a usable pointer, and malloc(0) may return null, so
    // at least one byte is asked for.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    // On failure, operator new has to throw rather than return null.
    throw std::bad_alloc();
}

// Memory from the counting operator new came from malloc, so it goes back through free.
void operator delete(void* p) noexcept
{
    std::free(p);
}

// The sized form is replaced too, so sized deallocations also reach free.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

// Rotation about Y, a pre-rotation about X at three times the angle, an uneven scale and a
// translation. The result fills the whole 3x4 with rotation, scale and offset.
static ts_matrix34 SampleAffine(ts_angle a)
{
    ts_matrix34 m;
    TsMatrix34RotateY(&m, a);
    TsMatrix34PreRotateX(&m, ts_angle(a * 3));
    TsMatrix34PostScale(&m, 1.5f, 0.75f, 2);
    TsMatrix34PostTranslate(&m, 10, -4, 2.5f);
    return m;
}

static void ReportAllocations(benchmark::State& state, long before)
{
    // The counter is the number of allocations made between the load in `before` and this call.
    state.counters["allocations"] = double(g_allocations.load() - before);
}

static void BM_Matrix34Mul(benchmark::State& state)
{
    ts_matrix34 b = SampleAffine(1234), c = SampleAffine(4321), a;
    long before = g_allocations.load();
    for (auto _ : state) {
        TsMatrix34Mul(&a, &b, &c);
        // DoNotOptimize and ClobberMemory keep the product from being hoisted out of the loop or
        // dropped as unused.
        benchmark::DoNotOptimize(a);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Matrix34Mul);

static void BM_Matrix34Inverse(benchmark::State& state)
{
    ts_matrix34 b = SampleAffine(1234), a;
    long before = g_allocations.load();
    for (auto _ : state) {
        // The inverse's return value is kept as well as the matrix it writes.
        benchmark::DoNotOptimize(TsMatrix34Inverse(&a, &b));
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Matrix34Inverse);

static void BM_Matrix34LPInverse(benchmark::State& state)
{
    ts_matrix34 b, a;
    // Unlike SampleAffine, this input is only a rotation and a translation, with no scale.
    TsMatrix34RotateZ(&b, 5000);
    TsMatrix34PostTranslate(&b, 1, 2, 3);
    long before = g_allocations.load();
    for (auto _ : state) {
        TsMatrix34LPInverse(&a, &b);
        benchmark::DoNotOptimize(a);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Matrix34LPInverse);

static void BM_Matrix4ApplyP(benchmark::State& state)
{
    ts_matrix4 projection, m;
    TsMatrix4Perspective(&projection, 8190, 1.46f, 0.01f, 400);
    ts_matrix34 view = SampleAffine(777);
    // The view and the projection are combined once, so the loop times only the point transform.
    TsMatrix4Mul34(&m, &view, &projection);
    ts_vector3 p = {{1.0f, 2.0f, -3.0f}};
    ts_vector4 out;
    long before = g_allocations.load();
    for (auto _ : state) {
        TsMatrix4ApplyP(&out, &p, &m);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Matrix4ApplyP);

static void BM_TransformToMatrix34(benchmark::State& state)
{
    // Zero-initialised, so every field but the type and the Euler angles starts at zero.
    ts_transform xform = {};
    xform.type = TS_TRANSFORM_EULER;
    xform.t.euler.e = ts_euler{1000, 2000, 3000, TS_EULER_XYZ_S, 0};
    ts_matrix34 m;
    long before = g_allocations.load();
    for (auto _ : state) {
        TsTransformToMatrix34(&m, &xform);
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_TransformToMatrix34);
