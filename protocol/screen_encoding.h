#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/character_set.h"

namespace parchmentwardenry {

// The terminal's line-drawing set as its terminfo entry describes it: the strings that enter,
// leave and enable it (smacs, rmacs, enacs), and the pairs that name, for each character of the
// VT100's set, the terminal's own (acsc). With no `enter`, the set is the VT100's DEC Special
// Graphics, chosen into G0.
struct LineDrawingSet {
  std::string enter;
  std::string exit;
  std::string enable;
  std::string pairs;
};

// How each code page 437 character goes to the terminal: in the terminal's character set where it
// has the character one column wide, else with the line-drawing set and ASCII standing in.
class ScreenEncoding {
 public:
  struct Glyph {
    std::string bytes;
    bool lineDrawing = false;  // drawn from the line-drawing set
  };

  static ScreenEncoding utf8() { return inSet(CharacterSet::utf8(), {}); }
  static ScreenEncoding inSet(const CharacterSet& set, const LineDrawingSet& lineDrawing);

  const Glyph& of(std::uint8_t character) const { return glyphs_[character]; }
  std::string_view enterLineDrawing() const { return enter_; }
  std::string_view exitLineDrawing() const { return exit_; }
  // Sent once where the screen is erased whole, before the set is first entered.
  std::string_view enableLineDrawing() const { return enable_; }

 private:
  std::array<Glyph, 256> glyphs_;
  std::string enter_;
  std::string exit_;
  std::string enable_;
};

}  // namespace parchmentwardenry
