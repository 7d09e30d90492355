#pragma once

#include <string>
#include <utility>
#include <vector>

namespace parchmentwardenry::e2e {

struct CommandRun {
  int status = -1;  // the exit status, or -1 when the command did not exit by itself
  std::string output;
};

// Runs a command (its path first) to its end, with the variables given set over the tests'
// environment; what it wrote on standard output, and on standard error too when `withErrors`.
CommandRun runCommand(const std::vector<std::string>& command,
                      const std::vector<std::pair<std::string, std::string>>& environment = {},
                      bool withErrors = true);

}  // namespace parchmentwardenry::e2e
