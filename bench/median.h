#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace parchmentwardenry::bench {

// The median of the times measured, in the unit asked (std::milli, std::micro).
template <class Unit>
double median(std::vector<std::chrono::steady_clock::duration> times) {
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return std::chrono::duration<double, Unit>(times[times.size() / 2]).count();
}

}  // namespace parchmentwardenry::bench
