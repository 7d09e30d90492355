#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_device.h"

namespace parchmentwardenry::testing {

// The printer's line rules written out byte by byte, to hold the printer port to them: a text
// that would pass column 80 starts on a new line (unless it is longer than a line itself), a line
// end follows at once when the column reaches 80, and every text ends with a line end. A line end
// is a carriage return, then a line feed; the column is 0 only once the line feed is taken. A
// refused byte is not counted.
class PrinterModel {
 public:
  static constexpr int width = 80;

  explicit PrinterModel(int column) : startColumn_(column), column_(column) {}

  void printLine(std::string_view text) {
    const int length = static_cast<int>(text.size());
    if (column_ + length > width && length <= width) lineEnd();
    for (char byte : text) {
      offer(byte, column_ + 1);
      if (column_ == width) lineEnd();
    }
    lineEnd();
  }

  // Every byte handed to the printer so far, in order, when it refuses none.
  const std::string& bytes() const { return bytes_; }
  // The column when the printer has taken the first `accepted` bytes and refused the next one.
  int columnAfter(std::size_t accepted) const {
    return accepted == 0 ? startColumn_ : columns_[accepted - 1];
  }
  int column() const { return column_; }

 private:
  void lineEnd() {
    offer('\r', column_);
    offer('\n', 0);
  }
  void offer(char byte, int columnOnceTaken) {
    bytes_.push_back(byte);
    columns_.push_back(columnOnceTaken);
    column_ = columnOnceTaken;
  }

  int startColumn_;
  int column_;
  std::string bytes_;
  std::vector<int> columns_;
};

// A printer that takes whole runs of bytes and refuses one chosen byte: the byte that would become
// received[position], answered with the given status. Every other byte is taken.
class OneFaultPrinter : public PrinterDevice {
 public:
  void refuseAt(std::size_t position, std::uint8_t status) { refusal_ = {position, status}; }
  // Sets `flag` once the printer has taken more than `position` bytes.
  void raiseWhenPast(std::size_t position, bool& flag) { raise_ = {position, &flag}; }

  PrinterReply send(std::string_view bytes) override {
    std::size_t taken = bytes.size();
    if (refusal_ && refusal_->position >= received.size()) {
      taken = std::min(taken, refusal_->position - received.size());
    }
    received.append(bytes.substr(0, taken));
    if (raise_ && received.size() > raise_->position) {
      *raise_->flag = true;
      raise_.reset();
    }
    if (taken == bytes.size()) return {taken, 0};
    const std::uint8_t status = refusal_->status;
    refusal_.reset();
    return {taken, status};
  }
  void endJob() override { ++jobsEnded; }

  std::string received;
  int jobsEnded = 0;

 private:
  struct Refusal {
    std::size_t position;
    std::uint8_t status;
  };
  struct Raise {
    std::size_t position;
    bool* flag;
  };
  std::optional<Refusal> refusal_;
  std::optional<Raise> raise_;
};

}  // namespace parchmentwardenry::testing
