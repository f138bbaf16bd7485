// An output file that replaces its target whole or not at all: it is
// written to a temporary file beside the target, and only PlaceOutputs
// moves it over the target, so a run that fails or is killed leaves the
// file at the target path as it was.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace vk0 {

class TOutputFile {
public:
  // Makes the temporary for the target; the target stays untouched. A
  // symbolic link at the target is followed, so the file it points to is
  // replaced and the link stays. Raises EFCreateError, "Cannot create file
  // \"FULL PATH\". REASON", naming the target (never the temporary) where
  // the target could not be written: a missing or unwritable folder, a
  // folder or a read-only file at the path. Where the folder refuses a
  // temporary but the file there is writable, that file is emptied and
  // written in place instead; a device is written as it is.
  explicit TOutputFile(const std::string& targetPath);
  // An output that was never placed removes its temporary.
  ~TOutputFile();
  TOutputFile(TOutputFile&& other) noexcept;
  TOutputFile& operator=(TOutputFile&& other) noexcept;
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Writes all count bytes, or raises EWriteError ("Stream write error").
  void Write(const void* data, std::size_t count);

  // Completes the file: later writes are errors, and it is ready to be
  // placed. Raises EWriteError when the system reports a failure.
  void Close();

  // The path as it was given, the one messages name.
  const std::string& TargetPath() const { return givenPath_; }

private:
  enum class TState { Open, Complete, Placed };
  enum class TKind { Unnamed, Named, InPlace };

  int CreateTemporary(); // 0, or the system's error code
  void Discard() noexcept;
  void Place();
  friend void PlaceOutputs(std::initializer_list<TOutputFile*>, std::chrono::milliseconds);

  // No open handle: -1 on both systems (INVALID_HANDLE_VALUE on Windows).
  static constexpr std::intptr_t kNoHandle = -1;

  std::intptr_t handle_;
  TKind kind_ = TKind::InPlace;
  TState state_ = TState::Open;
  std::string givenPath_;     // what messages name
  std::string targetPath_;    // the file replaced: the given path, links followed
  std::string temporaryPath_; // the named temporary; empty for the other kinds
  unsigned long targetMode_ = 0; // Windows: the attributes the placed file takes from the old one
};

// How long placing waits for another conversion that is placing files in
// the same folder.
inline constexpr std::chrono::milliseconds kPlacementWait{10000};

// Moves completed outputs over their targets in the given order, each in
// one atomic step, while holding the lock that every conversion takes for
// the targets' folders, so two runs never leave one's file beside the
// other's. The lock binds conversions only: on Linux it is an advisory
// lock on the folder, on Windows a named mutex, and neither keeps other
// programs from the files. Raises EOutputBusyError, "Cannot save file \"FULL PATH\".
// Another conversion is writing it", when the lock is not had within the
// wait, and EFCreateError when the system refuses a move; the outputs not
// yet moved stay unplaced then.
void PlaceOutputs(std::initializer_list<TOutputFile*> outputs,
                  std::chrono::milliseconds wait = kPlacementWait);

} // namespace vk0
