// A printer fault at every byte of every sheet, of each kind, run through the program: the frame
// catches it, the recovery screen shows, "y" leads back, and the sheet chosen again is printed
// from its first line. Every byte that reaches the printer, and the column the printer is left
// at, is held to a model of the printer rules written out on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/printer_port.h"
#include "console/program_end.h"
#include "shell/display_check.h"
#include "shell/main_menu.h"
#include "shell/print_job.h"
#include "shell/printer_recovery_screen.h"
#include "shell/sheet_kind.h"
#include "tests/support/case_name.h"
#include "tests/support/clean_print.h"
#include "tests/support/golden.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/printer_model.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_printer.h"
#include "tests/support/sheet_jobs.h"

namespace parchmentwardenry {
namespace {

using testing::linesOf;
using testing::MemoryTerminal;
using testing::PrinterModel;
using testing::rowText;
using testing::screenDifference;
using testing::ScriptedPrinter;
using testing::SheetJob;

// Each fault kind with statuses that carry other bits as well: the first of out of paper,
// input/output error and time-out that is set decides.
struct FaultKind {
  const char* name;
  std::array<std::uint8_t, 4> statuses;
};

constexpr FaultKind faultKinds[] = {
    {"Timeout", {0x01, 0x91, 0xC1, 0x03}},
    {"OutOfPaper", {0x20, 0x28, 0x29, 0xB0}},
    {"IoError", {0x08, 0x09, 0x88, 0x4C}},
};

std::uint8_t statusOf(std::size_t kind, std::size_t byte) {
  const auto& statuses = faultKinds[kind % std::size(faultKinds)].statuses;
  return statuses[byte % statuses.size()];
}

constexpr std::string_view menuPrompt = "Enter Letter of your choice ? ";
constexpr int menuPromptRow = 11;

// A refused byte, counted from the first byte of its job.
struct Fault {
  std::size_t byte;
  std::uint8_t status;
};

std::string describe(const std::vector<Fault>& faults) {
  std::string text;
  for (const Fault& fault : faults) {
    if (!text.empty()) text += ", then ";
    text += "status " + std::to_string(fault.status) + " at byte " + std::to_string(fault.byte);
  }
  return text;
}

// The recovery screen on its own, in text mode, as its answer is read.
Screen referenceRecoveryScreen() {
  MemoryTerminal terminal;
  Console console(terminal);
  console.setTextMode();
  DisplayCheck displayCheck(console, testing::testContact);
  PrinterRecoveryScreen recovery(console, testing::testContact, displayCheck);
  terminal.typeLine("y");
  recovery.show();
  return terminal.screensAtRead.front();
}

// "" when the screens look the same and have the cursor in the same place.
std::string differenceOf(const Screen& shown, const Screen& wanted) {
  if (shown.cursor != wanted.cursor || shown.mode != wanted.mode) {
    return "cursor at " + std::to_string(shown.cursor.row) + "," +
           std::to_string(shown.cursor.column) + " or another display mode";
  }
  return screenDifference(shown, wanted);
}

bool sameToTheByte(const Screen& a, const Screen& b) {
  return std::memcmp(a.cells.data(), b.cells.data(), sizeof(a.cells)) == 0 &&
         a.cursor == b.cursor && a.mode == b.mode;
}

// What the program had done by the time the answer of a recovery screen was read.
struct AtRecovery {
  std::size_t received;
  int column;
  int jobsEnded;
  std::string screenDifference;  // from the reference recovery screen
};

// How a case reaches the sheet: choosing it in the menu each time, or running its print job.
enum class Driver { Menu, Job };

// How far the last job of a case runs: to the end of the sheet, or through its first line. For
// the first line alone the break key is pressed as the job's first byte reaches the printer, so
// that the port ends the program before it sends the second line.
enum class LastJob { Whole, FirstLine };

// A fault placed in the printer's whole stream of a case.
struct PlacedFault {
  std::size_t position;
  std::uint8_t status;
};

// What one case did: a job for each fault, each recovered from with "y", and one job more.
struct Outcome {
  std::string received;
  std::vector<AtRecovery> atRecovery;
  int column = 0;  // after the last job
  int jobsEnded = 0;
  std::optional<EndReason> endReason;  // when the program ended
  bool backAtMenu = false;  // the last job went back to the menu and nothing more was asked
};

// The program's screen, keyboard and recovery screens, kept from case to case as they are from
// job to job in one run; each case gets a fresh printer.
class Rig {
 public:
  explicit Rig(const SheetJob& sheet)
      : sheet_(sheet),
        sheetBytes_(testing::goldenBytes(sheet.golden).size()),
        reference_(referenceRecoveryScreen()) {}

