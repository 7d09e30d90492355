#pragma once

#include <string>

namespace parchmentwardenry {

// A window's size in character cells.
struct WindowSize {
  int columns;
  int rows;
};

// "80x25": columns x rows.
std::string sizeText(WindowSize size);

// The notice that stands in for the screen while the window is too small, its words wrapped to
// the window's width (a wider word broken across lines) and cut to its height, its lines ended by
// "\r\n".
std::string smallWindowNotice(WindowSize size);

}  // namespace parchmentwardenry
