#include "tests/e2e/command_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace parchmentwardenry::e2e {

CommandRun runCommand(const std::vector<std::string>& command,
                      const std::vector<std::pair<std::string, std::string>>& environment,
                      bool withErrors) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    if (withErrors) ::dup2(pipeEnds[1], STDERR_FILENO);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execv(argv.front(), argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  CommandRun run;
  char bytes[4096];
  for (ssize_t count; (count = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0;)
    run.output.append(bytes, static_cast<std::size_t>(count));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace parchmentwardenry::e2e
