/*
 * Lists a host directory in DOS terms and finds the current one. ReadHostDirectory stats each name
 * relative to the open directory stream, turns the result into size, packed local time and
 * attribute bits, and hands it to the visitor before reading the next.
 */
#include "platform/directory_reader.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/dos_time.hpp"

namespace ql {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The write check follows links, so a dangling link fails it and comes out read-only, with neither
// the directory nor the archive bit.
std::uint8_t AttributesOf(int dirFd, const char* name, const struct stat& info) {
  std::uint8_t bits = 0;
  if (S_ISDIR(info.st_mode))
    bits |= attr::kDirectory;
  else if (S_ISREG(info.st_mode))
    bits |= attr::kArchive;
  // "." and ".." are not hidden, but ".profile" and "..x" are.
  if (name[0] == '.' && !(name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
    bits |= attr::kHidden;
  // DOS kept no read-only bit on directories; one the user cannot write into is still entered.
  if (!S_ISDIR(info.st_mode) && ::faccessat(dirFd, name, W_OK, AT_EACCESS) != 0)
    bits |= attr::kReadOnly;
  return bits;
}

}  // namespace

std::optional<std::string> CurrentDirectory() {
  std::vector<char> buffer(256);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr)
      break;
    // ERANGE means only that the buffer is too small, so it doubles (256, 512, 1024) until the
    // path fits.
    if (errno != ERANGE)
      return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  std::string directory(buffer.data());
  // A directory that has been removed is still the current one, but nothing can be listed.
  if (directory.empty() || directory.front() != '/' || ::access(directory.c_str(), F_OK) != 0)
    return std::nullopt;
  if (directory.back() != '/')
    directory += '/';
  return directory;
}

bool ReadHostDirectory(const std::string& directory,
                       const std::function<void(const HostDirEntry&)>& visit) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.empty() ? "." : directory.c_str()));
  if (!dir)
    return false;
  const int fd = ::dirfd(dir.get());
  // One entry is reused for the whole listing and overwritten each round, so a visitor must copy
  // what it wants to keep.
  HostDirEntry entry;
  while (const dirent* found = ::readdir(dir.get())) {
    struct stat info {};
    // The first call follows links and fails on a dangling one; the second then describes the link
    // itself.
    if (::fstatat(fd, found->d_name, &info, 0) != 0 &&
        ::fstatat(fd, found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // gone since the directory was read
    entry.name = found->d_name;
    entry.size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::int64_t>(info.st_size);
    entry.time = DosStampFromLocalTime(info.st_mtime).Packed();
    entry.attributes = AttributesOf(fd, found->d_name, info);
    visit(entry);
  }
  return true;
}

}  // namespace ql
