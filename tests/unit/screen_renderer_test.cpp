#include "protocol/screen_renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/code_page_437.h"
#include "tests/support/case_name.h"
#include "tests/support/pc_palette.h"
#include "tests/support/utf8.h"

namespace parchmentwardenry {
namespace {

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

// How the terminal should show the model: in the terminal's 16 colours or in the PC's RGB
// values, and each code page 437 character as which Unicode character.
struct Shown {
  bool direct = false;
  char32_t (*character)(std::uint8_t) = unicodeOf;
};

bool showsColor(const VTermColor& shown, int color, const Shown& as) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&shown) || VTERM_COLOR_IS_DEFAULT_BG(&shown)) return false;
  if (as.direct) {
    return VTERM_COLOR_IS_RGB(&shown) &&
           ((std::uint32_t{shown.rgb.red} << 16) | (std::uint32_t{shown.rgb.green} << 8) |
            shown.rgb.blue) == testing::pc_palette::rgb[color];
  }
  return VTERM_COLOR_IS_INDEXED(&shown) &&
         shown.indexed.idx == testing::pc_palette::otherOrder(color);
}

// The first cell the terminal shows differently from the model, or "".
std::string mismatch(const DecodedTerminal& terminal, const Screen& screen, const Shown& as = {}) {
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell model = screen.mode == DisplayMode::Graphics ? Cell{} : screen.at(row, column);
      const VTermScreenCell shown = terminal.cell(row, column);
      const std::string where = "row " + std::to_string(row) + ", column " + std::to_string(column);
      const bool blank = model.character == ' ';
      const char32_t shownCharacter = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      if (shownCharacter != as.character(model.character)) return where + ": wrong character";
      if (!showsColor(shown.bg, model.background & 7, as)) return where + ": wrong background";
      if (blank) continue;
      if (!showsColor(shown.fg, model.foreground & 15, as)) return where + ": wrong foreground";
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
  EXPECT_EQ(
      out,
      "\x1b[?6l\x1b[r\x1b(B\x0f\x1b[4l\x1b[?5l\x1b[0;40m\x1b[2J\x1b[H\x1b[3;5H\x1b[93mA\x1b[?25l");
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
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) screen.at(row, column) = {'g', 14, 1};
  }
  ScreenRenderer renderer;
  DecodedTerminal terminal;
  std::string out;
  renderer.render(screen, out);
  screen.mode = DisplayMode::Graphics;
  renderer.render(screen, out);
  terminal.feed(out);
  int written = 0;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const VTermScreenCell cell = terminal.cell(row, column);
      const bool black = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ||
                         (VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == 0);
      if ((cell.chars[0] != 0 && cell.chars[0] != U' ') || !black) ++written;
    }
  }
  EXPECT_EQ(written, 0) << "cells still written or coloured";
}

// Line drawing as xterm's terminfo entry has it, in G0, and as the VT100's, shifted into G1.
const LineDrawingSet xtermLines{"\x1b(0", "\x1b(B", "",
                                "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"};
const LineDrawingSet vt100Lines{"\x0e", "\x0f", "\x1b(B\x1b)0",
                                "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"};
// A terminal's own set with the block (ACS_BLOCK) in it, as GNU screen's entry has it.
const LineDrawingSet screenLines{"\x0e", "\x0f", "\x1b(B\x1b)0", "++,,--..00``aaqqxxjjkkllmm"};
// An entry whose pairs name controls for the corners and the lines: ESC, CSI in C1, DEL, NUL.
const LineDrawingSet controlLines{"\x1b(0", "\x1b(B", "", std::string("l\x1bk\x9bq\x7fx\0", 8)};

// An 8-bit set with `characters` past ASCII, each one column wide, as a locale gives it.
CharacterSet eightBitSet(std::vector<std::pair<char32_t, std::uint8_t>> characters) {
  CharacterSet set;
  set.kind = CharacterSet::Kind::EightBit;
  std::sort(characters.begin(), characters.end());
  for (const auto& [code, byte] : characters)
    set.characters.push_back({code, std::string(1, static_cast<char>(byte)), 1});
  return set;
}

CharacterSet latin1Set() {
  std::vector<std::pair<char32_t, std::uint8_t>> characters;
  for (int b = 0x80; b <= 0xFF; ++b) characters.emplace_back(b, b);
  return eightBitSet(characters);
}
const CharacterSet latin1 = latin1Set();

