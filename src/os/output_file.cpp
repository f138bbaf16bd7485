// How outputs are written and placed, the same on every system: the
// temporary beside the target, the checks made before anything moves, the
// moves under the folders' locks with interrupts held, the undoing of a
// pair's first move when its second is refused, and the removal of
// temporaries that killed runs left behind. The system calls themselves
// are in file_primitives.h's implementations.
#include "os/output_file.h"

#include "errors/errors.h"
#include "os/folders.h"
#include "os/interrupts.h"
#include "os/paths.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace vk0 {
namespace {

constexpr int kNameAttempts = 100; // unique names tried before giving up
constexpr std::size_t kMaxNameLength = 255;
constexpr std::size_t kSuffixLength = 6;
constexpr char kSuffixLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// The start of the hidden names of a target's temporaries, ".NAME.", NAME
// shortened so that ".NAME.PROCESS.XXXXXX" fits in a file name.
std::string TemporaryPrefixFor(const std::string& targetPath) {
  std::string name = FileNameOf(targetPath);
  const std::size_t room = kMaxNameLength - kSuffixLength - 3 - std::to_string(~std::uint64_t{0}).size();
  name.resize(std::min(name.size(), room));
  return "." + name + ".";
}

// A new name for a temporary beside the target: ".NAME.PROCESS.XXXXXX".
std::string TemporaryPathFor(const std::string& targetPath) {
  // The clock too, should the device ever repeat itself.
  std::random_device device;
  const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::mt19937_64 random((std::uint64_t{device()} << 32 | device()) ^ files::CurrentProcessId() ^ now);
  std::string suffix(kSuffixLength, ' ');
  for (char& letter : suffix) letter = kSuffixLetters[random() % (sizeof kSuffixLetters - 1)];
  return JoinPath(ContainingFolder(targetPath),
                  TemporaryPrefixFor(targetPath) + std::to_string(files::CurrentProcessId()) + "." + suffix);
}

// The process number in a name made by TemporaryPathFor for a target with
// this prefix; 0 when the name is not one.
std::uint64_t ProcessOfTemporary(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() + kSuffixLength + 1 ||
      ComparableName(name.substr(0, prefix.size())) != ComparableName(prefix))
    return 0;
  const std::string_view rest = std::string_view(name).substr(prefix.size());
  const std::size_t dot = rest.size() - kSuffixLength - 1;
  if (rest[dot] != '.' || dot == 0 || dot > 20) return 0;
  const std::string_view suffix = rest.substr(dot + 1);
  if (suffix.find_first_not_of(kSuffixLetters) != std::string_view::npos) return 0;
  std::uint64_t process = 0;
  for (const char digit : rest.substr(0, dot)) {
    if (digit < '0' || digit > '9') return 0;
    process = process * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  return process;
}

// Removes the temporaries of the targets left by processes that no longer
// exist: a live process's are never touched, whatever it is doing. Each
// folder is read once, for all the targets it holds.
void RemoveDebrisOf(const std::vector<std::string>& targetPaths) {
  std::vector<std::string> readFolders;
  for (const std::string& target : targetPaths) {
    const std::string folder = ContainingFolder(target);
    if (std::find(readFolders.begin(), readFolders.end(), folder) != readFolders.end()) continue;
    readFolders.push_back(folder);
    std::vector<std::string> prefixes;
    for (const std::string& other : targetPaths)
      if (ContainingFolder(other) == folder) prefixes.push_back(TemporaryPrefixFor(other));
    for (const std::string& name : files::FolderEntries(folder))
      for (const std::string& prefix : prefixes) {
        const std::uint64_t process = ProcessOfTemporary(name, prefix);
        if (process != 0 && process != files::CurrentProcessId() && !files::ProcessMayBeAlive(process))
          files::RemoveFile(JoinPath(folder, name));
      }
  }
}

// The locks on the targets' folders, each folder locked once, always in
// the same order, so that two runs that need the same two folders never
// each hold one and wait for the other.
class TFolderLocks {
public:
  TFolderLocks(const std::vector<std::pair<std::string, const std::string*>>& folders,
               std::chrono::milliseconds wait) {
    std::vector<const std::string*> givenPaths;
    for (const auto& [folder, givenPath] : folders) {
      files::TFolderLock lock = files::OpenFolderLock(folder);
      if (std::any_of(locks_.begin(), locks_.end(), [&](const auto& known) { return known.first.Key == lock.Key; })) {
        files::ReleaseFolderLock(lock);
        continue;
      }
      locks_.emplace_back(std::move(lock), givenPath);
    }
    std::sort(locks_.begin(), locks_.end(), [](const auto& a, const auto& b) { return a.first.Key < b.first.Key; });
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (const auto& [lock, givenPath] : locks_) {
      if (files::TakeFolderLock(lock, deadline)) continue;
      const EOutputBusyError busy(ShownPath(FullPath(*givenPath)));
      Release(); // no destructor after a throw
      throw busy;
    }
  }
  ~TFolderLocks() { Release(); }
  TFolderLocks(const TFolderLocks&) = delete;
  TFolderLocks& operator=(const TFolderLocks&) = delete;

private:
  void Release() noexcept {
    for (const auto& held : locks_) files::ReleaseFolderLock(held.first);
    locks_.clear();
  }
  std::vector<std::pair<files::TFolderLock, const std::string*>> locks_;
};

} // namespace

