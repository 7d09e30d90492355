// Runs the program in an 80x25 pseudo-terminal and reports, for one menu pass, the bytes it sent
// for the first menu and for the redraw after an unknown answer, and its write calls per wait; and
// the first menu's bytes on a terminal without background colour erase and in direct colour.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/write_calls.h"

namespace {

using parchmentwardenry::testing::writeCalls;

using namespace std::chrono_literals;

// Reads what the program writes until it has been quiet for `quiet`.
std::string readUntilQuiet(int master, std::chrono::milliseconds quiet) {
  std::string out;
  for (;;) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(quiet.count())) <= 0) return out;
    char buffer[4096];
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace

// One kind of terminal: its TERM, and COLORTERM when it shows direct colour.
struct Kind {
  const char* type;
  const char* colorTerm;
};

// The program started in a pseudo-terminal of the kind given, in /tmp.
pid_t startIn(const char* program, const Kind& kind, int& master) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir("/tmp") != 0) _exit(126);
    setenv("TERM", kind.type, 1);
    if (kind.colorTerm) {
      setenv("COLORTERM", kind.colorTerm, 1);
    } else {
      unsetenv("COLORTERM");
    }
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

struct FirstMenu {
  std::size_t bytes;
  long writes;
};

FirstMenu firstMenuOn(const char* program, const Kind& kind) {
  int master = -1;
  const pid_t pid = startIn(program, kind, master);
  const std::size_t bytes = readUntilQuiet(master, 300ms).size();
  const long writes = writeCalls(pid);
  stop(pid);
  close(master);
  return {bytes, writes};
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
    return 2;
  }
  char program[PATH_MAX];
  if (!realpath(argv[1], program)) {
    std::perror(argv[1]);
    return 2;
  }
  // xterm's entry has bce; GNU screen's has not.
  const Kind backgroundColorErase{"xterm-256color", nullptr};
  const Kind noBackgroundColorErase{"screen", nullptr};
  const Kind directColor{"xterm-256color", "truecolor"};
  int master = -1;
  const pid_t pid = startIn(program, backgroundColorErase, master);
  const std::string firstMenu = readUntilQuiet(master, 300ms);
  const long writesAtMenu = writeCalls(pid);
  // Typed as a person types: the answer is echoed before Enter comes.
  if (write(master, "z", 1) != 1) return 1;
  const std::string echo = readUntilQuiet(master, 300ms);
  const long writesAtEcho = writeCalls(pid);
  if (write(master, "\r", 1) != 1) return 1;
  const std::string redraw = readUntilQuiet(master, 300ms);
  const long writesAfterRedraw = writeCalls(pid);
  stop(pid);
  close(master);

  std::printf("first menu, bce (xterm-256color): %5zu bytes (goal: at most 1000)\n",
              firstMenu.size());
  const FirstMenu withoutErase = firstMenuOn(program, noBackgroundColorErase);
  std::printf(
      "first menu, no bce (screen):      %5zu bytes in %ld write (goal: at most 3200, one "
      "write)\n",
      withoutErase.bytes, withoutErase.writes);
  const FirstMenu direct = firstMenuOn(program, directColor);
  std::printf(
      "first menu, direct colour:        %5zu bytes in %ld write (goal: at most 1600, one "
      "write)\n",
      direct.bytes, direct.writes);
  std::printf("redraw after an unknown answer: %zu bytes (goal: at most 64)\n", redraw.size());
  std::printf("write calls for the first menu (one wait): %ld\n", writesAtMenu);
  std::printf("echo of the typed answer:       %zu bytes in %ld write calls\n", echo.size(),
              writesAtEcho - writesAtMenu);
  std::printf("write calls for the redraw (one wait):     %ld (goal: 1 per wait)\n",
              writesAfterRedraw - writesAtEcho);
  return 0;
}