  Outcome play(const std::vector<PlacedFault>& faults, Driver driver, LastJob last) {
    ScriptedPrinter printer;
    PrinterPort port(printer, terminal_);
    printer.received.reserve(2 * sheetBytes_ * (faults.size() + 1));
    Outcome outcome;
    if (driver == Driver::Menu) {
      playThroughMenu(faults, last, printer, port, outcome);
    } else {
      playJobs(faults, last, printer, port, outcome);
    }
    outcome.received = std::move(printer.received);
    outcome.column = port.column();
    outcome.jobsEnded = printer.jobsEnded;
    return outcome;
  }

  const Screen& reference() const { return reference_; }

 private:
  static void refuse(ScriptedPrinter& printer, const PlacedFault& fault) {
    printer.answerAt(fault.position, fault.status);
  }
  // The break key goes down as the job's first bytes are taken.
  void breakAfterFirstLine(ScriptedPrinter& printer) {
    printer.afterSend = [this, before = printer.received.size(), &printer](std::string_view,
                                                                           const PrinterReply&) {
      if (printer.received.size() > before) terminal_.breakDown = true;
    };
  }

  // The keys of a job once its sheet is chosen: "n" to go on, then the sheet's answers.
  std::size_t answerKeys() const { return 2 * (1 + sheet_.answers.size()); }
  void typeAnswers() {
    terminal_.typeLine("n");
    for (std::string_view answer : sheet_.answers) terminal_.typeLine(answer);
  }
  void clearKeys() {
    terminal_.keys.clear();
    terminal_.screensAtRead.clear();
    terminal_.keysRead = 0;
    terminal_.breakDown = false;
  }
  AtRecovery noted(const ScriptedPrinter& printer, const PrinterPort& port, const Screen& shown) {
    return {printer.received.size(), port.column(), printer.jobsEnded, checkedScreen(shown)};
  }
  // The difference from the reference; a screen the same to the byte as the last one found
  // without a difference needs no comparison cell by cell.
  std::string checkedScreen(const Screen& shown) {
    if (lastWithoutDifference_ && sameToTheByte(shown, *lastWithoutDifference_)) return "";
    std::string difference = differenceOf(shown, reference_);
    if (difference.empty()) lastWithoutDifference_ = shown;
    return difference;
  }

  void playThroughMenu(const std::vector<PlacedFault>& faults, LastJob last,
                       ScriptedPrinter& printer, PrinterPort& port, Outcome& outcome) {
    clearKeys();
    for (std::size_t n = 0; n <= faults.size(); ++n) {
      terminal_.typeLine(std::string(1, sheet_.letter));
      typeAnswers();
      if (n < faults.size()) terminal_.typeLine("y");
    }
    // Job n's keys: the letter, the answers, and "y" on its recovery screen.
    const auto recoveryKey = [&](std::size_t n) {
      return n * (answerKeys() + 4) + 2 + answerKeys();
    };
    // Each job's fault is placed once the job before it is over, since the byte after a refused
    // one takes its position.
    const auto prepareJob = [&](std::size_t n) {
      if (n < faults.size()) {
        refuse(printer, faults[n]);
      } else if (last == LastJob::FirstLine) {
        breakAfterFirstLine(printer);
      }
    };
    prepareJob(0);
    terminal_.onKey = [&](const Key&) {
      const std::size_t n = outcome.atRecovery.size();
      if (n >= faults.size() ||
          static_cast<std::size_t>(terminal_.keysRead) != recoveryKey(n) + 1) {
        return;
      }
      outcome.atRecovery.push_back(noted(printer, port, terminal_.screensAtRead.back()));
      prepareJob(n + 1);
    };
    MainMenu menu(console_, port, testing::testContact);
    try {
      menu.run();
    } catch (const ProgramEnd& end) {
      outcome.endReason = end.reason;
      outcome.backAtMenu = end.reason == MemoryTerminal::noMoreKeys &&
                           rowText(terminal_.screensAtRead.back(), menuPromptRow, 1,
                                   static_cast<int>(menuPrompt.size())) == menuPrompt;
    }
    terminal_.onKey = nullptr;
  }

