#include "protocol/terminal_core.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace parchmentwardenry {
namespace {

using std::chrono::milliseconds;
using Clock = TerminalCore::Clock;

// The terminal's clock, which only the test moves.
Clock::time_point testTime{};
Clock::time_point testNow() {
  return testTime;
}

// What arrives, how long after the wait for it starts, and whether the keys decoded from then on
// reach a screen.
struct Typed {
  milliseconds after;
  std::string bytes;
  bool screenShown = true;
};

// A terminal whose input is a script. Each wait takes the next piece typed, unless the wait's
// deadline comes first; it notes how long it was to wait at most.
class ScriptedTerminal : public TerminalCore {
 public:
  explicit ScriptedTerminal(std::deque<Typed> script)
      : TerminalCore(testNow, TerminalTraits{}), script_(std::move(script)) {}

  void discardTypeAhead() override { discardKeys(); }
  void soundTone() override {}
  bool actOnSignalsAndTellBreak() override { return false; }

  std::vector<std::optional<milliseconds>> waits;

 private:
  bool takesKeys() override { return screenShown_; }
  void awaitInput(std::optional<Clock::time_point> deadline) override {
    waits.emplace_back();
    if (deadline) waits.back() = std::chrono::duration_cast<milliseconds>(*deadline - testTime);
    if (!script_.empty() && (!deadline || testTime + script_.front().after < *deadline)) {
      testTime += script_.front().after;
      screenShown_ = script_.front().screenShown;
      feed(std::exchange(script_.front().bytes, {}));
      script_.pop_front();
    } else if (deadline) {
      testTime = *deadline;
    } else {
      throw std::logic_error("the terminal waits for ever for input that never comes");
    }
  }

  std::deque<Typed> script_;
  bool screenShown_ = true;
};

const std::optional<milliseconds> forEver = std::nullopt;

TEST(TerminalCoreTest, ALoneEscIsTakenOnceTheEscWaitHasPassedSinceItCame) {
  ScriptedTerminal terminal({{milliseconds{5}, "\x1b"}});
  EXPECT_EQ(terminal.readKey(), Key::escape());
  EXPECT_EQ(terminal.waits, (std::vector{forEver, std::optional{milliseconds{50}}}));
  EXPECT_EQ(terminal.deadline(), std::nullopt);
}

TEST(TerminalCoreTest, TheEscWaitStartsAgainAtEachPieceOfTheSequence) {
  // 70 ms from the Esc to the sequence's end, never 50 between two of its pieces.
  ScriptedTerminal terminal(
      {{milliseconds{0}, "\x1b"}, {milliseconds{30}, "["}, {milliseconds{40}, "D"}});
  EXPECT_EQ(terminal.readKey(), Key::leftArrow());
  EXPECT_EQ(terminal.waits, (std::vector{forEver, std::optional{milliseconds{50}},
                                         std::optional{milliseconds{50}}}));
}

TEST(TerminalCoreTest, TheDeadlineIsTheEscWaitAfterTheLastInputWhileBytesAreHeld) {
  ScriptedTerminal terminal({{milliseconds{0}, "x\x1b"}});
  const Clock::time_point typed = testTime;
  EXPECT_EQ(terminal.readKey(), Key::of('x'));
  EXPECT_EQ(terminal.deadline(), typed + milliseconds{50});
}

TEST(TerminalCoreTest, KeysDecodedWhileTheyReachNoScreenAreDropped) {
  ScriptedTerminal terminal({{milliseconds{0}, "ab", false}, {milliseconds{0}, "c"}});
  EXPECT_EQ(terminal.readKey(), Key::of('c'));
  EXPECT_EQ(terminal.waits.size(), 2u);
}

}  // namespace
}  // namespace parchmentwardenry
