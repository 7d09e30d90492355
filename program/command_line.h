#pragma once

#include <optional>
#include <span>
#include <string>

namespace parchmentwardenry {

// What the program answers on its command line before it takes the terminal: the text for
// standard output or standard error, and the status it then ends with.
struct CommandLineReply {
  std::string out;
  std::string error;
  int status;
};

// Without arguments the program runs (nothing); --help and --version are answered, any other
// argument is refused.
std::optional<CommandLineReply> replyToArguments(std::span<const char* const> arguments);

// Answers the command line on standard output and standard error; the status to end with, or
// nothing when the program is to run.
std::optional<int> answerCommandLine(int argc, const char* const argv[]);

}  // namespace parchmentwardenry
