#pragma once

// The exit statuses as the program's users are told them, written out here again so that a test
// does not take the program's own word for them.
namespace parchmentwardenry::testing::status {

inline constexpr int confirmedExit = 0;
inline constexpr int displayCheckEnded = 1;
inline constexpr int errorReport = 1;
inline constexpr int breakKey = 130;

}  // namespace parchmentwardenry::testing::status
