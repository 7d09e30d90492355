#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

namespace parchmentwardenry::e2e {
namespace {

using namespace std::chrono_literals;

// An exit gives its status and signal 0; a death by signal gives status -1 and the signal's
// number. Status -1 with signal 0 is left for a timeout.
struct Answer {
  int status = -1;  // the exit status, or -1 when the program did not exit by itself in time
  int signal = 0;   // the signal the program died of
  std::string out;
  std::string error;
};

// Standard output a pipe whose reader has gone, as `parchmentwardenry --help | true` leaves it
// once true has ended.
const std::filesystem::path gonePipe = "|";

// With the read end closed, a write to the end returned fails with EPIPE, and raises SIGPIPE
// unless that is ignored. The -1 for a failed pipe looks to the caller like a failed open.
int gonePipeEnd() {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  ::close(ends[0]);
  return ends[1];
}

// Runs the program with the arguments given, outside any terminal: its own session, standard
// input from /dev/null, standard output to `out` (a file made for it unless told, or gonePipe).
Answer runWithoutTerminal(const std::vector<std::string>& arguments,
                          const std::filesystem::path& out = {},
                          const char* program = PROGRAM_PATH) {
  TempDirectory directory;
  const std::filesystem::path outPath = out.empty() ? directory.path() / "out" : out;
  const std::filesystem::path errorPath = directory.path() / "error";
  const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int output = out == gonePipe
                         ? gonePipeEnd()
                         : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int error = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (input < 0 || output < 0 || error < 0) throw std::runtime_error("cannot open the run's files");
  std::vector<std::string> command{program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const pid_t child = testing::launch(command, {input, output, error}, {}, true);
  for (const int fd : {input, output, error}) ::close(fd);
  Answer answer;
  const std::optional<int> status = testing::waitStatus(child, 5s);
  if (!status) return answer;
  answer.status = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  answer.signal = WIFSIGNALED(*status) ? WTERMSIG(*status) : 0;
  if (out.empty()) answer.out = readFile(outPath);
  answer.error = readFile(errorPath);
  return answer;
}

// Arguments that ask for the version: alone, or first of the two options.
class VersionTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(VersionTest, IsTheProjectsVersionOnOneLine) {
  const Answer answer = runWithoutTerminal(GetParam());
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.out, "parchmentwardenry " PROGRAM_VERSION "\n");
  EXPECT_EQ(answer.error, "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, VersionTest,
                         ::testing::Values(std::vector<std::string>{"--version"},
                                           std::vector<std::string>{"--version", "--help"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& param) {
                           return param.param.size() == 1 ? "Alone" : "BeforeHelp";
                         });

TEST(CommandLineTest, HelpSaysWhatTheProgramIsItsLettersDestinationAndExitStatuses) {
  const Answer answer = runWithoutTerminal({"--help"});
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.error, "");
  const std::string& help = answer.out;
  EXPECT_EQ(help.rfind("Usage: parchmentwardenry [--help | --version]\n", 0), 0u) << help;
  for (const char* expected :
       {"record sheets for a fantasy role-playing game",
        "A  player's assets sheet",
        "C  character sheet",
        "D  dungeon master's room sheet",
        "M  monster information sheet",
        "R  random encounter table",
        "S  spell book",
        "X  exit",
        "exact Y or y",
        "a comma ends an answer",
        "Backspace or Left Arrow",
        "Esc",
        "Ctrl+C",
        "Sheets go to: printout.txt (in the directory the program runs in)",
        "Exit status:",
        "    0  exit confirmed at the menu, or this text written\n",
        "    1  the error report",
        "    1  the end of the display check\n",
        "    1  exit confirmed, but the printer faults' causes could not be written\n",
        "    2  no terminal, one smaller than 80x25, or TERM unset or dumb\n",
        "    2  a terminal that is not the program's controlling terminal (setsid)\n",
        "    2  in the background, where no shell can bring it to the foreground\n",
        "    2  an argument other than --help or --version\n",
        "  130  the break key"}) {
    EXPECT_NE(help.find(expected), std::string::npos) << "no \"" << expected << "\" in\n" << help;
  }
  for (const char c : help) {
    EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << "byte " << int(c) << " in\n" << help;
  }
  // Read in the 80-column terminal the program itself needs, no line wraps.
  std::size_t lineStart = 0;
  for (std::size_t end = help.find('\n'); end != std::string::npos;
       end = help.find('\n', end + 1)) {
    EXPECT_LE(end - lineStart, 79u) << help.substr(lineStart, end - lineStart);
    lineStart = end + 1;
  }
}

// The statuses a list gives, each once: the numbers in what `statusesOf` takes of each line (of
// it and the line before), from the line after `heading` up to one that starts `nextHeading`.
template <class StatusesOf>
std::set<int> statusesListed(const std::string& text, const std::string& heading,
                             const std::string& nextHeading, StatusesOf statusesOf) {
  std::set<int> statuses;
  std::istringstream lines(text.substr(text.find(heading) + heading.size()));
  constexpr std::string_view digits = "0123456789";
  std::string previous;
  for (std::string line; std::getline(lines, line) && !line.starts_with(nextHeading);
       previous = line) {
    const std::string numbers = statusesOf(line, previous);
    for (std::size_t start = numbers.find_first_of(digits); start != std::string::npos;
         start = numbers.find_first_of(digits, numbers.find_first_not_of(digits, start))) {
      statuses.insert(std::stoi(numbers.substr(start)));
    }
  }
  return statuses;
}

// --help lists each status the program ends with; the README and the manual page list the same.
TEST(CommandLineTest, ReadmeAndManualPageListTheExitStatusesHelpLists) {
  const Answer answer = runWithoutTerminal({"--help"});
  // The five columns before each row's text.
  const std::set<int> help =
      statusesListed(answer.out, "Exit status:\n", "\n",
                     [](const std::string& line, const std::string&) { return line.substr(0, 5); });
  ASSERT_FALSE(help.empty()) << answer.out;
  // The first cell of each row of the README's table below its header.
  const std::set<int> readme = statusesListed(
      readFile(README_PATH), "## Exit statuses\n", "## ",
      [](const std::string& line, const std::string&) {
        return line.starts_with("| status") ? "" : line.substr(0, line.find(" |", 1));
      });
  // The tag of each of the manual page's tagged paragraphs: the line after .TP.
  const std::set<int> manual =
      statusesListed(readFile(MANUAL_SOURCE_PATH), ".SH EXIT STATUS\n", ".SH",
                     [](const std::string& line, const std::string& previous) {
                       return previous == ".TP" ? line : "";
                     });
  EXPECT_EQ(readme, help);
  EXPECT_EQ(manual, help);
}

struct SpoolerHelp {
  const char* name;
  const char* program;
  std::string destination;  // what --help says of where sheets go, up to the exit statuses
};

// GoogleTest finds this overload through the type's namespace and prints the name in place of the
// parameter's raw bytes.
void PrintTo(const SpoolerHelp& help, std::ostream* out) {
  *out << help.name;
}

class SpoolerHelpTest : public ::testing::TestWithParam<SpoolerHelp> {};

// What --help says `fit` stands for, after the options.
const std::string fitWords =
    "  fit: the pitch and margins fitted to each sheet, the largest type up to 10\n"
    "  characters and 6 lines to the inch that fits A4 and Letter, centred on both.\n";

// The build's own options, and what fit stands for when they hold it.
std::string buildsOptions() {
  std::istringstream options(SPOOLER_OPTIONS);
  const std::vector<std::string> words{std::istream_iterator<std::string>(options), {}};
  // Whole words are compared, so an option such as fit-to-page does not count as fit.
  const bool fits = std::find(words.begin(), words.end(), "fit") != words.end();
  // The options are expected on one line, spelled exactly as the macro has them.
  return "    " SPOOLER_OPTIONS "\n" + (fits ? fitWords : "");
}

// The queue, and the text options as many to a line as keep it short of the last column.
TEST_P(SpoolerHelpTest, NamesTheQueueAndTheTextOptions) {
  const Answer answer = runWithoutTerminal({"--help"}, {}, GetParam().program);
  EXPECT_EQ(answer.status, 0);
  // The blank line before and the exit status heading after pin the section at both ends, so an
  // extra or missing line in between fails as well.
  EXPECT_NE(answer.out.find("\n\nSheets go to: " + GetParam().destination + "\nExit status:\n"),
            std::string::npos)
      << answer.out;
}

INSTANTIATE_TEST_SUITE_P(
    Builds, SpoolerHelpTest,
    ::testing::Values(
        SpoolerHelp{"AQueueAndTheBuildsOptions", SPOOLER_PROGRAM_PATH,
                    "the print spooler's queue pward-test\n"
                    "  Each sheet becomes one spooler job, handed whole to lp.\n"
                    "  lp is handed these text options (PARCHMENTWARDENRY_SPOOLER_OPTIONS):\n" +
                        buildsOptions()},
        SpoolerHelp{"Fit", DEFAULT_QUEUE_PROGRAM_PATH,
                    "the print spooler's default queue\n"
                    "  Each sheet becomes one spooler job, handed whole to lp.\n"
                    "  lp is handed these text options (PARCHMENTWARDENRY_SPOOLER_OPTIONS):\n"
                    "    fit\n" +
                        fitWords},
        SpoolerHelp{"NoOptions", NO_OPTIONS_PROGRAM_PATH,
                    "the print spooler's default queue\n"
                    "  Each sheet becomes one spooler job, handed whole to lp.\n"
                    "  lp is handed no text options (PARCHMENTWARDENRY_SPOOLER_OPTIONS).\n"},
        // The first line takes 79 columns; the second would take 80 with the next option.
        SpoolerHelp{
            "MoreOptionsThanALineHolds", MANY_OPTIONS_PROGRAM_PATH,
            "the print spooler's default queue\n"
            "  Each sheet becomes one spooler job, handed whole to lp.\n"
            "  lp is handed these text options (PARCHMENTWARDENRY_SPOOLER_OPTIONS):\n"
            "    cpi=12 lpi=7 page-left=54 page-right=54 page-top=36 page-bottom=36 wrap=123\n"
            "    columns=12 prettyprint media=A4 sides=one-sided number-up=1 fit-to-page\n"
            "    up=2 job-sheets=none landscape\n"}),
    testing::caseName);

struct Refusal {
  std::vector<std::string> arguments;
  std::string named;  // as the one line on standard error shows it
  std::string name;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, NamesTheArgumentOnOneLineOfStandardErrorAndExitsWith2) {
  const Answer answer = runWithoutTerminal(GetParam().arguments);
  EXPECT_EQ(answer.status, 2);
  EXPECT_EQ(answer.out, "");
  EXPECT_EQ(answer.error, "parchmentwardenry: unknown argument '" + GetParam().named +
                              "'; see 'parchmentwardenry --help'\n");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusalTest,
    ::testing::Values(Refusal{{"-h"}, "-h", "ShortOption"},
                      Refusal{{"--helpme"}, "--helpme", "LongerThanHelp"},
                      Refusal{{"version"}, "version", "WithoutDashes"}, Refusal{{""}, "", "Empty"},
                      Refusal{{"--help", "sheets"}, "sheets", "AfterHelp"},
                      Refusal{{"--bad", "--worse"}, "--bad", "FirstOfTwo"},
                      Refusal{{"\x1b[2J\a"}, "\\x1b[2J\\x07", "ControlBytesShownEscaped"},
                      Refusal{{"--h\xc3\xa9lp\\"}, "--h\\xc3\\xa9lp\\x5c", "OtherBytesEscaped"}),
    testing::caseName);

TEST(CommandLineTest, HelpThatCannotBeWrittenEndsWithStatus1AndSaysSo) {
  // /dev/full opens normally but fails writes with ENOSPC, so the error arises only once the
  // program writes its help.
  const Answer answer = runWithoutTerminal({"--help"}, "/dev/full");
  EXPECT_EQ(answer.status, 1);
  EXPECT_EQ(answer.error,
            "parchmentwardenry: cannot write to standard output: No space left on device\n");
}

// The program never dies of SIGPIPE: the write fails, and says so.
TEST(CommandLineTest, HelpIntoAPipeWhoseReaderHasGoneEndsWithStatus1AndSaysSo) {
  const Answer answer = runWithoutTerminal({"--help"}, gonePipe);
  // Checked apart from the status, which would be -1 after a death by SIGPIPE and would not tell
  // which signal it was.
  EXPECT_EQ(answer.signal, 0) << "died of signal " << answer.signal;
  EXPECT_EQ(answer.status, 1);
  EXPECT_EQ(answer.error, "parchmentwardenry: cannot write to standard output: Broken pipe\n");
}

class CommandLineInTerminalTest : public ProgramTest {};

TEST_F(CommandLineInTerminalTest, HelpInATerminalLeavesItAsItWas) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.arguments = {"--help"};
  PtySession& s = start(options);
  EXPECT_TRUE(endsWith(0));
  // Control sequences start with the escape byte, so its absence shows that none was sent.
  EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << "drew on the terminal: " << s.output();
  EXPECT_NE(s.output().find("Usage: parchmentwardenry"), std::string::npos) << s.output();
  EXPECT_TRUE(settingsRestored());
}

}  // namespace
}  // namespace parchmentwardenry::e2e
