#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/character_set.h"
#include "console/whole_job_printer.h"
#include "printer/fault_causes.h"
#include "system/waiter.h"

namespace parchmentwardenry {

// The system's print spooler, which takes each job whole: once a job's last line has gone, it
// goes to the spooler's lp command as one spooler job. lp is found on PATH, started without a
// shell, takes the job on its standard input and must end within the time-out; what it writes,
// in the character set of the locale it runs in, is kept for the cause of a fault and never
// reaches the terminal.
class SpoolerDestination : public WholeJobPrinter {
 public:
  // An empty `queue` is the spooler's default destination (LPDEST, PRINTER or its own). Each of
  // `options` ("cpi=12") goes to lp after a -o of its own; `fit` stands for the text options
  // fitted to each job (printer/text_fit.h). `lpsSet` is the set lp writes its words in, the
  // terminal's.
  SpoolerDestination(std::string queue, std::chrono::milliseconds timeout, Waiter& waiter,
                     FaultCauses& causes, std::vector<std::string> options = {},
                     const CharacterSet& lpsSet = CharacterSet::utf8());

 private:
  HandOver handOver(std::string_view job, std::string_view title) override;
  void tellCause(const std::string& cause) override { causes_.add(cause); }

  std::string queue_;
  std::vector<std::string> options_;
  std::chrono::milliseconds timeout_;
  Waiter& waiter_;
  FaultCauses& causes_;
  const CharacterSet& lpsSet_;
};

}  // namespace parchmentwardenry
