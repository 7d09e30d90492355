// Every sheet as it comes out of a printer whose queue turns text into pages: through CUPS's
// own filters (texttopdf, pdftopdf) for the generic PDF printer of cups-filters, with the
// build's spooler options, on A4 and on Letter. Each PDF is read back row by row and held
// against the sheet's golden lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/command_run.h"
#include "tests/e2e/pdf_text.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/test_scheduler.h"
#include "tests/support/golden.h"

namespace parchmentwardenry::e2e {
namespace {

namespace fs = std::filesystem;

// How long the scheduler and its filters may take over all the jobs of a test.
constexpr std::chrono::milliseconds filterWait = 60s;
// The room a sheet leaves, at the least, inside the printer's margins.
constexpr int leastSpareColumns = 8;
constexpr int leastSpareRows = 6;
// How far apart two positions of the one layout may be, in points: the PDF rounds them.
constexpr double sameSpot = 0.05;

struct PaperCase {
  std::string name;   // the page size, as the PPD names it
  std::string queue;  // the scheduler's queue for it
};

void PrintTo(const PaperCase& paper, std::ostream* out) {
  *out << paper.name;
}

std::string paperName(const ::testing::TestParamInfo<PaperCase>& param) {
  return param.param.name;
}

// The area a page size is printed on, from the printer's PPD: left, bottom, right, top.
struct ImageableArea {
  double left = 0, bottom = 0, right = 0, top = 0;
};

ImageableArea imageableAreaOf(const std::string& pageSize) {
  std::ifstream ppd(TestScheduler::pdfPrinter);
  const std::string wanted = "*ImageableArea " + pageSize + "/";
  for (std::string line; std::getline(ppd, line);) {
    const std::size_t quote = line.find('"');
    if (!line.starts_with(wanted) || quote == std::string::npos) continue;
    std::istringstream values(line.substr(quote + 1));
    ImageableArea area;
    if (values >> area.left >> area.bottom >> area.right >> area.top) return area;
  }
  throw std::runtime_error("the PPD has no imageable area for " + pageSize);
}

// Every sheet, the character sheet with all its sections.
std::vector<SheetJob> printedSheets() {
  std::vector<SheetJob> sheets;
  for (const SheetJob& job : sheetJobs())
    sheets.push_back(job.letter == 'c' ? characterWithAllSections() : job);
  return sheets;
}

std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The glyph ids of the filter's font, learnt from a page of its own: the printable ASCII
// characters in lines short enough for any page, then a blank between two of them.
class GlyphNames {
 public:
  static constexpr std::size_t calibrationWidth = 32;

  static std::string calibrationText() {
    std::string text;
    for (char c = '!'; c <= '~'; ++c) {
      text += c;
      if ((c - '!') % calibrationWidth == calibrationWidth - 1) text += '\n';
    }
    return text + "\n! !\n";
  }

  explicit GlyphNames(const PdfText& calibration) {
    std::map<double, std::vector<const TextRun*>> rows;
    for (const TextRun& run : calibration.runs) rows[-run.y].push_back(&run);
    const std::size_t printableRows = ('~' - '!') / calibrationWidth + 1;
    if (rows.size() != printableRows + 1)
      throw std::runtime_error("the calibration page has " + std::to_string(rows.size()) + " rows");
    std::vector<unsigned> printable;
    auto row = rows.begin();
    for (std::size_t r = 0; r < printableRows; ++r, ++row) {
      for (const TextRun* run : byColumn(row->second))
        printable.insert(printable.end(), run->glyphs.begin(), run->glyphs.end());
    }
    if (printable.size() != '~' - '!' + 1)
      throw std::runtime_error("the calibration's rows have " + std::to_string(printable.size()) +
                               " glyphs");
    for (std::size_t i = 0; i < printable.size(); ++i)
      names_[printable[i]] = static_cast<char>('!' + i);
    // A blank inside a run is drawn as a glyph; between runs, as a gap.
    const std::vector<const TextRun*>& blank = row->second;
    if (blank.size() == 1 && blank.front()->glyphs.size() == 3)
      names_[blank.front()->glyphs[1]] = ' ';
  }

