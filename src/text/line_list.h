// Text lines saved as one file, each followed by CR LF, bytes unchanged.
// The lines stream through one small reused buffer into the file as they
// are added, so a text of any size never sits whole in memory.
#pragma once

#include "os/output_file.h"

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vk0 {

class TLineList {
public:
  // Starts the output for the path (see TOutputFile); the file at the path
  // stays as it is until the saved output is placed. A failure to create
  // the output is kept and raised by Save; the lines added meanwhile are
  // dropped.
  explicit TLineList(const std::string& path);
  TLineList(const TLineList&) = delete;
  TLineList& operator=(const TLineList&) = delete;

  // Adds one line; CR LF follows it in the file.
  void Add(std::string_view line);
  // Adds one line made of the parts in order.
  void Add(std::initializer_list<std::string_view> parts);

  // Adds one line written in place: BeginLine returns room for at least
  // maxLength characters, and EndLine takes the end of what was written
  // there and puts CR LF after it. Nothing else may come in between.
  char* BeginLine(std::size_t maxLength) {
    if (static_cast<std::size_t>(end_ - next_) < maxLength + 2) MakeRoom(maxLength + 2);
    return next_;
  }
  void EndLine(char* lineEnd) {
    lineEnd[0] = '\r';
    lineEnd[1] = '\n';
    next_ = lineEnd + 2;
  }

  // Writes what is still buffered and completes the file, which it hands
  // back to be placed (PlaceOutputs). Raises the creation error ("Cannot
  // create file ...") or "Stream write error" when creating or any write
  // failed; the output is dropped then, and the file at the path stays.
  [[nodiscard]] TOutputFile Save();

private:
  void MakeRoom(std::size_t count);
  void Flush();
  void WriteToFile(const char* data, std::size_t count);

  std::optional<TOutputFile> file_;
  std::exception_ptr failure_; // the first error, raised by Save
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  char* next_;
  char* end_;
};

} // namespace vk0
