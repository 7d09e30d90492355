#include "web/page_terminal.h"

#include <algorithm>
#include <string>

#include "web/page.h"

namespace parchmentwardenry {

// The page's terminal has a theme of the PC's colours: the terminal's 16 colours are enough, and
// it erases in the current background, as the renderer takes a terminal to by default.
PageTerminal::PageTerminal(Now now) : TerminalCore(now, TerminalTraits{}) {}

void PageTerminal::awaitInput(std::optional<Clock::time_point> deadline) {
  paint();
  std::optional<std::chrono::milliseconds> timeout;
  if (deadline) {
    timeout = std::max(std::chrono::ceil<std::chrono::milliseconds>(*deadline - currentTime()),
                       std::chrono::milliseconds{0});
  }
  page::waitForInput(timeout);
  feed(page::takeInput());
}

void PageTerminal::discardTypeAhead() {
  page::discardInput();
  discardKeys();
}

// The page plays each tone when the queue says it starts; one the full queue drops is not played.
// The page starts the queued tones itself, so those due by now have started.
void PageTerminal::soundTone() {
  const auto now = currentTime();
  tones().takeDue(now);
  const auto lastEnd = tones().lastEnd();
  tones().add(now);
  if (tones().lastEnd() == lastEnd) return;
  const auto start = *tones().lastEnd() - ToneQueue::length;
  page::playTone(std::chrono::ceil<std::chrono::milliseconds>(start - now));
}

bool PageTerminal::actOnSignalsAndTellBreak() {
  return page::takeBreak();
}

void PageTerminal::paint() {
  std::string bytes;
  render(bytes);
  if (!bytes.empty()) page::write(bytes);
}

}  // namespace parchmentwardenry
