#pragma once

// Header only: the end-to-end tests and the benchmarks start commands with it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace parchmentwardenry::testing {

// Variables set in a command's environment over the tests' own.
using Environment = std::vector<std::pair<std::string, std::string>>;

// The descriptors that become a command's standard input, output and error; -1 leaves the tests'
// own.
struct StandardFiles {
  StandardFiles(int input = -1, int output = -1, int error = -1)
      : descriptors{input, output, error} {}
  int descriptors[3];
};

namespace detail {

// The tests' environment with the launch's variables set over it, made before the fork.
inline std::vector<std::string> environmentOf(const Environment& environment) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    bool overridden = false;
    for (const auto& [name, value] : environment)
      overridden = overridden || entry.starts_with(name + "=");
    if (!overridden) variables.push_back(entry);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  return variables;
}

inline std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace detail

// Starts the command (its path, or a name to look for on PATH, first), in a session of its own
// when told; its process id. A command that cannot be run exits with status 127.
inline pid_t launch(std::vector<std::string> command, const StandardFiles& files = {},
                    const Environment& environment = {}, bool ownSession = false) {
  std::vector<std::string> variables = detail::environmentOf(environment);
  const std::vector<char*> argv = detail::pointersTo(command);
  const std::vector<char*> envp = detail::pointersTo(variables);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child > 0) return child;
  if (ownSession) ::setsid();
  // What the runner ignores or blocks is no part of the command's start.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  for (int target = 0; target < 3; ++target) {
    const int source = files.descriptors[target];
    if (source >= 0 && ::dup2(source, target) < 0) ::_exit(126);
  }
  ::execvpe(argv.front(), argv.data(), envp.data());
  ::_exit(127);
}

// Waits for the child to end, at most `timeout` when one is given, after which it is killed; its
// wait status, or nothing when it did not end by itself in time.
inline std::optional<int> waitStatus(
    pid_t child, std::optional<std::chrono::milliseconds> timeout = std::nullopt) {
  using namespace std::chrono_literals;
  int status = 0;
  if (timeout) {
    const auto deadline = std::chrono::steady_clock::now() + *timeout;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return std::nullopt;
      }
      std::this_thread::sleep_for(5ms);
    }
  } else if (::waitpid(child, &status, 0) != child) {
    return std::nullopt;
  }
  return status;
}

// The same, as the child's exit status, or -1 when it did not exit by itself in time.
inline int waitForExit(pid_t child,
                       std::optional<std::chrono::milliseconds> timeout = std::nullopt) {
  const std::optional<int> status = waitStatus(child, timeout);
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

}  // namespace parchmentwardenry::testing
