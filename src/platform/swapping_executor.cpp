#include "platform/swapping_executor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/terminal_guard.hpp"

namespace ql {
namespace {

constexpr int kCouldNotRun = 1;
constexpr int kFileNotFound = 2;  // what DOS said when the interpreter could not be started

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Moves all the bytes through read or write, across interruptions; false on a failure or an
// early end (a full disk, a file shorter than the stores).
template <class Transfer, class Byte>
bool Whole(Transfer transfer, int fd, Byte* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = transfer(fd, data, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteWhole(int fd, const std::byte* data, std::size_t length) {
  return Whole(write, fd, data, length);
}

bool ReadWhole(int fd, std::byte* data, std::size_t length) {
  return Whole(read, fd, data, length);
}

void Say(const char* text) {
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, text, std::strlen(text));
}

}  // namespace

SwappingExecutor::SwappingExecutor(SwapArena& arena, ExpandedMemory& ems, ProcessLauncher& launcher)
    : arena_(arena), ems_(ems), launcher_(launcher) {}

SwappingExecutor::~SwappingExecutor() {
  SwapRelease();
}

std::int64_t SwappingExecutor::HostFreeSpace(const std::string& directory) {
  struct statvfs fs {};
  if (statvfs(directory.c_str(), &fs) != 0)
    return -1;
  return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

std::size_t SwappingExecutor::ReservedPages() const {
  return emsReserved_ ? ems_.PagesOf(emsHandle_) : 0;
}

bool SwappingExecutor::SwapPrepare(const std::string& swapFilePath) {
  if (emsReserved_ || fileReserved_)
    return false;
  size_ = arena_.Used();
  if (size_ == 0)
    return false;
  if (ems_.Present()) {
    const std::size_t pages = (size_ + ExpandedMemory::kPageSize - 1) / ExpandedMemory::kPageSize;
    if (const auto handle = ems_.Allocate(pages)) {
      if (ems_.PageFrame() != nullptr) {
        emsHandle_ = *handle;
        emsReserved_ = true;
        return true;
      }
      ems_.Release(*handle);
    }
  }
  if (swapFilePath.empty() || swapFilePath.size() >= sizeof path_)
    return false;
  const std::int64_t free = freeSpace_(DirectoryOf(swapFilePath));
  if (free < 0 || static_cast<std::uint64_t>(free) <= size_)
    return false;
  // A copy of the player's memory: made new (never an existing file or link), owner only.
  const int fd =
      open(swapFilePath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  std::memcpy(path_, swapFilePath.c_str(), swapFilePath.size() + 1);
  file_ = fd;
  fileReserved_ = true;
  signalCleanup_ = AddSignalFileRemoval(path_);
  return true;
}

bool SwappingExecutor::WriteOut() {
  const std::byte* from = arena_.base();
  std::size_t remaining = size_;
  pieces_.clear();
  if (emsReserved_) {
    ems_.SaveMap();
    for (std::size_t page = 0; remaining > 0; ++page) {
      if (!ems_.Map(emsHandle_, page, 0)) {
        ems_.RestoreMap();
        return false;
      }
      const std::size_t n = std::min(ExpandedMemory::kPageSize, remaining);
      std::memcpy(ems_.PageFrame(), from, n);
      from += n;
      remaining -= n;
    }
    ems_.RestoreMap();
    return true;
  }
  if (lseek(file_, 0, SEEK_SET) != 0)
    return false;
  while (remaining > 0) {
    const std::size_t n = std::min(kFilePiece, remaining);
    if (!WriteWhole(file_, from, n))
      return false;
    pieces_.push_back(n);
    from += n;
    remaining -= n;
  }
  return true;
}

void SwappingExecutor::ReadBack() {
  if (!arena_.Remap())
    EndAtOnce(kCannotRemap);
  std::byte* to = arena_.base();
  std::size_t remaining = size_;
  if (emsReserved_) {
    ems_.SaveMap();
    for (std::size_t page = 0; remaining > 0; ++page) {
      if (!ems_.Map(emsHandle_, page, 0))
        EndAtOnce(kPageMapFailed);
      const std::size_t n = std::min(ExpandedMemory::kPageSize, remaining);
      std::memcpy(to, ems_.PageFrame(), n);
      to += n;
      remaining -= n;
    }
    ems_.RestoreMap();
    return;
  }
  // The file must still be the one written: a child that removed or cut it has taken the
  // player's memory with it.
  struct stat st {};
  if (fstat(file_, &st) != 0 || st.st_nlink == 0 || static_cast<std::size_t>(st.st_size) < size_)
    EndAtOnce(kFileDamaged);
  if (lseek(file_, 0, SEEK_SET) != 0)
    EndAtOnce(kFileDamaged);
  while (remaining > 0) {
    const std::size_t n = std::min(kFilePiece, remaining);
    if (!ReadWhole(file_, to, n))
      EndAtOnce(kFileDamaged);
    to += n;
    remaining -= n;
  }
}

int SwappingExecutor::SwapRun(const std::string& program,
                              const std::vector<std::string>& arguments) {
  if (!emsReserved_ && !fileReserved_)
    return kCouldNotRun;
  if (!WriteOut())
    return kCouldNotRun;
  if (!arena_.Unmap())
    return kCouldNotRun;  // the memory was never given up: nothing to read back
  const int status = launcher_.Run(program, arguments);
  ReadBack();
  return status < 0 ? kFileNotFound : 0;
}

void SwappingExecutor::SwapRelease() {
  if (emsReserved_) {
    ems_.Release(emsHandle_);
    emsReserved_ = false;
  } else if (fileReserved_) {
    close(file_);
    file_ = -1;
    unlink(path_);
    RemoveSignalCleanup(signalCleanup_);
    signalCleanup_ = -1;
    fileReserved_ = false;
  }
}

void SwappingExecutor::EndAtOnce(int code) {
  // The stores are lost: nothing above may run any more, so no destructor, no exit handler.
  RestoreTerminalAtOnce();
  if (fileReserved_)
    unlink(path_);
  Say(code == kCannotRemap   ? "qlplay: the player's memory could not be mapped again\n"
      : code == kFileDamaged ? "qlplay: the swap file was damaged; the player's memory is lost\n"
                             : "qlplay: the player's memory could not be read back\n");
  _exit(code);
}

}  // namespace ql
