#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace parchmentwardenry {

// Tones queued by the bell character, played one after another while the program goes on.
// Knows nothing of clocks: the time is passed in.
class ToneQueue {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int capacity = 32;
  static constexpr std::chrono::milliseconds length{250};

  // Queues a tone to start when the tones before it have played; dropped when the queue is full.
  void add(Clock::time_point now);
  // How many queued tones are due to start by `now`; each is counted once.
  int takeDue(Clock::time_point now);
  // When the next tone not yet started is due.
  std::optional<Clock::time_point> nextStart() const;
  // When the last queued tone ends.
  std::optional<Clock::time_point> lastEnd() const;

 private:
  void dropFinished(Clock::time_point now);

  std::deque<Clock::time_point> starts_;  // of tones still playing or waiting
  std::size_t started_ = 0;               // how many of them have started
};

}  // namespace parchmentwardenry
