#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
};

struct CursorPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CursorPosition&) const = default;
};

struct SessionOptions {
  std::string program;
  std::filesystem::path workingDirectory;
  int rows = 25;
  int columns = 80;
  bool inputFromNull = false;  // standard input from /dev/null instead of the terminal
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
  // Reads output until the condition holds or the time is up; returns whether it held.
  bool waitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = defaultWait);
  // Reads output until the program ends; its wait status, or nothing when it is still running.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = defaultWait);
  void sendSignal(int number) const;
  // Closes the terminal's master side: the terminal hangs up.
  void hangUp();

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  DecodedCell cell(int row, int column) const;
  std::u32string rowText(int row) const;
  CursorPosition cursor() const;
  bool cursorVisible() const { return cursorVisible_; }
  const std::string& output() const { return output_; }
  // The terminal's settings before the program started, and as they are now.
  const termios& settingsAtStart() const { return settingsAtStart_; }
  termios settingsNow() const;
  // Every row of the screen as UTF-8, for failure messages.
  std::string dump() const;

 private:
  void start(const SessionOptions& options, int slave);
  // Reads what is there within the wait; false once the terminal has no writer left.
  bool pump(std::chrono::milliseconds wait);
  void drain();
  friend struct EmulatorCallbacks;

  int rows_;
  int columns_;
  int master_ = -1;
  pid_t child_ = -1;
  bool ended_ = false;
  bool closed_ = false;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  std::string output_;
  termios settingsAtStart_{};
};

std::string toUtf8(std::u32string_view text);
// A readable difference between two terminal settings; empty when they are equal.
std::string settingsDifference(const termios& expected, const termios& found);

}  // namespace parchmentwardenry::e2e
