#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/break_key.h"
#include "console/printer_device.h"

namespace parchmentwardenry::bench {

class NeverPressed : public BreakKey {
 public:
  bool pressed() override { return false; }
};

// Keeps the bytes of a job, and each piece as it was sent, to write them again elsewhere.
class Recorder : public PrinterDevice {
 public:
  PrinterReply send(std::string_view bytes) override {
    received.append(bytes);
    sends.emplace_back(bytes);
    return {bytes.size(), 0};
  }
  void endJob() override {}
  std::string received;
  std::vector<std::string> sends;
};

}  // namespace parchmentwardenry::bench