// ---- Writing ---------------------------------------------------------------

TOutputFile::TOutputFile(const std::string& targetPath)
    : givenPath_(targetPath), targetPath_(files::FollowLinks(targetPath)),
      old_(IsDeviceName(FileNameOf(targetPath_)) ? files::TFileState{files::TFileKind::Other}
                                                 : files::InspectFile(targetPath_)) { // a device is never opened
  if (old_.Error != 0) RaiseCreateError(old_.Error);
  switch (old_.Kind) {
  case files::TFileKind::Folder:
    // Refused with the system's own reason for not writing a folder.
    if (const int error = files::CheckWritable(targetPath_); error != 0) RaiseCreateError(error);
    throw EFCreateError::NotRegularFile(ShownPath(FullPath(givenPath_)));
  case files::TFileKind::Other: throw EFCreateError::NotRegularFile(ShownPath(FullPath(givenPath_)));
  case files::TFileKind::Regular:
    if (const int error = files::CheckWritable(targetPath_); error != 0) RaiseCreateError(error);
    break;
  case files::TFileKind::Missing: break;
  }
  CreateTemporary();
}

void TOutputFile::RaiseCreateError(int error) const {
  throw EFCreateError(ShownPath(FullPath(givenPath_)), files::ErrorText(error));
}

void TOutputFile::CreateTemporary() {
  const files::TCreated unnamed = files::CreateUnnamed(ContainingFolder(targetPath_));
  if (unnamed.Error == 0) {
    handle_ = unnamed.Handle;
    kind_ = TKind::Unnamed;
  } else {
    if (unnamed.Error != files::kUnsupported) RaiseCreateError(unnamed.Error);
    for (int attempt = 0; handle_ == files::kNoHandle; ++attempt) {
      std::string name = TemporaryPathFor(targetPath_);
      // Registered and made under a hold: an interrupt meanwhile waits for
      // the file to exist before it removes it, rather than remove nothing
      // and leave the file made a moment later.
      const TInterruptsHeld held;
      RegisterTemporary(name);
      const files::TCreated named = files::CreateExclusive(name);
      if (named.Error == 0) {
        handle_ = named.Handle;
        temporaryPath_ = std::move(name);
      } else {
        ForgetTemporary(name);
        if (named.Error != files::kNameTaken || attempt + 1 == kNameAttempts) RaiseCreateError(named.Error);
      }
    }
  }
  files::TakeAttributes(handle_, old_);
}

void TOutputFile::Write(const void* data, std::size_t count) {
  if (state_ != TState::Open || !files::WriteAll(handle_, data, count)) throw EWriteError();
}

