#pragma once

namespace parchmentwardenry {

// The ends of a pipe that return at once where they would block.
enum class NonBlocking { none, readEnd, writeEnd, bothEnds };

// Opens a pipe of the program's own: both ends closed on exec and numbered above the standard
// three, where a child's standard descriptors cannot meet them even when the program was started
// with one of those closed. False, with errno set and nothing left open, when it cannot.
bool openPipe(int ends[2], NonBlocking nonBlocking = NonBlocking::none);

}  // namespace parchmentwardenry
