#pragma once

#include <chrono>
#include <string>

namespace parchmentwardenry {

// A time-out as a cause says it: "20 seconds", "1 second", "0.3 seconds".
std::string inSeconds(std::chrono::milliseconds time);

}  // namespace parchmentwardenry
