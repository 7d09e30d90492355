#pragma once

#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The program's cursor position, a header of plain data: the tests link none of its code.
#include "console/screen.h"
#include "tests/support/utf8.h"

struct VTerm;
struct VTermScreen;

namespace parchmentwardenry::e2e {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds defaultWait = 5s;

// One character cell as the terminal emulator decoded it.
struct DecodedCell {
  char32_t character = U' ';
  // The PC palette's numbers 0-15 (blue 1, green 2, cyan 3, red 4, ...); -1 for any other colour.
  int foreground = -1;
  int background = -1;
  bool blink = false;
  // The colours as 0xRRGGBB where the program chose them by their RGB values; -1 otherwise.
  int foregroundRgb = -1;
  int backgroundRgb = -1;
};

struct SessionOptions {
  std::string program;
  std::vector<std::string> arguments;
  std::filesystem::path workingDirectory;
  int rows = 25;
  int columns = 80;
  // The size the terminal reports where it is not the emulator's rows x columns, which the
  // emulator keeps: 0x0, not known, as a serial line reports it, or one side of it 0.
  struct ReportedSize {
    int columns;
    int rows;
  };
  std::optional<ReportedSize> reportedSize;
  // What an earlier program left on the terminal: bytes the emulator takes before the program
  // starts.
  std::string leftBefore;
  // The character set the terminal takes bytes in, as iconv names it ("ISO-8859-1",
  // "GB18030"), as a terminal in such a locale does; empty for UTF-8.
  std::string characterSet;
  bool inputFromNull = false;  // standard input from /dev/null instead of the terminal
  // A command the program runs under, its arguments before the program's path (a memory
  // checker, say); empty to run the program itself.
  std::vector<std::string> wrapper;
  // The program runs as a job of a small shell that leads the terminal's session, as under a
  // login shell, so that the suspend key really stops it. Without this the program leads the
  // session itself and its process group is orphaned: the system discards the stop.
  bool jobControl = false;
  // Under job control, the job starts in the background, as `&` starts it: the shell keeps the
  // terminal's foreground.
  bool background = false;
  // The program runs in a session of its own, as `setsid -w` starts it from the shell that leads
  // the terminal's session: the terminal is its standard streams but not its controlling terminal.
  bool sessionOfItsOwn = false;
  // The program starts in a process group of its own outside the terminal's foreground, and its
  // parent then ends, as `(parchmentwardenry </dev/tty &)` starts it: the group is orphaned, no
  // shell is left to bring it to the foreground. The tests' process becomes its parent.
  bool orphanedInTheBackground = false;
  // The program's TERM; nothing to start it without one.
  std::optional<std::string> terminalType = "xterm-256color";
  // Signals the program is started with ignored, as nohup and a shell's background job do.
  std::vector<int> ignoredSignals;
  // Signals the program is started with blocked, as a careless parent may leave them.
  std::vector<int> blockedSignals;
  // Where the program's standard error goes; empty for the terminal.
  std::filesystem::path errorOutput;
  // Standard error a pipe whose reader has gone, as `2>&1 | true` leaves it once true has ended.
  bool errorToGonePipe = false;
  // Standard descriptors the program starts with closed, as `2>&-` starts it.
  std::vector<int> closedDescriptors;
  // Variables set in the program's environment over the tests' own.
  std::vector<std::pair<std::string, std::string>> environment;
};

// What a terminal in a character set other than UTF-8 takes bytes for, in UTF-8 for the emulator.
// The bytes of a character split between two reads wait for the rest.
class TerminalCharacterSet {
 public:
  explicit TerminalCharacterSet(const std::string& name);
  ~TerminalCharacterSet();
  TerminalCharacterSet(const TerminalCharacterSet&) = delete;
  TerminalCharacterSet& operator=(const TerminalCharacterSet&) = delete;

  std::string toUtf8(std::string_view bytes);

 private:
  iconv_t converter_;
  std::string held_;
};

// The program running in a pseudo-terminal whose output feeds a real terminal emulator.
// Output is read only while one of the waiting operations runs; the program's writes are
// small enough for the terminal's buffer in between.
class PtySession {
 public:
  explicit PtySession(const SessionOptions& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void type(std::string_view keys);
  // Types the suspend key, as the terminal's settings at the start name it.
  void typeSuspendKey();
  // Reads output until the condition holds or the time is up; returns whether it held.
  bool waitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = defaultWait);
  // Reads output until the program ends; its wait status, or nothing when it is still running.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = defaultWait);
  // Signals the program itself (not the shell above it under job control).
  void sendSignal(int number) const;
  // Under job control, the shell's `fg`: the job gets the terminal's foreground and is continued.
  void foreground() const;
  // Under job control, the shell's `bg` for a stopped job: the shell keeps the terminal's
  // foreground and the job is continued.
  void background() const;
  // Stops reading the program's output, as a terminal that is stuck or flow-controlled does: once
  // the terminal's buffer is full, the program's writes take nothing. Reading starts again once
  // the program has ended.
  void stopReading() { reading_ = false; }
  // Once reading has stopped, fills what the terminal holds as another program sharing it would,
  // with blanks, until it takes no more: the program's next write then takes nothing. Returns how
  // many bytes it took.
  std::size_t fillTerminal() const;
  // Stops the terminal's output as Ctrl+S does under flow control: the program's writes take
  // nothing until resumeOutput() or the program has ended.
  void stopOutput();
  // Lets the terminal's output go on, as Ctrl+Q does.
  void resumeOutput();
  // Closes the terminal's master side: the terminal hangs up.
  void hangUp();
  // Changes the terminal's size as a terminal window does: the emulator takes the new size and
  // the system signals the program.
  void resize(int rows, int columns);
  // Writes to the terminal as another program sharing it would, a shell say: the bytes go through
  // the terminal's output settings as they are at that moment and then to the emulator.
  void writeToTerminal(std::string_view bytes) const;

