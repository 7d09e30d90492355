// Prints each sheet through the printer port to a file and compares the write calls and the
// time with writing the same bytes in one plain write per line, as a line printer takes them,
// and in a single call.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/median.h"
#include "console/printer_port.h"
#include "printer/path_destination.h"
#include "sheets/assets_sheet.h"
#include "sheets/character_sheet.h"
#include "sheets/encounter_table.h"
#include "sheets/monster_sheet.h"
#include "sheets/room_sheet.h"
#include "sheets/spell_book.h"
#include "tests/support/clean_print.h"
#include "tests/support/poll_waiter.h"
#include "tests/support/temp_directory.h"
#include "tests/support/write_calls.h"

using namespace parchmentwardenry;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int runs = 301;
constexpr std::chrono::milliseconds timeout{20000};

struct Job {
  const char* name;
  std::function<void(PrinterPort&)> print;
};

void printSyntheticLines(PrinterPort& printer) {
  for (int i = 0; i < 60; ++i) printer.printLine(std::string(48 + i * 31 % 32, 'a' + i % 26));
}

const std::vector<Job>& jobs() {
  static const std::vector<Job> all = {
      {"character sheet, base",
       [](PrinterPort& p) {
         printCharacterSheet(p, {"Y", "N", "N", "N"});
       }},
      {"character sheet, all",
       [](PrinterPort& p) {
         printCharacterSheet(p, {"N", "Y", "Y", "Y"});
       }},
      {"assets sheet", testing::printing(assetsSheet)},
      {"room sheet", testing::printing(roomSheet)},
      {"monster sheet", testing::printing(monsterSheet)},
      {"encounter table", testing::printing(encounterTable)},
      {"spell book", testing::printing(spellBook)},
      {"60 lines of 48-79", printSyntheticLines},
  };
  return all;
}

// Each run starts from no file, as a first job would.
template <typename Run>
std::vector<Clock::duration> timeRuns(const fs::path& path, Run run) {
  std::vector<Clock::duration> times;
  for (int i = 0; i < runs; ++i) {
    fs::remove(path);
    const auto start = Clock::now();
    run();
    times.push_back(Clock::now() - start);
  }
  return times;
}

void printThroughPort(const fs::path& path, const Job& job) {
  PollWaiter waiter;
  testing::ScriptedBreakKey breakKey;
  FaultCauses causes;
  PathDestination destination(path, timeout, waiter, causes);
  PrinterPort port(destination, breakKey);
  job.print(port);
  port.closeJob();
}

void writeEach(const fs::path& path, const std::vector<std::string>& pieces) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + path.string());
  for (const std::string& piece : pieces) {
    if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
      throw std::runtime_error("cannot write " + path.string());
  }
  ::close(fd);
}

// Each line of the job's bytes with its line end, as one plain write each would send them.
std::vector<std::string> linesWithEnds(const std::string& bytes) {
  std::vector<std::string> lines = testing::linesOf(bytes);
  for (std::string& line : lines) line += "\r\n";
  return lines;
}

void benchJob(const fs::path& path, const Job& job) {
  const std::string bytes = testing::cleanPrint(job.print);
  const std::vector<std::string> lines = linesWithEnds(bytes);

  fs::remove(path);
  const long before = testing::writeCalls();
  if (before < 0) throw std::runtime_error("the system does not count write calls");
  printThroughPort(path, job);
  const long calls = testing::writeCalls() - before;
  std::ifstream printed(path, std::ios::binary);
  if (std::string(std::istreambuf_iterator<char>(printed), {}) != bytes)
    throw std::runtime_error(std::string(job.name) + ": the file differs from the job's bytes");

  const double port =
      bench::median<std::micro>(timeRuns(path, [&] { printThroughPort(path, job); }));
  const double once = bench::median<std::micro>(timeRuns(path, [&] { writeEach(path, {bytes}); }));
  const double lineWrites =
      bench::median<std::micro>(timeRuns(path, [&] { writeEach(path, lines); }));
  std::printf("%-22s %5zu %6zu %6ld %9.1f %11.1f %6.2f %9.1f\n", job.name, lines.size(),
              bytes.size(), calls, port, lineWrites, port / lineWrites, once);
}

}  // namespace

int main() {
  try {
    const testing::TempDirectory directory;
    const fs::path path = directory.path() / "printout.txt";
    std::printf("Median of %d jobs each, from a new file to its close (microseconds).\n", runs);
    std::printf("%-22s %5s %6s %6s %9s %11s %6s %9s\n", "job", "lines", "bytes", "writes", "port",
                "line writes", "ratio", "one write");
    for (const Job& job : jobs()) benchJob(path, job);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "print_bench: %s\n", failure.what());
    return 1;
  }
  std::puts("Goal: at most one write per line, within 2x the time of the bare line writes.");
}
