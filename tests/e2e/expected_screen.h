#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "tests/e2e/pty_session.h"

namespace parchmentwardenry::e2e {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

// What all 80x25 cells should show: characters everywhere, and for each visible character its
// palette colour and blink. A blank's colour cannot be seen and is not compared; every cell's
// background must be black.
class ExpectedScreen {
 public:
  // What the session's terminal shows now.
  static ExpectedScreen of(const PtySession& session);

  ExpectedScreen& put(int row, int column, std::u32string_view text, int color, bool blink = false);
  ExpectedScreen& put(int row, int column, std::string_view ascii, int color, bool blink = false);

  ::testing::AssertionResult shownBy(const PtySession& session) const;
  std::string dump() const;

 private:
  struct Expected {
    char32_t character = U' ';
    int color = -1;
    bool blink = false;
  };
  std::array<std::array<Expected, screenColumns>, screenRows> cells_{};
};

}  // namespace parchmentwardenry::e2e
