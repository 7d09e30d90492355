#pragma once

// Header only: the end-to-end and fuzz tests both use it.

#include <cstdio>
#include <string>
#include <string_view>

namespace parchmentwardenry::testing {

// The bytes for a failure message: printable ASCII as it is, every other byte and the backslash
// as \xNN.
inline std::string escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
  return out;
}

}  // namespace parchmentwardenry::testing
