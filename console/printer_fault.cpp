/*
 * Picks a fixed phrase for each kind of printer fault and hands it to the exception base, keeping
 * the kind beside it.
 */
#include "console/printer_fault.h"

#include <string>

namespace parchmentwardenry {

namespace {
const char* describe(PrinterFault::Kind kind) {
  switch (kind) {
    case PrinterFault::Kind::Timeout:
      return "printer time-out";
    case PrinterFault::Kind::OutOfPaper:
      return "printer out of paper";
    case PrinterFault::Kind::IoError:
      return "printer input/output error";
  }
  // Reached only by a value that is none of the enumerators, which a cast can make.
  return "printer fault";
}
}  // namespace

PrinterFault::PrinterFault(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

}  // namespace parchmentwardenry
