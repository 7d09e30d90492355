#include "console/printer_port.h"

#include <string>
#include <vector>

namespace parchmentwardenry {

namespace {

constexpr char carriageReturn = 13;
constexpr char lineFeed = 10;

// The bytes of one printLine call, with the column the printer stands at after each of them.
class LineBytes {
 public:
  LineBytes(int column, std::size_t textLength) : column_(column) {
    // The text, its line end, and room for the line ends the width may add.
    const std::size_t most = textLength + 2 * (textLength / PrinterPort::width + 2);
    bytes_.reserve(most);
    columns_.reserve(most);
  }

  void text(char byte) {
    add(byte, column_ + 1);
    // At 80, or past it when a fault on a line end kept the column at 80.
    if (column_ >= PrinterPort::width) lineEnd();
  }
  void lineEnd() {
    add(carriageReturn, column_);
    add(lineFeed, 0);
  }

  const std::string& bytes() const { return bytes_; }
  int columnAfter(std::size_t count, int before) const {
    return count == 0 ? before : columns_[count - 1];
  }

 private:
  void add(char byte, int column) {
    bytes_.push_back(byte);
    columns_.push_back(column);
    column_ = column;
  }

  int column_;
  std::string bytes_;
  std::vector<int> columns_;
};

PrinterFault::Kind faultOf(std::uint8_t status) {
  if (status & printer_status::outOfPaper) return PrinterFault::Kind::OutOfPaper;
  if (status & printer_status::ioError) return PrinterFault::Kind::IoError;
  if (status & printer_status::timeout) return PrinterFault::Kind::Timeout;
  // A printer that stops taking bytes without saying why has failed all the same.
  return PrinterFault::Kind::IoError;
}

}  // namespace

void PrinterPort::printLine(std::string_view text) {
  // The break key ends the program before anything more reaches the printer.
  endOnBreak(breakKey_);
  LineBytes line(column_, text.size());
  if (column_ + static_cast<int>(text.size()) > width && text.size() <= width) line.lineEnd();
  for (char byte : text) line.text(byte);
  line.lineEnd();

  const PrinterReply reply = device_.send(line.bytes());
  column_ = line.columnAfter(reply.accepted, column_);
  if (reply.accepted < line.bytes().size()) throw PrinterFault(faultOf(reply.status));
}

void PrinterPort::handOverJob(std::string_view jobName) {
  endOnBreak(breakKey_);
  const std::uint8_t status = device_.handOverJob(jobName);
  if (status & printer_status::faultBits) throw PrinterFault(faultOf(status));
}

}  // namespace parchmentwardenry
