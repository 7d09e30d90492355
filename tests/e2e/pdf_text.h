#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace parchmentwardenry::e2e {

// One run of text as a PDF draws it: glyph ids from x,y on, in page coordinates (points from
// the bottom left).
struct TextRun {
  double x = 0;
  double y = 0;
  std::vector<unsigned> glyphs;
};

// What the pages of a PDF made by CUPS's text filter hold: how many there are, and every text
// run drawn on them. The text filter draws each run in a text object of its own, at a position
// set by Td, as the hexadecimal glyph ids of its font; the page filter puts each page's drawing
// in a form, drawn through a matrix that is applied here. qpdf (package qpdf) uncompresses the
// streams. Throws when the PDF cannot be read or its layout is not that one.
struct PdfText {
  int pages = 0;
  std::vector<TextRun> runs;
};
PdfText readPdfText(const std::filesystem::path& pdf);

}  // namespace parchmentwardenry::e2e