  void playJobs(const std::vector<PlacedFault>& faults, LastJob last, ScriptedPrinter& printer,
                PrinterPort& port, Outcome& outcome) {
    PrintJob job(console_, port, recovery_);
    for (std::size_t n = 0; n <= faults.size(); ++n) {
      clearKeys();
      typeAnswers();
      const bool faulted = n < faults.size();
      if (faulted) {
        terminal_.typeLine("y");
        refuse(printer, faults[n]);
      } else if (last == LastJob::FirstLine) {
        breakAfterFirstLine(printer);
      }
      try {
        job.run(sheet_.kind);
      } catch (const ProgramEnd& end) {
        outcome.endReason = end.reason;
        return;
      }
      if (!terminal_.keys.empty()) return;  // the recovery screen did not ask
      if (faulted) {
        outcome.atRecovery.push_back(
            noted(printer, port, terminal_.screensAtRead.at(answerKeys())));
      }
    }
    // The job cleared the screen for the menu and asked nothing more.
    outcome.backAtMenu = terminal_.keysRead == static_cast<int>(answerKeys()) &&
                         rowText(terminal_.lastShown(), 1) == std::string(80, ' ');
  }

  const SheetJob& sheet_;
  std::size_t sheetBytes_;
  Screen reference_;
  MemoryTerminal terminal_;
  Console console_{terminal_};
  DisplayCheck displayCheck_{console_, testing::testContact};
  PrinterRecoveryScreen recovery_{console_, testing::testContact, displayCheck_};
  std::optional<Screen> lastWithoutDifference_;
};

// Failed checks, the first few described in full, so that one fault does not bury the report.
class Findings {
 public:
  template <class Describe>
  void expect(bool holds, Describe describeFailure) {
    if (holds) return;
    if (++count_ <= shownAtMost) shown_ += describeFailure() + "\n";
  }
  int count() const { return count_; }
  const std::string& shown() const { return shown_; }

 private:
  static constexpr int shownAtMost = 12;
  int count_ = 0;
  std::string shown_;
};

// One sheet: its correct stream from a clean print, its lines, and what the printer rules make of
// them from each column the printer can be left at.
class SheetMatrix {
 public:
  explicit SheetMatrix(const SheetJob& sheet) : rig_(sheet) {
    clean_ = rig_.play({}, Driver::Menu, LastJob::Whole).received;
    lines_ = linesOf(clean_);
  }

  const std::string& clean() const { return clean_; }
  const std::vector<std::string>& lines() const { return lines_; }
  Rig& rig() { return rig_; }

  // The sheet sent by the model from `column` on.
  const PrinterModel& modelFrom(int column) {
    std::optional<PrinterModel>& model = wholeFrom_.at(static_cast<std::size_t>(column));
    if (!model) {
      model.emplace(column);
      for (const std::string& line : lines_) model->printLine(line);
    }
    return *model;
  }
  // Its first line alone.
  const PrinterModel& firstLineFrom(int column) {
    std::optional<PrinterModel>& model = firstLineFrom_.at(static_cast<std::size_t>(column));
    if (!model) {
      model.emplace(column);
      model->printLine(lines_.front());
    }
    return *model;
  }

