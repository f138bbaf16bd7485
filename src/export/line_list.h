// Text lines handed to a sink, each followed by CR LF, bytes unchanged: the
// OBJ and MTL writers' buffer. The lines gather in one small reused buffer
// that goes to the sink each time it fills, so a text of any size never
// sits whole in memory.
#pragma once

#include "io/byte_sink.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace vk0 {

class TLineList {
public:
  explicit TLineList(TByteSink sink);
  TLineList(const TLineList&) = delete;
  TLineList& operator=(const TLineList&) = delete;

  // Adds one line; CR LF follows it.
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

  // Hands what is still buffered to the sink; the text ends here, or goes
  // on with the next line added. The sink's errors pass, here and wherever
  // a full buffer goes to it.
  void Flush();

private:
  void MakeRoom(std::size_t count);
  void Put(const char* data, std::size_t count);

  TByteSink sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  char* next_;
  char* end_;
};

} // namespace vk0
