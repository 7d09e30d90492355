#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace parchmentwardenry {

// The printer's status byte, in the PC parallel-printer layout. Only these three bits make a fault.
namespace printer_status {
inline constexpr std::uint8_t outOfPaper = 0x20;
inline constexpr std::uint8_t ioError = 0x08;
inline constexpr std::uint8_t timeout = 0x01;
inline constexpr std::uint8_t faultBits = outOfPaper | ioError | timeout;
}  // namespace printer_status

// How the printer answered the bytes handed to it: the first `accepted` bytes were each answered
// with a status that has no fault bit; the byte after them, when there is one, was answered with
// `status` and was not taken, and nothing after it was handed over.
struct PrinterReply {
  std::size_t accepted = 0;
  std::uint8_t status = 0;
};

// The title of a job handed over whole: the program's name, then the job's ("spell book").
inline constexpr std::string_view printTitlePrefix = "Parchmentwardenry: ";
inline std::string printTitle(std::string_view jobName) {
  return std::string(printTitlePrefix).append(jobName);
}

// What the printer services need of the machine: a printer that takes bytes in order.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual PrinterReply send(std::string_view bytes) = 0;
  // The current print job's last line has gone. A printer that takes each job whole, named
  // `jobName` ("spell book"), is handed it now; the status says how that went (no fault bit: it
  // was taken). One that takes bytes as they come has nothing more to do.
  virtual std::uint8_t handOverJob(std::string_view /*jobName*/) { return 0; }
  // The current print job has ended, whole or cut short by a fault: what it held is let go.
  virtual void closeJob() = 0;
};

}  // namespace parchmentwardenry
