#pragma once

namespace parchmentwardenry {

// A file descriptor of the program's own, closed with it.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(Descriptor&& other) noexcept;
  ~Descriptor() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset();
  // Gives the descriptor up, to be kept open for good.
  int release();

 private:
  int fd_ = -1;
};

}  // namespace parchmentwardenry
