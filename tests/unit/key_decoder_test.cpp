#include "protocol/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace parchmentwardenry {

// How a failed expectation shows a key (found by the test framework beside Key).
static void PrintTo(const Key& key, std::ostream* out) {
  static constexpr const char* names[] = {"Character", "Enter", "Backspace", "LeftArrow", "Escape"};
  *out << names[static_cast<int>(key.kind)];
  if (key.kind == Key::Kind::Character) *out << ' ' << static_cast<int>(key.character);
}

namespace {

using std::chrono::milliseconds;
using Keys = std::vector<Key>;

Keys drain(KeyDecoder& decoder, milliseconds idle) {
  Keys keys;
  while (const auto key = decoder.next(idle)) keys.push_back(*key);
  return keys;
}

void append(Keys& to, const Keys& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// What the bytes give when they arrive in one piece and the line then stays quiet.
Keys decodeWhole(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes);
  Keys keys = drain(decoder, milliseconds{0});
  append(keys, drain(decoder, KeyDecoder::escapeWait));
  EXPECT_FALSE(decoder.holding());
  return keys;
}

// The same bytes one at a time, each read at once after the one before.
Keys decodeByteByByte(const std::string& bytes) {
  KeyDecoder decoder;
  Keys keys;
  for (const char b : bytes) {
    decoder.feed(std::string(1, b));
    append(keys, drain(decoder, milliseconds{1}));
  }
  append(keys, drain(decoder, KeyDecoder::escapeWait));
  return keys;
}

Key ch(std::uint8_t c) {
  return Key::of(c);
}
const Key enter = Key::enter();
const Key backspace = Key::backspace();
const Key left = Key::leftArrow();
const Key esc = Key::escape();

struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

const std::vector<Case> cases = {
    {"printable ASCII", "Az~ 0", {ch('A'), ch('z'), ch('~'), ch(' '), ch('0')}},
    {"CR", "\r", {enter}},
    {"LF", "\n", {enter}},
    {"CR LF is one Enter", "\r\n", {enter}},
    {"pasted lines", "ab\r\ncd\r\n", {ch('a'), ch('b'), enter, ch('c'), ch('d'), enter}},
    {"CR CR", "\r\r\n", {enter, enter}},
    {"LF LF", "\n\n", {enter, enter}},
    {"LF CR", "\n\r", {enter, enter}},
    {"CR LF LF", "\r\n\n", {enter, enter}},
    {"DEL", "\x7f", {backspace}},
    {"BS", "\b", {backspace}},
    {"left arrow", "\x1b[D", {left}},
    {"left arrow, application mode", "\x1bOD", {left}},
    {"keypad Enter, application mode", "ab\x1bOM", {ch('a'), ch('b'), enter}},
    {"keypad digits, application mode",
     "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
     {ch('0'), ch('1'), ch('2'), ch('3'), ch('4'), ch('5'), ch('6'), ch('7'), ch('8'), ch('9')}},
    {"keypad keys with Alt or modifiers", "\x1b\x1bOM\x1bO5p\x1bO2M", {}},
    {"mouse press and release, X10 form", "\x1b[M !!\x1b[M#!!s", {ch('s')}},
    // The column and row bytes pass 0x7F far right and down, and may be any byte at all.
    {"mouse report holding any bytes", "\x1b[M \xff\xc3x\x1b[M\x1b\r\x7fy", {ch('x'), ch('y')}},
    {"mouse reports, SGR form", "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;200;100Ms", {ch('s')}},
    {"mouse reports, urxvt form", "\x1b[32;10;5M\x1b[35;10;5Ms", {ch('s')}},
    {"lone Esc", "\x1b", {esc}},
    {"Esc twice", "\x1b\x1b", {esc}},
    {"other arrows", "\x1b[A\x1b[B\x1b[Cx\x1bOA\x1bOB\x1bOC", {ch('x')}},
    {"function keys", "\x1bOP\x1b[15~\x1b[24~\x1b[[A", {}},
    {"Home and End", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {}},
    {"modified arrows", "\x1b[1;5D\x1b[1;3D\x1bO5D\x1b\x1b[D", {}},
    {"bracketed paste", "\x1b[200~hi\r\n\x1b[201~", {ch('h'), ch('i'), enter}},
    {"terminal replies", "\x1b[?1;2c\x1b[24;80R\x1b[<0;10;5M", {}},
    {"OSC ended by BEL", "\x1b]0;title\ax", {ch('x')}},
    {"OSC ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\x", {ch('x')}},
    {"DCS and APC", "\x1bP1$r0m\x1b\\\x1b_apc\x1b\\\x1b^pm\x1b\\x", {ch('x')}},
    {"string cut short by a sequence", "\x1b]abc\x1b[D", {left}},
    {"string cancelled", "\x1b]abc\x18x", {ch('x')}},
    {"string cut by SUB", "\x1b]abc\x1ax", {ch('x')}},
    {"Alt with a key",
     "\x1b"
     "xy",
     {ch('y')}},
    // Esc typed ahead of an editing key or Enter: both count.
    {"Esc then a control key",
     "\x1b\r\x1b\x7f\x1b\x1b\r",
     {esc, enter, esc, backspace, esc, enter}},
    {"Alt with a character",
     "\x1b\xc3\xa9"
     "a",
     {ch('a')}},
    {"Alt with O", "\x1bO", {}},
    {"unfinished sequence", "\x1b[1;5", {}},
    {"sequence broken by Enter", "\x1b[1\r", {enter}},
    {"sequence broken by a character", "\x1b[1\xc3\xa9", {ch(0x82)}},
    {"sequence cancelled", "\x1b[1\x18x", {ch('x')}},
    {"other control bytes", "\x00\x01\x03\t\x0b\x0c\x1a\x1c\x1f", {}},
    {"C1 controls", "\xc2\x80\xc2\x9b\xc2\x9f", {}},
    {"accented letters", "é", {ch(0x82)}},
    {"box and block characters", "┌─█▒", {ch(0xDA), ch(0xC4), ch(0xDB), ch(0xB1)}},
    {"no-break space", "\xc2\xa0", {ch(0xFF)}},
    {"Greek and maths", "ß±√", {ch(0xE1), ch(0xF1), ch(0xFB)}},
    {"graphic forms of control bytes", "☺♥¶§⌂", {}},
    {"characters outside the code page", "€日😀", {}},
    {"stray continuation bytes",
     "\x80\xbf"
     "a",
     {ch('a')}},
    {"invalid lead bytes",
     "\xc0\xc1\xf5\xff"
     "a",
     {ch('a')}},
    {"overlong forms",
     "\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf"
     "a",
     {ch('a')}},
    {"surrogate",
     "\xed\xa0\x80"
     "a",
     {ch('a')}},
    {"past U+10FFFF",
     "\xf4\x90\x80\x80"
     "a",
     {ch('a')}},
    {"truncated before ASCII",
     "\xc3"
     "a\xe2\x94"
     "b",
     {ch('a'), ch('b')}},
    {"truncated before a character", "\xc3\xc3\xa9\xe2\xc3\xbc", {ch(0x82), ch(0x81)}},
    {"truncated before a sequence", "\xe2\x94\x1b[D", {left}},
    {"truncated before Enter", "\xf0\x9f\r", {enter}},
    {"truncated at the end", "\xe2\x94", {}},
};

TEST(KeyDecoder, DecodesEachByteString) {
  for (const Case& c : cases) {
    EXPECT_EQ(decodeWhole(c.bytes), c.keys) << c.what;
    EXPECT_EQ(decodeByteByByte(c.bytes), c.keys) << c.what << ", byte by byte";
  }
}

TEST(KeyDecoder, EscIsSettledOnlyOnceTheWaitHasPassed) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_TRUE(decoder.holding());
  EXPECT_EQ(decoder.next(milliseconds{49}), std::nullopt);
  EXPECT_TRUE(decoder.holding());
  EXPECT_EQ(decoder.next(KeyDecoder::escapeWait), esc);
  EXPECT_FALSE(decoder.holding());
  EXPECT_EQ(decoder.next(KeyDecoder::escapeWait), std::nullopt);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheWaitIsOneKey) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_EQ(decoder.next(milliseconds{20}), std::nullopt);
  decoder.feed("[");
  EXPECT_EQ(decoder.next(milliseconds{20}), std::nullopt);
  decoder.feed("D");
  EXPECT_EQ(drain(decoder, milliseconds{0}), Keys{left});
}

