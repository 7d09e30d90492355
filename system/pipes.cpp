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

bool makeNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool setBlocking(const int ends[2], NonBlocking nonBlocking) {
  const bool read = nonBlocking == NonBlocking::readEnd || nonBlocking == NonBlocking::bothEnds;
  const bool write = nonBlocking == NonBlocking::writeEnd || nonBlocking == NonBlocking::bothEnds;
  return (!read || makeNonBlocking(ends[0])) && (!write || makeNonBlocking(ends[1]));
}

void closeKeepingErrno(const int ends[2]) {
  const int error = errno;
  for (int i = 0; i < 2; ++i) {
    if (ends[i] >= 0) ::close(ends[i]);
  }
  errno = error;
}

}  // namespace

bool openPipe(int ends[2], NonBlocking nonBlocking) {
  int made[2];
  if (::pipe(made) != 0) return false;
  ends[0] = ownDescriptor(made[0]);
  ends[1] = ownDescriptor(made[1]);
  if (ends[0] >= 0 && ends[1] >= 0 && setBlocking(ends, nonBlocking)) return true;
  closeKeepingErrno(ends);
  return false;
}

}  // namespace parchmentwardenry
