#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/printer_device.h"

namespace parchmentwardenry {

// A printer that takes each job whole: the job's bytes are kept as they come, and handed over,
// titled after the job, once its last line has gone, so that a job cut short never reaches the
// printer. Only the hand-over is each printer's own.
class WholeJobPrinter : public PrinterDevice {
 public:
  // The largest job kept; the byte past it is refused as an input/output error.
  static constexpr std::size_t largestJob = 1 << 20;

  PrinterReply send(std::string_view bytes) final;
  std::uint8_t handOverJob(std::string_view jobName) final;
  void closeJob() final { job_.clear(); }

 protected:
  // How a hand-over went: the status (no fault bit: the job was taken) and, when it failed, why.
  struct HandOver {
    std::uint8_t status = 0;
    std::string cause;
  };
  // Hands `job`, whole, to the printer as a job titled `title`.
  virtual HandOver handOver(std::string_view job, std::string_view title) = 0;
  // Tells why the printer refused a job.
  virtual void tellCause(const std::string& cause) = 0;

 private:
  std::string job_;
};

}  // namespace parchmentwardenry
