#include "platform/signals.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace parchmentwardenry::signals {

namespace {

// The program's one piece of global mutable state: set by the handler, taken by the program.
std::atomic<unsigned> arrived{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

struct Handled {
  int number;
  Arrived bit;
};
constexpr Handled handled[] = {
    {SIGINT, interrupt}, {SIGTERM, terminate}, {SIGHUP, hangup},   {SIGQUIT, quit},
    {SIGTSTP, stop},     {SIGCONT, resume},    {SIGWINCH, resize},
};

void note(int number) {
  for (const Handled& h : handled) {
    if (h.number == number) arrived.fetch_or(h.bit);
  }
}

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const Handled& h : handled) sigaddset(&set, h.number);
  return set;
}

void setAction(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}

bool keepsIgnored(int number) {
  return number == SIGINT || number == SIGQUIT || number == SIGHUP;
}

}  // namespace

void Handlers::install() {
  for (std::size_t i = 0; i < std::size(actedOn); ++i) {
    const int number = actedOn[i];
    // Made again after the program is continued: the actions found first stay the ones to restore.
    if (!installed_) sigaction(number, nullptr, &found_[i]);
    const bool ignored = found_[i].sa_handler == SIG_IGN;
    if (number == SIGCHLD) {
      setAction(number, SIG_DFL);
    } else if (number == SIGPIPE || number == SIGXFSZ || (ignored && keepsIgnored(number))) {
      setAction(number, SIG_IGN);
    } else {
      setAction(number, note);
    }
  }
  // A parent may have left them blocked; the waits take them only as they arrive.
  const sigset_t set = handledSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  installed_ = true;
}

void Handlers::uninstall() {
  for (std::size_t i = 0; i < std::size(actedOn); ++i) {
    // lp may end while the program is suspended: ignored meanwhile, its status would be lost.
    if (actedOn[i] != SIGCHLD) sigaction(actedOn[i], &found_[i], nullptr);
  }
  installed_ = false;
}

unsigned take(unsigned which) {
  return arrived.fetch_and(~which) & which;
}

int numberOf(unsigned endingBit) {
  for (const Handled& h : handled) {
    if (h.bit == endingBit) return h.number;
  }
  return 0;
}

void suspendProcess() {
  setAction(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
}

int pollWoken(pollfd* fds, nfds_t count, std::optional<std::chrono::milliseconds> timeout,
              unsigned wakeOn) {
  const sigset_t set = handledSet();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &set, &previous);
  int result = -1;
  int error = EINTR;
  if ((arrived.load() & wakeOn) == 0) {
    timespec wait{};
    if (timeout) {
      const auto ms = std::max<long long>(timeout->count(), 0);
      wait.tv_sec = static_cast<time_t>(ms / 1000);
      wait.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000;
    }
    result = ppoll(fds, count, timeout ? &wait : nullptr, &previous);
    error = errno;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return result;
}

}  // namespace parchmentwardenry::signals
