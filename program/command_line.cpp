#include "program/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "printer/text_fit.h"
#include "program/build_settings.h"
#include "program/destination_choice.h"
#include "program/exit_status.h"
#include "protocol/word_wrap.h"
#include "system/message_line.h"

namespace parchmentwardenry {

namespace {

constexpr int answered = 0;
// The text is read on the 80 columns the program needs: no line reaches the last.
constexpr std::size_t lastColumn = 79;
constexpr std::string_view optionsIndent = "    ";
constexpr std::string_view fitText =
    "  fit: the pitch and margins fitted to each sheet, the largest type up to 10\n"
    "  characters and 6 lines to the inch that fits A4 and Letter, centred on both.\n";

constexpr std::string_view usage =
    "Usage: parchmentwardenry [--help | --version]\n"
    "\n"
    "Prints blank record sheets for a fantasy role-playing game. Pick a sheet from\n"
    "the menu and it goes to the printer as plain text lines; the menu comes back\n"
    "after it. It runs in a terminal of at least 80 columns and 25 rows and uses its\n"
    "top-left 80x25.\n"
    "\n"
    "Menu letters, each followed by Enter:\n"
    "  A  player's assets sheet           M  monster information sheet\n"
    "  C  character sheet                 R  random encounter table\n"
    "  D  dungeon master's room sheet     S  spell book\n"
    "  X  exit, confirmed with Y\n"
    "\n"
    "Answers: only an exact Y or y is yes, and a comma ends an answer.\n"
    "Keys: Backspace or Left Arrow erases the last character typed, Esc the whole\n"
    "answer. Ctrl+C ends the program at the next text it writes to the screen or\n"
    "the printer; Ctrl+Z suspends it.\n"
    "\n";

// The spooler options, after an indent, as many to a line as fit on 80 columns.
std::string spoolerOptionsText() {
  const std::vector<std::string>& options = build_settings::spoolerOptions;
  if (options.empty())
    return "  lp is handed no text options (PARCHMENTWARDENRY_SPOOLER_OPTIONS).\n";
  std::string text = "  lp is handed these text options (PARCHMENTWARDENRY_SPOOLER_OPTIONS):\n";
  std::string joined;
  for (const std::string& option : options) joined += option + ' ';
  const std::size_t width = lastColumn - optionsIndent.size();
  for (const std::string& line : wrappedLines(joined, width, std::numeric_limits<int>::max()))
    text += std::string(optionsIndent) + line + '\n';
  if (std::find(options.begin(), options.end(), fitOption) != options.end()) text += fitText;
  return text;
}

std::string destinationText() {
  const PrinterSetting& printer = build_settings::printer;
  if (printer.spooler) {
    std::string text = "Sheets go to: the print spooler's ";
    text += printer.queue.empty() ? "default queue" : "queue " + std::string(printer.queue);
    text += "\n  Each sheet becomes one spooler job, handed whole to lp.\n";
    return text + spoolerOptionsText() + '\n';
  }
  std::string text = "Sheets go to: ";
  text += printer.path;
  if (!printer.path.starts_with('/')) text += " (in the directory the program runs in)";
  text +=
      "\n  A regular file is appended to; a character device or a FIFO is written as a\n"
      "  printer, whose faults show the recovery screen.\n\n";
  return text;
}

std::string exitStatusText() {
  std::string text = "Exit status:\n";
  for (const ExitStatus& row : exit_status::all) {
    char number[16];
    std::snprintf(number, sizeof number, "  %3d  ", row.status);
    text += number;
    text += row.when;
    text += '\n';
  }
  return text;
}

std::string helpText() {
  return std::string(usage) + destinationText() + exitStatusText();
}

// The argument as it can be shown on a terminal: printable ASCII as it is, other bytes as \xNN.
std::string shown(std::string_view argument) {
  std::string text;
  for (const unsigned char byte : argument) {
    if (byte >= ' ' && byte <= '~' && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    }
  }
  return text;
}

CommandLineReply refused(std::string_view argument) {
  const std::string error = messageLine("unknown argument '" + shown(argument) + "'; see '" +
                                        std::string(programName) + " --help'");
  return {.out = "", .error = error, .status = exit_status::wrongArgument.status};
}

bool write(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

}  // namespace

std::optional<CommandLineReply> replyToArguments(std::span<const char* const> arguments) {
  if (arguments.empty()) return std::nullopt;
  for (const std::string_view argument : arguments) {
    if (argument != "--help" && argument != "--version") return refused(argument);
  }
  if (std::string_view(arguments.front()) == "--help")
    return CommandLineReply{helpText(), "", answered};
  return CommandLineReply{std::string(programName) + " " + build_settings::programVersion + "\n",
                          "", answered};
}

std::optional<int> answerCommandLine(int argc, const char* const argv[]) {
  if (argc < 1) return std::nullopt;
  const auto reply = replyToArguments(std::span(argv + 1, static_cast<std::size_t>(argc - 1)));
  if (!reply) return std::nullopt;
  if (!write(stdout, reply->out)) {
    write(stderr,
          messageLine(std::string("cannot write to standard output: ") + std::strerror(errno)));
    return exit_status::errorReport.status;
  }
  write(stderr, reply->error);
  return reply->status;
}

}  // namespace parchmentwardenry
