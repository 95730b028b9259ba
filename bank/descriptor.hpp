#pragma once
// An open file descriptor of the bank layer's own file operations.
#include <unistd.h>

namespace bank {

// Closes on every path out, so a failure never leaks a descriptor.
class descriptor {
 public:
  explicit descriptor(int fd) : fd_(fd) {}
  ~descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  descriptor(descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  descriptor& operator=(descriptor&&) = delete;
  int get() const { return fd_; }
  // A close that fails can mean the data never reached the disk (network file systems report
  // late write errors here), so it counts as a failed write.
  int release_and_close() { return ::close(release()); }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace bank
