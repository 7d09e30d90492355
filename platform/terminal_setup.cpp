/*
 * Keeps changes that are made in the order added and undone in reverse, so later ones come off
 * first.
 */
#include "platform/terminal_setup.h"

#include <ranges>

namespace parchmentwardenry {

void TerminalSetup::add(Change change) {
  if (made_) change.make();
  changes_.push_back(std::move(change));
}

// Clearing made_ first makes a repeated call do nothing.
void TerminalSetup::undoAll() {
  if (!made_) return;
  made_ = false;
  for (Change& change : std::views::reverse(changes_)) change.undo();
}

void TerminalSetup::makeAll() {
  made_ = true;
  for (Change& change : changes_) change.make();
}

}  // namespace parchmentwardenry
