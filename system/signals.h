#pragma once

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <iterator>
#include <optional>
#include <span>

namespace parchmentwardenry::signals {

// The signals the program handles, as bits of what arrived.
enum Arrived : unsigned {
  Interrupt = 1u << 0,  // the break key
  Terminate = 1u << 1,
  Hangup = 1u << 2,
  Quit = 1u << 3,
  Stop = 1u << 4,  // the suspend key
  Resume = 1u << 5,
  Resize = 1u << 6,
};
inline constexpr unsigned ending = Terminate | Hangup | Quit;

// What a signal does to a program that leaves it at its default action.
enum class DefaultAction { Ends, Stops, Nothing };

// How the program takes a signal over.
enum class Taken {
  Noted,          // its handler notes the bit, and the program acts on it where it waits
  Ignored,        // what the signal stood for comes back as an error
  LeftAtDefault,  // left to its default action
  ChildEnds,      // its handler wakes the spooler's wait
  CrashGuarded,   // the crash guard gives the terminal back, then the program dies of the signal
};

struct Disposition {
  int number;
  DefaultAction defaultAction;
  Taken taken;
  unsigned bit = 0;  // noted: its bit among what arrived
};

// Every signal the program takes over; the real-time signals besides, which the crash guard takes
// and whose range is known only at run time.
inline constexpr Disposition dispositions[] = {
    {SIGINT, DefaultAction::Ends, Taken::Noted, Interrupt},
    {SIGTERM, DefaultAction::Ends, Taken::Noted, Terminate},
    {SIGHUP, DefaultAction::Ends, Taken::Noted, Hangup},
    {SIGQUIT, DefaultAction::Ends, Taken::Noted, Quit},
    {SIGTSTP, DefaultAction::Stops, Taken::Noted, Stop},
    {SIGCONT, DefaultAction::Nothing, Taken::Noted, Resume},
    {SIGWINCH, DefaultAction::Nothing, Taken::Noted, Resize},
    // In the background, the program stops as it reads the terminal or first sets it up.
    {SIGTTIN, DefaultAction::Stops, Taken::LeftAtDefault},
    {SIGTTOU, DefaultAction::Stops, Taken::LeftAtDefault},
    // A printer or a reader that goes away, a file that cannot grow: the write fails instead.
    // main also blocks SIGPIPE for the whole run, so that it never ends the program whatever
    // action it is found with.
    {SIGPIPE, DefaultAction::Ends, Taken::Ignored},
    {SIGXFSZ, DefaultAction::Ends, Taken::Ignored},
    // Ignored, it would let the system reap lp before its status is read.
    {SIGCHLD, DefaultAction::Nothing, Taken::ChildEnds},
    // The faults, and every other signal that ends the program by default.
    {SIGSEGV, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGBUS, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGFPE, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGILL, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGABRT, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGTRAP, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGSYS, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGXCPU, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGUSR1, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGUSR2, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGALRM, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGVTALRM, DefaultAction::Ends, Taken::CrashGuarded},
    {SIGPROF, DefaultAction::Ends, Taken::CrashGuarded},
// Not every system has these, nor ends the program by them.
#ifdef SIGPOLL
    {SIGPOLL, DefaultAction::Ends, Taken::CrashGuarded},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, DefaultAction::Ends, Taken::CrashGuarded},
#endif
#ifdef SIGPWR
    {SIGPWR, DefaultAction::Ends, Taken::CrashGuarded},
#endif
};

// The one rule for the action a signal is found with at start: a signal that ends or stops the
// program by default, found ignored, stays ignored, since whoever started the program (nohup, a
// wrapper without job control) meant it not to end or stop by that signal. SIGCONT, SIGWINCH and
// SIGCHLD are taken over all the same: ignoring them spares the program nothing.
constexpr bool staysIgnored(const Disposition& signal, bool foundIgnored) {
  return foundIgnored && signal.defaultAction != DefaultAction::Nothing;
}

// Calls `action` with each disposition of the table, then with those of the real-time signals.
template <class Action>
void forEachDisposition(Action action) {
  for (const Disposition& signal : dispositions) action(signal);
#ifdef SIGRTMIN
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
    action(Disposition{number, DefaultAction::Ends, Taken::CrashGuarded});
#endif
}

// Gives signal `number` its default action again. Safe in a signal handler and in a forked child.
void restoreDefaultAction(int number);

// Opens the pipes the handlers write to, once. False, with errno set, when they cannot be opened.
bool openWakePipes();

// The program's handlers, and the actions they replace.
class Handlers {
 public:
  // Takes over the table's signals but the crash guard's, and unblocks the noted ones. The wake
  // pipes are to be open.
  void install();
  // Puts back the actions found, all but SIGCHLD's, which stays handled while the program runs.
  // The mask stays as it is: a suspend key blocked again could not stop the program.
  void uninstall();

 private:
  struct sigaction found_[std::size(dispositions)] = {};
  bool installed_ = false;
};

// Takes the signals among `which` that arrived since they were last taken.
unsigned take(unsigned which);
// The signal number behind one of the ending bits.
int numberOf(unsigned endingBit);

// Stops the process as the suspend key does by default, and returns once it is continued (at
// once where the system discards the stop). The handlers are to be installed again afterwards.
void suspendProcess();

// poll(2) that is woken by the handled signals without a race: a handler writes a byte to a pipe
// this polls along with `fds`. It returns how many of `fds` are ready, 0 on time-out and -1 with
// errno EINTR when a signal arrived, also when one among `wakeOn` is waiting to be taken.
int pollWoken(std::span<pollfd> fds, std::optional<std::chrono::milliseconds> timeout,
              unsigned wakeOn);

// Handles SIGCHLD from now on, even where it was found ignored (the system would then reap a child
// before its status is read), and unblocks it. Returns the read end of the pipe its handler writes
// a byte to, readable once a child has ended; -1, with errno set, when the pipe cannot be opened.
// The waits of pollWoken() never read it: its reader takes the bytes with drainChildEnds().
int watchChildEnds();
void drainChildEnds();

}  // namespace parchmentwardenry::signals