  // A job for each fault, each refusing its byte and recovered from with "y", then the sheet
  // once more; every job is held to the model.
  void runCase(const std::vector<Fault>& faults, Driver driver, LastJob last, Findings& findings) {
    std::vector<PlacedFault> placed;
    std::vector<AtRecovery> expected;
    std::string stream;
    int column = 0;
    for (const Fault& fault : faults) {
      const PrinterModel& model = modelFrom(column);
      placed.push_back({stream.size() + fault.byte, fault.status});
      stream.append(model.bytes(), 0, fault.byte);
      column = model.columnAfter(fault.byte);
      expected.push_back({stream.size(), column, static_cast<int>(expected.size()) + 1, ""});
    }
    const PrinterModel& again = last == LastJob::Whole ? modelFrom(column) : firstLineFrom(column);
    stream += again.bytes();

    const Outcome outcome = rig_.play(placed, driver, last);
    const std::string& received = outcome.received;
    const auto what = [&](const std::string& check) { return describe(faults) + ": " + check; };

    findings.expect(outcome.atRecovery.size() == faults.size(), [&] {
      return what("recovery screens shown: " + std::to_string(outcome.atRecovery.size()));
    });
    for (std::size_t n = 0; n < std::min(faults.size(), outcome.atRecovery.size()); ++n) {
      const AtRecovery& found = outcome.atRecovery[n];
      const AtRecovery& wanted = expected[n];
      findings.expect(found.received == wanted.received &&
                          received.compare(0, wanted.received, stream, 0, wanted.received) == 0,
                      [&] {
                        return what("printed before recovery screen " + std::to_string(n) + ": " +
                                    std::to_string(found.received) + " bytes, wanted " +
                                    std::to_string(wanted.received));
                      });
      findings.expect(
          n > 0 || received.compare(0, wanted.received, clean_, 0, wanted.received) == 0,
          [&] { return what("not a prefix of the sheet"); });
      findings.expect(found.column == wanted.column, [&] {
        return what("column " + std::to_string(found.column) + ", the rules give " +
                    std::to_string(wanted.column));
      });
      findings.expect(found.jobsEnded == wanted.jobsEnded,
                      [&] { return what("the faulted job was not ended"); });
      findings.expect(found.screenDifference.empty(),
                      [&] { return what("recovery screen differs: " + found.screenDifference); });
    }
    findings.expect(received == stream, [&] {
      return what(std::string(last == LastJob::Whole ? "the sheet" : "the sheet's first line") +
                  " chosen again from column " + std::to_string(column) + " printed other bytes");
    });
    findings.expect(outcome.column == again.column(), [&] {
      return what("column " + std::to_string(outcome.column) + " after the sheet chosen again");
    });
    if (last == LastJob::Whole) {
      findings.expect(outcome.jobsEnded == static_cast<int>(faults.size()) + 1,
                      [&] { return what("jobs ended: " + std::to_string(outcome.jobsEnded)); });
      findings.expect(outcome.backAtMenu, [&] { return what("not back at the menu"); });
    } else {
      findings.expect(outcome.endReason == EndReason::BreakKey,
                      [&] { return what("the break key did not end the sheet chosen again"); });
    }
  }

 private:
  Rig rig_;
  std::string clean_;
  std::vector<std::string> lines_;
  std::array<std::optional<PrinterModel>, PrinterPort::width + 1> wholeFrom_;
  std::array<std::optional<PrinterModel>, PrinterPort::width + 1> firstLineFrom_;
};

class FaultMatrixTest : public ::testing::TestWithParam<SheetJob> {
 protected:
  void SetUp() override {
    matrix_.emplace(GetParam());
    ASSERT_EQ(matrix_->clean(), testing::goldenBytes(GetParam().golden));
    ASSERT_EQ(matrix_->modelFrom(0).bytes(), matrix_->clean());
  }

  SheetMatrix& matrix() { return *matrix_; }

 private:
  std::optional<SheetMatrix> matrix_;
};

class FaultMatrixKindTest : public ::testing::TestWithParam<std::tuple<SheetJob, std::size_t>> {
 protected:
  void SetUp() override {
    matrix_.emplace(sheet());
    ASSERT_EQ(matrix_->modelFrom(0).bytes(), matrix_->clean());
    ASSERT_EQ(matrix_->clean(), testing::goldenBytes(sheet().golden));
  }

  const SheetJob& sheet() const { return std::get<0>(GetParam()); }
  std::size_t kind() const { return std::get<1>(GetParam()); }
  SheetMatrix& matrix() { return *matrix_; }

