#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/character_set.h"
#include "console/key.h"

namespace parchmentwardenry {

// Turns the bytes a terminal sends into keys. Knows nothing of file descriptors: bytes are fed as
// they arrive, and a lone Esc is told from the start of a sequence by the idle time passed in.
// Characters are read in the terminal's character set; those code page 437 has are typed.
class KeyDecoder {
 public:
  // How long after an Esc the decoder waits for the rest of a sequence.
  static constexpr std::chrono::milliseconds escapeWait{50};

  explicit KeyDecoder(const CharacterSet& set = CharacterSet::utf8());

  void feed(std::string_view bytes);
  // The next decoded key, if any. `idle` is how long it has been since the last byte was fed;
  // held bytes of an unfinished sequence are settled once it reaches escapeWait.
  std::optional<Key> next(std::chrono::milliseconds idle = std::chrono::milliseconds{0});
  // Whether held bytes wait for more input or for the Esc wait to pass.
  bool holding() const;
  // Drops the keys decoded and the bytes held.
  void discard();

 private:
  // Where the decoder stands within a sequence. Only the few facts needed to decide the key are
  // kept, never a sequence's bytes, so long sequences hold no more memory than short ones; a
  // character's bytes, at most CharacterSet::longestCharacter, are kept to look it up.
  enum class State {
    Ground,
    Escape,               // after ESC
    ControlSequence,      // after ESC [
    SingleShift,          // after ESC O
    ControlString,        // after ESC ] (and ESC P, ESC _, ESC ^, ESC X), up to BEL or ESC '\'
    ControlStringEscape,  // after ESC inside a control string
    Character,            // within a character of more than one byte
    MouseReport,          // within the three bytes after ESC [ M
  };

  void step(std::uint8_t b);
  void ground(std::uint8_t b);
  void escape(std::uint8_t b);
  void controlSequence(std::uint8_t b);
  void singleShift(std::uint8_t b);
  void controlString(std::uint8_t b);
  void controlStringEscape(std::uint8_t b);
  void startCharacter(std::uint8_t lead);
  void continueCharacter(std::uint8_t b);
  void takeCharacterByte(std::uint8_t b, std::uint8_t next);
  void endCharacter();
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
  int mouseMissing_ = 0;
  // The set's steps, and the bytes of each character code page 437 has, ordered.
  std::vector<CharacterSet::Steps> steps_;
  std::vector<std::pair<std::string, std::uint8_t>> typed_;
  // Within a character: its state in the set's steps and its bytes so far.
  std::uint8_t characterState_ = 0;
  std::array<char, CharacterSet::longestCharacter> character_{};
  std::size_t characterSize_ = 0;
};

}  // namespace parchmentwardenry
