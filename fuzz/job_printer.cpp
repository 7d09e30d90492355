/*
 * Acts as the printer itself: each send goes to the scripted base, and only the bytes accepted
 * there join the job and move the column. A job runs from its first send to closeJob, which
 * demands a whole stream unless the last send fell short. A job still open at the end gets the
 * looser test, and only when finish is called.
 */
#include "fuzz/job_printer.h"

#include "fuzz/failure.h"
#include "fuzz/sheet_streams.h"
#include "tests/support/sheet_jobs.h"

namespace parchmentwardenry::fuzzing {

namespace {

constexpr char lineFeed = '\n';
constexpr char carriageReturn = '\r';
// The abort question stays on row 1 while the sheet prints; its first columns name the sheet.
constexpr int namingColumns = 60;

std::optional<SheetKind> namedOn(const Screen& screen) {
  std::string row;
  for (int column = 1; column <= namingColumns; ++column) {
    row += static_cast<char>(screen.at(1, column).character);
  }
  for (const testing::SheetJob& job : testing::sheetJobs()) {
    // The row is exactly 60 characters long, so a confirmation shorter than that never matches.
    if (job.confirmation.substr(0, namingColumns) == row) return job.kind;
  }
  return std::nullopt;
}

std::string printable(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    text += c == carriageReturn ? std::string("\\r")
            : c == lineFeed     ? std::string("\\n")
                                : std::string(1, c);
  }
  return text;
}

}  // namespace

void JobPrinter::startJob() {
  inJob_ = true;
  faulted_ = false;
  job_.clear();
  startColumn_ = column_;
  kind_ = namedOn(console_.screen());
  if (!kind_) fail("printing began with no sheet's abort question on row 1");
}

PrinterReply JobPrinter::send(std::string_view bytes) {
  if (!inJob_) startJob();
  if (faulted_) fail("bytes were sent after a fault, in the same job");
  const PrinterReply reply = ScriptedPrinter::send(bytes);
  if (reply.accepted > bytes.size()) fail("the printer took more bytes than it was given");
  for (char byte : bytes.substr(0, reply.accepted)) {
    job_ += byte;
    // A carriage return leaves the column alone, as in PrinterPort: if "ABC" and the return are
    // taken but the line feed is refused, the next job starts from column 3.
    if (byte == lineFeed) {
      column_ = 0;
    } else if (byte != carriageReturn) {
      ++column_;
    }
  }
  faulted_ = reply.accepted < bytes.size();
  return reply;
}

void JobPrinter::closeJob() {
  ScriptedPrinter::closeJob();
  if (!inJob_) fail("a job ended that sent nothing");
  check(!faulted_);
  inJob_ = false;
}

void JobPrinter::finish() const {
  if (inJob_) check(false);
}

// A whole job must be one of the sheet's streams; one cut short must begin one.
void JobPrinter::check(bool whole) const {
  for (const SheetForm& form : sheetForms()) {
    if (form.kind != *kind_) continue;
    // What is sent depends on the starting column: at 70, PrinterPort puts a line end before a
    // 20-character line, because 90 passes its width of 80.
    const std::string stream =
        startColumn_ == 0 ? form.stream : streamFrom(startColumn_, form.lines);
    if (whole ? job_ == stream : stream.starts_with(job_)) return;
  }
  fail(std::string(whole ? "a finished" : "an unfinished") + " job from column " +
       std::to_string(startColumn_) +
       " printed what no form of its sheet prints: " + printable(job_.substr(0, 400)));
}

}  // namespace parchmentwardenry::fuzzing
