// Starting a large output's data on its way to the disk while it is still
// being written: a thread of the output's own starts the writeback of each
// piece as the writer hands it over, so that the writer never waits for the
// system's work of sending it, and closing waits only for the last piece
// to be started. Small outputs never start a thread; their writeback is
// started at once when they are complete.
#pragma once

#include "os/file_primitives.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace vk0 {

class TWriteback {
public:
  // Bytes written before a piece is handed over, and before the thread
  // starts.
  static constexpr std::uint64_t kPieceSize = std::uint64_t{1} << 22;

  TWriteback() = default;
  ~TWriteback() { Finish(); }
  TWriteback(const TWriteback&) = delete;
  TWriteback& operator=(const TWriteback&) = delete;

  // The file's bytes now run to end: once a whole piece is not yet
  // started, everything not yet started is handed to the thread, which
  // starts with the first piece (or started here where no thread can be
  // had).
  void Written(files::THandle handle, std::uint64_t end);

  // Starts whatever is left, then waits until every piece handed over has
  // been started. The handle stays open until then.
  void Finish(files::THandle handle, std::uint64_t end);

private:
  struct TShared {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::uint64_t HandedOver = 0; // bytes given to the thread
    bool Finished = false;
  };

  void Finish() noexcept;
  static void Run(TShared& shared, files::THandle handle);

  std::uint64_t handedOver_ = 0; // the writer's own copy
  std::unique_ptr<TShared> shared_;
  std::thread thread_;
};

} // namespace vk0
