#include "printer/spooler_destination.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "system/pipes.h"
#include "system/signals.h"

namespace parchmentwardenry {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* spoolerCommand = "lp";
constexpr std::string_view titlePrefix = "Parchmentwardenry: ";
// The longest cause kept from lp's own words.
constexpr std::size_t longestMessage = 240;
// Reads of lp's output between two looks at the clock.
constexpr int readsPerTurn = 16;

// A file descriptor of the program's own, closed with it.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Descriptor read;
  Descriptor write;
};

// A pipe whose end on the program's side does not block; lp's end does, as lp expects.
std::optional<Pipe> makePipe(bool programWrites) {
  int ends[2];
  if (!openPipe(ends)) return std::nullopt;
  Pipe pipe{Descriptor(ends[0]), Descriptor(ends[1])};
  if (!makeNonBlocking(programWrites ? ends[1] : ends[0])) return std::nullopt;
  return pipe;
}

std::string errorText(int error) {
  return std::string(spoolerCommand) + ": " + std::strerror(error);
}

// The last line lp wrote, which is where it says what went wrong; empty when it wrote nothing.
// Where more was written than was kept, the last line kept whole.
std::string messageOf(std::string_view output) {
  if (output.size() >= SpoolerDestination::keptOutput) {
    output = output.substr(0, output.find_last_of('\n') + 1);
  }
  while (!output.empty() &&
         (output.back() == '\n' || output.back() == '\r' || output.back() == ' '))
    output.remove_suffix(1);
  if (const auto lineStart = output.find_last_of('\n'); lineStart != std::string_view::npos)
    output.remove_prefix(lineStart + 1);
  return std::string(output.substr(0, wholeCharacters(output, longestMessage)));
}