  std::string textOf(const TextRun& run) const {
    std::string text;
    for (const unsigned glyph : run.glyphs) {
      const auto name = names_.find(glyph);
      text += name == names_.end() ? '\x01' : name->second;
    }
    return text;
  }

  static std::vector<const TextRun*> byColumn(std::vector<const TextRun*> runs) {
    std::sort(runs.begin(), runs.end(), [](auto* a, auto* b) { return a->x < b->x; });
    return runs;
  }

 private:
  std::map<unsigned, char> names_;
};

// One row of a page: its baseline, and its runs left to right with their texts.
struct Row {
  double y = 0;
  std::vector<const TextRun*> runs;
  std::vector<std::string> texts;
};

std::vector<Row> rowsOf(const PdfText& page, const GlyphNames& names) {
  std::map<double, std::vector<const TextRun*>> byBaseline;
  for (const TextRun& run : page.runs) byBaseline[-std::round(run.y * 100) / 100].push_back(&run);
  std::vector<Row> rows;
  for (const auto& [negativeY, runs] : byBaseline) {
    Row row{-negativeY, GlyphNames::byColumn(runs), {}};
    for (const TextRun* run : row.runs) row.texts.push_back(names.textOf(*run));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The column in `line` at which each of the row's texts stands, when the row is the whole line:
// its texts in order, with nothing but blanks around and between them.
std::optional<std::vector<std::size_t>> columnsIn(const Row& row, const std::string& line) {
  std::vector<std::size_t> columns;
  std::size_t at = 0;
  for (const std::string& text : row.texts) {
    const std::size_t found = line.find(text, at);
    if (found == std::string::npos || line.find_first_not_of(' ', at) < found) return std::nullopt;
    columns.push_back(found);
    at = found + text.size();
  }
  if (line.find_first_not_of(' ', at) != std::string::npos) return std::nullopt;
  return columns;
}

// A sheet's lines, and which of them are printed: the non-blank ones.
struct SheetLines {
  explicit SheetLines(std::vector<std::string> all) : lines(std::move(all)) {
    for (std::size_t at = 0; at < lines.size(); ++at) {
      const std::size_t length = withoutTrailingBlanks(lines[at]).size();
      if (length == 0) continue;
      printed.push_back(at);
      widest = std::max(widest, length);
    }
  }
  const std::string& printedLine(std::size_t row) const { return lines[printed[row]]; }
  // How many lines down from the first printed one the row's line is.
  double linesDown(std::size_t row) const {
    return static_cast<double>(printed[row] - printed.front());
  }

  std::vector<std::string> lines;
  std::vector<std::size_t> printed;
  std::size_t widest = 0;
};

// Where the page puts a sheet's column 0, and how wide a column and how high a row are.
struct PageLayout {
  double leftEdge = 0;
  double columnWidth = 0;
  double pitch = 0;
};

// The layout of the page, when each row holds the whole of its line and every row keeps to the
// one grid of columns and rows; otherwise it fails the test and gives nothing.
std::optional<PageLayout> layoutOf(const std::vector<Row>& rows, const SheetLines& sheet) {
  EXPECT_EQ(rows.size(), sheet.printed.size()) << "rows for the non-blank lines";
  if (rows.size() != sheet.printed.size() || rows.size() < 2) return std::nullopt;
  std::vector<std::vector<std::size_t>> columns;
  std::optional<double> columnWidth;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto found = columnsIn(rows[r], sheet.printedLine(r));
    EXPECT_TRUE(found) << "row " << r << " is not the line \"" << sheet.printedLine(r) << "\"";
    if (!found) return std::nullopt;
    for (std::size_t k = 1; k < found->size() && !columnWidth; ++k) {
      columnWidth = (rows[r].runs[k]->x - rows[r].runs[0]->x) /
                    static_cast<double>((*found)[k] - (*found)[0]);
    }
    columns.push_back(*found);
  }
  EXPECT_TRUE(columnWidth) << "no row of two runs tells the width of a column";
  if (!columnWidth) return std::nullopt;
  PageLayout layout{rows[0].runs[0]->x - static_cast<double>(columns[0][0]) * *columnWidth,
                    *columnWidth,
                    (rows.front().y - rows.back().y) / sheet.linesDown(rows.size() - 1)};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t k = 0; k < columns[r].size(); ++k) {
      EXPECT_NEAR(rows[r].runs[k]->x,
                  layout.leftEdge + static_cast<double>(columns[r][k]) * layout.columnWidth,
                  sameSpot)
          << "row " << r << " run " << k;
    }
    EXPECT_NEAR(rows[r].y, rows.front().y - sheet.linesDown(r) * layout.pitch, sameSpot)
        << "row " << r;
  }
  return layout;
}

// Whole columns left between the sheet's widest line and the right margin.
int spareColumns(const PageLayout& layout, const SheetLines& sheet, const ImageableArea& area) {
  const double rightEnd = layout.leftEdge + static_cast<double>(sheet.widest) * layout.columnWidth;
  return static_cast<int>(
      std::floor((area.right - rightEnd) / layout.columnWidth + sameSpot / layout.columnWidth));
}

// Whole rows left between the sheet's last line and the bottom margin. A row reaches below its
// baseline by what the first row leaves of its height above its own, from the top margin.
int spareRows(const PageLayout& layout, const std::vector<Row>& rows, const SheetLines& sheet,
              const ImageableArea& area) {
  const double sheetTop =
      rows.front().y + static_cast<double>(sheet.printed.front()) * layout.pitch;
  const double belowBaseline = layout.pitch - (area.top - sheetTop);
  return static_cast<int>(std::floor((rows.back().y - belowBaseline - area.bottom) / layout.pitch +
                                     sameSpot / layout.pitch));
}

// The PDF a printer got. The PPD's page sizes ask for a PJL job around it.
PdfText pdfIn(const std::string& bytes, const fs::path& scratch) {
  const std::size_t start = bytes.find("%PDF-");
  const std::size_t end = bytes.rfind("%%EOF");
  if (start == std::string::npos || end == std::string::npos || end < start)
    throw std::runtime_error("the printer got no PDF");
  const fs::path pdf = scratch / "page.pdf";
  writeFile(pdf, bytes.substr(start, end + 5 - start));
  return readPdfText(pdf);
}

// One page, every row the whole of its line, inside the margins with room to spare.
void expectOnePageOfWholeLines(const PdfText& page, const GlyphNames& names,
                               const SheetJob& printed, const std::string& pageSize) {
  SCOPED_TRACE(std::string("sheet ") + printed.letter + " on " + pageSize);
  EXPECT_EQ(page.pages, 1);
  const ImageableArea area = imageableAreaOf(pageSize);
  const SheetLines sheet(testing::goldenLines(printed.golden));
  const std::vector<Row> rows = rowsOf(page, names);
  const std::optional<PageLayout> layout = layoutOf(rows, sheet);
  if (!layout) return;
  EXPECT_GE(layout->leftEdge, area.left - sameSpot);
  EXPECT_LE(rows.front().y, area.top);
  const int columns = spareColumns(*layout, sheet, area);
  const int rowsLeft = spareRows(*layout, rows, sheet, area);
  EXPECT_GE(columns, leastSpareColumns) << "widest line " << sheet.widest;
  EXPECT_GE(rowsLeft, leastSpareRows) << sheet.lines.size() << " lines";
  std::cout << pageSize << " sheet " << printed.letter << ": " << sheet.lines.size() << " lines, "
            << sheet.widest << " columns; " << columns << " columns and " << rowsLeft
            << " rows to spare (column " << layout->columnWidth << " pt, row " << layout->pitch
            << " pt)\n";
}

std::optional<std::string> filtersUnavailable() {
  if (const auto reason = TestScheduler::pagesUnavailable()) return reason;
  if (::access("/usr/bin/qpdf", X_OK) != 0) return "qpdf is not installed (package qpdf)";
  return std::nullopt;
}

// The program, built for the spooler's default queue, prints every sheet to a queue of the
// generic PDF printer of the tests' own scheduler.
class PrintedPageTest : public ProgramTest, public ::testing::WithParamInterface<PaperCase> {
 protected:
  void SetUp() override {
    if (const auto reason = TestScheduler::unavailable()) GTEST_SKIP() << *reason;
    if (const auto reason = filtersUnavailable()) GTEST_SKIP() << *reason;
    scheduler_.emplace();
    scheduler_->addPdfQueue(GetParam().queue, GetParam().name);
  }

