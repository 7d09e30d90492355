#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace parchmentwardenry::fuzzing {

// The fuzzer's input, read from the front. Past its end it reads as zeros.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }
  // Two bytes, the first the low one.
  unsigned word() { return byte() | (unsigned{byte()} << 8); }
  // Up to `count` bytes, fewer at the end.
  std::string_view take(std::size_t count) {
    count = std::min(count, size_ - std::min(at_, size_));
    const std::string_view bytes(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace parchmentwardenry::fuzzing
