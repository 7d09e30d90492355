#pragma once

#include <sys/types.h>

#include <fstream>
#include <optional>
#include <string>

namespace parchmentwardenry::testing {

// How many write calls a process (this one unless told) has made, from /proc; -1 when the system
// does not say.
inline long writeCalls(std::optional<pid_t> process = std::nullopt) {
  std::ifstream io("/proc/" + (process ? std::to_string(*process) : std::string("self")) + "/io");
  std::string key;
  long value = 0;
  while (io >> key >> value) {
    if (key == "syscw:") return value;
  }
  return -1;
}

}  // namespace parchmentwardenry::testing
