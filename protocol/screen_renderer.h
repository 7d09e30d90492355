#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "console/screen.h"
#include "protocol/screen_encoding.h"

namespace parchmentwardenry {

// What the renderer may rely on in the terminal it draws on.
struct TerminalTraits {
  // Erased cells take the current background colour (terminfo's bce). Without it the renderer
  // writes every blank cell itself.
  bool backgroundColorErase = true;
  // The terminal shows direct colour: the PC's own RGB values are sent, not the terminal's 16.
  bool directColor = false;
  ScreenEncoding encoding = ScreenEncoding::utf8();
};

// The escape that moves the cursor to `at` from anywhere.
std::string cursorMoveTo(CursorPosition at);

// Turns the difference between what the terminal shows and what the screen model holds into
// the fewest bytes it can: only cells that differ are sent, with cursor moves and colour
// changes only where needed. Colours are the terminal's 16 or the PC's own RGB values, always on an
// explicit background.
class ScreenRenderer {
 public:
  explicit ScreenRenderer(TerminalTraits traits = {}) : traits_(std::move(traits)) {}

  // The terminal's screen is unknown (at start, after a resize or a suspension): the next render
  // erases the whole terminal in black and paints every cell.
  void invalidate() {
    shown_.reset();
    cursorVisible_.reset();
  }

  // Appends to `out` what makes the terminal show `screen`.
  void render(const Screen& screen, std::string& out);

 private:
  // What a cell looks like: blanks look alike whatever their foreground.
  struct Look {
    std::uint8_t character = ' ';
    std::uint8_t foreground = 0;
    bool blink = false;
    std::uint8_t background = 0;
    friend bool operator==(const Look&, const Look&) = default;
  };
  struct Pen {
    std::optional<std::uint8_t> foreground;
    bool blink = false;
    std::uint8_t background = 0;
  };
  using Looks = std::array<std::array<Look, screenColumns>, screenRows>;

  static Look lookOf(const Cell& cell);
  static Looks looksOf(const Screen& screen);
  void eraseAll(std::string& out);
  void moveTo(CursorPosition to, const Looks& looks, std::string& out);
  void usePen(const Look& look, std::string& out);
  void useLineDrawing(bool on, std::string& out);
  void showCursor(bool visible, std::string& out);
  std::string foregroundCode(int color) const;
  std::string backgroundCode(int color) const;

  TerminalTraits traits_;
  std::optional<Looks> shown_;
  bool lineDrawing_ = false;
  std::optional<CursorPosition> cursor_;
  Pen pen_;
  std::optional<bool> cursorVisible_;  // unknown until the renderer sets it
};

}  // namespace parchmentwardenry
