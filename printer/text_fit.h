#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parchmentwardenry {

// How much of a page a sheet's text takes: its widest line, trailing blanks left out, and its
// number of lines, blank ones included.
struct SheetExtent {
  std::size_t widest = 0;
  std::size_t lines = 0;
};

// The extent of a job's bytes: lines ended by line feeds, a carriage return before one taken as
// part of the line end; a last line without its line end counts too.
SheetExtent extentOf(std::string_view job);

// The text options that print a sheet as large as a page of A4 and one of Letter both allow,
// inside the margins most printers keep, and centred across either page. The pitch keeps the
// line printer's 10 characters to 6 lines, never larger than that; both are in hundredths, the
// margins in points from the page's edges.
struct TextFit {
  int cpiHundredths = 0;
  int lpiHundredths = 0;
  int pageLeft = 0;
  int pageRight = 0;

  // As lp takes them: "cpi=10.45", "lpi=6.27", "page-left=30", "page-right=13".
  std::vector<std::string> options() const;
  bool operator==(const TextFit&) const = default;
};

TextFit fitOnPaper(const SheetExtent& extent);

// The word of the spooler options that stands for the options fitted to each sheet.
inline constexpr std::string_view fitOption = "fit";

// `options` as lp is handed them with `job`: each `fit` replaced, where it stands, by the
// options fitted to the job; the others as they are.
std::vector<std::string> withFittedOptions(const std::vector<std::string>& options,
                                           std::string_view job);

}  // namespace parchmentwardenry
