#include "program/destination_choice.h"

#include <algorithm>

#include "printer/path_destination.h"
#include "printer/spooler_destination.h"

namespace parchmentwardenry {

namespace {
constexpr std::string_view spoolerSetting = "spooler";
}  // namespace

std::optional<std::string> spoolerQueueOf(std::string_view setting) {
  if (!setting.starts_with(spoolerSetting)) return std::nullopt;
  setting.remove_prefix(spoolerSetting.size());
  if (setting.empty()) return std::string();
  if (!setting.starts_with(':')) return std::nullopt;
  return std::string(setting.substr(1));
}

std::vector<std::string> spoolerOptionsOf(std::string_view setting) {
  std::vector<std::string> options;
  while (!setting.empty()) {
    const std::size_t end = std::min(setting.find(' '), setting.size());
    if (end > 0) options.emplace_back(setting.substr(0, end));
    setting.remove_prefix(std::min(end + 1, setting.size()));
  }
  return options;
}

std::unique_ptr<PrinterDevice> chooseDestination(std::string_view setting,
                                                 std::string_view spoolerOptions,
                                                 std::chrono::milliseconds timeout, Waiter& waiter,
                                                 FaultCauses& causes) {
  if (auto queue = spoolerQueueOf(setting)) {
    return std::make_unique<SpoolerDestination>(std::move(*queue), timeout, waiter, causes,
                                                spoolerOptionsOf(spoolerOptions));
  }
  return std::make_unique<PathDestination>(std::string(setting), timeout, waiter, causes);
}

}  // namespace parchmentwardenry
