#include "printer/lp_process.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "system/pipes.h"
#include "system/signals.h"

namespace parchmentwardenry {

namespace {

// Reads of lp's output between two looks at the clock.
constexpr int readsPerTurn = 16;

// A pipe whose end on the program's side does not block; lp's end does, as lp expects.
std::optional<Pipe> makePipe(bool programWrites) {
  return openPipe(programWrites ? NonBlocking::WriteEnd : NonBlocking::ReadEnd);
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
  signals::restoreDefaultAction(SIGPIPE);
  signals::restoreDefaultAction(SIGXFSZ);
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
  auto report = openPipe();
  if (!report) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) becomeLp(argv.data(), input, output, report->write.get());
  int error = errno;
  report->write.reset();
  if (pid > 0) error = reportedError(report->read.get());
  report.reset();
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

}  // namespace

std::string lpErrorText(int error) {
  return std::string(spoolerCommand) + ": " + std::strerror(error);
}

std::optional<std::string> LpProcess::start(const std::vector<std::string>& arguments) {
  auto input = makePipe(true);
  if (!input) return lpErrorText(errno);
  auto output = makePipe(false);
  if (!output) return lpErrorText(errno);
  const int childEnds = signals::watchChildEnds();
  if (childEnds < 0) return lpErrorText(errno);
  jobPipe_ = std::move(*input);
  outputPipe_ = std::move(*output);
  // Bytes from an lp that ended earlier say nothing of this one.
  signals::drainChildEnds();
  pid_ = startInOwnSession(arguments, jobPipe_.read.get(), outputPipe_.write.get());
  if (pid_ < 0) return lpErrorText(errno);
  // lp's ends are lp's alone; the read end of the job's pipe stays, to tell what lp left unread.
  outputPipe_.write.reset();
  watched_[JobInput] = {jobPipe_.write.get(), POLLOUT, 0};
  watched_[LpOutput] = {outputPipe_.read.get(), POLLIN, 0};
  watched_[ChildEnd] = {childEnds, POLLIN, 0};
  return std::nullopt;
}

void LpProcess::unwatch(Watched which, Descriptor& fd) {
  watched_[which].fd = -1;
  fd.reset();
}

bool LpProcess::serve(std::string_view job) {
  if (watched_[JobInput].revents != 0) writeJob(job);
  if (watched_[LpOutput].revents != 0) readOutput();
  const bool childEnded = watched_[ChildEnd].revents != 0;
  for (pollfd& entry : watched_) entry.revents = 0;
  if (!childEnded) return false;
  signals::drainChildEnds();
  return endedByNow();
}

bool LpProcess::endedByNow() {
  if (pid_ < 0) return true;
  if (!reapIfEnded()) return false;
  readOutput();
  return true;
}

// Whether lp has ended, reaped now if it has.
bool LpProcess::reapIfEnded() {
  const pid_t reaped = ::waitpid(pid_, &status_, WNOHANG);
  if (reaped == 0) return false;
  reapError_ = reaped < 0 ? errno : 0;
  pid_ = -1;
  return true;
}

void LpProcess::writeJob(std::string_view job) {
  while (written_ < job.size()) {
    const ssize_t count =
        ::write(jobPipe_.write.get(), job.data() + written_, job.size() - written_);
    if (count > 0) {
      written_ += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      // Full for now (lp reads on), or broken: lp's end says which.
      if (count < 0 && errno != EAGAIN) unwatch(JobInput, jobPipe_.write);
      return;
    }
  }
  jobWritten_ = true;
  // The end of the job is the end of lp's input.
  unwatch(JobInput, jobPipe_.write);
}

// Takes what lp has written; keeps the first part of it, and reads and drops the rest so that
// an lp that writes much never stalls on a full pipe. An lp that writes as fast as it is read
// still leaves the wait its turn: a few reads at a time.
void LpProcess::readOutput() {
  if (!outputPipe_.read.valid()) return;
  char bytes[4096];
  for (int reads = 0; reads < readsPerTurn; ++reads) {
    const ssize_t count = ::read(outputPipe_.read.get(), bytes, sizeof bytes);
    if (count > 0) {
      const std::size_t room = keptOutput - kept_.size();
      kept_.append(bytes, std::min(room, static_cast<std::size_t>(count)));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count == 0 || errno != EAGAIN) unwatch(LpOutput, outputPipe_.read);
    return;
  }
}

bool LpProcess::wholeJobRead() const {
  int unread = 0;
  return jobWritten_ && ::ioctl(jobPipe_.read.get(), FIONREAD, &unread) == 0 && unread == 0;
}

std::optional<int> LpProcess::status() const {
  if (reapError_ == 0) return status_;
  errno = reapError_;
  return std::nullopt;
}

// lp leads a session of its own: whatever it started goes with it, so that nothing of a job
// given up on reaches the queue later.
void LpProcess::stop() {
  if (pid_ < 0) return;
  ::kill(-pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace parchmentwardenry
