/*
 * Recognises printers by device major number and talks to their driver through ioctl on Linux;
 * elsewhere the same functions answer false or do nothing.
 */
#include "printer/line_printer.h"

#ifdef __linux__

#include <linux/lp.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>

namespace parchmentwardenry::line_printer {

bool isLinePrinter(const struct stat& status) {
  if (!S_ISCHR(status.st_mode)) return false;
  const unsigned deviceMajor = major(status.st_rdev);
  return deviceMajor == LP_MAJOR || deviceMajor == USB_CHAR_MAJOR;
}

// The result is ignored: a driver that refuses the request leaves printing to go on.
void stopRetrying(int fd) {
  ::ioctl(fd, LPABORT, 1UL);
}

// A failed request also gives false, so the caller falls back on the write's own error.
bool saysOutOfPaper(int fd) {
  int lineStatus = 0;
  return ::ioctl(fd, LPGETSTATUS, &lineStatus) == 0 && (lineStatus & LP_POUTPA);
}

}  // namespace parchmentwardenry::line_printer

#else

namespace parchmentwardenry::line_printer {

bool isLinePrinter(const struct stat&) {
  return false;
}

void stopRetrying(int) {}

bool saysOutOfPaper(int) {
  return false;
}

}  // namespace parchmentwardenry::line_printer

#endif
