#include "web/page_terminal.h"

#include <algorithm>
#include <string>

#include "web/page.h"

namespace parchmentwardenry {

namespace {

// The page's terminal has a theme of the PC's colours: the terminal's 16 colours are enough.
TerminalTraits pageTraits() {
  TerminalTraits traits;
  traits.backgroundColorErase = true;
  traits.directColor = false;
  return traits;
}

}  // namespace

PageTerminal::PageTerminal() : renderer_(pageTraits()) {}

Key PageTerminal::readKey() {
  for (;;) {
    const auto idle =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastInput_);
    if (const auto key = decoder_.next(idle)) return *key;
    paint();
    std::optional<std::chrono::milliseconds> timeout;
    if (decoder_.holding())
      timeout = std::max(KeyDecoder::escapeWait - idle, std::chrono::milliseconds{0});
    page::waitForInput(timeout);
    const std::string typed = page::takeInput();
    if (!typed.empty()) {
      decoder_.feed(typed);
      lastInput_ = Clock::now();
    }
  }
}

void PageTerminal::discardTypeAhead() {
  page::discardInput();
  decoder_.discard();
}

// The page plays each tone when the queue says it starts; one the full queue drops is not played.
void PageTerminal::soundTone() {
  const auto now = Clock::now();
  const auto lastEnd = tones_.lastEnd();
  tones_.add(now);
  if (tones_.lastEnd() == lastEnd) return;
  const auto start = *tones_.lastEnd() - ToneQueue::length;
  page::playTone(std::chrono::ceil<std::chrono::milliseconds>(start - now));
}

bool PageTerminal::actOnSignalsAndTellBreak() {
  return page::takeBreak();
}

void PageTerminal::paint() {
  if (!screen_) return;
  std::string bytes;
  renderer_.render(*screen_, bytes);
  if (!bytes.empty()) page::write(bytes);
}

}  // namespace parchmentwardenry
