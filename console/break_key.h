#pragma once

namespace parchmentwardenry {

// The break key (Ctrl+Break on the PC, the interrupt key on a terminal).
class BreakKey {
 public:
  virtual ~BreakKey() = default;
  // Acts on the signals that arrived since the last call, where the program can stop: it may be
  // suspended here, and an ending signal ends it (ProgramEnd). True once for each press of the
  // break key meanwhile, which the caller ends the program for.
  virtual bool actOnSignalsAndTellBreak() = 0;
};

}  // namespace parchmentwardenry
