#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "shell/sheet_kind.h"
#include "tests/support/scripted_printer.h"

namespace parchmentwardenry::fuzzing {

// A scripted printer that splits what it takes into print jobs and checks each job against the
// sheet that the screen named when the job began: a job cut short by a fault sent a beginning of
// that sheet's stream, a finished one the whole stream, each from the column the last job left.
class JobPrinter : public testing::ScriptedPrinter {
 public:
  explicit JobPrinter(const Console& console) : console_(console) {}

  PrinterReply send(std::string_view bytes) override;
  void closeJob() override;
  // Checks the job the end of the program left open, if any.
  void finish() const;

 private:
  void startJob();
  void check(bool whole) const;

  const Console& console_;
  bool inJob_ = false;
  bool faulted_ = false;
  std::optional<SheetKind> kind_;
  int startColumn_ = 0;
  int column_ = 0;  // text bytes taken since the last line end
  std::string job_;
};

}  // namespace parchmentwardenry::fuzzing
