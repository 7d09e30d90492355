#pragma once

#include <cstdint>

namespace parchmentwardenry {

// One key as the line input sees it.
struct Key {
  enum class Kind { Character, Enter, Backspace, LeftArrow, Escape };
  Kind kind = Kind::Character;
  std::uint8_t character = 0;  // code page 437, for Kind::Character

  static Key of(std::uint8_t character) { return {Kind::Character, character}; }
  static Key enter() { return {Kind::Enter, 0}; }
  static Key backspace() { return {Kind::Backspace, 0}; }
  static Key leftArrow() { return {Kind::LeftArrow, 0}; }
  static Key escape() { return {Kind::Escape, 0}; }
  friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace parchmentwardenry
