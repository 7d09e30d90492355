#include "tests/e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/pc_palette.h"

namespace parchmentwardenry::e2e {

// Static functions with the signatures libvterm's C interface wants; the session comes back
// through the `user` pointer.
struct EmulatorCallbacks {
  static int setProperty(VTermProp property, VTermValue* value, void* user) {
    PtySession& session = *static_cast<PtySession*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) session.cursorVisible_ = value->boolean != 0;
    if (property == VTERM_PROP_REVERSE) session.reverseScreen_ = value->boolean != 0;
    // Set on entering the alternate screen and not cleared on leaving it, so a test can still ask
    // after the program has ended. The title flag below works the same way.
    if (property == VTERM_PROP_ALTSCREEN && value->boolean) session.alternateScreenSeen_ = true;
    if (property == VTERM_PROP_TITLE || property == VTERM_PROP_ICONNAME) session.titleSeen_ = true;
    return 1;
  }
  // Answers the emulator gives to the program's queries go back to the program.
  static void reply(const char* bytes, std::size_t length, void* user) {
    // Runs inside vterm_input_write, so a query is answered while the output containing it is
    // being decoded.
    const int master = static_cast<PtySession*>(user)->master_;
    if (master >= 0 && ::write(master, bytes, length) < 0) {
      // The program has gone; its answer is not needed.
    }
  }
};

