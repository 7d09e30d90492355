/*
 * Gathers fault causes without repeats, to be written out in the order they first came, and words
 * a time span in seconds.
 */
#include "platform/fault_causes.h"

#include <algorithm>

namespace parchmentwardenry {

void FaultCauses::add(std::string cause) {
  // A cause may carry another program's words: nothing in it may move the terminal's cursor.
  for (char& c : cause) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would turn into question marks.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  if (std::find(causes_.begin(), causes_.end(), cause) == causes_.end()) {
    causes_.push_back(std::move(cause));
  }
}

void FaultCauses::writeTo(std::FILE* out) const {
  for (const std::string& cause : causes_)
    std::fprintf(out, "parchmentwardenry: %s\n", cause.c_str());
  std::fflush(out);
}

std::string inSeconds(std::chrono::milliseconds time) {
  const auto count = time.count();
  std::string seconds = std::to_string(count / 1000);
  if (count % 1000 != 0) {
    seconds += '.';
    // Tenths are cut, not rounded: 1250 ms gives "1.2 seconds".
    seconds += std::to_string(count % 1000 / 100);
  }
  seconds += count == 1000 ? " second" : " seconds";
  return seconds;
}

}  // namespace parchmentwardenry
