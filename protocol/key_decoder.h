#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "console/key.h"

namespace parchmentwardenry {

// Turns the bytes a terminal sends into keys. Knows nothing of file descriptors: bytes are fed as
// they arrive, and a lone Esc is told from the start of a sequence by the idle time passed in.
class KeyDecoder {
 public:
  // How long after an Esc the decoder waits for the rest of a sequence.
  static constexpr std::chrono::milliseconds escapeWait{50};

  void feed(std::string_view bytes);
  // The next decoded key, if any. `idle` is how long it has been since the last byte was fed;
  // held bytes of an unfinished sequence are settled once it reaches escapeWait.
  std::optional<Key> next(std::chrono::milliseconds idle = std::chrono::milliseconds{0});
  // Whether held bytes wait for more input or for the Esc wait to pass.
  bool holding() const;

 private:
  // Where the decoder stands within a sequence. Only the few facts needed to decide the key are
  // kept, never the bytes themselves, so long sequences hold no more memory than short ones.
  enum class State {
    Ground,
    Escape,               // after ESC
    ControlSequence,      // after ESC [
    SingleShift,          // after ESC O
    ControlString,        // after ESC ] (and ESC P, ESC _, ESC ^, ESC X), up to BEL or ESC '\'
    ControlStringEscape,  // after ESC inside a control string
    Utf8,                 // within a multi-byte character
    MouseReport,          // within the three bytes after ESC [ M
  };

  void step(std::uint8_t b);
  void ground(std::uint8_t b);
  void escape(std::uint8_t b);
  void controlSequence(std::uint8_t b);
  void singleShift(std::uint8_t b);
  void controlString(std::uint8_t b);
  void controlStringEscape(std::uint8_t b);
  void startUtf8(std::uint8_t lead);
  void continueUtf8(std::uint8_t b);
  void mouseReport();
  void startSequence(State state);
  void finishSequence(std::uint8_t final);
  void finishSingleShift(std::uint8_t final);
  void settle();

  std::deque<Key> keys_;
  State state_ = State::Ground;
  bool afterCarriageReturn_ = false;
  // An ESC before the sequence or character (Alt held): whatever it makes is ignored.
  bool altered_ = false;
  // Whether the sequence so far is ESC [ or ESC O with no parameter or intermediate bytes.
  bool bare_ = true;
  int utf8Missing_ = 0;
  int mouseMissing_ = 0;
  char32_t utf8Value_ = 0;
  std::uint8_t utf8Low_ = 0x80;  // range of the next continuation byte
  std::uint8_t utf8High_ = 0xBF;
};

}  // namespace parchmentwardenry
