#pragma once

// Header only: the unit and end-to-end tests both read the golden files. GOLDEN_DIR names their
// folder.

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace parchmentwardenry::testing {

// The lines of the golden files named, one after another, each without its line end.
inline std::vector<std::string> goldenLines(const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  for (const std::string& name : names) {
    std::ifstream file(std::string(GOLDEN_DIR) + "/" + name + ".txt", std::ios::binary);
    if (!file) throw std::runtime_error("no golden file " + name);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
  }
  return lines;
}

// The printer's bytes for the golden files named: each of their lines ended by a carriage
// return and a line feed.
inline std::string goldenBytes(const std::vector<std::string>& names) {
  std::string bytes;
  for (const std::string& line : goldenLines(names)) bytes += line + "\r\n";
  return bytes;
}

}  // namespace parchmentwardenry::testing
