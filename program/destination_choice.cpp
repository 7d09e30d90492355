#include "program/destination_choice.h"

#include "printer/path_destination.h"
#include "printer/spooler_destination.h"

namespace parchmentwardenry {

std::unique_ptr<PrinterDevice> chooseDestination(const PrinterSetting& setting,
                                                 const std::vector<std::string>& spoolerOptions,
                                                 std::chrono::milliseconds timeout, Waiter& waiter,
                                                 FaultCauses& causes, const CharacterSet& set) {
  if (setting.spooler) {
    return std::make_unique<SpoolerDestination>(std::string(setting.queue), timeout, waiter, causes,
                                                spoolerOptions, set);
  }
  return std::make_unique<PathDestination>(std::string(setting.path), timeout, waiter, causes);
}

}  // namespace parchmentwardenry
