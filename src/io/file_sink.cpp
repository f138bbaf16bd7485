/*
 * Bytes pass from sink_ through Write into file_; the first Exception stays in failure_ until Save
 * rethrows it.
 */
#include "io/file_sink.h"

#include "errors/errors.h"

#include <utility>

namespace vk0 {

// The lambda holds this, so the object must stay where it was built.
TFileSink::TFileSink(const std::string& path)
    : sink_([this](const std::uint8_t* bytes, std::size_t count) { Write(bytes, count); }) {
  try {
    file_.emplace(path);
  } catch (const Exception&) {
    failure_ = std::current_exception();
  }
}

void TFileSink::Write(const std::uint8_t* bytes, std::size_t count) {
  if (failure_ || count == 0) return; // after a failure nothing more is written
  try {
    file_->Write(bytes, count);
  } catch (const Exception&) {
    failure_ = std::current_exception();
  }
}

TOutputFile TFileSink::Save() {
  if (failure_) {
    file_.reset();
    std::rethrow_exception(failure_);
  }
  file_->Close();
  TOutputFile saved = std::move(*file_);
  // Left empty, so Save works only once.
  file_.reset();
  return saved;
}

} // namespace vk0
