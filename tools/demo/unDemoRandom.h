// tools/demo/unDemoRandom.h
#pragma once
#include <QtGlobal>

#include <cmath>
#include <cstdint>

// The demo data must come out the same for the same seed on every run, and a change to one
// part of the generator must not shift the random numbers of every other part. So each part
// draws from its own stream, made from the seed and a tag naming the part (and the region it
// works on), instead of from the process generator.
class TDemoRandom {
public:
    TDemoRandom(std::uint64_t seed, std::uint64_t tag, std::uint64_t sub = 0)
        : State(Mix(Mix(seed ^ 0x9E3779B97F4A7C15ull) ^ Mix(tag + 0x632BE59BD9B4E019ull) ^
                    Mix(sub * 0xD1B54A32D192ED03ull + 1))) {}

    std::uint64_t Next() {
        State += 0x9E3779B97F4A7C15ull;
        return Mix(State);
    }
    // 0 .. n-1
    int Below(int n) { return n <= 0 ? 0 : int((Next() >> 33) % std::uint64_t(n)); }
    // [0, 1)
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // Standard normal (Box-Muller; one value per call keeps the stream simple).
    double Normal() {
        const double u = 1.0 - Unit();
        const double v = Unit();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
    double LogNormal(double sigma) { return std::exp(sigma * Normal()); }

    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t State;
};

// Smooth value noise in [0, 1) over the plane, for ragged borders; `scale` is the feature size
// in the units of x and y.
class TDemoNoise {
public:
    TDemoNoise(std::uint64_t seed, std::uint64_t tag, double scale)
        : Key(TDemoRandom::Mix(seed * 31 + tag)), Scale(scale) {}

    // Two octaves.
    double At(double x, double y) const {
        return (2 * Octave(x / Scale, y / Scale, 0) + Octave(2 * x / Scale, 2 * y / Scale, 1)) / 3;
    }

private:
    double Lattice(std::int64_t i, std::int64_t j, int o) const {
        const std::uint64_t h = TDemoRandom::Mix(Key ^ (std::uint64_t(i) * 0x9E3779B1ull) ^
                                                 (std::uint64_t(j) * 0x85EBCA77ull << 1) ^ std::uint64_t(o));
        return double(h >> 11) * (1.0 / 9007199254740992.0);
    }
    double Octave(double x, double y, int o) const {
        const double fx = std::floor(x), fy = std::floor(y);
        const auto i = std::int64_t(fx), j = std::int64_t(fy);
        const double tx = x - fx, ty = y - fy;
        const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        const double a = Lattice(i, j, o) + sx * (Lattice(i + 1, j, o) - Lattice(i, j, o));
        const double b = Lattice(i, j + 1, o) + sx * (Lattice(i + 1, j + 1, o) - Lattice(i, j + 1, o));
        return a + sy * (b - a);
    }

    std::uint64_t Key;
    double Scale;
};
