#include "web/page_printer.h"

#include <emscripten.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The page's side as the tests' fake page (tests/web/fake_page.js) recorded it.
// clang-format off
EM_JS(void, fakePageRefuse, (const char* cause), { Module.page.refusal = UTF8ToString(cause); });
EM_JS(char*, fakePageLog, (), { return allocateUTF8(Module.page.log.splice(0).join("|")); });
// clang-format on

namespace parchmentwardenry {
namespace {

std::string pageLog() {
  char* const log = fakePageLog();
  std::string text(log);
  std::free(log);
  return text;
}

TEST(PagePrinterTest, HandsTheWholeSheetToThePrintDialogAtItsEndOnly) {
  pageLog();
  fakePageRefuse("");
  PagePrinter printer;
  EXPECT_EQ(printer.send("Name: \xDB\r\n").accepted, 9u);
  EXPECT_EQ(printer.send("Age:\r\n").accepted, 6u);
  EXPECT_EQ(pageLog(), "");
  EXPECT_EQ(printer.handOverJob("spell book"), 0);
  EXPECT_EQ(pageLog(), "print Parchmentwardenry: spell book: Name: █\nAge:\n");
  printer.closeJob();
  printer.send("next\r\n");
  printer.handOverJob("room sheet");
  EXPECT_EQ(pageLog(), "print Parchmentwardenry: room sheet: next\n");
}

TEST(PagePrinterTest, ARefusedPrintIsAPrinterErrorWithItsCauseShown) {
  pageLog();
  fakePageRefuse("The browser held the print dialog back");
  PagePrinter printer;
  printer.send("x\r\n");
  EXPECT_EQ(printer.handOverJob("assets sheet"), printer_status::ioError);
  EXPECT_EQ(
      pageLog(),
      "print Parchmentwardenry: assets sheet: x\n|cause The browser held the print dialog back");
  fakePageRefuse("");
}

TEST(PagePrinterTest, AJobCutShortByAFaultPrintsNothingOfIt) {
  pageLog();
  fakePageRefuse("");
  PagePrinter printer;
  printer.send("half a sheet\r\n");
  printer.closeJob();
  printer.send("whole\r\n");
  printer.handOverJob("monster sheet");
  EXPECT_EQ(pageLog(), "print Parchmentwardenry: monster sheet: whole\n");
}

}  // namespace
}  // namespace parchmentwardenry
