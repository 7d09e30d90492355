#pragma once

#include <string>

#include "tests/e2e/pty_session.h"
#include "tests/support/expected_screen.h"

namespace parchmentwardenry::testing {

// The pseudo-terminal's screen, as the terminal emulator decoded it.
template <>
struct DisplayView<e2e::PtySession> {
  static SeenCell cell(const e2e::PtySession& session, int row, int column) {
    const e2e::DecodedCell cell = session.cell(row, column);
    return {cell.character, cell.foreground, cell.blink, cell.background};
  }
  static std::string dump(const e2e::PtySession& session) { return session.dump(); }
};

}  // namespace parchmentwardenry::testing

namespace parchmentwardenry::e2e {

using testing::ExpectedScreen;
using testing::screenColumns;
using testing::screenRows;

}  // namespace parchmentwardenry::e2e
