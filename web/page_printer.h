#pragma once

#include <string>

#include "console/printer_device.h"

namespace parchmentwardenry {

// The browser's print dialog as the printer: a sheet's lines are kept until its last one, then
// the whole sheet is handed to the dialog, so that a page closed meanwhile prints nothing.
class PagePrinter : public PrinterDevice {
 public:
  PrinterReply send(std::string_view bytes) override;
  // A print the browser refuses or ignores is a printer error, its cause shown below the screen.
  std::uint8_t handOverJob(std::string_view jobName) override;
  void closeJob() override { job_.clear(); }

 private:
  std::string job_;
};

}  // namespace parchmentwardenry
