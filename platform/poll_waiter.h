#pragma once

#include <chrono>

#include "platform/waiter.h"

namespace parchmentwardenry {

// Waits with poll(2) and nothing else: no screen, no tones, no signal handling, and so never
// reports a resumption.
class PollWaiter : public Waiter {
 public:
  WaitResult waitReady(int fd, short events, std::chrono::milliseconds timeout) override;
};

}  // namespace parchmentwardenry
