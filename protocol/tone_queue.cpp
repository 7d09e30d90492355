#include "protocol/tone_queue.h"

#include <algorithm>

namespace parchmentwardenry {

void ToneQueue::add(Clock::time_point now) {
  dropFinished(now);
  if (starts_.size() >= capacity) return;
  starts_.push_back(starts_.empty() ? now : std::max(now, starts_.back() + length));
}

int ToneQueue::takeDue(Clock::time_point now) {
  dropFinished(now);
  int due = 0;
  while (started_ < starts_.size() && starts_[started_] <= now) {
    ++started_;
    ++due;
  }
  return due;
}

std::optional<ToneQueue::Clock::time_point> ToneQueue::nextStart() const {
  if (started_ >= starts_.size()) return std::nullopt;
  return starts_[started_];
}

std::optional<ToneQueue::Clock::time_point> ToneQueue::lastEnd() const {
  if (starts_.empty()) return std::nullopt;
  return starts_.back() + length;
}

void ToneQueue::dropFinished(Clock::time_point now) {
  while (started_ > 0 && starts_.front() + length <= now) {
    starts_.pop_front();
    --started_;
  }
}

}  // namespace parchmentwardenry