  pid_t programPid() const { return program_; }
  // The program's state letter from /proc (R, S, T, Z, ...); nothing once it has been reaped.
  std::optional<char> programState() const;
  // How many times the program has been switched out, voluntarily or not, from /proc: a count
  // that grows each time it runs; nothing once it has been reaped.
  std::optional<unsigned long> programContextSwitches() const;
  // Whether the program sits in poll(2) waiting for room to write on the terminal, as /proc shows
  // its system call and the descriptors it watches; a wait for the printer is none.
  bool programWaitsToWrite() const;
  // Whether the program sits in poll(2) waiting for keys, done with those it has read.
  bool programWaitsForKeys() const;
  // How many bytes typed the program has not read yet, as the terminal holds them.
  std::size_t unreadInput() const;
  // The program's children, each one's command name and state letter, from /proc.
  std::vector<std::pair<std::string, char>> programChildren() const;
  // User and system time the program used, once waitExit has seen it end.
  std::optional<std::chrono::microseconds> cpuTime() const { return cpuTime_; }
  // Whether the program ever switched the terminal to its alternate screen, or set its title.
  bool alternateScreenSeen() const { return alternateScreenSeen_; }
  bool titleSeen() const { return titleSeen_; }

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  DecodedCell cell(int row, int column) const;
  std::u32string rowText(int row) const;
  CursorPosition cursor() const;
  bool cursorVisible() const { return cursorVisible_; }
  // Whether the terminal shows its whole screen in reverse video (DECSCNM): cell() then gives
  // each cell's colours swapped, as the terminal shows them.
  bool reverseScreen() const { return reverseScreen_; }
  const std::string& output() const { return output_; }
  // The terminal's settings before the program started, and as they are now.
  const termios& settingsAtStart() const { return settingsAtStart_; }
  termios settingsNow() const;
  // The status flags (O_NONBLOCK, ...) of the terminal's file that the program shares, before it
  // started and once waitExit has seen it end.
  int statusFlagsAtStart() const { return statusFlagsAtStart_; }
  std::optional<int> statusFlagsAtEnd() const { return statusFlagsAtEnd_; }
  // The same while the program runs.
  int statusFlagsNow() const;
  // Every row of the screen as UTF-8, for failure messages.
  std::string dump() const;

 private:
  void start(const SessionOptions& options, int slave);
  void reap(const struct rusage& usage);
  // Reads what is there within the wait; false once the terminal has no writer left.
  bool pump(std::chrono::milliseconds wait);
  void drain();
  // What the program watches while it sits in poll(2), as /proc shows its system call; nothing
  // while it does anything else.
  std::vector<pollfd> programPolls() const;
  int openTerminal(int flags) const;
  friend struct EmulatorCallbacks;

  int rows_;
  int columns_;
  std::optional<TerminalCharacterSet> characterSet_;
  int master_ = -1;
  pid_t child_ = -1;
  pid_t program_ = -1;     // the child itself, or under job control the job the child started
  bool orphaned_ = false;  // the program is the tests' child, not the child's
  bool ended_ = false;
  bool closed_ = false;
  bool reading_ = true;
  bool outputStopped_ = false;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  bool reverseScreen_ = false;
  bool alternateScreenSeen_ = false;
  bool titleSeen_ = false;
  std::optional<std::chrono::microseconds> cpuTime_;
  std::string output_;
  termios settingsAtStart_{};
  // The program's terminal file, held open to read its status flags when the program has ended.
  int shared_ = -1;
  int statusFlagsAtStart_ = 0;
  std::optional<int> statusFlagsAtEnd_;
};

// The signals a process ignores ("SigIgn") or catches ("SigCgt"), from /proc.
sigset_t signalsOf(pid_t pid, std::string_view field);

using testing::toUtf8;

// A readable difference between two terminal settings; empty when they are equal.
std::string settingsDifference(const termios& expected, const termios& found);

}  // namespace parchmentwardenry::e2e
