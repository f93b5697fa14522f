#include "platform/file_system.hpp"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/descriptor.hpp"
#include "platform/host_names.hpp"
#include "platform/run_time_error.hpp"

namespace ql {

namespace fs = std::filesystem;

int RunTimeCodeFromErrno(int error, bool writing) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case EROFS:
      return 150;
    case EIO:
      return writing ? 160 : 161;
    default:
      return writing ? 101 : 100;
  }
}

void ThrowFileError(int error, bool writing) {
  throw RunTimeError(RunTimeCodeFromErrno(error, writing));
}

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

// The entry of dir named like part: the exact name when it exists, else the first that
// differs only in case, else part itself (a new name keeps its case).
std::string MatchPart(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  const fs::path exact = dir / part;
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec)
    return part;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (SameIgnoringCase(name, part))
      return name;
  }
  return part;
}

}  // namespace

std::string HostPath(std::string_view dosName) {
  return HostPath(HostName{Cp437NameToHost(dosName)});
}

std::string HostPath(HostName hostName) {
  std::string name(hostName.bytes);
  for (char& c : name) {
    if (c == '\\')
      c = '/';
  }
  // A drive is the current directory of the one file system, and so is its root.
  if (name.size() >= 2 && name[1] == ':') {
    name.erase(0, 2);
    while (!name.empty() && name.front() == '/')
      name.erase(0, 1);
  }
  fs::path result = !name.empty() && name.front() == '/' ? fs::path("/") : fs::path();
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t slash = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") {
      if (!part.empty())
        result /= part;
    } else {
      result /= MatchPart(result, part);
    }
    start = slash + 1;
  }
  return result.string();
}

std::string HostPathIn(const std::string& directory, std::string_view dosName) {
  return (fs::path(directory) / MatchPart(directory, Cp437NameToHost(dosName))).string();
}

bool FileExists(std::string_view dosName) {
  return FileExists(HostName{Cp437NameToHost(dosName)});
}

bool FileExists(HostName name) {
  const std::string path = HostPath(name);
  struct stat info {};
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

namespace {

// At most as many links in a row as the kernel follows in one look-up.
constexpr int kMaxLinks = 40;

bool TrustedLinkOwner(uid_t owner) {
  return owner == ::geteuid() || owner == 0;
}

// One step of ResolveTrustedLinks: the path the link at path names, or empty when path is no
// link (or cannot be looked at: the open that follows reports why).
std::string NextTrustedLink(const std::string& path) {
  // The owner is read and the target taken from the one link opened here, so a link swapped
  // in between cannot pass the check in place of another.
  Descriptor link(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (link.get() < 0 || ::fstat(link.get(), &info) != 0 || !S_ISLNK(info.st_mode))
    return {};
  if (!TrustedLinkOwner(info.st_uid))
    throw RefusedLink();
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlinkat(link.get(), "", target.data(), target.size());
  if (length <= 0)
    return {};
  target.resize(static_cast<std::size_t>(length));
  return target.front() == '/' ? target : DirectoryPart(path) + target;
}

}  // namespace

std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ResolveTrustedLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    std::string next = NextTrustedLink(current);
    if (next.empty())
      return current;
    current = std::move(next);
  }
  ThrowFileError(ELOOP, true);
}

int OpenFollowingTrustedLinks(const std::string& path, int flags, unsigned mode) {
  std::string current = path;
  for (int hops = 0;; ++hops) {
    const int fd = ::open(current.c_str(), flags | O_NOFOLLOW, static_cast<mode_t>(mode));
    if (fd >= 0 || errno != ELOOP || hops >= kMaxLinks)
      return fd;
    if (std::string next = NextTrustedLink(current); !next.empty())
      current = std::move(next);
  }
}

