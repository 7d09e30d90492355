// Every sheet as it comes out of a printer whose queue turns text into pages: through CUPS's
// own filters (texttopdf, pdftopdf) for the generic PDF printer of cups-filters, on A4 and on
// Letter, with the text options `fit` computes for it, with a fixed list and with none. Each PDF
// is read back row by row, held against the sheet's golden lines and measured: its pitch, its
// margins and the room it leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/command_run.h"
#include "tests/e2e/pdf_text.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/test_scheduler.h"
#include "tests/support/fitted_options.h"

namespace parchmentwardenry::e2e {
namespace {

namespace fs = std::filesystem;

// How long the scheduler and its filters may take over all the jobs of a test.
constexpr std::chrono::milliseconds filterWait = 60s;
// The room a sheet leaves, at the least, inside the printer's margins.
constexpr int leastSpareColumns = 2;
constexpr int leastSpareRows = 2;
// How far apart two positions of the one layout may be, in points: the PDF rounds them.
constexpr double sameSpot = 0.05;
// How far the pitch read from a page may be from the one asked for, as a part of it.
constexpr double pitchTolerance = 0.02;
// The largest pitch `fit` gives any sheet: the type no more than 6 % smaller than 10 cpi.
constexpr double largestFittedCpi = 10.6;
// How far apart a fitted sheet's left and right margins may be, in points: 6 mm.
constexpr double mostMarginDifference = 6 * 72 / 25.4;
// The text filter's own pitch, when it is handed none.
constexpr double filterCpi = 10;
constexpr double filterLpi = 6;

struct PaperCase {
  std::string name;   // the page size, as the PPD names it
  std::string queue;  // the scheduler's queue for it
};

void PrintTo(const PaperCase& paper, std::ostream* out) {
  *out << paper.name;
}

// The area a page size is printed on, from the printer's PPD: left, bottom, right, top.
struct ImageableArea {
  double left = 0, bottom = 0, right = 0, top = 0;
};

// A page size as the printer's PPD gives it: its width and its imageable area, in points.
struct PageSize {
  double width = 0;
  ImageableArea area;
};

// The values of the PPD's entry `keyword` for the page size: `*keyword NAME/...: "values"`.
std::istringstream ppdValues(const std::string& keyword, const std::string& pageSize) {
  std::ifstream ppd(TestScheduler::pdfPrinter);
  const std::string wanted = "*" + keyword + " " + pageSize + "/";
  for (std::string line; std::getline(ppd, line);) {
    const std::size_t quote = line.find('"');
    if (line.starts_with(wanted) && quote != std::string::npos)
      return std::istringstream(line.substr(quote + 1));
  }
  throw std::runtime_error("the PPD has no " + keyword + " for " + pageSize);
}

PageSize pageSizeOf(const std::string& name) {
  PageSize size;
  ImageableArea& area = size.area;
  if (!(ppdValues("PaperDimension", name) >> size.width) ||
      !(ppdValues("ImageableArea", name) >> area.left >> area.bottom >> area.right >> area.top))
    throw std::runtime_error("the PPD's entries for " + name + " are not numbers");
  return size;
}

std::vector<std::string> goldenLines(const std::vector<std::string>& files) {
  std::vector<std::string> lines;
  for (const std::string& name : files) {
    std::ifstream in(std::string(GOLDEN_DIR) + "/" + name + ".txt");
    if (!in) throw std::runtime_error("no golden file " + name);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return lines;
}

struct PrintedSheet {
  std::string name;
  char letter;
  std::vector<std::string> traits;  // the character sheet's answers
  std::vector<std::string> golden;
};

// Every sheet, the character sheet with all its sections and with none.
std::vector<PrintedSheet> everySheet() {
  return {
      {"assets", 'a', {}, {"assets"}},
      {"character, no section", 'c', {"y", "n", "n", "n"}, {"character_base"}},
      {"character, every section",
       'c',
       {"n", "y", "y", "y"},
       {"character_base", "character_racial", "character_thief", "character_clerical",
        "character_psionic"}},
      {"room", 'd', {}, {"room"}},
      {"monster", 'm', {}, {"monster"}},
      {"encounter", 'r', {}, {"encounter"}},
      {"spell book", 's', {}, {"spell_book"}},
  };
}

// A spooler options setting, with the program built with it for the spooler's default queue.
struct SettingCase {
  std::string name;
  const char* program;
  // The text options lp is handed with a sheet, by its letter.
  std::vector<std::string> (*optionsFor)(char letter);
  // The sheets it is tried with: those that fit a page with its options.
  std::vector<PrintedSheet> sheets;
  bool fitted;  // options computed for each sheet, which centre it
};

void PrintTo(const SettingCase& setting, std::ostream* out) {
  *out << setting.name;
}

std::vector<SettingCase> settingCases() {
  // The filter's own 10 characters and 6 lines to the inch leave A4 77 columns and Letter 60
  // rows: the room sheet's 71 columns and 58 lines fit both.
  std::vector<PrintedSheet> fitAtTheFiltersPitch;
  for (const PrintedSheet& sheet : everySheet()) {
    if (sheet.letter == 'd') fitAtTheFiltersPitch.push_back(sheet);
  }
  return {
      {"Fit", DEFAULT_QUEUE_PROGRAM_PATH, testing::fittedOptions, everySheet(), true},
      {"FixedList", FIXED_OPTIONS_PROGRAM_PATH,
       [](char) {
         return std::vector<std::string>{"cpi=12", "lpi=7"};
       },
       everySheet(), false},
      {"NoOptions", NO_OPTIONS_PROGRAM_PATH, [](char) { return std::vector<std::string>{}; },
       fitAtTheFiltersPitch, false},
  };
}

// The value of the option `name` in `options` ("cpi=10.45"), or `otherwise`.
double optionValue(const std::vector<std::string>& options, const std::string& name,
                   double otherwise) {
  for (const std::string& option : options) {
    if (option.starts_with(name + "=")) return std::stod(option.substr(name.size() + 1));
  }
  return otherwise;
}

// The pitch and margin options among a job's options, which the scheduler writes separated by
// blanks, in order.
std::vector<std::string> textOptionsIn(const std::string& jobOptions) {
  std::istringstream words(jobOptions);
  std::vector<std::string> found;
  for (std::string word; words >> word;) {
    for (const char* name : {"cpi=", "lpi=", "page-left=", "page-right="}) {
      if (word.starts_with(name)) found.push_back(word);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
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

// Where the page puts a sheet's column 0 and its first line's baseline, how wide a column and
// how high a row are, and where its ink begins and ends across the page.
struct PageLayout {
  double leftEdge = 0;
  double columnWidth = 0;
  double rowHeight = 0;
  double inkLeft = 0;
  double inkRight = 0;
  double firstBaseline = 0;
};

// A column's width, read from the row whose first and last runs stand the most columns apart:
// the distance between them over those columns.
std::optional<double> columnWidthOf(const std::vector<Row>& rows,
                                    const std::vector<std::vector<std::size_t>>& columns) {
  std::optional<double> width;
  std::size_t widestSpread = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t spread = columns[r].back() - columns[r].front();
    if (spread <= widestSpread) continue;
    widestSpread = spread;
    width = (rows[r].runs.back()->x - rows[r].runs.front()->x) / static_cast<double>(spread);
  }
  return width;
}

// The layout of the page, when each row holds the whole of its line and every row keeps to the
// one grid of columns and rows; otherwise it fails the test and gives nothing.
std::optional<PageLayout> layoutOf(const std::vector<Row>& rows, const SheetLines& sheet) {
  EXPECT_EQ(rows.size(), sheet.printed.size()) << "rows for the non-blank lines";
  if (rows.size() != sheet.printed.size() || rows.size() < 2) return std::nullopt;
  std::vector<std::vector<std::size_t>> columns;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto found = columnsIn(rows[r], sheet.printedLine(r));
    EXPECT_TRUE(found) << "row " << r << " is not the line \"" << sheet.printedLine(r) << "\"";
    if (!found) return std::nullopt;
    columns.push_back(*found);
  }
  const std::optional<double> columnWidth = columnWidthOf(rows, columns);
  EXPECT_TRUE(columnWidth) << "no row of two runs tells the width of a column";
  if (!columnWidth) return std::nullopt;
  PageLayout layout{rows[0].runs[0]->x - static_cast<double>(columns[0][0]) * *columnWidth,
                    *columnWidth,
                    (rows.front().y - rows.back().y) / sheet.linesDown(rows.size() - 1)};
  std::size_t firstInked = sheet.widest;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    firstInked = std::min(firstInked, columns[r].front());
    for (std::size_t k = 0; k < columns[r].size(); ++k) {
      EXPECT_NEAR(rows[r].runs[k]->x,
                  layout.leftEdge + static_cast<double>(columns[r][k]) * layout.columnWidth,
                  sameSpot)
          << "row " << r << " run " << k;
    }
    EXPECT_NEAR(rows[r].y, rows.front().y - sheet.linesDown(r) * layout.rowHeight, sameSpot)
        << "row " << r;
  }
  layout.inkLeft = layout.leftEdge + static_cast<double>(firstInked) * layout.columnWidth;
  layout.inkRight = layout.leftEdge + static_cast<double>(sheet.widest) * layout.columnWidth;
  layout.firstBaseline =
      rows.front().y + static_cast<double>(sheet.printed.front()) * layout.rowHeight;
  return layout;
}

// Whole columns the printer's margins leave beside the sheet's widest line, wherever it stands.
int spareColumns(const PageLayout& layout, const ImageableArea& area) {
  const double width = area.right - area.left - (layout.inkRight - layout.leftEdge);
  return static_cast<int>(std::floor(width / layout.columnWidth + sameSpot / layout.columnWidth));
}

// Whole rows left between the sheet's last line and the bottom margin. A row reaches below its
// baseline by what the first row leaves of its height above its own, from the top margin.
int spareRows(const PageLayout& layout, const std::vector<Row>& rows, const ImageableArea& area) {
  const double belowBaseline = layout.rowHeight - (area.top - layout.firstBaseline);
  return static_cast<int>(
      std::floor((rows.back().y - belowBaseline - area.bottom) / layout.rowHeight +
                 sameSpot / layout.rowHeight));
}

// The PDF a printer got. The PPD's page sizes ask for a PJL job around it.
std::string pdfOf(const std::string& bytes) {
  const std::size_t start = bytes.find("%PDF-");
  const std::size_t end = bytes.rfind("%%EOF");
  if (start == std::string::npos || end == std::string::npos || end < start)
    throw std::runtime_error("the printer got no PDF");
  return bytes.substr(start, end + 5 - start);
}

// What the pages of that PDF hold.
PdfText pdfIn(const std::string& bytes, const fs::path& scratch) {
  const fs::path pdf = scratch / "page.pdf";
  writeFile(pdf, pdfOf(bytes));
  return readPdfText(pdf);
}

// Keeps the page as a PDF file, to be looked at, in the directory PRINTED_PAGES names, if any.
void keepPage(const std::string& bytes, const std::string& name) {
  const char* kept = std::getenv("PRINTED_PAGES");
  if (!kept || !*kept) return;
  std::string file = name;
  std::replace_if(
      file.begin(), file.end(), [](unsigned char c) { return !std::isalnum(c); }, '-');
  writeFile(fs::path(kept) / (file + ".pdf"), pdfOf(bytes));
}

// The sheet on one page, every row the whole of its line, inside the printer's margins with
// rows to spare, at the pitch its options ask for; a fitted sheet centred across the page.
void expectOnePageOfWholeLines(const PdfText& page, const GlyphNames& names,
                               const PrintedSheet& printed, const std::string& pageSize,
                               const std::vector<std::string>& options, bool fitted) {
  SCOPED_TRACE(printed.name + " on " + pageSize);
  EXPECT_EQ(page.pages, 1);
  const PageSize size = pageSizeOf(pageSize);
  const ImageableArea& area = size.area;
  const SheetLines sheet(goldenLines(printed.golden));
  const std::vector<Row> rows = rowsOf(page, names);
  const std::optional<PageLayout> layout = layoutOf(rows, sheet);
  if (!layout) return;
  const double cpi = 72 / layout->columnWidth;
  const double lpi = 72 / layout->rowHeight;
  const double askedCpi = optionValue(options, "cpi", filterCpi);
  EXPECT_NEAR(cpi, askedCpi, askedCpi * pitchTolerance);
  EXPECT_NEAR(lpi, optionValue(options, "lpi", filterLpi),
              optionValue(options, "lpi", filterLpi) * pitchTolerance);
  EXPECT_GE(layout->inkLeft, area.left - sameSpot);
  EXPECT_LE(layout->inkRight, area.right + sameSpot);
  // The first line's row right below the top margin.
  EXPECT_LE(layout->firstBaseline, area.top);
  EXPECT_GT(layout->firstBaseline, area.top - layout->rowHeight);
  const int columnsLeft = spareColumns(*layout, area);
  const int rowsLeft = spareRows(*layout, rows, area);
  EXPECT_GE(columnsLeft, leastSpareColumns) << "widest line " << sheet.widest;
  EXPECT_GE(rowsLeft, leastSpareRows) << sheet.lines.size() << " lines";
  const double leftMargin = layout->inkLeft;
  const double rightMargin = size.width - layout->inkRight;
  if (fitted) {
    EXPECT_LE(cpi, largestFittedCpi);
    EXPECT_LE(std::abs(leftMargin - rightMargin), mostMarginDifference);
  } else {
    // No page-left: the sheet starts at the printer's own margin.
    EXPECT_NEAR(layout->leftEdge, area.left, sameSpot);
  }
  std::cout << pageSize << ", " << printed.name << ": " << sheet.lines.size() << " lines, "
            << sheet.widest << " columns at " << cpi << " cpi and " << lpi << " lpi; margins "
            << leftMargin << " and " << rightMargin << " pt, " << columnsLeft << " columns and "
            << rowsLeft << " rows to spare\n";
}

std::optional<std::string> filtersUnavailable() {
  if (const auto reason = TestScheduler::pagesUnavailable()) return reason;
  if (::access("/usr/bin/qpdf", X_OK) != 0) return "qpdf is not installed (package qpdf)";
  return std::nullopt;
}

using PrintCase = std::tuple<PaperCase, SettingCase>;

std::string printCaseName(const ::testing::TestParamInfo<PrintCase>& param) {
  return std::get<0>(param.param).name + std::get<1>(param.param).name;
}

const auto printCases = ::testing::Combine(
    ::testing::Values(PaperCase{"A4", "pward-a4"}, PaperCase{"Letter", "pward-letter"}),
    ::testing::ValuesIn(settingCases()));

// A program built with the setting, for the spooler's default queue, prints its sheets to a
// queue of the generic PDF printer of the tests' own scheduler.
class PrintedPageTest : public ProgramTest, public ::testing::WithParamInterface<PrintCase> {
 protected:
  void SetUp() override {
    if (const auto reason = TestScheduler::unavailable()) GTEST_SKIP() << *reason;
    if (const auto reason = filtersUnavailable()) GTEST_SKIP() << *reason;
    scheduler_.emplace();
    scheduler_->addPdfQueue(paper().queue, paper().name);
  }

  const PaperCase& paper() const { return std::get<0>(GetParam()); }
  const SettingCase& setting() const { return std::get<1>(GetParam()); }
  TestScheduler& scheduler() { return *scheduler_; }

 private:
  std::optional<TestScheduler> scheduler_;
};

TEST_P(PrintedPageTest, EachSheetFitsOnePageAtItsPitchWithEveryLineWholeOnItsRow) {
  const fs::path calibration = directory() / "calibration.txt";
  writeFile(calibration, GlyphNames::calibrationText());
  scheduler().submit(paper().queue, calibration);
  const auto calibrated = scheduler().waitForJobs(1, filterWait, paper().queue);
  ASSERT_EQ(calibrated.size(), 1u);
  const GlyphNames names(pdfIn(calibrated.front().bytes, directory()));

  SessionOptions options;
  options.program = setting().program;
  options.environment = {{"CUPS_SERVER", scheduler().server()}, {"LPDEST", paper().queue}};
  startAtMenu(options);
  const std::vector<PrintedSheet>& sheets = setting().sheets;
  for (const PrintedSheet& sheet : sheets) {
    ASSERT_TRUE(printSheet(sheet.letter, sheet.traits, filterWait)) << sheet.name;
    ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt, filterWait)) << sheet.name;
  }
  ASSERT_TRUE(exitsFromMenu());
  const auto jobs = scheduler().waitForJobs(1 + sheets.size(), filterWait, paper().queue);
  ASSERT_EQ(jobs.size(), 1 + sheets.size());
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::vector<std::string> asked = setting().optionsFor(sheets[i].letter);
    const TestScheduler::Job& job = jobs[1 + i];
    EXPECT_EQ(textOptionsIn(job.options), sorted(asked)) << sheets[i].name << ": " << job.options;
    keepPage(job.bytes, paper().name + " " + setting().name + " " + sheets[i].name);
    expectOnePageOfWholeLines(pdfIn(job.bytes, directory()), names, sheets[i], paper().name, asked,
                              setting().fitted);
  }
}

