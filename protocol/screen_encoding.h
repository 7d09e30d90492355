#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// How each code page 437 character goes to the terminal: in UTF-8, or in an 8-bit character set
// with the line-drawing set and ASCII standing in for the characters the set lacks.
class ScreenEncoding {
 public:
  struct Glyph {
    std::string bytes;
    bool lineDrawing = false;  // drawn from the line-drawing set
  };
  // The set's own byte for a Unicode character, when it has one.
  using OwnByte = std::function<std::optional<std::uint8_t>(char32_t)>;

  static ScreenEncoding utf8();
  // Never a byte 0x80-0x9F, which a terminal in an 8-bit set takes as a control.
  static ScreenEncoding eightBit(const OwnByte& ownByte, const LineDrawingSet& lineDrawing);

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
