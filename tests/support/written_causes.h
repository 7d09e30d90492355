#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/character_set.h"
#include "printer/fault_causes.h"

namespace parchmentwardenry::testing {

// What the program writes out of the causes, in the character set given.
inline std::string writtenOut(const FaultCauses& causes,
                              const CharacterSet& set = CharacterSet::utf8()) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&buffer, &size);
  if (!out) throw std::runtime_error("open_memstream failed");
  causes.writeTo(out, set);
  std::fclose(out);
  std::string written(buffer, size);
  ::free(buffer);
  return written;
}

// The causes as the program writes them out, one line each after its name: each line's cause, or
// the whole line when it does not start with the name.
inline std::vector<std::string> writtenCauses(const FaultCauses& causes) {
  std::istringstream written(writtenOut(causes));
  constexpr std::string_view name = "parchmentwardenry: ";
  std::vector<std::string> lines;
  for (std::string line; std::getline(written, line);)
    lines.push_back(line.starts_with(name) ? line.substr(name.size()) : line);
  return lines;
}

}  // namespace parchmentwardenry::testing
