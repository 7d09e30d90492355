#include "system/pipes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace parchmentwardenry {

namespace {

// `fd`, closed on exec and above the standard three; closed, with errno set, when it cannot be.
Descriptor ownDescriptor(int fd) {
  Descriptor made(fd);
  if (fd > STDERR_FILENO && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0) return made;
  const int moved = fd > STDERR_FILENO ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  made.reset();
  errno = error;
  return Descriptor(moved);
}

bool makeNonBlocking(const Descriptor& fd) {
  const int flags = ::fcntl(fd.get(), F_GETFL);
  return flags >= 0 && ::fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) == 0;
}

bool setBlocking(const Pipe& ends, NonBlocking nonBlocking) {
  const bool read = nonBlocking == NonBlocking::ReadEnd || nonBlocking == NonBlocking::BothEnds;
  const bool write = nonBlocking == NonBlocking::WriteEnd || nonBlocking == NonBlocking::BothEnds;
  return (!read || makeNonBlocking(ends.read)) && (!write || makeNonBlocking(ends.write));
}

}  // namespace

std::optional<Pipe> openPipe(NonBlocking nonBlocking) {
  int made[2];
  if (::pipe(made) != 0) return std::nullopt;
  Pipe ends{ownDescriptor(made[0]), ownDescriptor(made[1])};
  if (ends.read.valid() && ends.write.valid() && setBlocking(ends, nonBlocking)) return ends;
  // The ends close, with the errno of what failed kept.
  const int error = errno;
  ends = {};
  errno = error;
  return std::nullopt;
}

}  // namespace parchmentwardenry
