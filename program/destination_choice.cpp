#include "program/destination_choice.h"

#include <algorithm>

#include "printer/path_destination.h"
#include "printer/spooler_destination.h"

namespace parchmentwardenry {

std::vector<std::string> spoolerOptionsOf(std::string_view setting) {
  std::vector<std::string> options;
  while (!setting.empty()) {
    const std::size_t end = std::min(setting.find(' '), setting.size());
    if (end > 0) options.emplace_back(setting.substr(0, end));
    setting.remove_prefix(std::min(end + 1, setting.size()));
  }
  return options;
}

std::unique_ptr<PrinterDevice> chooseDestination(const PrinterSetting& setting,
                                                 std::string_view spoolerOptions,
                                                 std::chrono::milliseconds timeout, Waiter& waiter,
                                                 FaultCauses& causes) {
  if (setting.spooler) {
    return std::make_unique<SpoolerDestination>(std::string(setting.queue), timeout, waiter, causes,
                                                spoolerOptionsOf(spoolerOptions));
  }
  return std::make_unique<PathDestination>(std::string(setting.path), timeout, waiter, causes);
}

}  // namespace parchmentwardenry