  TestScheduler& scheduler() { return *scheduler_; }

 private:
  std::optional<TestScheduler> scheduler_;
};

TEST_P(PrintedPageTest, EverySheetFitsOnePageWithEveryLineWholeOnItsRow) {
  const PaperCase& paper = GetParam();
  const fs::path calibration = directory() / "calibration.txt";
  writeFile(calibration, GlyphNames::calibrationText());
  scheduler().submit(paper.queue, calibration);
  const auto calibrated = scheduler().waitForJobs(1, filterWait, paper.queue);
  ASSERT_EQ(calibrated.size(), 1u);
  const GlyphNames names(pdfIn(calibrated.front().bytes, directory()));

  SessionOptions options;
  options.program = DEFAULT_QUEUE_PROGRAM_PATH;
  options.environment = {{"CUPS_SERVER", scheduler().server()}, {"LPDEST", paper.queue}};
  startAtMenu(options);
  const std::vector<SheetJob> sheets = printedSheets();
  for (const SheetJob& sheet : sheets) {
    ASSERT_TRUE(printSheet(sheet.letter, sheet.answers, filterWait)) << sheet.letter;
    ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt, filterWait)) << sheet.letter;
  }
  ASSERT_TRUE(exitsFromMenu());
  const auto jobs = scheduler().waitForJobs(1 + sheets.size(), filterWait, paper.queue);
  ASSERT_EQ(jobs.size(), 1 + sheets.size());
  for (std::size_t i = 0; i < sheets.size(); ++i)
    expectOnePageOfWholeLines(pdfIn(jobs[1 + i].bytes, directory()), names, sheets[i], paper.name);
}

