#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace parchmentwardenry::testing {

// The printer's column once it has taken `taken` from `startColumn`: the text bytes after the last
// line feed, counted on from the start column when there is no line feed.
inline int columnAfter(int startColumn, std::string_view taken) {
  const std::size_t lastLineFeed = taken.rfind('\n');
  const std::string_view line =
      lastLineFeed == std::string_view::npos ? taken : taken.substr(lastLineFeed + 1);
  const auto carriageReturns = std::count(line.begin(), line.end(), '\r');
  const int text = static_cast<int>(line.size() - static_cast<std::size_t>(carriageReturns));
  return lastLineFeed == std::string_view::npos ? startColumn + text : text;
}

// The printer's line rules, written apart from the printer port so that the two share no
// mistake. A text that would pass column 80 starts on a new line unless it is longer than a line;
// it is cut wherever the column reaches 80, and every text ends with a line end (carriage return,
// line feed; only the line feed brings the column back to 0). The column is read back from the
// bytes, so a text may hold no line end of its own.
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
  // The column when the printer has taken the first `accepted` bytes and refused the next one.
  int columnAfter(std::size_t accepted) const {
    return testing::columnAfter(startColumn_, std::string_view(bytes_).substr(0, accepted));
  }
  int column() const { return columnAfter(bytes_.size()); }

 private:
  static constexpr std::string_view lineEnd = "\r\n";

  int startColumn_;
  std::string bytes_;
};

}  // namespace parchmentwardenry::testing
