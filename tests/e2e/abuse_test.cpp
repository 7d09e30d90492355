#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/support/escaped.h"
#include "tests/support/utf8.h"

namespace parchmentwardenry::e2e {
namespace {

namespace fs = std::filesystem;
using testing::escaped;
using testing::fromUtf8;
using testing::wellFormedUtf8;

// Characters of code page 437 a user may type: the program takes them and echoes them.
const std::vector<std::u32string_view> inCodePage = {
    U"é", U"ñ", U"░", U"▒", U"▓", U"Ç", U"ü", U"å", U"Æ", U"ö", U"ÿ", U"£", U"¥", U"ƒ", U"á", U"¼",
    U"½", U"¡", U"«", U"»", U"│", U"┤", U"╣", U"║", U"╗", U"╝", U"┼", U"█", U"▄", U"▌", U"α", U"ß",
    U"Γ", U"π", U"Σ", U"µ", U"∞", U"±", U"≥", U"÷", U"≈", U"°", U"√", U"ⁿ", U"²", U"■", U"═", U"╬"};
// The graphic forms code page 437 gives its control characters: they stand for control
// characters, which cannot be typed as text.
const std::vector<std::u32string_view> controlGlyphs = {U"☺", U"♥", U"♦", U"•", U"◘", U"○",
                                                        U"♪", U"§", U"►", U"↑", U"⌂"};
// Outside code page 437: ignored.
const std::vector<std::u32string_view> outsideCodePage = {
    U"😀",  U"🐉",      U"中",     U"文",     U"字",         U"€",      U"☃",     U"ｙ",
    U"Ｙ", U"\u200b", U"\u0301", U"\u009b", U"\U0010FFFF", U"\uFFFD", U"\u202e"};
// Malformed UTF-8: stray continuations, overlong forms (C1 B9 and E0 81 B9 would be y), a
// surrogate, values past U+10FFFF, bytes no UTF-8 holds, and characters cut short by a plain
// byte ("a", "b", "c", "31m").
const std::vector<std::string_view> malformedUtf8 = {"\x80",
                                                     "\xBF",
                                                     "\xC0\xAF",
                                                     "\xC1\xB9",
                                                     "\xE0\x81\xB9",
                                                     "\xED\xA0\x80",
                                                     "\xF4\x90\x80\x80",
                                                     "\xF8\x88\x80\x80\x80",
                                                     "\xFE",
                                                     "\xFF",
                                                     "\xC3\x61",
                                                     "\xE2\x96\x62",
                                                     "\xF0\x9F\x98\x63",
                                                     "\x9B\x33\x31m"};

// The marker that shows when everything typed before it has been taken: never in the stream.
constexpr std::u32string_view marker = U"Ω";

// A seeded stream of keystrokes of every kind a terminal can send, none of which can end the
// program: no y or Y anywhere (so the exit question and the printing questions are never
// answered yes), and none of the terminal's signal keys.
class AbuseStream {
 public:
  AbuseStream(std::uint32_t seed, const termios& settings)
      : random_(seed),
        signalKeys_{static_cast<char>(settings.c_cc[VINTR]),
                    static_cast<char>(settings.c_cc[VQUIT]),
                    static_cast<char>(settings.c_cc[VSUSP])} {}

  // Appends pieces until the stream is at least `length` bytes long.
  std::string make(std::size_t length) {
    std::string out;
    while (out.size() < length) {
      if (chance(3)) {
        out += '\x1b';
        escapeKeys_.push_back(out.size());
      } else {
        out += piece();
      }
    }
    return out;
  }
  // Where a lone Esc stands, to be followed by a pause so that it is taken as the Esc key.
  const std::vector<std::size_t>& escapeKeys() const { return escapeKeys_; }
  bool forbidden(char b) const {
    return b == 'y' || b == 'Y' ||
           std::find(signalKeys_.begin(), signalKeys_.end(), b) != signalKeys_.end();
  }
  const std::set<char32_t>& typed() const { return typed_; }
  std::size_t lines() const { return lines_; }

 private:
  std::size_t pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }
  bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

