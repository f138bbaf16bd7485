/*
 * Flushes a file's data towards the disk in pieces while the writer goes on writing. Written
 * passes a growing end offset through shared_ to one thread, where Run flushes each new range;
 * Finish joins that thread and flushes what remains. Where kFlushesData is false, no thread starts
 * and nothing is flushed.
 */
#include "os/writeback.h"

#include <system_error>

namespace vk0 {

void TWriteback::Written(files::THandle handle, std::uint64_t end) {
  if (!files::kFlushesData || end - handedOver_ < kPieceSize) return;
  if (!shared_) {
    shared_ = std::make_unique<TShared>();
    try {
      thread_ = std::thread(Run, std::ref(*shared_), handle);
    } catch (const std::system_error&) {}
  }
  // A failed start leaves shared_ set, so no later call tries again and each piece is flushed
  // here.
  if (!thread_.joinable()) {
    files::FlushData(handle, handedOver_, static_cast<std::size_t>(end - handedOver_));
  } else {
    const std::lock_guard lock(shared_->Mutex);
    shared_->HandedOver = end;
    shared_->Changed.notify_one();
  }
  handedOver_ = end;
}

void TWriteback::Finish(files::THandle handle, std::uint64_t end) {
  if (!files::kFlushesData) return;
  Finish();
  if (end > handedOver_) files::FlushData(handle, handedOver_, static_cast<std::size_t>(end - handedOver_));
  handedOver_ = end;
}

void TWriteback::Finish() noexcept {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(shared_->Mutex);
    shared_->Finished = true;
    shared_->Changed.notify_one();
  }
  thread_.join();
}

void TWriteback::Run(TShared& shared, files::THandle handle) {
  std::uint64_t started = 0;
  for (;;) {
    std::unique_lock lock(shared.Mutex);
    shared.Changed.wait(lock, [&] { return shared.HandedOver > started || shared.Finished; });
    const std::uint64_t end = shared.HandedOver;
    if (end == started) return; // finished, everything started
    // Unlocked before the flush, so Written can hand over more meanwhile; the next turn takes all
    // of that as one range.
    lock.unlock();
    files::FlushData(handle, started, static_cast<std::size_t>(end - started));
    started = end;
  }
}

} // namespace vk0
