#include "printer/in_seconds.h"

namespace parchmentwardenry {

std::string inSeconds(std::chrono::milliseconds time) {
  const auto count = time.count();
  std::string seconds = std::to_string(count / 1000);
  if (count % 1000 != 0) {
    seconds += '.';
    seconds += std::to_string(count % 1000 / 100);
  }
  seconds += count == 1000 ? " second" : " seconds";
  return seconds;
}

}  // namespace parchmentwardenry
