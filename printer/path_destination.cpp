#include "printer/path_destination.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "printer/in_seconds.h"
#include "printer/line_printer.h"

namespace parchmentwardenry {

namespace {

using Clock = std::chrono::steady_clock;

// The parallel-port driver cannot be polled, so poll always calls it writable: when a write
// still takes nothing after that, wait this long before trying again instead of spinning.
constexpr std::chrono::milliseconds retryPause{20};

constexpr int openFlags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
constexpr mode_t newFileMode = 0644;

// A path that names nothing under /dev/ is a printer that isn't there, never a file to create.
bool isUnderDev(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error) resolved = fs::absolute(path, error).lexically_normal();
  const std::string directory = resolved.parent_path().string();
  return directory == "/dev" || directory.starts_with("/dev/");
}

bool isPrintable(const struct stat& status) {
  return S_ISREG(status.st_mode) || S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode);
}

}  // namespace

PathDestination::PathDestination(std::string path, std::chrono::milliseconds timeout,
                                 Waiter& waiter, FaultCauses& causes)
    : path_(std::move(path)), timeout_(timeout), waiter_(waiter), causes_(causes) {}

PrinterReply PathDestination::send(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (!fd_.valid()) {
    if (const auto refused = open()) return fault(0, *refused);
  }
  std::size_t accepted = 0;
  auto lastProgress = waiter_.now();
  bool pause = false;
  while (accepted < bytes.size()) {
    // Told before the write, so that the time-out counts only after a try begun past it.
    const bool timeIsUp = waiter_.now() - lastProgress >= timeout_;
    const ssize_t written = ::write(fd_.get(), bytes.data() + accepted, bytes.size() - accepted);
    if (written > 0) {
      accepted += static_cast<std::size_t>(written);
      lastProgress = waiter_.now();
      pause = false;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      return fault(accepted, faultOfError(errno));
    }
    if (timeIsUp) {
      return fault(accepted,
                   failure(printer_status::timeout, "took nothing for " + inSeconds(timeout_)));
    }
    pause = waitWritable(timeout_ - (waiter_.now() - lastProgress), pause) == WaitResult::Ready;
  }
  return {accepted, 0};
}

std::optional<std::uint8_t> PathDestination::open() {
  const int flags = isUnderDev(path_) ? openFlags : openFlags | O_CREAT;
  int fd = -1;
  do {
    fd = ::open(path_.c_str(), flags, newFileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return faultOfError(errno);
  fd_ = Descriptor(fd);

  struct stat status {};
  if (::fstat(fd_.get(), &status) != 0) return faultOfError(errno);
  if (!isPrintable(status)) {
    return failure(printer_status::ioError, "not a printer device, a FIFO or a regular file");
  }
  linePrinter_ = line_printer::isLinePrinter(status);
  if (linePrinter_) line_printer::stopRetrying(fd_.get());
  return std::nullopt;
}

void PathDestination::close() {
  fd_.reset();
  linePrinter_ = false;
}

// Waits for the destination to take bytes again. Ready means that the next wait, if the
// destination still takes nothing, must be a pause: it was reported ready and may not be waited on.
WaitResult PathDestination::waitWritable(Clock::duration left, bool pause) {
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(left);
  if (!pause) return waiter_.waitReady(fd_.get(), POLLOUT, wait);
  // Asks for no event, so only an error or a hang-up ends the pause early.
  waiter_.waitReady(fd_.get(), 0, std::min(wait, retryPause));
  return WaitResult::Ready;
}

PrinterReply PathDestination::fault(std::size_t accepted, std::uint8_t status) {
  close();
  return {accepted, status};
}

std::uint8_t PathDestination::faultOfError(int error) {
  if (error == ENOSPC) return failure(printer_status::outOfPaper, std::strerror(error));
  if (linePrinter_ && line_printer::saysOutOfPaper(fd_.get()))
    return failure(printer_status::outOfPaper, "out of paper");
  return failure(printer_status::ioError, std::strerror(error));
}

// Keeps why the destination failed, after its path.
std::uint8_t PathDestination::failure(std::uint8_t status, const std::string& why) {
  causes_.add(path_ + ": " + why);
  return status;
}

}  // namespace parchmentwardenry
