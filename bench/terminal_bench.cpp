// Runs the program in an 80x25 pseudo-terminal and reports, for one menu pass, the bytes it sent
// for the first menu and for the redraw after an unknown answer, and its write calls per wait.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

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

long writeCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long value = 0;
  while (io >> key >> value) {
    if (key == "syscw:") return value;
  }
  return -1;
}

}  // namespace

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
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir("/tmp") != 0) _exit(126);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string firstMenu = readUntilQuiet(master, 300ms);
  const long writesAtMenu = writeCalls(pid);
  // Typed as a person types: the answer is echoed before Enter comes.
  if (write(master, "z", 1) != 1) return 1;
  const std::string echo = readUntilQuiet(master, 300ms);
  const long writesAtEcho = writeCalls(pid);
  if (write(master, "\r", 1) != 1) return 1;
  const std::string redraw = readUntilQuiet(master, 300ms);
  const long writesAfterRedraw = writeCalls(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);

  std::printf("first menu:                 %5zu bytes (goal: at most 1000)\n", firstMenu.size());
  std::printf("redraw after an unknown answer: %zu bytes (goal: at most 64)\n", redraw.size());
  std::printf("write calls for the first menu (one wait): %ld\n", writesAtMenu);
  std::printf("echo of the typed answer:       %zu bytes in %ld write calls\n", echo.size(),
              writesAtEcho - writesAtMenu);
  std::printf("write calls for the redraw (one wait):     %ld (goal: 1 per wait)\n",
              writesAfterRedraw - writesAtEcho);
  return 0;
}
