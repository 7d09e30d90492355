#include "web/page_printer.h"

#include "web/page.h"
#include "web/sheet_text.h"

namespace parchmentwardenry {

PrinterReply PagePrinter::send(std::string_view bytes) {
  job_.append(bytes);
  return {bytes.size(), 0};
}

std::uint8_t PagePrinter::handOverJob(std::string_view jobName) {
  const page::PrintOutcome outcome = page::print(printTitle(jobName), sheetText(job_));
  if (outcome.printed) return 0;
  page::showCause(outcome.cause);
  return printer_status::ioError;
}

}  // namespace parchmentwardenry