  char printable() {
    for (;;) {
      const char c = static_cast<char>(0x20 + pick(0x7F - 0x20));
      if (!forbidden(c)) {
        typed_.insert(static_cast<char32_t>(c));
        return c;
      }
    }
  }
  std::string printables(std::size_t count) {
    std::string out;
    while (out.size() < count) out += printable();
    return out;
  }
  std::string character(const std::vector<std::u32string_view>& from, bool echoed) {
    const std::u32string_view c = from[pick(from.size())];
    if (echoed) typed_.insert(c.begin(), c.end());
    return toUtf8(c);
  }
  char controlByte() {
    for (;;) {
      const std::size_t n = pick(33);
      const char c = n == 32 ? '\x7f' : static_cast<char>(n);
      if (!forbidden(c)) return c;
    }
  }
  std::string lineEnd() {
    ++lines_;
    constexpr std::string_view ends[] = {"\r", "\n", "\r\n", "\n\r"};
    return std::string(ends[pick(4)]);
  }
  std::string parameters() {
    std::string out = chance(20) ? "?" : "";
    for (std::size_t n = pick(4); n > 0; --n) {
      out += std::to_string(pick(2100));
      if (n > 1) out += ';';
    }
    if (chance(10)) out += chance(50) ? " " : "!";
    return out;
  }
  char finalByte() {
    constexpr std::string_view finals = "@ABCDEFGHJKLMPSTXZ`abcdefhlmnqrstu~";
    return finals[pick(finals.size())];
  }
  // Some paste or title text: printable characters, code page characters, others, line ends.
  std::string text(std::size_t pieces) {
    std::string out;
    for (; pieces > 0; --pieces) {
      switch (pick(4)) {
        case 0:
          out += character(inCodePage, true);
          break;
        case 1:
          out += character(outsideCodePage, false);
          break;
        case 2:
          out += lineEnd();
          break;
        default:
          out += printables(1 + pick(12));
      }
    }
    return out;
  }

  std::string piece() {
    switch (pick(20)) {
      case 0:
      case 1:
      case 2:
        return printables(1 + pick(12));
      case 3: {
        // A line that leads somewhere: a sheet, the exit question, or a plain no.
        constexpr std::string_view answers[] = {
            "c", "C", "d", "D", "a",  "A",    "s",  "S",  "m",     "M",     "r",    "R",
            "x", "X", "n", "N", " c", "\t m", "d,", "x,", "\"a\"", "\"x\"", "r ,z", "s\"q"};
        const std::string_view answer = answers[pick(std::size(answers))];
        typed_.insert(answer.begin(), answer.end());
        return lineEnd() + std::string(answer) + lineEnd();
      }
      case 4:
      case 5:
        return lineEnd();
      case 6:
        return std::string(1, controlByte());
      case 7:
        return "\x1b[" + parameters() + finalByte();
      case 8:
        return chance(50) ? "\x1b[" + parameters() : std::string("\x1b[D");  // cut short; left
      case 9: {
        constexpr std::string_view shifts[] = {"\x1bOA", "\x1bOD", "\x1bOP", "\x1bOS",
                                               "\x1bOH", "\x1bO",  "\x1bO5", "\x1bO2R"};
        return std::string(shifts[pick(std::size(shifts))]);
      }
      case 10: {
        // Control strings: titles, clipboard, hyperlinks, device control, closed or not.
        constexpr std::string_view opens[] = {"\x1b]0;", "\x1b]2;", "\x1b]52;c;", "\x1b]8;;",
                                              "\x1bP",   "\x1b_",   "\x1b^",      "\x1bX"};
        constexpr std::string_view closes[] = {"\x07", "\x1b\\", "\x18", ""};
        return std::string(opens[pick(std::size(opens))]) + text(1 + pick(3)) +
               std::string(closes[pick(std::size(closes))]);
      }
      case 11: {
        std::string paste = "\x1b[200~" + text(1 + pick(8));
        return chance(80) ? paste + "\x1b[201~" : paste;
      }
      case 12:
        return "\x1b" + std::string(1, chance(50) ? printable() : controlByte());  // Alt
      case 13:
      case 14:
        return character(inCodePage, true);
      case 15:
        return character(controlGlyphs, true);
      case 16:
        return character(outsideCodePage, false);
      case 17: {
        const std::string_view bad = malformedUtf8[pick(malformedUtf8.size())];
        for (const char c : bad) {
          if (c >= 0x20 && c < 0x7F) typed_.insert(static_cast<char32_t>(c));
        }
        return std::string(bad);
      }
      case 18: {
        // A line of several hundred characters, longer than an answer can take.
        std::string line;
        while (line.size() < 200 + pick(300))
          line += chance(90) ? std::string(1, printable()) : character(inCodePage, true);
        return line + lineEnd();
      }
      default:
        return std::string(1, '\t');
    }
  }

