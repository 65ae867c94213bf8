#pragma once
// The median of a benchmark's samples (the upper middle one of an even count); 0 for none.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

inline double Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// The counters of a measurement taken alternately with its reference in one run: both medians of
// their seconds, in microseconds, as "<name>_us", and "ratio" (measured / reference).
inline void SetRatioCounters(benchmark::State& state, const std::string& referenceName, const std::vector<double>& reference,
                             const std::string& measuredName, const std::vector<double>& measured) {
    const double base = Median(reference), value = Median(measured);
    state.counters[referenceName + "_us"] = base * 1e6;
    state.counters[measuredName + "_us"] = value * 1e6;
    state.counters["ratio"] = base > 0 ? value / base : 0.0;
}
