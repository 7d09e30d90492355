#pragma once

#include <string>
#include <string_view>

#include "console/whole_job_printer.h"

namespace parchmentwardenry {

// The browser's print dialog as the printer, handed each sheet whole, so that a page closed
// meanwhile prints nothing. A print the browser refuses or ignores is a printer error, its cause
// shown below the screen.
class PagePrinter : public WholeJobPrinter {
 private:
  HandOver handOver(std::string_view job, std::string_view title) override;
  void tellCause(const std::string& cause) override;
};

}  // namespace parchmentwardenry
