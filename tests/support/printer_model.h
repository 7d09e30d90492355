#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/printer_device.h"

namespace parchmentwardenry::testing {

// The printer's line rules, written apart from the printer port so that the two do not share a
// mistake: the bytes of each text are laid out with whole-string operations, and the column is
// found afterwards by reading the bytes back. A text that would pass column 80 starts with a line
// end unless it is longer than a line itself; the text is cut where the column reaches 80 (or
// passes it, after a fault on a line end), with a line end after each cut; every text ends with a
// line end. A line end is a carriage return, then a line feed, and only the line feed brings the
// column back to 0. The texts may hold no carriage return or line feed of their own (no sheet line
// does), since the column is read from them.
class PrinterModel {
 public:
  static constexpr int width = 80;

  explicit PrinterModel(int column) : startColumn_(column) {}

  void printLine(std::string_view text) {
    if (text.find_first_of(lineEnd) != std::string_view::npos) {
      throw std::invalid_argument("a text with a carriage return or a line feed of its own");
    }
    const std::size_t length = text.size();
    if (static_cast<std::size_t>(column()) + length > width && length <= width) bytes_ += lineEnd;
    // From column 80 (a fault on the line end kept the column there) the first byte ends the line.
    for (std::size_t room = column() < width ? static_cast<std::size_t>(width - column()) : 1;
         text.size() >= room; room = width) {
      bytes_ += text.substr(0, room);
      bytes_ += lineEnd;
      text.remove_prefix(room);
    }
    bytes_ += text;
    bytes_ += lineEnd;
  }

  // Every byte handed to the printer so far, in order, when it refuses none.
  const std::string& bytes() const { return bytes_; }
  // The column when the printer has taken the first `accepted` bytes and refused the next one:
  // the text bytes after the last line feed taken, counted on from the start column when no line
  // feed was taken yet.
  int columnAfter(std::size_t accepted) const {
    const std::string_view taken = std::string_view(bytes_).substr(0, accepted);
    const std::size_t lastLineFeed = taken.rfind('\n');
    const std::string_view line =
        lastLineFeed == std::string_view::npos ? taken : taken.substr(lastLineFeed + 1);
    const auto carriageReturns = std::count(line.begin(), line.end(), '\r');
    const int text = static_cast<int>(line.size() - static_cast<std::size_t>(carriageReturns));
    return lastLineFeed == std::string_view::npos ? startColumn_ + text : text;
  }
  int column() const { return columnAfter(bytes_.size()); }

 private:
  static constexpr std::string_view lineEnd = "\r\n";

  int startColumn_;
  std::string bytes_;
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
  void closeJob() override { ++jobsEnded; }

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
