#pragma once

#include <fstream>
#include <string>

namespace parchmentwardenry::testing {

// How many write calls a process ("self" for this one, or its number) has made, from /proc;
// -1 when the system does not say.
inline long writeCalls(const std::string& process = "self") {
  std::ifstream io("/proc/" + process + "/io");
  std::string key;
  long value = 0;
  while (io >> key >> value) {
    if (key == "syscw:") return value;
  }
  return -1;
}

}  // namespace parchmentwardenry::testing
