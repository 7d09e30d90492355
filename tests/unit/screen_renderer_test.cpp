#include "platform/screen_renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <random>
#include <string>

#include "console/code_page_437.h"

namespace parchmentwardenry {
namespace {

// The terminal's colour index for each palette colour: blue is the terminal's 4, red its 1, ...
constexpr int terminalIndexOf[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// A real terminal emulator, 80x25, fed what the renderer sends.
class DecodedTerminal {
 public:
  DecodedTerminal() : vt_(vterm_new(screenRows, screenColumns), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_reset(screen_, 1);
  }
  void feed(const std::string& bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }
  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, {row - 1, column - 1}, &cell);
    return cell;
  }
  CursorPosition cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &position);
    return {position.row + 1, position.col + 1};
  }

 private:
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_;
};

// The first cell the terminal shows differently from the model, or "".
std::string mismatch(const DecodedTerminal& terminal, const Screen& screen) {
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell model = screen.mode == DisplayMode::Graphics ? Cell{} : screen.at(row, column);
      const VTermScreenCell shown = terminal.cell(row, column);
      const std::string where = "row " + std::to_string(row) + ", column " + std::to_string(column);
      const bool blank = model.character == ' ';
      const char32_t shownCharacter = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      if (shownCharacter != unicodeOf(model.character)) return where + ": wrong character";
      if (!VTERM_COLOR_IS_INDEXED(&shown.bg) || VTERM_COLOR_IS_DEFAULT_BG(&shown.bg) ||
          shown.bg.indexed.idx != terminalIndexOf[model.background & 7]) {
        return where + ": wrong background";
      }
      if (blank) continue;
      if (!VTERM_COLOR_IS_INDEXED(&shown.fg) ||
          shown.fg.indexed.idx != terminalIndexOf[model.foreground & 15]) {
        return where + ": wrong foreground";
      }
      if (shown.attrs.blink != (model.foreground >= 16)) return where + ": wrong blink";
    }
  }
  if (screen.cursorVisible && terminal.cursor() != screen.cursor) return "cursor misplaced";
  return "";
}

// A blank screen in text mode.
Screen textScreen() {
  Screen screen;
  screen.mode = DisplayMode::Text;
  return screen;
}

TEST(ScreenRendererTest, TheFirstRenderErasesTheWholeTerminalInBlackThenDrawsOnlyWhatIsNotBlank) {
  Screen screen = textScreen();
  screen.at(3, 5) = {'A', 14, 0};
  ScreenRenderer renderer;
  std::string out;
  renderer.render(screen, out);
  EXPECT_EQ(out, "\x1b[?6l\x1b[r\x1b(B\x0f\x1b[0;40m\x1b[2J\x1b[H\x1b[3;5H\x1b[93mA\x1b[?25l");
}

TEST(ScreenRendererTest, NothingIsSentWhenTheTerminalAlreadyShowsTheModel) {
  Screen screen = textScreen();
  screen.at(1, 1) = {'x', 7, 0};
  ScreenRenderer renderer;
  std::string out;
  renderer.render(screen, out);
  out.clear();
  renderer.render(screen, out);
  EXPECT_EQ(out, "");
  // A blank looks the same whatever its foreground colour.
  screen.at(2, 2).foreground = 15;
  renderer.render(screen, out);
  EXPECT_EQ(out, "");
}

TEST(ScreenRendererTest, AfterInvalidationTheCursorIsSetAgainWhateverItWas) {
  // Given back while suspended, the terminal shows its cursor; the repaint must hide it again.
  Screen screen = textScreen();
  ScreenRenderer renderer;
  std::string out;
  renderer.render(screen, out);
  renderer.invalidate();
  out.clear();
  renderer.render(screen, out);
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos) << out;
}

TEST(ScreenRendererTest, EachPaletteColourMapsToTheTerminalsColour) {
  const std::pair<int, std::string> colours[] = {
      {0, "30"},  {1, "34"},  {2, "32"},  {3, "36"},  {4, "31"},    {5, "35"},
      {6, "33"},  {7, "37"},  {8, "90"},  {9, "94"},  {10, "92"},   {11, "96"},
      {12, "91"}, {13, "95"}, {14, "93"}, {15, "97"}, {20, "31;5"}, {28, "91;5"}};
  for (const auto& [colour, codes] : colours) {
    Screen screen = textScreen();
    screen.at(1, 2) = {'#', static_cast<std::uint8_t>(colour), 0};
    ScreenRenderer renderer;
    std::string out;
    renderer.render(screen, out);
    EXPECT_NE(out.find("\x1b[" + codes + "m#"), std::string::npos) << colour << ": " << out;
  }
}

TEST(ScreenRendererTest, GraphicsModeShowsAClearedScreen) {
  Screen screen = textScreen();
  screen.at(5, 5) = {'g', 7, 0};
  ScreenRenderer renderer;
  DecodedTerminal terminal;
  std::string out;
  renderer.render(screen, out);
  screen.mode = DisplayMode::Graphics;
  renderer.render(screen, out);
  terminal.feed(out);
  EXPECT_EQ(terminal.cell(5, 5).chars[0] == 0 ? U' ' : terminal.cell(5, 5).chars[0], U' ');
}

TEST(ScreenRendererTest, RandomScreensDecodeToTheModelAfterEveryChange) {
  std::mt19937 random(20261222);
  ScreenRenderer renderer;
  DecodedTerminal terminal;
  Screen screen = textScreen();
  for (int round = 0; round < 300; ++round) {
    const int changes = std::uniform_int_distribution<int>(0, round % 7 == 0 ? 2000 : 40)(random);
    for (int change = 0; change < changes; ++change) {
      const int row = std::uniform_int_distribution<int>(1, screenRows)(random);
      const int column = std::uniform_int_distribution<int>(1, screenColumns)(random);
      const int kind = std::uniform_int_distribution<int>(0, 9)(random);
      Cell cell{' ', static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 31)(random)),
                static_cast<std::uint8_t>(
                    std::uniform_int_distribution<int>(0, 15)(random) < 12 ? 0 : 1)};
      if (kind > 2)
        cell.character =
            static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0x20, 0xFF)(random));
      if (cell.character == 0x7F) cell.character = '~';
      screen.at(row, column) = cell;
    }
    screen.cursorVisible = round % 3 != 0;
    screen.cursor = {std::uniform_int_distribution<int>(1, screenRows)(random),
                     std::uniform_int_distribution<int>(1, screenColumns)(random)};
    if (round % 50 == 49) renderer.invalidate();
    std::string out;
    renderer.render(screen, out);
    terminal.feed(out);
    const std::string wrong = mismatch(terminal, screen);
    ASSERT_EQ(wrong, "") << "round " << round;
  }
}

}  // namespace
}  // namespace parchmentwardenry