 private:
  std::optional<SheetMatrix> matrix_;
};

// The fault at every byte. The sheet chosen again after it is printed whole the first time the
// printer is left at a column, and through its first line at every other time: what it sends
// depends on nothing but that column.
TEST_P(FaultMatrixKindTest, EveryByteFaultedIsRecoveredFromAndTheSheetPrintsAgain) {
  std::set<int> printedWhole;  // from these columns
  Findings findings;
  for (std::size_t byte = 0; byte < matrix().clean().size(); ++byte) {
    const int kept = matrix().modelFrom(0).columnAfter(byte);
    const bool whole = printedWhole.insert(kept).second;
    matrix().runCase({{byte, statusOf(kind(), byte)}}, Driver::Job,
                     whole ? LastJob::Whole : LastJob::FirstLine, findings);
  }
  EXPECT_EQ(findings.count(), 0) << findings.shown();
}

INSTANTIATE_TEST_SUITE_P(
    FaultMatrix, FaultMatrixKindTest,
    ::testing::Combine(::testing::ValuesIn(testing::jobsAndAllSections()),
                       ::testing::Range(std::size_t{0}, std::size(faultKinds))),
    [](const ::testing::TestParamInfo<std::tuple<SheetJob, std::size_t>>& tested) {
      return std::string(std::get<0>(tested.param).name) + "_" +
             faultKinds[std::get<1>(tested.param)].name;
    });

TEST_P(FaultMatrixTest, TwoFaultsInARowThenAWholePrint) {
  constexpr std::size_t stride = 53;
  const std::size_t size = matrix().clean().size();
  std::vector<std::size_t> firsts;
  for (std::size_t first = 0; first < size; first += stride) firsts.push_back(first);
  firsts.push_back(size - 1);
  Findings findings;
  for (std::size_t first : firsts) {
    const int kept = matrix().modelFrom(0).columnAfter(first);
    const std::size_t again = matrix().modelFrom(kept).bytes().size();
    // The second fault on the first bytes of the sheet chosen again (its leading line end, when it
    // has one), on one byte picked by the first fault, in the middle and on the last byte.
    for (std::size_t second : {std::size_t{0}, std::size_t{1}, std::size_t{2}, (first * 31) % again,
                               again / 2, again - 1}) {
      matrix().runCase({{first, statusOf(first, first)}, {second, statusOf(first + 1, second)}},
                       Driver::Menu, LastJob::Whole, findings);
    }
  }
  EXPECT_EQ(findings.count(), 0) << findings.shown();
}

// The first and the last byte, against the sheet's golden figures rather than the model.
TEST_P(FaultMatrixTest, AFaultOnTheFirstOrTheLastByte) {
  const std::vector<std::string> lines = testing::goldenLines(GetParam().golden);
  const std::size_t bytes = testing::goldenBytes(GetParam().golden).size();
  const std::string& clean = matrix().clean();
  {
    const Outcome outcome = matrix().rig().play({{0, 0x20}}, Driver::Menu, LastJob::Whole);
    ASSERT_EQ(outcome.atRecovery.size(), 1u);
    EXPECT_EQ(outcome.atRecovery[0].received, 0u);
    EXPECT_EQ(outcome.atRecovery[0].column, 0);
    EXPECT_EQ(outcome.atRecovery[0].screenDifference, "");
    EXPECT_EQ(outcome.received, clean);
    EXPECT_TRUE(outcome.backAtMenu);
  }
  {
    // The last byte is the line feed of the last line: its carriage return was taken, and the
    // printer still stands behind the last line's text.
    const Outcome outcome = matrix().rig().play({{bytes - 1, 0x01}}, Driver::Menu, LastJob::Whole);
    ASSERT_EQ(outcome.atRecovery.size(), 1u);
    EXPECT_EQ(outcome.atRecovery[0].received, bytes - 1);
    EXPECT_EQ(outcome.atRecovery[0].column, static_cast<int>(lines.back().size()));
    EXPECT_EQ(outcome.atRecovery[0].screenDifference, "");
    const bool closesLine = lines.back().size() + lines.front().size() > PrinterPort::width;
    EXPECT_EQ(outcome.received, clean.substr(0, bytes - 1) + (closesLine ? "\r\n" : "") + clean);
    EXPECT_EQ(outcome.column, 0);
    EXPECT_TRUE(outcome.backAtMenu);
  }
}

INSTANTIATE_TEST_SUITE_P(FaultMatrix, FaultMatrixTest,
                         ::testing::ValuesIn(testing::jobsAndAllSections()), testing::caseName);

TEST(FaultMatrixReference, TheReferenceIsTheRecoveryScreenAskingToTryAgain) {
  const Screen screen = referenceRecoveryScreen();
  EXPECT_TRUE(testing::recoveryScreen(testing::shownContact(testing::testContact)).shownBy(screen));
  EXPECT_EQ(screen.cursor, (CursorPosition{20, 12}));
}

}  // namespace
}  // namespace parchmentwardenry