  std::mt19937 random_;
  std::vector<char> signalKeys_;
  std::set<char32_t> typed_;
  std::size_t lines_ = 0;
  std::vector<std::size_t> escapeKeys_;
};

// Every character the program's screens on the way may show by themselves.
std::set<char32_t> programCharacters() {
  std::vector<ExpectedScreen> screens = {menuScreen(), exitQuestionScreen()};
  for (const SheetJob& job : sheetJobs()) screens.push_back(confirmationScreen(job));
  std::set<char32_t> characters;
  for (const ExpectedScreen& screen : screens) {
    // "screen:", then each row as "NN|", its 80 cells and "|".
    const std::u32string dump = fromUtf8(screen.dump());
    for (std::size_t row = dump.find(U'\n'); row + 4 + screenColumns < dump.size();
         row = dump.find(U'\n', row + 1)) {
      const std::u32string cells = dump.substr(row + 4, screenColumns);
      characters.insert(cells.begin(), cells.end());
    }
  }
  for (const std::u32string_view text :
       {U"Is your character a human?", U"Is your character a thief?",
        U"Is your character a cleric?", U"Is your character a psionic",
        U"Printing in progress.. Please wait.", U"Printing... Please Wait."})
    characters.insert(text.begin(), text.end());
  characters.erase(U' ');
  return characters;
}

// Colours of the program's screens on the way: blue, green, white, light green, light cyan,
// light red, yellow, bright white.
const std::set<int> programColours = {1, 2, 7, 10, 11, 12, 14, 15};

class AbuseTest : public ProgramTest, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  // Only characters the program writes itself or echoed after they were typed, in its own
  // colours on black, and never the alternate screen or a title.
  ::testing::AssertionResult onlyOwnOrEchoed(const std::set<char32_t>& typed) {
    const PtySession& s = session();
    for (int row = 1; row <= screenRows; ++row) {
      for (int column = 1; column <= screenColumns; ++column) {
        const DecodedCell cell = s.cell(row, column);
        const std::string at = std::to_string(row) + "," + std::to_string(column);
        if (cell.background != 0)
          return ::testing::AssertionFailure() << at << ": background " << cell.background;
        if (cell.character == U' ') continue;
        if (!own_.contains(cell.character) && !typed.contains(cell.character)) {
          return ::testing::AssertionFailure()
                 << at << ": '" << toUtf8(std::u32string(1, cell.character)) << "' (U+" << std::hex
                 << static_cast<unsigned>(cell.character) << std::dec
                 << ") was neither typed nor written by the program\n"
                 << s.dump();
        }
        if (!programColours.contains(cell.foreground) ||
            (cell.blink && cell.foreground != color::lightRed)) {
          return ::testing::AssertionFailure()
                 << at << ": colour " << cell.foreground << (cell.blink ? " blinking" : "") << "\n"
                 << s.dump();
        }
      }
    }
    if (s.alternateScreenSeen()) return ::testing::AssertionFailure() << "alternate screen";
    if (s.titleSeen()) return ::testing::AssertionFailure() << "title set";
    return ::testing::AssertionSuccess();
  }

