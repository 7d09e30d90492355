#include "protocol/key_decoder.h"

#include <algorithm>
#include <utility>

#include "console/code_page_437.h"

namespace parchmentwardenry {
namespace {

constexpr std::uint8_t bell = 0x07;
constexpr std::uint8_t backspace = 0x08;
constexpr std::uint8_t lineFeed = 0x0A;
constexpr std::uint8_t carriageReturn = 0x0D;
constexpr std::uint8_t cancel = 0x18;
constexpr std::uint8_t substitute = 0x1A;
constexpr std::uint8_t escapeByte = 0x1B;
constexpr std::uint8_t deleteByte = 0x7F;
// A mouse report in its oldest form: ESC [ M, then the button, column and row as one byte each.
constexpr std::uint8_t mouseReportFinal = 'M';
constexpr int mouseReportBytes = 3;
// The keypad in application mode: ESC O M is its Enter, ESC O p to ESC O y its digits 0 to 9.
constexpr std::uint8_t keypadEnter = 'M';
constexpr std::uint8_t keypadZero = 'p';
constexpr std::uint8_t keypadNine = 'y';

bool isPrintableAscii(std::uint8_t b) {
  return b >= 0x20 && b < deleteByte;
}
// Parameter (0x30-0x3F) and intermediate (0x20-0x2F) bytes of a control sequence.
bool isParameterOrIntermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x3F;
}
bool isParameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool isFinal(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
bool opensControlString(std::uint8_t b) {
  return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X';
}

}  // namespace

KeyDecoder::KeyDecoder(const CharacterSet& set) : steps_(set.steps) {
  for (const CharacterSet::Character& character : set.characters) {
    if (const auto c = typedCharacterOf(character.code)) typed_.emplace_back(character.bytes, *c);
  }
  std::sort(typed_.begin(), typed_.end());
}

void KeyDecoder::feed(std::string_view bytes) {
  for (const char c : bytes) step(static_cast<std::uint8_t>(c));
}

std::optional<Key> KeyDecoder::next(std::chrono::milliseconds idle) {
  if (keys_.empty() && idle >= escapeWait) settle();
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::discard() {
  keys_.clear();
  state_ = State::Ground;
  afterCarriageReturn_ = false;
}

bool KeyDecoder::holding() const {
  // A carriage return waits for the Esc wait too, for a line feed that would belong to it.
  return state_ != State::Ground || afterCarriageReturn_;
}

void KeyDecoder::step(std::uint8_t b) {
  switch (state_) {
    case State::Ground:
      return ground(b);
    case State::Escape:
      return escape(b);
    case State::ControlSequence:
      return controlSequence(b);
    case State::SingleShift:
      return singleShift(b);
    case State::ControlString:
      return controlString(b);
    case State::ControlStringEscape:
      return controlStringEscape(b);
    case State::Character:
      return continueCharacter(b);
    case State::MouseReport:
      return mouseReport();
  }
}

void KeyDecoder::ground(std::uint8_t b) {
  // A line feed right after a carriage return belongs to the same Enter.
  const bool afterCarriageReturn = std::exchange(afterCarriageReturn_, false);
  if (b == carriageReturn) {
    keys_.push_back(Key::enter());
    afterCarriageReturn_ = true;
  } else if (b == lineFeed) {
    if (!afterCarriageReturn) keys_.push_back(Key::enter());
  } else if (b == deleteByte || b == backspace) {
    keys_.push_back(Key::backspace());
  } else if (b == escapeByte) {
    altered_ = false;
    state_ = State::Escape;
  } else if (isPrintableAscii(b)) {
    keys_.push_back(Key::of(b));
  } else if (b >= 0x80) {
    altered_ = false;
    startCharacter(b);
  }
}

void KeyDecoder::escape(std::uint8_t b) {
  if (b == '[') {
    startSequence(State::ControlSequence);
  } else if (b == 'O') {
    startSequence(State::SingleShift);
  } else if (opensControlString(b)) {
    state_ = State::ControlString;
  } else if (b == escapeByte) {
    altered_ = true;  // ESC ESC: an Esc pressed twice, or Alt with a sequence
  } else if (b >= 0x80) {
    altered_ = true;
    startCharacter(b);
  } else if (b < 0x20 || b == deleteByte) {
    // Esc typed just ahead of Enter or an editing key: both keys count.
    keys_.push_back(Key::escape());
    state_ = State::Ground;
    ground(b);
  } else {
    state_ = State::Ground;  // Alt with a key
  }
}

void KeyDecoder::controlSequence(std::uint8_t b) {
  // ESC [ [ A to ESC [ [ E are the function keys of the Linux console.
  if (isParameterOrIntermediate(b) || (b == '[' && bare_)) {
    bare_ = false;
  } else if (isFinal(b)) {
    finishSequence(b);
  } else {
    // Not part of a sequence: the sequence is dropped and the byte stands on its own.
    state_ = State::Ground;
    ground(b);
  }
}

void KeyDecoder::singleShift(std::uint8_t b) {
  if (isParameter(b)) {
    bare_ = false;
  } else if (isFinal(b)) {
    finishSingleShift(b);
  } else {
    state_ = State::Ground;
    ground(b);
  }
}

void KeyDecoder::controlString(std::uint8_t b) {
  if (b == bell || b == cancel || b == substitute) {
    state_ = State::Ground;
  } else if (b == escapeByte) {
    state_ = State::ControlStringEscape;
  }
}

void KeyDecoder::controlStringEscape(std::uint8_t b) {
  if (b == '\\') {
    state_ = State::Ground;
    return;
  }
  // The ESC ended the string and begins what follows.
  altered_ = false;
  state_ = State::Escape;
  escape(b);
}

void KeyDecoder::startCharacter(std::uint8_t lead) {
  characterSize_ = 0;
  takeCharacterByte(lead, steps_.empty() ? CharacterSet::ends : steps_[0][lead]);
}

void KeyDecoder::continueCharacter(std::uint8_t b) {
  const std::uint8_t next =
      characterState_ < steps_.size() ? steps_[characterState_][b] : CharacterSet::notPart;
  if (next == CharacterSet::notPart) {
    state_ = State::Ground;
    ground(b);
    return;
  }
  takeCharacterByte(b, next);
}

void KeyDecoder::takeCharacterByte(std::uint8_t b, std::uint8_t next) {
  if (next == CharacterSet::notPart) {
    state_ = State::Ground;
    return;
  }
  character_[characterSize_++] = static_cast<char>(b);
  if (next != CharacterSet::ends && characterSize_ < character_.size()) {
    state_ = State::Character;
    characterState_ = next;
    return;
  }
  state_ = State::Ground;
  endCharacter();
}

void KeyDecoder::endCharacter() {
  if (altered_) return;
  const std::pair<std::string, std::uint8_t> wanted{std::string(character_.data(), characterSize_),
                                                    0};
  const auto found = std::lower_bound(typed_.begin(), typed_.end(), wanted);
  if (found != typed_.end() && found->first == wanted.first)
    keys_.push_back(Key::of(found->second));
}

// The report's bytes may be anything, and stand for no key.
void KeyDecoder::mouseReport() {
  if (--mouseMissing_ == 0) state_ = State::Ground;
}

void KeyDecoder::startSequence(State state) {
  bare_ = true;
  state_ = state;
}

void KeyDecoder::finishSequence(std::uint8_t final) {
  state_ = State::Ground;
  if (final == mouseReportFinal && bare_) {
    state_ = State::MouseReport;
    mouseMissing_ = mouseReportBytes;
  } else if (final == 'D' && bare_ && !altered_) {
    keys_.push_back(Key::leftArrow());
  }
}

void KeyDecoder::finishSingleShift(std::uint8_t final) {
  state_ = State::Ground;
  if (!bare_ || altered_) return;
  if (final == 'D') {
    keys_.push_back(Key::leftArrow());
  } else if (final == keypadEnter) {
    keys_.push_back(Key::enter());
  } else if (final >= keypadZero && final <= keypadNine) {
    keys_.push_back(Key::of(static_cast<std::uint8_t>('0' + (final - keypadZero))));
  }
}

void KeyDecoder::settle() {
  if (state_ == State::Escape) keys_.push_back(Key::escape());
  state_ = State::Ground;
  afterCarriageReturn_ = false;
}

}  // namespace parchmentwardenry
