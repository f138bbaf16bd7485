// Text lines handed to a sink, each followed by CR LF, bytes unchanged: the
// OBJ and MTL writers' output. The lines go through a buffered sink, so a
// text of any size never sits whole in memory.
#pragma once

#include "io/buffered_sink.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace vk0 {

class TLineWriter {
public:
  explicit TLineWriter(TByteSink sink) : bytes_(std::move(sink)) {}

  // Adds one line; CR LF follows it.
  void Add(std::string_view line);
  // Adds one line made of the parts in order.
  void Add(std::initializer_list<std::string_view> parts);

  // Adds one line written in place: BeginLine returns room for at least
  // maxLength characters, and EndLine takes the end of what was written
  // there and puts CR LF after it. Nothing else may come in between.
  char* BeginLine(std::size_t maxLength) { return reinterpret_cast<char*>(bytes_.Room(maxLength + 2)); }
  void EndLine(char* lineEnd) {
    lineEnd[0] = '\r';
    lineEnd[1] = '\n';
    bytes_.Commit(reinterpret_cast<std::uint8_t*>(lineEnd + 2));
  }

  // Hands what is still buffered to the sink; the text ends here, or goes
  // on with the next line added. The sink's errors pass, here and wherever
  // a full buffer goes to it.
  void Flush() { bytes_.Flush(); }

private:
  TBufferedSink bytes_;
};

} // namespace vk0