  // Types the marker and waits for its echo: all typed before it has then been taken.
  ::testing::AssertionResult typeMarkerAndSeeIt() {
    PtySession& s = session();
    s.type(toUtf8(marker));
    const bool seen = s.waitUntil(
        [&] {
          const CursorPosition at = s.cursor();
          return s.cursorVisible() && at.column > 1 &&
                 s.cell(at.row, at.column - 1).character == marker[0];
        },
        10s);
    if (seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the marker was not echoed\n" << s.dump();
  }

  ::testing::AssertionResult eraseMarker() {
    PtySession& s = session();
    s.type("\x7f");
    const bool gone = s.waitUntil([&] {
      for (int row = 1; row <= screenRows; ++row) {
        if (s.rowText(row).find(marker[0]) != std::u32string::npos) return false;
      }
      return true;
    });
    if (gone) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the marker was not erased\n" << s.dump();
  }

  const std::set<char32_t> own_ = programCharacters();
};

constexpr std::size_t streamBytes = 5000;
constexpr std::size_t chunkBytes = 128;
// Pauses between chunks, the longer one after an Esc key: longer than the program waits for the
// rest of an escape sequence (50 ms).
constexpr auto shortPause = 10ms;
constexpr auto escapePause = 80ms;

TEST_P(AbuseTest, RandomKeysNeitherBreakItNorReachTheScreenUnfiltered) {
  PtySession& s = startAtMenu();
  AbuseStream generator(GetParam(), s.settingsAtStart());
  const std::string stream = generator.make(streamBytes);
  ASSERT_TRUE(
      std::none_of(stream.begin(), stream.end(), [&](char c) { return generator.forbidden(c); }));
  ASSERT_EQ(stream.find(toUtf8(marker)), std::string::npos);
  RecordProperty("keystroke_bytes", std::to_string(stream.size()));
  RecordProperty("lines", std::to_string(generator.lines()));
  RecordProperty("escape_keys", std::to_string(generator.escapeKeys().size()));

  auto escapeKey = generator.escapeKeys().begin();
  for (std::size_t at = 0; at < stream.size();) {
    std::size_t end = std::min(at + chunkBytes, stream.size());
    const bool escape = escapeKey != generator.escapeKeys().end() && *escapeKey <= end;
    if (escape) end = *escapeKey++;
    const std::string_view chunk = std::string_view(stream).substr(at, end - at);
    s.type(chunk);
    at = end;
    // Lets the program take it; the screen is checked wherever it stands.
    s.waitUntil([] { return false; }, escape ? escapePause : shortPause);
    ASSERT_TRUE(onlyOwnOrEchoed(generator.typed()))
        << "after byte " << at << " of seed " << GetParam() << "; chunk: " << escaped(chunk);
  }

  // Cancel ends any control string or sequence left open, Enter any line; then every question
  // on the way is answered no until the menu asks again.
  std::set<char32_t> typed = generator.typed();
  typed.insert(marker[0]);
  s.type("\x18\r");
  for (int answers = 0;; ++answers) {
    ASSERT_LT(answers, 8) << "no menu after " << answers << " answers\n" << s.dump();
    ASSERT_TRUE(typeMarkerAndSeeIt());
    ASSERT_TRUE(onlyOwnOrEchoed(typed));
    const bool atMenu = menuScreen().put(11, 31, marker, color::green).shownBy(s) &&
                        s.cursor() == CursorPosition{11, 32};
    ASSERT_TRUE(eraseMarker());
    if (atMenu) break;
    s.type("n\r");
  }
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());

  // What reached the terminal: well-formed UTF-8, no bell or other control byte but the ones
  // the screen is drawn with (Esc, CR, LF, and SI, which shifts in the ASCII set at the start),
  // no control string, no alternate screen.
  const std::string& output = s.output();
  EXPECT_TRUE(wellFormedUtf8(output));
  for (const char c : output) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && c != '\x1b' && c != '\r' && c != '\n' && c != '\x0f') {
      ADD_FAILURE() << "control byte " << escaped(std::string_view(&c, 1))
                    << " sent to the terminal";
      break;
    }
  }
  for (const std::string_view sequence :
       {"\x1b]", "\x1bP", "\x1b_", "\x1b^", "\x1bX", "\x1b[?1049", "\x1b[?1047", "\x1b[?47"}) {
    EXPECT_EQ(output.find(sequence), std::string::npos) << escaped(sequence) << " sent";
  }

  // What reached the printer: whole sheets of printable lines; and no other file was made.
  const std::string printed = readFile(printout());
  RecordProperty("printed_bytes", std::to_string(printed.size()));
  EXPECT_TRUE(printed.empty() || printed.ends_with("\r\n"));
  for (std::size_t start = 0; start < printed.size();) {
    const std::size_t end = printed.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string_view line = std::string_view(printed).substr(start, end - start);
    EXPECT_LT(line.size(), 80u);
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        << escaped(line);
    start = end + 2;
  }
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(directory()))
    files.push_back(entry.path().filename().string());
  EXPECT_TRUE(files.empty() || files == std::vector<std::string>{"printout.txt"})
      << files.size() << " files in the working directory";
}

INSTANTIATE_TEST_SUITE_P(Seeds, AbuseTest, ::testing::Values(1u, 2u, 3u, 4u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& param) {
                           return "Seed" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace parchmentwardenry::e2e
