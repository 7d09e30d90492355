#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// What the web page does for the program: its terminal emulator, its keyboard, its sound and its
// print dialog (web/page.js).
namespace parchmentwardenry::page {

// Hands the page's terminal bytes to show.
void write(std::string_view bytes);
// The bytes typed (or pasted) since the last call, the break key's taken out.
std::string takeInput();
// Waits until bytes are typed, or `timeout` passes. Other work of the page goes on meanwhile.
void waitForInput(std::optional<std::chrono::milliseconds> timeout);
// Throws away what was typed and not taken yet.
void discardInput();
// Whether the break key (Ctrl+C) was pressed since the last call.
bool takeBreak();
// Plays one tone after `delay`.
void playTone(std::chrono::milliseconds delay);

// How the print dialog went: it opened, or the cause why not.
struct PrintOutcome {
  bool printed;
  std::string cause;
};
// Opens the print dialog on `text`, the document titled `title` meanwhile.
PrintOutcome print(std::string_view title, std::string_view text);
// Shows `cause` below the screen.
void showCause(std::string_view cause);

}  // namespace parchmentwardenry::page