INSTANTIATE_TEST_SUITE_P(Paper, PrintedPageTest, printCases, printCaseName);

// The quicker check, without a scheduler or root: the sheets' bytes through the same two filters
// run directly, as the scheduler runs them for the generic PDF printer, with each setting's
// options.
class FilterChainTest : public ::testing::TestWithParam<PrintCase> {
 protected:
  void SetUp() override {
    if (const auto reason = filtersUnavailable()) GTEST_SKIP() << *reason;
  }

  const PaperCase& paper() const { return std::get<0>(GetParam()); }
  const SettingCase& setting() const { return std::get<1>(GetParam()); }

  // The text through texttopdf, then pdftopdf: what the printer would get.
  std::string filtered(const std::string& text, const std::vector<std::string>& asked) const {
    std::string options = "PageSize=" + paper().name;
    for (const std::string& option : asked) options += " " + option;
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

TEST_P(FilterChainTest, EachSheetFitsOnePageAtItsPitchWithEveryLineWholeOnItsRow) {
  const GlyphNames names(pdfIn(filtered(GlyphNames::calibrationText(), {}), directory()));
  for (const PrintedSheet& sheet : setting().sheets) {
    std::string bytes;
    for (const std::string& line : goldenLines(sheet.golden)) bytes += line + "\r\n";
    const std::vector<std::string> asked = setting().optionsFor(sheet.letter);
    expectOnePageOfWholeLines(pdfIn(filtered(bytes, asked), directory()), names, sheet,
                              paper().name, asked, setting().fitted);
  }
}

INSTANTIATE_TEST_SUITE_P(Paper, FilterChainTest, printCases, printCaseName);

}  // namespace
}  // namespace parchmentwardenry::e2e
