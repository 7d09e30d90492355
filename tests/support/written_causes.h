#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "printer/fault_causes.h"

namespace parchmentwardenry::testing {

// The causes as the program writes them out, one line each after its name: each line's cause, or
// the whole line when it does not start with the name.
inline std::vector<std::string> writtenCauses(const FaultCauses& causes) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&buffer, &size);
  if (!out) throw std::runtime_error("open_memstream failed");
  causes.writeTo(out);
  std::fclose(out);
  std::istringstream written(std::string(buffer, size));
  ::free(buffer);
  constexpr std::string_view name = "parchmentwardenry: ";
  std::vector<std::string> lines;
  for (std::string line; std::getline(written, line);)
    lines.push_back(line.starts_with(name) ? line.substr(name.size()) : line);
  return lines;
}

}  // namespace parchmentwardenry::testing
