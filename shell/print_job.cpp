#include "shell/print_job.h"

#include "shell/sheet_table.h"

namespace parchmentwardenry {

namespace {

constexpr TextColor confirmationColor = 11;
constexpr TextColor answerColor = 15;
constexpr TextColor noticeColor = 2;
constexpr int confirmationRow = 1;

}  // namespace

void PrintJob::run(SheetKind kind) {
  const SheetEntry& sheet = sheetEntry(kind);
  console_.clearScreen();
  console_.setColor(confirmationColor);
  console_.writeText(sheet.confirmation);
  console_.endLine();
  console_.moveCursor(confirmationRow, sheet.answerColumn);
  console_.setColor(answerColor);
  if (isAnswer(console_.readAnswer(), 'Y')) return;

  const SheetPrinting printing = sheet.ask(console_);
  if (sheet.notice) {
    console_.setColor(noticeColor);
    console_.writeText(*sheet.notice);
    console_.endLine();
  }
  try {
    printing(printer_);
    printer_.handOverJob(sheet.jobName);
  } catch (const PrinterFault&) {
    // The rest of the sheet is abandoned; what was printed stays printed.
    printer_.closeJob();
    recovery_.show();
    return;
  }
  printer_.closeJob();
  console_.clearScreen();
}

}  // namespace parchmentwardenry
