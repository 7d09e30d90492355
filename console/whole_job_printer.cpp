#include "console/whole_job_printer.h"

namespace parchmentwardenry {

PrinterReply WholeJobPrinter::send(std::string_view bytes) {
  const std::size_t room = largestJob - job_.size();
  job_.append(bytes.substr(0, room));
  if (bytes.size() <= room) return {bytes.size(), 0};
  tellCause("a print job larger than " + std::to_string(largestJob) + " bytes");
  return {room, printer_status::ioError};
}

std::uint8_t WholeJobPrinter::handOverJob(std::string_view jobName) {
  if (job_.empty()) return 0;
  const HandOver outcome = handOver(job_, printTitle(jobName));
  job_.clear();
  if (outcome.status) tellCause(outcome.cause);
  return outcome.status;
}

}  // namespace parchmentwardenry
