#include "web/sheet_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace parchmentwardenry {
namespace {

struct SheetTextCase {
  const char* name;
  std::string printed;
  std::string shown;
};

class SheetTextTest : public ::testing::TestWithParam<SheetTextCase> {};

TEST_P(SheetTextTest, ShowsEachLineAsThePcShowsIt) {
  EXPECT_EQ(sheetText(GetParam().printed), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SheetTextTest,
    ::testing::Values(SheetTextCase{"LineEnds", "Name: ____\r\n\r\nAge:\r\n",
                                    "Name: ____\n\nAge:\n"},
                      SheetTextCase{"LeadingAndTrailingBlanks", "   x  \r\n", "   x  \n"},
                      SheetTextCase{"BoxAndShade", "\xDA\xC4\xBF\xB0\xDB\r\n", "┌─┐░█\n"},
                      SheetTextCase{"Accented", "\x82\x9C\xAB\r\n", "é£½\n"},
                      SheetTextCase{"NoLineEnd", "last", "last"}, SheetTextCase{"Nothing", "", ""}),
    testing::caseName);

}  // namespace
}  // namespace parchmentwardenry
