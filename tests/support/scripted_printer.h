#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "console/break_key.h"
#include "console/printer_device.h"

namespace parchmentwardenry::testing {

// A printer that records every byte it takes and refuses chosen bytes, each with its own status:
// the byte that would become received[position]. A refused byte is taken when it is offered again;
// a chosen status without a fault bit is taken like any other byte.
class ScriptedPrinter : public PrinterDevice {
 public:
  void answerAt(std::size_t position, std::uint8_t status) { statuses_[position] = status; }

  PrinterReply send(std::string_view bytes) override {
    PrinterReply reply{bytes.size(), 0};
    for (auto next = statuses_.lower_bound(received.size());
         next != statuses_.end() && next->first < received.size() + bytes.size(); ++next) {
      if ((next->second & printer_status::faultBits) == 0) continue;
      reply = {next->first - received.size(), next->second};
      statuses_.erase(next);
      break;
    }
    received.append(bytes.substr(0, reply.accepted));
    if (afterSend) afterSend(bytes, reply);
    return reply;
  }
  void closeJob() override {
    ++jobsEnded;
    if (afterClose) afterClose();
  }

  std::string received;
  int jobsEnded = 0;
  // Told of each run offered, once what it took of it is in `received`; and of each job's close.
  std::function<void(std::string_view offered, const PrinterReply& reply)> afterSend;
  std::function<void()> afterClose;

 private:
  std::map<std::size_t, std::uint8_t> statuses_;
};

// A break key that is pressed when the test says so.
class ScriptedBreakKey : public BreakKey {
 public:
  bool actOnSignalsAndTellBreak() override { return std::exchange(down, false); }
  bool down = false;
};

}  // namespace parchmentwardenry::testing
