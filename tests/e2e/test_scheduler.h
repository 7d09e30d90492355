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
// the queue's jobs directory (job-ID, its title in job-ID.title and the options the scheduler
// handed the backend in job-ID.options). lp reaches it through CUPS_SERVER. Queues of pages
// can be added: CUPS's own filters turn each job into the PDF of a printer, which their
// backend keeps in the same way.
class TestScheduler {
 public:
  static constexpr const char* queue = "pward-test";
  // The PPD of cups-filters' generic PDF printer.
  static constexpr const char* pdfPrinter =
      "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

  // Why the scheduler cannot run here (not root, cupsd or lp not installed); nothing when it can.
  static std::optional<std::string> unavailable();
  // Why no queue of pages can be added (cups-filters not installed); nothing when one can.
  static std::optional<std::string> pagesUnavailable();

  // Starts the scheduler and makes the queue; throws when it cannot.
  TestScheduler();
  ~TestScheduler();
  TestScheduler(const TestScheduler&) = delete;
  TestScheduler& operator=(const TestScheduler&) = delete;

  // The value of CUPS_SERVER that leads lp here.
  std::string server() const;
  const std::filesystem::path& directory() const { return directory_.path(); }

  // Adds a queue of the generic PDF printer whose paper is `pageSize` ("A4", "Letter").
  void addPdfQueue(const std::string& name, const std::string& pageSize) const;
  // Hands `path` to the queue named, as lp does; throws when lp fails.
  void submit(const std::string& queueName, const std::filesystem::path& path) const;

  // The queue refuses jobs, or takes them again.
  void reject() const;
  void accept() const;
  // Stops the scheduler (lp then hangs), and lets it go on.
  void stop() const;
  void resume() const;

  struct Job {
    std::string title;
    std::string bytes;
    std::string options;
  };
  // The jobs the backend of a queue has kept, in the order they were queued.
  std::vector<Job> keptJobs(const std::string& queueName = queue) const;
  // Waits until the backend has kept `count` jobs, at most the time given; the jobs kept then.
  std::vector<Job> waitForJobs(std::size_t count, std::chrono::milliseconds timeout,
                               const std::string& queueName = queue) const;
  // Every job the scheduler knows of, done or not, one line each (lpstat -W all -o).
  std::string allJobs() const;

 private:
  void writeConfiguration() const;
  std::filesystem::path jobsDirectory(const std::string& queueName) const;
  std::filesystem::path makeJobsDirectory(const std::string& queueName) const;
  void waitUntilServing() const;
  int run(const std::vector<std::string>& command, std::string* output = nullptr) const;

  TempDirectory directory_;
  pid_t pid_ = -1;
};

}  // namespace parchmentwardenry::e2e
