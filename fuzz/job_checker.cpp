/*
 * Hooks into a scripted printer and judges print jobs by the bytes it accepted. The first send
 * after a close opens a job and reads its sheet's kind off the screen; later sends add to it, and
 * the close compares the sum with the streams of that kind. The column is carried from one job to
 * the next, because it changes where lines break.
 */
#include "fuzz/job_checker.h"

#include "fuzz/failure.h"
#include "fuzz/sheet_streams.h"
#include "tests/support/escaped.h"
#include "tests/support/printer_model.h"
#include "tests/support/sheet_jobs.h"

namespace parchmentwardenry::fuzzing {

namespace {

// The abort question stays on row 1 while the sheet prints; its first columns name the sheet.
constexpr int namingColumns = 60;

std::optional<SheetKind> namedOn(const Screen& screen) {
  const std::string row = testing::rowText(screen, 1, 1, namingColumns);
  for (const testing::SheetJob& job : testing::sheetJobs()) {
    if (job.confirmation.substr(0, namingColumns) == row) return job.kind;
  }
  return std::nullopt;
}

}  // namespace

JobChecker::JobChecker(testing::ScriptedPrinter& printer, const testing::MemoryTerminal& terminal)
    : terminal_(terminal) {
  // The callbacks hold this object's address, so it must stay in place while the printer can still
  // call them.
  printer.afterSend = [this](std::string_view offered, const PrinterReply& reply) {
    taken(offered, reply);
  };
  printer.afterClose = [this] { closed(); };
}

void JobChecker::startJob() {
  inJob_ = true;
  faulted_ = false;
  job_.clear();
  startColumn_ = column_;
  kind_ = namedOn(terminal_.lastShown());
  if (!kind_) fail("printing began with no sheet's abort question on row 1");
}

void JobChecker::taken(std::string_view bytes, const PrinterReply& reply) {
  if (!inJob_) startJob();
  if (faulted_) fail("bytes were sent after a fault, in the same job");
  if (reply.accepted > bytes.size()) fail("the printer took more bytes than it was given");
  const std::string_view accepted = bytes.substr(0, reply.accepted);
  job_ += accepted;
  column_ = testing::columnAfter(column_, accepted);
  // A short count is what marks a fault, whatever the status says; the job may then only be
  // closed, and is checked as a beginning.
  faulted_ = reply.accepted < bytes.size();
}

void JobChecker::closed() {
  if (!inJob_) fail("a job ended that sent nothing");
  check(!faulted_);
  inJob_ = false;
}

void JobChecker::finish() const {
  if (inJob_) check(false);
}

// A whole job must be one of the sheet's streams; one cut short must begin one.
void JobChecker::check(bool whole) const {
  for (const SheetForm& form : sheetForms()) {
    if (form.kind != *kind_) continue;
    const std::string stream =
        startColumn_ == 0 ? form.stream : streamFrom(startColumn_, form.lines);
    // An empty job passes as a beginning, which covers a printer that refused the very first byte.
    if (whole ? job_ == stream : stream.starts_with(job_)) return;
  }
  fail(std::string(whole ? "a finished" : "an unfinished") + " job from column " +
       std::to_string(startColumn_) +
       " printed what no form of its sheet prints: " + testing::escaped(job_.substr(0, 400)));
}

}  // namespace parchmentwardenry::fuzzing