TEST(KeyDecoder, KeysBeforeAHeldEscComeFirst) {
  KeyDecoder decoder;
  decoder.feed("ab\x1b");
  EXPECT_EQ(drain(decoder, KeyDecoder::escapeWait), (Keys{ch('a'), ch('b'), esc}));
}

TEST(KeyDecoder, UnfinishedInputIsDroppedAfterTheWaitAndWhatFollowsStandsAlone) {
  for (const std::string held : {"\x1b[", "\x1b[1;", "\x1bO", "\x1b]0;t", "\x1b]0;t\x1b",
                                 "\xe2\x94", "\x1b[M", "\x1b[M !"}) {
    KeyDecoder decoder;
    decoder.feed(held);
    EXPECT_TRUE(decoder.holding()) << held;
    EXPECT_EQ(drain(decoder, KeyDecoder::escapeWait), Keys{}) << held;
    EXPECT_FALSE(decoder.holding()) << held;
    decoder.feed("D\xa9");
    EXPECT_EQ(drain(decoder, milliseconds{0}), Keys{ch('D')}) << held;
  }
}

TEST(KeyDecoder, LineFeedAfterAPauseIsItsOwnEnter) {
  KeyDecoder decoder;
  decoder.feed("\r");
  EXPECT_TRUE(decoder.holding()) << "the terminal must wait the Esc wait out to settle the Enter";
  EXPECT_EQ(drain(decoder, KeyDecoder::escapeWait), Keys{enter});
  EXPECT_FALSE(decoder.holding());
  decoder.feed("\n");
  EXPECT_EQ(drain(decoder, milliseconds{0}), Keys{enter});
}

