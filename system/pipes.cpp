#include "system/pipes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace parchmentwardenry {

namespace {

// `fd`, closed on exec and above the standard three; -1, with `fd` closed, when it cannot be.
int ownDescriptor(int fd) {
  if (fd > STDERR_FILENO && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0) return fd;
  const int moved = fd > STDERR_FILENO ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  ::close(fd);
  errno = error;
  return moved;
}

}  // namespace

bool openPipe(int ends[2]) {
  int made[2];
  if (::pipe(made) != 0) return false;
  ends[0] = ownDescriptor(made[0]);
  ends[1] = ownDescriptor(made[1]);
  if (ends[0] >= 0 && ends[1] >= 0) return true;
  const int error = errno;
  for (int i = 0; i < 2; ++i) {
    if (ends[i] >= 0) ::close(ends[i]);
  }
  errno = error;
  return false;
}

bool makeNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace parchmentwardenry
