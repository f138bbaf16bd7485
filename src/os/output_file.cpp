// What an output file does the same way on every system: it is moved by
// taking over the other's handle and state, and it discards its temporary
// when it goes unplaced. The system's own part is in each system's file.
#include "os/output_file.h"

#include <utility>

namespace vk0 {

TOutputFile::TOutputFile(TOutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), kind_(other.kind_),
      state_(std::exchange(other.state_, TState::Placed)), givenPath_(std::move(other.givenPath_)),
      targetPath_(std::move(other.targetPath_)), temporaryPath_(std::move(other.temporaryPath_)),
      targetMode_(other.targetMode_) {}

TOutputFile& TOutputFile::operator=(TOutputFile&& other) noexcept {
  if (this != &other) {
    Discard();
    handle_ = std::exchange(other.handle_, kNoHandle);
    kind_ = other.kind_;
    state_ = std::exchange(other.state_, TState::Placed);
    givenPath_ = std::move(other.givenPath_);
    targetPath_ = std::move(other.targetPath_);
    temporaryPath_ = std::move(other.temporaryPath_);
    targetMode_ = other.targetMode_;
  }
  return *this;
}

TOutputFile::~TOutputFile() { Discard(); }

} // namespace vk0
