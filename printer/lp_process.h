#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/pipes.h"

namespace parchmentwardenry {

inline constexpr const char* spoolerCommand = "lp";

// One run of lp with a job on its standard input and its standard output and error on one
// pipe, in a session of its own so that it never sees the terminal. The three things waited
// for (room in the job's pipe, output, lp's end, which SIGCHLD tells through a pipe of its own)
// are watched in one poll, so that a single wait sees them all. A run left before lp has ended
// kills lp and reaps it.
class LpProcess {
 public:
  // The most that is kept of what lp writes.
  static constexpr std::size_t keptOutput = 4096;

  LpProcess() = default;
  LpProcess(const LpProcess&) = delete;
  LpProcess& operator=(const LpProcess&) = delete;
  ~LpProcess() { stop(); }

  // Starts lp with `arguments` (lp's own name first); the cause of the failure when it cannot.
  std::optional<std::string> start(const std::vector<std::string>& arguments);
  // What to wait on; a wait leaves in it what it found.
  std::span<pollfd> watched() { return watched_; }
  // Handles what the last wait found, writing on of `job`; true once lp has ended.
  bool serve(std::string_view job);
  // Whether lp has ended, its SIGCHLD seen or not; once it has, its last words are read.
  bool endedByNow();
  // After lp has ended: its wait status; nothing, with errno set, when it could not be read.
  std::optional<int> status() const;
  void stop();

  bool wholeJobRead() const;
  // The first keptOutput bytes lp wrote.
  const std::string& output() const { return kept_; }

 private:
  enum Watched { JobInput, LpOutput, ChildEnd };
  void unwatch(Watched which, Descriptor& fd);
  void writeJob(std::string_view job);
  void readOutput();
  bool reapIfEnded();

  Pipe jobPipe_;
  Pipe outputPipe_;
  pollfd watched_[3] = {};
  pid_t pid_ = -1;
  int status_ = 0;
  int reapError_ = 0;
  std::size_t written_ = 0;
  bool jobWritten_ = false;
  std::string kept_;
};

// "lp: " and the text of `error`.
std::string lpErrorText(int error);

}  // namespace parchmentwardenry
