#include "printer/text_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace parchmentwardenry {

namespace {

// The page sizes, and the margins kept on either, in points, as the generic PDF printer's PPD
// gives them: about the margins most printers keep.
struct Paper {
  int width;
  int height;
};
constexpr Paper a4{595, 842};
constexpr Paper letter{612, 792};
constexpr Paper papers[] = {a4, letter};
constexpr int sideMargin = 18;
constexpr int bottomMargin = 36;
constexpr int topMargin = 36;

// The room a sheet leaves inside the margins, at the least.
constexpr std::int64_t spareColumns = 2;
constexpr std::int64_t spareRows = 2;

constexpr std::int64_t pointsPerInch = 72;
constexpr std::int64_t hundredths = 100;
// The line printer's 10 characters to the inch: no sheet is printed larger.
constexpr int linePrinterCpi = 10 * hundredths;
// Its 6 lines to 10 characters: lpi is 3 parts in 5 of cpi.
constexpr int lpiParts = 3;
constexpr int cpiParts = 5;
// The pitch in whole twentieths of a character to the inch, 3/5 of which is a whole hundredth
// of a line, so that the proportion holds exactly.
constexpr int cpiStep = 5;

std::int64_t dividedRoundingUp(std::int64_t dividend, std::int64_t divisor) {
  return (dividend + divisor - 1) / divisor;
}

// The smallest pitch, in hundredths of a character to the inch, at which the sheet's widest line
// and its lines, each with the room to spare, fit inside the margins of every paper.
std::int64_t leastPitch(const SheetExtent& extent) {
  const auto columns = static_cast<std::int64_t>(extent.widest) + spareColumns;
  const auto rows = static_cast<std::int64_t>(extent.lines) + spareRows;
  std::int64_t least = linePrinterCpi;
  for (const Paper& paper : papers) {
    const std::int64_t width = paper.width - 2 * sideMargin;
    const std::int64_t height = paper.height - bottomMargin - topMargin;
    // width / 72 * cpi >= columns, and height / 72 * cpi * 3 / 5 >= rows.
    least = std::max(least, dividedRoundingUp(columns * pointsPerInch * hundredths, width));
    least = std::max(
        least, dividedRoundingUp(rows * pointsPerInch * hundredths * cpiParts, height * lpiParts));
  }
  return dividedRoundingUp(least, cpiStep) * cpiStep;
}

// "10", "10.2", "10.45".
std::string decimalText(int inHundredths) {
  std::string text = std::to_string(inHundredths / hundredths);
  if (const int fraction = inHundredths % hundredths; fraction != 0) {
    text += '.' + std::to_string(fraction / 10);
    if (fraction % 10 != 0) text += std::to_string(fraction % 10);
  }
  return text;
}

}  // namespace

SheetExtent extentOf(std::string_view job) {
  SheetExtent extent;
  while (!job.empty()) {
    const std::size_t end = std::min(job.find('\n'), job.size());
    std::string_view line = job.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    extent.widest = std::max(extent.widest, line.size());
    ++extent.lines;
    job.remove_prefix(std::min(end + 1, job.size()));
  }
  return extent;
}

TextFit fitOnPaper(const SheetExtent& extent) {
  const std::int64_t cpi = leastPitch(extent);
  const double columnWidth = static_cast<double>(pointsPerInch * hundredths) / cpi;
  const double sheetWidth = static_cast<double>(extent.widest) * columnWidth;
  // The middle between the two pages' middles stands within a quarter of their difference in
  // width of either.
  const double middle = (a4.width + letter.width) / 4.0;
  const int pageLeft = static_cast<int>(std::lround(middle - sheetWidth / 2));
  // The text area ends a column past the widest line on the narrower page, and further out on
  // the wider one: no line is wrapped on either. The filter counts whole columns in the area,
  // and one that ended on the line's end exactly could come out a hair short of it.
  const int narrowest = std::min(a4.width, letter.width);
  const int pageRight = static_cast<int>(
      std::floor(narrowest - pageLeft - static_cast<double>(extent.widest + 1) * columnWidth));
  return {static_cast<int>(cpi), static_cast<int>(cpi * lpiParts / cpiParts), pageLeft, pageRight};
}

std::vector<std::string> TextFit::options() const {
  return {"cpi=" + decimalText(cpiHundredths), "lpi=" + decimalText(lpiHundredths),
          "page-left=" + std::to_string(pageLeft), "page-right=" + std::to_string(pageRight)};
}

std::vector<std::string> withFittedOptions(const std::vector<std::string>& options,
                                           std::string_view job) {
  std::vector<std::string> handed;
  for (const std::string& option : options) {
    if (option != fitOption) {
      handed.push_back(option);
      continue;
    }
    const std::vector<std::string> fitted = fitOnPaper(extentOf(job)).options();
    handed.insert(handed.end(), fitted.begin(), fitted.end());
  }
  return handed;
}

}  // namespace parchmentwardenry
