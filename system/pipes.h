#pragma once

namespace parchmentwardenry {

// Opens a pipe of the program's own: both ends closed on exec and numbered above the standard
// three, where a child's standard descriptors cannot meet them even when the program was started
// with one of those closed. False, with errno set, when it cannot.
bool openPipe(int ends[2]);
// Makes reads and writes on `fd` return at once where they would block.
bool makeNonBlocking(int fd);

}  // namespace parchmentwardenry