// Characters of the screens and around them, and how a terminal in ISO 8859-1 shows each: its
// own character, a line of the line-drawing set, or an ASCII stand-in.
constexpr std::pair<std::uint8_t, char32_t> latin1Shown[] = {
    {' ', U' '},  {'A', U'A'},  {'q', U'q'},  {'x', U'x'},  {'0', U'0'},  {0xAC, U'¼'},
    {0x82, U'é'}, {0xE1, U'ß'}, {0x9C, U'£'}, {0xDA, U'┌'}, {0xC9, U'┌'}, {0xBF, U'┐'},
    {0xC0, U'└'}, {0xD9, U'┘'}, {0xC4, U'─'}, {0xCD, U'─'}, {0xB3, U'│'}, {0xBA, U'│'},
    {0xC5, U'┼'}, {0xDB, U'#'}, {0xE0, U'?'}, {0x7F, U'?'}, {0x01, U'?'},
};
char32_t shownInLatin1(std::uint8_t c) {
  for (const auto& [character, shown] : latin1Shown) {
    if (character == c) return shown;
  }
  return U'\uFFFD';
}

TEST(ScreenRendererTest, AnEightBitSetGetsItsOwnBytesLinesFromTheLineDrawingSetAndASCII) {
  struct Row {
    std::uint8_t character;
    const LineDrawingSet* lines;
    std::string bytes;
    bool lineDrawing;
  };
  const LineDrawingSet decSpecialGraphics;
  const Row rows[] = {
      {'q', &xtermLines, "q", false},         {0xAC, &xtermLines, "\xbc", false},
      {0x82, &xtermLines, "\xe9", false},     {0xFF, &xtermLines, "\xa0", false},
      {0xDA, &xtermLines, "l", true},         {0xCD, &xtermLines, "q", true},
      {0xDB, &xtermLines, "#", false},        {0xB1, &xtermLines, "a", true},
      {0xE0, &xtermLines, "?", false},        {0xDB, &screenLines, "0", true},
      {0xB3, &screenLines, "x", true},        {0xC5, &screenLines, "+", false},
      {0xBF, &decSpecialGraphics, "k", true}, {0xDB, &decSpecialGraphics, "#", false},
      {0xDA, &controlLines, "+", false},      {0xBF, &controlLines, "+", false},
      {0xC4, &controlLines, "-", false},      {0xB3, &controlLines, "|", false},
  };
  for (const Row& row : rows) {
    const ScreenEncoding encoding = ScreenEncoding::inSet(latin1, *row.lines);
    const ScreenEncoding::Glyph& glyph = encoding.of(row.character);
    EXPECT_EQ(glyph.bytes, row.bytes) << int{row.character};
    EXPECT_EQ(glyph.lineDrawing, row.lineDrawing) << int{row.character};
  }
  EXPECT_EQ(ScreenEncoding::inSet(latin1, decSpecialGraphics).enterLineDrawing(), "\x1b(0");
  EXPECT_EQ(ScreenEncoding::inSet(latin1, decSpecialGraphics).exitLineDrawing(), "\x1b(B");
}

TEST(ScreenRendererTest, ASetsBytesThatAreControlsElsewhereAreNeverSent) {
  // KOI8-R has its box lines at 0x80-0x9F.
  const CharacterSet koi8 = eightBitSet({{U'─', 0x80}, {U'│', 0x81}});
  const ScreenEncoding encoding = ScreenEncoding::inSet(koi8, xtermLines);
  EXPECT_EQ(encoding.of(0xC4).bytes, "q");
  EXPECT_EQ(encoding.of(0xB3).bytes, "x");
  const ScreenEncoding inLatin1 = ScreenEncoding::inSet(latin1, xtermLines);
  for (int c = 0; c < 256; ++c) {
    for (const char b : inLatin1.of(static_cast<std::uint8_t>(c)).bytes) {
      const auto byte = static_cast<unsigned char>(b);
      EXPECT_TRUE(byte >= 0x20 && (byte < 0x7F || byte >= 0xA0)) << c;
    }
  }
}