void TOutputFile::Close() {
  if (state_ != TState::Open) return;
  state_ = TState::Complete;
  files::FlushData(handle_);
  if (kind_ == TKind::Unnamed) return; // its handle is how it gets its name
  if (!files::CloseFile(std::exchange(handle_, files::kNoHandle))) throw EWriteError();
}

TOutputFile::TOutputFile(TOutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, files::kNoHandle)), kind_(other.kind_),
      state_(std::exchange(other.state_, TState::Placed)), givenPath_(std::move(other.givenPath_)),
      targetPath_(std::move(other.targetPath_)), temporaryPath_(std::move(other.temporaryPath_)), old_(other.old_) {}

TOutputFile& TOutputFile::operator=(TOutputFile&& other) noexcept {
  if (this != &other) {
    Discard();
    handle_ = std::exchange(other.handle_, files::kNoHandle);
    kind_ = other.kind_;
    state_ = std::exchange(other.state_, TState::Placed);
    givenPath_ = std::move(other.givenPath_);
    targetPath_ = std::move(other.targetPath_);
    temporaryPath_ = std::move(other.temporaryPath_);
    old_ = other.old_;
  }
  return *this;
}

TOutputFile::~TOutputFile() { Discard(); }

void TOutputFile::Discard() noexcept {
  if (handle_ != files::kNoHandle) files::CloseFile(std::exchange(handle_, files::kNoHandle));
  if (state_ != TState::Placed && !temporaryPath_.empty()) {
    files::RemoveFile(temporaryPath_);
    ForgetTemporary(temporaryPath_);
  }
  state_ = TState::Placed;
}

// ---- Placing ---------------------------------------------------------------

// What can be found out before anything moves: a target that cannot be
// replaced now fails the whole set while every file is as it was.
void TOutputFile::PrepareToMove() {
  if (const int error = files::CheckReplaceable(targetPath_); error != 0) RaiseCreateError(error);
  if (kind_ == TKind::Named) files::ShowAsPlaced(temporaryPath_, old_);
}

// An unnamed temporary gets its hidden name, registered first.
void TOutputFile::Name() {
  for (int attempt = 0; kind_ == TKind::Unnamed; ++attempt) {
    std::string name = TemporaryPathFor(targetPath_);
    RegisterTemporary(name);
    const int error = files::NameUnnamed(handle_, name);
    if (error == 0) {
      kind_ = TKind::Named;
      temporaryPath_ = std::move(name);
    } else {
      ForgetTemporary(name);
      if (error != files::kNameTaken || attempt + 1 == kNameAttempts) RaiseCreateError(error);
    }
  }
  if (handle_ != files::kNoHandle && !files::CloseFile(std::exchange(handle_, files::kNoHandle))) throw EWriteError();
}

// One output's move, and how to take it back until the set is complete.
class TPairMove {
public:
  // Moves the output over its target. The file it replaces is swapped to
  // the temporary's name where the system can swap two files, and removed
  // once the set is complete: a move that replaced it outright would first
  // wait for the system to finish with it (its data still being written,
  // on ext4 also the new file's), and keep the pair mixed meanwhile. Where
  // no swap is had and later moves may still be refused (undoable), the
  // older file is kept under a second name of its own.
  TPairMove(TOutputFile& output, bool replaces, bool undoable) : output_(output) {
    const std::string& temporary = output.temporaryPath_;
    const std::string& target = output.targetPath_;
    if (replaces) {
      const int error = files::Exchange(temporary, target);
      if (error == 0) {
        kept_ = TKept::AtTemporary;
        return;
      }
      if (error != files::kUnsupported) output.RaiseCreateError(error);
      if (undoable) KeepUnderSecondName();
    }
    if (const int error = files::MoveReplacing(temporary, target); error != 0) {
      DropSecondName();
      output.RaiseCreateError(error);
    }
    ForgetTemporary(temporary);
    output.state_ = TOutputFile::TState::Placed;
  }

