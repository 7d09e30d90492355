#include "tests/e2e/pdf_text.h"

#include <initializer_list>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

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

std::vector<unsigned> glyphsOf(const std::string& hex) {
  if (hex.size() < 2 || hex.front() != '<' || hex.back() != '>' || (hex.size() - 2) % 4 != 0)
    throw std::runtime_error("no glyph ids of two bytes: " + hex);
  std::vector<unsigned> glyphs;
  for (std::size_t at = 1; at + 1 < hex.size(); at += 4)
    glyphs.push_back(static_cast<unsigned>(std::stoul(hex.substr(at, 4), nullptr, 16)));
  return glyphs;
}

// The content's words, as the PDF separates them by white space.
class Words {
 public:
  explicit Words(const std::string& content) {
    std::istringstream in(content);
    for (std::string word; in >> word;) words_.push_back(std::move(word));
  }
  std::size_t size() const { return words_.size(); }
  const std::string& operator[](std::size_t at) const { return words_[at]; }
  double number(std::size_t at) const { return std::stod(words_[at]); }
  // Whether the words from `at` on are the pattern's, "*" standing for any word.
  bool match(std::size_t at, std::initializer_list<const char*> pattern) const {
    if (at + pattern.size() > words_.size()) return false;
    for (const char* wanted : pattern) {
      if (std::string_view(wanted) != "*" && words_[at] != wanted) return false;
      ++at;
    }
    return true;
  }

 private:
  std::vector<std::string> words_;
};

// The matrix each page draws its form through: "a b c d e f cm /Xn Do".
Matrix formMatrix(const Words& words) {
  for (std::size_t at = 0; at < words.size(); ++at) {
    if (!words.match(at, {"*", "*", "*", "*", "*", "*", "cm", "*", "Do"})) continue;
    const Matrix m{words.number(at),     words.number(at + 1), words.number(at + 2),
                   words.number(at + 3), words.number(at + 4), words.number(at + 5)};
    if (m.b != 0 || m.c != 0) throw std::runtime_error("a page's form is turned");
    return m;
  }
  return {};
}

// A run at `at`: "BT x y Td [scale Tz] /font size Tf <glyphs> Tj ET"; the words after it.
std::optional<std::size_t> runAt(const Words& words, std::size_t at, const Matrix& m,
                                 std::vector<TextRun>& runs) {
  if (!words.match(at, {"BT", "*", "*", "Td"})) return std::nullopt;
  std::size_t font = at + 4;
  if (words.match(font, {"*", "Tz"})) font += 2;
  if (!words.match(font, {"*", "*", "Tf", "*", "Tj", "ET"})) return std::nullopt;
  runs.push_back({m.a * words.number(at + 1) + m.e, m.d * words.number(at + 2) + m.f,
                  glyphsOf(words[font + 3])});
  return font + 6;
}

}  // namespace

PdfText readPdfText(const fs::path& pdf) {
  PdfText text;
  text.pages = std::stoi(runQpdf({"--show-npages", pdf.string()}));
  testing::TempDirectory scratch;
  const fs::path plain = scratch.path() / "plain.pdf";
  runQpdf({"--qdf", "--object-streams=disable", pdf.string(), plain.string()});
  const Words words(testing::readFile(plain));
  const Matrix m = formMatrix(words);
  std::size_t objects = 0;
  for (std::size_t at = 0; at < words.size();) {
    if (words[at] == "BT") ++objects;
    at = runAt(words, at, m, text.runs).value_or(at + 1);
  }
  // Every text object is one of those runs: a text drawn otherwise would go unseen.
  if (objects != text.runs.size())
    throw std::runtime_error(std::to_string(objects) + " text objects, " +
                             std::to_string(text.runs.size()) + " of them read");
  return text;
}

}  // namespace parchmentwardenry::e2e