TEST(ScreenRendererTest, DirectColourSendsThePcsOwnValues) {
  const std::pair<int, std::string> colours[] = {
      {0, "38;2;0;0;0"},        {1, "38;2;0;0;170"},     {2, "38;2;0;170;0"},
      {3, "38;2;0;170;170"},    {4, "38;2;170;0;0"},     {5, "38;2;170;0;170"},
      {6, "38;2;170;85;0"},     {7, "38;2;170;170;170"}, {8, "38;2;85;85;85"},
      {9, "38;2;85;85;255"},    {10, "38;2;85;255;85"},  {11, "38;2;85;255;255"},
      {12, "38;2;255;85;85"},   {13, "38;2;255;85;255"}, {14, "38;2;255;255;85"},
      {15, "38;2;255;255;255"}, {20, "38;2;170;0;0;5"},
  };
  for (const auto& [colour, codes] : colours) {
    Screen screen = textScreen();
    screen.at(1, 2) = {'#', static_cast<std::uint8_t>(colour), 0};
    ScreenRenderer renderer({.directColor = true});
    std::string out;
    renderer.render(screen, out);
    EXPECT_NE(out.find("\x1b[0;48;2;0;0;0m\x1b[2J"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[" + codes + "m#"), std::string::npos) << colour << ": " << out;
  }
}

struct RandomCase {
  std::string name;
  TerminalTraits traits;
  Shown shown;
  bool latin1 = false;  // the terminal takes bytes in ISO 8859-1
};

void PrintTo(const RandomCase& c, std::ostream* out) {
  *out << c.name;
}

class RandomScreensTest : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomScreensTest, DecodeToTheModelAfterEveryChange) {
  const RandomCase& c = GetParam();
  std::mt19937 random(20261222);
  ScreenRenderer renderer(c.traits);
  DecodedTerminal terminal;
  // What the terminal showed before: red letters, which an erase without colour leaves.
  terminal.feed("\x1b[41;33m" + std::string(screenRows * screenColumns, 'Z') + "\x1b[0m");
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
      if (kind > 2 && c.latin1) {
        cell.character = latin1Shown[std::uniform_int_distribution<std::size_t>(
                                         0, std::size(latin1Shown) - 1)(random)]
                             .first;
      } else if (kind > 2) {
        cell.character =
            static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0x20, 0xFF)(random));
        if (cell.character == 0x7F) cell.character = '~';
      }
      screen.at(row, column) = cell;
    }
    screen.cursorVisible = round % 3 != 0;
    screen.cursor = {std::uniform_int_distribution<int>(1, screenRows)(random),
                     std::uniform_int_distribution<int>(1, screenColumns)(random)};
    if (round % 50 == 49) renderer.invalidate();
    std::string out;
    renderer.render(screen, out);
    if (!c.traits.backgroundColorErase) {
      // A terminal whose erase leaves the cells as they were: the renderer must write them all.
      for (std::size_t at; (at = out.find("\x1b[2J")) != std::string::npos;) out.erase(at, 4);
    }
    if (c.latin1) {
      for (const char b : out)
        ASSERT_FALSE(static_cast<unsigned char>(b) >= 0x80 && static_cast<unsigned char>(b) < 0xA0)
            << "round " << round << ": a C1 control sent";
      out = testing::latin1ToUtf8(out);
    }
    terminal.feed(out);
    const std::string wrong = mismatch(terminal, screen, c.shown);
    ASSERT_EQ(wrong, "") << "round " << round;
  }
}

TerminalTraits latin1Traits(const LineDrawingSet& lines, bool backgroundColorErase = true) {
  return {.backgroundColorErase = backgroundColorErase,
          .encoding = ScreenEncoding::inSet(latin1, lines)};
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, RandomScreensTest,
    ::testing::Values(
        RandomCase{"Utf8", {}, {}},
        RandomCase{"NoBackgroundColorErase", {.backgroundColorErase = false}, {}},
        RandomCase{"DirectColor", {.directColor = true}, {.direct = true}},
        RandomCase{"DirectColorNoBackgroundColorErase",
                   {.backgroundColorErase = false, .directColor = true},
                   {.direct = true}},
        RandomCase{"Latin1InG0", latin1Traits(xtermLines), {.character = shownInLatin1}, true},
        RandomCase{"Latin1ShiftedToG1NoBackgroundColorErase",
                   latin1Traits(vt100Lines, false),
                   {.character = shownInLatin1},
                   true},
        RandomCase{
            "Latin1DecSpecialGraphics", latin1Traits({}), {.character = shownInLatin1}, true}),
    testing::caseName);

}  // namespace
}  // namespace parchmentwardenry
