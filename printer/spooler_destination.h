#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/character_set.h"
#include "console/printer_device.h"
#include "printer/fault_causes.h"
#include "system/waiter.h"

namespace parchmentwardenry {

// The system's print spooler. The lines of a job are kept as they come; once its last line has
// gone, the whole job goes to the spooler's lp command as one spooler job, so that a job cut
// short never reaches the queue. lp is found on PATH, started without a shell, takes the job on
// its standard input and must end within the time-out; what it writes, in the character set of
// the locale it runs in, is kept for the cause of a fault and never reaches the terminal.
class SpoolerDestination : public PrinterDevice {
 public:
  // The largest job kept.
  static constexpr std::size_t largestJob = 1 << 20;

  // An empty `queue` is the spooler's default destination (LPDEST, PRINTER or its own). Each of
  // `options` ("cpi=12") goes to lp after a -o of its own; `fit` stands for the text options
  // fitted to each job (printer/text_fit.h). `lpsSet` is the set lp writes its words in, the
  // terminal's.
  SpoolerDestination(std::string queue, std::chrono::milliseconds timeout, Waiter& waiter,
                     FaultCauses& causes, std::vector<std::string> options = {},
                     const CharacterSet& lpsSet = CharacterSet::utf8());

  PrinterReply send(std::string_view bytes) override;
  std::uint8_t handOverJob(std::string_view jobName) override;
  void closeJob() override { job_.clear(); }

 private:
  struct Outcome {
    std::uint8_t status = 0;
    std::string cause;
  };
  Outcome handOver(std::string_view jobName) const;

  std::string queue_;
  std::vector<std::string> options_;
  std::chrono::milliseconds timeout_;
  Waiter& waiter_;
  FaultCauses& causes_;
  const CharacterSet& lpsSet_;
  std::string job_;
};

}  // namespace parchmentwardenry
