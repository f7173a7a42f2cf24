#pragma once
// Timing helpers for the benchmark programs: alternate two sides, take
// medians, print "ratio NAME VALUE" lines that scripts/bench collects.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace BenchSupport {

inline double nowMs()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / frequency;
}

// Build-time paths come as Z:/... under Wine; some callers want backslashes.
inline std::wstring withBackslashes(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Pair {
    double a = 0; // median time of side A, ms
    double b = 0; // median time of side B, ms
};

inline constexpr bool kNoWarmUp = false;

// Runs A and B alternately `rounds` times, after one warm-up of each unless
// the caller's data is warm already.
inline Pair alternate(int rounds, const std::function<void()>& a, const std::function<void()>& b, bool warmUp = true)
{
    if (warmUp) {
        a();
        b();
    }
    std::vector<double> ta, tb;
    for (int i = 0; i < rounds; ++i) {
        const bool aFirst = i % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const bool runA = (side == 0) == aFirst;
            const double start = nowMs();
            (runA ? a : b)();
            (runA ? ta : tb).push_back(nowMs() - start);
        }
    }
    return {median(ta), median(tb)};
}

// Runs every side once per round, `rounds` times, each round starting one
// side further on, after one warm-up of each. Each side returns the time it
// measured itself (so that it can leave its preparation out), in ms; the
// result is the median of each side.
inline std::vector<double> rotate(int rounds, const std::vector<std::function<double()>>& sides)
{
    for (const auto& side : sides)
        side();
    std::vector<std::vector<double>> times(sides.size());
    for (int i = 0; i < rounds; ++i) {
        for (size_t k = 0; k < sides.size(); ++k) {
            const size_t side = (i + k) % sides.size();
            times[side].push_back(sides[side]());
        }
    }
    std::vector<double> medians;
    for (const auto& t : times)
        medians.push_back(median(t));
    return medians;
}

inline void printRatio(const char* name, double value, const char* unit, double a, const char* aName, double b,
                       const char* bName)
{
    std::printf("ratio %s %.2f %s=%.3f%s %s=%.3f%s\n", name, value, aName, a, unit, bName, b, unit);
    std::fflush(stdout);
}

} // namespace BenchSupport
