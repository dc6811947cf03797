// The arithmetic the sample generator builds its content with.
//
// The samples are committed and a test regenerates them byte for byte, so everything that feeds a
// file must give the same bits on every build: plain IEEE double arithmetic (the tool is compiled
// without contracted multiply-adds), our own sine and cosine instead of the C library's (whose last
// bit may differ between versions, or between a call and a value the compiler folded), and a
// seeded integer generator for every random choice.
#pragma once

#include <cmath>
#include <cstdint>

namespace samples {

constexpr double kPi = 3.14159265358979323846;

// [SECTION] Trigonometry
// Sine of x (radians): the argument is reduced to [-pi/2, pi/2] and a Taylor series of odd degree
// up to 17 is summed, which is exact to about 1e-15 there.
inline double Sin(double x)
{
    const double twoPi = 2.0 * kPi;
    x -= twoPi * std::floor(x / twoPi + 0.5); // now in [-pi, pi]
    if (x > kPi / 2.0)
        x = kPi - x;
    else if (x < -kPi / 2.0)
        x = -kPi - x;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 8; ++n) {
        term *= -x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

inline double Cos(double x)
{
    return Sin(x + kPi / 2.0);
}

// [SECTION] Vectors
struct Vec3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a)
{
    return std::sqrt(Dot(a, a));
}
// a of unit length; a zero vector stays zero.
inline Vec3 Normalised(Vec3 a)
{
    const double len = Length(a);
    return len > 0.0 ? a * (1.0 / len) : a;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, double t)
{
    return a + (b - a) * t;
}
inline double Lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}
inline double Clamp(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
inline double SmoothStep(double edge0, double edge1, double x)
{
    const double t = Clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// [SECTION] Random numbers and noise
// A small seeded generator (SplitMix64): the same seed gives the same sequence everywhere.
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed) {}

    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // Uniform in [0, n).
    int Below(int n) { return n > 0 ? int(Next() % uint64_t(n)) : 0; }

private:
    uint64_t m_state;
};

// A hash of integer lattice coordinates to [0, 1).
inline double LatticeValue(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return double(h & 0xFFFFFFu) / 16777216.0;
}

// Smooth value noise in [0, 1) at (x, y), wrapping with the period (px, py) in lattice cells so
// that a texture made of it tiles.
inline double ValueNoise(double x, double y, int px, int py, uint32_t seed)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = int(fx);
    const int iy = int(fy);
    const double tx = SmoothStep(0.0, 1.0, x - fx);
    const double ty = SmoothStep(0.0, 1.0, y - fy);
    auto at = [&](int cx, int cy) {
        if (px > 0)
            cx = ((cx % px) + px) % px;
        if (py > 0)
            cy = ((cy % py) + py) % py;
        return LatticeValue(cx, cy, seed);
    };
    const double a = Lerp(at(ix, iy), at(ix + 1, iy), tx);
    const double b = Lerp(at(ix, iy + 1), at(ix + 1, iy + 1), tx);
    return Lerp(a, b, ty);
}

// Sum of octaves of value noise over a tile of u, v in [0, 1): octave k has (base << k) cells
// across, so every octave tiles. The result is in [0, 1).
inline double TileNoise(double u, double v, int base, int octaves, uint32_t seed)
{
    double sum = 0.0;
    double weight = 0.5;
    double total = 0.0;
    for (int k = 0; k < octaves; ++k) {
        const int cells = base << k;
        sum += weight * ValueNoise(u * cells, v * cells, cells, cells, seed + uint32_t(k) * 101u);
        total += weight;
        weight *= 0.5;
    }
    return sum / total;
}

} // namespace samples
