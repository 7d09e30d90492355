#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/program_test.h"
#include "tests/support/golden.h"

namespace parchmentwardenry::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path valgrind = "/usr/bin/valgrind";
// The status valgrind ends with instead of the program's own on any error or definite leak.
constexpr int valgrindFound = 99;
// Valgrind runs the program some fifty times slower.
constexpr auto slowly = 30s;

class ValgrindTest : public ProgramTest {
 protected:
  fs::path log() const { return directory() / "valgrind.log"; }
};

TEST_F(ValgrindTest, MenuSheetFaultAndExitShowNoErrorAndNoDefiniteLeak) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "built with AddressSanitizer, which cannot run under valgrind";
#endif
  if (!fs::exists(valgrind)) GTEST_SKIP() << valgrind << " is not installed";
  writeFile(printout(), "");
  SessionOptions options;
  options.program = PROGRAM_PATH;
  // Its report goes to a file: on the terminal it would be mixed into the screen.
  options.wrapper = {valgrind.string(), "--error-exitcode=" + std::to_string(valgrindFound),
                     "--leak-check=full", "--errors-for-leak-kinds=definite",
                     "--log-file=" + log().string()};
  PtySession& s = start(options);
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt, slowly)) << readFile(log());

  // An unknown answer, then one sheet to the file.
  s.type("q\r");
  ASSERT_TRUE(printAndReturn('a', slowly));
  EXPECT_EQ(readFile(printout()).size(), testing::goldenBytes(sheetJob('a').golden).size());

  // A fault: the recovery screen, its bells, and back to the menu.
  fs::remove(printout());
  fs::create_symlink("/dev/full", printout());
  ASSERT_TRUE(printSheet('m', slowly));
  ASSERT_TRUE(recoverAndReturn(0, slowly));

  EXPECT_TRUE(exitsFromMenu(slowly)) << readFile(log());
  EXPECT_NE(readFile(log()).find("ERROR SUMMARY: 0 errors"), std::string::npos) << readFile(log());
}

}  // namespace
}  // namespace parchmentwardenry::e2e
