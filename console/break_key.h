#pragma once

namespace parchmentwardenry {

// The break key (Ctrl+Break on the PC, the interrupt key on a terminal).
class BreakKey {
 public:
  virtual ~BreakKey() = default;
  // True once for each press since the last call.
  virtual bool pressed() = 0;
};

}  // namespace parchmentwardenry
