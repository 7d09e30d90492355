#include "terminal/terminal_setup.h"

namespace parchmentwardenry {

void TerminalSetup::add(Change change) {
  if (made_) change.make();
  changes_.push_back(std::move(change));
}

void TerminalSetup::undoAll() {
  if (!made_) return;
  made_ = false;
  for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) change->undo();
}

void TerminalSetup::makeAll() {
  made_ = true;
  for (Change& change : changes_) change.make();
}

}  // namespace parchmentwardenry
