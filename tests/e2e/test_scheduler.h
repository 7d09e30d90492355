#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace parchmentwardenry::e2e {

using testing::readFile;
using testing::TempDirectory;
using testing::writeFile;

// A print scheduler of the tests' own: Debian's cupsd in a temporary directory, listening only
// on a socket there, with one raw queue whose backend keeps each job it receives in a file of
// the jobs directory (job-ID, and its title in job-ID.title). lp reaches it through CUPS_SERVER.
class TestScheduler {
 public:
  static constexpr const char* queue = "pward-test";

  // Why the scheduler cannot run here (not root, cupsd or lp not installed); nothing when it can.
  static std::optional<std::string> unavailable();

  // Starts the scheduler and makes the queue; throws when it cannot.
  TestScheduler();
  ~TestScheduler();
  TestScheduler(const TestScheduler&) = delete;
  TestScheduler& operator=(const TestScheduler&) = delete;

  // The value of CUPS_SERVER that leads lp here.
  std::string server() const;
  const std::filesystem::path& directory() const { return directory_.path(); }

  // The queue refuses jobs, or takes them again.
  void reject() const;
  void accept() const;
  // Stops the scheduler (lp then hangs), and lets it go on.
  void stop() const;
  void resume() const;

  struct Job {
    std::string title;
    std::string bytes;
  };
  // The jobs the backend has kept, in the order they were queued.
  std::vector<Job> keptJobs() const;
  // Waits until the backend has kept `count` jobs, at most the time given; the jobs kept then.
  std::vector<Job> waitForJobs(std::size_t count, std::chrono::milliseconds timeout) const;
  // Every job the scheduler knows of, done or not, one line each (lpstat -W all -o).
  std::string allJobs() const;

 private:
  void writeConfiguration() const;
  void waitUntilServing() const;
  int run(const std::vector<std::string>& command, std::string* output = nullptr) const;

  TempDirectory directory_;
  pid_t pid_ = -1;
};

}  // namespace parchmentwardenry::e2e
