#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/printer_device.h"
#include "printer/fault_causes.h"
#include "system/descriptor.h"
#include "system/waiter.h"

namespace parchmentwardenry {

// The printer as the machine has it: a character device (a parallel or USB printer), a FIFO or
// a regular file, chosen by what the path turns out to be when it is opened. Devices and FIFOs
// are written without blocking and waited on through the Waiter; a regular file is appended to
// and created if missing. The destination is opened at the first bytes of a job and closed at
// the end of the job or at a fault, so each job sees the printer afresh. The cause of each fault
// is kept in `causes`.
class PathDestination : public PrinterDevice {
 public:
  PathDestination(std::string path, std::chrono::milliseconds timeout, Waiter& waiter,
                  FaultCauses& causes);
  PathDestination(const PathDestination&) = delete;
  PathDestination& operator=(const PathDestination&) = delete;

  // Hands the bytes to the OS, a single write where it takes them all; returns once all are
  // taken, at the first error, or when nothing was taken for the time-out.
  PrinterReply send(std::string_view bytes) override;
  void closeJob() override { close(); }

 private:
  // The fault status when the destination cannot be opened.
  std::optional<std::uint8_t> open();
  void close();
  WaitResult waitWritable(std::chrono::steady_clock::duration left, bool pause);
  PrinterReply fault(std::size_t accepted, std::uint8_t status);
  std::uint8_t faultOfError(int error);
  std::uint8_t failure(std::uint8_t status, const std::string& why);

  std::string path_;
  std::chrono::milliseconds timeout_;
  Waiter& waiter_;
  FaultCauses& causes_;
  Descriptor fd_;
  bool linePrinter_ = false;
};

}  // namespace parchmentwardenry
