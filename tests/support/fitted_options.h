#pragma once

// Header only: the unit and end-to-end tests and the benchmark use it.

#include <stdexcept>
#include <string>
#include <vector>

namespace parchmentwardenry::testing {

// The text options the spooler's `fit` gives each sheet, by its menu letter, worked out by hand
// from the sheet's widest line and its lines. The generic PDF printer's PPD gives A4 595 x 842
// points and Letter 612 x 792, each inside margins of 18 at the sides and 36 at the top and the
// bottom: 559 points across on A4 and 720 down on Letter, the narrower of each.
// - Pitch: widest + 2 columns in 559 points take (widest + 2) * 72 / 559 cpi, and lines + 2 rows
//   in 720 take (lines + 2) / 10 lpi, that is (lines + 2) / 6 cpi; the larger of the two, and at
//   least 10, up to the next 0.05 cpi; lpi is 3/5 of it.
// - page-left: the sheet's middle midway between the pages' middles, 301.75 points, rounded.
// - page-right: A4's 595 points less page-left and widest + 1 columns, rounded down.
inline std::vector<std::string> fittedOptions(char letter) {
  switch (letter) {
    // 73 columns take 9.66 cpi; 60 lines 10.33. Column 6.9565 pt: 73 take 507.8, page-left
    // 301.75 - 253.9 = 47.8, page-right 595 - 48 - 74 * 6.9565 = 32.2.
    case 'a':
      return {"cpi=10.35", "lpi=6.21", "page-left=48", "page-right=32"};
    // With every section or none: 79 columns take 10.43 cpi; 55 lines 9.5 (29 lines less).
    // Column 6.8900 pt: 79 take 544.3, page-left 301.75 - 272.2 = 29.6, page-right
    // 595 - 30 - 80 * 6.89 = 13.8.
    case 'c':
      return {"cpi=10.45", "lpi=6.27", "page-left=30", "page-right=13"};
    // 71 columns take 9.40 cpi; 58 lines exactly 10. Column 7.2 pt: 71 take 511.2, page-left
    // 301.75 - 255.6 = 46.2, page-right 595 - 46 - 72 * 7.2 = 30.6.
    case 'd':
      return {"cpi=10", "lpi=6", "page-left=46", "page-right=30"};
    // 77 columns take 10.18 cpi; 57 lines 9.83 (the encounter table's 54, 9.33). Column
    // 7.0588 pt: 77 take 543.5, page-left 301.75 - 271.8 = 30.0, page-right
    // 595 - 30 - 78 * 7.0588 = 14.4.
    case 'm':
    case 'r':
      return {"cpi=10.2", "lpi=6.12", "page-left=30", "page-right=14"};
    // 78 columns take 10.30 cpi; 47 lines 8.17. Column 6.9565 pt: 78 take 542.6, page-left
    // 301.75 - 271.3 = 30.4, page-right 595 - 30 - 79 * 6.9565 = 15.4.
    case 's':
      return {"cpi=10.35", "lpi=6.21", "page-left=30", "page-right=15"};
    default:
      throw std::invalid_argument("no sheet has the letter " + std::string(1, letter));
  }
}

}  // namespace parchmentwardenry::testing
