// Sinks that save their bytes as an output file (TOutputFile): one that
// raises a failure at once, and one that keeps it for Save, for writers
// whose caller has more to do before learning that saving failed.
#pragma once

#include "io/byte_sink.h"
#include "os/output_file.h"

#include <exception>
#include <optional>
#include <string>

namespace vk0 {

// Writes straight to the file, raising its write errors ("Stream write
// error") as they happen. The file must outlive the sink.
inline TByteSink OutputFileSink(TOutputFile& file) {
  return [&file](const std::uint8_t* bytes, std::size_t count) { file.Write(bytes, count); };
}

class TFileSink {
public:
  // Starts the output for the path; the file at the path stays as it is
  // until the saved output is placed. A failure to create the output is
  // kept, and the bytes given meanwhile are dropped.
  explicit TFileSink(const std::string& path);
  TFileSink(const TFileSink&) = delete;
  TFileSink& operator=(const TFileSink&) = delete;

  // The sink; it never raises, and lives as long as this object. After a
  // failed write, later bytes are dropped.
  const TByteSink& Sink() const { return sink_; }

  // Completes the file, which it hands back to be placed (PlaceOutputs).
  // Raises the creation error ("Cannot create file ...") or "Stream write
  // error" when creating or any write failed; the output is dropped then,
  // and the file at the path stays.
  [[nodiscard]] TOutputFile Save();

private:
  void Write(const std::uint8_t* bytes, std::size_t count);

  std::optional<TOutputFile> file_;
  std::exception_ptr failure_; // the first error, raised by Save
  TByteSink sink_;
};

} // namespace vk0
