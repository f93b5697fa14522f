#include "host/image_swapper.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/signal_cleanup.hpp"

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

// As many 32 KB pieces in one call as this: a file system takes one long call much faster
// than many short ones, and the swap keeps up with a plain write of the same bytes.
constexpr int kPiecesPerCall = 256;

// Writes or reads the stores' bytes in pieces of 32 KB (the last one shorter), in order from
// offset 0, across interruptions; false on a failure or an early end (a full disk, a file
// shorter than the stores). `pieces` gets the size of each piece.
bool TransferPieces(bool writing, int fd, std::byte* data, std::size_t size,
                    std::vector<std::size_t>* pieces) {
  std::size_t done = 0;
  while (done < size) {
    iovec batch[kPiecesPerCall];
    int count = 0;
    for (std::size_t at = done; at < size && count < kPiecesPerCall; ++count) {
      const std::size_t n = std::min(ImageSwapper::kFilePiece, size - at);
      batch[count] = {data + at, n};
      at += n;
    }
    const off_t offset = static_cast<off_t>(done);
    const ssize_t n =
        writing ? pwritev(fd, batch, count, offset) : preadv(fd, batch, count, offset);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    if (pieces != nullptr) {
      for (std::size_t left = static_cast<std::size_t>(n); left > 0;) {
        const std::size_t piece = std::min(ImageSwapper::kFilePiece, left);
        pieces->push_back(piece);
        left -= piece;
      }
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void Say(const char* text) {
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, text, std::strlen(text));
}

}  // namespace

ImageSwapper::ImageSwapper(StoreArena& arena, ExpandedMemory& ems, ProcessLauncher& launcher)
    : arena_(arena), ems_(ems), launcher_(launcher) {}

ImageSwapper::~ImageSwapper() {
  SwapRelease();
}

std::int64_t ImageSwapper::HostFreeSpace(const std::string& directory) {
  struct statvfs fs {};
  if (statvfs(directory.c_str(), &fs) != 0)
    return -1;
  return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

std::size_t ImageSwapper::ReservedPages() const {
  return emsReserved_ ? ems_.PagesOf(emsHandle_) : 0;
}

bool ImageSwapper::SwapPrepare(const std::string& swapFilePath) {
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

bool ImageSwapper::CopyThroughFrame(bool out) {
  std::byte* at = arena_.base();
  std::size_t remaining = size_;
  ems_.SaveMap();
  for (std::size_t page = 0; remaining > 0; ++page) {
    if (!ems_.Map(emsHandle_, page, 0)) {
      ems_.RestoreMap();
      return false;
    }
    const std::size_t n = std::min(ExpandedMemory::kPageSize, remaining);
    if (out)
      std::memcpy(ems_.PageFrame(), at, n);
    else
      std::memcpy(at, ems_.PageFrame(), n);
    at += n;
    remaining -= n;
  }
  ems_.RestoreMap();
  return true;
}

bool ImageSwapper::WriteOut() {
  pieces_.clear();
  if (emsReserved_)
    return CopyThroughFrame(true);
  return TransferPieces(true, file_, arena_.base(), size_, &pieces_);
}

void ImageSwapper::ReadBack() {
  if (!arena_.Remap(size_))
    EndAtOnce(kCannotRemap);
  if (emsReserved_) {
    if (!CopyThroughFrame(false))
      EndAtOnce(kPageMapFailed);
    return;
  }
  // The file must still be the one written: a child that removed or cut it has taken the
  // player's memory with it.
  struct stat st {};
  if (fstat(file_, &st) != 0 || st.st_nlink == 0 || static_cast<std::size_t>(st.st_size) < size_)
    EndAtOnce(kFileDamaged);
  if (!TransferPieces(false, file_, arena_.base(), size_, nullptr))
    EndAtOnce(kFileDamaged);
}

int ImageSwapper::SwapRun(const std::string& program, const std::vector<std::string>& arguments) {
  if (!emsReserved_ && !fileReserved_)
    return kCouldNotRun;
  if (!WriteOut())
    return kCouldNotRun;
  if (!arena_.Unmap())
    return kCouldNotRun;  // the memory was never given up: nothing to read back
  int status = 0;
  try {
    status = launcher_.Run(program, arguments);
  } catch (...) {
    ReadBack();  // nothing above may meet the stores unmapped
    throw;
  }
  ReadBack();
  return status < 0 ? kFileNotFound : 0;
}

void ImageSwapper::SwapRelease() {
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

void ImageSwapper::EndAtOnce(int code) {
  // The stores are lost: nothing above may run any more, so no destructor, no exit handler.
  RestoreTerminalAtOnce();
  // What a signal's end would remove: the swap file and the directory it is in.
  RunSignalCleanups(0);
  Say(code == kCannotRemap   ? "qlplay: the player's memory could not be mapped again\n"
      : code == kFileDamaged ? "qlplay: the swap file was damaged; the player's memory is lost\n"
                             : "qlplay: the player's memory could not be read back\n");
  _exit(code);
}

}  // namespace ql
