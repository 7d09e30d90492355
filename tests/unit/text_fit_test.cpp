#include "printer/text_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/clean_print.h"
#include "tests/support/fitted_options.h"
#include "tests/support/sheet_jobs.h"

namespace parchmentwardenry {
namespace {

class SheetFitTest : public ::testing::TestWithParam<testing::SheetJob> {};

// The options of each sheet's bytes as the program prints them, against those worked out by
// hand from its lines.
TEST_P(SheetFitTest, IsTheHandWorkedFit) {
  const testing::SheetJob& job = GetParam();
  EXPECT_EQ(fitOnPaper(extentOf(testing::printedByMenu(job))).options(),
            testing::fittedOptions(job.letter));
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetFitTest, ::testing::ValuesIn(testing::jobsAndAllSections()),
                         testing::caseName);

struct ExtentCase {
  std::string name;
  std::string job;
  std::size_t widest;
  std::size_t lines;
};
void PrintTo(const ExtentCase& c, std::ostream* out) {
  *out << c.name;
}

class ExtentTest : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(ExtentTest, CountsEveryLineAndTheWidestWithoutTrailingBlanks) {
  const ExtentCase& c = GetParam();
  const SheetExtent extent = extentOf(c.job);
  EXPECT_EQ(extent.widest, c.widest);
  EXPECT_EQ(extent.lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, ExtentTest,
    ::testing::Values(ExtentCase{"Empty", "", 0, 0}, ExtentCase{"OneLineEnd", "\r\n", 0, 1},
                      ExtentCase{"BlankLinesCount", "ab\r\n\r\n\r\n", 2, 3},
                      ExtentCase{"TrailingBlanksAreNotInk", "  a   \r\nbcd \r\n", 3, 2},
                      ExtentCase{"WidestAnywhere", "a\r\n" + std::string(79, 'x') + "\r\nb\r\n", 79,
                                 3},
                      ExtentCase{"LastLineWithoutItsEnd", "ab\r\ncdef", 4, 2},
                      ExtentCase{"LineFeedsAlone", "abc\nde\n", 3, 2}),
    testing::caseName);

struct FitCase {
  std::string name;
  SheetExtent extent;
  TextFit fit;
};
void PrintTo(const FitCase& c, std::ostream* out) {
  *out << c.name;
}

class FitOnPaperTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitOnPaperTest, GivesTheHandWorkedOptions) {
  EXPECT_EQ(fitOnPaper(GetParam().extent), GetParam().fit);
}

// Worked by hand as in tests/support/fitted_options.h.
INSTANTIATE_TEST_SUITE_P(
    Extents, FitOnPaperTest,
    ::testing::Values(
        // Nothing to fit: the line printer's pitch, the (empty) middle at 301.75.
        FitCase{"Nothing", {0, 0}, {1000, 600, 302, 285}},
        // 202 rows in 720 points take 33.67 cpi; column 2.1365: page-left
        // 301.75 - 10 * 2.1365 / 2 = 291.1, page-right 595 - 291 - 11 * 2.1365 = 280.5.
        FitCase{"ManyLines", {10, 200}, {3370, 2022, 291, 280}},
        // 122 columns in 559 points take 15.71 cpi; column 4.5714: page-left
        // 301.75 - 274.3 = 27.5, page-right 595 - 27 - 121 * 4.5714 = 14.9.
        FitCase{"WiderThanTheLinePrinter", {120, 1}, {1575, 945, 27, 14}},
        // 62 rows take 10.33 cpi, and 10.35 keeps 10 to 6.
        FitCase{"SixtyLines", {40, 60}, {1035, 621, 163, 146}}),
    testing::caseName);

// Only `fit` is replaced, by the job's own options, each time it stands in the list.
TEST(WithFittedOptionsTest, ReplacesEachFitWhereItStands) {
  using Options = std::vector<std::string>;
  const std::string job = std::string(71, 'x') + "\r\n";  // as the room sheet: 10 cpi
  const Options fitted = {"cpi=10", "lpi=6", "page-left=46", "page-right=30"};
  EXPECT_EQ(withFittedOptions({}, job), Options{});
  EXPECT_EQ(withFittedOptions({"cpi=12", "lpi=7"}, job), (Options{"cpi=12", "lpi=7"}));
  EXPECT_EQ(withFittedOptions({"fit"}, job), fitted);
  Options around = {"sides=one-sided"};
  around.insert(around.end(), fitted.begin(), fitted.end());
  around.push_back("page-left=54");
  EXPECT_EQ(withFittedOptions({"sides=one-sided", "fit", "page-left=54"}, job), around);
  EXPECT_EQ(withFittedOptions({"fitplot", "fit=1"}, job), (Options{"fitplot", "fit=1"}));
}

// What a text filter makes of the options on a page of the generic PDF printer: whole columns
// and rows in the area the margins leave.
struct Page {
  double width;
  double height;
};
constexpr Page a4{595, 842};
constexpr Page letter{612, 792};
constexpr double sideMargin = 18;
constexpr double endMargin = 36;  // top and bottom
constexpr double pointsPerMillimetre = 72 / 25.4;

int columnsAt(double cpi, double width) {
  return static_cast<int>(width / 72 * cpi);
}

// For every sheet the printer port can send, and somewhat beyond: the largest type at 10 to 6
// that leaves 2 columns and 2 rows inside both pages' margins, centred within 3 mm on both, with
// an area of text that holds the widest line on both.
TEST(FitOnPaperRuleTest, LargestTypeThatFitsBothPagesCentredOnBoth) {
  for (std::size_t widest = 0; widest <= 90; ++widest) {
    for (std::size_t lines = 0; lines <= 70; ++lines) {
      SCOPED_TRACE(std::to_string(widest) + " columns, " + std::to_string(lines) + " lines");
      const TextFit fit = fitOnPaper({widest, lines});
      ASSERT_EQ(fit.lpiHundredths * 5, fit.cpiHundredths * 3);
      ASSERT_GE(fit.cpiHundredths, 1000);
      const auto fits = [&](int cpiHundredths) {
        const double cpi = cpiHundredths / 100.0;
        const double lpi = cpi * 0.6;
        bool all = true;
        for (const Page& page : {a4, letter}) {
          all = all && columnsAt(cpi, page.width - 2 * sideMargin) >= static_cast<int>(widest) + 2;
          all = all && columnsAt(lpi, page.height - 2 * endMargin) >= static_cast<int>(lines) + 2;
        }
        return all;
      };
      ASSERT_TRUE(fits(fit.cpiHundredths));
      if (fit.cpiHundredths > 1000) {
        ASSERT_FALSE(fits(fit.cpiHundredths - 5));
      }
      const double cpi = fit.cpiHundredths / 100.0;
      const double sheetWidth = static_cast<double>(widest) * 72 / cpi;
      for (const Page& page : {a4, letter}) {
        const double offCentre = fit.pageLeft + sheetWidth / 2 - page.width / 2;
        ASSERT_LE(std::abs(offCentre), 3 * pointsPerMillimetre);
        ASSERT_GE(columnsAt(cpi, page.width - fit.pageLeft - fit.pageRight),
                  static_cast<int>(widest));
        ASSERT_GE(fit.pageLeft, sideMargin);
      }
    }
  }
}

}  // namespace
}  // namespace parchmentwardenry
