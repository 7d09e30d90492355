/*
 * Starts a command with its output joined to a pipe, gathers what it writes, and then collects its
 * exit status.
 */
#include "tests/e2e/command_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/child_process.h"

namespace parchmentwardenry::e2e {

CommandRun runCommand(const std::vector<std::string>& command,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      bool withErrors) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  const pid_t child =
      testing::launch(command, {-1, pipeEnds[1], withErrors ? pipeEnds[1] : -1}, environment);
  ::close(pipeEnds[1]);
  CommandRun run;
  char bytes[4096];
  // Reading ends once the last write end is closed, hence the parent's close above. Waiting for
  // the exit first could block forever on a full pipe.
  for (ssize_t count; (count = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0;)
    run.output.append(bytes, static_cast<std::size_t>(count));
  ::close(pipeEnds[0]);
  run.status = testing::waitForExit(child);
  return run;
}

}  // namespace parchmentwardenry::e2e
