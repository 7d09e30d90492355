#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_device.h"
#include "printer/fault_causes.h"
#include "system/waiter.h"

namespace parchmentwardenry {

// The queue that a printer setting of the system's print spooler names: "spooler" is the
// spooler's default queue (""), "spooler:QUEUE" the queue named. Any other setting is a path,
// and gives nothing: a file called spooler is "./spooler".
std::optional<std::string> spoolerQueueOf(std::string_view setting);

// The spooler options of a setting that separates them by blanks: "cpi=12 lpi=7".
std::vector<std::string> spoolerOptionsOf(std::string_view setting);

// The printer the setting names: the spooler, handed `spoolerOptions`, or a device, FIFO or
// file at the path.
std::unique_ptr<PrinterDevice> chooseDestination(std::string_view setting,
                                                 std::string_view spoolerOptions,
                                                 std::chrono::milliseconds timeout, Waiter& waiter,
                                                 FaultCauses& causes);

}  // namespace parchmentwardenry