INSTANTIATE_TEST_SUITE_P(Paper, PrintedPageTest,
                         ::testing::Values(PaperCase{"A4", "pward-a4"},
                                           PaperCase{"Letter", "pward-letter"}),
                         paperName);

// The quicker check, without a scheduler or root: the sheets' bytes through the same two filters
// run directly, as the scheduler runs them for the generic PDF printer, with the build's options.
class FilterChainTest : public ::testing::TestWithParam<PaperCase> {
 protected:
  void SetUp() override {
    if (const auto reason = filtersUnavailable()) GTEST_SKIP() << *reason;
  }

  // The text through texttopdf, then pdftopdf: what the printer would get.
  std::string filtered(const std::string& text) const {
    const std::string options = "PageSize=" + GetParam().name + " " + SPOOLER_OPTIONS;
    const std::vector<std::pair<std::string, std::string>> environment = {
        {"PPD", TestScheduler::pdfPrinter},
        {"CHARSET", "utf-8"},
        {"CONTENT_TYPE", "text/plain"},
        {"FINAL_CONTENT_TYPE", "application/pdf"}};
    std::string bytes = text;
    for (const char* filter : {"texttopdf", "pdftopdf"}) {
      const fs::path input = directory_.path() / "input";
      writeFile(input, bytes);
      const CommandRun ran = runCommand({std::string(filterDirectory) + filter, "1", "player",
                                         "sheet", "1", options, input.string()},
                                        environment, false);
      if (ran.status != 0) throw std::runtime_error(std::string(filter) + " failed");
      bytes = ran.output;
    }
    return bytes;
  }

  const fs::path& directory() const { return directory_.path(); }

 private:
  static constexpr const char* filterDirectory = "/usr/lib/cups/filter/";
  TempDirectory directory_;
};

TEST_P(FilterChainTest, EverySheetFitsOnePageWithEveryLineWholeOnItsRow) {
  const GlyphNames names(pdfIn(filtered(GlyphNames::calibrationText()), directory()));
  for (const SheetJob& sheet : printedSheets()) {
    expectOnePageOfWholeLines(pdfIn(filtered(testing::goldenBytes(sheet.golden)), directory()),
                              names, sheet, GetParam().name);
  }
}

INSTANTIATE_TEST_SUITE_P(Paper, FilterChainTest,
                         ::testing::Values(PaperCase{"A4", ""}, PaperCase{"Letter", ""}),
                         paperName);

}  // namespace
}  // namespace parchmentwardenry::e2e
