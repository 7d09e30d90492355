#pragma once

#include <string>
#include <string_view>

namespace parchmentwardenry {

inline constexpr std::string_view programName = "parchmentwardenry";

// A line of the program's own on standard error: its name, then `text`.
inline std::string messageLine(std::string_view text) {
  std::string line(programName);
  line += ": ";
  line += text;
  line += '\n';
  return line;
}

}  // namespace parchmentwardenry