  // Puts back the file the move replaced; an output that had nothing to
  // replace is removed again.
  void Undo() noexcept {
    switch (kept_) {
    case TKept::AtTemporary:
      // Swapped back, the temporary is the new file again: removed with it.
      if (files::Exchange(output_.temporaryPath_, output_.targetPath_) != 0) Keep(output_.temporaryPath_);
      return;
    case TKept::UnderSecondName:
      // Should even this move be refused, the older file stays under its
      // second name: no longer registered, so that nothing removes it.
      files::MoveReplacing(secondName_, output_.targetPath_);
      ForgetTemporary(secondName_);
      return;
    case TKept::Nothing: files::RemoveFile(output_.targetPath_); return;
    case TKept::Lost: return;
    }
  }

  // The set is complete: the replaced file goes.
  void Commit() noexcept {
    if (kept_ == TKept::AtTemporary) {
      files::RemoveFile(output_.temporaryPath_);
      ForgetTemporary(output_.temporaryPath_);
      output_.state_ = TOutputFile::TState::Placed;
    } else if (kept_ == TKept::UnderSecondName) {
      DropSecondName();
    }
  }

private:
  enum class TKept { Nothing, AtTemporary, UnderSecondName, Lost };

  void KeepUnderSecondName() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::string name = TemporaryPathFor(output_.targetPath_);
      RegisterTemporary(name);
      const int error = files::LinkFile(output_.targetPath_, name);
      if (error == 0) {
        secondName_ = std::move(name);
        kept_ = TKept::UnderSecondName;
        return;
      }
      ForgetTemporary(name);
      if (error != files::kNameTaken) break;
    }
    kept_ = TKept::Lost; // no second name to be had (a file system without links): moved all the same
  }

  void DropSecondName() noexcept {
    if (kept_ != TKept::UnderSecondName) return;
    files::RemoveFile(secondName_);
    ForgetTemporary(secondName_);
  }

  // A swap that could not be swapped back: the older file stays under the
  // temporary's name rather than being removed with it.
  void Keep(const std::string& path) noexcept {
    ForgetTemporary(path);
    output_.state_ = TOutputFile::TState::Placed;
  }

  TOutputFile& output_;
  TKept kept_ = TKept::Nothing;
  std::string secondName_;
};

void PlaceOutputs(std::initializer_list<TOutputFile*> outputs, std::chrono::milliseconds wait) {
  // A pair usually shares its folder: it is named once. Other names of one
  // folder are found by the lock itself.
  std::vector<std::pair<std::string, const std::string*>> folders;
  std::vector<std::string> targets;
  for (TOutputFile* output : outputs) {
    output->Close();
    output->PrepareToMove();
    std::string folder = ContainingFolder(output->targetPath_);
    if (std::none_of(folders.begin(), folders.end(), [&](const auto& known) { return known.first == folder; }))
      folders.emplace_back(std::move(folder), &output->givenPath_);
    targets.push_back(output->targetPath_);
  }
  std::vector<TPairMove> moves;
  moves.reserve(outputs.size());
  {
    const TInterruptsHeld held;
    for (TOutputFile* output : outputs) output->Name();
    const TFolderLocks locks(folders, wait);
    // Only the moves themselves come between the first and the last: what
    // each one replaces is looked at before.
    RemoveDebrisOf(targets);
    std::vector<bool> replaces;
    for (TOutputFile* output : outputs)
      replaces.push_back(files::InspectFile(output->targetPath_).Kind == files::TFileKind::Regular);
    try {
      for (std::size_t k = 0; k < outputs.size(); ++k)
        moves.emplace_back(*outputs.begin()[k], replaces[k], k + 1 < outputs.size());
    } catch (...) {
      for (auto move = moves.rbegin(); move != moves.rend(); ++move) move->Undo();
      throw;
    }
  }
  // The older files, still registered as temporaries, go after the hold:
  // an interrupt meanwhile removes them as well.
  for (TPairMove& move : moves) move.Commit();
}

} // namespace vk0
