#pragma once
// The two sides of a ratio timed in pairs inside one loop: each iteration runs both sides back to
// back (which one first alternates), so that a burst of load on a shared machine falls on both
// sides of a pair rather than on one benchmark. Each pair gives its ratio; the benchmark reports
// the median ratio with its spread (the lowest and the highest pair) and the median time of each
// side, in CPU time of the process (the wall clock counts the other programs too).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace bench {

inline double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double middle(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class F>
double secondsOf(F& f) {
    const double t0 = processSeconds();
    f();
    return processSeconds() - t0;
}

// Runs `top` and `bottom` once each per iteration and reports top/bottom as "<name>" (median),
// "<name>_min" and "<name>_max", with "<topLabel>_ms" and "<bottomLabel>_ms" (medians); the
// benchmark's label repeats the ratio and its spread, so that they read at a glance.
template <class Top, class Bottom>
void timePairs(benchmark::State& state, const std::string& name, const std::string& topLabel, Top&& top,
               const std::string& bottomLabel, Bottom&& bottom) {
    std::vector<double> ratios, tops, bottoms;
    int i = 0;
    for (auto _ : state) {
        double t = 0, b = 0;
        if (i++ % 2 == 0) {
            t = secondsOf(top);
            b = secondsOf(bottom);
        } else {
            b = secondsOf(bottom);
            t = secondsOf(top);
        }
        tops.push_back(t);
        bottoms.push_back(b);
        ratios.push_back(b > 0 ? t / b : 0);
    }
    const double ratio = middle(ratios);
    const double low = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    const double high = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
    state.counters[name] = ratio;
    state.counters[name + "_min"] = low;
    state.counters[name + "_max"] = high;
    state.counters[topLabel + "_ms"] = middle(tops) * 1000;
    state.counters[bottomLabel + "_ms"] = middle(bottoms) * 1000;
    char label[160];
    std::snprintf(label, sizeof label, "%s %.3f (pairs %.3f to %.3f)", name.c_str(), ratio, low, high);
    state.SetLabel(label);
}

}  // namespace bench
