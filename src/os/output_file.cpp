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
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace vk0 {
namespace {

constexpr int kNameAttempts = 100; // unique names tried before giving up
constexpr std::size_t kMaxNameLength = 255;
constexpr std::size_t kSuffixLength = 6;
constexpr char kSuffixLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// The word in every temporary's name that tells it from a user's file.
constexpr std::string_view kTemporaryMarker = "vk0-saving";
constexpr std::size_t kMaxProcessDigits = 20; // of the largest 64-bit number

// The start of the hidden names of a target's temporaries,
// ".NAME.vk0-saving.", NAME shortened so that the whole name,
// ".NAME.vk0-saving.PROCESS.XXXXXX", fits in a file name.
std::string TemporaryPrefixFor(const std::string& targetPath) {
  std::string name = FileNameOf(targetPath);
  const std::size_t room = kMaxNameLength - kSuffixLength - kTemporaryMarker.size() - kMaxProcessDigits - 4;
  name.resize(std::min(name.size(), room));
  return "." + name + "." + std::string(kTemporaryMarker) + ".";
}

// A new name for a temporary beside the target:
// ".NAME.vk0-saving.PROCESS.XXXXXX".
std::string TemporaryPathFor(const std::string& targetPath) {
  // Seeded once for each thread, with the clock too, should the device
  // ever repeat itself: starting the device costs more than naming a file.
  thread_local std::mt19937_64 random = [] {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::mt19937_64((std::uint64_t{device()} << 32 | device()) ^ files::CurrentProcessId() ^ now);
  }();
  std::string suffix(kSuffixLength, ' ');
  for (char& letter : suffix) letter = kSuffixLetters[random() % (sizeof kSuffixLetters - 1)];
  return JoinPath(ContainingFolder(targetPath),
                  TemporaryPrefixFor(targetPath) + std::to_string(files::CurrentProcessId()) + "." + suffix);
}

// The process number in a name made by TemporaryPathFor for a target with
// this prefix, matched exactly: the prefix, a process number (digits, the
// first not 0), ".", and six of the suffix's letters. 0 when the name is
// not one. Names of the older form, ".NAME.PROCESS.XXXXXX", are not
// matched: a user may choose such a name (".ship.vk0.20240101.backup"),
// so they are left alone.
std::uint64_t ProcessOfTemporary(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() + kSuffixLength + 1 ||
      ComparableName(name.substr(0, prefix.size())) != ComparableName(prefix))
    return 0;
  const std::string_view rest = std::string_view(name).substr(prefix.size());
  const std::size_t dot = rest.size() - kSuffixLength - 1;
  if (rest[dot] != '.' || dot == 0 || dot > kMaxProcessDigits || rest[0] == '0') return 0;
  const std::string_view suffix = rest.substr(dot + 1);
  if (suffix.find_first_not_of(kSuffixLetters) != std::string_view::npos) return 0;
  std::uint64_t process = 0;
  for (const char digit : rest.substr(0, dot)) {
    if (digit < '0' || digit > '9') return 0;
    if (process > (~std::uint64_t{0} - 9) / 10) return 0; // more than any process number
    process = process * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  return process;
}

// What the process knows of the folders it places files in, shared by all
// its conversions (the one record of its kind, kept while the process
// lives, as the lock it stands for is the process's): a turn per folder,
// so that the process's own conversions wait for each other's moves
// without asking the system, and the hidden names each folder held when
// the process first placed a file there, where the temporaries of runs
// that ended before it are found without reading the folder again for
// every pair.
class TPlacingFolders {
public:
  static TPlacingFolders& OfProcess() {
    static TPlacingFolders* const folders = new TPlacingFolders; // never destroyed: threads may still place
    return *folders;
  }

  // A folder's turn: taken by one of the process's conversions at a time,
  // the others waiting on a condition (a mutex held across the wait, where
  // the sanitizers see every step).
  class TTurn {
  public:
    // False when the deadline passed first.
    bool Take(std::chrono::steady_clock::time_point deadline) {
      std::unique_lock lock(mutex_);
      if (!given_.wait_until(lock, deadline, [&] { return !taken_; })) return false;
      taken_ = true;
      return true;
    }
    void Give() noexcept {
      {
        const std::lock_guard lock(mutex_);
        taken_ = false;
      }
      given_.notify_one();
    }

  private:
    std::mutex mutex_;
    std::condition_variable given_;
    bool taken_ = false;
  };

  // The turn of the folder that the lock's key names.
  TTurn& TurnOf(const std::string& lockKey) {
    const std::lock_guard lock(mutex_);
    std::unique_ptr<TTurn>& entry = turns_[lockKey];
    if (!entry) entry = std::make_unique<TTurn>();
    return *entry;
  }

  // Calls removeIf on each hidden name the folder held when first asked
  // about, and forgets the names it removed.
  template <typename TRemoveIf> void ForEachHiddenName(const std::string& folder, TRemoveIf removeIf) {
    const std::lock_guard lock(mutex_);
    auto found = hiddenNames_.find(folder);
    if (found == hiddenNames_.end()) {
      std::vector<std::string> hidden;
      for (std::string& name : files::FolderEntries(folder))
        if (name.size() > 2 && name[0] == '.') hidden.push_back(std::move(name));
      found = hiddenNames_.emplace(folder, std::move(hidden)).first;
    }
    std::vector<std::string>& names = found->second;
    names.erase(std::remove_if(names.begin(), names.end(), removeIf), names.end());
  }

private:
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<TTurn>> turns_;
  std::map<std::string, std::vector<std::string>> hiddenNames_;
};

// Removes the temporaries of the targets left by processes that no longer
// exist: a live process's are never touched, whatever it is doing, nor a
// name that is not a regular file of the user's own. Each folder is read
// once in the process, for all the targets it holds; what a run that ends
// while this one places leaves is for the next run.
void RemoveDebrisOf(const std::vector<std::string>& targetPaths) {
  std::vector<std::string> readFolders;
  for (const std::string& target : targetPaths) {
    const std::string folder = ContainingFolder(target);
    if (std::find(readFolders.begin(), readFolders.end(), folder) != readFolders.end()) continue;
    readFolders.push_back(folder);
    std::vector<std::string> prefixes;
    for (const std::string& other : targetPaths)
      if (ContainingFolder(other) == folder) prefixes.push_back(TemporaryPrefixFor(other));
    TPlacingFolders::OfProcess().ForEachHiddenName(folder, [&](const std::string& name) {
      for (const std::string& prefix : prefixes) {
        const std::uint64_t process = ProcessOfTemporary(name, prefix);
        if (process != 0 && process != files::CurrentProcessId() && !files::ProcessMayBeAlive(process)) {
          if (const std::string path = JoinPath(folder, name); files::IsOwnRegularFile(path)) files::RemoveFile(path);
          return true;
        }
      }
      return false;
    });
  }
}

// The locks on the targets' folders, each folder locked once, always in
// the same order, so that two runs that need the same two folders never
// each hold one and wait for the other. Each folder's lock is the
// process's turn for it, then the lock every conversion takes on it.
class TFolderLocks {
public:
  TFolderLocks(const std::vector<std::pair<std::string, const std::string*>>& folders, std::chrono::milliseconds wait) {
    for (const auto& [folder, givenPath] : folders) {
      files::TFolderLock lock = files::OpenFolderLock(folder);
      if (std::any_of(locks_.begin(), locks_.end(), [&](const THeld& known) { return known.Lock.Key == lock.Key; })) {
        files::ReleaseFolderLock(lock);
        continue;
      }
      locks_.push_back({std::move(lock), givenPath, nullptr});
    }
    std::sort(locks_.begin(), locks_.end(), [](const THeld& a, const THeld& b) { return a.Lock.Key < b.Lock.Key; });
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (THeld& held : locks_) {
      TPlacingFolders::TTurn& turn = TPlacingFolders::OfProcess().TurnOf(held.Lock.Key);
      if (turn.Take(deadline)) {
        held.Turn = &turn;
        if (files::TakeFolderLock(held.Lock, deadline)) continue;
      }
      const EOutputBusyError busy(ShownPath(FullPath(*held.GivenPath)));
      Release(); // no destructor after a throw
      throw busy;
    }
  }
  ~TFolderLocks() { Release(); }
  TFolderLocks(const TFolderLocks&) = delete;
  TFolderLocks& operator=(const TFolderLocks&) = delete;

private:
  struct THeld {
    files::TFolderLock Lock;
    const std::string* GivenPath;
    TPlacingFolders::TTurn* Turn; // once taken
  };

  void Release() noexcept {
    for (THeld& held : locks_) {
      files::ReleaseFolderLock(held.Lock);
      if (held.Turn != nullptr) held.Turn->Give();
    }
    locks_.clear();
  }
  std::vector<THeld> locks_;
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
  written_ += count;
  if (written_ < TWriteback::kPieceSize) return;
  if (!writeback_) writeback_ = std::make_unique<TWriteback>();
  writeback_->Written(handle_, written_);
}

void TOutputFile::Close() {
  if (state_ != TState::Open) return;
  state_ = TState::Complete;
  if (writeback_)
    writeback_->Finish(handle_, written_);
  else
    files::FlushData(handle_, 0, static_cast<std::size_t>(written_));
  if (kind_ == TKind::Unnamed) return; // its handle is how it gets its name
  if (!files::CloseFile(std::exchange(handle_, files::kNoHandle))) throw EWriteError();
}

TOutputFile::TOutputFile(TOutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, files::kNoHandle)), kind_(other.kind_),
      state_(std::exchange(other.state_, TState::Placed)), written_(other.written_),
      writeback_(std::move(other.writeback_)), givenPath_(std::move(other.givenPath_)),
      targetPath_(std::move(other.targetPath_)), temporaryPath_(std::move(other.temporaryPath_)), old_(other.old_) {}

TOutputFile& TOutputFile::operator=(TOutputFile&& other) noexcept {
  if (this != &other) {
    Discard();
    handle_ = std::exchange(other.handle_, files::kNoHandle);
    kind_ = other.kind_;
    state_ = std::exchange(other.state_, TState::Placed);
    written_ = other.written_;
    writeback_ = std::move(other.writeback_);
    givenPath_ = std::move(other.givenPath_);
    targetPath_ = std::move(other.targetPath_);
    temporaryPath_ = std::move(other.temporaryPath_);
    old_ = other.old_;
  }
  return *this;
}

TOutputFile::~TOutputFile() { Discard(); }

void TOutputFile::Discard() noexcept {
  writeback_.reset(); // its thread is done with the handle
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
class TOutputMove {
public:
  // Moves the output over its target. The file it replaces is swapped to
  // the temporary's name where the system can swap two files, and removed
  // once the set is complete: a move that replaced it outright would first
  // wait for the system to finish with it (its data still being written,
  // on ext4 also the new file's), and keep the pair mixed meanwhile. Where
  // no swap is had and later moves may still be refused (undoable), the
  // older file is kept under a second name of its own.
  //
  // An unnamed output with nothing to replace takes the target's name
  // itself, by a link that cannot replace anything that came there since.
  TOutputMove(TOutputFile& output, bool replaces, bool undoable) : output_(output) {
    const std::string& temporary = output.temporaryPath_;
    const std::string& target = output.targetPath_;
    if (output.kind_ == TOutputFile::TKind::Unnamed) {
      if (!replaces) {
        if (LinkedAtTarget()) return;
        replaces = files::InspectFile(target).Kind == files::TFileKind::Regular; // what came there since
      }
      output.Name();
    }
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

  // Links the unnamed output at its target; false when something is there
  // now, for the move to replace.
  bool LinkedAtTarget() {
    const int error = files::NameUnnamed(output_.handle_, output_.targetPath_);
    if (error == files::kNameTaken) return false;
    if (error != 0) output_.RaiseCreateError(error);
    output_.state_ = TOutputFile::TState::Placed;
    if (!files::CloseFile(std::exchange(output_.handle_, files::kNoHandle))) {
      files::RemoveFile(output_.targetPath_);
      throw EWriteError();
    }
    return true;
  }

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
  {
    // Named before the lock is waited for, held so that no interrupt comes
    // between a name's registration and the file taking it.
    const TInterruptsHeld held;
    for (TOutputFile* output : outputs)
      if (output->old_.Kind != files::TFileKind::Missing) output->Name(); // else linked at the target, if it still is
  }
  std::vector<TOutputMove> moves;
  moves.reserve(outputs.size());
  {
    // Waited for without holding interrupts: one that comes meanwhile ends
    // the run at once, its named temporaries removed.
    const TFolderLocks locks(folders, wait);
    const TInterruptsHeld held;
    // Only the moves themselves come between the first and the last: what
    // each one replaces is looked at before.
    RemoveDebrisOf(targets);
    std::vector<bool> replaces;
    // (An unnamed output is linked at its target, which tells by itself
    // whether something is there.)
    for (TOutputFile* output : outputs)
      replaces.push_back(output->kind_ == TOutputFile::TKind::Named &&
                         files::InspectFile(output->targetPath_).Kind == files::TFileKind::Regular);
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
  for (TOutputMove& move : moves) move.Commit();
}

} // namespace vk0
