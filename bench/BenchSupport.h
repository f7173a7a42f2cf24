#pragma once
// Timing helpers for the benchmark programs: alternate the sides of a
// ratio, take medians with their spread, print "ratio NAME VALUE ..." lines
// that scripts/bench collects into results.json.
//
//   const auto t = BenchSupport::alternate(kMinRounds, oursFn, theirsFn);
//   BenchSupport::printRatio("ours_vs_theirs", t.a.median / t.b.median, "ms", t.a, "ours", t.b, "theirs");
//
// prints "ratio ours_vs_theirs 0.98 ours=10.1ms[9.8..11.0] theirs=...":
// each side's median with its minimum and maximum, so that a reader sees
// whether a goal lies inside the noise.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace BenchSupport {

// Every ratio takes the median of at least this many rounds, after one
// warm-up round that is not counted.
inline constexpr int kMinRounds = 7;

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

// One side's rounds: their median, minimum and maximum.
struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;

    static Spread of(const std::vector<double>& values)
    {
        if (values.empty())
            return {};
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return {BenchSupport::median(values), *low, *high};
    }
    // In other units, e.g. per event.
    Spread operator*(double factor) const { return {median * factor, min * factor, max * factor}; }
};

struct Pair {
    Spread a; // side A, ms
    Spread b; // side B, ms
};

// Runs A and B once each to warm up, then alternately max(rounds,
// kMinRounds) times, each round starting with the other side.
inline Pair alternate(int rounds, const std::function<void()>& a, const std::function<void()>& b)
{
    a();
    b();
    std::vector<double> ta, tb;
    for (int i = 0; i < std::max(rounds, kMinRounds); ++i) {
        const bool aFirst = i % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const bool runA = (side == 0) == aFirst;
            const double start = nowMs();
            (runA ? a : b)();
            (runA ? ta : tb).push_back(nowMs() - start);
        }
    }
    return {Spread::of(ta), Spread::of(tb)};
}

// Runs every side once to warm up, then once per round, max(rounds,
// kMinRounds) times, each round starting one side further on. Each side
// returns the time it measured itself (so that it can leave its preparation
// out), in ms.
inline std::vector<Spread> rotate(int rounds, const std::vector<std::function<double()>>& sides)
{
    for (const auto& side : sides)
        side();
    std::vector<std::vector<double>> times(sides.size());
    for (int i = 0; i < std::max(rounds, kMinRounds); ++i) {
        for (size_t k = 0; k < sides.size(); ++k) {
            const size_t side = (i + k) % sides.size();
            times[side].push_back(sides[side]());
        }
    }
    std::vector<Spread> spreads;
    for (const auto& t : times)
        spreads.push_back(Spread::of(t));
    return spreads;
}

struct Side {
    const char* name;
    Spread time;
};

// "ratio NAME VALUE side=MEDIAN[MIN..MAX]UNIT ..."
inline void printRatio(const char* name, double value, const char* unit, std::initializer_list<Side> sides)
{
    std::printf("ratio %s %.3f", name, value);
    for (const Side& side : sides)
        std::printf(" %s=%.3f[%.3f..%.3f]%s", side.name, side.time.median, side.time.min, side.time.max, unit);
    std::printf("\n");
    std::fflush(stdout);
}

inline void printRatio(const char* name, double value, const char* unit, const Spread& a, const char* aName,
                       const Spread& b, const char* bName)
{
    printRatio(name, value, unit, {{aName, a}, {bName, b}});
}

struct Quantity {
    const char* name;
    double value;
};

// A ratio of quantities measured once (sizes, memory):
// "ratio NAME VALUE name=VALUEUNIT ...".
inline void printQuantities(const char* name, double value, const char* unit, std::initializer_list<Quantity> quantities)
{
    std::printf("ratio %s %.3f", name, value);
    for (const Quantity& quantity : quantities)
        std::printf(" %s=%.3f%s", quantity.name, quantity.value, unit);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace BenchSupport
