#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/character_set.h"
#include "console/printer_device.h"
#include "printer/fault_causes.h"
#include "system/waiter.h"

namespace parchmentwardenry {

// Where sheets go, as the build reads its printer setting (cmake/printer_setting.cmake): "spooler"
// is the system's print spooler's default queue, "spooler:QUEUE" the queue named, and any other
// setting a path (a file called spooler is "./spooler").
struct PrinterSetting {
  bool spooler;
  std::string_view queue;  // the spooler's queue, "" for its default queue
  std::string_view path;   // the path, when not the spooler
};

// The printer the setting names: the spooler, handed `spoolerOptions`, or a device, FIFO or
// file at the path. `set` is the terminal's, which the spooler's lp writes its words in.
std::unique_ptr<PrinterDevice> chooseDestination(const PrinterSetting& setting,
                                                 const std::vector<std::string>& spoolerOptions,
                                                 std::chrono::milliseconds timeout, Waiter& waiter,
                                                 FaultCauses& causes, const CharacterSet& set);

}  // namespace parchmentwardenry
