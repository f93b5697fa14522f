#include "platform/files.hpp"

#include <fcntl.h>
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

}  // namespace

void ReplaceFile(std::string_view dosName, std::string_view bytes) {
  ReplaceHostFile(HostPath(dosName), bytes);
}

void ReplaceHostFile(const std::string& path, std::string_view bytes) {
  const fs::path target(path);
  const std::string dir = target.has_parent_path() ? target.parent_path().string() + "/" : "";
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
  if (!temp.Close())
    ThrowFileError(errno, true);
  if (::rename(tempPath.c_str(), path.c_str()) != 0)
    ThrowFileError(errno, true);
  temp.Keep();
}

}  // namespace ql
