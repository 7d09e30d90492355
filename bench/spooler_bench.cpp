// Prints the largest sheet through the spooler destination to a print scheduler of the tests'
// own, and compares the time with lp handed the same bytes and the text options the program hands
// it (`fit` as computed for the sheet) in one go from a shell (and, for reference, started
// directly with the bytes in a file). Each time runs until lp has ended.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/median.h"
#include "console/printer_port.h"
#include "printer/fault_causes.h"
#include "printer/spooler_destination.h"
#include "printer/text_fit.h"
#include "program/destination_choice.h"
#include "sheets/monster_sheet.h"
#include "tests/e2e/test_scheduler.h"
#include "tests/support/child_process.h"
#include "tests/support/clean_print.h"
#include "tests/support/poll_waiter.h"
#include "tests/support/sheet_jobs.h"
#include "tests/support/temp_directory.h"

using namespace parchmentwardenry;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int runs = 31;
constexpr std::chrono::milliseconds timeout{20000};
constexpr double goal = 1.2;
const std::vector<std::string> spoolerOptions{SPOOLER_OPTION_LIST};

void printThroughSpooler() {
  PollWaiter waiter;
  FaultCauses causes;
  testing::ScriptedBreakKey breakKey;
  SpoolerDestination destination(e2e::TestScheduler::queue, timeout, waiter, causes,
                                 spoolerOptions);
  PrinterPort port(destination, breakKey);
  printMonsterSheet(port);
  port.handOverJob("monster sheet");
  port.closeJob();
}

// Runs a command with its standard input from `input`, and waits for it.
void runWithInput(const std::vector<std::string>& command, const fs::path& input) {
  const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw std::runtime_error("cannot open " + input.string());
  const pid_t child = testing::launch(command, {in});
  ::close(in);
  if (testing::waitForExit(child) != 0) throw std::runtime_error("lp failed: " + command.front());
}

Clock::duration timed(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return Clock::now() - start;
}

}  // namespace

int main() {
  if (const auto reason = e2e::TestScheduler::unavailable()) {
    std::printf("spooler benchmark skipped: %s\n", reason->c_str());
    return 0;
  }
  try {
    e2e::TestScheduler scheduler;
    ::setenv("CUPS_SERVER", scheduler.server().c_str(), 1);
    const std::string bytes = testing::cleanPrint(testing::printing(monsterSheet));
    const fs::path sheet = scheduler.directory() / "sheet.txt";
    testing::writeFile(sheet, bytes);

    const std::string title = testing::sheetJob('m').title;
    std::vector<std::string> lp = {"lp", "-s", "-t", title, "-d", e2e::TestScheduler::queue};
    std::string shellCommand = "lp -s -t '" + title + "' -d " + e2e::TestScheduler::queue;
    // The options the program hands lp with this sheet: `fit` as computed for it.
    std::string handed;
    for (const std::string& option : withFittedOptions(spoolerOptions, bytes)) {
      lp.insert(lp.end(), {"-o", option});
      shellCommand += " -o " + option;
      handed += (handed.empty() ? "" : " ") + option;
    }
    const std::vector<std::string> shell = {"/bin/sh", "-c", shellCommand};
    std::vector<Clock::duration> program, fromShell, direct;
    // Taken in turn, so that the scheduler's state weighs on each alike.
    for (int i = 0; i < runs; ++i) {
      program.push_back(timed(printThroughSpooler));
      fromShell.push_back(timed([&] { runWithInput(shell, sheet); }));
      direct.push_back(timed([&] { runWithInput(lp, sheet); }));
    }
    const std::size_t kept = scheduler.waitForJobs(3 * runs, timeout).size();
    const double ours = bench::median<std::milli>(program);
    const double theirs = bench::median<std::milli>(fromShell);
    std::printf(
        "spooler: monster sheet (%zu bytes, options \"%s\", handed as \"%s\"), median of %d "
        "jobs each, %zu jobs kept\n",
        bytes.size(), SPOOLER_OPTIONS, handed.c_str(), runs, kept);
    std::printf("  through the spooler destination  %7.2f ms\n", ours);
    std::printf("  lp from a shell, in one go       %7.2f ms\n", theirs);
    std::printf("  lp started directly, from a file %7.2f ms\n", bench::median<std::milli>(direct));
    std::printf("  ratio to the shell %.2f (goal at most %.1f): %s\n", ours / theirs, goal,
                ours / theirs <= goal ? "met" : "NOT met");
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "spooler benchmark: %s\n", failure.what());
    return 1;
  }
}
