/*
 * Runs a private cupsd out of a temporary directory and collects what its queues print. The
 * constructor writes the configuration and the backend, launches the daemon and retries lpadmin
 * until the first queue exists. Jobs then go from lp through the daemon to the backend script,
 * which leaves files in a directory per queue, and keptJobs and waitForJobs read them back.
 * Spooler commands go through run, which points them at this daemon's socket, while stop, resume
 * and the destructor work on its process by signals.
 */
#include "tests/e2e/test_scheduler.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/e2e/command_run.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

namespace parchmentwardenry::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* scheduler = "/usr/sbin/cupsd";
constexpr const char* schedulerUser = "lp";
constexpr std::chrono::milliseconds startWait = 10s;
constexpr std::chrono::milliseconds stopWait = 5s;

// The backend: asked with no arguments, it names its device; given a job, it keeps the job's
// bytes and title in files of the directory its device URI names (keep:/path).
constexpr const char* backendScript = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct keep "Unknown" "Keeps each job in a file"'; exit 0; fi
dir="${DEVICE_URI#keep:}"
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$dir/.job-$1"
printf '%s' "$3" > "$dir/job-$1.title"
printf '%s' "$5" > "$dir/job-$1.options"
mv "$dir/.job-$1" "$dir/job-$1"
)";

// The scheduler writes only where its user may.
void giveToSchedulerUser(const fs::path& path) {
  const passwd* user = ::getpwnam(schedulerUser);
  // chown needs root, which unavailable() checks for beforehand.
  if (!user || ::chown(path.c_str(), user->pw_uid, user->pw_gid) != 0)
    throw std::runtime_error("cannot give " + path.string() + " to " + schedulerUser);
}

}  // namespace

std::optional<std::string> TestScheduler::unavailable() {
  if (::geteuid() != 0) return "the print scheduler of the tests runs only as root";
  for (const char* tool : {scheduler, "/usr/bin/lp", "/usr/sbin/lpadmin", "/usr/sbin/cupsreject"}) {
    if (::access(tool, X_OK) != 0)
      return std::string(tool) + " is not installed (packages cups-daemon, cups-client)";
  }
  if (!::getpwnam(schedulerUser)) return "no user lp for the print scheduler";
  return std::nullopt;
}

std::optional<std::string> TestScheduler::pagesUnavailable() {
  for (const char* needed :
       {pdfPrinter, "/usr/lib/cups/filter/texttopdf", "/usr/lib/cups/filter/pdftopdf"}) {
    // Reading is what is asked for, since the first entry is a PPD, a data file and not a program.
    if (::access(needed, R_OK) != 0)
      return std::string(needed) + " is not installed (package cups-filters)";
  }
  return std::nullopt;
}

TestScheduler::TestScheduler() {
  writeConfiguration();
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) throw std::runtime_error("cannot open /dev/null");
  // With -f cupsd stays in the foreground, so pid_ is the daemon itself and the later signals and
  // waitpid calls reach it.
  pid_ = testing::launch({scheduler, "-f", "-c", (directory() / "cupsd.conf").string(), "-s",
                          (directory() / "cups-files.conf").string()},
                         {null, null, null});
  ::close(null);
  // The destructor does not run when a constructor throws, so the child has to be killed and
  // reaped here before the exception goes on.
  try {
    waitUntilServing();
  } catch (...) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    throw;
  }
}

// SIGCONT goes first because a daemon left halted by stop() would not act on SIGTERM until it was
// continued.
TestScheduler::~TestScheduler() {
  ::kill(pid_, SIGCONT);
  ::kill(pid_, SIGTERM);
  testing::waitForExit(pid_, stopWait);
}

// CUPS clients take a CUPS_SERVER value that begins with a slash as the path of a local socket, so
// no host or port is needed.
std::string TestScheduler::server() const {
  return (directory() / "cups.sock").string();
}

void TestScheduler::writeConfiguration() const {
  const fs::path& dir = directory();
  // The scheduler's user runs the backend, which must reach the jobs directory.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  // Each directory is given away by itself, as chown on "spool" does not reach "spool/tmp" below
  // it.
  for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log"}) {
    fs::create_directories(dir / sub);
    giveToSchedulerUser(dir / sub);
  }
  // ServerBin points at this bin directory, so cupsd looks here for backends, helpers and filters
  // alike: the backend is the tests' own, the rest are links to the installed ones.
  fs::create_directories(dir / "bin" / "backend");
  fs::create_directory_symlink("/usr/lib/cups/daemon", dir / "bin" / "daemon");
  if (fs::exists("/usr/lib/cups/filter")) {
    fs::create_directory_symlink("/usr/lib/cups/filter", dir / "bin" / "filter");
  } else {
    // The raw queue passes jobs on unfiltered, so an empty directory is enough for it.
    fs::create_directory(dir / "bin" / "filter");
  }
  // CUPS picks the backend by the scheme of the device URI, so this file name must match the
  // "keep:" used where queues are made.
  const fs::path backend = dir / "bin" / "backend" / "keep";
  testing::writeFile(backend, backendScript);
  // CUPS runs a backend that others may not execute as root; with mode 0755 it runs as the
  // configured user, who owns the jobs directories.
  fs::permissions(backend, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);

  // No operation in the policy requires a login, so lpadmin and the other commands run without
  // asking for a password.
  testing::writeFile(dir / "cupsd.conf",
                     "Listen " + server() +
                         "\n"
                         "Browsing Off\n"
                         "DefaultAuthType None\n"
                         "WebInterface No\n"
                         "LogLevel warn\n"
                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                         "  </Limit>\n</Policy>\n");
  const std::string d = dir.string();
  testing::writeFile(dir / "cups-files.conf",
                     "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nTempDir " + d +
                         "/spool/tmp\nCacheDir " + d + "/cache\nStateDir " + d +
                         "/state\nServerBin " + d + "/bin\nAccessLog " + d +
                         "/log/access_log\nErrorLog " + d + "/log/error_log\nPageLog " + d +
                         "/log/page_log\nUser lp\nGroup lp\n");
}

