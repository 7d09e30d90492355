#pragma once

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <iterator>
#include <optional>

namespace parchmentwardenry::signals {

// The signals the program handles, as bits of what arrived.
enum Arrived : unsigned {
  interrupt = 1u << 0,  // the break key
  terminate = 1u << 1,
  hangup = 1u << 2,
  quit = 1u << 3,
  stop = 1u << 4,  // the suspend key
  resume = 1u << 5,
  resize = 1u << 6,
};
inline constexpr unsigned ending = terminate | hangup | quit;

// The program's handlers, and the actions they replace.
class Handlers {
 public:
  // Installs the handlers, and ignores SIGPIPE and SIGXFSZ so that a printer that goes away or a
  // file that cannot grow comes back as an error. The interrupt, quit and hang-up signals stay
  // ignored when the program was started with them ignored. SIGCHLD gets its default action even
  // when found ignored: ignored, it would let the system reap lp before its status is read. The
  // handled signals are unblocked.
  void install();
  // Puts back the actions found when the handlers were installed, all but SIGCHLD's, which keeps
  // its default for as long as the program runs. The signal mask stays as it is: a suspend key
  // blocked again could not stop the program.
  void uninstall();

 private:
  // The handled signals, then the two the program ignores and the one it leaves at its default.
  static constexpr int actedOn[] = {SIGINT,  SIGTERM,  SIGHUP,  SIGQUIT, SIGTSTP,
                                    SIGCONT, SIGWINCH, SIGPIPE, SIGXFSZ, SIGCHLD};
  struct sigaction found_[std::size(actedOn)] = {};
  bool installed_ = false;
};

// Takes the signals among `which` that arrived since they were last taken.
unsigned take(unsigned which);
// The signal number behind one of the ending bits.
int numberOf(unsigned endingBit);

// Stops the process as the suspend key does by default, and returns once it is continued (at
// once where the system discards the stop). The handlers are to be installed again afterwards.
void suspendProcess();

// poll(2) that is woken by the handled signals without a race: it returns 0 on time-out and -1
// with errno EINTR when a signal arrived, also when one among `wakeOn` is waiting to be taken.
int pollWoken(pollfd* fds, nfds_t count, std::optional<std::chrono::milliseconds> timeout,
              unsigned wakeOn);

}  // namespace parchmentwardenry::signals
