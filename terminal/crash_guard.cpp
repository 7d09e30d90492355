#include "terminal/crash_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "system/signals.h"

namespace parchmentwardenry::crash_guard {

namespace {

constexpr std::size_t bytesKept = 64;
// Enough for the handler and the calls it makes, on a stack that has overflowed.
constexpr std::size_t ownStackSize = 64 * 1024;

// The crash guard's global state. Everything the handler uses, prepared beforehand: it may call
// nothing that allocates or locks.
struct Prepared {
  int input = -1;
  termios settings{};
  int output = -1;
  int statusFlags = 0;
  char bytes[bytesKept] = {};
  std::size_t byteCount = 0;
};
Prepared prepared;
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free);
alignas(16) char ownStack[ownStackSize];

void giveTerminalBack() {
  // Written while the file may still be non-blocking: a terminal that reads nothing loses these
  // bytes rather than hold off the program's death.
  std::size_t done = 0;
  while (done < prepared.byteCount) {
    const ssize_t written =
        ::write(prepared.output, prepared.bytes + done, prepared.byteCount - done);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  ::fcntl(prepared.output, F_SETFL, prepared.statusFlags);
  ::tcsetattr(prepared.input, TCSANOW, &prepared.settings);
}

void onFatalSignal(int number) {
  if (armed.exchange(false)) giveTerminalBack();
  // Blocked while the handler runs, the signal is taken with its default action on return.
  signals::restoreDefaultAction(number);
  raise(number);
}

// The signals of the table that the crash guard takes, the real-time signals among them.
template <typename Action>
void forEachFatalSignal(Action action) {
  signals::forEachDisposition([&](const signals::Disposition& signal) {
    if (signal.taken == signals::Taken::CrashGuarded) action(signal);
  });
}

}  // namespace

void install(const GiveBack& giveBack) {
  prepared.input = giveBack.input;
  prepared.settings = giveBack.settings;
  prepared.output = giveBack.output;
  prepared.statusFlags = giveBack.statusFlags;
  prepared.byteCount = std::min(giveBack.bytes.size(), bytesKept);
  std::copy_n(giveBack.bytes.data(), prepared.byteCount, prepared.bytes);

  stack_t stack{};
  stack.ss_sp = ownStack;
  stack.ss_size = sizeof ownStack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  // One fatal signal at a time gives the terminal back.
  forEachFatalSignal(
      [&](const signals::Disposition& signal) { sigaddset(&action.sa_mask, signal.number); });
  action.sa_flags = SA_ONSTACK;
  forEachFatalSignal([&](const signals::Disposition& signal) {
    struct sigaction found {};
    if (sigaction(signal.number, nullptr, &found) != 0) return;
    if (signals::staysIgnored(signal, found.sa_handler == SIG_IGN)) return;
    sigaction(signal.number, &action, nullptr);
  });
}

void arm() {
  armed = true;
}

void disarm() {
  armed = false;
}

}  // namespace parchmentwardenry::crash_guard
