#pragma once

#include <sys/stat.h>

namespace parchmentwardenry::line_printer {

// What only Linux's printer drivers tell: whether a parallel or USB printer is out of paper.
// Elsewhere a printer is a character device like any other, none of these is a line printer,
// and a printer out of paper is known by its write's error alone.

// Whether the device is one of the printers whose driver knows the line-printer requests (other
// drivers may use their numbers for something else).
bool isLinePrinter(const struct stat& status);
// Makes the driver give up on a printer that is off line or out of paper, which it would
// otherwise retry for ever.
void stopRetrying(int fd);
// Whether the driver says the printer is out of paper.
bool saysOutOfPaper(int fd);

}  // namespace parchmentwardenry::line_printer
