#pragma once

#include <stdexcept>
#include <string>

namespace parchmentwardenry {

// A console operation the display refused. Its location names what failed.
class ConsoleFault : public std::runtime_error {
 public:
  static constexpr int number = 5;
  explicit ConsoleFault(const std::string& location) : std::runtime_error(location) {}
  std::string location() const { return what(); }
};

}  // namespace parchmentwardenry