namespace {

// Holds back the signals that end the program while a new file exists under its temporary
// name, so that it is renamed or removed before one of them can end the program. They are
// delivered when the file is gone.
class TerminatingSignalsHeld {
 public:
  TerminatingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
      sigaddset(&held, sig);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~TerminatingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
  TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// Closes the descriptor and removes the half-written file unless Keep() was called.
class TemporaryFile {
 public:
  TemporaryFile(int fd, std::string path) : file_(fd), path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!kept_)
      ::unlink(path_.c_str());
  }
  int fd() const { return file_.get(); }
  // Closes the file; false (errno set) when the last of its data could not be written.
  bool Close() { return file_.Close(); }
  void Keep() { kept_ = true; }

 private:
  Descriptor file_;
  std::string path_;
  bool kept_ = false;
};

// Writes the bytes into the character device at path, as DOS wrote a file's bytes to NUL.
void WriteIntoDevice(const std::string& path, std::string_view bytes) {
  // Opened without waiting on it, then written to as any file is.
  Descriptor device(
      ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (device.get() < 0 || ::fstat(device.get(), &info) != 0)
    ThrowFileError(errno, true);
  if (!S_ISCHR(info.st_mode))
    throw NotRegularFile();
  const int flags = ::fcntl(device.get(), F_GETFL);
  if (flags >= 0)
    ::fcntl(device.get(), F_SETFL, flags & ~O_NONBLOCK);
  if (const int error = WriteAll(device.get(), bytes); error != 0)
    ThrowFileError(error, true);
  if (!device.Close())
    ThrowFileError(errno, true);
}

}  // namespace

EntryAtName LookAtName(std::string_view dosName, std::size_t limit) {
  const std::string path = ResolveTrustedLinks(HostPath(dosName));
  EntryAtName entry;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0)
    return entry;
  entry.kind = EntryAtName::Kind::Other;
  if (!S_ISREG(info.st_mode))
    return entry;
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return entry;
  entry.kind = EntryAtName::Kind::RegularFile;
  entry.size = static_cast<std::uint64_t>(info.st_size);
  entry.head.resize(limit);
  const ssize_t n = ::pread(file.get(), entry.head.data(), limit, 0);
  entry.head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return entry;
}

void ReplaceFile(std::string_view dosName, std::string_view bytes) {
  ReplaceHostFile(HostPath(dosName), bytes);
}

void ReplaceHostFile(const std::string& name, std::string_view bytes) {
  const std::string path = ResolveTrustedLinks(name);
  // Renaming over a device or a FIFO would put a plain file in its place (as root, even at
  // /dev/null). A directory is left to the rename, which refuses it.
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
      !S_ISDIR(existing.st_mode)) {
    if (!S_ISCHR(existing.st_mode))
      throw NotRegularFile();
    WriteIntoDevice(path, bytes);
    return;
  }
  const fs::path target(path);
  const std::string dir = DirectoryPart(path);
  const TerminatingSignalsHeld held;
  // A new name beside the target, so the rename never crosses file systems.
  std::string tempPath;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tempPath = dir + "." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
               std::to_string(attempt) + ".tmp";
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100))
      ThrowFileError(errno, true);
  }
  TemporaryFile temp(fd, tempPath);
  // An existing file keeps its permissions.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ::fchmod(fd, old.st_mode & 07777);
  if (const int error = WriteAll(fd, bytes); error != 0)
    ThrowFileError(error, true);
  // The data reaches the disk before the name does: after a crash the name holds the old
  // bytes or the new ones, never an empty file.
  if (::fsync(fd) != 0)
    ThrowFileError(errno, true);
  if (!temp.Close())
    ThrowFileError(errno, true);
  if (::rename(tempPath.c_str(), path.c_str()) != 0)
    ThrowFileError(errno, true);
  temp.Keep();
  // And the rename itself reaches the disk. A directory that cannot be opened for reading
  // cannot be synced; one whose file system cannot sync directories need not be.
  Descriptor directory(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0 && ::fsync(directory.get()) != 0 && errno != EINVAL)
    ThrowFileError(errno, true);
}

std::string OwnExecutablePath() {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

}  // namespace ql
