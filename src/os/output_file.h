// An output file that replaces its target whole or not at all: it is
// written to a temporary file in the target's folder, and only PlaceOutputs
// moves it over the target, so a run that fails or is killed leaves the
// file at the target path as it was. Written once for both systems over
// the file operations of os/file_primitives.h.
#pragma once

#include "os/file_primitives.h"
#include "os/writeback.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace vk0 {

class TOutputFile {
public:
  // Makes the temporary for the target; the target stays untouched. A
  // symbolic link at the target is followed, so the file it points to is
  // replaced and the link stays. Raises EFCreateError, "Cannot create file
  // \"FULL PATH\". REASON", naming the target (never the temporary) where
  // the target could not be written: a missing or unwritable folder, a
  // folder, a read-only file, or anything but a file (a pipe, a device) at
  // the path; nothing at the path is opened in a way that could wait.
  // Where the system and the folder allow, the temporary has no name until
  // it is placed; named temporaries are called
  // ".NAME.vk0-saving.PROCESS.XXXXXX", NAME the target's file name
  // (shortened to fit), PROCESS the process's number.
  explicit TOutputFile(const std::string& targetPath);
  // An output that was never placed removes its temporary.
  ~TOutputFile();
  TOutputFile(TOutputFile&& other) noexcept;
  TOutputFile& operator=(TOutputFile&& other) noexcept;
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Writes all count bytes, or raises EWriteError ("Stream write error").
  // On Linux a large file's data starts on its way to the disk piece by
  // piece as it is written (os/writeback.h), a small one's when it is
  // complete.
  void Write(const void* data, std::size_t count);

  // Completes the file: later writes are errors, and it is ready to be
  // placed. Raises EWriteError
  // when closing a named temporary fails; an unnamed one stays open until
  // placing names it. Closing again does nothing.
  void Close();

private:
  enum class TState { Open, Complete, Placed };
  enum class TKind { Unnamed, Named };

  [[noreturn]] void RaiseCreateError(int error) const;
  void CreateTemporary();
  void PrepareToMove();
  void Name();
  void Discard() noexcept;
  friend class TOutputMove;
  friend void PlaceOutputs(std::initializer_list<TOutputFile*>, std::chrono::milliseconds);

  files::THandle handle_ = files::kNoHandle;
  TKind kind_ = TKind::Named;
  TState state_ = TState::Open;
  std::uint64_t written_ = 0;             // bytes written so far
  std::unique_ptr<TWriteback> writeback_; // once the file is large
  std::string givenPath_;                 // what messages name
  std::string targetPath_;                // the file replaced: the given path, links followed
  std::string temporaryPath_;             // the named temporary; empty while unnamed
  files::TFileState old_;                 // what was at the target when the output began
};

// How long placing waits for another conversion that is placing files in
// the same folder.
inline constexpr std::chrono::milliseconds kPlacementWait{10000};

// Completes the outputs (Close) and moves them over their targets in the
// given order, all or none: everything that can fail or take time (writing
// the data out, naming, checking that each target can be replaced, taking
// the lock) is done first, and where a later move is refused all the same,
// the earlier ones are undone, each older file back as it was. Only where
// the system can neither swap two files nor give the older file a second
// name (a link) does an earlier move stay, its older file gone; and an older
// file that cannot be swapped back stays under its temporary's name. Interrupts wait while the files move.
// The moves are made holding the lock that every conversion takes for the
// targets' folders (waited for by the system, never by polling, and cut
// short by an interrupt, which then ends the run with nothing moved), so
// two runs never leave one's file beside the other's;
// under it, temporaries of the same targets left by processes that no
// longer exist are removed: names of exactly that form, regular files the
// user owns, and nothing else. The lock binds conversions only: on Linux it
// is an advisory lock on the folder, on Windows a named mutex, and neither
// keeps other programs from the files. Raises EOutputBusyError, "Cannot
// save file \"FULL PATH\". Another conversion is writing it", when the
// lock is not had within the wait, EFCreateError naming the target that
// cannot be replaced, and EWriteError when a file cannot be closed; no
// output is placed then.
void PlaceOutputs(std::initializer_list<TOutputFile*> outputs, std::chrono::milliseconds wait = kPlacementWait);

} // namespace vk0
