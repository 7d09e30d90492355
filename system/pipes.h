#pragma once

#include <optional>

#include "system/descriptor.h"

namespace parchmentwardenry {

// The ends of a pipe that return at once where they would block.
enum class NonBlocking { None, ReadEnd, WriteEnd, BothEnds };

struct Pipe {
  Descriptor read;
  Descriptor write;
};

// Opens a pipe of the program's own: both ends closed on exec and numbered above the standard
// three, where a child's standard descriptors cannot meet them even when the program was started
// with one of those closed. Nothing, with errno set and nothing left open, when it cannot.
std::optional<Pipe> openPipe(NonBlocking nonBlocking = NonBlocking::None);

}  // namespace parchmentwardenry
