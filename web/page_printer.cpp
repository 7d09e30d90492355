#include "web/page_printer.h"

#include <utility>

#include "web/page.h"
#include "web/sheet_text.h"

namespace parchmentwardenry {

WholeJobPrinter::HandOver PagePrinter::handOver(std::string_view job, std::string_view title) {
  page::PrintOutcome outcome = page::print(title, sheetText(job));
  if (outcome.printed) return {};
  return {printer_status::ioError, std::move(outcome.cause)};
}

void PagePrinter::tellCause(const std::string& cause) {
  page::showCause(cause);
}

}  // namespace parchmentwardenry
