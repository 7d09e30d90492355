#include "printer/fault_causes.h"

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/written_causes.h"

namespace parchmentwardenry {
namespace {

TEST(FaultCausesTest, KeepsEachDistinctCauseOnceOnALineOfItsOwn) {
  FaultCauses causes;
  causes.add("printout.txt: Permission denied");
  causes.add("lp: two\nlines\r\x1b[1m");
  causes.add("printout.txt: Permission denied");
  EXPECT_EQ(testing::writtenOut(causes),
            "parchmentwardenry: printout.txt: Permission denied\n"
            "parchmentwardenry: lp: two?lines??[1m\n");
}

TEST(FaultCausesTest, ShowControlsAndMalformedBytesAsQuestionMarks) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  };
  const Case cases[] = {
      {"lp: d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x90\x89",
       "lp: d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x90\x89"},
      {"\x1B[2J\x07\x7F", "?[2J??"},
      {"a\xC2\x9B"
       "2Jb",
       "a?2Jb"},  // CSI as a UTF-8 character
      {"a\x9B"
       "2Jb",
       "a?2Jb"},  // and as one byte
      {"\xC2\x85\xC2\x9F\xC2\xA0", "??\xC2\xA0"},
      {"\xC0\xAF", "??"},            // overlong
      {"\xE0\x80\xAF", "???"},       // overlong
      {"\xF0\x80\x80\xAF", "????"},  // overlong
      {"\xED\xA0\x80", "???"},       // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // past U+10FFFF
      {"end\xE2\x82", "end??"},      // cut short
      {"\xFF\xFE", "??"},
      // The format characters: direction marks, embeddings, overrides and isolates, zero widths,
      // the soft hyphen, the byte-order mark, tags; each in UTF-8 is one '?'.
      {"lp: \xE2\x80\xAE"
       "evil\xE2\x80\xAC\xE2\x80\x8B\xE2\x81\xA6"
       "x\xE2\x81\xA9",
       "lp: ?evil???x?"},
      {"\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAD\xE2\x81\xA0\xE2\x81\xAF", "??????"},
      {"a\xC2\xAD"
       "b\xEF\xBB\xBF"
       "c\xD8\x9C"
       "d\xF3\xA0\x80\x81\xF3\xA0\x81\xBF",
       "a?b?c?d??"},
      {"\xF0\x93\x90\xBF\xF0\x9D\x85\xB3\xF0\x91\x82\xBD", "???"},
      // Their neighbours are printable.
      {"\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xAF\xC2\xAC\xC2\xAE",
       "\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xAF\xC2\xAC\xC2\xAE"},
  };
  for (const Case& c : cases) EXPECT_EQ(shownSafely(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace parchmentwardenry
