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
  interrupt = 1u << 0,  // the break key
  terminate = 1u << 1,
  hangup = 1u << 2,
  quit = 1u << 3,
  stop = 1u << 4,  // the suspend key
  resume = 1u << 5,
  resize = 1u << 6,
};
inline constexpr unsigned ending = terminate | hangup | quit;

// Opens the pipes the handlers write to, once. False, with errno set, when they cannot be opened.
bool openWakePipes();

// The program's handlers, and the actions they replace.
class Handlers {
 public:
  // Installs the handlers, and ignores SIGPIPE and SIGXFSZ so that a printer that goes away or a
  // file that cannot grow comes back as an error. The interrupt, quit and hang-up signals stay
  // ignored when the program was started with them ignored. SIGCHLD is handled as childEnds()
  // says. The handled signals are unblocked. The wake pipes are to be open.
  void install();
  // Puts back the actions found when the handlers were installed, all but SIGCHLD's, which stays
  // handled for as long as the program runs. The signal mask stays as it is: a suspend key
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

// poll(2) that is woken by the handled signals without a race: a handler writes a byte to a pipe
// this polls along with `fds`. It returns how many of `fds` are ready, 0 on time-out and -1 with
// errno EINTR when a signal arrived, also when one among `wakeOn` is waiting to be taken.
int pollWoken(std::span<pollfd> fds, std::optional<std::chrono::milliseconds> timeout,
              unsigned wakeOn);

// Handles SIGCHLD from now on, even where it was found ignored (the system would then reap a child
// before its status is read), and unblocks it. Returns the read end of the pipe its handler writes
// a byte to, readable once a child has ended; -1, with errno set, when the pipe cannot be opened.
// The waits of pollWoken() never read it: its reader takes the bytes with drainChildEnds().
int childEnds();
void drainChildEnds();

}  // namespace parchmentwardenry::signals
