#include "web/page_terminal.h"

#include <emscripten.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The delays of the tones the fake page (tests/web/fake_page.js) was asked to play, taken.
// clang-format off
EM_JS(char*, fakePageTones, (), {
  const tones = Module.page.log.filter((entry) => entry.startsWith("tone "));
  Module.page.log = [];
  return allocateUTF8(tones.map((entry) => entry.slice(5)).join(" "));
});
// clang-format on

namespace parchmentwardenry {
namespace {

std::vector<int> toneDelays() {
  char* const text = fakePageTones();
  std::vector<int> delays;
  for (char* at = text; *at != '\0';) delays.push_back(static_cast<int>(std::strtol(at, &at, 10)));
  std::free(text);
  return delays;
}

// The terminal's clock, which only the test moves.
PageTerminal::Clock::time_point testTime{};
PageTerminal::Clock::time_point testNow() {
  return testTime;
}

TEST(PageTerminalTest, TonesQueueAQuarterSecondApartAndAFullQueueDropsTheRest) {
  toneDelays();
  PageTerminal terminal(testNow);
  for (int tone = 0; tone < 40; ++tone) terminal.soundTone();
  const std::vector<int> delays = toneDelays();
  ASSERT_EQ(delays.size(), 32u);
  for (std::size_t i = 0; i < delays.size(); ++i)
    EXPECT_EQ(delays[i], 250 * static_cast<int>(i)) << "tone " << i;
}

TEST(PageTerminalTest, ThePlayedTonesMakeRoomForMore) {
  toneDelays();
  PageTerminal terminal(testNow);
  for (int tone = 0; tone < 32; ++tone) terminal.soundTone();
  toneDelays();
  testTime += std::chrono::milliseconds{250};
  terminal.soundTone();
  terminal.soundTone();
  EXPECT_EQ(toneDelays(), std::vector<int>{7750}) << "one played, one place free";
  testTime += std::chrono::seconds{60};
  terminal.soundTone();
  EXPECT_EQ(toneDelays(), std::vector<int>{0}) << "all played: a tone starts at once";
}

}  // namespace
}  // namespace parchmentwardenry
