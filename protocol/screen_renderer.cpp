#include "protocol/screen_renderer.h"

#include <string>
#include <string_view>

#include "protocol/pc_colors.h"

namespace parchmentwardenry {

namespace {

// The state the screens are drawn in, whatever an earlier program left on: origin mode off, the
// whole window as the scroll region, ASCII in G0 and G0 shifted in, insert mode and reverse
// screen off.
constexpr std::string_view drawingState = "\x1b[?6l\x1b[r\x1b(B\x0f\x1b[4l\x1b[?5l";
// Gaps up to this many blanks are cheaper to write than to jump over.
constexpr int blanksWrittenOver = 4;

// A background no cell has: the cells of a terminal whose erase leaves them as they were.
constexpr std::uint8_t unknownBackground = 0xFF;

std::string csi(const std::string& body) {
  return "\x1b[" + body;
}

// "38;2;R;G;B" and "48;2;R;G;B" select a colour by its RGB value.
std::string directCode(int selector, int color) {
  const std::uint32_t rgb = pcColors[color];
  return std::to_string(selector) + ";2;" + std::to_string(rgb >> 16) + ";" +
         std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF);
}

}  // namespace

std::string cursorMoveTo(CursorPosition at) {
  return csi(std::to_string(at.row) + ";" + std::to_string(at.column) + "H");
}

// SGR 30-37 select the terminal's colours 0-7 as the foreground, 90-97 its colours 8-15.
std::string ScreenRenderer::foregroundCode(int color) const {
  if (traits_.directColor) return directCode(38, color);
  const int number = terminalColorOf(color);
  return std::to_string(number < 8 ? 30 + number : 90 + number - 8);
}

std::string ScreenRenderer::backgroundCode(int color) const {
  if (traits_.directColor) return directCode(48, color & 7);
  return std::to_string(40 + terminalColorOf(color & 7));
}

ScreenRenderer::Look ScreenRenderer::lookOf(const Cell& cell) {
  Look look;
  look.background = cell.background & 7;
  if (cell.character == ' ' || cell.character == 0) return look;
  look.character = cell.character;
  look.foreground = cell.foreground & 15;
  look.blink = cell.foreground >= 16;
  return look;
}

ScreenRenderer::Looks ScreenRenderer::looksOf(const Screen& screen) {
  Looks looks{};
  if (screen.mode == DisplayMode::Graphics) return looks;  // shows as a cleared screen
  for (int row = 0; row < screenRows; ++row) {
    for (int column = 0; column < screenColumns; ++column)
      looks[row][column] = lookOf(screen.cells[row][column]);
  }
  return looks;
}

void ScreenRenderer::render(const Screen& screen, std::string& out) {
  if (!shown_) eraseAll(out);
  const Looks looks = looksOf(screen);
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const Look& look = looks[row - 1][column - 1];
      Look& shown = (*shown_)[row - 1][column - 1];
      if (look == shown) continue;
      moveTo({row, column}, looks, out);
      usePen(look, out);
      const ScreenEncoding::Glyph& glyph = traits_.encoding.of(look.character);
      useLineDrawing(glyph.lineDrawing, out);
      out += glyph.bytes;
      shown = look;
      // At the last column the cursor stays put or wraps, depending on the terminal.
      cursor_ =
          column < screenColumns ? std::optional<CursorPosition>({row, column + 1}) : std::nullopt;
    }
  }
  // What follows on the terminal, the shell's output say, is in the ordinary set.
  useLineDrawing(false, out);
  if (screen.cursorVisible) moveTo(screen.cursor, looks, out);
  showCursor(screen.cursorVisible, out);
}

void ScreenRenderer::eraseAll(std::string& out) {
  out += drawingState;
  out += traits_.encoding.enableLineDrawing();
  out += csi("0;" + backgroundCode(0) + "m") + csi("2J") + csi("H");
  shown_ = Looks{};
  // Where the erase leaves the terminal's own background, every cell is still to be written.
  if (!traits_.backgroundColorErase) {
    for (auto& row : *shown_) row.fill(Look{.background = unknownBackground});
  }
  cursor_ = CursorPosition{1, 1};
  pen_ = Pen{};
  lineDrawing_ = false;
}

void ScreenRenderer::moveTo(CursorPosition to, const Looks& looks, std::string& out) {
  if (cursor_ == to) return;
  if (cursor_ && cursor_->row == to.row && cursor_->column < to.column) {
    const int gap = to.column - cursor_->column;
    bool blanks = gap <= blanksWrittenOver;
    for (int column = cursor_->column; blanks && column < to.column; ++column) {
      const Look& look = looks[to.row - 1][column - 1];
      blanks =
          look == Look{.background = pen_.background} && (*shown_)[to.row - 1][column - 1] == look;
    }
    out += blanks ? std::string(gap, ' ') : csi(std::to_string(gap) + "C");
  } else if (cursor_ && cursor_->row + 1 == to.row && to.column == 1) {
    out += "\r\n";
  } else if (to.column == 1) {
    out += csi(to.row == 1 ? "H" : std::to_string(to.row) + "H");
  } else {
    out += cursorMoveTo(to);
  }
  cursor_ = to;
}

void ScreenRenderer::usePen(const Look& look, std::string& out) {
  std::string codes;
  const auto add = [&codes](const std::string& code) {
    if (!codes.empty()) codes += ';';
    codes += code;
  };
  const bool blank = look.character == ' ';
  if (!blank && pen_.foreground != look.foreground) {
    add(foregroundCode(look.foreground));
    pen_.foreground = look.foreground;
  }
  if (!blank && pen_.blink != look.blink) {
    add(look.blink ? "5" : "25");
    pen_.blink = look.blink;
  }
  if (pen_.background != look.background) {
    add(backgroundCode(look.background));
    pen_.background = look.background;
  }
  if (!codes.empty()) out += csi(codes + "m");
}

void ScreenRenderer::useLineDrawing(bool on, std::string& out) {
  if (lineDrawing_ == on) return;
  out += on ? traits_.encoding.enterLineDrawing() : traits_.encoding.exitLineDrawing();
  lineDrawing_ = on;
}

void ScreenRenderer::showCursor(bool visible, std::string& out) {
  if (cursorVisible_ == visible) return;
  out += csi(visible ? "?25h" : "?25l");
  cursorVisible_ = visible;
}

}  // namespace parchmentwardenry
