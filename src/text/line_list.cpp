#include "text/line_list.h"

#include "errors/errors.h"

#include <cstring>
#include <utility>

namespace vk0 {
namespace {

// Large enough that writes are few, small enough that its pages stay warm.
constexpr std::size_t kBufferSize = 256 * 1024;

} // namespace

TLineList::TLineList(const std::string& path)
    : buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)), capacity_(kBufferSize),
      next_(buffer_.get()), end_(buffer_.get() + kBufferSize) {
  try {
    file_.emplace(path);
  } catch (const Exception&) {
    failure_ = std::current_exception();
  }
}

void TLineList::Add(std::string_view line) {
  if (line.size() + 2 <= capacity_) {
    char* out = BeginLine(line.size());
    std::memcpy(out, line.data(), line.size());
    EndLine(out + line.size());
    return;
  }
  // Longer than the whole buffer: it goes to the file on its own.
  Flush();
  WriteToFile(line.data(), line.size());
  EndLine(next_);
}

void TLineList::Add(std::initializer_list<std::string_view> parts) {
  std::string line;
  for (const std::string_view part : parts) line += part;
  Add(std::string_view(line));
}

void TLineList::MakeRoom(std::size_t count) {
  Flush();
  if (count > capacity_) {
    buffer_ = std::make_unique_for_overwrite<char[]>(count);
    capacity_ = count;
    next_ = buffer_.get();
    end_ = next_ + count;
  }
}

void TLineList::Flush() {
  WriteToFile(buffer_.get(), static_cast<std::size_t>(next_ - buffer_.get()));
  next_ = buffer_.get();
}

void TLineList::WriteToFile(const char* data, std::size_t count) {
  if (failure_ || count == 0) return; // after a failure nothing more is written
  try {
    file_->Write(data, count);
  } catch (const Exception&) {
    failure_ = std::current_exception();
  }
}

TOutputFile TLineList::Save() {
  Flush();
  if (failure_) {
    file_.reset();
    std::rethrow_exception(failure_);
  }
  file_->Close();
  TOutputFile saved = std::move(*file_);
  file_.reset();
  return saved;
}

} // namespace vk0