namespace {

// libvterm keeps a pointer to this table, so it must outlive every emulator. Entries left null are
// skipped; the screen's contents are fetched on demand by cell() instead.
constexpr VTermScreenCallbacks screenCallbacks{
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = EmulatorCallbacks::setProperty,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

// Packs the colour as 0xRRGGBB: red 1, green 2, blue 3 give 0x010203. The -1 for a palette colour
// cannot clash with a packed value.
int rgbOf(const VTermColor& color) {
  if (!VTERM_COLOR_IS_RGB(&color)) return -1;
  return (color.rgb.red << 16) | (color.rgb.green << 8) | color.rgb.blue;
}

// Gives -1 for direct colours and for palette indexes 16 to 255; the first sixteen are renumbered
// by otherOrder.
int paletteNumber(const VTermColor& color) {
  if (!VTERM_COLOR_IS_INDEXED(&color) || color.indexed.idx > 15) return -1;
  return testing::pc_palette::otherOrder(color.indexed.idx);
}

// Keeps the descriptor out of the executed program. A master side held open there would prevent
// the terminal from hanging up when the session closes its own.
void setCloseOnExec(int fd) {
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The tests' own environment, with TERM and the options' variables set over it, made before the
// fork. COLORTERM is left out unless the options set it: the screens are compared in the
// terminal's 16 colours.
std::vector<std::string> environmentFor(const SessionOptions& options) {
  // The "=" is part of the match, so an option named PATH replaces PATH=... but leaves PATHEXT=...
  // alone.
  auto overridden = [&](std::string_view variable) {
    if (variable.starts_with("TERM=") || variable.starts_with("COLORTERM=")) return true;
    for (const auto& [name, value] : options.environment) {
      if (variable.starts_with(name + "=")) return true;
    }
    return false;
  };
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!overridden(*variable)) variables.emplace_back(*variable);
  }
  // With no terminalType the program gets no TERM at all, unless the options' variables contain
  // one.
  if (options.terminalType) variables.push_back("TERM=" + *options.terminalType);
  for (const auto& [name, value] : options.environment) variables.push_back(name + "=" + value);
  return variables;
}

// Builds argv as wrapper words, program, arguments. The arrays borrow their strings from `options`
// and `environment`. execve searches no PATH, so the first word must be a path; if it fails, the
// process ends with 127.
[[noreturn]] void execProgram(const SessionOptions& options,
                              const std::vector<std::string>& environment) {
  // Ignored signals and the blocked mask survive execve, which is how the program starts out with
  // them. Setting them here, at the last step, keeps them out of the job-control shell.
  for (int number : options.ignoredSignals) ::signal(number, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int number : options.blockedSignals) sigaddset(&blocked, number);
  ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
  std::vector<const char*> argv;
  for (const std::string& word : options.wrapper) argv.push_back(word.c_str());
  argv.push_back(options.program.c_str());
  for (const std::string& argument : options.arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  std::vector<const char*> envp;
  for (const std::string& variable : environment) envp.push_back(variable.c_str());
  envp.push_back(nullptr);
  ::execve(argv.front(), const_cast<char* const*>(argv.data()),
           const_cast<char* const*>(envp.data()));
  ::_exit(127);
}

// The shell's terminal and its job, for its `fg` and `bg`.
int jobTerminal = -1;
// Globals, because a signal handler is given nothing but the signal's number. runJob fills both
// before it installs the handler.
pid_t jobGroup = -1;

// SIGUSR1 is the shell's `fg`, SIGUSR2 its `bg`. The shell ignores SIGTTOU: it may give the
// terminal's foreground away and take it back.
void onJobCommand(int number) {
  // The handler can interrupt the shell's waitpid loop, which decides by errno, so errno is put
  // back. The foreground changes before SIGCONT goes to the whole group, so that the program
  // already finds itself in its new place when it resumes.
  const int error = errno;
  ::tcsetpgrp(jobTerminal, number == SIGUSR1 ? jobGroup : ::getpgrp());
  ::kill(-jobGroup, SIGCONT);
  errno = error;
}

// Under job control the child stays on as the session's shell: it starts the program in a
// process group of its own in the foreground, reports its pid, brings it to the foreground or
// continues it in the background as PtySession asks, and ends as the program ended.
[[noreturn]] void runJob(const SessionOptions& options, const std::vector<std::string>& environment,
                         int terminal, int report) {
  const pid_t job = ::fork();
  // Parent and child both set the process group, so it exists whichever of them runs first.
  if (job == 0) {
    ::close(report);
    ::setpgid(0, 0);
    // A background job skips this and stays outside the foreground group. SIGTTOU returns to its
    // default afterwards because an ignored signal would stay ignored in the executed program.
    if (!options.background) {
      // A process group outside the foreground may take the terminal only with SIGTTOU ignored.
      ::signal(SIGTTOU, SIG_IGN);
      ::tcsetpgrp(terminal, ::getpid());
      ::signal(SIGTTOU, SIG_DFL);
    }
    ::close(terminal);
    execProgram(options, environment);
  }
  if (job > 0) ::setpgid(job, job);  // fails harmlessly once the program runs
  // A failed fork is reported as well: the -1 makes start() throw in the test process.
  if (::write(report, &job, sizeof job) != sizeof job) ::_exit(127);
  ::close(report);
  // The terminal's keys and its hang-up are for the program, not for the shell.
  for (int number : {SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGTTIN, SIGTTOU}) ::signal(number, SIG_IGN);
  jobTerminal = terminal;
  jobGroup = job;
  struct sigaction command {};
  command.sa_handler = onJobCommand;
  command.sa_flags = SA_RESTART;
  sigemptyset(&command.sa_mask);
  ::sigaction(SIGUSR1, &command, nullptr);
  ::sigaction(SIGUSR2, &command, nullptr);
  int status = 0;
  // Waits for termination only, not for stops, so a suspended program leaves the shell waiting for
  // `fg` or `bg`.
  while (::waitpid(job, &status, 0) < 0) {
    if (errno != EINTR) ::_exit(127);
  }
  // An exit status of 3 is passed on as 3. After a death by signal the shell raises the same
  // signal on itself, so waitExit sees the same kind of end; the default action comes back first
  // because the shell ignores or handles several signals. The last exit serves a signal that did
  // not end the shell.
  if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
  ::signal(WTERMSIG(status), SIG_DFL);
  ::raise(WTERMSIG(status));
  ::_exit(128 + WTERMSIG(status));
}

// The child stays on as the terminal's shell while the program runs in a new session, as
// `setsid -w` runs it, and ends as the program ended.
[[noreturn]] void runInSessionOfItsOwn(const SessionOptions& options,
                                       const std::vector<std::string>& environment) {
  const pid_t program = ::fork();
  if (program == 0) {
    ::setsid();
    execProgram(options, environment);
  }
  int status = 0;
  while (::waitpid(program, &status, 0) < 0) {
    if (errno != EINTR) ::_exit(127);
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// The child stays on as the terminal's session leader, in the foreground, while a process of a
// new group starts the program and ends. The program waits for its parent's end before it starts,
// so that its group is orphaned from its start; its pid is reported.
[[noreturn]] void runOrphaned(const SessionOptions& options,
                              const std::vector<std::string>& environment, int report) {
  const pid_t parent = ::fork();
  if (parent == 0) {
    ::setpgid(0, 0);
    const pid_t program = ::fork();
    if (program == 0) {
      ::close(report);
      while (::getppid() == parent) ::usleep(1000);
      execProgram(options, environment);
    }
    if (::write(report, &program, sizeof program) != sizeof program) ::_exit(127);
    ::_exit(0);
  }
  ::close(report);
  int status = 0;
  ::waitpid(parent, &status, 0);
  for (;;) ::pause();
}

// In the child: the terminal becomes its controlling terminal and its standard streams.
[[noreturn]] void runChild(const SessionOptions& options,
                           const std::vector<std::string>& environment, int slave, int report) {
  const int terminal = ::fcntl(slave, F_DUPFD, 10);
  const int input =
      options.inputFromNull ? ::fcntl(::open("/dev/null", O_RDONLY), F_DUPFD, 10) : terminal;
  ::setsid();
  ::ioctl(terminal, TIOCSCTTY, 0);
  ::dup2(terminal, STDOUT_FILENO);
  ::dup2(terminal, STDERR_FILENO);
  ::dup2(input, STDIN_FILENO);
  if (!options.errorOutput.empty()) {
    const int errors = ::open(options.errorOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errors < 0) ::_exit(126);
    ::dup2(errors, STDERR_FILENO);
    ::close(errors);
  }
  if (options.errorToGonePipe) {
    int gone[2];
    if (::pipe(gone) != 0) ::_exit(126);
    ::close(gone[0]);
    ::dup2(gone[1], STDERR_FILENO);
    ::close(gone[1]);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP}) ::signal(number, SIG_DFL);
  // A program killed by a fault leaves no core file in the test's directory.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (::chdir(options.workingDirectory.c_str()) != 0) ::_exit(126);
  for (const int fd : options.closedDescriptors) ::close(fd);
  if (options.jobControl) runJob(options, environment, terminal, report);
  if (options.sessionOfItsOwn) runInSessionOfItsOwn(options, environment);
  if (options.orphanedInTheBackground) runOrphaned(options, environment, report);
  execProgram(options, environment);
}

}  // namespace

TerminalCharacterSet::TerminalCharacterSet(const std::string& name)
    : converter_(::iconv_open("UTF-8", name.c_str())) {
  // iconv_open signals an unknown set with -1. Throwing here means the destructor does not run, so
  // the invalid descriptor is never closed.
  if (converter_ == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("iconv cannot read " + name + ": " + std::strerror(errno));
}

TerminalCharacterSet::~TerminalCharacterSet() {
  ::iconv_close(converter_);
}

// Converts a stream that arrives in arbitrary pieces. If a two-byte character is split between
// reads, the first call returns nothing for it and keeps the byte in held_; the next call returns
// the whole character.
std::string TerminalCharacterSet::toUtf8(std::string_view bytes) {
  held_ += bytes;
  std::string utf8;
  char* in = held_.data();
  std::size_t inLeft = held_.size();
  while (inLeft > 0) {
    char converted[4096];
    char* out = converted;
    std::size_t outLeft = sizeof converted;
    const std::size_t result = ::iconv(converter_, &in, &inLeft, &out, &outLeft);
    utf8.append(converted, static_cast<std::size_t>(out - converted));
    // Either all input was converted, which ends the loop, or the 4096-byte buffer was full and
    // the next round goes on from `in`.
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    if (errno == EINVAL) break;  // a character's first bytes: the rest comes with the next read
    utf8 += "\uFFFD";            // a byte the set has no character for
    ++in;
    --inLeft;
  }
  // Keeps the unconverted tail: with 5 bytes held and 1 left over, the first 4 go. held_ must not
  // change before this, as `in` points into it.
  held_.erase(0, held_.size() - inLeft);
  return utf8;
}

PtySession::PtySession(const SessionOptions& options)
    : rows_(options.rows), columns_(options.columns) {
  if (!options.characterSet.empty()) characterSet_.emplace(options.characterSet);
  winsize size{};
  // The size told to the program can differ from the emulator's, which stays at rows_ by columns_.
  // Without a reported size they agree.
  const SessionOptions::ReportedSize reported =
      options.reportedSize.value_or(SessionOptions::ReportedSize{columns_, rows_});
  size.ws_row = static_cast<unsigned short>(reported.rows);
  size.ws_col = static_cast<unsigned short>(reported.columns);
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  setCloseOnExec(master_);
  setCloseOnExec(slave);
  ::tcgetattr(slave, &settingsAtStart_);
  // Status flags belong to the open terminal, which the child's duplicates share, so a flag the
  // program sets through its terminal streams is visible through this descriptor too.
  statusFlagsAtStart_ = ::fcntl(slave, F_GETFL);

  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  // The callbacks are in place before the reset and the first input, so property changes those
  // cause reach the session.
  vterm_output_set_callback(vterm_, EmulatorCallbacks::reply, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &screenCallbacks, this);
  // As in a real terminal; without it the emulator would not report the switch.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  // Goes to the emulator alone: it is neither in output_ nor passed through the character set, so
  // it has to be UTF-8 and its bells are not counted.
  vterm_input_write(vterm_, options.leftBefore.data(), options.leftBefore.size());

  start(options, slave);
}

void PtySession::start(const SessionOptions& options, int slave) {
  const std::vector<std::string> environment = environmentFor(options);
  int report[2] = {-1, -1};
  const bool reported = options.jobControl || options.orphanedInTheBackground;
  if (reported && ::pipe2(report, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  // The orphaned program's parent once its own has ended.
  if (options.orphanedInTheBackground && ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
    throw std::runtime_error(std::string("prctl: ") + std::strerror(errno));
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child_ == 0) {
    if (report[0] >= 0) ::close(report[0]);
    runChild(options, environment, slave, report[1]);
  }
  shared_ = slave;
  program_ = child_;
  if (!reported) return;
  orphaned_ = options.orphanedInTheBackground;
  ::close(report[1]);
  pid_t job = -1;
  ssize_t count = -1;
  do {
    count = ::read(report[0], &job, sizeof job);
  } while (count < 0 && errno == EINTR);
  ::close(report[0]);
  if (count != sizeof job || job <= 0) throw std::runtime_error("the job did not start");
  program_ = job;
}

PtySession::~PtySession() {
  if (!ended_) {
    ::kill(program_, SIGKILL);
    ::kill(child_, SIGKILL);
    int status = 0;
    ::waitpid(child_, &status, 0);
    if (orphaned_) ::waitpid(program_, &status, 0);
  }
  if (orphaned_) ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  if (!closed_) ::close(master_);
  if (shared_ >= 0) ::close(shared_);
  vterm_free(vterm_);
}

// Writes to the master side, as a keyboard would, and continues after partial writes. After hangUp
// the keys are silently dropped.
void PtySession::type(std::string_view keys) {
  while (!keys.empty() && !closed_) {
    const ssize_t written = ::write(master_, keys.data(), keys.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw std::runtime_error(std::string("write: ") + std::strerror(errno));
    keys.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtySession::typeSuspendKey() {
  // Takes the key from the settings at the start, whatever the program has changed since. The
  // terminal turns it into a signal only while ISIG is on.
  type(std::string(1, static_cast<char>(settingsAtStart_.c_cc[VSUSP])));
}

bool PtySession::waitUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout) {
  // The condition is tested at least once, after one read, even with a timeout of zero.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pump(0ms);
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The short wait also suits conditions that no output announces, such as a process state: they
    // are tested again soon.
    pump(10ms);
  }
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    struct rusage usage {};
    const pid_t waited = orphaned_ ? program_ : child_;
    if (!ended_ && ::wait4(waited, &status, WNOHANG, &usage) == waited) {
      if (orphaned_) {
        // The terminal's session leader, which outlived the program.
        ::kill(child_, SIGKILL);
        int leaderStatus = 0;
        ::waitpid(child_, &leaderStatus, 0);
      }
      reap(usage);
      return status;
    }
    if (ended_ || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (closed_ || !pump(10ms)) std::this_thread::sleep_for(10ms);
  }
}

// The order matters: reading and output are switched back on so that drain can fetch the rest, and
// both that restart and the status flags need shared_ before it is closed.
void PtySession::reap(const struct rusage& usage) {
  ended_ = true;
  reading_ = true;
  if (std::exchange(outputStopped_, false)) ::tcflow(shared_, TCOON);
  const auto time = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  // Includes the program under job control: the shell above it has reaped it.
  cpuTime_ = time(usage.ru_utime) + time(usage.ru_stime);
  statusFlagsAtEnd_ = ::fcntl(shared_, F_GETFL);
  // Until now no read of the master side can see that the terminal has no one left.
  ::close(shared_);
  // Marks the descriptor as closed, so the destructor does not close the number again.
  shared_ = -1;
  drain();
}

// Goes to the program itself, also under job control, and not to its process group.
void PtySession::sendSignal(int number) const {
  ::kill(program_, number);
}

// Needs job control: without it child_ is the program, which would receive the SIGUSR1 itself. The
// same holds for background().
void PtySession::foreground() const {
  ::kill(child_, SIGUSR1);
}

void PtySession::background() const {
  ::kill(child_, SIGUSR2);
}

// Closing the master side makes the kernel hang the terminal up. From then on type and pump do
// nothing.
void PtySession::hangUp() {
  ::close(master_);
  closed_ = true;
}

void PtySession::resize(int rows, int columns) {
  // What the program wrote for the old size is decoded at the old size.
  pollfd readable{master_, POLLIN, 0};
  // The reading_ test prevents an endless loop: with reading off, pump reports true without taking
  // anything and poll stays ready.
  while (!closed_ && reading_ && ::poll(&readable, 1, 0) > 0 && pump(0ms)) {
  }
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows_, columns_);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // The kernel sends SIGWINCH when the size changes. The emulator already has the new size when
  // the redrawn screen is read.
  if (::ioctl(master_, TIOCSWINSZ, &size) != 0)
    throw std::runtime_error(std::string("TIOCSWINSZ: ") + std::strerror(errno));
}

// The terminal's slave side, opened afresh so that its file status flags are its own.
int PtySession::openTerminal(int flags) const {
  char name[128];
  if (::ptsname_r(master_, name, sizeof name) != 0)
    throw std::runtime_error(std::string("ptsname: ") + std::strerror(errno));
  // O_NOCTTY stops the test process from acquiring this as its controlling terminal. The caller
  // closes the descriptor.
  const int terminal = ::open(name, flags | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0)
    throw std::runtime_error(std::string("open ") + name + ": " + std::strerror(errno));
  return terminal;
}

// Writes from the slave side, as another process on the same terminal would. Nothing reads the
// output meanwhile, so more than the terminal can hold blocks here. A write error ends it quietly.
void PtySession::writeToTerminal(std::string_view bytes) const {
  const int terminal = openTerminal(O_WRONLY);
  while (!bytes.empty()) {
    const ssize_t written = ::write(terminal, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  ::close(terminal);
}

void PtySession::stopOutput() {
  if (::tcflow(shared_, TCOOFF) != 0)
    throw std::runtime_error(std::string("tcflow: ") + std::strerror(errno));
  // Set only once the stop has succeeded; resumeOutput and reap use it to restart output no more
  // than once.
  outputStopped_ = true;
}

void PtySession::resumeOutput() {
  if (std::exchange(outputStopped_, false) && ::tcflow(shared_, TCOON) != 0)
    throw std::runtime_error(std::string("tcflow: ") + std::strerror(errno));
}

// Returns how many bytes the terminal took. O_NONBLOCK applies to this separate opening, so the
// program's own writes still block as before.
std::size_t PtySession::fillTerminal() const {
  const int terminal = openTerminal(O_WRONLY | O_NONBLOCK);
  const std::string blanks(4096, ' ');
  std::size_t taken = 0;
  // The system moves what the terminal holds on to the reading side's own buffer a moment later,
  // which makes room again: full is when a while later it still takes nothing.
  for (std::size_t round = 1; round > 0;) {
    // Each round writes until refused. Rounds that take 4096, 512 and 0 bytes end the loop with
    // 4608; the starting value of 1 merely lets the first round begin.
    round = 0;
    for (ssize_t written; (written = ::write(terminal, blanks.data(), blanks.size())) > 0;)
      round += static_cast<std::size_t>(written);
    taken += round;
    std::this_thread::sleep_for(20ms);
  }
  ::close(terminal);
  return taken;
}

std::optional<char> PtySession::programState() const {
  std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The state follows the command name, which is in parentheses and may hold anything.
  const std::size_t nameEnd = text.rfind(')');
  // Also covers a process that is gone, whose text is empty. In "12 (a b) S 1" the last
  // parenthesis is at index 7 and the state at 9.
  if (nameEnd == std::string::npos || nameEnd + 2 >= text.size()) return std::nullopt;
  return text[nameEnd + 2];
}

// Two equal readings show that the program was not switched out in between. Nothing is returned if
// either counter is missing, as when the process is gone.
std::optional<unsigned long> PtySession::programContextSwitches() const {
  std::ifstream status("/proc/" + std::to_string(program_) + "/status");
  std::optional<unsigned long> voluntary, involuntary;
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string name;
    unsigned long count = 0;
    // Skips lines whose second field is not a number, such as the one with the process name.
    if (!(fields >> name >> count)) continue;
    if (name == "voluntary_ctxt_switches:") voluntary = count;
    if (name == "nonvoluntary_ctxt_switches:") involuntary = count;
  }
  if (!voluntary || !involuntary) return std::nullopt;
  return *voluntary + *involuntary;
}

std::vector<pollfd> PtySession::programPolls() const {
  std::ifstream call("/proc/" + std::to_string(program_) + "/syscall");
  long number = -1;
  std::string fdsText, countText;
  if (!(call >> number >> fdsText >> countText)) return {};
  bool polls = number == SYS_ppoll;
#ifdef SYS_poll
  polls = polls || number == SYS_poll;
#endif
  if (!polls) return {};
  const auto address = static_cast<off_t>(std::stoull(fdsText, nullptr, 16));
  const auto count = static_cast<std::size_t>(std::stoull(countText, nullptr, 16));
  std::vector<pollfd> watched(std::min<std::size_t>(count, 16));
  const int memory = ::open(("/proc/" + std::to_string(program_) + "/mem").c_str(), O_RDONLY);
  if (memory < 0) return {};
  const std::size_t size = watched.size() * sizeof(pollfd);
  const bool read = ::pread(memory, watched.data(), size, address) == static_cast<ssize_t>(size);
  ::close(memory);
  if (!read) return {};
  return watched;
}

bool PtySession::programWaitsToWrite() const {
  const std::vector<pollfd> watched = programPolls();
  return std::any_of(watched.begin(), watched.end(), [](const pollfd& entry) {
    return entry.fd == STDOUT_FILENO && (entry.events & POLLOUT) != 0;
  });
}

bool PtySession::programWaitsForKeys() const {
  const std::vector<pollfd> watched = programPolls();
  return std::any_of(watched.begin(), watched.end(), [](const pollfd& entry) {
    return entry.fd == STDIN_FILENO && (entry.events & POLLIN) != 0;
  });
}

// Input the program has yet to read. It needs shared_, so it throws once reap has closed that.
std::size_t PtySession::unreadInput() const {
  int count = 0;
  if (::ioctl(shared_, FIONREAD, &count) != 0)
    throw std::runtime_error(std::string("FIONREAD: ") + std::strerror(errno));
  return static_cast<std::size_t>(count);
}

std::vector<std::pair<std::string, char>> PtySession::programChildren() const {
  std::vector<std::pair<std::string, char>> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    // Entries that are not processes, and processes that end during the scan, have no stat line to
    // read.
    if (!std::getline(stat, text)) continue;
    // "PID (NAME) STATE PPID ...": the name is in parentheses and may hold anything.
    const std::size_t nameStart = text.find('(');
    const std::size_t nameEnd = text.rfind(')');
    if (nameStart == std::string::npos || nameEnd == std::string::npos) continue;
    std::istringstream rest(text.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = 0;
    // Direct children only, zombies included: for program 40, the line "41 (a b) Z 40" gives the
    // pair "a b" and Z.
    if (rest >> state >> parent && parent == program_)
      children.emplace_back(text.substr(nameStart + 1, nameEnd - nameStart - 1), state);
  }
  return children;
}

// Takes at most one read of 4096 bytes. False means that nothing more can come; true also covers a
// wait that brought nothing.
bool PtySession::pump(std::chrono::milliseconds wait) {
  if (closed_) return false;
  // Leaves the output in the terminal, so that it can fill up and block the program.
  if (!reading_) {
    std::this_thread::sleep_for(wait);
    return true;
  }
  pollfd readable{master_, POLLIN, 0};
  if (::poll(&readable, 1, static_cast<int>(wait.count())) <= 0) return true;
  char bytes[4096];
  const ssize_t count = ::read(master_, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (count <= 0) return false;  // EIO: no one has the terminal open any more
  const std::string_view read(bytes, static_cast<std::size_t>(count));
  // output_ keeps the bytes as sent, before any conversion; the emulator gets UTF-8.
  output_ += read;
  const std::string decoded = characterSet_ ? characterSet_->toUtf8(read) : std::string(read);
  vterm_input_write(vterm_, decoded.data(), decoded.size());
  return true;
}

// After the program's end: what it wrote last is still waiting in the terminal.
void PtySession::drain() {
  // The limit is for a descendant that still has the terminal open, in which case the end of
  // output would not be reported.
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (pump(50ms) && std::chrono::steady_clock::now() < deadline) {
  }
}

DecodedCell PtySession::cell(int row, int column) const {
  VTermScreenCell found{};
  // Rows and columns count from 1 here and from 0 in libvterm.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &found);
  DecodedCell cell;
  // A cell never written to holds 0 and reads as a blank. Of a character with combining marks, the
  // first code point is kept.
  cell.character = found.chars[0] == 0 ? U' ' : static_cast<char32_t>(found.chars[0]);
  cell.foreground = paletteNumber(found.fg);
  cell.background = paletteNumber(found.bg);
  cell.blink = found.attrs.blink != 0;
  cell.foregroundRgb = rgbOf(found.fg);
  cell.backgroundRgb = rgbOf(found.bg);
  // The colours come as the program set them; with the whole screen reversed, a viewer sees them
  // exchanged.
  if (reverseScreen_) {
    std::swap(cell.foreground, cell.background);
    std::swap(cell.foregroundRgb, cell.backgroundRgb);
  }
  return cell;
}

std::u32string PtySession::rowText(int row) const {
  std::u32string text;
  // The text has exactly columns_ characters, trailing blanks included.
  for (int column = 1; column <= columns_; ++column) text += cell(row, column).character;
  return text;
}

CursorPosition PtySession::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1};
}

int PtySession::statusFlagsNow() const {
  // After reap this gives -1, since shared_ is closed; statusFlagsAtEnd_ holds the last value.
  return ::fcntl(shared_, F_GETFL);
}

termios PtySession::settingsNow() const {
  termios settings{};
  // Asks through the master side, which shares the terminal's settings and stays open after reap,
  // so the check works once the program has ended. After hangUp it throws.
  if (::tcgetattr(master_, &settings) != 0)
    throw std::runtime_error(std::string("tcgetattr: ") + std::strerror(errno));
  return settings;
}

std::string PtySession::dump() const {
  std::string text = "screen (cursor at " + std::to_string(cursor().row) + "," +
                     std::to_string(cursor().column) + "):\n";
  for (int row = 1; row <= rows_; ++row) {
    char number[16];
    std::snprintf(number, sizeof number, "%2d|", row);
    text += number + toUtf8(rowText(row)) + "|\n";
  }
  return text;
}

// Reads one of the hexadecimal signal masks of a process. A process that is gone, or a field not
// found, gives an empty set.
sigset_t signalsOf(pid_t pid, std::string_view field) {
  sigset_t set;
  sigemptyset(&set);
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with(field) || line.size() <= field.size() + 1) continue;
    const unsigned long long bits = std::stoull(line.substr(field.size() + 1), nullptr, 16);
    for (int number = 1; number <= 64; ++number) {
      // Bit 0 stands for signal 1: a mask of 0x4002 has bits 1 and 14 set and gives signals 2 and
      // 15.
      if (bits & (1ULL << (number - 1))) sigaddset(&set, number);
    }
  }
  return set;
}

// Returns an empty string when the compared settings agree, which settingsRestored takes as
// success; otherwise it names each difference in turn.
std::string settingsDifference(const termios& expected, const termios& found) {
  std::ostringstream out;
  const auto compare = [&out](const char* name, unsigned long a, unsigned long b) {
    if (a != b)
      out << name << ": expected 0x" << std::hex << a << ", found 0x" << b << std::dec << "; ";
  };
  compare("c_iflag", expected.c_iflag, found.c_iflag);
  compare("c_oflag", expected.c_oflag, found.c_oflag);
  compare("c_cflag", expected.c_cflag, found.c_cflag);
  compare("c_lflag", expected.c_lflag, found.c_lflag);
  compare("input speed", cfgetispeed(&expected), cfgetispeed(&found));
  compare("output speed", cfgetospeed(&expected), cfgetospeed(&found));
  for (std::size_t i = 0; i < NCCS; ++i) {
    const std::string name = "c_cc[" + std::to_string(i) + "]";
    // Control characters are named by index: values 1 and 0 at index 6 give "c_cc[6]: expected
    // 0x1, found 0x0; ".
    compare(name.c_str(), expected.c_cc[i], found.c_cc[i]);
  }
  return out.str();
}

}  // namespace parchmentwardenry::e2e
