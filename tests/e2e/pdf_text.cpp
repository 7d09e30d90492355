#include "tests/e2e/pdf_text.h"

#include <regex>
#include <stdexcept>

#include "tests/e2e/command_run.h"
#include "tests/support/temp_directory.h"

namespace parchmentwardenry::e2e {

namespace fs = std::filesystem;

namespace {

constexpr const char* qpdf = "/usr/bin/qpdf";

// Runs qpdf with the arguments given; what it wrote on standard output.
std::string runQpdf(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), qpdf);
  const CommandRun ran = runCommand(arguments, {}, false);
  // Status 3: warnings only.
  if (ran.status != 0 && ran.status != 3)
    throw std::runtime_error("qpdf failed on " + arguments.back());
  return ran.output;
}

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The matrix each page draws its form through: "a b c d e f cm /Xn Do".
Matrix formMatrix(const std::string& text) {
  static const std::regex drawn(R"((\S+) (\S+) (\S+) (\S+) (\S+) (\S+) cm\s+/\S+ Do)");
  std::smatch found;
  if (!std::regex_search(text, found, drawn)) return {};
  Matrix m{std::stod(found[1]), std::stod(found[2]), std::stod(found[3]),
           std::stod(found[4]), std::stod(found[5]), std::stod(found[6])};
  if (m.b != 0 || m.c != 0) throw std::runtime_error("a page's form is turned");
  return m;
}

std::vector<unsigned> glyphsOf(const std::string& hex) {
  if (hex.size() % 4 != 0) throw std::runtime_error("glyph ids of other than two bytes: " + hex);
  std::vector<unsigned> glyphs;
  for (std::size_t at = 0; at < hex.size(); at += 4)
    glyphs.push_back(static_cast<unsigned>(std::stoul(hex.substr(at, 4), nullptr, 16)));
  return glyphs;
}

}  // namespace

PdfText readPdfText(const fs::path& pdf) {
  PdfText text;
  text.pages = std::stoi(runQpdf({"--show-npages", pdf.string()}));
  testing::TempDirectory scratch;
  const fs::path plain = scratch.path() / "plain.pdf";
  runQpdf({"--qdf", "--object-streams=disable", pdf.string(), plain.string()});
  const std::string content = testing::readFile(plain);
  const Matrix m = formMatrix(content);
  static const std::regex run(
      R"(BT\s+(\S+) (\S+) Td\s+(?:\S+ Tz\s+)?/\S+ \S+ Tf\s*<([0-9A-Fa-f]*)> Tj\s+ET)");
  for (auto it = std::sregex_iterator(content.begin(), content.end(), run);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& found = *it;
    text.runs.push_back(
        {m.a * std::stod(found[1]) + m.e, m.d * std::stod(found[2]) + m.f, glyphsOf(found[3])});
  }
  // Every text object is one of those runs: a text drawn otherwise would go unseen.
  std::size_t objects = 0;
  for (std::size_t at = content.find("\nBT\n"); at != std::string::npos;
       at = content.find("\nBT\n", at + 1))
    ++objects;
  if (objects != text.runs.size())
    throw std::runtime_error(std::to_string(objects) + " text objects, " +
                             std::to_string(text.runs.size()) + " of them read");
  return text;
}

}  // namespace parchmentwardenry::e2e
