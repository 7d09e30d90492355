#pragma once

#include <stdexcept>
#include <string>

namespace parchmentwardenry {

// A fault the printer reported; it ends the current print job.
class PrinterFault : public std::runtime_error {
 public:
  enum class Kind { Timeout = 24, OutOfPaper = 27, IoError = 57 };
  // The screens show the fault by its number alone.
  explicit PrinterFault(Kind kind)
      : std::runtime_error("printer fault " + std::to_string(static_cast<int>(kind))),
        kind_(kind) {}
  Kind kind() const { return kind_; }
  int number() const { return static_cast<int>(kind_); }

 private:
  Kind kind_;
};

}  // namespace parchmentwardenry
