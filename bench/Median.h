#pragma once
// The median of a benchmark's samples (the upper middle one of an even count); 0 for none.
#include <algorithm>
#include <cstddef>
#include <vector>

inline double Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}
