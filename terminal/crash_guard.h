#pragma once

#include <termios.h>

#include <string_view>

namespace parchmentwardenry::crash_guard {

// What gives the terminal back when the program dies of a fault: its settings and its file's
// status flags as found, and the bytes that undo what the program's output changed.
struct GiveBack {
  int input;
  termios settings;
  int output;
  int statusFlags;
  std::string_view bytes;
};

// Handles the signals that the table in system/signals.h gives the crash guard, but those found
// ignored, which stay so. They are handled on a stack of their own, so that a stack overflow is
// handled too: while armed the handler gives the terminal back, then the signal's default action
// is put back and the signal raised again, so that the program still dies of it.
// `giveBack` is copied, its bytes too (at most 64 of them).
void install(const GiveBack& giveBack);
// Whether the terminal is the program's to give back.
void arm();
void disarm();

}  // namespace parchmentwardenry::crash_guard
