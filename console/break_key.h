#pragma once

#include "console/program_end.h"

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

// Acts on the signals that arrived, and ends the program when the break key was pressed.
inline void endOnBreak(BreakKey& breakKey) {
  if (breakKey.actOnSignalsAndTellBreak()) throw ProgramEnd{EndReason::BreakKey};
}

}  // namespace parchmentwardenry
