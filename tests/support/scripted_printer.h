#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "console/break_key.h"
#include "console/printer_device.h"

namespace parchmentwardenry::testing {

// A printer that records every byte it takes and answers chosen statuses at chosen byte
// positions (counted from 0 over the whole run); every other byte is answered with 0x90
// (not busy, selected), which is accepted.
class ScriptedPrinter : public PrinterDevice {
 public:
  void answerAt(std::size_t position, std::uint8_t status) { statuses_[position] = status; }

  PrinterReply send(std::string_view bytes) override {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::uint8_t status = statusAt(offered_);
      if (status & printer_status::faultBits) {
        statuses_.erase(offered_);
        return {i, status};
      }
      ++offered_;
      received += bytes[i];
    }
    return {bytes.size(), 0};
  }
  void closeJob() override { ++jobsEnded; }

  std::string received;
  int jobsEnded = 0;

 private:
  std::uint8_t statusAt(std::size_t position) const {
    const auto found = statuses_.find(position);
    return found == statuses_.end() ? 0x90 : found->second;
  }

  std::size_t offered_ = 0;
  std::map<std::size_t, std::uint8_t> statuses_;
};

// A break key that is pressed when the test says so.
class ScriptedBreakKey : public BreakKey {
 public:
  bool actOnSignalsAndTellBreak() override { return std::exchange(down, false); }
  bool down = false;
};

}  // namespace parchmentwardenry::testing
