#include "platform/spooler_destination.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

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

// Moves `fd` above the standard three, where lp's own standard descriptors cannot meet it even
// when the program was started with one of them closed.
int aboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  return moved;
}

// A pipe whose end on the program's side does not block; lp's end does, as lp expects.
std::optional<Pipe> makePipe(bool programWrites) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  Pipe pipe{Descriptor(aboveStandard(ends[0])), Descriptor(aboveStandard(ends[1]))};
  if (!pipe.read.valid() || !pipe.write.valid()) return std::nullopt;
  const int programEnd = programWrites ? pipe.write.get() : pipe.read.get();
  if (::fcntl(programEnd, F_SETFL, O_NONBLOCK) != 0) return std::nullopt;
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

// One run of lp with the job on its standard input and its standard output and error on one
// pipe, in a session of its own so that it never sees the terminal. The three things waited
// for (room in the job's pipe, output, lp's end) are watched through one epoll descriptor, so
// that a single wait sees them all. A run left before lp has ended kills lp and reaps it.
class LpRun {
 public:
  LpRun() = default;
  LpRun(const LpRun&) = delete;
  LpRun& operator=(const LpRun&) = delete;
  ~LpRun() { stop(); }

  // Starts lp; the cause of the failure when it cannot.
  std::optional<std::string> start(const std::vector<std::string>& arguments);
  int events() const { return events_.get(); }
  // Handles what the last wait found; true once lp has ended.
  bool serve(std::string_view job);
  // After lp has ended: its wait status, once reaped; nothing when it could not be reaped.
  std::optional<int> reap();
  void stop();

  bool wholeJobRead() const;
  const std::string& output() const { return kept_; }

 private:
  void watch(int fd, std::uint32_t events);
  void unwatch(Descriptor& fd);
  void writeJob(std::string_view job);
  void readOutput();

  Pipe jobPipe_;
  Pipe outputPipe_;
  Descriptor process_;
  Descriptor events_;
  pid_t pid_ = -1;
  std::size_t written_ = 0;
  bool jobWritten_ = false;
  std::string kept_;
};

std::optional<std::string> LpRun::start(const std::vector<std::string>& arguments) {
  auto input = makePipe(true);
  auto output = makePipe(false);
  events_ = Descriptor(aboveStandard(::epoll_create1(EPOLL_CLOEXEC)));
  if (!input || !output || !events_.valid()) return errorText(errno);
  jobPipe_ = std::move(*input);
  outputPipe_ = std::move(*output);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, jobPipe_.read.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputPipe_.write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputPipe_.write.get(), STDERR_FILENO);
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t ignoredHere;  // the program's own choice, not lp's
  sigemptyset(&ignoredHere);
  sigaddset(&ignoredHere, SIGPIPE);
  sigaddset(&ignoredHere, SIGXFSZ);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &ignoredHere);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const int failed =
      ::posix_spawnp(&pid_, spoolerCommand, &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    pid_ = -1;
    return errorText(failed);
  }
  // lp's ends are lp's alone; the read end of the job's pipe stays, to tell what lp left unread.
  outputPipe_.write.reset();
  process_ = Descriptor(aboveStandard(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0))));
  if (!process_.valid()) return errorText(errno);
  watch(jobPipe_.write.get(), EPOLLOUT);
  watch(outputPipe_.read.get(), EPOLLIN);
  watch(process_.get(), EPOLLIN);
  return std::nullopt;
}

void LpRun::watch(int fd, std::uint32_t wanted) {
  epoll_event event{};
  event.events = wanted;
  event.data.fd = fd;
  ::epoll_ctl(events_.get(), EPOLL_CTL_ADD, fd, &event);
}

void LpRun::unwatch(Descriptor& fd) {
  ::epoll_ctl(events_.get(), EPOLL_CTL_DEL, fd.get(), nullptr);
  fd.reset();
}

bool LpRun::serve(std::string_view job) {
  epoll_event ready[3];
  const int count = ::epoll_wait(events_.get(), ready, 3, 0);
  bool ended = false;
  for (int i = 0; i < count; ++i) {
    const int fd = ready[i].data.fd;
    if (fd == jobPipe_.write.get()) writeJob(job);
    if (fd == outputPipe_.read.get()) readOutput();
    if (fd == process_.get()) ended = true;
  }
  if (ended) readOutput();
  return ended;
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
      if (count < 0 && errno != EAGAIN) unwatch(jobPipe_.write);
      return;
    }
  }
  jobWritten_ = true;
  // The end of the job is the end of lp's input.
  unwatch(jobPipe_.write);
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
    if (count == 0 || errno != EAGAIN) unwatch(outputPipe_.read);
    return;
  }
}

bool LpRun::wholeJobRead() const {
  int unread = 0;
  return jobWritten_ && ::ioctl(jobPipe_.read.get(), FIONREAD, &unread) == 0 && unread == 0;
}

std::optional<int> LpRun::reap() {
  int status = 0;
  pid_t reaped = -1;
  do {
    reaped = ::waitpid(pid_, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  pid_ = -1;
  if (reaped < 0) return std::nullopt;
  return status;
}

// lp leads a session of its own: whatever it started goes with it, so that nothing of a job
// given up on reaches the queue later.
void LpRun::stop() {
  if (pid_ < 0) return;
  ::kill(-pid_, SIGKILL);
  reap();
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

std::uint8_t SpoolerDestination::finishJob(std::string_view jobName) {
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
    const WaitResult waited = waiter_.waitReady(lp.events(), POLLIN, left);
    // Time spent stopped is not lp's delay.
    if (waited == WaitResult::resumed) deadline = Clock::now() + timeout_;
    if (waited == WaitResult::ready) ended = lp.serve(job_);
  }
  const std::optional<int> reaped = lp.reap();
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
