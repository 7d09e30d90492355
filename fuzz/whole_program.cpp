// The whole program on an in-memory console and a scripted printer, from the menu until it ends.
// The input gives the options (statuses, a display without graphics mode, a refused screen
// update), the printer statuses at chosen byte positions, and then the keys, one per byte.
//
// Checked: every screen shown (cursor in place, no control character in a cell); every print job
// against the sheet the screen named (see JobChecker); how the program ended (keys run out, exit
// or display check, error report, break key); and that the break key lets nothing more be printed
// or read once the answer typed with it is ended.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/printer_port.h"
#include "console/program_end.h"
#include "fuzz/failure.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_terminal.h"
#include "fuzz/job_checker.h"
#include "fuzz/screen_check.h"
#include "shell/contact_details.h"
#include "shell/main_menu.h"
#include "tests/support/test_contact.h"

namespace parchmentwardenry::fuzzing {

namespace {

// The options byte.
constexpr std::uint8_t statusCountMask = 0x03;
constexpr std::uint8_t noGraphicsModeBit = 0x04;
constexpr std::uint8_t refusalBit = 0x08;

constexpr unsigned refusalRange = 4096;
constexpr unsigned positionRange = 12000;
constexpr std::size_t maxEvents = 1024;

// The key bytes that are not characters.
constexpr std::uint8_t leftArrowByte = 0x02;  // Ctrl+B
constexpr std::uint8_t breakByte = 0x03;      // Ctrl+C
constexpr std::uint8_t backspaceByte = 0x08;
constexpr std::uint8_t lineFeedByte = 0x0A;
constexpr std::uint8_t carriageReturnByte = 0x0D;
constexpr std::uint8_t escapeByte = 0x1B;
constexpr std::uint8_t deleteByte = 0x7F;

// How the error report's line begins; it is the last line written, so it stands just above the
// cursor. Anywhere else on the screen it may be an answer that was typed.
constexpr std::string_view errorReport = "Error 5 in ";
constexpr std::string_view nonColourNotice = "ATTN:Pward Non-Color";

// A key, or the break key pressed.
struct Event {
  Key key;
  bool breakKey = false;
};

struct Script {
  bool graphicsMode = true;
  unsigned refuseAtShow = 0;
  std::vector<std::pair<std::size_t, std::uint8_t>> statuses;
  std::deque<Event> events;
};

std::optional<Event> eventOf(std::uint8_t b) {
  switch (b) {
    case carriageReturnByte:
    case lineFeedByte:
      return Event{Key::enter()};
    case backspaceByte:
    case deleteByte:
      return Event{Key::backspace()};
    case escapeByte:
      return Event{Key::escape()};
    case leftArrowByte:
      return Event{Key::leftArrow()};
    case breakByte:
      return Event{{}, true};
    default:
      if (b < 0x20) return std::nullopt;
      return Event{Key::of(b)};
  }
}

Script readScript(FuzzInput& input) {
  Script script;
  const std::uint8_t options = input.byte();
  script.graphicsMode = (options & noGraphicsModeBit) == 0;
  if (options & refusalBit) script.refuseAtShow = input.word() % refusalRange + 1;
  for (unsigned status = 0; status < (options & statusCountMask); ++status) {
    const std::size_t position = input.word() % positionRange;
    script.statuses.emplace_back(position, input.byte());
  }
  while (!input.empty() && script.events.size() < maxEvents) {
    if (const auto event = eventOf(input.byte())) script.events.push_back(*event);
  }
  return script;
}

class ProgramRun {
 public:
  explicit ProgramRun(Script script) : script_(std::move(script)) {
    if (!script_.graphicsMode) terminal_.graphicsMode = false;
    terminal_.refuseShow(script_.refuseAtShow);
    for (const auto& [position, status] : script_.statuses) printer_.answerAt(position, status);
  }

  void run() {
    const EndReason reason = runProgram();
    checkScreen(terminal_.lastShown(), "at the end");
    jobs_.finish();
    checkEnd(reason);
  }

 private:
  EndReason runProgram() {
    try {
      MainMenu menu(console_, port_, testing::testContact);
      menu.run();
    } catch (const ProgramEnd& end) {
      return end.reason;
    } catch (const std::exception& e) {
      fail(std::string("an exception left the program: ") + e.what());
    }
  }

  void checkEnd(EndReason reason) const {
    const bool faultsOfTheConsole = script_.refuseAtShow != 0 || !script_.graphicsMode;
    const Screen& screen = terminal_.lastShown();
    if (reason == FuzzTerminal::noMoreKeys || reason == EndReason::ExitConfirmed) {
      // A run that ran out of keys, or an exit the user confirmed.
    } else if (reason == EndReason::ErrorReport &&
               rowStartsWith(screen, screen.cursor.row - 1, errorReport)) {
      if (!faultsOfTheConsole) fail("an error report with no console fault");
    } else if (reason == EndReason::DisplayCheckEnded && showsText(screen, nonColourNotice)) {
      // The display check ran to its notice.
    } else if (reason == EndReason::BreakKey) {
      if (!breakPressed_) fail("ended by the break key, which was not pressed");
    } else {
      fail("the program ended for reason " + std::to_string(static_cast<int>(reason)) +
           " and no screen of that end");
    }
    if (breakPressed_ && printer_.received.size() != printedAtBreak_) {
      fail("printing went on after the break key");
    }
  }

  Key nextKey() {
    for (;;) {
      if (breakAnswered_) fail("a key was read after the answer typed with the break key down");
      if (script_.events.empty()) throw ProgramEnd{FuzzTerminal::noMoreKeys};
      const Event event = script_.events.front();
      script_.events.pop_front();
      if (!event.breakKey) {
        if (breakPressed_ && event.key.kind == Key::Kind::Enter) breakAnswered_ = true;
        return event.key;
      }
      if (!breakPressed_) printedAtBreak_ = printer_.received.size();
      breakPressed_ = true;
      terminal_.breakDown = true;
    }
  }

  Script script_;
  FuzzTerminal terminal_{[this] { return nextKey(); }};
  Console console_{terminal_};
  testing::ScriptedPrinter printer_;
  JobChecker jobs_{printer_, terminal_};
  PrinterPort port_{printer_, terminal_};
  bool breakPressed_ = false;
  bool breakAnswered_ = false;  // an Enter was read since the break key
  std::size_t printedAtBreak_ = 0;
};

}  // namespace

}  // namespace parchmentwardenry::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  parchmentwardenry::fuzzing::FuzzInput input(data, size);
  parchmentwardenry::fuzzing::ProgramRun(parchmentwardenry::fuzzing::readScript(input)).run();
  return 0;
}
