#include "protocol/terminal_core.h"

#include <utility>

namespace parchmentwardenry {

TerminalCore::TerminalCore(Now now, TerminalTraits traits, const CharacterSet& set)
    : now_(now), renderer_(std::move(traits)), decoder_(set) {}

Key TerminalCore::readKey() {
  for (;;) {
    const bool taken = takesKeys();
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now_() - lastInput_);
    if (const auto key = decoder_.next(idle)) {
      if (taken) return *key;
      continue;
    }
    awaitInput(deadline());
  }
}

std::optional<TerminalCore::Clock::time_point> TerminalCore::deadline() const {
  if (!decoder_.holding()) return std::nullopt;
  return lastInput_ + KeyDecoder::escapeWait;
}

void TerminalCore::feed(std::string_view typed) {
  if (typed.empty()) return;
  decoder_.feed(typed);
  lastInput_ = now_();
}

void TerminalCore::render(std::string& out) {
  if (screen_) renderer_.render(*screen_, out);
}

}  // namespace parchmentwardenry