// Becomes lp, in the child of a fork: in a session of its own, its standard input `input`, its
// standard output and error `output`, no signal blocked, and SIGPIPE and SIGXFSZ at their
// defaults (the program ignores them for itself). What keeps lp from starting goes to `report` as
// its errno.
[[noreturn]] void becomeLp(char* const argv[], int input, int output, int report) {
  ::setsid();
  ::dup2(input, STDIN_FILENO);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(output, STDERR_FILENO);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(SIGPIPE, &byDefault, nullptr);
  ::sigaction(SIGXFSZ, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execvp(spoolerCommand, argv);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
  ::_exit(127);
}

// The errno a started child sent over `report` before it ended; 0 once it has become lp, which
// closes the pipe.
int reportedError(int report) {
  int error = 0;
  ssize_t count = 0;
  do {
    count = ::read(report, &error, sizeof error);
  } while (count < 0 && errno == EINTR);
  return count == sizeof error ? error : 0;
}

// Starts lp in a session of its own; its process ID, or -1 with errno set. posix_spawn has no
// portable way to a new session, so a forked child makes one before it becomes lp; the program
// has a single thread, so the child may call what it needs.
pid_t startInOwnSession(const std::vector<std::string>& arguments, int input, int output) {
  std::vector<char*> argv;
  for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (!openPipe(report)) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) becomeLp(argv.data(), input, output, report[1]);
  int error = errno;
  ::close(report[1]);
  if (pid > 0) error = reportedError(report[0]);
  ::close(report[0]);
  if (pid > 0 && error != 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (pid < 0 || error != 0) {
    errno = error;
    return -1;
  }
  return pid;
}

// One run of lp with the job on its standard input and its standard output and error on one
// pipe, in a session of its own so that it never sees the terminal. The three things waited
// for (room in the job's pipe, output, lp's end, which SIGCHLD tells through a pipe of its own)
// are watched in one poll, so that a single wait sees them all. A run left before lp has ended
// kills lp and reaps it.
class LpRun {
 public:
  LpRun() = default;
  LpRun(const LpRun&) = delete;
  LpRun& operator=(const LpRun&) = delete;
  ~LpRun() { stop(); }

  // Starts lp; the cause of the failure when it cannot.
  std::optional<std::string> start(const std::vector<std::string>& arguments);
  // What to wait on; a wait leaves in it what it found.
  std::span<pollfd> watched() { return watched_; }
  // Handles what the last wait found; true once lp has ended.
  bool serve(std::string_view job);
  // After lp has ended: its wait status; nothing, with errno set, when it could not be read.
  std::optional<int> status() const;
  void stop();

  bool wholeJobRead() const;
  const std::string& output() const { return kept_; }

 private:
  enum Watched { jobInput, lpOutput, childEnd };
  void unwatch(Watched which, Descriptor& fd);
  void writeJob(std::string_view job);
  void readOutput();
  bool ended();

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

std::optional<std::string> LpRun::start(const std::vector<std::string>& arguments) {
  auto input = makePipe(true);
  auto output = makePipe(false);
  const int childEnds = signals::childEnds();
  if (!input || !output || childEnds < 0) return errorText(errno);
  jobPipe_ = std::move(*input);
  outputPipe_ = std::move(*output);
  // Bytes from an lp that ended earlier say nothing of this one.
  signals::drainChildEnds();
  pid_ = startInOwnSession(arguments, jobPipe_.read.get(), outputPipe_.write.get());
  if (pid_ < 0) return errorText(errno);
  // lp's ends are lp's alone; the read end of the job's pipe stays, to tell what lp left unread.
  outputPipe_.write.reset();
  watched_[jobInput] = {jobPipe_.write.get(), POLLOUT, 0};
  watched_[lpOutput] = {outputPipe_.read.get(), POLLIN, 0};
  watched_[childEnd] = {childEnds, POLLIN, 0};
  return std::nullopt;
}

void LpRun::unwatch(Watched which, Descriptor& fd) {
  watched_[which].fd = -1;
  fd.reset();
}

bool LpRun::serve(std::string_view job) {
  if (watched_[jobInput].revents != 0) writeJob(job);
  if (watched_[lpOutput].revents != 0) readOutput();
  const bool childEnded = watched_[childEnd].revents != 0;
  for (pollfd& entry : watched_) entry.revents = 0;
  if (!childEnded) return false;
  signals::drainChildEnds();
  if (!ended()) return false;
  readOutput();
  return true;
}

// Whether lp has ended, reaped now if it has.
bool LpRun::ended() {
  const pid_t reaped = ::waitpid(pid_, &status_, WNOHANG);
  if (reaped == 0) return false;
  reapError_ = reaped < 0 ? errno : 0;
  pid_ = -1;
  return true;
}

void LpRun::writeJob(std::string_view job) {
  while (written_ < job.size()) {
    const ssize_t count =
        ::write(jobPipe_.write.get(), job.data() + written_, job.size() - written_);
    if (count > 0) {
      written_ += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      // Full for now (lp reads on), or broken: lp's end says which.
      if (count < 0 && errno != EAGAIN) unwatch(jobInput, jobPipe_.write);
      return;
    }
  }
  jobWritten_ = true;
  // The end of the job is the end of lp's input.
  unwatch(jobInput, jobPipe_.write);
}

// Takes what lp has written; keeps the first part of it, and reads and drops the rest so that
// an lp that writes much never stalls on a full pipe. An lp that writes as fast as it is read
// still leaves the wait its turn: a few reads at a time.
void LpRun::readOutput() {
  if (!outputPipe_.read.valid()) return;
  char bytes[4096];
  for (int reads = 0; reads < readsPerTurn; ++reads) {
    const ssize_t count = ::read(outputPipe_.read.get(), bytes, sizeof bytes);
    if (count > 0) {
      const std::size_t room = SpoolerDestination::keptOutput - kept_.size();
      kept_.append(bytes, std::min(room, static_cast<std::size_t>(count)));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count == 0 || errno != EAGAIN) unwatch(lpOutput, outputPipe_.read);
    return;
  }
}

bool LpRun::wholeJobRead() const {
  int unread = 0;
  return jobWritten_ && ::ioctl(jobPipe_.read.get(), FIONREAD, &unread) == 0 && unread == 0;
}

std::optional<int> LpRun::status() const {
  if (reapError_ == 0) return status_;
  errno = reapError_;
  return std::nullopt;
}

// lp leads a session of its own: whatever it started goes with it, so that nothing of a job
// given up on reaches the queue later.
void LpRun::stop() {
  if (pid_ < 0) return;
  ::kill(-pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

std::string endOf(int status) {
  if (WIFSIGNALED(status))
    return std::string(spoolerCommand) + " was ended by signal " + std::to_string(WTERMSIG(status));
  return std::string(spoolerCommand) + " ended with status " + std::to_string(WEXITSTATUS(status));
}

// Once lp has read the whole sheet, the scheduler may hold the job already: stopping lp then
// does not take it back.
std::string timeOutCause(bool wholeJobRead, std::chrono::milliseconds timeout) {
  const std::string within = " within " + inSeconds(timeout);
  if (wholeJobRead) {
    return std::string(spoolerCommand) + " read the whole sheet but did not end" + within +
           ": the sheet may still print";
  }
  return std::string(spoolerCommand) + " had not taken the whole sheet" + within;
}

}  // namespace

SpoolerDestination::SpoolerDestination(std::string queue, std::chrono::milliseconds timeout,
                                       Waiter& waiter, FaultCauses& causes,
                                       std::vector<std::string> options)
    : queue_(std::move(queue)),
      options_(std::move(options)),
      timeout_(timeout),
      waiter_(waiter),
      causes_(causes) {}

PrinterReply SpoolerDestination::send(std::string_view bytes) {
  const std::size_t room = largestJob - job_.size();
  job_.append(bytes.substr(0, room));
  if (bytes.size() <= room) return {bytes.size(), 0};
  causes_.add("a print job larger than " + std::to_string(largestJob) + " bytes");
  return {room, printer_status::ioError};
}

std::uint8_t SpoolerDestination::handOverJob(std::string_view jobName) {
  if (job_.empty()) return 0;
  const Outcome outcome = handOver(jobName);
  job_.clear();
  if (outcome.status) causes_.add(outcome.cause);
  return outcome.status;
}

SpoolerDestination::Outcome SpoolerDestination::handOver(std::string_view jobName) const {
  std::vector<std::string> arguments = {spoolerCommand, "-s", "-t",
                                        std::string(titlePrefix) + std::string(jobName)};
  if (!queue_.empty()) arguments.insert(arguments.end(), {"-d", queue_});
  for (const std::string& option : options_) arguments.insert(arguments.end(), {"-o", option});

  LpRun lp;
  if (auto failed = lp.start(arguments)) return {printer_status::ioError, std::move(*failed)};
  auto deadline = Clock::now() + timeout_;
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds::zero()) {
      return {printer_status::timeout, timeOutCause(lp.wholeJobRead(), timeout_)};
    }
    const WaitResult waited = waiter_.waitReady(lp.watched(), left);
    // Time spent stopped is not lp's delay.
    if (waited == WaitResult::resumed) deadline = Clock::now() + timeout_;
    if (waited == WaitResult::ready) ended = lp.serve(job_);
  }
  const std::optional<int> reaped = lp.status();
  if (!reaped) return {printer_status::ioError, errorText(errno)};
  const int status = *reaped;
  const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (succeeded && lp.wholeJobRead()) return {};
  if (succeeded) {
    return {printer_status::ioError,
            std::string(spoolerCommand) + " ended before it had read the whole job"};
  }
  std::string message = messageOf(lp.output());
  return {printer_status::ioError, message.empty() ? endOf(status) : std::move(message)};
}

}  // namespace parchmentwardenry
