#pragma once

#include <functional>
#include <vector>

namespace parchmentwardenry {

// The changes the program makes to its terminal, each with what undoes it. Every way out undoes
// them all in reverse; after a suspension they are made again.
class TerminalSetup {
 public:
  struct Change {
    std::function<void()> make;
    std::function<void()> undo;
  };

  // Makes the change now and keeps its undo.
  void add(Change change);
  // Undoes every change made, last first; nothing when they are undone already.
  void undoAll();
  // Makes every change again, first first.
  void makeAll();

 private:
  std::vector<Change> changes_;
  bool made_ = true;
};

}  // namespace parchmentwardenry