fs::path TestScheduler::jobsDirectory(const std::string& queueName) const {
  return directory() / ("jobs-" + queueName);
}

fs::path TestScheduler::makeJobsDirectory(const std::string& queueName) const {
  const fs::path jobs = jobsDirectory(queueName);
  fs::create_directory(jobs);
  giveToSchedulerUser(jobs);
  return jobs;
}

// The scheduler takes a moment before it answers on its socket; the queue is made then.
void TestScheduler::waitUntilServing() const {
  const auto deadline = std::chrono::steady_clock::now() + startWait;
  // The jobs directory is made before the queue that names it, so it is there for the first job.
  const std::string device = "keep:" + makeJobsDirectory(queue).string();
  // lpadmin is both probe and setup: it fails while the socket does not answer yet, and its first
  // success has made the queue.
  while (run({"/usr/sbin/lpadmin", "-p", queue, "-E", "-v", device, "-m", "raw"}) != 0) {
    // With WNOHANG, 0 means that the child is still running; its pid means that it has ended.
    if (::waitpid(pid_, nullptr, WNOHANG) != 0)
      throw std::runtime_error("the print scheduler ended at its start");
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the print scheduler did not start");
    std::this_thread::sleep_for(20ms);
  }
}

void TestScheduler::addPdfQueue(const std::string& name, const std::string& pageSize) const {
  const std::string device = "keep:" + makeJobsDirectory(name).string();
  std::string output;
  // Naming a PPD instead of "-m raw" is what sends the jobs through the filters; "A4" becomes the
  // default PageSize=A4.
  if (run({"/usr/sbin/lpadmin", "-p", name, "-E", "-v", device, "-P", pdfPrinter, "-o",
           "PageSize=" + pageSize},
          &output) != 0)
    throw std::runtime_error("cannot add the queue " + name + ": " + output);
}

void TestScheduler::submit(const std::string& queueName, const fs::path& path) const {
  std::string output;
  // lp returns once the job is queued, not once it is printed, so the kept files may appear later;
  // waitForJobs waits for them.
  if (run({"/usr/bin/lp", "-d", queueName, path.string()}, &output) != 0)
    throw std::runtime_error("lp failed: " + output);
}

void TestScheduler::reject() const {
  run({"/usr/sbin/cupsreject", queue});
}

void TestScheduler::accept() const {
  run({"/usr/sbin/cupsaccept", queue});
}

// The halted process keeps its socket open, so clients connect and wait for an answer instead of
// failing at once.
void TestScheduler::stop() const {
  ::kill(pid_, SIGSTOP);
}

void TestScheduler::resume() const {
  ::kill(pid_, SIGCONT);
}

std::vector<TestScheduler::Job> TestScheduler::keptJobs(const std::string& queueName) const {
  std::vector<std::pair<int, fs::path>> found;
  // The directory must exist, or the iterator throws; it does once the queue has been added.
  for (const auto& entry : fs::directory_iterator(jobsDirectory(queueName))) {
    const std::string name = entry.path().filename().string();
    // The backend renames .job-7 to job-7 as its last step, so a name that passes this test has
    // complete bytes, title and options beside it. The extension test leaves out job-7.title and
    // job-7.options.
    if (name.starts_with("job-") && !entry.path().has_extension())
      found.emplace_back(std::stoi(name.substr(4)), entry.path());
  }
  // Directory order is unspecified, and sorting by the parsed number puts job-9 before job-10,
  // which sorting by name would not.
  std::sort(found.begin(), found.end());
  std::vector<Job> jobs;
  for (const auto& [number, path] : found) {
    fs::path title = path;
    // += appends to the file name without a separator, giving job-7.title.
    title += ".title";
    fs::path options = path;
    options += ".options";
    jobs.push_back({readFile(title), readFile(path), readFile(options)});
  }
  return jobs;
}

std::vector<TestScheduler::Job> TestScheduler::waitForJobs(std::size_t count,
                                                           std::chrono::milliseconds timeout,
                                                           const std::string& queueName) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<Job> jobs = keptJobs(queueName);
  // On timeout the result holds fewer than `count` jobs and nothing is thrown, so callers check
  // the size; it can also hold more.
  while (jobs.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    jobs = keptJobs(queueName);
  }
  return jobs;
}

// Asks about the raw queue alone; jobs in queues added by addPdfQueue are not listed.
std::string TestScheduler::allJobs() const {
  std::string output;
  run({"/usr/bin/lpstat", "-W", "all", "-o", queue}, &output);
  return output;
}

// Runs a spooler command against this scheduler; its exit status, and what it wrote.
int TestScheduler::run(const std::vector<std::string>& command, std::string* output) const {
  // Setting CUPS_SERVER for each command keeps it away from the machine's own scheduler.
  CommandRun ran = runCommand(command, {{"CUPS_SERVER", server()}});
  if (output) *output = std::move(ran.output);
  return ran.status;
}

}  // namespace parchmentwardenry::e2e
