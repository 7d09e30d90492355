#pragma once

#include <cstdint>

namespace parchmentwardenry {

// The colour text is written in: one of the PC text palette's 16, 0-15, or 16-31 for the same
// colours blinking.
using TextColor = int;
// The colour of the cells behind the text: one of the palette's 16, 0-15.
using BackgroundColor = int;

inline constexpr TextColor maxForeground = 31;
inline constexpr BackgroundColor maxBackground = 15;
// The colours of a cleared screen: light grey on black.
inline constexpr TextColor defaultForeground = 7;
inline constexpr BackgroundColor defaultBackground = 0;

}  // namespace parchmentwardenry