TEST(KeyDecoder, EndlessStringsAndParametersHoldNothing) {
  KeyDecoder decoder;
  decoder.feed("\x1b]");
  decoder.feed(std::string(1 << 20, 'x'));
  decoder.feed("\a\x1b[");
  decoder.feed(std::string(1 << 20, ';'));
  decoder.feed(
      "D"
      "ok");
  EXPECT_EQ(drain(decoder, milliseconds{0}), (Keys{ch('o'), ch('k')}));
  EXPECT_FALSE(decoder.holding());
}

bool isValid(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Character:
      return key.character >= 0x20 && key.character != 0x7F;
    case Key::Kind::Enter:
    case Key::Kind::Backspace:
    case Key::Kind::LeftArrow:
    case Key::Kind::Escape:
      return key.character == 0;
  }
  return false;
}

// Random bytes, weighted towards those that start or steer sequences.
std::string randomBytes(std::mt19937& random, std::size_t count) {
  static constexpr char steering[] = "\x1b\x1b\x1b[O]P\\;1~D\a\r\n\x7f\x18\xc3\xe2\xf0\x80\xbf";
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof steering - 2);
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    bytes += anyByte(random) < 96 ? steering[pick(random)] : static_cast<char>(anyByte(random));
  }
  return bytes;
}

TEST(KeyDecoder, RandomBytesGiveOnlyValidKeysAndLeaveNothingHeld) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> chunkSize(1, 64);
    std::bernoulli_distribution pause(0.1);
    KeyDecoder decoder;
    std::size_t fed = 0;
    std::size_t given = 0;
    while (fed < 200'000) {
      const std::string chunk = randomBytes(random, chunkSize(random));
      decoder.feed(chunk);
      fed += chunk.size();
      const Keys keys = drain(decoder, pause(random) ? KeyDecoder::escapeWait : milliseconds{0});
      for (const Key& key : keys)
        ASSERT_TRUE(isValid(key)) << testing::PrintToString(key) << ", seed " << seed;
      given += keys.size();
      ASSERT_LE(given, fed) << "seed " << seed;
    }
    drain(decoder, KeyDecoder::escapeWait);
    EXPECT_FALSE(decoder.holding()) << "seed " << seed;
    decoder.feed("a");
    EXPECT_EQ(drain(decoder, milliseconds{0}), Keys{ch('a')}) << "seed " << seed;
  }
}

}  // namespace
}  // namespace parchmentwardenry
