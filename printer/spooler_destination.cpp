#include "printer/spooler_destination.h"

#include <sys/wait.h>

#include <optional>
#include <utility>
#include <vector>

#include "console/utf8.h"
#include "printer/in_seconds.h"
#include "printer/lp_process.h"
#include "printer/text_fit.h"

namespace parchmentwardenry {

namespace {

// The longest cause kept from lp's own words.
constexpr std::size_t longestMessage = 240;

// The last line lp wrote, in `set`, which is where it says what went wrong; empty when it wrote
// nothing. Where more was written than was kept, the last line kept whole.
std::string messageOf(std::string_view output, const CharacterSet& set) {
  if (output.size() >= LpProcess::keptOutput) {
    output = output.substr(0, output.find_last_of('\n') + 1);
  }
  while (!output.empty() &&
         (output.back() == '\n' || output.back() == '\r' || output.back() == ' '))
    output.remove_suffix(1);
  if (const auto lineStart = output.find_last_of('\n'); lineStart != std::string_view::npos)
    output.remove_prefix(lineStart + 1);
  std::string message = set.decode(output);
  message.resize(utf8::wholeCharacters(message, longestMessage));
  return message;
}

std::string endOf(int status) {
  if (WIFSIGNALED(status))
    return std::string(spoolerCommand) + " was ended by signal " + std::to_string(WTERMSIG(status));
  return std::string(spoolerCommand) + " ended with status " + std::to_string(WEXITSTATUS(status));
}

// Once lp has read the whole sheet, the scheduler may hold the job already: stopping lp then
// does not take it back.
std::string timeOutCause(bool wholeJobRead, std::chrono::milliseconds timeout) {
  const std::string within = " within " + inSeconds(timeout);
  if (wholeJobRead) {
    return std::string(spoolerCommand) + " read the whole sheet but did not end" + within +
           ": the sheet may still print";
  }
  return std::string(spoolerCommand) + " had not taken the whole sheet" + within;
}

}  // namespace

SpoolerDestination::SpoolerDestination(std::string queue, std::chrono::milliseconds timeout,
                                       Waiter& waiter, FaultCauses& causes,
                                       std::vector<std::string> options, const CharacterSet& lpsSet)
    : queue_(std::move(queue)),
      options_(std::move(options)),
      timeout_(timeout),
      waiter_(waiter),
      causes_(causes),
      lpsSet_(lpsSet) {}

WholeJobPrinter::HandOver SpoolerDestination::handOver(std::string_view job,
                                                       std::string_view title) {
  std::vector<std::string> arguments = {spoolerCommand, "-s", "-t", std::string(title)};
  if (!queue_.empty()) arguments.insert(arguments.end(), {"-d", queue_});
  for (const std::string& option : withFittedOptions(options_, job))
    arguments.insert(arguments.end(), {"-o", option});

  LpProcess lp;
  if (auto failed = lp.start(arguments)) return {printer_status::ioError, std::move(*failed)};
  const auto deadline = waiter_.now() + timeout_;
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - waiter_.now());
    if (left <= std::chrono::milliseconds::zero()) {
      // An lp that has ended is no time-out, whether or not the wait was told of its end.
      if (lp.endedByNow()) break;
      return {printer_status::timeout, timeOutCause(lp.wholeJobRead(), timeout_)};
    }
    if (waiter_.waitReady(lp.watched(), left) == WaitResult::Ready) ended = lp.serve(job);
  }
  const std::optional<int> reaped = lp.status();
  if (!reaped) return {printer_status::ioError, lpErrorText(errno)};
  const int status = *reaped;
  const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (succeeded && lp.wholeJobRead()) return {};
  if (succeeded) {
    return {printer_status::ioError,
            std::string(spoolerCommand) + " ended before it had read the whole job"};
  }
  std::string message = messageOf(lp.output(), lpsSet_);
  return {printer_status::ioError, message.empty() ? endOf(status) : std::move(message)};
}

}  // namespace parchmentwardenry
